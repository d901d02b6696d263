// Selecting a session: the selection handler of the sessions list, the one road of every build. Leaving
// a session asks the save question and stores its column widths and field settings; selecting one loads
// its model's settings, builds its tables with progress on the window's strip, shows the pages that
// received rows, restores the page that was active, and warns when the receiver's link-quality counters
// reached the model's limits. When memory runs out during a build the tables go and a message says so.
#pragma once

#include "app/appsettings.h"
#include "app/services.h"
#include "core/session.h"
#include "tables/progress.h"

#include <QObject>
#include <QString>

#include <functional>

class TDataControlsBinding;
class TFieldSettings;
class TSensorPages;
class TSessionsView;
class TTableBuilders;

class TSessionBuild final : public QObject {
    Q_OBJECT
public:
    // What a build reads and fills, and what it shows the result on.
    struct TParts {
        TSessionList& Sessions;
        TSessionsView& List;  // its SelectItem signal runs the selection handler
        TSensorPages& Pages;
        TTableBuilders& Builders;
        TFieldSettings& FieldSettings;
        const TAppSettings& Settings;
        TModelSettings& ModelSettings;  // loaded for the selected session's model
        TSettingsStore& Store;
        IMessageService& Messages;
        IProgressDisplay& Progress;
        TDataControlsBinding& DataControls;
        std::function<void(int)> ShowStatusImage;
        std::function<void(int)> AskSaveSession;  // the save question for the row of a changed session
    };
    explicit TSessionBuild(const TParts& parts, QObject* parent = nullptr);

    // Rebuilds the selected session's tables: it is left (save question, widths and field settings
    // stored) and selected again. Without a selected row only the pages are cleared.
    void RefreshSession();
    // Rebuilds the selected session's tables after a change of its records (an altitude-zero mark set or
    // removed), keeping its edits: nothing is asked, since the session is not left, and the rows deleted
    // before are deleted again, so that a later save question covers every change. Widths, field
    // settings and the active page are kept as a refresh keeps them.
    void RebuildSession();
    // Stores the field visibility and captions of the row's session under its model.
    void SaveModelFields(int row);

private:
    // Leaving row (selected false) or selecting it.
    void lvSessionsSelectItem(int row, bool selected);
    // The selection handler after the save question; keepEdits builds the tables with the session's
    // deleted rows deleted again.
    void ChangeSelection(int row, bool selected, bool keepEdits);
    // Builds and shows the selected session's tables (the second half of the selection handler).
    void ShowSession(int row, bool keepEdits);
    // Deletes the session's deleted rows from the tables just built.
    void DeleteRowsAgain(const TTelemetrySession& session);

    TParts F;
    QString FPageName;  // the page active when a session was left, activated again for the next one
};
