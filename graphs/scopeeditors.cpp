/*
 * Three small dialogs that edit a TSLScope directly: an axis editor, a legend editor and a channel
 * editor. Each one reads the scope's current values into its widgets in the constructor. Each
 * writes them back only when OK is pressed, through the apply callback that AddButtons connects;
 * Cancel changes nothing. The colour rows share ColorRow, which asks IGraphServices for the colour
 * picker.
 */
#include "graphs/scopeeditors.h"

#include "graphs/colorswatch.h"
#include "graphs/graphservices.h"
#include "graphs/slscope.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <cfloat>

namespace {

// The OK and Cancel buttons under a form; OK runs `apply` and closes.
void AddButtons(QDialog& dialog, QVBoxLayout* layout, const std::function<void()>& apply)
{
    // apply runs before accept, so the scope has changed by the time exec returns; apply is
    // captured by copy because the caller's function object does not outlive construction.
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("btOK"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("btCancel"));
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, [&dialog, apply] {
        apply();
        dialog.accept();
    });
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
}

// A swatch with a "Color..." button that picks its colour.
QWidget* ColorRow(QWidget* parent, TColorSwatch*& swatch, IGraphServices& services)
{
    auto* row = new QWidget(parent);
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    swatch = new TColorSwatch(row);
    swatch->setObjectName(QStringLiteral("shColor"));
    auto* pick = new QPushButton(QStringLiteral("Color..."), row);
    pick->setObjectName(QStringLiteral("bbColor"));
    // Copies the pointer so the lambda does not hold a reference to the caller's field.
    TColorSwatch* s = swatch;
    // services is captured by reference, so the services object must outlive the row; the picker
    // is parented to the dialog that holds the row.
    QObject::connect(pick, &QPushButton::clicked, row, [s, row, &services] {
        // An empty answer from the picker leaves the swatch unchanged.
        if (const std::optional<TScopeColor> c = services.PickColor(row->window(), s->Color()))
            s->SetColor(*c);
    });
    h->addWidget(swatch);
    h->addWidget(pick);
    h->addStretch();
    return row;
}

}  // namespace

TScopeAxisEditor::TScopeAxisEditor(TSLScope& scope, IGraphServices& services, int axis, QWidget* parent)
    : QDialog(parent), FScope(scope), FAxis(axis)
{
    setObjectName(QStringLiteral("fmAxisEditor"));
    setWindowTitle(axis == XAxisIndex ? QStringLiteral("X axis") : QStringLiteral("Y axis"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    const TZoomRange range = scope.AxisRange(axis);
    auto spin = [this](double value, const char* name) {
        auto* s = new QDoubleSpinBox(this);
        s->setObjectName(QString::fromLatin1(name));
        // Any double is accepted here and shown to six decimals; whether the range is valid is
        // checked only in Apply.
        s->setRange(-DBL_MAX, DBL_MAX);
        s->setDecimals(6);
        s->setValue(value);
        return s;
    };
    FMin = spin(range.Min, "seMinimum");
    FMax = spin(range.Max, "seMaximum");
    form->addRow(QStringLiteral("Minimum"), FMin);
    form->addRow(QStringLiteral("Maximum"), FMax);
    form->addRow(QStringLiteral("Color"), ColorRow(this, FColor, services));
    FColor->SetColor(scope.AxisColor(axis));
    FGrid = new QCheckBox(QStringLiteral("Grid lines"), this);
    FGrid->setObjectName(QStringLiteral("cbGrid"));
    FGrid->setChecked(scope.AxisGridVisible(axis));
    form->addRow(FGrid);
    FLabel = new QLineEdit(QString::fromStdString(scope.AxisLabel(axis)), this);
    FLabel->setObjectName(QStringLiteral("edLabel"));
    form->addRow(QStringLiteral("Label"), FLabel);
    layout->addLayout(form);
    AddButtons(*this, layout, [this] { Apply(); });
}

void TScopeAxisEditor::Apply()
{
    const TZoomRange now = FScope.AxisRange(FAxis);
    // The zoom goes through only when the minimum is below the maximum and one end changed: 5 and
    // 5 are ignored, while the colour, grid and label below are still applied.
    if (FMin->value() < FMax->value() && (FMin->value() != now.Min || FMax->value() != now.Max))
        FScope.UserZoomAxis(FAxis, FMin->value(), FMax->value());
    FScope.SetAxisColor(FAxis, FColor->Color());
    FScope.SetAxisGridVisible(FAxis, FGrid->isChecked());
    FScope.SetAxisLabel(FAxis, FLabel->text().toStdString());
}

TScopeLegendEditor::TScopeLegendEditor(TSLScope& scope, QWidget* parent) : QDialog(parent), FScope(scope)
{
    setObjectName(QStringLiteral("fmLegendEditor"));
    setWindowTitle(QStringLiteral("Legend"));
    auto* layout = new QVBoxLayout(this);
    FVisible = new QCheckBox(QStringLiteral("Visible"), this);
    FVisible->setObjectName(QStringLiteral("cbVisible"));
    FVisible->setChecked(scope.LegendVisible());
    layout->addWidget(FVisible);
    FPosition = new QComboBox(this);
    FPosition->setObjectName(QStringLiteral("cbPosition"));
    // The item index stands for the TLegendPosition value, as the casts here and in the apply
    // callback assume, so the item order must follow that enum.
    FPosition->addItems({QStringLiteral("Top left"), QStringLiteral("Top right"), QStringLiteral("Bottom left"),
                         QStringLiteral("Bottom right")});
    FPosition->setCurrentIndex(static_cast<int>(scope.LegendPosition()));
    layout->addWidget(FPosition);
    AddButtons(*this, layout, [this] {
        FScope.SetLegendVisible(FVisible->isChecked());
        FScope.SetLegendPosition(static_cast<TLegendPosition>(FPosition->currentIndex()));
    });
}

TScopeChannelEditor::TScopeChannelEditor(TSLScope& scope, IGraphServices& services, int channel, QWidget* parent)
    : QDialog(parent), FScope(scope)
{
    setObjectName(QStringLiteral("fmChannelEditor"));
    setWindowTitle(QStringLiteral("Channel"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    FChannel = new QComboBox(this);
    FChannel->setObjectName(QStringLiteral("cbChannel"));
    for (int c = 0; c < scope.ChannelCount(); ++c)
        FChannel->addItem(QString::fromStdString(scope.ChannelName(c)));
    form->addRow(QStringLiteral("Channel"), FChannel);
    FName = new QLineEdit(this);
    FName->setObjectName(QStringLiteral("edName"));
    form->addRow(QStringLiteral("Name"), FName);
    FVisible = new QCheckBox(QStringLiteral("Visible"), this);
    FVisible->setObjectName(QStringLiteral("cbVisible"));
    form->addRow(FVisible);
    FWidth = new QSpinBox(this);
    FWidth->setObjectName(QStringLiteral("seWidth"));
    // Line width 1 to 100; precision 0 to 7 decimals.
    FWidth->setRange(1, 100);
    form->addRow(QStringLiteral("Width"), FWidth);
    FPrecision = new QSpinBox(this);
    FPrecision->setObjectName(QStringLiteral("sePrec"));
    FPrecision->setRange(0, 7);
    form->addRow(QStringLiteral("Precision"), FPrecision);
    form->addRow(QStringLiteral("Color"), ColorRow(this, FColor, services));
    layout->addLayout(form);
    AddButtons(*this, layout, [this] { Apply(); });
    // Loaded before the signal is connected, so the starting channel is loaded exactly once; Load
    // ignores an index outside the channels and leaves the fields at their starting values.
    FChannel->setCurrentIndex(channel);
    Load(channel);
    // Switching channel reloads every field, so edits not yet applied to the previous channel are
    // lost; OK applies only the channel selected.
    connect(FChannel, qOverload<int>(&QComboBox::currentIndexChanged), this, [this](int c) { Load(c); });
}

void TScopeChannelEditor::Load(int channel)
{
    if (channel < 0 || channel >= FScope.ChannelCount())
        return;
    FName->setText(QString::fromStdString(FScope.ChannelName(channel)));
    FVisible->setChecked(FScope.ChannelVisible(channel));
    FWidth->setValue(FScope.ChannelWidth(channel));
    FPrecision->setValue(FScope.AxisPrecision(channel));
    FColor->SetColor(FScope.ChannelColor(channel));
}

void TScopeChannelEditor::Apply()
{
    // The combo box index is the channel index, because the items were added in channel order.
    const int c = FChannel->currentIndex();
    if (c < 0 || c >= FScope.ChannelCount())
        return;
    const std::string name = FName->text().toStdString();
    FScope.SetChannelName(c, name);
    // The name also becomes the axis label, and further down the colour goes to both the channel
    // and its axis, keeping the channel and axis alike.
    FScope.SetAxisLabel(c, name);
    FScope.SetChannelVisible(c, FVisible->isChecked());
    FScope.SetChannelWidth(c, FWidth->value());
    FScope.SetChannelColor(c, FColor->Color());
    FScope.SetAxisColor(c, FColor->Color());
    FScope.SetAxisPrecision(c, FPrecision->value());
}
