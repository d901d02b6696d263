/*
 * Parses and checks the four texts of the poles-and-ratio dialog and builds that dialog. Its
 * done() runs CheckPolesAndRatio on Texts() before accepting "Selected" or "All". On a failure it
 * reports the first error through IMessageService and keeps the dialog open. Callers read the
 * result codes mrOk, mrAll and mrCancel, and read the values from the texts.
 */
#include "app/changepolesandratio.h"

#include "app/named.h"
#include "app/services.h"
#include "app/sessionslist.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <charconv>
#include <cmath>
#include <string>

namespace {

std::string Trimmed(const QString& text)
{
    return text.trimmed().toStdString();
}

std::optional<long long> ParseInteger(const QString& text)
{
    // Surrounding whitespace is removed, then the text is converted to a UTF-8 std::string.
    std::string s = Trimmed(text);
    const char* first = s.data();
    const char* last = s.data() + s.size();
    // from_chars rejects a leading '+', so one is skipped. "++5" still fails.
    if (first != last && *first == '+')
        ++first;
    long long v = 0;
    auto [end, ec] = std::from_chars(first, last, v);
    // The whole text must be consumed: "12a" fails on end, and "" or "+" fail as empty.
    if (ec != std::errc() || end != last || first == last)
        return std::nullopt;
    return v;
}

// A 32-bit float with "." as decimal separator; no infinities or NaNs.
std::optional<float> ParseFloat(const QString& text)
{
    std::string s = Trimmed(text);
    const char* first = s.data();
    const char* last = s.data() + s.size();
    if (first != last && *first == '+')
        ++first;
    float v = 0;
    // from_chars ignores the locale, so "." is always the separator and "1,5" stops at the comma
    // and fails. Overflow gives an error code, and isfinite refuses the "inf" and "nan" that the
    // general format parses.
    auto [end, ec] = std::from_chars(first, last, v, std::chars_format::general);
    if (ec != std::errc() || end != last || first == last || !std::isfinite(v))
        return std::nullopt;
    return v;
}

std::optional<QString> CheckPoles(const QString& text, const char* what, uint8_t& out)
{
    const std::optional<long long> v = ParseInteger(text);
    if (!v)
        return QStringLiteral("Wrong value for %1 Telemetry Poles").arg(QLatin1String(what));
    // The range is checked on the wide value before narrowing, so "300" and "-1" are refused
    // rather than wrapped.
    if (*v < 0 || *v > 255)
        return QStringLiteral("Correct value for %1 Telemetry Poles is between 0 and 255").arg(QLatin1String(what));
    out = static_cast<uint8_t>(*v);
    return std::nullopt;
}

std::optional<QString> CheckRatio(const QString& text, const char* what, uint16_t& out)
{
    const std::optional<float> v = ParseFloat(text);
    if (!v)
        return QStringLiteral("Wrong value for %1 Telemetry Ratio").arg(QLatin1String(what));
    // "-0" passes this test and is stored as 0.
    if (*v < 0)
        return QStringLiteral("Correct value for %1 Telemetry Ratio is positive").arg(QLatin1String(what));
    // For example, "12.5" becomes 1250 hundredths. "655.36" rounds to 65536 and is refused below.
    const double hundredths = std::round(static_cast<double>(*v) * 100.0);
    if (hundredths > 65535.0)
        return QStringLiteral("Correct value for %1 Telemetry Ratio is between 0 and 655.35").arg(QLatin1String(what));
    out = static_cast<uint16_t>(hundredths);
    return std::nullopt;
}

QLineEdit* Edit(QWidget* parent, const char* name, const char* text)
{
    auto* edit = new QLineEdit(QString::fromLatin1(text), parent);
    edit->setObjectName(QLatin1String(name));
    edit->setAlignment(Qt::AlignRight);
    return edit;
}

}  // namespace

TPolesAndRatioCheck CheckPolesAndRatio(const TPolesAndRatioTexts& texts)
{
    TPolesAndRatioCheck r;
    // Returns at the first failure, leaving the later Values fields at zero.
    if ((r.Error = CheckPoles(texts.StdPoles, "Standard", r.Values.StdPoles)))
        return r;
    if ((r.Error = CheckRatio(texts.StdRatio, "Standard", r.Values.StdRatioRaw)))
        return r;
    if ((r.Error = CheckPoles(texts.EscPoles, "ESC", r.Values.EscPoles)))
        return r;
    // The last check's result is returned either way.
    r.Error = CheckRatio(texts.EscRatio, "ESC", r.Values.EscRatioRaw);
    return r;
}

TfmChangePolesAndRatio::TfmChangePolesAndRatio(IMessageService& messages, QWidget* parent)
    : QDialog(parent), FMessages(messages)
{
    setObjectName(QStringLiteral("fmChangePolesAndRatio"));
    setWindowTitle(QStringLiteral("Change Poles and Ratio"));

    auto* stdGroup = new QGroupBox(QStringLiteral("Standard Telemetry"), this);
    edStdPoles = Edit(stdGroup, "edStdPoles", "0");
    edStdRatio = Edit(stdGroup, "edStdRatio", "0.00");
    auto* stdForm = new QFormLayout(stdGroup);
    stdForm->addRow(QStringLiteral("Poles"), edStdPoles);
    stdForm->addRow(QStringLiteral("Ratio"), edStdRatio);

    auto* esc = new QGroupBox(QStringLiteral("ESC Telemetry"), this);
    edEscPoles = Edit(esc, "edEscPoles", "0");
    edEscRatio = Edit(esc, "edEscRatio", "0.00");
    auto* escForm = new QFormLayout(esc);
    escForm->addRow(QStringLiteral("Poles"), edEscPoles);
    escForm->addRow(QStringLiteral("Ratio"), edEscRatio);

    btAll = NamedButton(this, "btAll", "All");
    btSelected = NamedButton(this, "btSelected", "Selected");
    btCancel = NamedButton(this, "btCancel", "Cancel");
    btSelected->setDefault(true);
    // Each button goes through the overridden done with its code, so the checks run for All and
    // Selected.
    connect(btAll, &QPushButton::clicked, this, [this] { done(mrAll); });
    connect(btSelected, &QPushButton::clicked, this, [this] { done(mrOk); });
    connect(btCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });

    auto* groups = new QHBoxLayout;
    groups->addWidget(stdGroup);
    groups->addWidget(esc);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btAll);
    buttons->addWidget(btSelected);
    buttons->addWidget(btCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(groups);
    layout->addLayout(buttons);
    // Fixed to the layout's size hint at construction.
    setFixedSize(sizeHint());
}

void TfmChangePolesAndRatio::SetValues(const TPolesAndRatio& v)
{
    edStdPoles->setText(QString::number(v.StdPoles));
    edStdRatio->setText(RatioText(v.StdRatioRaw));
    edEscPoles->setText(QString::number(v.EscPoles));
    edEscRatio->setText(RatioText(v.EscRatioRaw));
}

TPolesAndRatioTexts TfmChangePolesAndRatio::Texts() const
{
    return {edStdPoles->text(), edStdRatio->text(), edEscPoles->text(), edEscRatio->text()};
}

void TfmChangePolesAndRatio::SetSelectedEnabled(bool enabled)
{
    btSelected->setEnabled(enabled);
}

void TfmChangePolesAndRatio::done(int result)
{
    // Only Cancel and Rejected skip the checks. QDialog::Rejected is mapped to mrCancel, so
    // callers see a single cancel code.
    if (result != mrCancel && result != QDialog::Rejected) {
        const TPolesAndRatioCheck check = CheckPolesAndRatio(Texts());
        if (check.Error) {
            // Returns without closing, so the user can correct the text.
            FMessages.Error(*check.Error);
            return;
        }
    }
    QDialog::done(result == QDialog::Rejected ? mrCancel : result);
}

void TfmChangePolesAndRatio::reject()
{
    // Esc and the close box end here and close without checks.
    done(mrCancel);
}
