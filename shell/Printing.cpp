#include "shell/Printing.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPrinter>
#include <QTextLayout>

#include "common/TextFile.h"

namespace printing {

QPrinter& printer()
{
    static QPrinter p(QPrinter::HighResolution);
    return p;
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
    option.setTabStopDistance(fm.horizontalAdvance(QLatin1Char(' ')) * 8);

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
