/*
 * Builds the borderless splash frame: a fixed 644 x 350 white box with a gradient band across the
 * top, then the program's name, a short description and the version, and at the bottom the
 * start-up load strip. The strip's caption, file name and bar are created hidden, so only a later
 * load shows them. MakeLabel gives each label its object name and font, and the constructor ends
 * by centring the frame on the primary screen.
 */
#include "app/splash.h"

#include "app/appversion.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QVBoxLayout>

namespace {

// A pointSize of 0 keeps the label's own font size; bold is set either way, so passing false also
// clears any inherited bold.
QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text, int pointSize = 0, bool bold = false)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    QFont font = label->font();
    if (pointSize > 0)
        font.setPointSize(pointSize);
    font.setBold(bold);
    label->setFont(font);
    return label;
}

}  // namespace

TfmSplash::TfmSplash(QWidget* parent) : QFrame(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("fmSplash"));
    setFrameShape(QFrame::Box);
    setLineWidth(1);
    // The size is fixed so that the layout below cannot grow or shrink the frame, whatever the
    // texts' lengths.
    setFixedSize(644, 350);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    pal.setColor(QPalette::WindowText, QColor(0x20, 0x20, 0x20));
    setPalette(pal);

    // The picture: a band in the colours of the program, standing for the flight it shows.
    auto* picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("Image"));
    picture->setFixedHeight(110);
    picture->setStyleSheet(QStringLiteral(
        "background: qlineargradient(x1:0, y1:0, x2:1, y2:1, stop:0 #0b3d91, stop:0.6 #1e7bd8, stop:1 #9fd3ff);"));

    auto* laName = MakeLabel(this, "laName", QStringLiteral("Velmoran Telemetry Log Viewer"), 20, true);
    auto* laCredits = MakeLabel(this, "laCredits",
                                QStringLiteral("quorlin reads the telemetry logs of Velmoran transmitters:\n"
                                               "flights, sensors, link quality and GPS tracks."));
    auto* laVersionCaption = MakeLabel(this, "laVersionCaption", QStringLiteral("Version:"));
    laVersion = MakeLabel(this, "laVersion", GetAppVersion());

    // The strip's detail text starts empty; the caption, the file name and the bar come from the
    // strip and are placed in this frame's layout below.
    FLoad = std::make_unique<TProgressStrip>(
        this, TProgressStrip::TNames{"laFileNameCaption", "laFileName", "ProgressBar"}, QStringLiteral("Loading file:"),
        QString());
    QLabel* laFileNameCaption = FLoad->CaptionLabel();
    QFont bold = laFileNameCaption->font();
    bold.setBold(true);
    laFileNameCaption->setFont(bold);
    // All three strip widgets start hidden, so the splash shows no load until one is started.
    laFileNameCaption->hide();
    FLoad->DetailLabel()->hide();
    FLoad->Bar()->hide();

    auto* version = new QHBoxLayout;
    version->addWidget(laVersionCaption);
    version->addWidget(laVersion);
    version->addStretch();
    auto* load = new QHBoxLayout;
    load->addWidget(laFileNameCaption);
    // Stretch factor 1 lets the file name take all the width the caption leaves.
    load->addWidget(FLoad->DetailLabel(), 1);

    auto* layout = new QVBoxLayout(this);
    // The 1-pixel margin keeps the 1-pixel box frame visible around the picture band.
    layout->setContentsMargins(1, 1, 1, 1);
    layout->addWidget(picture);
    auto* body = new QVBoxLayout;
    body->setContentsMargins(24, 16, 24, 16);
    body->addWidget(laName);
    body->addWidget(laCredits);
    body->addLayout(version);
    // This stretch pushes the load strip and its bar to the bottom edge.
    body->addStretch();
    body->addLayout(load);
    body->addWidget(FLoad->Bar());
    layout->addLayout(body, 1);

    // With no primary screen, the frame stays where it was placed.
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect area = screen->availableGeometry();
        // For example, a 1920 x 1040 free area at the origin has centre (959, 519), and the
        // frame's rect centre is (321, 174), so the frame moves to (638, 345).
        move(area.center() - rect().center());
    }
}
