/*
 * Converts between the settings store's 0x00BBGGRR colours and QColor, and wraps Qt's colour
 * dialog, clipboard, save dialog and printing so that a cancel comes back as std::nullopt or
 * false.
 */
#include "graphs/graphservices.h"

#include <QApplication>
#include <QClipboard>
#include <QColorDialog>
#include <QFileDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>

QColor ToQColor(TScopeColor color)
{
    // Red sits in the low byte: 0x00FF8000 gives red 0, green 0x80 and blue 0xFF.
    return QColor(static_cast<int>(color & 0xFF), static_cast<int>((color >> 8) & 0xFF),
                  static_cast<int>((color >> 16) & 0xFF));
}

TScopeColor FromQColor(const QColor& color)
{
    return static_cast<TScopeColor>(color.red()) | (static_cast<TScopeColor>(color.green()) << 8) |
           (static_cast<TScopeColor>(color.blue()) << 16);
}

std::optional<TScopeColor> TQtGraphServices::PickColor(QWidget* parent, TScopeColor initial)
{
    const QColor c = QColorDialog::getColor(ToQColor(initial), parent);
    // QColorDialog returns an invalid colour when the user cancels.
    if (!c.isValid())
        return std::nullopt;
    return FromQColor(c);
}

void TQtGraphServices::SetClipboardImage(const QImage& picture)
{
    QApplication::clipboard()->setImage(picture);
}

std::optional<QString> TQtGraphServices::GetSaveFileName(QWidget* parent, const QString& filter)
{
    const QString name = QFileDialog::getSaveFileName(parent, QString(), QString(), filter);
    if (name.isEmpty())
        return std::nullopt;
    return name;
}

bool TQtGraphServices::PrintImage(QWidget* parent, const QImage& picture)
{
    QPrinter printer(QPrinter::HighResolution);
    // Orientation follows the picture's shape, so a wide picture is printed across the long side.
    printer.setPageOrientation(picture.width() > picture.height() ? QPageLayout::Landscape : QPageLayout::Portrait);
    QPrintDialog dialog(&printer, parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    QPainter painter(&printer);
    const QRect page = painter.viewport();
    QSize size = picture.size();
    // Scales the picture to fit the printable viewport, keeping its aspect ratio, and places it at
    // the top-left corner.
    size.scale(page.size(), Qt::KeepAspectRatio);
    painter.drawImage(QRect(page.topLeft(), size), picture);
    return true;
}
