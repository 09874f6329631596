#pragma once

#include <QString>

namespace platform {

// The fixed scratch folder with a trailing separator. The program never
// creates it.
QString scratchDir();

} // namespace platform
