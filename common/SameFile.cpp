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
    const QString cleanA = QDir::cleanPath(QFileInfo(a).absoluteFilePath());
    const QString cleanB = QDir::cleanPath(QFileInfo(b).absoluteFilePath());
    if (cleanA.compare(cleanB, cs) == 0)
        return true;
    // Hard links share no spelling at all.
    namespace fs = std::filesystem;
    const fs::path pathA(QFile::encodeName(a).toStdString());
    const fs::path pathB(QFile::encodeName(b).toStdString());
    std::error_code error;
    if (fs::equivalent(pathA, pathB, error))
        return true;
    // Two files that are both there and are not one file stay two whatever
    // links lead to them; only a name without a file needs its links read.
    if (!error && cs == Qt::CaseSensitive)
        return false;
    // Nor can two names that differ, when neither is a link: reading the
    // links of their folders, which is slow, is then not needed.
    std::error_code ignored;
    if (!fs::is_symlink(fs::symlink_status(pathA, ignored))
        && !fs::is_symlink(fs::symlink_status(pathB, ignored))
        && QStringView(cleanA).sliced(cleanA.lastIndexOf(QLatin1Char('/')) + 1)
                   .compare(QStringView(cleanB).sliced(cleanB.lastIndexOf(QLatin1Char('/')) + 1), cs)
               != 0)
        return false;
    return resolved(a).compare(resolved(b), cs) == 0;
}

} // namespace filepath
