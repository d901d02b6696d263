// Times the sensor lists' pop-up commands in the real main window on a page of over a million rows:
// opening the list menu (with one row and with every row selected), copying 100,000 selected rows to
// the clipboard (Ctrl+C, also on the widest page with enough rows) and deleting 100,000 selected rows (the Delete key, answered Yes), each as a
// block of rows and as every tenth row. Prints the median of several runs.
//
//   pagecmds_bench              a generated log whose one flight fills pages of over a million rows
//   pagecmds_bench rows.tlm     that file instead
//
// Runs on the platform Qt picks (offscreen when QT_QPA_PLATFORM is not set). Settings stay in memory.
#include "benchutil.h"
#include "loggen.h"
#include "windowbench.h"

#include "app/mainwindow.h"
#include "app/sensorpages.h"
#include "platform/memorysettingsstore.h"

#include <QApplication>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMenu>
#include <QTableView>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

// Questions are answered Yes, so that every delete goes ahead.
class TYesMessages final : public IMessageService {
public:
    void Error(const QString& text) override { std::fprintf(stderr, "error: %s\n", qPrintable(text)); }
    void Warning(const QString&) override {}
    void Information(const QString&) override {}
    bool Question(const QString&) override { return true; }
};

class TKeptClipboard final : public IClipboardService {
public:
    void SetText(const QString& text) override { Text = text; }
    QString Text;
};

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

struct TWindow {
    TMemorySettingsStore Store;
    TYesMessages Messages;
    TNoDialogs Dialogs;
    TNoRegistration Registrar;
    TKeptClipboard Clipboard;
    TfmMain Main{Services(), {}};
    int Session = 0;
    int Page = 0;

    TMainServices Services()
    {
        TMainServices s{Store, Messages, Dialogs, Registrar};
        s.Clipboard = &Clipboard;
        return s;
    }
    explicit TWindow(const std::string& path)
    {
        Session = OpenForBench(Main, path);
        Reselect();
    }
    // Builds the session's tables again (all rows back) and shows the fullest page.
    void Reselect()
    {
        SessionsList(Main).SelectSession(-1);
        SessionsList(Main).SelectSession(Session);
        Page = 0;
        for (int i = 0; i < Main.Pages().Count(); ++i)
            if (Main.Pages().Page(i).Model->RowCount() > Main.Pages().Page(Page).Model->RowCount())
                Page = i;
        Main.Pages().SetActivePage(Page);
        QCoreApplication::processEvents();
    }
    QTableView* List() { return Main.Pages().Page(Page).List; }
    uint32_t Rows() { return Main.Pages().Page(Page).Model->RowCount(); }
    // Selects `count` rows: a block from the top, or every `step`-th row.
    void Select(int count, int step)
    {
        const TSensorListModel& model = *Main.Pages().Page(Page).Model;
        const int columns = model.columnCount() - 1;
        QItemSelection selection;
        if (step == 1) {
            selection.select(model.index(0, 0), model.index(count - 1, columns));
        } else {
            for (int i = 0; i < count; ++i)
                selection.append(QItemSelectionRange(model.index(i * step, 0), model.index(i * step, columns)));
        }
        List()->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    }
    void Key(QEvent::Type type, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QKeyEvent e(type, key, modifiers);
        QCoreApplication::sendEvent(List(), &e);
    }
    void OpenMenu()
    {
        emit List()->customContextMenuRequested(QPoint(4, 4));
        if (auto* menu = Main.findChild<QMenu*>(QStringLiteral("pmListView")))
            menu->hide();
    }
};

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    try {
        std::string rows;
        if (argc > 1) {
            rows = argv[1];
        } else {
            rows = MillionRowsLog();
        }
        const std::string folder = UseTemporaryUserFolders("quorlin-pagecmds-bench");
        int qargc = 1;
        char name[] = "pagecmds_bench";
        char* qargv[] = {name, nullptr};
        QApplication app(qargc, qargv);
        {
            TWindow w(rows);
            std::printf("page %s: %u rows, %d columns\n", qPrintable(w.Main.Pages().TabCaption(w.Page)), w.Rows(),
                        w.Main.Pages().Page(w.Page).Model->columnCount());
            const int runs = 7;
            const int count = 100000;

            std::vector<double> one, all;
            for (int run = 0; run < runs; ++run) {
                w.Select(1, 1);
                one.push_back(TimeMs([&] { w.OpenMenu(); }));
                w.List()->selectAll();
                all.push_back(TimeMs([&] { w.OpenMenu(); }));
            }
            const auto* menu = w.Main.findChild<QMenu*>(QStringLiteral("pmListView"));
            std::printf("open the list menu (%lld items), one row selected: median %.2f ms\n",
                        static_cast<long long>(menu ? menu->actions().size() : 0), Median(one));
            std::printf("open the list menu, every row selected: median %.2f ms\n", Median(all));

            for (int step : {1, 10}) {
                std::vector<double> copy;
                for (int run = 0; run < runs; ++run) {
                    w.Select(count, step);
                    copy.push_back(TimeMs([&] { w.Key(QEvent::KeyPress, Qt::Key_C, Qt::ControlModifier); }));
                }
                std::printf("copy %d rows (%s): median %.1f ms, %lld characters\n", count,
                            step == 1 ? "a block" : "every tenth row", Median(copy),
                            static_cast<long long>(w.Clipboard.Text.size()));
            }
            // Copy on the widest page that holds enough rows.
            const int fullest = w.Page;
            for (int i = 0; i < w.Main.Pages().Count(); ++i) {
                const TSensorListModel& m = *w.Main.Pages().Page(i).Model;
                if (m.RowCount() >= 2u * count &&
                    m.columnCount() > w.Main.Pages().Page(w.Page).Model->columnCount())
                    w.Page = i;
            }
            if (w.Page != fullest) {
                w.Main.Pages().SetActivePage(w.Page);
                std::vector<double> copy;
                for (int run = 0; run < runs; ++run) {
                    w.Select(count, 1);
                    copy.push_back(TimeMs([&] { w.Key(QEvent::KeyPress, Qt::Key_C, Qt::ControlModifier); }));
                }
                std::printf("copy %d rows of page %s (%d columns): median %.1f ms, %lld characters\n", count,
                            qPrintable(w.Main.Pages().TabCaption(w.Page)),
                            w.Main.Pages().Page(w.Page).Model->columnCount(), Median(copy),
                            static_cast<long long>(w.Clipboard.Text.size()));
            }

            for (int step : {1, 10}) {
                std::vector<double> del;
                for (int run = 0; run < runs; ++run) {
                    w.Reselect();
                    const uint32_t before = w.Rows();
                    w.Select(count, step);
                    del.push_back(TimeMs([&] { w.Key(QEvent::KeyRelease, Qt::Key_Delete); }));
                    if (w.Rows() != before - count)
                        throw std::runtime_error("the delete did not remove the selected rows");
                }
                std::printf("delete %d rows (%s): median %.1f ms\n", count,
                            step == 1 ? "a block" : "every tenth row", Median(del));
            }
        }
        std::filesystem::remove_all(folder);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "error: %s\n", e.what());
        return 1;
    }
    return 0;
}
