#pragma once
// GBK text files, through the codec that keeps every byte (GbkCodec.h): a
// line ends at CR LF, a lone CR or a lone LF when read, and every line is
// written with CR LF. Every file the program writes goes
// through AtomicFile, so that a failed write never replaces the old file.

#include "common/GbkCodec.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QFile>
#include <QSaveFile>
#include <QString>
#include <QTemporaryFile>
#include <QStringList>
#include <initializer_list>
#include <memory>

namespace textfile {

// A line ends at CR LF, a lone CR or a lone LF. A final line end does not
// start another line.
QStringList splitLines(const QString& text);

// Reads a whole GBK file into lines. False when it cannot be read.
bool readLines(const QString& path, QStringList& lines, QString* error = nullptr);
bool readText(const QString& path, QString& text, QString* error = nullptr);
bool readBytes(const QString& path, QByteArray& bytes, QString* error = nullptr);

// Each line followed by CR LF.
QString joinCrLf(const QStringList& lines);

// Reads a GBK text line by line, from a file in blocks or from bytes in
// memory, with the line rules and the decoding of readLines.
class LineReader {
public:
    LineReader();
    bool open(const QString& path);
    // The bytes must outlive the reading.
    void openBytes(const QByteArray& bytes);
    void close();
    // False at the end; a read failure ends the text and sets failed().
    bool next(QString& line);
    bool atEnd();
    bool failed() const { return m_failed; }

private:
    bool fill();

    QFile m_file;
    QByteArray m_buffer;
    qsizetype m_pos = 0;
    bool m_eof = false;
    bool m_failed = false;
};

// A file replaced atomically: the bytes go to a temporary file beside it,
// which replaces the file only when every byte was written. Until then, and
// after any failure, the old file stays as it was.
class AtomicFile {
public:
    enum class Kind {
        Document, // the user's own file: on the disk before it replaces the old one
        Output,   // a file that a run makes again: replaced without waiting for the
                  // disk, and written in place when there is no old one to keep
    };
    explicit AtomicFile(const QString& path, Kind kind = Kind::Document);
    ~AtomicFile(); // an uncommitted file is dropped
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    bool open();
    // False from the first failed write on; nothing after it is written.
    bool write(QByteArrayView bytes);
    // Replaces the file; false (the old file kept) after any failure.
    bool commit();
    void cancel();
    bool isOpen() const { return m_device && m_device->isOpen(); }
    bool failed() const { return m_failed; }
    QString errorString() const { return m_error; }
    QString path() const { return m_path; }

private:
    void fail(const QString& error);
    bool replaceWithTemporary();

    enum class Way { Save, Temporary, New };
    QString m_path;
    Kind m_kind;
    Way m_way = Way::Save;
    std::unique_ptr<QFileDevice> m_device;
    bool m_failed = false;
    QString m_error;
};

// Replaces several files as one: when any of them failed, none is replaced.
bool commitAll(std::initializer_list<AtomicFile*> files, QString* error = nullptr);

// Test seam: atomic writes fail like those on a full disk once this many
// more bytes have been written (the write that crosses the limit stores the
// part that fits). A negative value lifts the limit.
void simulateDiskRoom(qint64 bytes);

// Replaces the file atomically: on failure the old file stays as it was.
bool writeBytes(const QString& path, QByteArrayView bytes, QString* error = nullptr);
bool writeText(const QString& path, const QString& text, QString* error = nullptr);
bool writeLines(const QString& path, const QStringList& lines, QString* error = nullptr);

} // namespace textfile
