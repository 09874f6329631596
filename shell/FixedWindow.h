#pragma once
// Small windows with a fixed dialog border (no minimise or maximise
// button) placed in twips inside the main window.

#include <QMdiSubWindow>

#include "platform/Screen.h"
#include "shell/FormBase.h"
#include "shell/WindowManager.h"

namespace fixedwindow {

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
        s->move(wm().fitToClientArea(QRect(p, s->size()), false).topLeft());
    else
        form->move(p);
}

} // namespace fixedwindow
