// The scope's own editors, used when the window that holds the scope leaves the editing to it: an axis
// (range, colour, grid, label), the legend (visible, position) and a channel (name, visibility, colour,
// width, decimals of its axis). Each is modal and changes the scope only when it closes with OK.
#pragma once

#include <QDialog>

class IGraphServices;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLineEdit;
class QSpinBox;
class TColorSwatch;
class TSLScope;

class TScopeAxisEditor final : public QDialog {
    Q_OBJECT
public:
    // axis: XAxisIndex or a Y axis.
    TScopeAxisEditor(TSLScope& scope, IGraphServices& services, int axis, QWidget* parent);

private:
    void Apply();

    TSLScope& FScope;
    int FAxis;
    QDoubleSpinBox* FMin;
    QDoubleSpinBox* FMax;
    TColorSwatch* FColor;
    QCheckBox* FGrid;
    QLineEdit* FLabel;
};

class TScopeLegendEditor final : public QDialog {
    Q_OBJECT
public:
    TScopeLegendEditor(TSLScope& scope, QWidget* parent);

private:
    TSLScope& FScope;
    QCheckBox* FVisible;
    QComboBox* FPosition;
};

class TScopeChannelEditor final : public QDialog {
    Q_OBJECT
public:
    TScopeChannelEditor(TSLScope& scope, IGraphServices& services, int channel, QWidget* parent);

private:
    void Load(int channel);
    void Apply();

    TSLScope& FScope;
    QComboBox* FChannel;
    QLineEdit* FName;
    QCheckBox* FVisible;
    QSpinBox* FWidth;
    QSpinBox* FPrecision;
    TColorSwatch* FColor;
};
