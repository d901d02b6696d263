// Times the raw-data window in the real main window on a page of over a million rows: opening it on a
// row (the window built, shown, filled and painted) and each Prev and Next step with the repaints it
// causes, at the top, in the middle and at the end of the page, also with the page sorted by another
// column. Prints the median of several runs.
//
//   inspector_bench              a generated log whose one flight fills pages of over a million rows
//   inspector_bench rows.tlm     that file instead
//
// Runs on the platform Qt picks (offscreen when QT_QPA_PLATFORM is not set). Settings stay in memory.
#include "benchutil.h"
#include "windowbench.h"

#include "inspector/rawdata.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTableView>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

struct TBench : TBenchWindow {
    int Page = 0;

    explicit TBench(const std::string& path) : TBenchWindow(path)
    {
        Main.Settings().PostProcessing = ppNone;
        SessionsList(Main).SelectSession(LargestSession());
        Page = FullestPage();
        Main.Pages().SetActivePage(Page);
        QCoreApplication::processEvents();
    }
    const TSensorPage& P() { return Main.Pages().Page(Page); }
    const TTelemetrySession& Session() const
    {
        return *Main.Sessions().at(static_cast<size_t>(Main.SelectedSessionRow()));
    }
};

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    try {
        const std::string rows = argc > 1 ? std::string(argv[1]) : MillionRowsLog();
        const std::string folder = UseTemporaryUserFolders("quorlin-inspector-bench");
        int qargc = 1;
        char name[] = "inspector_bench";
        char* qargv[] = {name, nullptr};
        QApplication app(qargc, qargv);
        {
            TBench b(rows);
            const int count = static_cast<int>(b.P().Model->RowCount());
            std::printf("page %s: %d rows, session of %zu records\n", qPrintable(b.Main.Pages().TabCaption(b.Page)),
                        count, b.Session().Count());
            const int runs = 9;
            for (bool sorted : {false, true}) {
                if (sorted)
                    b.Main.Pages().ListViewColumnClick(b.Page, 1);
                for (int row : {0, count / 2, count - 1}) {
                    std::vector<double> open, prev, next;
                    for (int run = 0; run < runs; ++run) {
                        b.P().List->selectRow(row);
                        std::unique_ptr<TfmRawData> w;
                        open.push_back(TimeMs([&] {
                            w = std::make_unique<TfmRawData>(&b.Main, b.P().List, *b.P().Table, b.Session(),
                                                             [](const QString&) {});
                            w->show();
                            QCoreApplication::processEvents();
                        }));
                        auto* bbPrev = w->findChild<QPushButton*>(QStringLiteral("bbPrev"));
                        auto* bbNext = w->findChild<QPushButton*>(QStringLiteral("bbNext"));
                        if (bbNext->isEnabled())
                            next.push_back(TimeMs([&] {
                                bbNext->click();
                                QCoreApplication::processEvents();
                            }));
                        if (bbPrev->isEnabled())
                            prev.push_back(TimeMs([&] {
                                bbPrev->click();
                                QCoreApplication::processEvents();
                            }));
                        if (run == 0)
                            std::printf("  row %d: %s at %s\n", row,
                                        qPrintable(w->findChild<QLabel*>(QStringLiteral("laOffset"))->text()),
                                        qPrintable(w->findChild<QLabel*>(QStringLiteral("laTimestamp"))->text()));
                        w.reset();
                        QCoreApplication::processEvents();
                    }
                    std::printf("%s, row %d: open median %.2f ms", sorted ? "sorted by a value" : "time order", row,
                                Median(open));
                    if (!prev.empty())
                        std::printf(", Prev median %.2f ms", Median(prev));
                    if (!next.empty())
                        std::printf(", Next median %.2f ms", Median(next));
                    std::printf("\n");
                }
            }
        }
        std::filesystem::remove_all(folder);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
