#include "common/SameFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <filesystem>
#include <system_error>

namespace filepath {

namespace {

// The path with the links of its existing part resolved; a link to a file
// not there yet leads to where that file would be.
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

} // namespace

bool sameFile(const QString& a, const QString& b, Qt::CaseSensitivity cs)
{
    if (QDir::cleanPath(QFileInfo(a).absoluteFilePath())
            .compare(QDir::cleanPath(QFileInfo(b).absoluteFilePath()), cs) == 0)
        return true;
    // Hard links share no spelling at all.
    std::error_code error;
    if (std::filesystem::equivalent(std::filesystem::path(QFile::encodeName(a).toStdString()),
                                    std::filesystem::path(QFile::encodeName(b).toStdString()), error))
        return true;
    // Two files that are both there and are not one file stay two whatever
    // links lead to them; only a name without a file needs its links read.
    if (!error && cs == Qt::CaseSensitive)
        return false;
    return resolved(a).compare(resolved(b), cs) == 0;
}

} // namespace filepath
