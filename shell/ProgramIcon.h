#pragma once
// The program's own icon (an 8051-style chip marked "51"), drawn here at
// the usual icon sizes, for the frame, every window and the About box.

#include <QIcon>

namespace programicon {

QIcon icon();

// Every button's picture with a greyed, faded form for its disabled state.
QIcon withDisabledForm(const QIcon& normal, const QSize& size);

} // namespace programicon
