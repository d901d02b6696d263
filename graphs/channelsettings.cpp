/*
 * Shows the scope's channels in a fixed-size dialog, one checkable line each, and for the selected
 * line its name, visibility, colour, width and precision. Selecting a line fills the controls from
 * the scope while FDisableUpdates is set, so the change signals that filling causes write nothing
 * back. Every user edit then goes through ApplyChanges, which writes all settings of the selected
 * channel to the scope at once. A line's check box and the Visible box mirror each other. A box
 * clicked in the list first makes its line the selected one. The Visible box sets the line's check
 * state with the list's signals blocked.
 */
#include "graphs/channelsettings.h"

#include "graphs/colorswatch.h"
#include "graphs/graphservices.h"
#include "graphs/slscope.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// Sets a flag for the life of the guard and clears it on every way out.
class TFlagGuard {
public:
    // The destructor runs on every way out of the scope, exceptions included, so the flag cannot
    // stay set after an early return.
    explicit TFlagGuard(bool& flag) : FFlag(flag) { FFlag = true; }
    ~TFlagGuard() { FFlag = false; }
    TFlagGuard(const TFlagGuard&) = delete;
    TFlagGuard& operator=(const TFlagGuard&) = delete;

private:
    bool& FFlag;
};

// Works on a copy of the label's current font, so only the weight changes and the family and size
// stay those the label inherits.
QLabel* BoldLabel(const QString& text, QWidget* parent, const char* name)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    QFont f = label->font();
    f.setBold(true);
    label->setFont(f);
    return label;
}

}  // namespace

TfmChannelSettings::TfmChannelSettings(TSLScope& scope, IGraphServices& services, QWidget* owner)
    : QDialog(owner), FScope(scope), FServices(services)
{
    setObjectName(QStringLiteral("fmChannelSettings"));
    setWindowTitle(QStringLiteral("Channel settings"));
    setFixedSize(458, 310);

    auto* layout = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    left->addWidget(BoldLabel(QStringLiteral("Channels"), this, "laChannels"));
    lbChannels = new QListWidget(this);
    lbChannels->setObjectName(QStringLiteral("lbChannels"));
    left->addWidget(lbChannels, 1);
    layout->addLayout(left, 1);

    auto* right = new QVBoxLayout;
    laChannelName = BoldLabel(QString(), this, "laChannelName");
    right->addWidget(laChannelName);
    cbVisible = new QCheckBox(QStringLiteral("Visible"), this);
    cbVisible->setObjectName(QStringLiteral("cbVisible"));
    cbVisible->setLayoutDirection(Qt::RightToLeft);  // the text left of the box
    right->addWidget(cbVisible, 0, Qt::AlignLeft);
    auto* grid = new QGridLayout;
    auto* laWidth = new QLabel(QStringLiteral("Width"), this);
    laWidth->setObjectName(QStringLiteral("laWidth"));
    seWidth = new QSpinBox(this);
    seWidth->setObjectName(QStringLiteral("seWidth"));
    // The starting values below hold only until the end of the constructor, where selecting row 0
    // loads the first channel's width and precision.
    seWidth->setRange(MinChannelWidth, MaxChannelWidth);
    seWidth->setValue(1);
    auto* laPrecision = new QLabel(QStringLiteral("Precision"), this);
    laPrecision->setObjectName(QStringLiteral("laPrecision"));
    sePrec = new QSpinBox(this);
    sePrec->setObjectName(QStringLiteral("sePrec"));
    sePrec->setRange(MinChannelPrecision, MaxChannelPrecision);
    sePrec->setValue(2);
    grid->addWidget(laWidth, 0, 0);
    grid->addWidget(seWidth, 0, 1);
    grid->addWidget(laPrecision, 1, 0);
    grid->addWidget(sePrec, 1, 1);
    right->addLayout(grid);
    auto* colorRow = new QHBoxLayout;
    shColor = new TColorSwatch(this);
    shColor->setObjectName(QStringLiteral("shColor"));
    auto* bbColor = new QPushButton(QStringLiteral("Color..."), this);
    bbColor->setObjectName(QStringLiteral("bbColor"));
    // Without auto-default, focusing this button does not take over Enter, which stays with Close,
    // the dialog's default button.
    bbColor->setAutoDefault(false);
    colorRow->addWidget(shColor);
    colorRow->addWidget(bbColor);
    colorRow->addStretch();
    right->addLayout(colorRow);
    right->addStretch();
    auto* btClose = new QPushButton(QStringLiteral("&Close"), this);
    btClose->setObjectName(QStringLiteral("btClose"));
    btClose->setDefault(true);
    right->addWidget(btClose, 0, Qt::AlignRight);
    layout->addLayout(right);

    // FormCreate: one line per channel, named by its axis label, checked when the channel is visible.
    {
        // Lines are added before any signal is connected. Their text is the channel's axis label
        // and their check state is the channel's visibility in the scope.
        TFlagGuard guard(FDisableUpdates);
        for (int c = 0; c < FScope.ChannelCount(); ++c) {
            auto* item = new QListWidgetItem(QString::fromStdString(FScope.AxisLabel(c)), lbChannels);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(FScope.ChannelVisible(c) ? Qt::Checked : Qt::Unchecked);
        }
        // The swatch shows channel 0's colour even before a row is selected; with no channels it
        // keeps its own.
        if (FScope.ChannelCount() > 0)
            shColor->SetColor(FScope.ChannelColor(0));
    }
    connect(lbChannels, &QListWidget::currentRowChanged, this, [this] { lbChannelsClick(); });
    connect(lbChannels, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) { lbChannelsClickCheck(item); });
    connect(cbVisible, &QCheckBox::clicked, this, [this] { cbVisibleClick(); });
    connect(bbColor, &QPushButton::clicked, this, [this] { bbColorClick(); });
    // Width and precision go straight to ApplyChanges, which returns while the controls are being
    // filled, so a refill never writes back.
    connect(seWidth, qOverload<int>(&QSpinBox::valueChanged), this, [this] { ApplyChanges(); });
    connect(sePrec, qOverload<int>(&QSpinBox::valueChanged), this, [this] { ApplyChanges(); });
    connect(btClose, &QPushButton::clicked, this, &QDialog::accept);
    // Now that the signals are connected, this fires currentRowChanged, so lbChannelsClick loads
    // channel 0 into the controls. With no channels nothing is selected, and ApplyChanges later
    // returns on row -1.
    if (lbChannels->count() > 0)
        lbChannels->setCurrentRow(0);
}

void TfmChannelSettings::lbChannelsClick()
{
    const int row = lbChannels->currentRow();
    if (row < 0 || row >= FScope.ChannelCount())
        return;
    // Without the guard, each setter below would run ApplyChanges with half-filled controls. For
    // example, seWidth's change would write the new channel's colour and width together with the
    // previous channel's precision into the new channel.
    TFlagGuard guard(FDisableUpdates);
    QListWidgetItem* item = lbChannels->item(row);
    laChannelName->setText(item->text());
    cbVisible->setChecked(item->checkState() == Qt::Checked);
    shColor->SetColor(FScope.ChannelColor(row));
    seWidth->setValue(FScope.ChannelWidth(row));
    sePrec->setValue(FScope.AxisPrecision(row));
}

void TfmChannelSettings::lbChannelsClickCheck(QListWidgetItem* item)
{
    // Check-state changes made while filling are ignored here, so they cannot select a line or
    // apply.
    if (FDisableUpdates)
        return;
    // The line whose box was clicked is the one that changes: it becomes the selected line first.
    const int row = lbChannels->row(item);
    // Changing the row runs lbChannelsClick first, which reloads colour, width and precision from
    // the scope. ApplyChanges then writes those back unchanged along with the new visibility.
    if (row != lbChannels->currentRow())
        lbChannels->setCurrentRow(row);
    cbVisible->setChecked(item->checkState() == Qt::Checked);
    ApplyChanges();
}

void TfmChannelSettings::cbVisibleClick()
{
    QListWidgetItem* item = lbChannels->currentItem();
    if (!item)
        return;
    {
        // Without the blocker, setCheckState would emit itemChanged and re-enter
        // lbChannelsClickCheck, applying the change a second time. The Visible box is connected
        // through clicked, so the setChecked calls in the other methods do not reach this method.
        const QSignalBlocker block(lbChannels);
        item->setCheckState(cbVisible->isChecked() ? Qt::Checked : Qt::Unchecked);
    }
    ApplyChanges();
}

void TfmChannelSettings::bbColorClick()
{
    // An empty result means no colour was picked, so the swatch and the scope stay as they were.
    if (const std::optional<TScopeColor> c = FServices.PickColor(this, shColor->Color())) {
        shColor->SetColor(*c);
        ApplyChanges();
    }
}

void TfmChannelSettings::ApplyChanges()
{
    if (FDisableUpdates)
        return;
    // Every setting of the current row is written, not only the one that changed. The visibility
    // comes from the list line's check state, not from cbVisible.
    const int i = lbChannels->currentRow();
    if (i < 0 || i >= FScope.ChannelCount())
        return;
    FScope.SetChannelVisible(i, lbChannels->item(i)->checkState() == Qt::Checked);
    FScope.SetChannelColor(i, shColor->Color());
    FScope.SetChannelWidth(i, seWidth->value());
    // The swatch colour is used for both the line and its axis.
    FScope.SetAxisColor(i, shColor->Color());
    FScope.SetAxisPrecision(i, sePrec->value());
}
