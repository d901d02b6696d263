// The GPS settings information window: the transmitter's GPS settings stored with a session (altitude
// kind, alarm distance and alarm type), shown read-only.
#pragma once

#include "core/sensordata.h"
#include "core/session.h"

#include <QDialog>
#include <QPixmap>
#include <QString>

class QLabel;
class QPushButton;

// The window's value texts.
struct TGpsSettingsTexts {
    QString AltitudeKind;
    QString AltitudeKindShort;
    QString MaxDistance;
    QString AlarmType;
};

// The texts of the settings in the user's length units. The feet are counted in 32 bits: every 16-bit
// distance in metres shows its true value in feet.
TGpsSettingsTexts GpsSettingsTexts(const TGPSSettings& settings, TLengthUnits units);

class TfmGpsSettingsInfo final : public QDialog {
    Q_OBJECT
public:
    explicit TfmGpsSettingsInfo(QWidget* parent = nullptr);

    void SetTexts(const TGpsSettingsTexts& texts);

protected:
    void showEvent(QShowEvent* event) override;

private:
    QLabel* laAltitudeKind;
    QLabel* laAltitudeKindShort;
    QLabel* laMaxDistance;
    QLabel* laAlarmType;
    QPushButton* btClose;
};

// The window's picture: a transmitter with its antenna and a satellite above it.
QPixmap GpsSettingsPicture();

// Shows the settings modally over parent, centred on it.
void ShowGpsSettingsInfo(QWidget* parent, const TGPSSettings& settings, TLengthUnits units);
