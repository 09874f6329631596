#include "common/SameFile.h"

#include <QDir>
#include <QFileInfo>

namespace filepath {

bool sameFile(const QString& a, const QString& b)
{
#ifdef Q_OS_WIN
    constexpr Qt::CaseSensitivity cs = Qt::CaseInsensitive;
#else
    constexpr Qt::CaseSensitivity cs = Qt::CaseSensitive;
#endif
    const QFileInfo fa(a);
    const QFileInfo fb(b);
    if (QDir::cleanPath(fa.absoluteFilePath()).compare(QDir::cleanPath(fb.absoluteFilePath()), cs) == 0)
        return true;
    // Links and other spellings of one existing file.
    const QString ca = fa.canonicalFilePath();
    return !ca.isEmpty() && ca.compare(fb.canonicalFilePath(), cs) == 0;
}

} // namespace filepath
