#pragma once
// Building the simulator window's controls: placed in twips, named as the
// window's code names them, in 宋体.

#include "shell/FixedWindow.h"

#include <QFont>
#include <QString>
#include <QWidget>

namespace emluator_controls {

using fixedwindow::place;

// The views use 宋体 in a small size so that a listing line and a dump line
// fit side by side on an 800-pixel screen; fixed-width where it is missing.
inline QFont simFont(double points)
{
    QFont f = fixedwindow::makeFont(u"宋体", points);
    f.setStyleHint(QFont::TypeWriter);
    return f;
}

// A control named and placed, in 宋体 9 unless its caller says otherwise.
template <class W>
W* control(QWidget* parent, const QString& name, int left, int top, int width, int height)
{
    auto* w = new W(parent);
    w->setObjectName(name);
    w->setFont(simFont(9));
    place(w, left, top, width, height);
    return w;
}

// A button or label with its caption.
template <class W>
W* captioned(QWidget* parent, const QString& name, const QString& caption, int left, int top, int width,
             int height)
{
    auto* w = control<W>(parent, name, left, top, width, height);
    w->setText(caption);
    return w;
}

} // namespace emluator_controls
