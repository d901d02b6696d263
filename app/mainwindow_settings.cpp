// The main window's Settings button: the settings dialog over the window, the take-over of what was
// chosen, and the follow-ups it calls for, done by the window.
#include "app/mainwindow.h"

#include "app/columns.h"
#include "app/sessioncommands.h"
#include "app/settingsdialog.h"
#include "app/settingstakeover.h"

#include <QPushButton>

#include <optional>

class TfmMain::TSettingsFollowUps final : public ISettingsFollowUps {
public:
    explicit TSettingsFollowUps(TfmMain& window) : W(window) {}
    void UpdateSessionDurations() override { W.UpdateSessionDurations(); }
    void UpdateTempCaptions() override { ::UpdateTempCaptions(*W.FTables, W.FSettings.TempUnits); }
    void UpdateLengthCaptions() override { ::UpdateLengthCaptions(*W.FTables, W.FSettings.LengthUnits); }
    void AskSaveSession() override { W.FCommands->AskSaveSession(W.SelectedSessionRow()); }
    // The name is copied: loading replaces the window's own.
    void OpenFile() override { W.OpenFile(QString(W.FFullFileName)); }
    void LoadFile() override { W.LoadFile(QString(W.FFullFileName)); }
    void RefreshSession() override { W.RefreshSession(); }

private:
    TfmMain& W;
};

void TfmMain::btSettingsClick()
{
    const TTelemetrySession* session = SelectedSession();
    std::optional<TChosenModel> chosenModel;
    TSettingsChanges changes;
    {
        TfmSettings dialog(FMessages, this);
        dialog.SetSettings(FSettings);
        if (session)
            dialog.SetModel(QString::fromStdString(session->ModelName()),
                            TModelValues{FModelSettings.Warnings, FModelSettings.TimeGap});
        if (dialog.exec() != QDialog::Accepted)
            return;
        if (session)
            chosenModel = TChosenModel{session->ModelName(), dialog.ChosenModel()};
        changes = TakeOverSettings(FSettings, dialog.ChosenSettings(FSettings), FModelSettings, chosenModel, FStore);
    }
    TSettingsFollowUps followUps(*this);
    RunSettingsFollowUps(changes, !FFullFileName.isEmpty(), session != nullptr, followUps);
}
