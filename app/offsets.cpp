/*
 * Shows the altitude-zero marks of a flight in a modal dialog and lets the user pick some to
 * delete. TOffsetsModel keeps one row per mark, holding texts formatted once by OffsetTexts when
 * the row is added and a pointer to the mark itself. TfmOffsets lists those rows, and each Delete
 * moves the selected row's mark pointer from the model into FAltZeros. Every close passes through
 * done, which asks first through FMessages while deletions are pending. EditAltZeroOffsets fills
 * the dialog and runs it, and hands the deleted marks to RemoveAltZeroMarks only after an accepted
 * close with at least one deletion.
 */
#include "app/offsets.h"

#include "app/infodialog.h"
#include "app/named.h"
#include "core/altzero.h"
#include "core/decoders_flight.h"
#include "tables/numberformat.h"

#include <QAction>
#include <QBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QTableView>

#include <algorithm>

namespace {

// Width is the design width, the least width FitColumns leaves a column; Caption is the header
// text.
struct TOffsetColumnDef {
    const char* Caption;
    int Width;
};
// Indexed by TOffsetColumn, so the entries must stay in the order ocTimestamp, ocOffset,
// ocFilePosition, ocRawData.
constexpr TOffsetColumnDef OffsetColumns[OffsetColumnCount] = {
    {"Timestamp", 100}, {"AltZero Offset", 100}, {"File position", 100}, {"Raw data", 250}};

// OffsetTexts reads Payload()[0] to [13], so every mark's payload must hold at least this many
// bytes.
constexpr int PayloadBytes = 14;

// Pads with zeros to at least `digits` upper-case hex digits and never cuts a longer value:
// Hex(0x1a2b, 8) gives "00001A2B" and Hex(255, 2) gives "FF".
QString Hex(uint64_t value, int digits)
{
    return QStringLiteral("%1").arg(value, digits, 16, QLatin1Char('0')).toUpper();
}

// A push button that shows its action: caption, hint and enabled state, and triggers it when clicked.
QPushButton* ActionButton(QWidget* parent, const char* name, QAction* action)
{
    auto* button = Named(new QPushButton(parent), name);
    // Enter then does not press whichever of these buttons has focus.
    button->setAutoDefault(false);
    // Copies the action's state onto the button once now and again on every QAction::changed, so
    // the acDeleteUpdate and acSaveUpdate calls also enable or disable the buttons.
    auto show = [button, action] {
        button->setText(action->text());
        button->setToolTip(action->toolTip());
        button->setEnabled(action->isEnabled());
    };
    show();
    QObject::connect(action, &QAction::changed, button, show);
    // Button, shortcut and action then share a single handler, the one connected to
    // QAction::triggered.
    QObject::connect(button, &QPushButton::clicked, action, &QAction::trigger);
    return button;
}

QAction* MakeAction(QWidget* parent, const char* name, const char* text, const char* hint)
{
    auto* action = Named(new QAction(QString::fromLatin1(text), parent), name);
    action->setToolTip(QString::fromLatin1(hint));
    // Adding the action to the dialog makes its shortcut (Esc for Cancel) work, although the
    // action is in no menu.
    parent->addAction(action);
    return action;
}

}  // namespace

TOffsetTexts OffsetTexts(const TAltZeroSensor& mark, TLengthUnits units)
{
    TOffsetTexts t;
    t[ocTimestamp] = QString::fromStdString(TimestampToStr(mark.Timestamp()));
    // The mark's altitude is negated, so an altitude of 12.5 in the chosen unit shows as "-12.50".
    t[ocOffset] = QString::fromStdString(FormatFixed(-static_cast<double>(mark.GetAltZero(units).Value), 2));
    // Mark offset 0x1F40 gives "00001F40".
    t[ocFilePosition] = mark.Offset() == UserRecordOffset ? QStringLiteral("<user defined>") : Hex(mark.Offset(), 8);
    // Each byte adds two digits and a blank, so the text ends in a blank and 14 bytes give 42
    // characters.
    for (int i = 0; i < PayloadBytes; ++i)
        t[ocRawData] += Hex(mark.Payload()[i], 2) + QLatin1Char(' ');
    return t;
}

// --- The list ------------------------------------------------------------------------------------

void TOffsetsModel::Add(const TAltZeroSensor& mark, TLengthUnits units)
{
    const int row = rowCount();
    beginInsertRows({}, row, row);
    // The texts are fixed here in the given unit and are not redone later. Only a pointer is kept,
    // so the mark must outlive the row.
    FRows.push_back({OffsetTexts(mark, units), &mark});
    endInsertRows();
}

const TAltZeroSensor* TOffsetsModel::Take(int row)
{
    // An out-of-range row changes nothing and answers nullptr.
    if (row < 0 || row >= rowCount())
        return nullptr;
    beginRemoveRows({}, row, row);
    // Read before erase, which destroys the row.
    const TAltZeroSensor* mark = FRows[static_cast<size_t>(row)].Mark;
    FRows.erase(FRows.begin() + row);
    endRemoveRows();
    return mark;
}

int TOffsetsModel::rowCount(const QModelIndex& parent) const
{
    // The table is flat: an item under a valid parent has no rows.
    return parent.isValid() ? 0 : static_cast<int>(FRows.size());
}

int TOffsetsModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : OffsetColumnCount;
}

QVariant TOffsetsModel::data(const QModelIndex& index, int role) const
{
    // checkIndex rejects invalid indexes and those of other models before they are used to index
    // the vectors.
    if (role != Qt::DisplayRole || !checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    return FRows[static_cast<size_t>(index.row())].Texts[static_cast<size_t>(index.column())];
}

QVariant TOffsetsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Only horizontal captions are given; the vertical header is hidden anyway.
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal || section < 0 || section >= OffsetColumnCount)
        return {};
    return QString::fromLatin1(OffsetColumns[section].Caption);
}

// --- The window ----------------------------------------------------------------------------------

TfmOffsets::TfmOffsets(IMessageService& messages, QWidget* parent)
    : QDialog(parent),
      FMessages(messages),
      FModel(new TOffsetsModel(this))
{
    setObjectName(QStringLiteral("fmOffsets"));
    setWindowTitle(QStringLiteral("AltZero offsets"));

    auto* laTitle = Named(new QLabel(QStringLiteral("AltZero offsets stored in the TLM sesstion"), this), "laTitle");
    QFont titleFont = laTitle->font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.4);
    laTitle->setFont(titleFont);
    auto* laInfo = Named(
        new QLabel(QStringLiteral("The table below shows when the Altitude was reset to zero."), this), "laInfo");

    lvOffsets = Named(new QTableView(this), "lvOffsets");
    lvOffsets->setModel(FModel);
    lvOffsets->setShowGrid(true);
    lvOffsets->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvOffsets->setSelectionMode(QAbstractItemView::SingleSelection);
    lvOffsets->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvOffsets->setWordWrap(false);
    lvOffsets->verticalHeader()->hide();
    lvOffsets->horizontalHeader()->setHighlightSections(false);
    lvOffsets->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Every row is measured when the columns are fitted, not only the first thousand.
    lvOffsets->horizontalHeader()->setResizeContentsPrecision(-1);
    // At this point the model is empty, so the columns get their design and caption widths.
    // setVisible fits them again once rows are added.
    FitColumns();

    acDelete = MakeAction(this, "acDelete", "&Delete", "Delete selected offset");
    acSave = MakeAction(this, "acSave", "&Save", "Save changes");
    acCancel = MakeAction(this, "acCancel", "&Cancel", "Close dialog");
    // Esc triggers Cancel, which reaches done(Rejected), so pending deletions still ask first.
    acCancel->setShortcut(QKeySequence(Qt::Key_Escape));
    connect(acDelete, &QAction::triggered, this, &TfmOffsets::acDeleteExecute);
    connect(acSave, &QAction::triggered, this, &TfmOffsets::acSaveExecute);
    connect(acCancel, &QAction::triggered, this, &TfmOffsets::acCancelExecute);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(ActionButton(this, "btDelete", acDelete));
    buttons->addStretch(1);
    buttons->addWidget(ActionButton(this, "btSave", acSave));
    buttons->addWidget(ActionButton(this, "btCancel", acCancel));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(laTitle);
    layout->addWidget(laInfo);
    layout->addWidget(lvOffsets, 1);
    layout->addLayout(buttons);

    // Delete is enabled only while a row is selected. Removing the selected row can leave no
    // selection, so rowsRemoved updates it too.
    connect(lvOffsets->selectionModel(), &QItemSelectionModel::selectionChanged, this, &TfmOffsets::acDeleteUpdate);
    connect(FModel, &QAbstractItemModel::rowsRemoved, this, &TfmOffsets::acDeleteUpdate);
    acDeleteUpdate();
    acSaveUpdate();
}

void TfmOffsets::AddOffset(const TAltZeroSensor& mark, TLengthUnits units)
{
    FModel->Add(mark, units);
}

int TfmOffsets::SelectedRow() const
{
    const QModelIndexList rows = lvOffsets->selectionModel()->selectedRows();
    // Selection is single-row, so the first selected row is the only one; -1 means none.
    return rows.isEmpty() ? -1 : rows.constFirst().row();
}

void TfmOffsets::acDeleteUpdate()
{
    acDelete->setEnabled(SelectedRow() >= 0);
}

void TfmOffsets::acSaveUpdate()
{
    acSave->setEnabled(!FAltZeros.empty());
}

void TfmOffsets::acDeleteExecute()
{
    const int row = SelectedRow();
    if (row < 0)
        return;
    // FAltZeros keeps the deleted marks in deletion order.
    if (const TAltZeroSensor* mark = FModel->Take(row))
        FAltZeros.push_back(mark);
    acSaveUpdate();
}

void TfmOffsets::acSaveExecute()
{
    done(Accepted);
}

void TfmOffsets::acCancelExecute()
{
    done(Rejected);
}

bool TfmOffsets::FormCloseQuery(int result)
{
    // With nothing deleted, Save and Cancel both close without asking.
    if (FAltZeros.empty())
        return true;
    // Save asks DeleteOffsetsQuestion, any other close asks DiscardOffsetsQuestion; a No answer
    // keeps the dialog open.
    return FMessages.Question(QString::fromLatin1(result == Accepted ? DeleteOffsetsQuestion : DiscardOffsetsQuestion));
}

void TfmOffsets::done(int result)
{
    if (FormCloseQuery(result))
        QDialog::done(result);
}

void TfmOffsets::FitColumns()
{
    // A column is as wide as its design width, its caption and its widest text, each measured as the
    // list lays it out (the style's margins and the grid line included).
    int width = 0;
    for (int c = 0; c < OffsetColumnCount; ++c) {
        lvOffsets->resizeColumnToContents(c);
        // For example, a Raw data column measured at 230 pixels is set to its design width of 250.
        const int w = std::max(OffsetColumns[c].Width, lvOffsets->columnWidth(c));
        lvOffsets->setColumnWidth(c, w);
        width += w;
    }
    // The least width is the sum of the column widths, plus the frame on both sides and a fixed 24
    // pixels. The least height is 160.
    lvOffsets->setMinimumSize(width + 2 * lvOffsets->frameWidth() + 24, 160);
}

void TfmOffsets::setVisible(bool visible)
{
    // The columns fit the rows listed so far before the window takes its size.
    if (visible && !isVisible())
        FitColumns();
    QDialog::setVisible(visible);
}

void TfmOffsets::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Centred after the base class has shown the dialog.
    CentreOnOwner(this);
}

// --- The command ---------------------------------------------------------------------------------

bool EditAltZeroOffsets(QWidget* owner, IMessageService& messages, TTelemetrySession& session,
                        std::vector<const TAltZeroSensor*>& altZeros, TLengthUnits units)
{
    TfmOffsets dialog(messages, owner);
    for (const TAltZeroSensor* mark : altZeros)
        dialog.AddOffset(*mark, units);
    // When the dialog is rejected or nothing was deleted, the session is left as it is and the
    // answer is false.
    if (dialog.exec() != QDialog::Accepted || dialog.AltZeros().empty())
        return false;
    // Reads the deleted marks while the dialog still exists; it is destroyed on return.
    RemoveAltZeroMarks(session, altZeros, dialog.AltZeros());
    return true;
}
