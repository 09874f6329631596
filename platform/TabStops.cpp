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
    void update()
    {
        m_box->setTabStopDistance(QFontMetricsF(m_box->font()).averageCharWidth() * 8);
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
