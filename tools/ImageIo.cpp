#include "tools/ImageIo.h"

#include "common/TextFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <filesystem>
#include <system_error>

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
    return f.error() == QFileDevice::NoError && bytes.size() == f.size();
}

bool writeWhole(const QString& path, const QByteArray& bytes)
{
    return !path.isEmpty() && textfile::writeBytes(path, bytes);
}

namespace {

// The path with links of its existing part resolved; a link to a file not
// there yet leads to where that file would be.
QString resolved(const QString& path)
{
    QString p = path;
    for (int hops = 0; hops < 40 && QFileInfo(p).isSymLink(); ++hops)
        p = QFileInfo(p).symLinkTarget();
    const QFileInfo fi(p);
    const QString file = fi.canonicalFilePath();
    if (!file.isEmpty())
        return file;
    const QString folder = QFileInfo(fi.absolutePath()).canonicalFilePath();
    if (!folder.isEmpty())
        return folder + QLatin1Char('/') + fi.fileName();
    return QDir::cleanPath(fi.absoluteFilePath());
}

std::filesystem::path native(const QString& path)
{
    return std::filesystem::path(QFile::encodeName(path).toStdString());
}

} // namespace

bool sameFile(const QString& a, const QString& b)
{
    if (a.isEmpty() || b.isEmpty())
        return false;
    std::error_code error;
    if (std::filesystem::equivalent(native(a), native(b), error))
        return true;
    return resolved(a).compare(resolved(b), Qt::CaseInsensitive) == 0;
}

} // namespace imagetools
