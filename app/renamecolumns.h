// The rename dialog of a page's columns: one row per field after the time field, its default name (not
// editable) beside the name it shows, which the user edits. "&Default" puts every default name back;
// the names count only when the dialog closes with "&OK".
#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

class QLabel;
class QPushButton;
class QTableView;
class TRenameRowsModel;

class TfmRenameColumns final : public QDialog {
    Q_OBJECT
public:
    explicit TfmRenameColumns(QWidget* parent = nullptr);

    // Appends a row: the field's default name and the name it has now.
    void AddRow(const QString& defaultName, const QString& name);
    // Every row's new name, in row order.
    QStringList Names() const;

    // A name still in its editor counts: the editor hands it over before the dialog closes, also when
    // it does not hold the focus.
    void accept() override;

private:
    void btDefaultClick();

    QLabel* Label1;
    QTableView* veColumns;
    TRenameRowsModel* FRows;
    QPushButton* btOK;
    QPushButton* btCancel;
    QPushButton* btDefault;
};
