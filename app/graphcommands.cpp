/*
 * Runs the two graph commands. Each public entry wraps its worker so that a failed allocation ends
 * in the out-of-memory report and any other exception ends in the unhandled-error report. The page
 * graph orders the active page's rows by time, creates a graph window, fills its scope and shows
 * it modally. The mixed graph first asks which fields to combine, merges the chosen tables and
 * fills one channel per chosen column. Both centre the window on the owner, move it to its stored
 * place when storage is on, and after the modal run write its placement and channel settings back.
 */
#include "app/graphcommands.h"

#include "app/appsettings.h"
#include "app/graphdata.h"
#include "app/graphselect.h"
#include "app/graphsettings.h"
#include "app/infodialog.h"
#include "app/outofmemory.h"
#include "app/pagedefs.h"
#include "app/placement.h"
#include "app/sensorpages.h"
#include "app/unhandlederror.h"
#include "tables/graphtable.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <exception>
#include <new>

namespace {

constexpr const char* PreparingCaption = "Preparing data...";
constexpr const char* BuildingCaption = "Building graph...";
constexpr const char* NoDataText = "No data for graph";
constexpr const char* NothingSelectedText = "No data was selected.";
constexpr const char* CaptionPrefix = "Graph Data - ";
constexpr const char* MixedTitleSuffix = " - Mixed Graph";

// Starts at field 1, so field 0 never counts. These are the fields FillTableGraph would plot, so
// the warning comes before any window is made.
bool HasGraphField(const TTable& table)
{
    for (int f = 1; f < table.FieldCount(); ++f)
        if (table.Fields(f).Visible)
            return true;
    return false;
}

// The last zero-based progress position for count steps, capped to fit int32_t: 10 rows give 9, 0
// rows give -1, and a count above INT32_MAX gives INT32_MAX - 1.
int32_t LastPosition(uint64_t count)
{
    return static_cast<int32_t>(std::min<uint64_t>(count, INT32_MAX)) - 1;
}

}  // namespace

TGraphCommands::TGraphCommands(const TParts& parts) : F(parts) {}

void TGraphCommands::ShowTableGraph()
{
    // bad_alloc is caught before the catch-all so that a shortage of memory gets its own report.
    // Unwinding has already destroyed the worker's window and progress hider when either handler
    // runs.
    try {
        TableGraph();
    } catch (const std::bad_alloc&) {
        ReportOutOfMemory(F.Messages, TMemoryCommand::ShowGraph);
    } catch (...) {
        ReportUnhandledError(F.Messages, std::current_exception());
    }
}

void TGraphCommands::ShowMixedGraph()
{
    try {
        MixedGraph();
    } catch (const std::bad_alloc&) {
        ReportOutOfMemory(F.Messages, TMemoryCommand::ShowGraph);
    } catch (...) {
        ReportUnhandledError(F.Messages, std::current_exception());
    }
}

void TGraphCommands::TableGraph()
{
    // Without an active page or a window factory nothing happens, and a page lacking a list or a
    // table is skipped without a message.
    const int active = F.Pages.ActivePage();
    if (active < 0 || !F.Windows)
        return;
    const TSensorPage& page = F.Pages.Page(active);
    if (!page.List || !page.Table)
        return;
    const TTable& table = *page.Table;

    // Lives until the worker returns, early returns and exceptions included.
    TProgressHider hider(F.Progress);
    // Ordering the rows takes the whole bar, and the single step jumps straight to the end. With 0
    // rows, last is -1 and no step is made.
    const int32_t last = LastPosition(table.RecordCount());
    F.Progress.ShowProgress(PreparingCaption, last);
    const std::vector<uint32_t> rows = RowsInTimeOrder(table);
    if (last >= 0)
        F.Progress.StepProgress(last);
    if (!HasGraphField(table)) {
        F.Messages.Warning(QString::fromLatin1(NoDataText));
        return;
    }

    std::unique_ptr<IGraphWindow> window = F.Windows->CreateGraphWindow(F.Owner);
    const QString label = F.FileLabel();
    window->SetCaption(QLatin1String(CaptionPrefix) + label);
    IGraphScope& scope = window->Scope();
    // For example, "label - tab caption".
    scope.SetTitle((label + QStringLiteral(" - ") + F.Pages.TabCaption(active)).toStdString());

    // The bar restarts with the same maximum for the build, and FillTableGraph steps it column by
    // column.
    F.Progress.ShowProgress(BuildingCaption, last);
    // Points are drawn when post-processing is none. The radio input page's table is passed so
    // that its channels get the fixed input ranges.
    const TGraphOptions options{F.Settings.PostProcessing == ppNone, F.Pages.Page(TxInputPage).Table};
    // False means no visible field; the window is destroyed without ever being shown.
    if (!FillTableGraph(scope, table, rows, options, F.Progress)) {
        F.Messages.Warning(QString::fromLatin1(NoDataText));
        return;
    }
    const std::string model = F.ModelName();
    const std::string listName = page.ListName.toStdString();
    // Placement and stored channel settings are applied before ShowModal, and saved only after it
    // returns, so what is stored is what the user left.
    LoadPlacement(window->Widget());
    // With NoStore, nothing is read or written, but LoadPlacement still centres the window.
    if (!F.Settings.NoStore)
        LoadTableGraphSettings(F.Store, scope, model, listName);
    window->ShowModal();
    if (!F.Settings.NoStore) {
        SavePlacement(window->Widget());
        SaveTableGraphSettings(F.Store, scope, model, listName);
    }
}

void TGraphCommands::MixedGraph()
{
    if (!F.Windows)
        return;
    const std::string model = F.ModelName();
    // Cancel returns silently, while OK with nothing checked gives a warning.
    const TMixedFieldChoice choice = ChooseMixedFields(F.Owner, F.Pages, F.Store, model, false, F.Settings.NoStore);
    if (!choice.Accepted)
        return;
    if (choice.Chosen.Tables.empty()) {
        F.Messages.Warning(QString::fromLatin1(NothingSelectedText));
        return;
    }

    TProgressHider hider(F.Progress);
    // The preparation maximum is the total row count itself: 500 rows give 500, and the count is
    // capped at INT32_MAX.
    F.Progress.ShowProgress(PreparingCaption, LastPosition(choice.Chosen.TotalRows) + 1);
    const TMixedTable mixed = BuildMixedTable(
        choice.Chosen.Tables, [this](const TTable& t) { return GetTableHintSuffix(t, F.Pages); }, F.Progress);

    // Rows times columns summed over the sources. For example, 100 rows by 2 columns plus 50 by 3
    // gives 350, so the maximum is 349. FillMixedGraph reaches step 349 at its last column.
    uint64_t samples = 0;
    for (const TMixedSource& source : mixed.Sources)
        samples += source.Rows.size() * source.Columns.size();
    F.Progress.ShowProgress(BuildingCaption, LastPosition(samples));
    std::unique_ptr<IGraphWindow> window = F.Windows->CreateGraphWindow(F.Owner);
    const QString label = F.FileLabel();
    window->SetCaption(QLatin1String(CaptionPrefix) + label);
    IGraphScope& scope = window->Scope();
    scope.SetTitle((label + QLatin1String(MixedTitleSuffix)).toStdString());

    const TGraphOptions options{F.Settings.PostProcessing == ppNone, F.Pages.Page(TxInputPage).Table};
    FillMixedGraph(scope, mixed, options, F.Progress);
    LoadPlacement(window->Widget());
    if (!F.Settings.NoStore)
        LoadMixedGraphSettings(F.Store, scope, model);
    window->ShowModal();
    if (!F.Settings.NoStore) {
        SavePlacement(window->Widget());
        SaveMixedGraphSettings(F.Store, scope, model);
    }
}

// Centred on the main window; then, with storage on, where the user left it last, fitted to the screens.
void TGraphCommands::LoadPlacement(QWidget* window)
{
    // Keeps the window's size and moves its centre onto the centre of the owner's top-level
    // window.
    if (F.Owner) {
        QRect g = window->geometry();
        g.moveCenter(F.Owner->window()->geometry().center());
        window->setGeometry(g);
    }
    if (F.Settings.NoStore)
        return;
    // The centred geometry is passed as the defaults; when nothing stored is read back, the window
    // stays centred.
    const QRect current = window->geometry();
    const TFormPlacement defaults{current.left(), current.top(), current.width(), current.height(), wsNormal};
    const std::optional<TFormPlacement> stored = LoadFormPlacement(F.Store, GraphFormKeyName, defaults);
    if (!stored)
        return;
    // The available geometry of each screen, so the stored rectangle can be fitted onto the
    // screens that exist now.
    QList<QRect> screens;
    for (QScreen* screen : QGuiApplication::screens())
        screens.append(screen->availableGeometry());
    const TFormPlacement p = FitPlacement(*stored, defaults, screens);
    window->setGeometry(p.Rect());
    // The normal rectangle is set first and the maximized state added on top of it.
    if (p.State == wsMaximized)
        window->setWindowState(window->windowState() | Qt::WindowMaximized);
}

void TGraphCommands::SavePlacement(const QWidget* window)
{
    // normalGeometry is the rectangle before maximizing, so a maximized window stores its restore
    // size together with wsMaximized. When normalGeometry is invalid, the current geometry is used
    // instead.
    QRect r = window->normalGeometry();
    if (!r.isValid())
        r = window->geometry();
    const int32_t state = window->isMaximized() ? wsMaximized : wsNormal;
    SaveFormPlacement(F.Store, GraphFormKeyName, {r.left(), r.top(), r.width(), r.height(), state});
}
