/*
 * Builds the settings dialog's two tab pages from small widget factories, fills them from stored
 * settings and a model's values, and reads the user's choices back. The constructor makes both
 * pages, hides the model tab until SetModel shows it, and wires the post-processing, time-gap and
 * warnings controls so that each change re-enables the widgets that depend on it. SetSettings and
 * SetModel fill the pages before the dialog is shown; ChosenSettings and ChosenModel read the
 * widgets afterwards. done intercepts OK to check the model page's edit texts through
 * CheckModelTexts and keeps the dialog open on the first failing edit.
 */
#include "app/settingsdialog.h"

#include "app/infodialog.h"

#include "app/named.h"
#include "app/services.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSlider>
#include <QTabWidget>
#include <QVBoxLayout>

#include <initializer_list>

namespace {

// The parser list's items.
enum TParserItem { piNewParser, piOldParser, piAsk };

// Captions of the time-zone list in index order; ChosenSettings stores the chosen row as
// TimeZoneIndex and SetSettings selects it back, so the position of each entry must stay as it is
// for stored indexes to keep their meaning.
constexpr const char* TimeZoneItems[TimeZoneCount] = {
    "USE SYSTEM", "UTC-12:00", "UTC-11:00", "UTC-10:00", "UTC-09:30", "UTC-09:00", "UTC-08:00", "UTC-07:00",
    "UTC-06:00",  "UTC-05:00", "UTC-04:00", "UTC-03:30", "UTC-03:00", "UTC-02:00", "UTC-01:00", "UTC+00:00",
    "UTC+01:00",  "UTC+02:00", "UTC+03:00", "UTC+03:30", "UTC+04:00", "UTC+04:30", "UTC+05:00", "UTC+05:30",
    "UTC+05:45",  "UTC+06:00", "UTC+06:30", "UTC+07:00", "UTC+08:00", "UTC+08:45", "UTC+09:00", "UTC+09:30",
    "UTC+10:00",  "UTC+10:30", "UTC+11:00", "UTC+12:00", "UTC+12:45", "UTC+13:00", "UTC+14:00",
};

// Turns a brace list of Latin-1 literals into a QStringList in the same order; an empty brace list
// gives an empty list.
QStringList Items(std::initializer_list<const char*> texts)
{
    QStringList list;
    for (const char* t : texts)
        list << QString::fromLatin1(t);
    return list;
}

// Creates a combo box owned by parent and named through Named, holding items in order; adding
// items to an empty box selects the first, so the box sits at index 0 until SetSettings picks
// another.
QComboBox* DropDown(QWidget* parent, const char* name, const QStringList& items)
{
    auto* box = Named(new QComboBox(parent), name);
    box->addItems(items);
    return box;
}

// A single-selection list whose height is fixed to three rows plus its frame on both sides and 4
// pixels; for example, 18-pixel rows and a 1-pixel frame give 18*3 + 2 + 4 = 60. The two-item GPS
// list gets the same height as the three-item lists.
QListWidget* FixedList(QWidget* parent, const char* name, const QStringList& items)
{
    auto* list = Named(new QListWidget(parent), name);
    list->addItems(items);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    // As wide as its items: a list's own wish (256 pixels) would set the width of the whole dialog.
    list->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    list->setFixedHeight(list->sizeHintForRow(0) * 3 + 2 * list->frameWidth() + 4);
    return list;
}

// Captions of these helpers are read as Latin-1; the widget is named through Named like the
// others.
QCheckBox* CheckBox(QWidget* parent, const char* name, const char* caption)
{
    return Named(new QCheckBox(QString::fromLatin1(caption), parent), name);
}

QLabel* Label(QWidget* parent, const char* name, const char* caption)
{
    return Named(new QLabel(QString::fromLatin1(caption), parent), name);
}

// The item for a stored value, or the default item when the list has none for it.
int ItemFor(int value, int count, int defaultItem)
{
    // Example: a stored value of 5 for a two-item list (count 2) lies outside 0..1, so defaultItem
    // is returned; -1 likewise.
    return value >= 0 && value < count ? value : defaultItem;
}

// A title block: the heading in bold at 1.2 times the label font's point size above a plain
// sub-heading, in a column with zero margins so it adds no space of its own around the two labels.
QWidget* Heading(QWidget* parent, const char* heading, const char* subHeading)
{
    auto* box = new QWidget(parent);
    auto* title = new QLabel(QString::fromLatin1(heading), box);
    QFont f = title->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.2);
    title->setFont(f);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(title);
    layout->addWidget(new QLabel(QString::fromLatin1(subHeading), box));
    return box;
}

}  // namespace

// Keeps a reference to messages for the errors done reports, so the service must outlive the
// dialog.
TfmSettings::TfmSettings(IMessageService& messages, QWidget* parent) : QDialog(parent), FMessages(messages)
{
    setObjectName(QStringLiteral("fmSettings"));
    setWindowTitle(QStringLiteral("Application Settings"));

    PageControl = Named(new QTabWidget(this), "PageControl");
    PageControl->setDocumentMode(true);
    tsGlobalSettings = MakeGlobalPage();
    tsModel = MakeModelPage();
    PageControl->addTab(tsGlobalSettings, QStringLiteral("Global Settings"));
    // The model tab is added without a caption and hidden at index 1; SetModel gives it the model
    // name and shows it.
    PageControl->addTab(tsModel, QString());
    PageControl->setTabVisible(1, false);
    PageControl->setCurrentWidget(tsGlobalSettings);

    const TOkCancelButtons ok = MakeOkCancelButtons(this);
    btOK = ok.OK;
    btCancel = ok.Cancel;
    QHBoxLayout* buttons = ok.Row;
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PageControl);
    layout->addLayout(buttons);
    // SetFixedSize makes the dialog take its layout's size hint and keeps the user from resizing
    // it.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Connected only after both pages exist, because MakeGlobalPage and MakeModelPage create these
    // widgets. The handlers call setChecked on each other's boxes, so one toggle can chain:
    // checking cbUse unchecks cbTimegap, whose toggled signal then runs cbTimegapClick.
    connect(cbPostProcessing, &QComboBox::currentIndexChanged, this, &TfmSettings::cbPostProcessingChange);
    connect(cbTimegap, &QCheckBox::toggled, this, &TfmSettings::cbTimegapClick);
    connect(cbUse, &QCheckBox::toggled, this, &TfmSettings::cbUseClick);
    // Shows the slider's position as its tooltip while it moves; SetSettings sets the tooltip
    // itself for the starting value.
    connect(tbApperture, &QSlider::valueChanged, this,
            [this](int position) { tbApperture->setToolTip(QString::number(position)); });
}

// Lays out the global page's four group boxes in a two-by-two grid under a heading and keeps each
// input widget in its member for the constructor's connections, SetSettings and ChosenSettings.
QWidget* TfmSettings::MakeGlobalPage()
{
    auto* page = Named(new QWidget(PageControl), "tsGlobalSettings");

    auto* units = new QGroupBox(QStringLiteral("Units"), page);
    cbTempUnits = DropDown(units, "cbTempUnits", Items({"Celcius", "Fahrenheit"}));
    cbLengthUnits = DropDown(units, "cbLengthUnits", Items({"Metric", "Imperial"}));
    auto* unitsForm = new QFormLayout(units);
    unitsForm->addRow(QStringLiteral("Temperature"), cbTempUnits);
    unitsForm->addRow(QStringLiteral("Distance/Altitude"), cbLengthUnits);

    auto* common = new QGroupBox(QStringLiteral("Common"), page);
    // The item order must match piNewParser, piOldParser and piAsk, which SetSettings and
    // ChosenSettings use as indexes.
    cbParser = DropDown(common, "cbParser",
                        Items({"New parser (recommended)", "Old parser (legacy)", "Ask each time"}));
    QStringList zones;
    for (const char* z : TimeZoneItems)
        zones << QString::fromLatin1(z);
    cbTimeZone = DropDown(common, "cbTimeZone", zones);
    cbUseMenuForColumns = CheckBox(common, "cbUseMenuForColumns", "Use menu for Columns Editor");
    cbFixNameReading = CheckBox(common, "cbFixNameReading", "Fix name reading (experimental)");
    auto* commonForm = new QFormLayout(common);
    commonForm->addRow(QStringLiteral("Parser"), cbParser);
    commonForm->addRow(QStringLiteral("Time zone"), cbTimeZone);
    commonForm->addRow(cbUseMenuForColumns);
    commonForm->addRow(cbFixNameReading);

    auto* filtering = new QGroupBox(QStringLiteral("Filtering"), page);
    // The index of this box is compared with ppNone, ppPeak and ppSmooth in cbPostProcessingChange
    // and cast to TPostprocessing in ChosenSettings, so the item order must agree with those
    // values.
    cbPostProcessing =
        DropDown(filtering, "cbPostProcessing", Items({"None", "Simple filter", "Peak filter", "Smooth"}));
    laApperture = Label(filtering, "laApperture", "Smoothing window");
    tbApperture = Named(new QSlider(Qt::Horizontal, filtering), "tbApperture");
    // The ends come from MinApperture and MaxApperture; a page step of 1 makes a click beside the
    // handle move one position, like an arrow key.
    tbApperture->setRange(MinApperture, MaxApperture);
    tbApperture->setPageStep(1);
    tbApperture->setTickPosition(QSlider::TicksAbove);
    tbApperture->setTickInterval(1);
    cbEnabledRxFiltering = CheckBox(filtering, "cbEnabledRxFiltering", "Enable RX filtering");
    auto* filteringForm = new QFormLayout(filtering);
    filteringForm->addRow(QStringLiteral("Postprocessing"), cbPostProcessing);
    filteringForm->addRow(laApperture, tbApperture);
    filteringForm->addRow(cbEnabledRxFiltering);

    auto* altZero = new QGroupBox(QStringLiteral("AltZero processing"), page);
    // Row indexes are cast straight to TAltZeroProcessing in ChosenSettings; the GPS list offers
    // only the first two rows.
    cbAltZeroProcessingForAltimeter =
        FixedList(altZero, "cbAltZeroProcessingForAltimeter", Items({"Ignore", "Virtual", "Real"}));
    cbAltZeroProcessingForGps = FixedList(altZero, "cbAltZeroProcessingForGps", Items({"Ignore", "Virtual"}));
    cbAltZeroProcessingForVariometer =
        FixedList(altZero, "cbAltZeroProcessingForVariometer", Items({"Ignore", "Virtual", "Real"}));
    auto* altZeroGrid = new QGridLayout(altZero);
    altZeroGrid->addWidget(new QLabel(QStringLiteral("Altimeter"), altZero), 0, 0);
    altZeroGrid->addWidget(new QLabel(QStringLiteral("GPS"), altZero), 0, 1);
    altZeroGrid->addWidget(new QLabel(QStringLiteral("Variometer"), altZero), 0, 2);
    altZeroGrid->addWidget(cbAltZeroProcessingForAltimeter, 1, 0);
    altZeroGrid->addWidget(cbAltZeroProcessingForGps, 1, 1);
    altZeroGrid->addWidget(cbAltZeroProcessingForVariometer, 1, 2);

    auto* grid = new QGridLayout;
    grid->addWidget(units, 0, 0);
    grid->addWidget(common, 0, 1);
    grid->addWidget(filtering, 1, 0);
    grid->addWidget(altZero, 1, 1);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(Heading(page, "Global Application Settings", "Here you can adjust global application settings"));
    layout->addLayout(grid);
    return page;
}

// Builds the model page: the warnings check box with one label and edit per LimitFields() entry,
// then the time-gap check box with its edit. Every label and edit starts disabled until cbUseClick
// or cbTimegapClick enables it.
QWidget* TfmSettings::MakeModelPage()
{
    auto* page = Named(new QWidget(PageControl), "tsModel");
    // One validator, owned by the page, shared by the limit edits; it accepts only digits, the
    // empty text included, so done still checks each text through CheckModelTexts. The time-gap
    // edit gets none.
    auto* digits = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), page);

    cbUse = CheckBox(page, "cbUse", "Enable telemetry warnings");
    auto* limits = new QGridLayout;
    for (size_t i = 0; i < LimitFields().size(); ++i) {
        const TModelNumberField& field = LimitFields()[i];
        // Labels and edits are named from the field table, so done can find the failing edit by
        // the FailedEdit name through findChild.
        FLimitLabels[i] = Label(page, field.LabelName, field.Label);
        FLimitEdits[i] = Named(new QLineEdit(QStringLiteral("0"), page), field.Edit);
        FLimitEdits[i]->setAlignment(Qt::AlignRight);
        FLimitEdits[i]->setValidator(digits);
        FLimitLabels[i]->setBuddy(FLimitEdits[i]);
        FLimitLabels[i]->setEnabled(false);
        FLimitEdits[i]->setEnabled(false);
        const int row = static_cast<int>(i);
        limits->addWidget(FLimitLabels[i], row, 0);
        limits->addWidget(FLimitEdits[i], row, 1);
    }
    limits->setColumnStretch(2, 1);  // the edits keep their own width, the room is left beside them

    cbTimegap = CheckBox(page, "cbTimegap", "Enable time gap warning");
    laTimegap = Label(page, TimeGapField().LabelName, TimeGapField().Label);
    // Starts at 44 only until SetModel writes the model's gap; its name comes from TimeGapField(),
    // so done finds it when its text fails.
    edTimegap = Named(new QLineEdit(QStringLiteral("44"), page), TimeGapField().Edit);
    edTimegap->setAlignment(Qt::AlignRight);
    edTimegap->setToolTip(QStringLiteral("The largest step between two rows, in hundredths of a second (0.01 s)"));
    laMs = Label(page, "laMs", "ms");
    laTimegap->setBuddy(edTimegap);
    for (QWidget* w : {static_cast<QWidget*>(laTimegap), static_cast<QWidget*>(edTimegap), static_cast<QWidget*>(laMs)})
        w->setEnabled(false);
    auto* gap = new QHBoxLayout;
    gap->addWidget(laTimegap);
    gap->addWidget(edTimegap);
    gap->addWidget(laMs);
    gap->addStretch(1);

    auto* layout = new QVBoxLayout(page);
    layout->addWidget(Heading(page, "Model specific settings", "Here you can adjust model specific settings"));
    layout->addWidget(cbUse);
    layout->addLayout(limits);
    layout->addWidget(cbTimegap);
    layout->addLayout(gap);
    layout->addStretch(1);
    return page;
}

// Combo boxes and lists get ItemFor's choice: a stored index outside the list falls back to the
// default settings' index, so for example a TimeZoneIndex of 200 selects defaults.TimeZoneIndex.
void TfmSettings::SetSettings(const TAppSettings& s)
{
    TAppSettings defaults;
    defaults.SetDefaultSettings();
    auto select = [](QComboBox* box, int value, int defaultItem) {
        box->setCurrentIndex(ItemFor(value, box->count(), defaultItem));
    };
    auto selectRow = [](QListWidget* list, int value, int defaultItem) {
        list->setCurrentRow(ItemFor(value, list->count(), defaultItem));
    };
    select(cbTempUnits, s.TempUnits, defaults.TempUnits);
    select(cbLengthUnits, s.LengthUnits, defaults.LengthUnits);
    // A changed index emits currentIndexChanged, which runs cbPostProcessingChange at once;
    // showEvent runs it again for the case where the index stayed the same.
    select(cbPostProcessing, s.PostProcessing, defaults.PostProcessing);
    cbUseMenuForColumns->setChecked(s.UseMenuForColumns);
    cbFixNameReading->setChecked(s.FixNameReading);
    // The tooltip is set from the slider's clamped value, not from s.Apperture.
    tbApperture->setValue(s.Apperture);  // a position outside the range goes to the nearer end
    tbApperture->setToolTip(QString::number(tbApperture->value()));
    cbEnabledRxFiltering->setChecked(s.EnableRxFiltering);
    // DoNotAsk false selects Ask each time whatever UseNewParser holds; otherwise UseNewParser
    // picks the parser. Example: DoNotAsk true with UseNewParser false gives piOldParser.
    cbParser->setCurrentIndex(!s.DoNotAsk ? piAsk : s.UseNewParser ? piNewParser : piOldParser);
    select(cbTimeZone, s.TimeZoneIndex, defaults.TimeZoneIndex);
    selectRow(cbAltZeroProcessingForAltimeter, s.AltZeroProcessing, defaults.AltZeroProcessing);
    selectRow(cbAltZeroProcessingForGps, s.GpsAltZeroProcessing, defaults.GpsAltZeroProcessing);
    selectRow(cbAltZeroProcessingForVariometer, s.VarioAltZeroProcessing, defaults.VarioAltZeroProcessing);
}

// Sets FHasModel so that done checks the model page, then captions and shows its tab.
void TfmSettings::SetModel(const QString& modelName, const TModelValues& values)
{
    FHasModel = true;
    PageControl->setTabText(PageControl->indexOf(tsModel), modelName);
    PageControl->setTabVisible(PageControl->indexOf(tsModel), true);
    for (size_t i = 0; i < LimitFields().size(); ++i)
        FLimitEdits[i]->setText(QString::number(LimitFields()[i].Get(values)));
    // Each setChecked is followed by a direct handler call, because toggled fires only on a change
    // and the enabled states must follow the value either way. cbUse is set first: when values
    // enable both, checking cbTimegap then unchecks cbUse through cbTimegapClick, so the time gap
    // wins.
    cbUse->setChecked(values.Warnings.Use);
    cbUseClick();
    cbTimegap->setChecked(values.TimeGap.Enabled);
    cbTimegapClick();
    edTimegap->setText(QString::number(values.TimeGap.Gap));
}

// Starts from a copy of settings so fields the page does not show keep their values, then
// overwrites each shown field with its widget's index, row, position or check state.
TAppSettings TfmSettings::ChosenSettings(const TAppSettings& settings) const
{
    TAppSettings s = settings;
    s.TempUnits = static_cast<TTempUnits>(cbTempUnits->currentIndex());
    s.LengthUnits = static_cast<TLengthUnits>(cbLengthUnits->currentIndex());
    s.PostProcessing = static_cast<TPostprocessing>(cbPostProcessing->currentIndex());
    s.Apperture = static_cast<uint8_t>(tbApperture->value());
    s.EnableRxFiltering = cbEnabledRxFiltering->isChecked();
    s.UseMenuForColumns = cbUseMenuForColumns->isChecked();
    s.FixNameReading = cbFixNameReading->isChecked();
    s.TimeZoneIndex = static_cast<uint8_t>(cbTimeZone->currentIndex());
    s.AltZeroProcessing = static_cast<TAltZeroProcessing>(cbAltZeroProcessingForAltimeter->currentRow());
    s.GpsAltZeroProcessing = static_cast<TAltZeroProcessing>(cbAltZeroProcessingForGps->currentRow());
    s.VarioAltZeroProcessing = static_cast<TAltZeroProcessing>(cbAltZeroProcessingForVariometer->currentRow());
    // Ask each time only clears DoNotAsk; UseNewParser keeps the value it had in settings.
    switch (cbParser->currentIndex()) {
    case piNewParser:
    case piOldParser:
        s.UseNewParser = cbParser->currentIndex() == piNewParser;
        s.DoNotAsk = true;
        break;
    default:
        s.DoNotAsk = false;
        break;
    }
    return s;
}

// Collects the edit texts unparsed, in LimitFields() order and then the gap, with both check
// states, so CheckModelTexts can name the first bad one.
TModelTexts TfmSettings::ModelTexts() const
{
    TModelTexts t;
    for (size_t i = 0; i < FLimitEdits.size(); ++i)
        t.Limits[i] = FLimitEdits[i]->text();
    t.TimeGap = edTimegap->text();
    t.Use = cbUse->isChecked();
    t.TimeGapEnabled = cbTimegap->isChecked();
    return t;
}

// Parses the edits again; after a failed check the values hold only the fields parsed before the
// failure, the rest at their defaults.
TModelValues TfmSettings::ChosenModel() const
{
    return CheckModelTexts(ModelTexts()).Values;
}

// Only an accept with a shown model page is checked; Cancel and closing go straight to
// QDialog::done. On a failure the message is shown, the model tab brought forward and the failing
// edit focused with its text selected, and returning without QDialog::done keeps the dialog open.
void TfmSettings::done(int result)
{
    if (result == QDialog::Accepted && FHasModel) {
        const TModelTextsCheck check = CheckModelTexts(ModelTexts());
        if (check.Error) {
            FMessages.Error(*check.Error);
            PageControl->setCurrentWidget(tsModel);
            // Looked up by the object name held in FailedEdit, which MakeModelPage gave the edit
            // from the same field table.
            if (auto* edit = findChild<QLineEdit*>(QLatin1String(check.FailedEdit))) {
                edit->setFocus();
                edit->selectAll();
            }
            return;
        }
    }
    QDialog::done(result);
}

// Refreshes the enabled states from the post-processing choice before the dialog appears, since
// selecting an index that is already current emits no change signal.
void TfmSettings::showEvent(QShowEvent* event)
{
    cbPostProcessingChange();
    QDialog::showEvent(event);
}

// The smoothing window is enabled only for Smooth, RX filtering for Peak and Smooth, and the
// time-gap warning only with no post-processing; any other mode unchecks it. cbTimegapClick is
// then called directly, because unchecking an unchecked box emits nothing. Example: switching to
// Peak filter with the gap on unchecks and disables the box and disables its label, edit and unit.
void TfmSettings::cbPostProcessingChange()
{
    const int mode = cbPostProcessing->currentIndex();
    laApperture->setEnabled(mode == ppSmooth);
    tbApperture->setEnabled(mode == ppSmooth);
    cbEnabledRxFiltering->setEnabled(mode == ppPeak || mode == ppSmooth);
    if (mode != ppNone)
        cbTimegap->setChecked(false);
    cbTimegap->setEnabled(mode == ppNone);
    cbTimegapClick();
}

// The gap's label, edit and unit follow the box; turning it on unchecks the warnings box, whose
// toggled signal runs cbUseClick and disables the limit edits, which keeps the two boxes from
// being checked together.
void TfmSettings::cbTimegapClick()
{
    const bool on = cbTimegap->isChecked();
    laTimegap->setEnabled(on);
    laMs->setEnabled(on);
    edTimegap->setEnabled(on);
    if (on)
        cbUse->setChecked(false);
}

// The mirror of cbTimegapClick: checking the warnings box unchecks the time-gap box, and the limit
// labels and edits follow this box's state.
void TfmSettings::cbUseClick()
{
    const bool on = cbUse->isChecked();
    if (on)
        cbTimegap->setChecked(false);
    for (size_t i = 0; i < FLimitEdits.size(); ++i) {
        FLimitLabels[i]->setEnabled(on);
        FLimitEdits[i]->setEnabled(on);
    }
}
