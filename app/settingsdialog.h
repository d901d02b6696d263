// The settings dialog `TfmSettings`: a page of the global settings and, while a session is selected, a
// page of the selected model's link-quality limits and time-gap mark. It shows values and hands back the
// chosen ones; taking them over is settingstakeover.h's. OK first checks the model page's edits and stays
// open, the failing edit focused, with one message when one does not hold a number it can take.
#pragma once

#include "app/appsettings.h"
#include "app/settingstakeover.h"

#include <QDialog>

#include <array>
#include <optional>

class IMessageService;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSlider;
class QTabWidget;

class TfmSettings final : public QDialog {
    Q_OBJECT
public:
    TfmSettings(IMessageService& messages, QWidget* parent = nullptr);

    // The global page from settings. A stored value that has no item in its list shows the list's
    // default item.
    void SetSettings(const TAppSettings& settings);
    // The model page: its tab captioned with the model name, filled with its values. Without a call the
    // page's tab stays hidden.
    void SetModel(const QString& modelName, const TModelValues& values);
    bool HasModel() const { return FHasModel; }

    // settings with the global page's values in place.
    TAppSettings ChosenSettings(const TAppSettings& settings) const;
    // The model page's values; checked by OK, so valid once the dialog was accepted.
    TModelValues ChosenModel() const;

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    TModelTexts ModelTexts() const;
    QWidget* MakeGlobalPage();
    QWidget* MakeModelPage();

    void cbPostProcessingChange();
    void cbTimegapClick();
    void cbUseClick();

    IMessageService& FMessages;
    bool FHasModel = false;

    QTabWidget* PageControl;
    QWidget* tsGlobalSettings;
    QWidget* tsModel;
    QComboBox* cbTempUnits;
    QComboBox* cbLengthUnits;
    QComboBox* cbPostProcessing;
    QLabel* laApperture;
    QSlider* tbApperture;
    QCheckBox* cbEnabledRxFiltering;
    QComboBox* cbParser;
    QComboBox* cbTimeZone;
    QCheckBox* cbUseMenuForColumns;
    QCheckBox* cbFixNameReading;
    QListWidget* cbAltZeroProcessingForAltimeter;
    QListWidget* cbAltZeroProcessingForGps;
    QListWidget* cbAltZeroProcessingForVariometer;

    QCheckBox* cbUse;
    std::array<QLabel*, LimitFieldCount> FLimitLabels{};
    std::array<QLineEdit*, LimitFieldCount> FLimitEdits{};
    QCheckBox* cbTimegap;
    QLabel* laTimegap;
    QLineEdit* edTimegap;
    QLabel* laMs;

    QPushButton* btOK;
    QPushButton* btCancel;
};
