// Times the graphs from the main window's "Graph Data" button to the moment the graph window is shown,
// with every channel and sample handed to the scope: the page graph of the fullest page, and a mixed graph
// of 10 fields from 5 pages (from the selection dialog's OK): once up to the scope calls (a recording scope
// that draws nothing), once to the real graph window's first picture. Prints the median of several runs.
//
//   graph_bench              the generated 200 MB benchmark log and a log whose pages hold a million rows
//   graph_bench some.tlm     that file instead
//
// Runs on the platform Qt picks (offscreen when QT_QPA_PLATFORM is not set). Settings stay in memory.
#include "benchutil.h"
#include "loggen.h"
#include "windowbench.h"

#include "app/appsettings.h"
#include "app/fieldselection.h"
#include "app/graphwindow.h"
#include "app/mainwindow.h"
#include "app/sensorpages.h"
#include "platform/memorysettingsstore.h"
#include "support/quietgraphservices.h"
#include "support/recordingscope.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// A graph window whose ShowModal stops the clock. With a real graph window inside, the clock stops once
// that window is shown and has drawn its first picture; otherwise a recording scope keeps what it is given
// and nothing is drawn.
class TTimedWindow final : public IGraphWindow {
public:
    TTimedWindow(QWidget* owner, std::unique_ptr<IGraphWindow> real, TStopwatch*& clock, double& ms, size_t& samples)
        : FWidget(owner, Qt::Window),
          FReal(std::move(real)),
          FClock(clock),
          FMs(ms),
          FSamples(samples)
    {
    }
    IGraphScope& Scope() override { return FReal ? FReal->Scope() : FScope; }
    QWidget* Widget() override { return FReal ? FReal->Widget() : &FWidget; }
    void SetCaption(const QString& caption) override
    {
        if (FReal)
            FReal->SetCaption(caption);
    }
    void ShowModal() override
    {
        if (FReal) {
            FReal->Widget()->show();
            QCoreApplication::processEvents();
            FMs = FClock ? FClock->Seconds() * 1000 : -1;
            FReal->Widget()->hide();
            return;
        }
        FMs = FClock ? FClock->Seconds() * 1000 : -1;
        FSamples = 0;
        for (const auto& c : FScope.Channels)
            FSamples += c.Values.size();
    }

private:
    QWidget FWidget;
    std::unique_ptr<IGraphWindow> FReal;
    scopetest::TRecordingScope FScope;
    TStopwatch*& FClock;
    double& FMs;
    size_t& FSamples;
};

// Graph windows for the clock; real ones (drawn) when Drawn is set.
class TTimedWindows final : public IGraphWindowFactory {
public:
    explicit TTimedWindows(TSettingsStore& store)
        : FReal(store, &FQuiet)
    {
    }
    std::unique_ptr<IGraphWindow> CreateGraphWindow(QWidget* owner) override
    {
        return std::make_unique<TTimedWindow>(owner, Drawn ? FReal.CreateGraphWindow(owner) : nullptr, Clock, Ms,
                                              Samples);
    }
    TStopwatch* Clock = nullptr;
    double Ms = -1;
    size_t Samples = 0;
    bool Drawn = false;

private:
    TQuietGraphServices FQuiet;
    TGraphWindows FReal;
};

struct TWindow {
    TMemorySettingsStore Store;
    TSilentMessages Messages;
    TNoDialogs Dialogs;
    TNoRegistration Registrar;
    TTimedWindows Graphs{Store};
    TfmMain Main{Services(), {}};

    TMainServices Services()
    {
        TMainServices s{Store, Messages, Dialogs, Registrar};
        s.GraphWindows = &Graphs;
        return s;
    }
    explicit TWindow(const std::string& path)
    {
        SessionsList(Main).SelectSession(OpenForBench(Main, path));
        QCoreApplication::processEvents();
    }
    // Pages shown with at least `fields` fields after Timestamp, fullest first, then widest.
    std::vector<int> PagesByRows(int fields = 1)
    {
        std::vector<int> pages;
        for (int i = 0; i < Main.Pages().Count(); ++i)
            if (Main.Pages().TabVisible(i) && i != TextGenPage && Main.Pages().Page(i).Table->FieldCount() > fields)
                pages.push_back(i);
        std::stable_sort(pages.begin(), pages.end(), [this](int a, int b) {
            const TTable& x = *Main.Pages().Page(a).Table;
            const TTable& y = *Main.Pages().Page(b).Table;
            if (x.RecordCount() != y.RecordCount())
                return x.RecordCount() > y.RecordCount();
            return x.FieldCount() > y.FieldCount();
        });
        return pages;
    }
    void SetCombine(bool on)
    {
        auto* box = Main.findChild<QCheckBox*>(QStringLiteral("cbCombine"));
        if (box->isChecked() != on)
            box->click();
    }
    void ClickGraph() { Main.findChild<QPushButton*>(QStringLiteral("btGraphData"))->click(); }
};

void PageGraph(TWindow& w, int runs)
{
    for (const bool drawn : {false, true}) {
        w.Graphs.Drawn = drawn;
        const int page = w.PagesByRows().front();
        w.Main.Pages().SetActivePage(page);
        w.SetCombine(false);
        std::vector<double> times;
        for (int run = 0; run < runs; ++run) {
            TStopwatch clock;
            w.Graphs.Clock = &clock;
            w.ClickGraph();
            times.push_back(w.Graphs.Ms);
            w.Graphs.Clock = nullptr;
        }
        std::printf("page graph of %s (%u rows, %zu samples), %s: median %.1f ms\n",
                    qPrintable(w.Main.Pages().TabCaption(page)), w.Main.Pages().Page(page).Table->RecordCount(),
                    w.Graphs.Samples, drawn ? "to the first picture" : "to the scope calls", Median(times));
    }
}

// Stores the mixed choice of two fields of each of the five fullest pages, then times from the
// selection dialog's OK to the graph window.
void MixedGraph(TWindow& w, int runs)
{
    const std::vector<int> pages = w.PagesByRows(2);
    if (pages.size() < 2) {
        std::printf("mixed graph: fewer than two pages\n");
        return;
    }
    const std::string model = w.Main.Sessions()[static_cast<size_t>(w.Main.SelectedSessionRow())]->ModelName();
    const std::string key = MixSelectionKeyPath(model, false);
    w.Store.OpenKey(key, true);
    uint64_t rows = 0;
    int fields = 0;
    for (size_t p = 0; p < std::min<size_t>(5, pages.size()); ++p) {
        const TSensorPage& page = w.Main.Pages().Page(pages[p]);
        rows += page.Table->RecordCount();
        const std::string caption = w.Main.Pages().TabCaption(pages[p]).toStdString();
        for (int f = 1; f < page.Table->FieldCount(); ++f) {
            w.Store.WriteBool(page.Table->Fields(f).DisplayLabel() + "_" + caption, f <= 2);
            fields += f <= 2;
        }
    }
    w.Store.CloseKey();
    w.Main.Pages().SetActivePage(pages.front());  // the stored marks override its default marks
    w.SetCombine(true);

    for (const bool drawn : {false, true}) {
        w.Graphs.Drawn = drawn;
        std::vector<double> times;
        for (int run = 0; run < runs; ++run) {
            TStopwatch* clock = nullptr;
            QTimer answer;
            answer.setInterval(1);
            QObject::connect(&answer, &QTimer::timeout, [&] {
                if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                    answer.stop();
                    clock = new TStopwatch;
                    w.Graphs.Clock = clock;
                    dialog->findChild<QPushButton*>(QStringLiteral("btOK"))->click();
                }
            });
            answer.start();
            w.ClickGraph();
            times.push_back(w.Graphs.Ms);
            w.Graphs.Clock = nullptr;
            delete clock;
        }
        std::printf("mixed graph of %d fields from %zu pages (%llu rows, %zu samples), %s: median %.1f ms\n", fields,
                    std::min<size_t>(5, pages.size()), static_cast<unsigned long long>(rows), w.Graphs.Samples,
                    drawn ? "to the first picture" : "to the scope calls", Median(times));
    }
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    try {
        std::vector<std::string> logs;
        if (argc > 1)
            logs.push_back(argv[1]);
        else
            logs = {GeneratedLog("quorlin-bench-200mb.tlm", TLogGenOptions{}), MillionRowsLog()};
        const std::string folder = UseTemporaryUserFolders("quorlin-graph-bench");
        int qargc = 1;
        char name[] = "graph_bench";
        char* qargv[] = {name, nullptr};
        QApplication app(qargc, qargv);
        for (const std::string& log : logs) {
            std::printf("%s\n", std::filesystem::path(log).filename().c_str());
            TWindow w(log);
            PageGraph(w, 7);
            MixedGraph(w, 7);
        }
        std::filesystem::remove_all(folder);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "graph_bench: %s\n", e.what());
        return 1;
    }
    return 0;
}
