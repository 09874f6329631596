#include "platform/Screen.h"

#include <QGuiApplication>
#include <QScreen>

namespace platform {
namespace {
int g_override = 0;
}

int screenWidthTwips()
{
    if (g_override > 0)
        return g_override;
    const QScreen* s = QGuiApplication::primaryScreen();
    if (!s)
        return 0;
    return s->geometry().width() * TwipsPerPixel;
}

void overrideScreenWidthTwips(int twips)
{
    g_override = twips;
}

} // namespace platform
