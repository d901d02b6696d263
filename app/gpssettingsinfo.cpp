/*
 * Turns a session's stored GPS settings into display texts and shows them in a modal, read-only
 * dialog with a drawn picture. GpsSettingsTexts touches no widget: it names the altitude kind,
 * converts the distance to feet when imperial units are asked for, and looks up the alarm text.
 * ShowGpsSettingsInfo builds the dialog, fills its four value labels through SetTexts and runs it.
 * The labels are created in the constructor, so SetTexts may be called any time after
 * construction.
 */
#include "app/gpssettingsinfo.h"

#include "app/infodialog.h"
#include "app/named.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>
#include <cstdint>

namespace {

// Side of the square picture in pixels; every drawing coordinate below lies within it.
constexpr int PictureSize = 64;
constexpr double FeetPerMetre = 3.28084;

// The alarm's bits: tone 1, vibration 2, voice 4; the texts by the value of the three bits.
constexpr const char* AlarmTexts[] = {"None",         "Tone",         "Vibe",         "Tone & Vibe",
                                      "Voice",        "Tone & Voice", "Vibe & Voice", "Tone & Vibe & Voice"};

QLabel* Caption(QWidget* parent, const char* name, const char* text)
{
    return Named(new QLabel(QString::fromLatin1(text), parent), name);
}

// Value labels are bold and at least as wide as the longest alarm text, so changing texts do not
// resize the dialog.
QLabel* Value(QWidget* parent, const char* name)
{
    auto* label = Named(new QLabel(parent), name);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    label->setMinimumWidth(label->fontMetrics().horizontalAdvance(QStringLiteral("Tone & Vibe & Voice")));
    return label;
}

}  // namespace

TGpsSettingsTexts GpsSettingsTexts(const TGPSSettings& settings, TLengthUnits units)
{
    TGpsSettingsTexts t;
    switch (settings.AltitudeKind) {
    case akMSL:
        t.AltitudeKind = QStringLiteral("Mean Sea Level");
        t.AltitudeKindShort = QStringLiteral("MSL");
        break;
    case akAGL:
        t.AltitudeKind = QStringLiteral("Above Ground Level");
        t.AltitudeKindShort = QStringLiteral("AGL");
        break;
    default:
        // An unknown kind leaves the short text empty, so the row under it shows nothing.
        t.AltitudeKind = QStringLiteral("Unknown");
        break;
    }

    if (units == luImperial) {
        // Rounded to the nearest whole foot, halves to the even neighbour (the default rounding mode).
        const auto feet = static_cast<uint32_t>(std::nearbyint(settings.Distance * FeetPerMetre));
        t.MaxDistance = QString::number(feet) + QStringLiteral(" ft");
    } else {
        // Metres are shown as stored, with no rounding or conversion.
        t.MaxDistance = QString::number(settings.Distance) + QStringLiteral(" m");
    }

    // The value is an index into AlarmTexts: 5 (tone and voice) gives "Tone & Voice", while 8 or
    // more gives "Unknown" rather than reading past the table.
    const size_t alarm = settings.Alarm;
    t.AlarmType = alarm < std::size(AlarmTexts) ? QString::fromLatin1(AlarmTexts[alarm]) : QStringLiteral("Unknown");
    return t;
}

QPixmap GpsSettingsPicture()
{
    // A new QPixmap's contents are undefined, so it is cleared to transparent before anything is
    // drawn.
    QPixmap pixmap(PictureSize, PictureSize);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);

    // The transmitter: a case with two sticks and an antenna.
    p.setPen(QPen(QColor(0x30, 0x30, 0x30), 1.2));
    p.setBrush(QColor(0x4a, 0x4e, 0x58));
    p.drawRoundedRect(QRectF(8, 36, 40, 24), 5, 5);
    p.setBrush(QColor(0xd0, 0xd4, 0xda));
    p.drawEllipse(QPointF(18, 48), 4, 4);
    p.drawEllipse(QPointF(38, 48), 4, 4);
    p.setPen(QPen(QColor(0x30, 0x30, 0x30), 2.2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(42, 36), QPointF(50, 16));

    // The satellite above, tilted.
    p.save();
    p.translate(52, 8);
    p.rotate(-30);
    p.setPen(QPen(QColor(0x30, 0x30, 0x30), 1));
    p.setBrush(QColor(0xb0, 0xb4, 0xbc));
    p.drawRect(QRectF(-3, -3, 6, 6));
    p.setBrush(QColor(0x28, 0x50, 0xa0));
    p.drawRect(QRectF(-11, -2.5, 7, 5));
    p.drawRect(QRectF(4, -2.5, 7, 5));
    p.restore();

    // The settings: three short bars like a list of values.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x2e, 0x9d, 0x4a));
    // Three bars 8 pixels apart, each 6 pixels shorter than the one above: widths 24, 18 and 12.
    for (int i = 0; i < 3; ++i)
        p.drawRoundedRect(QRectF(6, 8 + 8 * i, 24 - 6 * i, 4), 2, 2);
    return pixmap;
}

TfmGpsSettingsInfo::TfmGpsSettingsInfo(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("fmGpsSettingsInfo"));
    setWindowTitle(QStringLiteral("GPS Settings Information"));

    auto* imPicture = Named(new QLabel(this), "imPicture");
    imPicture->setPixmap(GpsSettingsPicture());
    auto* laTitle = Caption(this, "laTitle", "GPS TX Settings Information");
    QFont titleFont = laTitle->font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.4);
    laTitle->setFont(titleFont);

    laAltitudeKind = Value(this, "laAltitudeKind");
    laAltitudeKindShort = Value(this, "laAltitudeKindShort");
    laMaxDistance = Value(this, "laMaxDistance");
    laAlarmType = Value(this, "laAlarmType");

    // The short altitude kind goes in row 1 under the long one and has no caption of its own.
    auto* values = new QGridLayout;
    values->setColumnMinimumWidth(0, 100);
    values->addWidget(Caption(this, "laAltitudeKindCaption", "Altitude kind"), 0, 0);
    values->addWidget(laAltitudeKind, 0, 1);
    values->addWidget(laAltitudeKindShort, 1, 1);
    values->addWidget(Caption(this, "laMaxDistanceCaption", "Max distance"), 2, 0);
    values->addWidget(laMaxDistance, 2, 1);
    values->addWidget(Caption(this, "laAlarmTypeCaption", "Alarm type"), 3, 0);
    values->addWidget(laAlarmType, 3, 1);

    btClose = LayOutInfoDialog(this, imPicture, laTitle, values);
}

void TfmGpsSettingsInfo::SetTexts(const TGpsSettingsTexts& t)
{
    laAltitudeKind->setText(t.AltitudeKind);
    laAltitudeKindShort->setText(t.AltitudeKindShort);
    laMaxDistance->setText(t.MaxDistance);
    laAlarmType->setText(t.AlarmType);
}

void TfmGpsSettingsInfo::showEvent(QShowEvent* event)
{
    // The base handler runs first, and CentreOnOwner only after it, once the dialog is being
    // shown.
    QDialog::showEvent(event);
    CentreOnOwner(this);
}

void ShowGpsSettingsInfo(QWidget* parent, const TGPSSettings& settings, TLengthUnits units)
{
    // The dialog lives on the stack: exec blocks until it is closed, and it is destroyed when this
    // function returns.
    TfmGpsSettingsInfo dialog(parent);
    dialog.SetTexts(GpsSettingsTexts(settings, units));
    dialog.exec();
}
