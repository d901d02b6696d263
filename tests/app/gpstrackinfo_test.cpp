// The GPS track summary window: the figures in their labels, the fixed captions, closing it, and the
// warning in place of the window when the session has no satellite fix.
#include "app/gpstrackinfo.h"
#include "apptestutil.h"
#include "tables/gpstrack.h"
#include "tables/sensortables.h"
#include "tables/tabledefs.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace apptest;

namespace {

// One GPS fix as the tests write it: a time stamp, the satellite count, and the floats of the
// position, heading, speed, altitude and home distance.
struct TRow {
    uint32_t ts;
    int sats;
    float lat, lon, heading, speed, alt, dist;
};

// The table is made from the vtGPS definition and opened before any rows are appended.
std::unique_ptr<TTable> GpsTable(std::initializer_list<TRow> rows)
{
    auto t = CreateSensorTable(*FindSensorTableDef("vtGPS"));
    t->Open();
    for (const TRow& r : rows)
        t->AppendRecord({r.ts, 0, r.speed, r.alt, r.heading, r.lat, r.lon, r.dist, r.sats, 1});
    return t;
}

QString LabelText(QWidget* window, const QString& name)
{
    auto* label = window->findChild<QLabel*>(name);
    // A missing label gives a text that names it, so the mismatch shows in the failure message and
    // the test does not dereference a null.
    return label ? label->text() : QStringLiteral("<no label %1>").arg(name);
}

}  // namespace

TEST(GpsTrackInfo, ShowsTheSummaryAndClosesWithClose)
{
    TRecordingMessages messages;
    QWidget owner;
    owner.setGeometry(200, 150, 900, 700);
    owner.show();
    // Only the rows with 8 satellites count toward the figures; the first row's 99s never show in
    // them. Average speed is (6.25 + 12.5) / 2 = 9.375, shown as 9.38, and the track length is the
    // 0.001° step of latitude, about 111.19 m, which is 364.81 ft.
    auto gps = GpsTable({{0, 2, 0, 0, 0, 99, 99, 99},
                         {100, 8, 0.001f, 20, 90, 6.25f, 328.084f, 0},
                         {6000, 8, 0.002f, 20, 90, 12.5f, 656.168f, 3280.84f}});
    // The window is handed a table sorted by speed, and afterwards that order must still be in
    // place.
    gps->SetIndexFieldNames("Speed DESC");

    struct TShown {
        const char* name;
        const char* caption;
        const char* group;
        const char* value;
    };
    const TShown shown[] = {
        {"laMinSpeed", "Min speed", "Speed summary", "6.25 mph"},
        {"laAvgSpeed", "Avg speed", "Speed summary", "9.38 mph"},
        {"laMaxSpeed", "Max speed", "Speed summary", "12.50 mph"},
        {"laMinAlt", "Min altitude", "Altitude summary", "328.08 ft"},
        {"laAvgAlt", "Avg altitude", "Altitude summary", "492.13 ft"},
        {"laMaxAlt", "Max altitude", "Altitude summary", "656.17 ft"},
        {"laMinDist", "Min distance", "Home distance summary", "0.00 ft"},
        {"laAvgDist", "Avg distance", "Home distance summary", "1640.42 ft"},
        {"laMaxDist", "Max distance", "Home distance summary", "3280.84 ft"},
        {"laTrackTime", "Track duration", "Track summary", "0:01:00.00"},
        {"laLength", "Track length", "Track summary", "364.81 ft"},
    };
    bool closedByButton = false;
    // ASSERT inside this lambda only returns from the lambda, so the caller still gets to close
    // the window.
    auto check = [&](QWidget* w) {
        EXPECT_EQ(w->windowTitle(), QStringLiteral("GPS Track Information"));
        EXPECT_EQ(LabelText(w, QStringLiteral("laTitle")), QStringLiteral("GPS Track Summary Information"));
        auto* picture = w->findChild<QLabel*>(QStringLiteral("imPicture"));
        EXPECT_TRUE(picture && !picture->pixmap().isNull());
        for (const TShown& s : shown) {
            const QString name = QLatin1String(s.name);
            auto* value = w->findChild<QLabel*>(name);
            ASSERT_NE(value, nullptr) << s.name;
            EXPECT_EQ(value->text(), QLatin1String(s.value)) << s.name;
            // Each value must be visible, must have a caption label named after it with "Caption"
            // appended, and must sit directly in a group box with the expected title.
            EXPECT_TRUE(value->isVisible()) << s.name;
            EXPECT_EQ(LabelText(w, name + QStringLiteral("Caption")), QLatin1String(s.caption)) << s.name;
            auto* group = qobject_cast<QGroupBox*>(value->parentWidget());
            ASSERT_NE(group, nullptr) << s.name;
            EXPECT_EQ(group->title(), QLatin1String(s.group)) << s.name;
        }
        // Equal minimum and maximum sizes mean the window cannot be resized.
        EXPECT_EQ(w->minimumSize(), w->maximumSize());
        // The centres are compared on the frame geometry, with two pixels of slack for the window
        // frame.
        EXPECT_LE((w->frameGeometry().center() - owner.frameGeometry().center()).manhattanLength(), 2);
        auto* close = w->findChild<QPushButton*>(QStringLiteral("btClose"));
        ASSERT_NE(close, nullptr);
        EXPECT_EQ(close->text(), QStringLiteral("Close"));
        EXPECT_TRUE(close->isDefault());
    };
    TModalAnswer answer(QStringLiteral("fmGpsTrackInfo"), [&](QWidget* w) {
        check(w);
        if (auto* close = w->findChild<QPushButton*>(QStringLiteral("btClose"))) {
            close->click();
            // A hidden window right after the click shows that the button itself closed it.
            closedByButton = !w->isVisible();
        }
        w->close();  // whatever failed above, the test goes on
    });
    ShowGpsTrackInfo(&owner, *gps, luImperial, messages);
    EXPECT_TRUE(answer.Seen());
    EXPECT_TRUE(closedByButton);
    EXPECT_EQ(answer.Parent(), &owner);
    EXPECT_TRUE(messages.Log.empty());
    // After the window has closed, the caller's index and row order are back: speed 99, then 12.5.
    EXPECT_EQ(gps->IndexFieldNames(), "Speed DESC");
    EXPECT_EQ(gps->RowAt(0), 0u);  // speed 99 first
    EXPECT_EQ(gps->RowAt(1), 2u);
}

TEST(GpsTrackInfo, MetricUnits)
{
    TRecordingMessages messages;
    // Both rows have at least 4 satellites, so both count. The average speed is (10 + 50) / 2 =
    // 30, and the length is again 0.001° of latitude, 111.19 m.
    auto gps = GpsTable({{0, 4, 0.001f, 20, 90, 10, 5, 1}, {250, 5, 0.002f, 20, 90, 50, 15, 3}});
    QString speed, length;
    TModalAnswer answer(QStringLiteral("fmGpsTrackInfo"), [&](QWidget* w) {
        speed = LabelText(w, QStringLiteral("laAvgSpeed"));
        length = LabelText(w, QStringLiteral("laLength"));
        w->close();
    });
    // A null owner is allowed; the window is still shown and answered.
    ShowGpsTrackInfo(nullptr, *gps, luMetric, messages);
    EXPECT_TRUE(answer.Seen());
    EXPECT_EQ(speed, QStringLiteral("30.00 km/h"));
    EXPECT_EQ(length, QStringLiteral("111.19 m"));
}

TEST(GpsTrackInfo, NoFixWarnsInsteadOfTheWindow)
{
    // One table has only rows with 3 and 1 satellites and the other has no rows at all, and both
    // must warn instead of opening the window.
    auto noFix = GpsTable({{0, 3, 10, 20, 90, 5, 5, 5}, {100, 1, 10, 20, 90, 9, 5, 5}});
    auto empty = GpsTable({});
    for (TTable* gps : {noFix.get(), empty.get()}) {
        TRecordingMessages messages;
        gps->SetIndexFieldNames("Speed DESC");
        TModalAnswer answer(QStringLiteral("fmGpsTrackInfo"), [](QWidget* w) { w->close(); }, 200);
        ShowGpsTrackInfo(nullptr, *gps, luMetric, messages);
        // Each pass gets a fresh message recorder, so exactly one warning is expected per table.
        EXPECT_EQ(messages.Log, (std::vector<TMessage>{{"warning", "No sattelite fix in this session"}}));
        // The early return must still leave the caller's index in place.
        EXPECT_EQ(gps->IndexFieldNames(), "Speed DESC");
        EXPECT_FALSE(answer.Seen());
    }
    // Under Speed DESC the row with speed 9 comes before the row with speed 5.
    EXPECT_EQ(noFix->RowAt(0), 1u);
}

TEST(GpsTrackInfo, EnterAndEscapeClose)
{
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
        TfmGpsTrackInfo dialog;
        // The key is posted with a zero timer so that it arrives once exec has started the
        // dialog's event loop.
        QTimer::singleShot(0, &dialog, [&] { QTest::keyClick(&dialog, key); });
        const int result = dialog.exec();
        // Return accepts the dialog and Escape rejects it, and either one hides it.
        EXPECT_EQ(result, key == Qt::Key_Return ? QDialog::Accepted : QDialog::Rejected) << key;
        EXPECT_FALSE(dialog.isVisible());
    }
}
