// The open log changed under the window (another program cut it short, emptied it or wrote over it): the
// warning after the user's step, the ".tlm" export that writes nothing, the table exports that say so
// first, and a file that stays as it was. A new file put in its place under its name is no change, and
// the warning follows the file that is open now.
#include "windowtest.h"

#include "app/changedlog.h"
#include "app/pagedefs.h"
#include "app/sessionsview.h"
#include "core/parser.h"

#include <QCheckBox>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace apptest;
using namespace windowtest;

namespace {

// Two sessions of one model with 2000 voltage records each, many pages of the file.
TlmWriter TwoFlights()
{
    TlmWriter w;
    for (const char* model : {"Alpha", "Alpha"}) {  // one group, open
        Begin(w, model);
        for (int r = 0; r < 2000; ++r)
            Voltage(w, static_cast<uint32_t>(100 + r * 10), static_cast<uint16_t>(1200 + r % 100));
    }
    return w;
}

// Whether the text is the one told of a changed "log.tlm": the file, what happened, what to do.
bool SpeaksOfTheChange(const QString& text)
{
    return text.contains(QStringLiteral("\"log.tlm\" changed or became unreadable while it was open")) &&
           text.contains(QStringLiteral("open it again from a readable copy"));
}

// Whether the process maps the file.
bool MapsList(const QString& path)
{
    const std::string name = QFileInfo(path).canonicalFilePath().toStdString();
    std::ifstream maps("/proc/self/maps");
    for (std::string line; std::getline(maps, line);) {
        const std::size_t at = line.find(" /");
        if (at != std::string::npos && line.compare(at + 1, std::string::npos, name) == 0)
            return true;
    }
    return false;
}

// Whether the process holds the file open.
bool HasOpen(const QString& path)
{
    const std::filesystem::path name = QFileInfo(path).canonicalFilePath().toStdString();
    std::error_code ec;
    for (const auto& fd : std::filesystem::directory_iterator("/proc/self/fd", ec)) {
        std::error_code link;
        if (std::filesystem::read_symlink(fd.path(), link) == name)
            return true;
    }
    return false;
}

// What another program does to the open file.
enum class TChange {
    CutShort,  // cut inside the second flight, off a page boundary
    Emptied,
    ZerosOver,    // its last quarter written over with zeros, in place: the same size
    LongerCopy,   // a longer log written over it
    RenamedOver,  // another file put in its place under its name: no change of the open one
};

const char* ChangeName(TChange change)
{
    switch (change) {
    case TChange::CutShort: return "cut short";
    case TChange::Emptied: return "emptied";
    case TChange::ZerosOver: return "written over with zeros";
    case TChange::LongerCopy: return "a longer log written over it";
    case TChange::RenamedOver: return "another file renamed over it";
    }
    return "";
}

class ChangedLog : public Window {
protected:
    // The window, the log opened through the Open button.
    TfmMain& Show()
    {
        W = std::make_unique<TfmMain>(Services.Main(), QStringList{});
        W->Settings().DoNotAsk = true;
        W->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(W.get()));
        OpenByButton(QStringLiteral("log.tlm"), Log);
        return *W;
    }
    // The log written, its time set an hour back (a write right after the opening then always gives the
    // file another time), and opened as the user does.
    void OpenByButton(const QString& name, const TlmWriter& log)
    {
        const QString path = Files.Write(name, log);
        const timespec back{::time(nullptr) - 3600, 0};
        const timespec times[2] = {back, back};
        ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
        Services.FileDialogs.Answer = path;
        QTest::mouseClick(Find<QPushButton>("btOpen"), Qt::LeftButton);
        ASSERT_EQ(W->FullFileName(), path);
    }
    // The user's click on a session in the list.
    void ClickSession(int session)
    {
        auto* list = Find<TSessionsView>("lvSessions");
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->SessionIndex(session)).center());
        ASSERT_EQ(W->SelectedSessionRow(), session);
    }
    // The event loop runs until it waits for the user again: the step has ended.
    static void EndOfStep()
    {
        QEventLoop loop;
        QTimer::singleShot(50, &loop, &QEventLoop::quit);
        loop.exec();
    }
    void Change(TChange change, const QString& name = QStringLiteral("log.tlm"))
    {
        const QByteArray path = QFile::encodeName(Files.Path(name));
        switch (change) {
        case TChange::CutShort: ASSERT_EQ(::truncate(path.constData(), InsideSecond()), 0); break;
        case TChange::Emptied: ASSERT_EQ(::truncate(path.constData(), 0), 0); break;
        case TChange::ZerosOver: {
            const int fd = ::open(path.constData(), O_WRONLY | O_CLOEXEC);
            ASSERT_GE(fd, 0);
            const std::string zeros(Log.size() / 4, '\0');
            const auto at = static_cast<off_t>(Log.size() - zeros.size());
            EXPECT_EQ(::pwrite(fd, zeros.data(), zeros.size(), at), static_cast<ssize_t>(zeros.size()));
            ASSERT_EQ(::close(fd), 0);
            break;
        }
        case TChange::LongerCopy: {
            TlmWriter longer = TwoFlights();
            Begin(longer, "Beta");
            for (int r = 0; r < 100; ++r)
                Voltage(longer, static_cast<uint32_t>(100 + r * 10), 1000);
            longer.save(path.toStdString());
            break;
        }
        case TChange::RenamedOver: {
            const QByteArray other = path + ".new";
            WriteFile(QFile::decodeName(other), std::string(Log.size() / 2, '\0'));
            ASSERT_EQ(::rename(other.constData(), path.constData()), 0);
            break;
        }
        }
    }
    // Off a page boundary, inside the second session.
    off_t InsideSecond() const { return static_cast<off_t>(Log.size() * 3 / 4 + 6); }
    void ExportTo(const QString& name)
    {
        Services.FileDialogs.SaveAnswer = Files.Path(name);
        ClickExport();
    }
    QStringList FolderFiles() const
    {
        return QDir(Files.Path(QString())).entryList(QDir::Files | QDir::NoDotAndDotDot | QDir::Hidden);
    }
    uint32_t VoltageRows() { return Page(VoltagePage).Model->RowCount(); }

    const TlmWriter Log = TwoFlights();
};

}  // namespace

TEST_F(ChangedLog, AnUntouchedFileOrOneRenamedOverShowsAndExportsAsBefore)
{
    for (bool renamedOver : {false, true}) {
        SCOPED_TRACE(renamedOver ? ChangeName(TChange::RenamedOver) : "untouched");
        Services.Messages.Log.clear();
        Show();
        if (renamedOver)
            Change(TChange::RenamedOver);
        for (int session : {1, 0, 1}) {
            ClickSession(session);
            EndOfStep();
            EXPECT_EQ(VoltageRows(), 2000u);
        }
        ExportTo(QStringLiteral("out.tlm"));
        W->Pages().SetActivePage(VoltagePage);
        ExportTo(QStringLiteral("volts.csv"));
        EndOfStep();
        EXPECT_EQ(Services.Messages.Log, std::vector<TMessage>{});
        TSessionList written;
        ASSERT_TRUE(ParseLogFile(QFile::encodeName(Files.Path("out.tlm")).toStdString(), &written, {}, nullptr).Ok);
        ASSERT_EQ(written.size(), 1u);
        EXPECT_EQ(written[0]->Count(), 2000u);
        EXPECT_NE(Contents(Files.Path("volts.csv")).find("12.99"), std::string::npos);
        W.reset();
    }
}

TEST_F(ChangedLog, CutShortEmptiedOrWrittenOverTheWarningComesOnceWhenTheStepEnds)
{
    for (TChange change : {TChange::CutShort, TChange::Emptied, TChange::ZerosOver, TChange::LongerCopy}) {
        SCOPED_TRACE(ChangeName(change));
        Services.Messages.Log.clear();
        Show();
        ClickSession(0);
        EndOfStep();
        ASSERT_EQ(Services.Messages.Log, std::vector<TMessage>{});

        Change(change);
        // The click rebuilds the second flight from what the file holds now: records cut off or written
        // over with zeros read as zeros.
        ClickSession(1);
        if (change == TChange::LongerCopy) {
            EXPECT_EQ(VoltageRows(), 2000u);
        } else {
            EXPECT_LT(VoltageRows(), 2000u);
        }
        EXPECT_EQ(Services.Messages.Log, std::vector<TMessage>{}) << "not inside the step";
        EndOfStep();
        ASSERT_EQ(Services.Messages.Log.size(), 1u);
        EXPECT_EQ(Services.Messages.Log[0].Kind, "warning");
        EXPECT_TRUE(SpeaksOfTheChange(Services.Messages.Log[0].Text)) << Services.Messages.Log[0].Text.toStdString();

        // Once for the file.
        ClickSession(0);
        EndOfStep();
        ClickSession(1);
        EndOfStep();
        EXPECT_EQ(Services.Messages.Log.size(), 1u);
        W.reset();
    }
}

TEST_F(ChangedLog, TheLogExportWritesNothingAndKeepsTheOldFile)
{
    for (TChange change : {TChange::CutShort, TChange::ZerosOver, TChange::LongerCopy}) {
        SCOPED_TRACE(ChangeName(change));
        Show();
        ClickSession(1);
        Change(change);
        WriteFile(Files.Path("out.tlm"), "an older log");
        for (bool all : {false, true}) {
            SCOPED_TRACE(all ? "all sessions" : "the selected session");
            if (Find<QCheckBox>("cbExportAll")->isChecked() != all)
                Find<QCheckBox>("cbExportAll")->click();
            Services.Messages.Log.clear();
            ExportTo(QStringLiteral("out.tlm"));
            ASSERT_GE(Services.Messages.Log.size(), 1u);
            EXPECT_EQ(Services.Messages.Log[0].Kind, "error");
            EXPECT_TRUE(SpeaksOfTheChange(Services.Messages.Log[0].Text))
                << Services.Messages.Log[0].Text.toStdString();
            EXPECT_TRUE(Services.Messages.Log[0].Text.contains(QStringLiteral("No log was written")));
            EXPECT_EQ(Contents(Files.Path("out.tlm")), "an older log");
            EXPECT_EQ(FolderFiles(), (QStringList{"log.tlm", "out.tlm"}));
            EXPECT_FALSE(W->Progress().Visible());
        }
        W.reset();
    }
}

TEST_F(ChangedLog, TableExportsSayItBeforeTheyWrite)
{
    for (TChange change : {TChange::CutShort, TChange::ZerosOver, TChange::LongerCopy}) {
        SCOPED_TRACE(ChangeName(change));
        Services.Messages.Log.clear();
        Show();
        ClickSession(0);
        W->Pages().SetActivePage(VoltagePage);
        Change(change);
        ExportTo(QStringLiteral("volts.csv"));
        ASSERT_EQ(Services.Messages.Log.size(), 1u);
        EXPECT_EQ(Services.Messages.Log[0].Kind, "warning");
        EXPECT_TRUE(SpeaksOfTheChange(Services.Messages.Log[0].Text)) << Services.Messages.Log[0].Text.toStdString();
        // The first flight lies before what was cut or written over: its page is written as it is shown.
        const std::string csv = Contents(Files.Path("volts.csv"));
        EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 2001);
        EndOfStep();
        EXPECT_EQ(Services.Messages.Log.size(), 1u) << "told once";
        W.reset();
    }
}

TEST_F(ChangedLog, TheWarningFollowsTheFileOpenNowAndTheClosedOneIsLetGo)
{
    Show();
    ClickSession(1);
    EndOfStep();
    const QString first = Files.Path(QStringLiteral("log.tlm"));
    ASSERT_TRUE(MapsList(first)) << "a log of many pages is mapped";
    ASSERT_TRUE(HasOpen(first));
    Change(TChange::ZerosOver);
    ClickSession(0);
    EndOfStep();
    ASSERT_EQ(Services.Messages.Log.size(), 1u);
    EXPECT_TRUE(Services.Messages.Log[0].Text.contains(QStringLiteral("\"log.tlm\" changed")));

    // Opening a second log closes the first one: its bytes leave the process, and it is no longer told of.
    OpenByButton(QStringLiteral("second.tlm"), Log);
    EXPECT_FALSE(MapsList(first));
    EXPECT_FALSE(HasOpen(first));
    ClickSession(1);
    EndOfStep();
    EXPECT_EQ(Services.Messages.Log.size(), 1u);

    // A change of the file open now is told anew, by that file's name; the closed one is none of the
    // window's.
    Change(TChange::CutShort);
    Change(TChange::ZerosOver, QStringLiteral("second.tlm"));
    ClickSession(0);
    EndOfStep();
    ASSERT_EQ(Services.Messages.Log.size(), 2u);
    EXPECT_EQ(Services.Messages.Log[1].Kind, "warning");
    EXPECT_TRUE(Services.Messages.Log[1].Text.contains(
        QStringLiteral("\"second.tlm\" changed or became unreadable while it was open")))
        << Services.Messages.Log[1].Text.toStdString();
}
