// Run once per screen size (see CMakeLists.txt): in every window, the text
// of each label, button, option, check box, frame and tab fits its control,
// and no two texts overlap.

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QMdiArea>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <QTabBar>

#include "EveryWindow.h"
#include "platform/Screen.h"

using namespace shelltest;

namespace {

std::string describe(const QWidget* w, const QString& text)
{
    QString path = w->objectName();
    for (const QWidget* p = w->parentWidget(); p && !qobject_cast<const FormBase*>(p); p = p->parentWidget()) {
        if (!p->objectName().isEmpty() && !p->objectName().startsWith(QLatin1String("qt_")))
            path = p->objectName() + QLatin1Char('/') + path;
    }
    return (path + QStringLiteral(" \"") + text + QLatin1Char('"')).toStdString();
}

std::string sizeText(const QSize& s)
{
    return std::to_string(s.width()) + "x" + std::to_string(s.height());
}

// The part of a block of text lines that its glyphs cover: the font's
// line spacing leaves room above and below them.
QRect inked(const QFontMetrics& fm, const QString& text, const QRect& lines)
{
    const QRect ink = fm.tightBoundingRect(text);
    const int above = fm.ascent() + ink.top();
    const int below = fm.descent() - ink.bottom();
    return lines.adjusted(0, above, 0, -below);
}

std::string rectText(const QRect& r)
{
    return sizeText(r.size()) + "+" + std::to_string(r.x()) + "+" + std::to_string(r.y());
}

class WindowText : public EveryWindow, public ::testing::WithParamInterface<WindowRow> {
protected:
    void SetUp() override
    {
        // The real screen, not the width the other tests pretend.
        platform::overrideScreenWidthTwips(0);
        EveryWindow::SetUp();
    }
    void TearDown() override
    {
        EveryWindow::TearDown();
        ostrelin::test::installScriptedDialogs();
    }

    // A control that a sibling above it (or above one of its parents)
    // covers whole, as the tools dialog's unscrambling frame covers its
    // Start button.
    static bool covered(QWidget* w, QWidget* window)
    {
        for (QWidget* a = w; a != window; a = a->parentWidget()) {
            const QObjectList& siblings = a->parentWidget()->children();
            for (qsizetype i = siblings.indexOf(a) + 1; i < siblings.size(); ++i) {
                auto* s = qobject_cast<QWidget*>(siblings[i]);
                if (s && !s->isWindow() && s->isVisibleTo(window) && s->geometry().contains(a->geometry()))
                    return true;
            }
        }
        return false;
    }

    // The controls shown in the window, not those of windows inside it.
    static QList<QWidget*> controls(QWidget* window)
    {
        QList<QWidget*> out;
        for (QWidget* w : window->findChildren<QWidget*>()) {
            if (w->isWindow() || !w->isVisibleTo(window))
                continue;
            bool inner = false;
            for (QWidget* p = w->parentWidget(); p && p != window; p = p->parentWidget())
                inner = inner || p->isWindow() || qobject_cast<FormBase*>(p) || qobject_cast<QMdiArea*>(p);
            if (!inner && !covered(w, window))
                out.append(w);
        }
        return out;
    }

    // Checks each control's text and notes where it is drawn, in the
    // window's coordinates.
    void checkWindow(QWidget* window)
    {
        m_drawn.clear();
        for (QWidget* w : controls(window)) {
            if (auto* l = qobject_cast<QLabel*>(w))
                checkLabel(l);
            else if (auto* b = qobject_cast<QPushButton*>(w))
                checkButton(b, QStyle::SE_PushButtonContents);
            else if (auto* r = qobject_cast<QRadioButton*>(w))
                checkButton(r, QStyle::SE_RadioButtonContents);
            else if (auto* c = qobject_cast<QCheckBox*>(w))
                checkButton(c, QStyle::SE_CheckBoxContents);
            else if (auto* g = qobject_cast<QGroupBox*>(w))
                checkFrame(g);
            else if (auto* t = qobject_cast<QTabBar*>(w))
                checkTabs(t);
        }
        for (qsizetype i = 0; i < m_drawn.size(); ++i) {
            for (qsizetype j = i + 1; j < m_drawn.size(); ++j) {
                const Drawn& a = m_drawn[i];
                const Drawn& b = m_drawn[j];
                EXPECT_FALSE(a.rect.intersects(b.rect))
                    << describe(a.control, a.text) << " at " << rectText(a.rect) << " overlaps "
                    << describe(b.control, b.text) << " at " << rectText(b.rect);
            }
        }
    }

    // Notes where the text is drawn; no parent of the control may cut it.
    void drawn(QWidget* control, const QString& text, const QRect& rect)
    {
        for (QWidget* p = control->parentWidget(); p; p = p->parentWidget()) {
            const QRect there(control->mapTo(p, rect.topLeft()), rect.size());
            EXPECT_TRUE(p->rect().contains(there)) << describe(control, text) << " at " << rectText(there)
                                                   << " cut by " << describe(p, QString()) << " "
                                                   << sizeText(p->size());
            if (qobject_cast<FormBase*>(p) || p->isWindow())
                break;
        }
        m_drawn.append({control, text, QRect(control->mapTo(control->window(), rect.topLeft()), rect.size())});
    }

    // Wrapped or not, the text's lines must lie within the label: its
    // width within the room the label gives it, its ink (not the font's
    // line spacing) within the label's height.
    void checkLabel(QLabel* l)
    {
        const QString text = l->text();
        if (text.isEmpty() || !l->pixmap().isNull())
            return;
        const int m = l->margin();
        const QRect room = l->contentsRect().adjusted(m, m, -m, -m);
        int flags = int(l->alignment());
        if (l->wordWrap())
            flags |= Qt::TextWordWrap;
        const QFontMetrics fm = l->fontMetrics();
        const QRect lines = fm.boundingRect(room, flags, text);
        const QRect ink = inked(fm, text, lines);
        EXPECT_LE(lines.width(), room.width()) << describe(l, text) << " needs " << sizeText(lines.size())
                                               << " has " << sizeText(room.size());
        EXPECT_TRUE(l->rect().contains(ink)) << describe(l, text) << " drawn at " << ink.y() << " to "
                                             << ink.bottom() << " in " << sizeText(l->size());
        drawn(l, text, ink);
    }

    void checkButton(QAbstractButton* b, QStyle::SubElement contents)
    {
        if (b->text().isEmpty())
            return;
        QStyleOptionButton opt;
        opt.initFrom(b);
        opt.text = b->text();
        opt.icon = b->icon();
        opt.iconSize = b->iconSize();
        const QRect room = b->style()->subElementRect(contents, &opt, b);
        const QSize needed = b->fontMetrics().size(Qt::TextShowMnemonic, b->text());
        EXPECT_LE(needed.width(), room.width()) << describe(b, b->text()) << " needs " << sizeText(needed)
                                                << " has " << sizeText(room.size());
        const QRect text = QStyle::alignedRect(b->layoutDirection(), Qt::AlignCenter, needed, room);
        drawn(b, b->text(), inked(b->fontMetrics(), b->text(), text));
    }

    void checkFrame(QGroupBox* g)
    {
        if (g->title().isEmpty())
            return;
        QStyleOptionGroupBox opt;
        opt.initFrom(g);
        opt.text = g->title();
        opt.lineWidth = 1;
        opt.textAlignment = g->alignment();
        opt.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
        const QRect title = g->style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxLabel, g);
        EXPECT_TRUE(g->rect().contains(title)) << describe(g, g->title()) << " title " << sizeText(title.size())
                                               << " at " << title.x() << " in " << sizeText(g->size());
        const QFontMetrics fm = g->fontMetrics();
        const QSize line(title.width(), fm.height());
        const QRect text = QStyle::alignedRect(g->layoutDirection(), Qt::AlignCenter, line, title);
        drawn(g, g->title(), inked(fm, g->title(), text));
    }

    // A tab's caption lies within the bar (a tab may reach below it).
    void checkTabs(QTabBar* t)
    {
        for (int i = 0; i < t->count(); ++i) {
            const QRect r = t->tabRect(i);
            EXPECT_TRUE(r.left() >= 0 && r.right() < t->width() && t->fontMetrics().height() <= t->height())
                << describe(t, t->tabText(i)) << " tab " << sizeText(r.size()) << " at " << r.x() << " in "
                << sizeText(t->size());
        }
    }

    struct Drawn {
        QWidget* control;
        QString text;
        QRect rect;
    };
    QList<Drawn> m_drawn;
};

TEST_P(WindowText, FitsItsControls)
{
    GetParam().open(*this);
    QApplication::processEvents();
    checkWindow(&frame());
    for (const QString& n : wm().loadedNames())
        checkWindow(wm().find(n));
}

INSTANTIATE_TEST_SUITE_P(Windows, WindowText, ::testing::ValuesIn(everyWindow()), windowRowName);

} // namespace
