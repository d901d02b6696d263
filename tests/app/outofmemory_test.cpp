// Running out of memory while a log loads, while its sessions are listed and while a session's tables are
// built: the user is told, the program goes on, and the window is left as without the file (or, for a
// build, without a selected session).
#include "allocfail.h"
#include "core/parser.h"
#include "windowtest.h"

#include <QLabel>
#include <QTreeView>
#include <QPushButton>

#include <new>

using namespace apptest;
using namespace windowtest;

namespace {

const QString ReadText = QStringLiteral("There is not enough memory to read \"big.tlm\".");

class OutOfMemory : public Window {
protected:
    void TearDown() override { allocfail::Disarm(); }

    // A main window whose loads go through parse; the file named on the command line, when given, opens
    // at start-up.
    TfmMain& Create(TParseEntry parse, const QStringList& arguments = {})
    {
        TMainServices services = Services.Main();
        services.Parse = std::move(parse);
        Put(std::string(SettingsKey), "DoNotAsk", 1);
        W = std::make_unique<TfmMain>(services, arguments);
        return *W;
    }
    QString FileNameLabel() { return Find<QLabel>("laFileName")->text(); }
    // The window as without a file.
    void ExpectNoFile()
    {
        EXPECT_TRUE(W->Sessions().empty());
        EXPECT_EQ(SessionsList(*W).SessionCount(), 0);
        EXPECT_EQ(Find<QTreeView>("lvSessions")->model()->rowCount(), 0);
        EXPECT_EQ(FileNameLabel(), QString());
        EXPECT_EQ(W->FullFileName(), QString());
        EXPECT_EQ(W->StatusImageIndex(), 0);
        EXPECT_FALSE(Find<QPushButton>("btExport")->isEnabled());
        EXPECT_TRUE(ShownPages().isEmpty());
    }
};

// The real parse; for "big.tlm" it then reports that memory ran out, as the parser does when an
// allocation fails, and leaves the sessions read so far for the window to drop.
TParseResult ParseThenRunOut(const std::string& name, TSessionList* sessions, const TParseOptions& options,
                             IParseProgress* progress)
{
    TParseResult r = ParseLogFile(name, sessions, options, progress);
    if (name.ends_with("big.tlm")) {
        r.Ok = false;
        r.OutOfMemory = true;
        r.Error = ReadText.toStdString();
    }
    return r;
}

// The real parse; for "big.tlm" memory then runs out in a way the parser does not catch.
TParseResult ParseThenThrow(const std::string& name, TSessionList* sessions, const TParseOptions& options,
                            IParseProgress* progress)
{
    TParseResult r = ParseLogFile(name, sessions, options, progress);
    if (name.ends_with("big.tlm"))
        throw std::bad_alloc();
    return r;
}

}  // namespace

TEST_F(OutOfMemory, LoadThatRanOutOfMemoryLeavesTheWindowWithoutTheFile)
{
    struct TCase {
        const char* What;
        TParseEntry Parse;
        bool CommandLine;
    };
    const TCase cases[] = {
        {"the result says so", ParseThenRunOut, false},
        {"the result says so, at start-up", ParseThenRunOut, true},
        {"the parse throws", ParseThenThrow, false},
        {"the parse throws, at start-up", ParseThenThrow, true},
    };
    const QString loaded = Files.Write(QStringLiteral("loaded.tlm"), MakeLog(2, 5));
    const QString big = Files.Write(QStringLiteral("big.tlm"), MakeLog(3, 5));
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        Services.Messages.Log.clear();
        TfmMain& m = Create(c.Parse, c.CommandLine ? QStringList{big} : QStringList{});
        if (!c.CommandLine) {
            m.OpenFile(loaded);
            ASSERT_EQ(SessionsList(m).SessionCount(), 2) << "the window has a file before";
            m.OpenFile(big);
        }
        EXPECT_EQ(Services.Messages.Log, (std::vector<TMessage>{{"error", ReadText}}))
            << "the error box, and no \"No sessions were found.\"";
        ExpectNoFile();
        Services.Messages.Log.clear();
    }
}

TEST_F(OutOfMemory, FillingTheSessionsListRunsOutOfMemory)
{
    const QString big = Files.Write(QStringLiteral("big.tlm"), MakeLog(1, 5));
    // Many sessions, then every large block refused: the list's index of them cannot be made.
    TfmMain& m = Create([](const std::string&, TSessionList* sessions, const TParseOptions&, IParseProgress*) {
        sessions->clear();
        for (int i = 0; i < 20000; ++i)
            sessions->push_back(std::make_unique<TTelemetrySession>(TTelemetrySession::VLMR_TLM_SESSION_HEADER{}, 0, 1,
                                                                    "Trainer", 0, 10000));
        allocfail::FailFrom(64 * 1024);
        return TParseResult{};
    });
    m.Settings().DoNotAsk = true;
    m.OpenFile(big);
    EXPECT_TRUE(allocfail::Failed());
    EXPECT_EQ(Services.Messages.Log,
              (std::vector<TMessage>{{"error", "There is not enough memory to list the sessions of \"big.tlm\"."}}));
    ExpectNoFile();
}

TEST_F(OutOfMemory, BuildingASessionRunsOutOfMemory)
{
    TlmWriter w;
    Begin(w, "Trainer");
    for (uint32_t t = 0; t < 40000; ++t)
        Voltage(w, 100 + t, 1200);
    Begin(w, "Heli", 1);
    Voltage(w, 100, 1200);
    Voltage(w, 110, 1200);
    TfmMain& m = Open(w);
    SessionsList(m).SelectSession(1);
    ASSERT_EQ(ShownPages(), QStringList{"Voltage"});

    // Every large block refused: the first session's columns cannot be made.
    allocfail::FailFrom(100 * 1024);
    SessionsList(m).SelectSession(0);
    EXPECT_TRUE(allocfail::Failed());
    EXPECT_EQ(Services.Messages.Log,
              (std::vector<TMessage>{{"error", "There is not enough memory to show session #1."}}));
    EXPECT_EQ(m.SelectedSessionRow(), -1);
    EXPECT_TRUE(ShownPages().isEmpty());
    EXPECT_EQ(m.StatusImageIndex(), 1);
    EXPECT_FALSE(m.Progress().Visible());
    EXPECT_FALSE(Find<QPushButton>("btExport")->isEnabled());
    EXPECT_EQ(SessionsList(m).SessionCount(), 2) << "the file stays";

    // With memory again the session is shown.
    Services.Messages.Log.clear();
    SessionsList(m).SelectSession(0);
    EXPECT_EQ(ShownPages(), QStringList{"Voltage"});
    EXPECT_EQ(Page(VoltagePage).Model->RowCount(), 40000u);
    EXPECT_TRUE(Services.Messages.Log.empty());
}
