// The commands on the sessions of the open file. The sessions list's pop-up menu `pmSessions`
// (Change Poles and Ratio, Delete session, Export) with its enabled states, set at every opening
// (pmSessionsPopup), and its handlers under their miSessions...Click names; the export command
// (ExportData, sessionexport.h), used by the menu, the Export button and the save question; and
// the flag of a changed session with its save question (AskSaveSession).
#pragma once

#include "app/services.h"
#include "core/session.h"

#include <QObject>
#include <QString>

#include <functional>

class QAction;
class QMenu;
class QWidget;
class TDataControlsBinding;
class TSessionExport;
class TSessionsView;

class TSessionCommands final : public QObject {
    Q_OBJECT
public:
    struct TParts {
        TSessionList& Sessions;
        TSessionsView& List;  // the menu pops up on it; its items' shortcuts work in it
        TSessionExport& Export;
        IMessageService& Messages;
        const TDataControlsBinding& DataControls;  // "Export all sessions"
        QWidget* DialogOwner;                      // the poles-and-ratio dialog's
        std::function<QString()> DialogFolder;     // where the save dialog starts
        std::function<void()> ClearAltZeros;
        std::function<void()> ReloadSessionsList;  // after a session was deleted or changed
    };
    explicit TSessionCommands(const TParts& parts, QObject* parent = nullptr);

    // Set when rows of the selected session were deleted or its marks changed; cleared by No to the save
    // question and by a written ".tlm" file of that session.
    bool SessionChanged() const { return FSessionChanged; }
    void SetSessionChanged(bool changed) { FSessionChanged = changed; }
    // The save question for the row's session when it was changed (nothing for row -1), asked until the
    // session is saved as a ".tlm" or the answer is No.
    void AskSaveSession(int row);
    // The export command: for a row (menu, save question) a ".tlm" of its session, or of all sessions
    // with "Export all sessions" unless `single` (the save question); from the Export button (row -1)
    // a ".tlm", CSV or KML file as the boxes and the chosen name say; a changed session is offered for
    // saving before every session is written. Answers whether a ".tlm" was written (one of the selected
    // session clears the change).
    bool ExportData(int row, bool single = false);

private:
    // The enabled states of the menu's items, set when it pops up.
    void pmSessionsPopup();
    void miSessionsChangePolesandRatioClick();
    void miSessionsDeleteSessionClick();
    void miSessionsExportClick();

    TParts F;
    bool FSessionChanged = false;
    QMenu* pmSessions;
    QAction* miSessionsChangePolesandRatio;
    QAction* miSessionsDeleteSession;
    QAction* miSessionsExport;
};
