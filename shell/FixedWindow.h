#pragma once
// Small windows with a fixed dialog border (no minimise or maximise
// button) placed in twips inside the main window.

#include <QFont>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>

#include "platform/Screen.h"
#include "shell/FormBase.h"
#include "shell/WindowManager.h"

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

// Word-wrapped from the top, as the original labels draw it, and taller
// when a stand-in font's taller lines need it, never past bottomLimit (in
// pixels of its parent).
inline void wrapDown(QLabel* l, int bottomLimit)
{
    l->setWordWrap(true);
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    const int needed = l->heightForWidth(l->width());
    if (needed > l->height())
        l->resize(l->width(), std::min(needed, bottomLimit - l->y()));
}

// The objectName of element `index` of a control array: "Option3(0)".
inline QString elementName(const char* name, int index)
{
    return QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(index);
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

// Moves the window; once the main window is shown, a part that would lie
// outside its client area moves back inside.
inline void moveTo(FormBase* form, int leftTwips, int topTwips)
{
    const QPoint p(platform::twips(leftTwips), platform::twips(topTwips));
    if (QMdiSubWindow* s = form->subWindow())
        s->move(wm().fitToClientArea(QRect(p, s->size()), false).topLeft());
    else
        form->move(p);
}

// Fixes the frame and centres the window across the part of the main
// window's client area that lies on screen, topTwips below its top.
// Call after Show().
inline void fixAndCentre(FormBase* form, int clientWidthTwips, int clientHeightTwips, int topTwips)
{
    fixFrame(form, clientWidthTwips, clientHeightTwips);
    int visible = 0;
    if (const QMdiSubWindow* s = form->subWindow(); s && s->mdiArea()) {
        const QWidget* view = s->mdiArea()->viewport();
        visible = view->width();
        if (const QScreen* screen = view->screen()) {
            const int onScreen = screen->availableGeometry().right() + 1 - view->mapToGlobal(QPoint(0, 0)).x();
            visible = qBound(0, onScreen, visible);
        }
    }
    moveTo(form, qMax(0, (visible * platform::TwipsPerPixel - clientWidthTwips) / 2), topTwips);
}

// Shows the window; the first time also fixes its frame and centres it
// across the visible part of the main window's area at topTwips.
inline void showPlaced(FormBase* form, bool& placed, int clientWidthTwips, int clientHeightTwips,
                       int topTwips)
{
    form->Show();
    if (placed)
        return;
    placed = true;
    fixAndCentre(form, clientWidthTwips, clientHeightTwips, topTwips);
}

} // namespace fixedwindow
