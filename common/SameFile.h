#pragma once
// Whether two paths name one file, so that a run never writes one of its
// outputs over another of its files.

#include <QString>

namespace filepath {

// True for two spellings of one path (relative or absolute, "." and ".."
// parts) and, for existing files, for links to one file. Case counts
// except on Windows.
bool sameFile(const QString& a, const QString& b);

} // namespace filepath
