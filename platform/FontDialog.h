#pragma once
// Qt's font dialog, opened on exactly the font it is given and changing
// only what the user picks in it.

#include <QFont>
#include <optional>

class QWidget;

namespace platform {

// Runs the dialog modally; nullopt when cancelled. The dialog shows the
// font's family (or the installed family that stands in for it), the
// family's own name for its weight and slant, and its size to the nearest
// whole point, which is all the dialog can show. Of the font returned,
// the family, the style (weight and slant) and the size are those picked
// in the dialog; each part the user left alone stays exactly as it was
// in the font given (a stand-in's name, a slant the family has no face
// for, a size between whole points). Another family keeps the style
// nearest the one that was shown.
std::optional<QFont> runFontDialog(const QFont& initial, QWidget* parent);

} // namespace platform
