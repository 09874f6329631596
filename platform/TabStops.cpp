#include "platform/TabStops.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace platform {
namespace {

template <class Box>
class TabStops : public QObject {
public:
    explicit TabStops(Box* box) : QObject(box), m_box(box)
    {
        update();
        box->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_box && event->type() == QEvent::FontChange)
            update();
        return false;
    }

private:
    void update() { m_box->setTabStopDistance(tabStopWidth(QFontMetricsF(m_box->font()))); }

    Box* m_box;
};

} // namespace

double tabStopWidth(const QFontMetricsF& fm)
{
    // Windows' average width is that of the Latin letters; Qt's counts
    // every glyph, so a CJK font would give stops twice too wide.
    return fm.horizontalAdvance(QStringLiteral("abcdefghijklmnopqrstuvwxyz")) / 26 * 8;
}

void keepTabStops(QPlainTextEdit* box)
{
    new TabStops<QPlainTextEdit>(box);
}

void keepTabStops(QTextEdit* box)
{
    new TabStops<QTextEdit>(box);
}

} // namespace platform
