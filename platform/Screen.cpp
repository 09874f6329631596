/*
 * Reports the primary screen's size in twips and its free area in pixels; the test override
 * replaces only the width.
 */
#include "platform/Screen.h"

#include <QGuiApplication>
#include <QScreen>

namespace platform {
namespace {
int g_override = 0;

QRect screenGeometry()
{
    const QScreen* s = QGuiApplication::primaryScreen();
    // With no primary screen the rectangle is empty, so sizes come out zero.
    return s ? s->geometry() : QRect();
}
} // namespace

int screenWidthTwips()
{
    if (g_override > 0)
        return g_override;
    return screenGeometry().width() * TwipsPerPixel;
}

int screenHeightTwips()
{
    return screenGeometry().height() * TwipsPerPixel;
}

void overrideScreenWidthTwips(int twips)
{
    g_override = twips;
}

QRect availableScreenArea()
{
    const QScreen* s = QGuiApplication::primaryScreen();
    return s ? s->availableGeometry() : QRect();
}

} // namespace platform
