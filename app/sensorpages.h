// The 31 sensor pages of the main window's page control: one tab sheet per sensor table with its list,
// the pages' buttons, showing and hiding pages, sorting by header clicks, column widths and the per-model
// page visibility. The pop-up menus' commands are in pagecommands.h.
#pragma once

#include "app/appsettings.h"
#include "app/pagedefs.h"
#include "app/sensorlistmodel.h"
#include "core/session.h"
#include "tables/sensortables.h"

#include <QFont>
#include <QObject>
#include <QString>

#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

class QPushButton;
class QTabWidget;
class QTableView;
class QWidget;

// What a page's button opens.
enum class TPageButtonKind { Offsets, TrackInfo, GpsSettings, BattInfo };

// Whether a page's button can be clicked: the buttons act on the selected session and show what its table
// on the button's page holds.
bool PageButtonEnabled(TPageButtonKind kind, bool sessionSelected, bool pageHasRows);

struct TSensorPage {
    int Index = 0;
    QWidget* Tab = nullptr;
    QTableView* List = nullptr;
    TSensorListModel* Model = nullptr;
    TTable* Table = nullptr;
    QString ListName;
};

class TSensorPages final : public QObject {
    Q_OBJECT
public:
    using TSelectedSession = std::function<const TTelemetrySession*()>;

    // Makes the pages in the page control (all hidden). The settings and the selected model's values are
    // read when pages are refreshed, sorted or their visibility stored; the selected session when the
    // pages menu stores the visibility.
    TSensorPages(QTabWidget* pageControl, TSensorTables& tables, TSettingsStore& store, const TAppSettings& settings,
                 const TModelSettings& model, TSelectedSession selectedSession, QObject* parent = nullptr);

    int Count() const { return static_cast<int>(FPages.size()); }
    const TSensorPage& Page(int index) const { return FPages.at(static_cast<size_t>(index)); }

    // The active page: its index, or -1 when no page is shown.
    int ActivePage() const;
    QString ActivePageName() const;   // the tab sheet's name ("tsGPS"), empty when none
    int FindPage(const QString& tabName) const;
    void SetActivePage(int index);
    bool TabVisible(int index) const;
    void SetTabVisible(int index, bool visible);
    QString TabCaption(int index) const;
    int VisibleTabCount() const;

    // A page's button by its name ("btGpsSettings"); nullptr when there is none.
    QPushButton* PageButton(const QString& name) const;
    // Every page button enabled or not by PageButtonEnabled.
    void UpdatePageButtons(bool sessionSelected);

    // Hides every page, empties and closes every table and list.
    void ClearPages();
    // After a build: every list gets its table's row count.
    void ShowTableRows();
    // Shows the pages whose tables have rows, with rebuilt columns, sorted by time ascending, the
    // time-gap mark on the captions of `gapPages` (page indexes) where it applies, and their colour
    // rules (the session's GPS alarm, the receiver's A in percent by the build's flags). Answers the
    // number of pages shown.
    int RefreshTabs(const std::vector<int>& gapPages, const TTelemetrySession* session, const TFillResult& flags);
    // A list's columns from its table's visible fields, with the stored (or default-set) widths.
    void RebuildColumns(int page, bool defaultSet);
    // The narrowest a column may be by default: its caption with room for the sort arrow, and the
    // widest texts its field's cells can show, at the list's fonts.
    int MinimumColumnWidth(int page, const TField& field, const std::string& caption);
    void SaveColumnWidths(int page, bool defaultSet);
    void SaveAllColumnWidths(bool defaultSet);

    // The session's model's stored page visibility (pages without rows stay hidden); nothing with
    // storage off.
    void LoadPagesVisibility(const TTelemetrySession& session);
    // Stores the visibility of every page with rows under the model's "pages" key; nothing with storage
    // off or without a selected session.
    void SavePagesVisibility();

    // A click on a list's header.
    void ListViewColumnClick(int page, int column);

signals:
    // The active page changed.
    void PagesChanged();

private:
    void ApplySortIndicator(const TSensorPage& page);
    void ApplyWidths(const TSensorPage& page);

    QTabWidget* FPageControl;
    TSensorTables& FTables;
    TSettingsStore& FStore;
    const TAppSettings& FSettings;
    const TModelSettings& FModel;
    TSelectedSession FSelectedSession;
    std::vector<TSensorPage> FPages;
    struct TButton {
        TPageButtonKind Kind;
        int Page;
        QPushButton* Button;
    };
    std::vector<TButton> FButtons;
    std::vector<QString> FCaptions;  // design captions
    bool FApplyingWidths = false;
    // The widths of the fields' widest value texts, measured once per field and font.
    struct TMeasuredWidth {
        QFont Font;
        int Width = 0;
    };
    std::unordered_map<const TField*, TMeasuredWidth> FValueWidths;
};
