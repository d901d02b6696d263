#include "app/sessioncommands.h"

#include "app/changepolesandratio.h"
#include "app/datacontrols.h"
#include "app/sessionexport.h"
#include "app/sessionsview.h"

#include <QAction>
#include <QMenu>

TSessionCommands::TSessionCommands(const TParts& parts, QObject* parent)
    : QObject(parent),
      F(parts),
      pmSessions(new QMenu(&F.List))
{
    TSessionsView* list = &F.List;
    pmSessions->setObjectName(QStringLiteral("pmSessions"));
    auto sessionsItem = [this, list](const char* name, const char* caption, const char* hint, QKeySequence key) {
        auto* a = new QAction(QString::fromLatin1(caption), list);
        a->setObjectName(QLatin1String(name));
        a->setToolTip(QString::fromLatin1(hint));
        a->setStatusTip(QString::fromLatin1(hint));
        a->setShortcut(key);
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        pmSessions->addAction(a);
        list->addAction(a);
        return a;
    };
    miSessionsChangePolesandRatio =
        sessionsItem("miSessionsChangePolesandRatio", "Change Poles and Ratio", "Change poles and ratio", {});
    miSessionsDeleteSession =
        sessionsItem("miSessionsDeleteSession", "Delete session", "Delete selected session", QKeySequence::Delete);
    miSessionsExport =
        sessionsItem("miSessionsExport", "Export", "Export selected session", QKeySequence(Qt::CTRL | Qt::Key_S));
    list->setContextMenuPolicy(Qt::CustomContextMenu);

    connect(list, &QWidget::customContextMenuRequested, this, [this, list](const QPoint& at) {
        pmSessionsPopup();
        pmSessions->popup(list->viewport()->mapToGlobal(at));
    });
    // The enabled states hold while the menu is up; a shortcut checks its command's condition itself.
    connect(pmSessions, &QMenu::aboutToHide, this, [this] {
        for (QAction* a : pmSessions->actions())
            a->setEnabled(true);
    });
    connect(miSessionsChangePolesandRatio, &QAction::triggered, this,
            &TSessionCommands::miSessionsChangePolesandRatioClick);
    connect(miSessionsDeleteSession, &QAction::triggered, this, &TSessionCommands::miSessionsDeleteSessionClick);
    connect(miSessionsExport, &QAction::triggered, this, &TSessionCommands::miSessionsExportClick);
}

// --- Sessions pop-up menu ------------------------------------------------------------------------

void TSessionCommands::pmSessionsPopup()
{
    const bool selected = SelectedSessionRow(F.List, F.Sessions) >= 0;
    miSessionsChangePolesandRatio->setEnabled(F.List.SessionCount() > 0);
    miSessionsDeleteSession->setEnabled(selected);
    miSessionsExport->setEnabled(selected);
}

void TSessionCommands::miSessionsChangePolesandRatioClick()
{
    if (F.Sessions.empty())
        return;
    const int selected = SelectedSessionRow(F.List, F.Sessions);
    TTelemetrySession& source = *F.Sessions[static_cast<size_t>(selected >= 0 ? selected : 0)];
    TfmChangePolesAndRatio dialog(F.Messages, F.DialogOwner);
    dialog.SetSelectedEnabled(selected >= 0);
    dialog.SetValues({source.Poles(), source.RatioRaw(), source.PolesESC(), source.RatioESCRaw()});
    const int result = dialog.exec();
    if (result != TfmChangePolesAndRatio::mrOk && result != TfmChangePolesAndRatio::mrAll)
        return;
    const TPolesAndRatioCheck check = CheckPolesAndRatio(dialog.Texts());
    if (check.Error)
        return;  // the dialog closes only with valid texts
    // The list is filled again without a selection, which leaves the shown session without the selection
    // handler: its changes are offered for saving first, as every leaving does, while it is still shown
    // and before its records are decoded anew.
    AskSaveSession(selected);
    const TPolesAndRatio& v = check.Values;
    auto apply = [&v](TTelemetrySession& s) {
        s.SetEscPolesAndRatio(v.EscPoles, v.EscRatioRaw);
        s.SetPolesAndRatio(v.StdPoles, v.StdRatioRaw);
        s.UpdateSensors();
    };
    if (result == TfmChangePolesAndRatio::mrAll) {
        for (auto& s : F.Sessions)
            apply(*s);
    } else {
        apply(source);
    }
    F.ReloadSessionsList();
}

void TSessionCommands::miSessionsDeleteSessionClick()
{
    const int row = SelectedSessionRow(F.List, F.Sessions);
    if (row < 0)
        return;
    if (!F.Messages.Question(QStringLiteral("Delete session #%1?").arg(row + 1)))
        return;
    // The change of the deleted session can no longer be saved.
    FSessionChanged = false;
    F.ClearAltZeros();
    F.Sessions.erase(F.Sessions.begin() + row);
    F.ReloadSessionsList();
}

void TSessionCommands::miSessionsExportClick()
{
    const int row = SelectedSessionRow(F.List, F.Sessions);
    if (row >= 0)
        ExportData(row);
}

// --- Export and the save question ----------------------------------------------------------------

bool TSessionCommands::ExportData(int row, bool single)
{
    TSessionExport::TWhat what;
    what.Row = row < 0 ? SelectedSessionRow(F.List, F.Sessions) : row;
    what.ItemGiven = row >= 0;
    what.All = !single && F.DataControls.ExportAllChecked();
    what.Mix = F.DataControls.MixChecked();
    if (F.Export.ExportData(F.Sessions, what, F.DialogFolder()) != TSessionExport::TResult::Log)
        return false;
    // Only a log of the shown session holds its change; one of every session holds them as read, and
    // the change was settled by the save question before it was written.
    if (!what.All)
        FSessionChanged = false;
    return true;
}

void TSessionCommands::AskSaveSession(int row)
{
    // Asked again until the change is saved or the user answers No: a save cancelled in its dialog, a
    // refused name or a failed write keeps the change, and the leaving that asked (another session, Open,
    // a dropped file, the settings' reload, closing the window) waits. So no change is dropped without a
    // No, and the session the question is about is always the one being left.
    while (row >= 0 && FSessionChanged) {
        if (!F.Messages.Question(QStringLiteral("The session has been changed. Would you like to save it?"))) {
            FSessionChanged = false;
            return;
        }
        ExportData(row, true);  // a written ".tlm" clears the change
    }
}
