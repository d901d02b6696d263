/*
 * Draws the status pictures on demand into transparent 68 x 52 pixmaps using plain pen strokes: a
 * page with text lines for index 1, and line drawings of the four model kinds for 2 to 5.
 * StatusImage sets the pen and picks the helper, and every helper draws with that shared painter
 * state.
 */
#include "app/statusimages.h"

#include <QPainter>
#include <QPainterPath>

namespace {

constexpr int ImageWidth = 68;
constexpr int ImageHeight = 52;

void DrawDocument(QPainter& p)
{
    // The page outline has a cut-off top right corner, running from (40, 6) to (48, 14).
    QPainterPath page;
    page.moveTo(22, 6);
    page.lineTo(40, 6);
    page.lineTo(48, 14);
    page.lineTo(48, 46);
    page.lineTo(22, 46);
    page.closeSubpath();
    p.setBrush(QColor(0xf4, 0xf6, 0xfa));
    p.drawPath(page);
    // Four text lines are drawn, at y = 20, 26, 32 and 38.
    for (int y = 20; y <= 38; y += 6)
        p.drawLine(27, y, 43, y);
}

void DrawFixedWing(QPainter& p)
{
    p.drawLine(10, 26, 58, 26);   // wing
    p.drawLine(34, 12, 34, 44);   // fuselage
    p.drawLine(27, 42, 41, 42);   // tail plane
}

void DrawHelicopter(QPainter& p)
{
    p.drawLine(8, 12, 60, 12);    // rotor
    p.drawLine(34, 12, 34, 18);
    // The painter has no brush here, so this ellipse and the multirotor's rotors are drawn hollow;
    // only the page sets a fill.
    p.drawEllipse(QRect(24, 18, 20, 14));
    p.drawLine(44, 25, 60, 25);   // tail boom
    p.drawLine(22, 40, 46, 40);   // skids
}

void DrawGlider(QPainter& p)
{
    p.drawLine(2, 24, 66, 24);    // long wing
    p.drawLine(34, 14, 34, 44);
    p.drawLine(29, 42, 39, 42);
}

void DrawMultirotor(QPainter& p)
{
    p.drawLine(18, 12, 50, 40);
    p.drawLine(50, 12, 18, 40);
    for (QPoint c : {QPoint(18, 12), QPoint(50, 12), QPoint(18, 40), QPoint(50, 40)})
        p.drawEllipse(c, 7, 5);
}

}  // namespace

QPixmap StatusImage(int index)
{
    QPixmap pixmap(ImageWidth, ImageHeight);
    // The fill is needed because a new pixmap's contents are undefined.
    pixmap.fill(Qt::transparent);
    // Index 0 and any index outside the table both give the empty picture.
    if (index <= 0 || index >= StatusImageCount)
        return pixmap;  // no file: an empty picture
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x1e, 0x4f, 0x91), 3, Qt::SolidLine, Qt::RoundCap));
    switch (index) {
    // The page replaces the models' thick round-capped pen with a thinner grey one.
    case 1: p.setPen(QPen(QColor(0x50, 0x50, 0x50), 2)); DrawDocument(p); break;
    case 2: DrawFixedWing(p); break;
    case 3: DrawHelicopter(p); break;
    case 4: DrawGlider(p); break;
    case 5: DrawMultirotor(p); break;
    }
    return pixmap;
}
