/*
 * Builds the columns editor as a fixed-size dialog: a check list on the left, and at the right
 * Show all and Hide all above a stretch with Save and Cancel below it. Callers fill it with
 * AddColumn before exec() and read Columns() after it returns Accepted. Each item carries its
 * field index in Qt::UserRole, so the list order need not match the field order.
 */
#include "app/columnseditor.h"

#include "app/named.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

TfmColumnsEditor::TfmColumnsEditor(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("fmColumnsEditor"));
    setWindowTitle(QStringLiteral("Columns Visability Editor"));

    lbColumns = new QListWidget(this);
    lbColumns->setObjectName(QStringLiteral("lbColumns"));
    // Single selection: the check marks, not the selection, carry the choice.
    lbColumns->setSelectionMode(QAbstractItemView::SingleSelection);
    btOK = NamedButton(this, "btOK", "&Save");
    btCancel = NamedButton(this, "btCancel", "&Cancel");
    btHideAll = NamedButton(this, "btHideAll", "Hide all");
    btShowAll = NamedButton(this, "btShowAll", "Show all");
    // Save is the default button, so Enter accepts the dialog.
    btOK->setDefault(true);
    connect(btOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btHideAll, &QPushButton::clicked, this, &TfmColumnsEditor::btHideAllClick);
    connect(btShowAll, &QPushButton::clicked, this, &TfmColumnsEditor::btShowAllClick);

    auto* side = new QVBoxLayout;
    side->addWidget(btShowAll);
    side->addWidget(btHideAll);
    side->addStretch(1);
    side->addWidget(btOK);
    side->addWidget(btCancel);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(lbColumns, 1);
    layout->addLayout(side);
    // A fixed size, tall enough for the longest list of a table without scrolling far.
    lbColumns->setMinimumSize(220, 320);
    // The size is fixed from the layout's hint with the list at its minimum, so a long list
    // scrolls instead of growing the dialog.
    setFixedSize(sizeHint());
}

void TfmColumnsEditor::AddColumn(const QString& caption, int field, bool checked)
{
    auto* item = new QListWidgetItem(caption, lbColumns);
    // Without Qt::ItemIsEditable the captions can't be typed over; only the check mark changes.
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    // Columns() reads this back with toInt().
    item->setData(Qt::UserRole, field);
}

std::vector<std::pair<int, bool>> TfmColumnsEditor::Columns() const
{
    std::vector<std::pair<int, bool>> columns;
    for (int i = 0; i < lbColumns->count(); ++i) {
        const QListWidgetItem* item = lbColumns->item(i);
        columns.emplace_back(item->data(Qt::UserRole).toInt(), item->checkState() == Qt::Checked);
    }
    return columns;
}

void TfmColumnsEditor::btHideAllClick()
{
    SetAllChecked(false);
}

void TfmColumnsEditor::btShowAllClick()
{
    SetAllChecked(true);
}

void TfmColumnsEditor::SetAllChecked(bool checked)
{
    // Sets every item in turn, whatever is selected.
    for (int i = 0; i < lbColumns->count(); ++i)
        lbColumns->item(i)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}
