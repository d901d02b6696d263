// The columns editor: a check list of the fields a page may show, checked when visible. "Hide all" and
// "Show all" set every check mark; the marks count only when the dialog closes with "&Save".
#pragma once

#include <QDialog>
#include <QString>

#include <utility>
#include <vector>

class QListWidget;
class QPushButton;

class TfmColumnsEditor final : public QDialog {
    Q_OBJECT
public:
    explicit TfmColumnsEditor(QWidget* parent = nullptr);

    // Appends an entry for a field (its index in the table) with its caption and check mark.
    void AddColumn(const QString& caption, int field, bool checked);
    // Every entry's field and check mark, in list order.
    std::vector<std::pair<int, bool>> Columns() const;

private:
    void btHideAllClick();
    void btShowAllClick();
    void SetAllChecked(bool checked);

    QListWidget* lbColumns;
    QPushButton* btOK;
    QPushButton* btCancel;
    QPushButton* btHideAll;
    QPushButton* btShowAll;
};
