/*
 * Draws the program's icon with QPainter on a 64-unit design square scaled to each requested size,
 * keeps one QIcon built from seven sizes, and derives a greyed, faded disabled form from any icon.
 * draw() paints one transparent pixmap per size, icon() builds the size set once on its first
 * call, and withDisabledForm() recolours a single pixmap pixel by pixel.
 */
#include "shell/ProgramIcon.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace programicon {
namespace {

// Drawn on a 64-unit square, scaled to the size asked for.
QPixmap draw(int size)
{
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // At size 16 the factor is 0.25, so the 62-unit body covers 15.5 pixels; at 256 the factor is
    // 4.
    p.scale(size / 64.0, size / 64.0);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x1f, 0x5f, 0xa8));
    p.drawRoundedRect(QRectF(1, 1, 62, 62), 10, 10);
    p.setBrush(QColor(0xd9, 0xdd, 0xe3));
    // Four pins on each side, 11 units apart: their tops lie at y = 13, 24, 35 and 46.
    for (int i = 0; i < 4; ++i) {
        p.drawRect(QRectF(5, 13 + 11 * i, 9, 5));
        p.drawRect(QRectF(50, 13 + 11 * i, 9, 5));
    }
    p.setBrush(QColor(0x20, 0x24, 0x28));
    p.drawRoundedRect(QRectF(13, 7, 38, 50), 3, 3);
    p.setBrush(QColor(0x5a, 0x60, 0x68));
    p.drawEllipse(QPointF(20, 14), 2.5, 2.5);
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setBold(true);
    f.setPixelSize(21);
    p.setFont(f);
    p.setPen(QColor(0xff, 0xd2, 0x3f));
    p.drawText(QRectF(13, 20, 38, 30), Qt::AlignCenter, QStringLiteral("51"));
    return pm;
}

} // namespace

QIcon icon()
{
    // A function-local static, so the seven pixmaps are drawn only once, on the first call.
    static const QIcon i = [] {
        QIcon made;
        for (int s : {16, 24, 32, 48, 64, 128, 256})
            made.addPixmap(draw(s));
        return made;
    }();
    return i;
}

QIcon withDisabledForm(const QIcon& normal, const QSize& size)
{
    QIcon out;
    // Only this one size is taken, so the result holds that size in both the Normal and Disabled
    // modes.
    const QPixmap pm = normal.pixmap(size);
    out.addPixmap(pm, QIcon::Normal);
    QImage img = pm.toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < img.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            const QRgb c = line[x];
            // Light grey, at less than half the opacity: plainly out of use.
            const int g = 128 + qGray(c) / 2;
            line[x] = qRgba(g, g, g, qAlpha(c) * 2 / 5);
        }
    }
    out.addPixmap(QPixmap::fromImage(img), QIcon::Disabled);
    return out;
}

} // namespace programicon
