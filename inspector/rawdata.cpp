/*
 * Builds the raw-data dialog for the record selected in a list view it is given: a record tab and
 * a GPS tab, each with captioned value labels, copy buttons and a nested tab widget of field
 * lists. UpdateView reads the first selected row, finds its sensor data through FFinder, turns it
 * into texts with RawDataView and fills every label and field model. Prev and Next move the list's
 * selection and call UpdateView again, as showing the dialog does. The GPS and smart-battery tabs
 * start hidden and appear once a record needs them.
 */
#include "inspector/rawdata.h"

#include "inspector/fieldrowsmodel.h"

#include <QAction>
#include <QFontDatabase>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <climits>

namespace {

// The caption labels of a record's tab and the value labels beside them: names are "la" + the tab's part
// ("" or "Gps") + Name; the first column holds the captions, the third the captions beside a value.
struct TLabelDef {
    // The caption's grid cell is (Row, Column); its value label goes in the next column of the
    // same row.
    const char* Caption;
    const char* Name;
    int Row;
    int Column;
};
// Order matters: MakeRecordTab pairs entry i with the i-th TRecordTab member in its values array,
// so adding or moving an entry needs the same change there.
constexpr std::array<TLabelDef, 7> LabelDefs = {{
    {"File offset:", "Offset", 0, 0},
    {"Timestamp:", "Timestamp", 1, 0},
    {"Raw:", "RawTimestamp", 1, 2},
    {"Sensor ID:", "SensorId", 2, 0},
    {"Data:", "Raw", 2, 2},
    {"Raw IDs:", "RawIds", 3, 0},
    {"Raw data:", "RawData", 4, 0},
}};

// The copy buttons down a record tab's right edge, named "sb" + the tab's part + Name; each copies the
// text of one value label without its blanks.
struct TCopyDef {
    const char* Name;
    const char* Hint;
    // Must equal a Name in LabelDefs; MakeRecordTab finds it there and takes the value label at
    // that position.
    const char* Label;  // the value label's Name in LabelDefs
};
constexpr std::array<TCopyDef, 4> CopyDefs = {{
    {"CopyOffset", "Copy offset to clipboard", "Offset"},
    {"CopyTimestamp", "Copy raw timestamp to clipboard", "RawTimestamp"},
    {"CopySensorData", "Copy sensor data to clipboard", "Raw"},
    {"CopyRaw", "Copy raw data to clipboard", "RawData"},
}};

// Replaces the record tab's caption once a record with GPS data has been shown.
constexpr const char* GpsStatusCaption = "GPS Status Raw Data";

// The width a cell of the list needs to show a text whole: the text with the style's cell margins, and the
// grid line.
int CellWidth(const QTableView* list, const QString& text)
{
    // The option is set up as the view would set it for a left-aligned, text-only item, so
    // sizeFromContents measures the text together with the style's cell margins.
    QStyleOptionViewItem option;
    option.initFrom(list);
    option.font = list->font();
    option.fontMetrics = QFontMetrics(option.font);
    option.text = text;
    option.features = QStyleOptionViewItem::HasDisplay;
    option.displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    // One pixel more when the grid is drawn, as the grid line takes a column of the cell.
    const int grid = list->showGrid() ? 1 : 0;
    return list->style()->sizeFromContents(QStyle::CT_ItemViewItem, &option, QSize(), list).width() + grid;
}

// The widths the name and the type column of a field list need for every row a layout gives them (an
// array element's name stands in the type column) and for their captions.
std::array<int, 2> FieldColumnNeeds(const QTableView* list)
{
    // The header's size hints come first, so no column is narrower than its caption.
    std::array<int, 2> needs = {list->horizontalHeader()->sectionSizeHint(0),
                                list->horizontalHeader()->sectionSizeHint(1)};
    // A zero-filled record yields the rows of the ID block and of every layout; only their Field
    // and Type texts are measured.
    const TSensorData::TTelemetryData zeros{};
    std::vector<TFieldRow> rows = IdRows(zeros);
    // The sensor, smart-battery and transmitter tables together, so one width fits whatever layout
    // a record later shows.
    for (const TStructs* structs : {&SensorStructs(), &SmartBattStructs(), &TxStructs()})
        for (const TStruct& layout : *structs) {
            const std::vector<TFieldRow> fields = FieldRows(layout, zeros);
            rows.insert(rows.end(), fields.begin(), fields.end());
        }
    for (const TFieldRow& row : rows) {
        needs[0] = std::max(needs[0], CellWidth(list, QString::fromStdString(row.Field)));
        needs[1] = std::max(needs[1], CellWidth(list, QString::fromStdString(row.Type)));
    }
    return needs;
}

}  // namespace

TfmRawData::TfmRawData(QWidget* owner, QTableView* listView, const TTable& table, const TTelemetrySession& session,
                       TCopyText copyText)
    : QDialog(owner),
      FListView(listView),
      FTable(table),
      FFinder(session, table),
      FCopyText(std::move(copyText)),
      pcRawData(new QTabWidget(this))
{
    setObjectName(QStringLiteral("TfmRawData"));
    setWindowTitle(QStringLiteral("Raw Sensor Data"));
    pcRawData->setObjectName(QStringLiteral("pcRawData"));
    pcRawData->setDocumentMode(true);

    // The record tabs are made first: the field tabs below go into their nested Pages widgets.
    FRecord = MakeRecordTab(QStringLiteral("tsRawData"), QString(), QStringLiteral("Sensor Raw Data"));
    FGps = MakeRecordTab(QStringLiteral("tsGpsPosRawData"), QStringLiteral("Gps"),
                         QStringLiteral("GPS Position Raw Data"));
    FRecord.Pages->setObjectName(QStringLiteral("pcSensor"));
    FGps.Pages->setObjectName(QStringLiteral("pcGpsSensor"));
    FFields = MakeFieldTab(FRecord.Pages, QStringLiteral("tsSensorFields"), QStringLiteral("lvStructure"));
    FSmartBattFields = MakeFieldTab(FRecord.Pages, QStringLiteral("tsSensorFields2"), QStringLiteral("lvStructure2"));
    FGpsFields = MakeFieldTab(FGps.Pages, QStringLiteral("tsGpsSensorFields"), QStringLiteral("lvStructureGps"));
    // Hidden until UpdateView meets a record with GPS or smart-battery data.
    SetTabShown(FGps.Tab, false);
    SetTabShown(FSmartBattFields.Tab, false);

    acPrev = new QAction(QStringLiteral("&Prev"), this);
    acPrev->setObjectName(QStringLiteral("acPrev"));
    acPrev->setToolTip(QStringLiteral("Move to previous record"));
    // Left and Right step through the records; the shortcuts only work because addAction below
    // puts the actions on the dialog.
    acPrev->setShortcut(QKeySequence(Qt::Key_Left));
    acNext = new QAction(QStringLiteral("&Next"), this);
    acNext->setObjectName(QStringLiteral("acNext"));
    acNext->setToolTip(QStringLiteral("Move to next record"));
    acNext->setShortcut(QKeySequence(Qt::Key_Right));
    addAction(acPrev);
    addAction(acNext);
    connect(acPrev, &QAction::triggered, this, &TfmRawData::acPrevExecute);
    connect(acNext, &QAction::triggered, this, &TfmRawData::acNextExecute);

    // Each push button mirrors an action: a click triggers it, and the action's changed signal
    // keeps the button's enabled state in step with the action's.
    const auto actionButton = [this](QAction* action, const QString& name) {
        auto* button = new QPushButton(action->text(), this);
        button->setObjectName(name);
        button->setToolTip(action->toolTip());
        // Not auto-default, so Enter never steps a record; Close is the default button and takes
        // Enter.
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, action, &QAction::trigger);
        connect(action, &QAction::changed, button, [button, action] { button->setEnabled(action->isEnabled()); });
        return button;
    };
    bbPrev = actionButton(acPrev, QStringLiteral("bbPrev"));
    bbNext = actionButton(acNext, QStringLiteral("bbNext"));
    btClose = new QPushButton(QStringLiteral("&Close"), this);
    btClose->setObjectName(QStringLiteral("btClose"));
    btClose->setDefault(true);
    connect(btClose, &QPushButton::clicked, this, &QDialog::accept);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(bbPrev);
    buttons->addWidget(bbNext);
    buttons->addStretch();
    buttons->addWidget(btClose);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pcRawData);
    layout->addLayout(buttons);
    // The dialog takes its layout's size hint and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

TfmRawData::~TfmRawData() = default;

TfmRawData::TRecordTab TfmRawData::MakeRecordTab(const QString& name, const QString& part, const QString& caption)
{
    TRecordTab t;
    // Made without a parent; addTab reparents the page to the tab widget.
    t.Tab = new QWidget;
    t.Tab->setObjectName(name);
    pcRawData->addTab(t.Tab, caption);

    auto* grid = new QGridLayout;
    const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    QFont bold = font();
    bold.setBold(true);
    // Member pointers in LabelDefs' order, so each created value label lands in its matching
    // TRecordTab field.
    const std::array<QLabel* TRecordTab::*, LabelDefs.size()> values = {
        &TRecordTab::Offset, &TRecordTab::Timestamp, &TRecordTab::RawTimestamp, &TRecordTab::SensorId,
        &TRecordTab::Raw,    &TRecordTab::RawIds,    &TRecordTab::RawData};
    for (size_t i = 0; i < LabelDefs.size(); ++i) {
        const TLabelDef& s = LabelDefs[i];
        auto* captionLabel = new QLabel(QString::fromLatin1(s.Caption), t.Tab);
        captionLabel->setFont(bold);
        auto* value = new QLabel(t.Tab);
        value->setObjectName(QStringLiteral("la") + part + QString::fromLatin1(s.Name));
        value->setFont(fixed);
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        grid->addWidget(captionLabel, s.Row, s.Column);
        // A value in the first column spans the rest of its row unless a caption stands beside it.
        const bool pairBeside = std::any_of(LabelDefs.begin(), LabelDefs.end(), [&](const TLabelDef& o) {
            return o.Row == s.Row && o.Column > s.Column;
        });
        // File offset (row 0, column 0) has no caption beside it and spans columns 1 to 3;
        // Timestamp (row 1, column 0) has Raw: beside it and spans 1; Raw:'s value at column 3
        // spans 3 - 2 = 1.
        grid->addWidget(value, s.Row, s.Column + 1, 1, pairBeside ? 1 : 3 - s.Column);
        t.*values[i] = value;
    }
    // Extra width goes to the rightmost grid column, so the copy buttons stay at the tab's right
    // edge.
    grid->setColumnStretch(3, 1);

    auto* copies = new QVBoxLayout;
    for (const TCopyDef& c : CopyDefs) {
        auto* button = new QToolButton(t.Tab);
        button->setObjectName(QStringLiteral("sb") + part + QString::fromLatin1(c.Name));
        button->setToolTip(QString::fromLatin1(c.Hint));
        button->setAccessibleName(button->toolTip());  // the button shows only an icon
        button->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
        const auto def = std::find_if(LabelDefs.begin(), LabelDefs.end(),
                                       [&](const TLabelDef& s) { return std::string_view(s.Name) == c.Label; });
        // The matching value label, found through its position in LabelDefs.
        QLabel* source = t.*values[static_cast<size_t>(def - LabelDefs.begin())];
        // The label is read when the button is clicked, so the copy is the text shown at that
        // moment, with blanks removed, handed to the copy callback the dialog got.
        connect(button, &QToolButton::clicked, this, [this, source] {
            FCopyText(QString::fromStdString(WithoutBlanks(source->text().toStdString())));
        });
        copies->addWidget(button);
    }
    copies->addStretch();

    auto* top = new QHBoxLayout;
    top->addLayout(grid, 1);
    top->addLayout(copies);
    auto* line = new QFrame(t.Tab);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    // Holds the field-list tabs that MakeFieldTab adds later.
    t.Pages = new QTabWidget(t.Tab);
    auto* layout = new QVBoxLayout(t.Tab);
    layout->addLayout(top);
    layout->addWidget(line);
    // The field lists take all extra height of the tab.
    layout->addWidget(t.Pages, 1);
    return t;
}

TfmRawData::TFieldTab TfmRawData::MakeFieldTab(QTabWidget* pages, const QString& tabName, const QString& listName)
{
    TFieldTab f;
    f.Pages = pages;
    f.Tab = new QWidget;
    f.Tab->setObjectName(tabName);
    f.List = new QTableView(f.Tab);
    f.List->setObjectName(listName);
    // Parented to the list, so the model is destroyed with it.
    f.Model = new TFieldRowsModel(f.List);
    f.List->setModel(f.Model);
    // Read-only, whole rows selected, one at a time.
    f.List->setEditTriggers(QAbstractItemView::NoEditTriggers);
    f.List->setSelectionBehavior(QAbstractItemView::SelectRows);
    f.List->setSelectionMode(QAbstractItemView::SingleSelection);
    f.List->setShowGrid(true);
    f.List->verticalHeader()->hide();
    // Row height is one line of text plus 4 pixels.
    f.List->verticalHeader()->setDefaultSectionSize(f.List->fontMetrics().height() + 4);
    f.List->horizontalHeader()->setHighlightSections(false);
    f.List->horizontalHeader()->setStretchLastSection(true);  // long byte texts use the room there is
    f.List->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // The name and type columns are as wide as the longest name and type any layout gives them.
    const std::array<int, 2> needs = FieldColumnNeeds(f.List);
    // Minimum widths of the three columns; the measured needs can only widen the first two. Needs
    // of {120, 60} give {120, 80, 250}.
    std::array<int, 3> widths = {80, 80, 250};
    for (size_t c = 0; c < needs.size(); ++c)
        widths[c] = std::max(widths[c], needs[c]);
    for (int c = 0; c < 3; ++c)
        f.List->setColumnWidth(c, widths[static_cast<size_t>(c)]);
    // Wide enough for all three columns, the frame on both sides and 4 pixels more; at least 200
    // pixels high.
    f.List->setMinimumSize(widths[0] + widths[1] + widths[2] + 2 * f.List->frameWidth() + 4, 200);
    auto* layout = new QVBoxLayout(f.Tab);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(f.List);
    // The caption stays UnknownStructCaption until ShowFields sets the layout's caption.
    pages->addTab(f.Tab, QString::fromLatin1(UnknownStructCaption));
    return f;
}

void TfmRawData::SetCaption(const QString& caption)
{
    // Sets the window title and the record tab's text; a record with GPS data later puts
    // GpsStatusCaption on that tab.
    setWindowTitle(caption);
    pcRawData->setTabText(pcRawData->indexOf(FRecord.Tab), caption);
}

void TfmRawData::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Refreshed on every show, so the dialog always starts from the list's current selection.
    UpdateView();
}

void TfmRawData::reject()
{
    // Escape and closing the window both call reject; sending them to accept makes the dialog end
    // as accepted in every case.
    accept();
}

void TfmRawData::UpdateView()
{
    const int row = SelectedIndex();
    // With no selected row, RawDataView gets null data and an empty caption.
    FSensorData = row < 0 ? nullptr : FFinder.Find(static_cast<uint32_t>(row));
    // The caption is the text in column 0 of that row of the list's model.
    const QString caption = row < 0 ? QString() : FListView->model()->index(row, 0).data().toString();
    const TRawDataView view = RawDataView(FSensorData, caption.toStdString());

    ShowRecordTexts(FRecord, view.Record);
    ShowFields(FFields, view.Fields);
    ShowRecordTexts(FGps, view.GpsRecord);
    ShowFields(FGpsFields, view.GpsFields);
    ShowFields(FSmartBattFields, view.SmartBattFields);
    // The GPS and smart-battery tabs stay once a record has shown them.
    if (view.Gps) {
        SetTabShown(FGps.Tab, true);
        pcRawData->setTabText(pcRawData->indexOf(FRecord.Tab), QString::fromLatin1(GpsStatusCaption));
    }
    if (view.SmartBatt)
        SetTabShown(FSmartBattFields.Tab, true);
    // Every refresh recomputes whether Prev and Next are enabled.
    UpdateActions();
}

void TfmRawData::ShowRecordTexts(const TRecordTab& tab, const TRecordTexts& texts)
{
    tab.Offset->setText(QString::fromStdString(texts.Offset));
    tab.Timestamp->setText(QString::fromStdString(texts.Timestamp));
    tab.RawTimestamp->setText(QString::fromStdString(texts.RawTimestamp));
    tab.SensorId->setText(QString::fromStdString(texts.SensorId));
    tab.Raw->setText(QString::fromStdString(texts.Raw));
    tab.RawIds->setText(QString::fromStdString(texts.RawIds));
    tab.RawData->setText(QString::fromStdString(texts.RawData));
}

void TfmRawData::ShowFields(const TFieldTab& tab, const TFieldList& fields)
{
    // Renames the nested tab after the layout the record uses.
    tab.Pages->setTabText(tab.Pages->indexOf(tab.Tab), QString::fromStdString(fields.Caption));
    tab.Model->SetRows(fields.Rows);
}

void TfmRawData::SetTabShown(QWidget* tab, bool shown)
{
    // Only the GPS tab sits on the top-level tab widget; any other tab passed here has to be one
    // of FRecord.Pages' tabs.
    auto* pages = tab == FGps.Tab ? pcRawData : FRecord.Pages;
    pages->setTabVisible(pages->indexOf(tab), shown);
}

void TfmRawData::UpdateActions()
{
    const int row = SelectedIndex();
    // Prev needs a row above, Next a row below; with no selection (-1) both are off. With 5 rows
    // and row 4 selected, Next is off.
    acPrev->setEnabled(row > 0);
    acNext->setEnabled(row >= 0 && row < RowCount() - 1);
}

void TfmRawData::acPrevExecute()
{
    // The list's selection can change without UpdateActions running, so the bounds are checked
    // again here.
    const int row = SelectedIndex();
    if (row > 0)
        SelectRecord(row - 1);
}

void TfmRawData::acNextExecute()
{
    const int row = SelectedIndex();
    if (row >= 0 && row < RowCount() - 1)
        SelectRecord(row + 1);
}

void TfmRawData::SelectRecord(int row)
{
    const QModelIndex index = FListView->model()->index(row, 0);
    // ClearAndSelect with Rows makes this row the only selection and the current index; UpdateView
    // then reads it back through SelectedIndex.
    FListView->selectionModel()->setCurrentIndex(
        index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    FListView->scrollTo(index, QAbstractItemView::EnsureVisible);
    UpdateView();
}

int TfmRawData::SelectedIndex() const
{
    const QItemSelectionModel* selection = FListView->selectionModel();
    // Without a selection model there is no record to show, the same as an empty selection.
    if (!selection)
        return -1;
    // The smallest top of all selection ranges, so when several rows are selected the first one is
    // shown; an empty selection gives -1.
    int first = INT_MAX;
    for (const QItemSelectionRange& r : selection->selection())
        first = std::min(first, r.top());
    return first == INT_MAX ? -1 : first;
}

int TfmRawData::RowCount() const
{
    return FListView->model()->rowCount();
}
