/*
 * Builds the rename dialog around a two-column table model. The caller adds rows with AddRow, the
 * user edits column 1 in the view, and Names reads the edited names back in row order. The model
 * keeps its rows as plain strings and reports every insertion and change, so the view redraws only
 * the affected cells. Default copies column 0 over column 1 inside the model, and accept commits
 * any open editor before the dialog closes.
 */
#include "app/renamecolumns.h"

#include "app/named.h"

#include <QAbstractTableModel>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include <vector>

// The rows of the dialog: the default name (column 0, read-only) and the new name (column 1, edited).
class TRenameRowsModel final : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    struct TRow {
        QString DefaultName;
        QString Name;
    };

    void Append(TRow row)
    {
        // The new row goes at the end, so the insert notice names the single row whose index
        // equals the current count.
        const int at = rowCount();
        beginInsertRows(QModelIndex(), at, at);
        FRows.push_back(std::move(row));
        endInsertRows();
    }
    const std::vector<TRow>& Rows() const { return FRows; }
    void ResetNames()
    {
        for (TRow& r : FRows)
            r.Name = r.DefaultName;
        // With no rows there is no valid range to report, so no signal is sent; otherwise all of
        // column 1 is reported as changed.
        if (!FRows.empty())
            emit dataChanged(index(0, 1), index(rowCount() - 1, 1));
    }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override
    {
        // A flat table: only the invisible root has children.
        return parent.isValid() ? 0 : static_cast<int>(FRows.size());
    }
    int columnCount(const QModelIndex& parent = QModelIndex()) const override { return parent.isValid() ? 0 : 2; }
    QVariant data(const QModelIndex& index, int role) const override
    {
        // The edit role carries the same text as the display role, so the editor opens holding the
        // current name.
        if (!checkIndex(index, CheckIndexOption::IndexIsValid) || (role != Qt::DisplayRole && role != Qt::EditRole))
            return {};
        const TRow& r = FRows[static_cast<size_t>(index.row())];
        return index.column() == 0 ? r.DefaultName : r.Name;
    }
    bool setData(const QModelIndex& index, const QVariant& value, int role) override
    {
        // Writes to column 0, or in any role but EditRole, are refused; this keeps the default
        // names fixed.
        if (!checkIndex(index, CheckIndexOption::IndexIsValid) || index.column() != 1 || role != Qt::EditRole)
            return false;
        FRows[static_cast<size_t>(index.row())].Name = value.toString();
        emit dataChanged(index, index);
        return true;
    }
    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        if (!checkIndex(index, CheckIndexOption::IndexIsValid))
            return Qt::NoItemFlags;
        Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        if (index.column() == 1)
            f |= Qt::ItemIsEditable;
        return f;
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section > 1)
            return {};
        return section == 0 ? QStringLiteral("Default Field Name") : QStringLiteral("New Field Name");
    }

private:
    std::vector<TRow> FRows;
};

TfmRenameColumns::TfmRenameColumns(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("fmRenameColumns"));
    setWindowTitle(QStringLiteral("Rename User Sensor Columns"));

    Label1 = new QLabel(QStringLiteral("In this dialog you can rename fields for the User Defined sensors"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    QFont bold = Label1->font();
    bold.setBold(true);
    Label1->setFont(bold);

    // The model is a child of the dialog and is destroyed with it.
    FRows = new TRenameRowsModel(this);
    veColumns = new QTableView(this);
    veColumns->setObjectName(QStringLiteral("veColumns"));
    veColumns->setModel(FRows);
    veColumns->verticalHeader()->hide();
    veColumns->horizontalHeader()->setStretchLastSection(true);
    veColumns->horizontalHeader()->setSectionsClickable(false);
    veColumns->horizontalHeader()->resizeSection(0, 200);
    veColumns->setSelectionMode(QAbstractItemView::SingleSelection);
    // Every trigger, including a single click or typing, opens an editor; flags limits editing to
    // column 1.
    veColumns->setEditTriggers(QAbstractItemView::AllEditTriggers);
    veColumns->setMinimumSize(440, 320);

    btOK = NamedButton(this, "btOK", "&OK");
    btCancel = NamedButton(this, "btCancel", "&Cancel");
    btDefault = NamedButton(this, "btDefault", "&Default");
    btOK->setDefault(true);
    connect(btOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btDefault, &QPushButton::clicked, this, &TfmRenameColumns::btDefaultClick);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btDefault);
    buttons->addStretch(1);
    buttons->addWidget(btOK);
    buttons->addWidget(btCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(veColumns, 1);
    layout->addLayout(buttons);
    // The size is fixed from the layout's hint at construction; rows added later do not grow the
    // dialog, and the table scrolls instead.
    setFixedSize(sizeHint());
}

void TfmRenameColumns::AddRow(const QString& defaultName, const QString& name)
{
    FRows->Append({defaultName, name});
}

QStringList TfmRenameColumns::Names() const
{
    QStringList names;
    // Rows keep the order of the AddRow calls, so name i belongs to the i-th row added.
    for (const TRenameRowsModel::TRow& r : FRows->Rows())
        names << r.Name;
    return names;
}

void TfmRenameColumns::accept()
{
    // Moving the current cell away commits an open editor's text at once.
    veColumns->setCurrentIndex(QModelIndex());
    QDialog::accept();
}

void TfmRenameColumns::btDefaultClick()
{
    FRows->ResetNames();
}
