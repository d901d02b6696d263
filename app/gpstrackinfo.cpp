/*
 * Shows a summary of a session's GPS track (speed, altitude, distance from home, duration and
 * length) in a modal dialog. ShowGpsTrackInfo first summarises the table; with no summary it warns
 * through the message service and opens no window. Otherwise GpsTrackTexts turns the summary into
 * strings in the user's length units, and SetTexts copies those into the eleven value labels. The
 * constructor creates the labels on the dialog, and Group moves each into its group box next to a
 * caption.
 */
#include "app/gpstrackinfo.h"

#include "app/infodialog.h"
#include "app/services.h"
#include "tables/gpstrack.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

#include <initializer_list>
#include <optional>
#include <string>
#include <utility>

namespace {

constexpr int PictureSize = 64;

QLabel* ValueLabel(QWidget* parent, const char* name)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    // Right-aligned, so the figures in a group line up on their last digit.
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Room for the widest usual figure, so the window keeps its size whatever it shows.
    label->setMinimumWidth(label->fontMetrics().horizontalAdvance(QStringLiteral("000000.00 km/h")));
    return label;
}

// A group of three or two caption and value rows.
QGroupBox* Group(QWidget* parent, const char* name, const char* title,
                 std::initializer_list<std::pair<const char*, QLabel*>> rows)
{
    auto* group = new QGroupBox(QString::fromLatin1(title), parent);
    group->setObjectName(QLatin1String(name));
    auto* form = new QFormLayout(group);
    for (const auto& [caption, value] : rows) {
        auto* label = new QLabel(QString::fromLatin1(caption), group);
        // The caption's name is taken from the value label, so the value must be named before
        // Group is called, as ValueLabel does.
        label->setObjectName(value->objectName() + QStringLiteral("Caption"));
        value->setParent(group);
        form->addRow(label, value);
    }
    return group;
}

}  // namespace

QPixmap GpsTrackPicture()
{
    QPixmap pixmap(PictureSize, PictureSize);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);

    // The flown track, dashed, from the start mark to the end mark.
    QPainterPath track;
    // The path starts and ends exactly at the centres of the start and end marks drawn below.
    track.moveTo(8, 56);
    track.cubicTo(4, 44, 24, 50, 22, 40);
    track.cubicTo(20, 30, 38, 32, 38, 46);
    track.cubicTo(38, 54, 50, 58, 56, 52);
    p.setPen(QPen(QColor(0x1e, 0x4f, 0x91), 2.5, Qt::DashLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawPath(track);

    p.setPen(QPen(QColor(0x30, 0x30, 0x30), 1));
    p.setBrush(QColor(0x2e, 0x9d, 0x4a));
    p.drawEllipse(QPointF(8, 56), 4, 4);  // start
    p.setBrush(QColor(0xc8, 0x32, 0x28));
    p.drawEllipse(QPointF(56, 52), 4, 4);  // end

    // The satellite: a body between two panels, tilted.
    p.save();
    p.translate(46, 12);
    p.rotate(-30);
    p.setBrush(QColor(0xb0, 0xb4, 0xbc));
    p.drawRect(QRectF(-4, -4, 8, 8));
    p.setBrush(QColor(0x28, 0x50, 0xa0));
    p.drawRect(QRectF(-15, -3, 9, 6));
    p.drawRect(QRectF(6, -3, 9, 6));
    p.restore();
    // Its signal towards the track.
    p.setPen(QPen(QColor(0x80, 0x80, 0x80), 1.2));
    p.setBrush(Qt::NoBrush);
    // The loop draws two arcs, radii 8 and 14 (the next step, 20, ends it), around the point (44,
    // 16); angles are in sixteenths of a degree, so each arc starts at 195° and spans 60°.
    for (int r = 8; r <= 14; r += 6)
        p.drawArc(QRectF(44 - r, 16 - r, 2 * r, 2 * r), 195 * 16, 60 * 16);
    return pixmap;
}

TfmGpsTrackInfo::TfmGpsTrackInfo(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("fmGpsTrackInfo"));
    setWindowTitle(QStringLiteral("GPS Track Information"));

    auto* imPicture = new QLabel(this);
    imPicture->setObjectName(QStringLiteral("imPicture"));
    imPicture->setPixmap(GpsTrackPicture());
    auto* laTitle = new QLabel(QStringLiteral("GPS Track Summary Information"), this);
    laTitle->setObjectName(QStringLiteral("laTitle"));
    QFont titleFont = laTitle->font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.4);
    laTitle->setFont(titleFont);

    laMinSpeed = ValueLabel(this, "laMinSpeed");
    laAvgSpeed = ValueLabel(this, "laAvgSpeed");
    laMaxSpeed = ValueLabel(this, "laMaxSpeed");
    laMinAlt = ValueLabel(this, "laMinAlt");
    laAvgAlt = ValueLabel(this, "laAvgAlt");
    laMaxAlt = ValueLabel(this, "laMaxAlt");
    laMinDist = ValueLabel(this, "laMinDist");
    laAvgDist = ValueLabel(this, "laAvgDist");
    laMaxDist = ValueLabel(this, "laMaxDist");
    laTrackTime = ValueLabel(this, "laTrackTime");
    laLength = ValueLabel(this, "laLength");

    // A two-by-two grid: the three groups with three rows fill three cells, and the two-row track
    // group sits top-aligned in the fourth, so it is not stretched to the height of the distance
    // group beside it.
    auto* groups = new QGridLayout;
    groups->addWidget(Group(this, "gbSpeed", "Speed summary",
                            {{"Min speed", laMinSpeed}, {"Avg speed", laAvgSpeed}, {"Max speed", laMaxSpeed}}),
                      0, 0);
    groups->addWidget(Group(this, "gbAltitude", "Altitude summary",
                            {{"Min altitude", laMinAlt}, {"Avg altitude", laAvgAlt}, {"Max altitude", laMaxAlt}}),
                      0, 1);
    groups->addWidget(Group(this, "gbDistance", "Home distance summary",
                            {{"Min distance", laMinDist}, {"Avg distance", laAvgDist}, {"Max distance", laMaxDist}}),
                      1, 0);
    auto* track =
        Group(this, "gbTrack", "Track summary", {{"Track duration", laTrackTime}, {"Track length", laLength}});
    groups->addWidget(track, 1, 1, Qt::AlignTop);

    btClose = LayOutInfoDialog(this, imPicture, laTitle, groups);
}

void TfmGpsTrackInfo::SetTexts(const TGpsTrackTexts& t)
{
    // Each label is paired with its text, so a new value needs a new label and a new pair here;
    // the pointers refer into t and are used only during this call.
    const std::pair<QLabel*, const std::string*> values[] = {
        {laMinSpeed, &t.MinSpeed}, {laAvgSpeed, &t.AvgSpeed}, {laMaxSpeed, &t.MaxSpeed},
        {laMinAlt, &t.MinAlt},     {laAvgAlt, &t.AvgAlt},     {laMaxAlt, &t.MaxAlt},
        {laMinDist, &t.MinDist},   {laAvgDist, &t.AvgDist},   {laMaxDist, &t.MaxDist},
        {laTrackTime, &t.TrackTime}, {laLength, &t.Length},
    };
    for (const auto& [label, text] : values)
        label->setText(QString::fromStdString(*text));
}

void TfmGpsTrackInfo::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    CentreOnOwner(this);
}

void ShowGpsTrackInfo(QWidget* parent, TTable& gps, TLengthUnits units, IMessageService& messages)
{
    // The summary is computed before any dialog is built, so a track that yields no summary opens
    // no window at all.
    const std::optional<TGpsTrackSummary> summary = SummariseGpsTrack(gps);
    if (!summary) {
        messages.Warning(QStringLiteral("No sattelite fix in this session"));
        return;
    }
    TfmGpsTrackInfo dialog(parent);
    dialog.SetTexts(GpsTrackTexts(*summary, units));
    dialog.exec();
}
