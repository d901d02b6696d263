// The poles-and-ratio dialog: motor poles and gear ratios of the standard telemetry's RPM and of the
// speed controller, for the selected session ("Selected") or every session ("All"), with the checks
// made when it closes.
#pragma once

#include <QDialog>
#include <QString>

#include <cstdint>
#include <optional>

class IMessageService;
class QLineEdit;
class QPushButton;

struct TPolesAndRatio {
    uint8_t StdPoles = 0;
    uint16_t StdRatioRaw = 0;  // hundredths
    uint8_t EscPoles = 0;
    uint16_t EscRatioRaw = 0;
    friend bool operator==(const TPolesAndRatio&, const TPolesAndRatio&) = default;
};

struct TPolesAndRatioTexts {
    QString StdPoles;
    QString StdRatio;
    QString EscPoles;
    QString EscRatio;
};

struct TPolesAndRatioCheck {
    std::optional<QString> Error;  // the message of the first check that failed
    TPolesAndRatio Values;         // valid without an error
};

// Poles: a whole number from 0 to 255. Ratio: a number with "." as decimal separator, not negative,
// turned into hundredths by rounding to the nearest, at most 65535 (655.35). Checked in the order
// standard poles, standard ratio, ESC poles, ESC ratio.
TPolesAndRatioCheck CheckPolesAndRatio(const TPolesAndRatioTexts& texts);

class TfmChangePolesAndRatio final : public QDialog {
    Q_OBJECT
public:
    // What the dialog closes with.
    enum TResult { mrOk = 1, mrCancel = 2, mrAll = 12 };

    TfmChangePolesAndRatio(IMessageService& messages, QWidget* parent = nullptr);

    void SetValues(const TPolesAndRatio& values);
    TPolesAndRatioTexts Texts() const;
    // "Selected" is offered only while a session is selected.
    void SetSelectedEnabled(bool enabled);

    // Closing with "Selected" or "All" first checks the four texts and stays open with an error box on
    // the first failure; Cancel, Esc and the close box close without checks.
    void done(int result) override;
    void reject() override;

private:
    IMessageService& FMessages;
    QLineEdit* edStdPoles;
    QLineEdit* edStdRatio;
    QLineEdit* edEscPoles;
    QLineEdit* edEscRatio;
    QPushButton* btAll;
    QPushButton* btSelected;
    QPushButton* btCancel;
};
