// The GPS track summary window: the extremes and midpoints of speed, altitude and distance from home, and
// the track's duration and length, of the selected session's GPS table.
#pragma once

#include "core/sensordata.h"

#include <QDialog>
#include <QPixmap>

class IMessageService;
class QLabel;
class QPushButton;
class TTable;
struct TGpsTrackTexts;

class TfmGpsTrackInfo final : public QDialog {
    Q_OBJECT
public:
    explicit TfmGpsTrackInfo(QWidget* parent = nullptr);

    void SetTexts(const TGpsTrackTexts& texts);

protected:
    void showEvent(QShowEvent* event) override;

private:
    QLabel* laMinSpeed;
    QLabel* laAvgSpeed;
    QLabel* laMaxSpeed;
    QLabel* laMinAlt;
    QLabel* laAvgAlt;
    QLabel* laMaxAlt;
    QLabel* laMinDist;
    QLabel* laAvgDist;
    QLabel* laMaxDist;
    QLabel* laTrackTime;
    QLabel* laLength;
    QPushButton* btClose;
};

// The window's picture: a track winding between two position marks under a satellite.
QPixmap GpsTrackPicture();

// Summarises the GPS table (its order and current record are left as they were) and shows the summary
// modally over parent, centred on it; a warning through messages instead when no row has a satellite fix.
// `units` are the user's length units, the ones the table was built with.
void ShowGpsTrackInfo(QWidget* parent, TTable& gps, TLengthUnits units, IMessageService& messages);
