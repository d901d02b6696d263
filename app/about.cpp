/*
 * Builds a fixed-size about dialog with the program icon, an enlarged bold name, a credit text,
 * the version and a "Built with" list of library and licence labels that act as links. Link makes
 * each such label, stores its address in a "url" property and installs the dialog as the label's
 * event filter. eventFilter picks out link labels by that property. It switches their look through
 * SetLinkLook on Enter and Leave, and on a left-button release inside the label it hands the
 * address to the open-url callback. showEvent centres the dialog on its owner each time it is
 * shown.
 */
#include "app/about.h"

#include "app/appversion.h"
#include "app/infodialog.h"
#include "app/named.h"
#include "app/programicon.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

#include <tuple>
#include <utility>

namespace {

constexpr const char* ProgramName = "Velmoran Telemetry Log Viewer";

// Creates a label parented to parent, with the given text, and names it through Named.
QLabel* Text(QWidget* parent, const char* name, const QString& text)
{
    return Named(new QLabel(text, parent), name);
}

}  // namespace

TfmAbout::TfmAbout(TOpenUrl openUrl, QWidget* parent) : QDialog(parent), FOpenUrl(std::move(openUrl))
{
    setObjectName(QStringLiteral("fmAbout"));
    setWindowTitle(QStringLiteral("About"));

    auto* imIcon = Named(new QLabel(this), "imIcon");
    imIcon->setPixmap(QPixmap::fromImage(DrawProgramIcon(64)));
    auto* laName = Text(this, "laName", QString::fromLatin1(ProgramName));
    QFont nameFont = laName->font();
    nameFont.setBold(true);
    // The name is 1.8 times the label's default size, so for example 9 pt becomes 16.2 pt.
    nameFont.setPointSizeF(nameFont.pointSizeF() * 1.8);
    laName->setFont(nameFont);
    auto* laCredits = Text(this, "laCredits",
                           QStringLiteral("quorlin reads the telemetry logs of Velmoran transmitters:\n"
                                          "flights, sensors, link quality and GPS tracks."));
    auto* laVersionCaption = Text(this, "laVersionCaption", QStringLiteral("Version:"));
    // Empty when the build gave no version, which leaves only the caption visible.
    laVersion = Text(this, "laVersion", GetAppVersion());

    auto* laLibraries = Text(this, "laLibraries", QStringLiteral("Built with:"));
    QFont bold = laLibraries->font();
    bold.setBold(true);
    laLibraries->setFont(bold);
    // Each link label is parented to the dialog here and placed in its row further down.
    auto* laQt = Link("laQt", QStringLiteral("Qt"), QtUrl);
    auto* laQtLicence = Link("laQtLicence", QString::fromLatin1(QtLicenceName), QtLicenceUrl);
    auto* laPlotLab = Link("laPlotLab", QStringLiteral("QCustomPlot"), PlotUrl);
    auto* laPlotLicence = Link("laPlotLicence", QString::fromLatin1(PlotLicenceName), PlotLicenceUrl);

    auto* line = Named(new QFrame(this), "Bevel");
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);

    btClose = NamedButton(this, "btClose", "Close");
    btClose->setDefault(true);
    connect(btClose, &QPushButton::clicked, this, &QDialog::accept);

    auto* head = new QHBoxLayout;
    head->addWidget(imIcon, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->addWidget(laName);
    texts->addWidget(laCredits);
    auto* version = new QHBoxLayout;
    version->addWidget(laVersionCaption);
    version->addWidget(laVersion);
    version->addStretch(1);
    texts->addLayout(version);
    head->addLayout(texts, 1);

    auto* libraries = new QVBoxLayout;
    libraries->addWidget(laLibraries);
    // One row per library: its link, the object name of its "under the" label, and its licence
    // link.
    const std::tuple<QLabel*, const char*, QLabel*> rows[] = {{laQt, "laQtUnder", laQtLicence},
                                                              {laPlotLab, "laPlotUnder", laPlotLicence}};
    for (const auto& [library, under, licence] : rows) {
        auto* row = new QHBoxLayout;
        // Indents every row 16 pixels under the bold caption.
        row->addSpacing(16);
        row->addWidget(library);
        row->addWidget(Text(this, under, QStringLiteral("under the")));
        row->addWidget(licence);
        row->addStretch(1);
        libraries->addLayout(row);
    }

    auto* foot = new QHBoxLayout;
    foot->addStretch(1);
    foot->addWidget(btClose);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(head);
    layout->addLayout(libraries);
    layout->addWidget(line);
    layout->addLayout(foot);
    // The dialog takes its layout's size hint and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

// A link: bold navy text with a hand cursor, opening its address when clicked.
QLabel* TfmAbout::Link(const char* name, const QString& text, const char* url)
{
    // Bold is set before SetLinkLook, because SetLinkLook starts from the label's current font and
    // only toggles underline, so the bold survives hovering.
    auto* label = Text(this, name, text);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    // Starting look: navy and not underlined.
    SetLinkLook(label, false);
    label->setCursor(Qt::PointingHandCursor);
    label->setToolTip(QString::fromLatin1(url));
    // This property is the mark eventFilter tests, so any label without it passes through
    // untouched.
    label->setProperty("url", QString::fromLatin1(url));
    // The dialog now sees the label's events before the label does.
    label->installEventFilter(this);
    return label;
}

void TfmAbout::SetLinkLook(QLabel* label, bool hovered)
{
    QPalette pal = label->palette();
    // Blue under the mouse, otherwise navy (0, 0, 128).
    pal.setColor(QPalette::WindowText, hovered ? QColor(Qt::blue) : QColor(0, 0, 0x80));
    label->setPalette(pal);
    QFont font = label->font();
    font.setUnderline(hovered);
    label->setFont(font);
}

bool TfmAbout::eventFilter(QObject* watched, QEvent* event)
{
    auto* label = qobject_cast<QLabel*>(watched);
    // Only labels made by Link carry a valid "url" property.
    if (label && label->property("url").isValid()) {
        switch (event->type()) {
        case QEvent::Enter:
            SetLinkLook(label, true);
            break;
        case QEvent::Leave:
            SetLinkLook(label, false);
            break;
        // The release counts only inside the label's rectangle, so pressing on a link and dragging
        // off it opens nothing. The callback is tested because an empty std::function must not be
        // called.
        case QEvent::MouseButtonRelease:
            if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton && label->rect().contains(
                    static_cast<QMouseEvent*>(event)->position().toPoint()) && FOpenUrl)
                FOpenUrl(QUrl(label->property("url").toString()));
            break;
        default:
            break;
        }
    }
    // Events are never consumed here, so the label still receives all of them.
    return QDialog::eventFilter(watched, event);
}

void TfmAbout::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Runs after the base class has shown the dialog.
    CentreOnOwner(this);
}
