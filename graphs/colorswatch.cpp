/*
 * Fills a fixed 41-by-21 framed box with one colour; SetColor drops the top byte and repaints
 * through the window palette.
 */
#include "graphs/colorswatch.h"

#include "graphs/graphservices.h"

TColorSwatch::TColorSwatch(QWidget* parent) : QFrame(parent)
{
    setFrameShape(QFrame::Box);
    setAutoFillBackground(true);
    setFixedSize(41, 21);
    SetColor(0);
}

void TColorSwatch::SetColor(TScopeColor color)
{
    FColor = color & 0xFFFFFF;
    QPalette p = palette();
    p.setColor(QPalette::Window, ToQColor(FColor));
    setPalette(p);
}
