// The raw-data window: the log record behind the selected row of a sensor page, with its file offset,
// raw timestamp, identifiers, payload and raw bytes in hexadecimal and its payload split into named
// fields; for a GPS row also the paired position record, for a smart-battery row the sub-record. Prev
// and Next (and the Left and Right keys) move the page list's own selection; four buttons per record
// copy its bytes. What it shows is decided by rawrecord.h; this class holds the widgets.
#pragma once

#include "inspector/rawrecord.h"

#include <QDialog>
#include <QString>

#include <functional>

class QAction;
class QLabel;
class QPushButton;
class QTabWidget;
class QTableView;
class QToolButton;
class TFieldRowsModel;

class TfmRawData final : public QDialog {
    Q_OBJECT
public:
    // Puts a text on the clipboard, replacing what was there.
    using TCopyText = std::function<void(const QString&)>;

    // listView shows table (whose Tag is the page's sensor identifier); the records are the session's.
    // None of them is owned; the window is modal, so none changes while it is up.
    TfmRawData(QWidget* owner, QTableView* listView, const TTable& table, const TTelemetrySession& session,
               TCopyText copyText);
    ~TfmRawData() override;

    // The window's caption, which the first tab takes as well.
    void SetCaption(const QString& caption);

protected:
    void showEvent(QShowEvent* event) override;
    // Esc and the close box close with OK, as the Close button does.
    void reject() override;

private:
    // The value labels, copy buttons and field list of one record's tab.
    struct TRecordTab {
        QWidget* Tab = nullptr;
        QLabel* Offset = nullptr;
        QLabel* Timestamp = nullptr;
        QLabel* RawTimestamp = nullptr;
        QLabel* SensorId = nullptr;
        QLabel* Raw = nullptr;
        QLabel* RawIds = nullptr;
        QLabel* RawData = nullptr;
        QTabWidget* Pages = nullptr;
    };
    // A field list with its tab.
    struct TFieldTab {
        QTabWidget* Pages = nullptr;
        QWidget* Tab = nullptr;
        QTableView* List = nullptr;
        TFieldRowsModel* Model = nullptr;
    };

    TRecordTab MakeRecordTab(const QString& name, const QString& part, const QString& caption);
    TFieldTab MakeFieldTab(QTabWidget* pages, const QString& tabName, const QString& listName);

    void UpdateView();
    void ShowRecordTexts(const TRecordTab& tab, const TRecordTexts& texts);
    void ShowFields(const TFieldTab& tab, const TFieldList& fields);
    void SetTabShown(QWidget* tab, bool shown);
    void UpdateActions();
    void acPrevExecute();
    void acNextExecute();
    void SelectRecord(int row);
    // The page list's selected row (the first when several are), or -1.
    int SelectedIndex() const;
    int RowCount() const;

    QTableView* FListView;
    const TTable& FTable;
    TRowRecordFinder FFinder;
    TCopyText FCopyText;
    const TSensorData* FSensorData = nullptr;

    QTabWidget* pcRawData;
    TRecordTab FRecord;
    TRecordTab FGps;
    TFieldTab FFields;
    TFieldTab FSmartBattFields;
    TFieldTab FGpsFields;
    QAction* acPrev;
    QAction* acNext;
    QPushButton* bbPrev;
    QPushButton* bbNext;
    QPushButton* btClose;
};
