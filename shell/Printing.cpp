#include "shell/Printing.h"

#include <QBuffer>
#include <QFileInfo>
#include <QFontMetricsF>

#include "platform/RawByteFont.h"
#include <QPainter>
#include <QPdfWriter>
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

namespace {

// How many device pixels a layout on the device makes of one unit of TAB
// stop distance. Qt takes the distance in pixels of the screen and scales
// it to the device's resolution itself (12.5 times on a 1200 dpi printer),
// so a distance measured on the device must be divided by this first.
qreal tabStopScale(const QFont& font, QPaintDevice& device)
{
    constexpr qreal probe = 100;
    QTextOption option;
    option.setTabStopDistance(probe);
    QTextLayout layout(QStringLiteral("\tx"), font, &device);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(1e6);
    layout.endLayout();
    const qreal x = line.cursorToX(1);
    return x > 0 ? x / probe : 1;
}

// page: the printable part of a page in device pixels, painted from its
// top left corner.
bool paintText(QPagedPaintDevice& device, const QRectF& page, const QString& text,
               const QFont& boxFont)
{
    // Only the name, size, bold and italic are taken over.
    QFont font = platform::withRawBytes(QFont(boxFont.family()));
    font.setPointSizeF(boxFont.pointSizeF() > 0 ? boxFont.pointSizeF() : 10);
    font.setBold(boxFont.bold());
    font.setItalic(boxFont.italic());

    QPainter painter;
    if (!painter.begin(&device))
        return false;
    painter.setFont(font);
    const qreal width = page.width();
    const qreal height = page.height();
    const QFontMetricsF fm(font, &device);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    // Stops every eight Latin letters of the font on paper, as on screen.
    option.setTabStopDistance(platform::tabStopWidth(fm) / tabStopScale(font, device));

    qreal y = 0;
    for (QString line : textfile::splitLines(text)) {
        // A lone LF inside a line breaks it on paper too.
        line.replace(QLatin1Char('\n'), QChar(QChar::LineSeparator));
        QTextLayout layout(line, font, &device);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine l = layout.createLine(); l.isValid(); l = layout.createLine())
            l.setLineWidth(width);
        layout.endLayout();
        for (int i = 0; i < layout.lineCount(); ++i) {
            const QTextLine l = layout.lineAt(i);
            const qreal h = std::max(l.height(), fm.lineSpacing());
            if (y > 0 && y + h > height) {
                if (!device.newPage()) {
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

} // namespace

bool printText(QPrinter& printer, const QString& text, const QFont& font)
{
    return paintText(printer, printer.pageRect(QPrinter::DevicePixel), text, font);
}

bool hasPrinter()
{
    return printer().outputFormat() == QPrinter::NativeFormat;
}

bool printPdf(const QString& text, const QFont& font, const QString& path)
{
    // Made in memory, so that the file is written through the same
    // checked, all-or-nothing path as every other file of the program.
    QBuffer pdf;
    pdf.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&pdf);
        const QPrinter& p = printer();
        writer.setResolution(p.resolution());
        writer.setPageLayout(p.pageLayout());
        writer.setTitle(QFileInfo(path).fileName());
        if (!paintText(writer, writer.pageLayout().paintRectPixels(writer.resolution()), text, font))
            return false;
    }
    return textfile::writeBytes(path, pdf.data());
}

} // namespace printing
