#pragma once
// Small windows with a fixed dialog border (no minimise or maximise
// button) placed in twips inside the main window.

#include <QFont>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>

#include "platform/Screen.h"
#include "shell/FormBase.h"

namespace fixedwindow {

// A control's rectangle given in twips.
inline void place(QWidget* w, int left, int top, int width, int height)
{
    w->setGeometry(platform::twipsRect(left, top, width, height));
}

inline QFont makeFont(const char16_t* family, double points, bool bold = false)
{
    QFont f(QString::fromUtf16(family));
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

inline int screenHeightTwips()
{
    const QScreen* s = QGuiApplication::primaryScreen();
    return s ? s->geometry().height() * platform::TwipsPerPixel : 0;
}

// Call after Show(): the frame exists then.
inline void fixFrame(FormBase* form, int clientWidthTwips, int clientHeightTwips)
{
    form->setFixedSize(platform::twips(clientWidthTwips), platform::twips(clientHeightTwips));
    if (QMdiSubWindow* s = form->subWindow()) {
        s->setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
        s->adjustSize();
        s->setFixedSize(s->sizeHint());
        s->show();
    }
}

inline void moveTo(FormBase* form, int leftTwips, int topTwips)
{
    const QPoint p(platform::twips(leftTwips), platform::twips(topTwips));
    if (QMdiSubWindow* s = form->subWindow())
        s->move(p);
    else
        form->move(p);
}

// Shows the window; the first time also fixes its frame and centres it
// across the main window's area at topTwips.
inline void showPlaced(FormBase* form, bool& placed, int clientWidthTwips, int clientHeightTwips,
                       int topTwips)
{
    form->Show();
    if (placed)
        return;
    placed = true;
    fixFrame(form, clientWidthTwips, clientHeightTwips);
    const QMdiArea* area = form->subWindow() ? form->subWindow()->mdiArea() : nullptr;
    const int areaWidth = area ? area->width() * platform::TwipsPerPixel : 0;
    moveTo(form, qMax(0, (areaWidth - clientWidthTwips) / 2), topTwips);
}

} // namespace fixedwindow
