// The channel settings dialog of "Simple settings": visibility, colour, line width and decimals of each
// channel, applied to the scope the moment they change. It has no cancel; "&Close" only closes.
#pragma once

#include "graphs/graphscope.h"

#include <QDialog>

class IGraphServices;
class QCheckBox;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QSpinBox;
class TColorSwatch;
class TSLScope;

class TfmChannelSettings final : public QDialog {
    Q_OBJECT
public:
    TfmChannelSettings(TSLScope& scope, IGraphServices& services, QWidget* owner);

private:
    void lbChannelsClick();
    void lbChannelsClickCheck(QListWidgetItem* item);
    void cbVisibleClick();
    void bbColorClick();
    void ApplyChanges();

    TSLScope& FScope;
    IGraphServices& FServices;
    // True while the controls are filled from a channel, so that their change signals write nothing back.
    bool FDisableUpdates = false;

    QListWidget* lbChannels;
    QLabel* laChannelName;
    QCheckBox* cbVisible;
    QSpinBox* seWidth;
    QSpinBox* sePrec;
    TColorSwatch* shColor;
};
