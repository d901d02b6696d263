/*
 * Shows the mixed field choice as a two-column tree. Each group gets a bold, non-selectable header
 * row across both columns, with a checkable row per item that carries its group and item index as
 * item data. Check marks stay in the tree until accept() writes them into the TFieldSelection
 * through those indices, so Cancel leaves the selection as it was. ChooseMixedFields places the
 * dialog between restoring and storing the marks of the model.
 */
#include "app/graphselect.h"

#include "app/infodialog.h"
#include "app/named.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Roles hold each row's indices into FSelection, so accept() does not depend on the tree's order.
constexpr int GroupIndexRole = Qt::UserRole;
constexpr int ItemIndexRole = Qt::UserRole + 1;

// Rows closed by a line along their bottom: the check box and the text are laid out in the room above it.
// Each row is a pixel taller than its contents for the line and two more for a pixel of room above and
// below the box, so that no rounding of a scaled screen takes an edge of the box into the next row.
class TRowLineDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The contents are painted in a copy of the rectangle one pixel shorter, so they never
        // cover the line.
        QStyleOptionViewItem above(option);
        above.rect.setBottom(option.rect.bottom() - 1);
        QStyledItemDelegate::paint(painter, above, index);
        // save and restore keep the line's pen from reaching later painting.
        painter->save();
        painter->setPen(option.palette.color(QPalette::Mid));
        painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
        painter->restore();
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        return QStyledItemDelegate::sizeHint(option, index) + QSize(0, 3);
    }
};

}  // namespace

TfmGraphSelect::TfmGraphSelect(TFieldSelection& selection, QWidget* owner) : QDialog(owner), FSelection(selection)
{
    setObjectName(QStringLiteral("fmGraphSelect"));
    setWindowTitle(QLatin1String(Caption));
    setFixedSize(564, 438);

    auto* heading = Named(new QLabel(QStringLiteral("Build Data Combination"), this), "laHeading");
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    auto* line = Named(
        new QLabel(QStringLiteral("Here you can combine data from different sensors to show them on one graph"), this),
        "laDescription");

    lvSensors = Named(new QTreeWidget(this), "lvSensors");
    lvSensors->setColumnCount(2);
    // Column 0 has no heading and holds the check boxes and group captions. Fixed sections and no
    // sorting keep the groups in selection order.
    lvSensors->setHeaderLabels({QString(), QStringLiteral("Data Name")});
    lvSensors->header()->setSectionsClickable(false);
    lvSensors->header()->setSectionsMovable(false);
    lvSensors->setColumnWidth(1, 300);
    lvSensors->setSortingEnabled(false);
    lvSensors->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvSensors->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // No decorations and no collapsing: combined with setExpanded(true) below, every group stays
    // open.
    lvSensors->setRootIsDecorated(false);
    lvSensors->setItemsExpandable(false);
    lvSensors->setItemDelegate(new TRowLineDelegate(lvSensors));

    for (size_t g = 0; g < FSelection.Groups.size(); ++g) {
        const TSelectionGroup& group = FSelection.Groups[g];
        auto* header = new QTreeWidgetItem(lvSensors);
        header->setText(0, QString::fromStdString(group.Caption));
        header->setFirstColumnSpanned(true);
        // Only enabled: the header can be neither selected nor checked.
        header->setFlags(Qt::ItemIsEnabled);
        header->setFont(0, bold);
        for (size_t i = 0; i < group.Items.size(); ++i) {
            const TSelectionItem& item = group.Items[i];
            auto* row = new QTreeWidgetItem(header);
            row->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
            row->setCheckState(0, item.Checked ? Qt::Checked : Qt::Unchecked);
            row->setText(1, QString::fromStdString(item.Label));
            row->setData(0, GroupIndexRole, static_cast<int>(g));
            row->setData(0, ItemIndexRole, static_cast<int>(i));
        }
        header->setExpanded(true);
    }

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addWidget(line);
    layout->addWidget(lvSensors, 1);
    layout->addLayout(MakeOkCancelButtons(this).Row);
}

void TfmGraphSelect::accept()
{
    // Every row is written, so a cleared box clears its item. QDialog::accept runs last, so exec
    // reports Accepted only after the selection is updated.
    for (int g = 0; g < lvSensors->topLevelItemCount(); ++g) {
        QTreeWidgetItem* header = lvSensors->topLevelItem(g);
        for (int i = 0; i < header->childCount(); ++i) {
            QTreeWidgetItem* row = header->child(i);
            const auto group = static_cast<size_t>(row->data(0, GroupIndexRole).toInt());
            const auto item = static_cast<size_t>(row->data(0, ItemIndexRole).toInt());
            FSelection.Groups.at(group).Items.at(item).Checked = row->checkState(0) == Qt::Checked;
        }
    }
    QDialog::accept();
}

void TfmGraphSelect::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Centres after the base show event has run.
    CentreOnOwner(this);
}

TMixedFieldChoice ChooseMixedFields(QWidget* owner, const TSensorPages& pages, TSettingsStore& store,
                                    std::string_view modelName, bool forCsv, bool noStore)
{
    const std::vector<TOfferedPage> offered = OfferedPages(pages);
    TFieldSelection selection = FillFieldSelection(offered);
    // noStore is passed through, so with storage off the marks are neither restored here nor
    // stored below.
    LoadMixSelection(store, selection, modelName, forCsv, noStore);
    TMixedFieldChoice choice;
    {
        TfmGraphSelect dialog(selection, owner);
        if (dialog.exec() != QDialog::Accepted)
            return choice;
    }
    choice.Accepted = true;
    SaveMixSelection(store, selection, modelName, forCsv, noStore);
    choice.Chosen = CollectSelectedFields(selection);
    return choice;
}
