// The sessions list's model: its tree of groups and sessions checked by Qt's model tester, texts made on
// demand from the sessions, and the display settings it keeps.
#include "app/sessionsmodel.h"

#include <QAbstractItemModelTester>
#include <QFont>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A ratio of 150 makes every pole column read as the pole count over 1.50, so the pole count alone
// tells the sessions apart there.
std::unique_ptr<TTelemetrySession> Session(const std::string& name, uint8_t modelType, uint8_t poles = 0)
{
    auto s = std::make_unique<TTelemetrySession>(TTelemetrySession::VLMR_TLM_SESSION_HEADER{}, 0, 1, name, modelType,
                                                 10000);
    s->SetPolesAndRatio(poles, 150);
    return s;
}

TSessionList Sessions(const std::vector<std::pair<std::string, uint8_t>>& models)
{
    TSessionList list;
    // Poles start at 2 and grow by one per entry, so the session at list index i has i + 2 poles;
    // session 2 therefore shows "4 / 1.50" in the check further down.
    uint8_t poles = 2;
    for (const auto& [name, type] : models)
        list.push_back(Session(name, type, poles++));
    return list;
}

TClockFormat German()
{
    // Offset zero seconds as the system zone, so zone index 0 reads as UTC.
    return {QTimeZone(0), QLocale(QLocale::German, QLocale::Germany)};
}

// Collects what Qt's model tester reports.
class TTesterMessages {
public:
    // The previous handler is kept in FOld so the destructor can put it back; messages of other
    // categories are dropped while this one is installed, since Handler does not pass them on.
    TTesterMessages() { FOld = qInstallMessageHandler(&Handler); }
    ~TTesterMessages() { qInstallMessageHandler(FOld); }
    // Static because the handler is a plain function with no object to write to; each test clears
    // it itself.
    static inline QStringList Seen;

private:
    static void Handler(QtMsgType, const QMessageLogContext& context, const QString& text)
    {
        // The model tester's reports arrive under categories beginning with qt.modeltest; only
        // those are collected.
        if (context.category && QByteArray(context.category).startsWith("qt.modeltest"))
            Seen << text;
    }
    QtMessageHandler FOld;
};

}  // namespace

TEST(SessionsModel, PassesQtsModelTesterThroughFillChangeAndClear)
{
    // Declared before the model and the tester, so the handler is installed before the tester
    // starts checking and removed only after both are destroyed.
    TTesterMessages messages;
    // Seen is static and would otherwise still hold messages from an earlier test.
    TTesterMessages::Seen.clear();
    TSessionsModel model;
    // Warning mode makes the tester log each problem instead of aborting, so all of them are
    // gathered and printed in one failure below.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Warning);
    const TSessionList sessions =
        Sessions({{"Trainer", 0}, {"Heli", 1}, {"Trainer", 0}, {"Glider", 2}, {"Trainer", 0}, {"Heli", 1}});
    // Fill, clock change, shrinking to one group, clearing and refilling with another zone: the
    // tester checks the model across each kind of change.
    model.SetSessions(sessions, 0, German());
    model.SetClockDisplay(24, German());
    const TSessionList fewer = Sessions({{"Heli", 1}});
    model.SetSessions(fewer, 0, German());
    model.Clear();
    model.SetSessions(sessions, 3, German());
    EXPECT_TRUE(TTesterMessages::Seen.isEmpty()) << TTesterMessages::Seen.join(QLatin1Char('\n')).toStdString();
    // The six sessions form three groups, Trainer, Heli and Glider, as repeated names join the
    // group of their first session.
    EXPECT_EQ(model.GroupCount(), 3);
}

TEST(SessionsModel, GroupsRowsAndTexts)
{
    // Trainer with type 0 and Trainer with type 3 get different headers and so separate groups,
    // since the header holds the name and the model type.
    const TSessionList sessions = Sessions({{"Trainer", 0}, {"Heli", 1}, {"Trainer", 0}, {"Trainer", 3}});
    TSessionsModel model;
    model.SetSessions(sessions, 0, German());
    // Top-level rows are the groups, three here, while SessionCount counts all four sessions.
    ASSERT_EQ(model.rowCount(), 3);
    EXPECT_EQ(model.SessionCount(), 4);
    const QStringList headers = {"Trainer [Fixed wing]", "Heli [Helicopter]", "Trainer [Multirotor]"};
    const std::vector<std::vector<int>> members = {{0, 2}, {1}, {3}};
    for (int g = 0; g < 3; ++g) {
        // A group row shows its header in bold in column 0, can only be enabled, not selected,
        // maps to no session (-1) and leaves the other columns empty.
        const QModelIndex group = model.index(g, 0);
        EXPECT_EQ(group.data().toString(), headers[g]);
        EXPECT_TRUE(group.data(Qt::FontRole).value<QFont>().bold());
        EXPECT_EQ(model.flags(group), Qt::ItemIsEnabled) << "a header cannot be selected";
        EXPECT_EQ(model.SessionOf(group), -1);
        EXPECT_EQ(model.index(g, 1).data().toString(), QString()) << "the header spans the row";
        ASSERT_EQ(model.rowCount(group), static_cast<int>(members[g].size()));
        for (int r = 0; r < model.rowCount(group); ++r) {
            const int session = members[g][static_cast<size_t>(r)];
            // Every cell of a session row maps both ways: SessionOf gives the list index and
            // SessionIndex with that index and column gives back the same cell.
            for (int c = 0; c < SessionColumnCount; ++c) {
                const QModelIndex cell = model.index(r, c, group);
                EXPECT_EQ(model.SessionOf(cell), session);
                EXPECT_EQ(model.SessionIndex(session, c), cell);
                // The cell text is the row text from SessionRowTexts, numbered as the list index
                // plus one and with zone 0, so the model adds nothing of its own.
                EXPECT_EQ(cell.data().toString(),
                          ::SessionRowTexts(*sessions[static_cast<size_t>(session)], session + 1, 0, German())[c]);
                // Horizontal alignment comes from the column's RightAligned flag, always combined
                // with vertical centring.
                EXPECT_EQ(cell.data(Qt::TextAlignmentRole).toInt(),
                          static_cast<int>((SessionColumns[c].RightAligned ? Qt::AlignRight : Qt::AlignLeft) |
                                           Qt::AlignVCenter));
                EXPECT_TRUE(model.flags(cell) & Qt::ItemIsSelectable);
            }
        }
    }
    // Group 0, row 1 is session 2: its number is 3 and, with poles starting at 2, it has 4 poles.
    EXPECT_EQ(model.index(1, 0, model.index(0, 0)).data().toString(), QStringLiteral("3"));
    EXPECT_EQ(model.index(1, 3, model.index(0, 0)).data().toString(), QStringLiteral("4 / 1.50"));
    // Index 4 lies past the four sessions and -1 before them; both give an invalid index.
    EXPECT_FALSE(model.SessionIndex(4).isValid());
    EXPECT_FALSE(model.SessionIndex(-1).isValid());
    for (int c = 0; c < SessionColumnCount; ++c)
        EXPECT_EQ(model.headerData(c, Qt::Horizontal).toString(), QString::fromLatin1(SessionColumns[c].Caption));
}

TEST(SessionsModel, DurationsFollowTheClockDisplayItWasGiven)
{
    TSessionList sessions = Sessions({{"Trainer", 0}});
    sessions[0]->SetRtc(1780308000, 100);  // 2026-06-01 10:00:00 UTC
    TSessionsModel model;
    // Zone 15 is UTC+00:00, so the clock shows as 10:00.
    model.SetSessions(sessions, 15, German());
    const QModelIndex duration = model.SessionIndex(0, scDuration);
    EXPECT_TRUE(duration.data().toString().endsWith(QStringLiteral("[01.06.26 10:00:00]"))) << duration.data().toString().toStdString();
    QList<QModelIndex> changed;
    // Records the range of each dataChanged signal so the clock change can be checked cell for
    // cell.
    QObject::connect(&model, &QAbstractItemModel::dataChanged,
                     [&](const QModelIndex& from, const QModelIndex& to) { changed << from << to; });
    model.SetClockDisplay(24, German());
    // Exactly one dataChanged is sent, and its range is the single duration cell of the one
    // session.
    EXPECT_EQ(changed, (QList<QModelIndex>{duration, duration}));
    // Zone 24 is UTC+05:45, so the same clock now reads 15:45.
    EXPECT_TRUE(duration.data().toString().endsWith(QStringLiteral("[01.06.26 15:45:00]")));
}

TEST(SessionsModel, ManyModelsGroupInTheOrderOfTheirFirstSession)
{
    // Every session its own model, then each model once more: as many groups as models, two rows each.
    TSessionList sessions;
    for (int round = 0; round < 2; ++round)
        for (int i = 0; i < 3000; ++i)
            sessions.push_back(Session("Model " + std::to_string(i), static_cast<uint8_t>(i % 4)));
    TSessionsModel model;
    model.SetSessions(sessions, 0, German());
    ASSERT_EQ(model.rowCount(), 3000);
    // The first, a middle and the last group: row 0 holds the first-round session g and row 1 the
    // second-round session g + 3000.
    for (int g : {0, 1234, 2999}) {
        const QModelIndex group = model.index(g, 0);
        EXPECT_EQ(model.rowCount(group), 2);
        EXPECT_EQ(model.SessionOf(model.index(0, 0, group)), g);
        EXPECT_EQ(model.SessionOf(model.index(1, 0, group)), g + 3000);
        EXPECT_EQ(model.SessionIndex(g + 3000), model.index(1, 0, group));
    }
}
