// The enabling rules of the main window's data controls: "Graph Data", "Mix Data", "Export" and
// "Export all sessions". TDataControlsBinding reads the controls' states, applies a rule and writes
// them back.
#pragma once

#include "core/session.h"

#include <QObject>

class QCheckBox;
class QPushButton;
class TSensorPages;
class TSessionsView;

struct TDataControls {
    bool GraphEnabled = false;
    bool CombineEnabled = false;
    bool CombineChecked = false;
    bool ExportAllEnabled = false;
    bool ExportAllChecked = false;
    bool ExportEnabled = false;
};

// What the rules look at besides the controls.
struct TDataContext {
    bool ListHasRows = false;      // the sessions list holds a session
    bool RowSelected = false;      // a session is selected
    int VisibleTabs = 0;           // sensor pages shown
    bool TextGenActive = false;    // the active page is the text generator's
};

// Graph and Mix follow `enabled`; "Export all sessions" needs a session in the list; Export needs a
// session in the list too, and that box checked or `enabled`.
void EnableDataControls(TDataControls& c, bool enabled, const TDataContext& x);
// Graph Data: a page shown, and Mix Data checked or a page other than the text generator's active.
void UpdateGraphButton(TDataControls& c, const TDataContext& x);
// Mix Data only with more than one page shown; a disabled box is unchecked (a change of the box runs
// its click rule).
void UpdateMixCheckBox(TDataControls& c, const TDataContext& x);
// Mix Data changed: checking it unchecks "Export all sessions" (with that box's rule); then the graph rule.
void CombineClicked(TDataControls& c, const TDataContext& x);
// "Export all sessions" changed: Export needs a session in the list, and the box checked or a selected
// session.
void ExportAllClicked(TDataControls& c, const TDataContext& x);
// A row of the sessions list came or went; an empty list has nothing to export.
void SessionsListChanged(TDataControls& c, const TDataContext& x);

// The four controls of the window with their rules: the rules run on the states read from the widgets
// and the context of the sessions list and the pages, and the result is written back. The clicks of
// the two boxes run their rules here.
class TDataControlsBinding final : public QObject {
    Q_OBJECT
public:
    struct TControls {
        QPushButton* btGraphData;
        QCheckBox* cbCombine;
        QCheckBox* cbExportAll;
        QPushButton* btExport;
    };
    TDataControlsBinding(const TControls& controls, const TSessionsView& list, const TSessionList& sessions,
                         const TSensorPages& pages, QObject* parent = nullptr);

    void EnableDataControls(bool enabled);
    void UpdateGraphButton();
    void UpdateMixCheckBox();
    // A row of the sessions list came or went.
    void lvSessionsChange();
    // Whether "Export all sessions" is checked.
    bool ExportAllChecked() const;
    // Whether "Mix Data" is checked.
    bool MixChecked() const;

private:
    void cbCombineClick();
    void cbExportAllClick();

    TDataControls ReadDataControls() const;
    TDataContext DataContext() const;
    void WriteDataControls(const TDataControls& c);

    TControls FControls;
    const TSessionsView& FList;
    const TSessionList& FSessions;
    const TSensorPages& FPages;
};
