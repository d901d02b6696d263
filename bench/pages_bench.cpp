// Times the sensor pages in the real main window: selecting the largest session of a log and showing
// every page it fills, sorting a page of a million rows by a value column, and what a repaint of a list
// costs at its top, middle and end (cells asked for, milliseconds).
//
//   pages_bench                         the generated 200 MB benchmark log and a generated log whose
//                                       one flight fills pages of over a million rows
//   pages_bench big.tlm [rows.tlm]      those files instead
//
// Runs on the platform Qt picks (offscreen when QT_QPA_PLATFORM is not set). Settings stay in memory.
#include "benchutil.h"
#include "windowbench.h"
#include "loggen.h"

#include "app/mainwindow.h"
#include "app/sessionsview.h"
#include "app/sensorpages.h"
#include "platform/memorysettingsstore.h"

#include <QApplication>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QTableView>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// Counts the cells a view asks for (display texts only).
class TCountingProxy final : public QIdentityProxyModel {
public:
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role == Qt::DisplayRole)
            ++Cells;
        return QIdentityProxyModel::data(index, role);
    }
    mutable long Cells = 0;
};

struct TWindow {
    TMemorySettingsStore Store;
    TSilentMessages Messages;
    TNoDialogs Dialogs;
    TNoRegistration Registrar;
    TfmMain Main{TMainServices{Store, Messages, Dialogs, Registrar}, {}};

    explicit TWindow(const std::string& path)
    {
        Main.resize(1200, 800);
        Main.show();
        QCoreApplication::processEvents();
        Main.Settings().DoNotAsk = true;
        TStopwatch sw;
        Main.OpenFile(QString::fromStdString(path));
        std::printf("%s: %zu sessions, loaded in %.2f s\n", path.c_str(), Main.Sessions().size(), sw.Seconds());
    }
    int LargestSession() const { return ::LargestSession(Main.Sessions()); }
    int FullestPage() { return ::FullestPage(Main.Pages()); }
    void Show(int page)
    {
        Main.Pages().SetActivePage(page);
        Main.Pages().Page(page).List->viewport()->repaint();
    }
};

// Selects the largest session and brings every page it fills to the front once, painted.
void SelectAndShowPages(TWindow& w)
{
    const int row = w.LargestSession();
    std::printf("largest session: #%d, %zu records\n", row + 1, w.Main.Sessions()[static_cast<size_t>(row)]->Count());
    const uint64_t before = CurrentRss();
    for (int run = 0; run < 3; ++run) {
        SessionsList(w.Main).SelectSession(-1);
        QCoreApplication::processEvents();
        TStopwatch sw;
        SessionsList(w.Main).SelectSession(row);
        const double selected = sw.Seconds();
        int shown = 0;
        for (int page = 0; page < w.Main.Pages().Count(); ++page) {
            if (!w.Main.Pages().TabVisible(page))
                continue;
            w.Show(page);
            ++shown;
        }
        std::printf("  select (tables built, %d pages refreshed): %.0f ms; with every page shown and painted: %.0f ms\n",
                    shown, selected * 1000, sw.Seconds() * 1000);
    }
    std::printf("  memory of the shown session's tables and pages: %.1f MB\n",
                (static_cast<double>(CurrentRss()) - static_cast<double>(before)) / 1048576.0);
}

// Repaints of a list at its top, middle and end, through a view of the same size that counts the cells.
void Scrolling(TWindow& w, int page)
{
    const TSensorPage& p = w.Main.Pages().Page(page);
    TCountingProxy proxy;
    proxy.setSourceModel(p.Model);
    QTableView view;
    view.setModel(&proxy);
    view.verticalHeader()->hide();
    view.verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view.verticalHeader()->setDefaultSectionSize(p.List->verticalHeader()->defaultSectionSize());
    view.resize(p.List->size());
    view.show();
    QCoreApplication::processEvents();
    const int rows = proxy.rowCount();
    for (int target : {0, rows / 2, rows - 1}) {
        view.scrollTo(proxy.index(target, 0), QAbstractItemView::PositionAtTop);
        proxy.Cells = 0;
        TStopwatch sw;
        view.viewport()->repaint();
        std::printf("  repaint at row %d of %d: %ld cells asked, %.1f ms\n", target, rows, proxy.Cells,
                    sw.Seconds() * 1000);
    }
}

void SortBigPage(TWindow& w)
{
    TStopwatch sw;
    SessionsList(w.Main).SelectSession(w.LargestSession());
    std::printf("select the session of %zu records: %.0f ms\n", w.Main.Sessions()[0]->Count(), sw.Seconds() * 1000);
    const int page = w.FullestPage();
    const TSensorPage& p = w.Main.Pages().Page(page);
    w.Show(page);
    // The first value column of a number field.
    int column = 1;
    while (column < p.Model->columnCount() && !p.Model->Columns()[static_cast<size_t>(column)].Field->IsNumeric())
        ++column;
    std::printf("page %s: %u rows; sorting by \"%s\"\n", qPrintable(w.Main.Pages().TabCaption(page)),
                p.Model->RowCount(), p.Model->Columns()[static_cast<size_t>(column)].Caption.c_str());
    const char* what[] = {"ascending", "descending", "by time again"};
    const int clicks[] = {column, column, 0};
    for (int i = 0; i < 3; ++i) {
        TStopwatch sw;
        w.Main.Pages().ListViewColumnClick(page, clicks[i]);
        p.List->viewport()->repaint();
        std::printf("  header click, %s, painted: %.0f ms\n", what[i], sw.Seconds() * 1000);
    }
    Scrolling(w, page);
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    try {
        const std::string big = argc > 1 ? argv[1] : GeneratedLog("quorlin-bench-200mb.tlm", TLogGenOptions{});
        std::string rows;
        if (argc > 2) {
            rows = argv[2];
        } else {
            rows = MillionRowsLog();
        }
        const std::string folder = UseTemporaryUserFolders("quorlin-pages-bench");
        int qargc = 1;
        char name[] = "pages_bench";
        char* qargv[] = {name, nullptr};
        QApplication app(qargc, qargv);
        {
            TWindow w(big);
            SelectAndShowPages(w);
            Scrolling(w, w.FullestPage());
            std::printf("peak RSS: %.0f MB\n", PeakRss() / 1048576.0);
        }
        {
            ResetPeakRss();
            TWindow w(rows);
            SortBigPage(w);
            std::printf("peak RSS: %.0f MB\n", PeakRss() / 1048576.0);
        }
        std::filesystem::remove_all(folder);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "error: %s\n", e.what());
        return 1;
    }
    return 0;
}
