// The graph commands of the main window: the page graph of the active page and the mixed graph of fields
// chosen across pages, from the preparation of their data to the modal graph window and the storing of
// its appearance and placement ("fmGraph").
#pragma once

#include "app/graphwindow.h"
#include "app/services.h"
#include "platform/settingsstore.h"
#include "tables/progress.h"

#include <QString>

#include <functional>
#include <string>

class QWidget;
class TAppSettings;
class TSensorPages;

class TGraphCommands {
public:
    struct TParts {
        TSensorPages& Pages;
        TSettingsStore& Store;
        const TAppSettings& Settings;
        IMessageService& Messages;
        IProgressDisplay& Progress;
        QWidget* Owner;                           // the main window
        std::function<QString()> FileLabel;       // the text of the file label
        std::function<std::string()> ModelName;   // the selected session's model; empty when none
        IGraphWindowFactory* Windows;             // none: no graph window can be made
    };
    explicit TGraphCommands(const TParts& parts);

    // The graph of the active page's visible columns. An error ends in the error box, after the clean-up.
    void ShowTableGraph();
    // The field selection, then the graph of the chosen fields.
    void ShowMixedGraph();

private:
    void TableGraph();
    void MixedGraph();
    void LoadPlacement(QWidget* window);
    void SavePlacement(const QWidget* window);

    TParts F;
};
