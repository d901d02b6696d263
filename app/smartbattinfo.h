// The smart-battery information window: the identity (chemistry, cells, maker, cycles) and the limits a
// smart battery reported for one flight, shown read-only. The two smart-battery pages open it, by their
// "Batt Info" buttons and the "Battery information..." item of their pop-up menu, each for its own battery.
#pragma once

#include "core/session.h"

#include <QDialog>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>

class QLabel;
class QPushButton;

// The window's value labels, in the order they are shown.
enum TSmartBattLabel : uint8_t {
    sbId,
    sbChemistry,
    sbCells,
    sbManufacturer,
    sbCycles,
    sbCapacity,
    sbDischarge,
    sbOverDischarge,
    sbLvc,
    sbFullCharge,
    sbMinTemp,
    sbMaxTemp,
    SmartBattLabelCount
};

struct TSmartBattLabelDef {
    const char* Name;     // the value label's component name
    const char* Caption;  // the title label beside it
};
extern const TSmartBattLabelDef SmartBattLabels[SmartBattLabelCount];

using TSmartBattTexts = std::array<QString, SmartBattLabelCount>;

// The name of a battery chemistry code; "Unknown" for a code without one.
QString ChemistryName(uint8_t chemistry);

// The texts of the first entry for battery `num`: the identity's texts when it was received, the limits'
// when they were; every text empty that the flight did not carry.
TSmartBattTexts SmartBattTexts(const TSmartBatteryInfos& batteries, uint8_t num);

// The battery number whose table a page shows (0 on the first smart-battery page, 1 on the second); none
// on every other page.
std::optional<uint8_t> SmartBattOfPage(int page);

class TfmSmartBattInforDlg final : public QDialog {
    Q_OBJECT
public:
    explicit TfmSmartBattInforDlg(QWidget* parent = nullptr);

    void SetTexts(const TSmartBattTexts& texts);

    // Shows battery num of the session modally over owner, centred on it.
    static void ShowDialog(uint8_t num, const TTelemetrySession& session, QWidget* owner);

protected:
    void showEvent(QShowEvent* event) override;

private:
    std::array<QLabel*, SmartBattLabelCount> FValues{};
    QPushButton* btClose;
};
