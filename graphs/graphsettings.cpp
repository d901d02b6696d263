/*
 * Builds the global graph settings dialog and moves a TGraphGlobal into and out of it. The
 * constructor lays out one label, swatch and "..." button for each entry of ColorRows. It then
 * adds the toolbar size, the two switches and the Default, OK and Cancel buttons. SetValues and
 * Values walk FSwatches and ColorRows by the same index, so the swatches must be pushed in table
 * order. The navigation mode has no widget: FNavMode holds it from SetValues to Values, and
 * Default keeps it while resetting everything else.
 */
#include "graphs/graphsettings.h"

#include "graphs/colorswatch.h"
#include "graphs/graphservices.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// One colour row of the dialog: its label text, the object names of its swatch and button, the
// button's tooltip and the TGraphGlobal field the row edits.
struct TColorRow {
    const char* Label;
    const char* Swatch;
    const char* Button;
    const char* Hint;
    TScopeColor TGraphGlobal::*Value;
};

// Seven rows, shown top to bottom in this order; SetValues and Values use the same index into this
// table and into FSwatches.
constexpr TColorRow ColorRows[] = {
    {"X Axis Color", "shXAxisColor", "sbSelectXAxisColor", "Select X Axis Color", &TGraphGlobal::XAxisColor},
    {"Legend Color", "shLegendColor", "sbLegendColor", "Select Legend Color", &TGraphGlobal::LegendColor},
    {"Title Color", "shTitleColor", "sbTitleColor", "Select Graph Title Color", &TGraphGlobal::TitleColor},
    {"Background Color", "shBackground", "sbBackground", "Select Graph Background Color", &TGraphGlobal::Background},
    {"Grid Color", "shGridColor", "sbGridColor", "Select Graph Grid Lines Color", &TGraphGlobal::GridColor},
    {"Track Color", "shTrackColor", "sbTrackColor", "Select Track Color", &TGraphGlobal::TrackColor},
    {"Data Hint Color", "shDataHintColor", "sbDataHintColor", "Select Data Hint Font Color",
     &TGraphGlobal::DataHintColor},
};

}  // namespace

TfmGraphSettings::TfmGraphSettings(IGraphServices& services, QWidget* owner) : QDialog(owner), FServices(services)
{
    setObjectName(QStringLiteral("fmGraphSettings"));
    setWindowTitle(QStringLiteral("Global Graph Settings"));
    auto* layout = new QVBoxLayout(this);
    auto* heading = new QLabel(QStringLiteral("Manage Global Graph Settings"), this);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    layout->addWidget(heading);
    layout->addWidget(new QLabel(QStringLiteral("This is global settings for the graph applied to any graph"), this));

    auto* grid = new QGridLayout;
    int row = 0;
    // row counts the grid rows, so after the loop it is 7 and the toolbar size goes on the row
    // below the last colour.
    for (const TColorRow& r : ColorRows) {
        grid->addWidget(new QLabel(QString::fromLatin1(r.Label), this), row, 0);
        auto* swatch = new TColorSwatch(this);
        swatch->setObjectName(QString::fromLatin1(r.Swatch));
        grid->addWidget(swatch, row, 1);
        auto* button = new QToolButton(this);
        button->setObjectName(QString::fromLatin1(r.Button));
        button->setText(QStringLiteral("..."));
        button->setToolTip(QString::fromLatin1(r.Hint));
        button->setFocusPolicy(Qt::NoFocus);
        // The swatch pointer is captured rather than the loop index, so each button edits its own
        // swatch; the swatch is a child of the dialog and lives as long as the button.
        connect(button, &QToolButton::clicked, this, [this, swatch] { SelectColor(swatch); });
        grid->addWidget(button, row, 2);
        FSwatches.push_back(swatch);
        ++row;
    }
    grid->addWidget(new QLabel(QStringLiteral("Toolbar size"), this), row, 0);
    FToolbarSize = new QSpinBox(this);
    FToolbarSize->setObjectName(QStringLiteral("seToolbarSize"));
    // 16 to 256 in steps of 16, the same bounds ReadGraphGlobal accepts for a stored toolbar size.
    FToolbarSize->setRange(MinToolbarSize, MaxToolbarSize);
    FToolbarSize->setSingleStep(ToolbarSizeStep);
    // A starting value only; SetValues replaces it with the real size.
    FToolbarSize->setValue(MinToolbarSize);
    // The spin box's inner line edit is found by type; if none is found, the box stays editable.
    if (auto* edit = FToolbarSize->findChild<QLineEdit*>())
        edit->setReadOnly(true);  // stepped only, never typed
    grid->addWidget(FToolbarSize, row, 1, 1, 2);
    layout->addLayout(grid);

    FSaveZooming = new QCheckBox(QStringLiteral("Save zooming"), this);
    FSaveZooming->setObjectName(QStringLiteral("cbSaveZooming"));
    layout->addWidget(FSaveZooming);
    FSimpleSettings = new QCheckBox(QStringLiteral("Simple settings"), this);
    FSimpleSettings->setObjectName(QStringLiteral("cbSimpleSettings"));
    layout->addWidget(FSimpleSettings);
    layout->addStretch();

    auto* buttons = new QHBoxLayout;
    auto* btDefault = new QPushButton(QStringLiteral("Default"), this);
    btDefault->setObjectName(QStringLiteral("btDefault"));
    // Only OK is the default button, so Enter accepts the dialog and never presses Default or
    // Cancel.
    btDefault->setAutoDefault(false);
    auto* btOK = new QPushButton(QStringLiteral("&OK"), this);
    btOK->setObjectName(QStringLiteral("btOK"));
    btOK->setDefault(true);
    auto* btCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    btCancel->setObjectName(QStringLiteral("btCancel"));
    btCancel->setAutoDefault(false);
    buttons->addWidget(btDefault);
    buttons->addStretch();
    buttons->addWidget(btOK);
    buttons->addWidget(btCancel);
    layout->addLayout(buttons);
    connect(btDefault, &QPushButton::clicked, this, [this] { btDefaultClick(); });
    connect(btOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);

    // The tab chain starts at the toolbar size; the colour buttons take no focus, so they are
    // outside it.
    setTabOrder(FToolbarSize, FSaveZooming);
    setTabOrder(FSaveZooming, FSimpleSettings);
    setTabOrder(FSimpleSettings, btDefault);
    setTabOrder(btDefault, btOK);
    setTabOrder(btOK, btCancel);
    // Fixed at its design size, or wider where the heading lines need it in a larger font.
    setFixedSize(QSize(326, 376).expandedTo(minimumSizeHint()));
}

void TfmGraphSettings::SetValues(const TGraphGlobal& values)
{
    // Relies on FSwatches having one entry per ColorRows row, in the same order, as the
    // constructor builds it.
    for (std::size_t i = 0; i < FSwatches.size(); ++i)
        FSwatches[i]->SetColor(values.*ColorRows[i].Value);
    FToolbarSize->setValue(values.ToolbarSize);
    FSaveZooming->setChecked(values.SaveZooming);
    FSimpleSettings->setChecked(values.SimpleSettings);
    // Not shown in any widget; kept only so Values can hand it back unchanged.
    FNavMode = values.NavMode;
}

TGraphGlobal TfmGraphSettings::Values() const
{
    // Starts from the struct's defaults, then every field is overwritten from the widgets or from
    // FNavMode.
    TGraphGlobal values;
    for (std::size_t i = 0; i < FSwatches.size(); ++i)
        values.*ColorRows[i].Value = FSwatches[i]->Color();
    values.ToolbarSize = FToolbarSize->value();
    values.SaveZooming = FSaveZooming->isChecked();
    values.SimpleSettings = FSimpleSettings->isChecked();
    values.NavMode = FNavMode;
    return values;
}

void TfmGraphSettings::SelectColor(TColorSwatch* swatch)
{
    // PickColor is given the swatch's current colour as its start; an empty answer leaves the
    // swatch as it was.
    if (const std::optional<TScopeColor> c = FServices.PickColor(this, swatch->Color()))
        swatch->SetColor(*c);
}

void TfmGraphSettings::btDefaultClick()
{
    // The defaults are the struct's own values with SimpleSettings on; the navigation mode from
    // SetValues is put back, so Default never changes it.
    TGraphGlobal defaults = DefaultGraphGlobal();
    defaults.NavMode = FNavMode;
    SetValues(defaults);
    // Default closes the dialog as accepted, so the caller reads the defaults through Values just
    // as it would after OK.
    accept();
}
