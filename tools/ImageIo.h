#pragma once
// File access shared by the code-image tools (split, merge, compare,
// unscrambling): whole-file reads, atomic writes, and the failure that
// names the file a tool could not read or write.

#include <QByteArray>
#include <QString>

namespace imagetools {

struct FileFailure {
    enum class Kind { None, Read, Write };
    Kind kind = Kind::None;
    QString path;

    explicit operator bool() const { return kind != Kind::None; }
    static FileFailure read(const QString& path) { return {Kind::Read, path}; }
    static FileFailure write(const QString& path) { return {Kind::Write, path}; }
};

// "无法读取文件：" or "无法写入文件：" followed by the path.
QString failureText(const FileFailure& failure);

// The whole file; false when it cannot be opened or read completely.
bool readWhole(const QString& path, QByteArray& bytes);

// Replaces path with bytes through a temporary file: on failure an older
// file stays as it was and no partial file is left.
bool writeWhole(const QString& path, const QByteArray& bytes);

// filepath::sameFile with letter case ignored, false for an empty text: a
// merge must never write over an input under another spelling.
bool sameFile(const QString& a, const QString& b);

} // namespace imagetools
