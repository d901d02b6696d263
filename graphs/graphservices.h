// What the graph windows ask of the desktop: the colour dialog, the clipboard's picture, the save dialog and
// the printer. The program uses TQtGraphServices; tests give recording doubles, so no test opens a real
// desktop dialog.
#pragma once

#include "graphs/graphscope.h"

#include <QImage>
#include <QString>

#include <optional>

class QWidget;

class IGraphServices {
public:
    virtual ~IGraphServices() = default;
    // The colour the user confirmed, starting from `initial`; std::nullopt when the dialog was cancelled.
    virtual std::optional<TScopeColor> PickColor(QWidget* parent, TScopeColor initial) = 0;
    // Replaces what the clipboard holds with the picture.
    virtual void SetClipboardImage(const QImage& picture) = 0;
    // The file to write the picture to, from a save dialog offering `filter` (Qt's form); the dialog asks
    // before an existing file is overwritten. std::nullopt when cancelled.
    virtual std::optional<QString> GetSaveFileName(QWidget* parent, const QString& filter) = 0;
    // Asks for a printer and prints the picture on one page, scaled to fit; false when cancelled.
    virtual bool PrintImage(QWidget* parent, const QImage& picture) = 0;
};

// The desktop's own dialogs, clipboard and printers.
class TQtGraphServices final : public IGraphServices {
public:
    std::optional<TScopeColor> PickColor(QWidget* parent, TScopeColor initial) override;
    void SetClipboardImage(const QImage& picture) override;
    std::optional<QString> GetSaveFileName(QWidget* parent, const QString& filter) override;
    bool PrintImage(QWidget* parent, const QImage& picture) override;
};

// Colours as the settings store keeps them (0x00BBGGRR) and as Qt draws them.
class QColor;
QColor ToQColor(TScopeColor color);
TScopeColor FromQColor(const QColor& color);
