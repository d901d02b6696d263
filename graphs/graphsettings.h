// The global graph settings dialog: seven colours, the toolbar size and the switches "Save zooming" and
// "Simple settings". It keeps no settings of its own: the graph window fills it and reads it after OK.
#pragma once

#include "graphs/graphstore.h"

#include <QDialog>

class IGraphServices;
class QCheckBox;
class QSpinBox;
class TColorSwatch;

class TfmGraphSettings final : public QDialog {
    Q_OBJECT
public:
    TfmGraphSettings(IGraphServices& services, QWidget* owner);

    // The colours, the toolbar size and the switches; the navigation mode is not part of the dialog and
    // Values() keeps the one last given to SetValues.
    void SetValues(const TGraphGlobal& values);
    TGraphGlobal Values() const;

private:
    void SelectColor(TColorSwatch* swatch);
    void btDefaultClick();

    IGraphServices& FServices;
    std::vector<TColorSwatch*> FSwatches;  // in the order of the colour rows
    QSpinBox* FToolbarSize;
    QCheckBox* FSaveZooming;
    QCheckBox* FSimpleSettings;
    int32_t FNavMode = nmZoom;
};
