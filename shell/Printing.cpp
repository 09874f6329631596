#include "shell/Printing.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPrinter>
#include <QTextLayout>
#include <memory>

#include "common/TextFile.h"
#include "platform/TabStops.h"

namespace printing {

namespace {

std::unique_ptr<QPrinter>& current()
{
    static std::unique_ptr<QPrinter> p;
    return p;
}

// A printer whose print failed can stay "active" (Qt refuses every
// setting then, and every later print): the choices go to a fresh one.
void renewIfBusy()
{
    std::unique_ptr<QPrinter>& p = current();
    if (!p || p->printerState() == QPrinter::Idle)
        return;
    auto fresh = std::make_unique<QPrinter>(QPrinter::HighResolution);
    if (!p->printerName().isEmpty())
        fresh->setPrinterName(p->printerName());
    fresh->setOutputFormat(p->outputFormat());
    if (!p->outputFileName().isEmpty())
        fresh->setOutputFileName(p->outputFileName());
    fresh->setPageLayout(p->pageLayout());
    fresh->setCopyCount(p->copyCount());
    fresh->setCollateCopies(p->collateCopies());
    fresh->setColorMode(p->colorMode());
    fresh->setDuplex(p->duplex());
    fresh->setPageOrder(p->pageOrder());
    fresh->setPaperSource(p->paperSource());
    fresh->setFullPage(p->fullPage());
    fresh->setDocName(p->docName());
    fresh->setCreator(p->creator());
    p = std::move(fresh);
}

} // namespace

QPrinter& printer()
{
    std::unique_ptr<QPrinter>& p = current();
    if (!p)
        p = std::make_unique<QPrinter>(QPrinter::HighResolution);
    renewIfBusy();
    return *p;
}

bool print(const QString& text, const QFont& font)
{
    const bool ok = printText(printer(), text, font);
    if (!ok)
        renewIfBusy();
    return ok;
}

bool printText(QPrinter& printer, const QString& text, const QFont& boxFont)
{
    // Only the name, size, bold and italic are taken over.
    QFont font(boxFont.family());
    font.setPointSizeF(boxFont.pointSizeF() > 0 ? boxFont.pointSizeF() : 10);
    font.setBold(boxFont.bold());
    font.setItalic(boxFont.italic());

    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    painter.setFont(font);
    const QRectF page = printer.pageRect(QPrinter::DevicePixel);
    const qreal width = page.width();
    const qreal height = page.height();
    const QFontMetricsF fm(font, &printer);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setTabStopDistance(platform::tabStopWidth(fm));

    qreal y = 0;
    for (QString line : textfile::splitLines(text)) {
        // A lone LF inside a line breaks it on paper too.
        line.replace(QLatin1Char('\n'), QChar(QChar::LineSeparator));
        QTextLayout layout(line, font, &printer);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine l = layout.createLine(); l.isValid(); l = layout.createLine())
            l.setLineWidth(width);
        layout.endLayout();
        for (int i = 0; i < layout.lineCount(); ++i) {
            const QTextLine l = layout.lineAt(i);
            const qreal h = std::max(l.height(), fm.lineSpacing());
            if (y > 0 && y + h > height) {
                if (!printer.newPage()) {
                    painter.end();
                    return false;
                }
                y = 0;
            }
            l.draw(&painter, QPointF(0, y - l.y()));
            y += h;
        }
    }
    return painter.end();
}

} // namespace printing
