/*
 * Paints the program icon with QPainter onto a transparent image of any size and packs it in two
 * forms. One is a QIcon with a pixmap per size in ProgramIconSizes; the other is PNG bytes per
 * size for the file-type registration. Both call DrawProgramIcon, so they show the same picture.
 */
#include "app/programicon.h"

#include <QBuffer>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <iterator>

QImage DrawProgramIcon(int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // Drawn on a 64 by 64 grid.
    p.scale(size / 64.0, size / 64.0);

    // The tile.
    QLinearGradient fill(0, 2, 0, 62);
    fill.setColorAt(0, QColor(0x2a, 0x6f, 0xb8));
    fill.setColorAt(1, QColor(0x0b, 0x25, 0x45));
    p.setPen(QPen(QColor(0x06, 0x16, 0x2b), 1.5));
    p.setBrush(fill);
    // The tile is inset by 2.75 so that the 1.5 pen, centred on its edge, stays within 2 to 62:
    // 2.75 - 0.75 = 2 and 2.75 + 58.5 + 0.75 = 62.
    p.drawRoundedRect(QRectF(2.75, 2.75, 58.5, 58.5), 12, 12);

    // The chart's grid.
    p.setPen(QPen(QColor(255, 255, 255, 60), 1.5));
    for (double y : {20.0, 32.0, 44.0})
        p.drawLine(QPointF(10, y), QPointF(54, y));

    // The trace, with a light under it so that it reads at the small sizes.
    const QPointF trace[] = {{9, 47}, {18, 38}, {25, 42}, {33, 23}, {41, 31}, {48, 15}, {55, 19}};
    // The shaded area starts at the baseline y = 54 under the first point, follows the trace, and
    // drops back to y = 54 under the last point.
    QPainterPath area(QPointF(trace[0].x(), 54));
    for (const QPointF& pt : trace)
        area.lineTo(pt);
    area.lineTo(trace[std::size(trace) - 1].x(), 54);
    area.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xff, 0xb7, 0x03, 70));
    p.drawPath(area);
    p.setPen(QPen(QColor(0xff, 0xb7, 0x03), 4.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(trace, static_cast<int>(std::size(trace)));

    // The newest sample.
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    // The dot is centred on trace[5], (48, 15), with a radius of 4 grid units.
    p.drawEllipse(trace[5], 4, 4);
    p.end();
    return image;
}

QIcon ProgramIcon()
{
    QIcon icon;
    for (int size : ProgramIconSizes)
        icon.addPixmap(QPixmap::fromImage(DrawProgramIcon(size)));
    return icon;
}

std::vector<TFileTypeIcon> ProgramIconImages()
{
    std::vector<TFileTypeIcon> icons;
    for (int size : ProgramIconSizes) {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        // A size whose PNG encoding fails is skipped, so the result can hold fewer entries than
        // ProgramIconSizes.
        if (!DrawProgramIcon(size).save(&buffer, "PNG"))
            continue;
        icons.push_back({size, png.toStdString()});
    }
    return icons;
}
