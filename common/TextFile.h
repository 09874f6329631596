#pragma once
// GBK text files with CR LF line ends.

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace textfile {

QString decodeGbk(const QByteArray& bytes);
QByteArray encodeGbk(const QString& text);

// A line ends at CR LF or at a lone CR; a lone LF stays inside its line.
// A final line end does not start another line.
QStringList splitLines(const QString& text);

// Reads a whole GBK file into lines. False when it cannot be read.
bool readLines(const QString& path, QStringList& lines, QString* error = nullptr);
bool readText(const QString& path, QString& text, QString* error = nullptr);
bool readBytes(const QString& path, QByteArray& bytes, QString* error = nullptr);

// Each line followed by CR LF.
QString joinCrLf(const QStringList& lines);

// Replaces the file atomically: on failure the old file stays as it was.
bool writeBytes(const QString& path, const QByteArray& bytes, QString* error = nullptr);
bool writeText(const QString& path, const QString& text, QString* error = nullptr);
bool writeLines(const QString& path, const QStringList& lines, QString* error = nullptr);

} // namespace textfile
