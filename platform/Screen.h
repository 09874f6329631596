#pragma once

#include <QRect>

namespace platform {

inline constexpr int TwipsPerPixel = 15;

// Width and height of the primary screen in twips (15 per logical pixel).
int screenWidthTwips();
int screenHeightTwips();
// Tests pretend another width; 0 restores the real one.
void overrideScreenWidthTwips(int twips);

// The primary screen's area less panels and docks, in pixels: where the
// main frame starts maximised.
QRect availableScreenArea();

inline int twips(int t)
{
    return t / TwipsPerPixel;
}

// A rectangle given in twips, in pixels.
inline QRect twipsRect(int left, int top, int width, int height)
{
    return QRect(twips(left), twips(top), twips(width), twips(height));
}

} // namespace platform
