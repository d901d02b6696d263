// The open log changed under the window (another program cut it short or emptied it): the warning after
// the user's step, the ".tlm" export that writes nothing, the table exports that say so first, and a
// file that stays as it was.
#include "windowtest.h"

#include "app/changedlog.h"
#include "app/pagedefs.h"
#include "app/sessionsview.h"
#include "core/parser.h"

#include <QCheckBox>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QTest>
#include <QTimer>

#include <algorithm>

#include <gtest/gtest.h>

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

class ChangedLog : public Window {
protected:
    TfmMain& Show()
    {
        TfmMain& m = Open(Log);
        m.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&m));
        return m;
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
    void CutTo(off_t size) { ASSERT_EQ(::truncate(QFile::encodeName(Files.Path("log.tlm")).constData(), size), 0); }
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

TEST_F(ChangedLog, AnUntouchedFileShowsAndExportsAsBefore)
{
    Show();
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
}

TEST_F(ChangedLog, CutShortOrEmptiedTheWarningComesOnceWhenTheStepEnds)
{
    for (bool emptied : {false, true}) {
        SCOPED_TRACE(emptied ? "emptied" : "cut short");
        Services.Messages.Log.clear();
        Show();
        ClickSession(0);
        EndOfStep();
        ASSERT_EQ(Services.Messages.Log, std::vector<TMessage>{});

        CutTo(emptied ? 0 : InsideSecond());
        // The click rebuilds the second flight from what is left: its lost records read as zeros.
        ClickSession(1);
        EXPECT_LT(VoltageRows(), 2000u);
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
    Show();
    ClickSession(1);
    CutTo(InsideSecond());
    WriteFile(Files.Path("out.tlm"), "an older log");
    for (bool all : {false, true}) {
        SCOPED_TRACE(all ? "all sessions" : "the selected session");
        if (Find<QCheckBox>("cbExportAll")->isChecked() != all)
            Find<QCheckBox>("cbExportAll")->click();
        Services.Messages.Log.clear();
        ExportTo(QStringLiteral("out.tlm"));
        ASSERT_GE(Services.Messages.Log.size(), 1u);
        EXPECT_EQ(Services.Messages.Log[0].Kind, "error");
        EXPECT_TRUE(SpeaksOfTheChange(Services.Messages.Log[0].Text)) << Services.Messages.Log[0].Text.toStdString();
        EXPECT_TRUE(Services.Messages.Log[0].Text.contains(QStringLiteral("No log was written")));
        EXPECT_EQ(Contents(Files.Path("out.tlm")), "an older log");
        EXPECT_EQ(FolderFiles(), (QStringList{"log.tlm", "out.tlm"}));
        EXPECT_FALSE(W->Progress().Visible());
    }
}

TEST_F(ChangedLog, TableExportsSayItBeforeTheyWrite)
{
    Show();
    ClickSession(0);
    W->Pages().SetActivePage(VoltagePage);
    CutTo(InsideSecond());
    ExportTo(QStringLiteral("volts.csv"));
    ASSERT_EQ(Services.Messages.Log.size(), 1u);
    EXPECT_EQ(Services.Messages.Log[0].Kind, "warning");
    EXPECT_TRUE(SpeaksOfTheChange(Services.Messages.Log[0].Text)) << Services.Messages.Log[0].Text.toStdString();
    // The first flight lies before the cut: its page is written as it is shown.
    const std::string csv = Contents(Files.Path("volts.csv"));
    EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 2001);
    EndOfStep();
    EXPECT_EQ(Services.Messages.Log.size(), 1u) << "told once";
}
