#pragma once
// Whether two paths name one file, so that a run never writes one of its
// outputs over another of its files.

#include <QString>

namespace filepath {

#ifdef Q_OS_WIN
inline constexpr Qt::CaseSensitivity PathCase = Qt::CaseInsensitive;
#else
inline constexpr Qt::CaseSensitivity PathCase = Qt::CaseSensitive;
#endif

// True for two spellings of one path (relative or absolute, "." and ".."
// parts, links in the folders of a file not yet written) and, for existing
// files, for symbolic and hard links to one file. Case counts as the
// platform counts it unless `cs` says otherwise.
bool sameFile(const QString& a, const QString& b, Qt::CaseSensitivity cs = PathCase);

} // namespace filepath
