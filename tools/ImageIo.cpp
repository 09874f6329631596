/*
 * Shared file helpers for the image tools: failure texts, whole-file reads, writes through
 * textfile::writeBytes, and a case-insensitive same-file test.
 */
#include "tools/ImageIo.h"

#include "common/SameFile.h"
#include "common/TextFile.h"

#include <QFile>

namespace imagetools {

QString failureText(const FileFailure& failure)
{
    switch (failure.kind) {
    case FileFailure::Kind::None: break;
    case FileFailure::Kind::Read: return QStringLiteral("无法读取文件：") + failure.path;
    case FileFailure::Kind::Write: return QStringLiteral("无法写入文件：") + failure.path;
    }
    return {};
}

bool readWhole(const QString& path, QByteArray& bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    bytes = f.readAll();
    // Comparing with size() also catches a read that stops early without raising an error.
    return f.error() == QFileDevice::NoError && bytes.size() == f.size();
}

bool writeWhole(const QString& path, const QByteArray& bytes)
{
    return !path.isEmpty() && textfile::writeBytes(path, bytes);
}


bool sameFile(const QString& a, const QString& b)
{
    // Two empty paths never count as the same file.
    return !a.isEmpty() && !b.isEmpty() && filepath::sameFile(a, b, Qt::CaseInsensitive);
}

} // namespace imagetools
