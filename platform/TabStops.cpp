#include "platform/TabStops.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace platform {
namespace {

template <class Box>
class PlainTabStops : public QObject {
public:
    explicit PlainTabStops(Box* box) : QObject(box), m_box(box)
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
    // Windows' average width is that of the Latin letters; Qt's counts
    // every glyph, so a CJK font would give stops twice too wide.
    void update()
    {
        const QFontMetricsF fm(m_box->font());
        m_box->setTabStopDistance(fm.horizontalAdvance(QStringLiteral("abcdefghijklmnopqrstuvwxyz")) / 26 * 8);
    }

    Box* m_box;
};

} // namespace

void keepPlainTabStops(QPlainTextEdit* box)
{
    new PlainTabStops<QPlainTextEdit>(box);
}

void keepPlainTabStops(QTextEdit* box)
{
    new PlainTabStops<QTextEdit>(box);
}

} // namespace platform
