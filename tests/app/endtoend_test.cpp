// A generated log with every sensor kind, opened in the real main window: sessions, pages and cells.
#include "app/graphwindow.h"
#include "app/mainwindow.h"
#include "app/pagedefs.h"
#include "app/sensorpages.h"
#include "apptestutil.h"
#include "graphs/slscope.h"
#include "loggen/loggen.h"
#include "support/quietgraphservices.h"
#include "windowtest.h"

#include <QDialog>
#include <QHeaderView>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionHeader>
#include <QStyleOptionViewItem>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

#include <map>
#include <set>

using namespace apptest;
using tlmtest::TlmWriter;

namespace {

// A small generated log of every sensor kind.
std::vector<uint8_t> Generated()
{
    TLogGenOptions options;
    options.TargetBytes = 120 << 10;
    options.FlightSeconds = 20;
    options.AllKinds = true;
    options.Seed = 3;
    return GenerateLog(options);
}

QString WriteGenerated(const TFiles& files)
{
    const std::vector<uint8_t> bytes = Generated();
    const QString path = files.Path(QStringLiteral("generated.tlm"));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) ||
        f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size())) !=
            static_cast<qint64>(bytes.size()))
        return {};
    return path;
}

// Opens a freshly generated log in the window and shows it; false when the log could not be written or the
// window did not come up.
bool OpenGenerated(TfmMain& w, const TFiles& files)
{
    const QString path = WriteGenerated(files);
    if (path.isEmpty())
        return false;
    w.Settings().DoNotAsk = true;
    w.OpenFile(path);
    w.show();
    return QTest::qWaitForWindowExposed(&w);
}

QTableView* List(TfmMain& w, const char* name)
{
    return w.findChild<QTableView*>(QLatin1String(name));
}

QString Cell(QTableView* list, int row, int column)
{
    return list->model()->index(row, column).data().toString();
}

QStringList Header(QTableView* list)
{
    QStringList captions;
    for (int c = 0; c < list->model()->columnCount(); ++c)
        captions << list->model()->headerData(c, Qt::Horizontal).toString();
    return captions;
}

int Column(QTableView* list, const QString& caption)
{
    return static_cast<int>(Header(list).indexOf(caption));
}

}  // namespace

TEST(EndToEnd, GeneratedLogShowsEverySessionsPages)
{
    TServices services;
    TFiles files;
    TfmMain w(services.Main(), {});
    ASSERT_TRUE(OpenGenerated(w, files));
    ASSERT_GE(w.Sessions().size(), 2u);
    EXPECT_EQ(SessionsList(w).SessionCount(), static_cast<int>(w.Sessions().size()));
    EXPECT_EQ(SessionsList(w).SessionRowTexts(0).value(1), QStringLiteral("Trainer 40"));
    EXPECT_EQ(SessionsList(w).SessionRowTexts(1).value(1), QStringLiteral("Heli 450"));

    SessionsList(w).SelectSession(0);
    EXPECT_EQ(w.StatusImageIndex(), 2) << "a fixed-wing model";
    TSensorPages& pages = w.Pages();
    for (int page : {AltPage, RXPage, GPSPage, VarioPage, TextGenPage, SmartBatt2Page})
        EXPECT_TRUE(pages.TabVisible(page)) << PageDefs[page].TabName;
    EXPECT_FALSE(pages.TabVisible(SmartBatt1Page)) << "the log's smart battery is battery 1 of 0 and 1";

    QTableView* voltage = List(w, "lvVoltage");
    ASSERT_NE(voltage, nullptr);
    EXPECT_EQ(Header(voltage), (QStringList{"Timestamp", "Voltage (V)"}));
    EXPECT_EQ(Cell(voltage, 0, 0), QStringLiteral("0:00:00.00"));
    EXPECT_EQ(Cell(voltage, 1, 0), QStringLiteral("0:00:00.10"));
    EXPECT_TRUE(Cell(voltage, 0, 1).startsWith(QStringLiteral("25."))) << Cell(voltage, 0, 1).toStdString();

    QTableView* gps = List(w, "lvGPS");
    const int speed = Column(gps, QStringLiteral("Speed (km/h)"));
    ASSERT_GT(speed, 0);
    EXPECT_EQ(Column(gps, QStringLiteral("Latitude")), speed + 3);
    // 47 degrees and 30.0000 minutes north.
    EXPECT_TRUE(Cell(gps, 0, Column(gps, QStringLiteral("Latitude"))).startsWith(QStringLiteral("+47.50000")));

    // The battery reports six cells: the other cell columns are gone.
    QTableView* battery = List(w, "lvSmartBatt2");
    EXPECT_GE(Column(battery, QStringLiteral("Cell 6 (mV)")), 0);
    EXPECT_EQ(Column(battery, QStringLiteral("Cell 7 (mV)")), -1);

    QTableView* text = List(w, "lvTextGen");
    ASSERT_GT(text->model()->rowCount(), 0);
    EXPECT_EQ(Cell(text, 0, Column(text, QStringLiteral("Text"))), QStringLiteral("Battery OK"));

    // Sorting the GPS page by speed with a click on its header.
    pages.SetActivePage(GPSPage);
    QCoreApplication::processEvents();
    QHeaderView* header = gps->horizontalHeader();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(speed) + 5, header->height() / 2));
    const int rows = gps->model()->rowCount();
    ASSERT_GT(rows, 10);
    EXPECT_LE(Cell(gps, 0, speed).toDouble(), Cell(gps, rows / 2, speed).toDouble());
    EXPECT_LE(Cell(gps, rows / 2, speed).toDouble(), Cell(gps, rows - 1, speed).toDouble());
    EXPECT_EQ(header->sortIndicatorSection(), speed);
    EXPECT_EQ(header->sortIndicatorOrder(), Qt::AscendingOrder);

    // Another session keeps the GPS page in front.
    SessionsList(w).SelectSession(1);
    EXPECT_EQ(w.StatusImageIndex(), 3) << "a helicopter";
    EXPECT_EQ(pages.ActivePage(), GPSPage);
    EXPECT_EQ(header->sortIndicatorSection(), 0) << "sorted by time again";
    EXPECT_EQ(Cell(gps, 0, 0), QStringLiteral("0:00:00.00"));
    EXPECT_TRUE(services.Messages.Log.empty());
    w.close();
}

TEST(EndToEnd, GraphDataOpensTheGraphWindowWithAChannelPerVisibleColumn)
{
    TServices services;
    TFiles files;
    TQuietGraphServices graphServices;
    TGraphWindows graphWindows(services.Store, &graphServices);
    TMainServices mainServices = services.Main();
    mainServices.GraphWindows = &graphWindows;
    TfmMain w(mainServices, {});
    ASSERT_TRUE(OpenGenerated(w, files));
    SessionsList(w).SelectSession(0);
    w.Pages().SetActivePage(GPSPage);
    QStringList columns = Header(List(w, "lvGPS"));
    columns.removeFirst();  // the time is the X axis

    QString caption;
    QStringList channels;
    int utcTag = -1;
    TModalAnswer answer(QStringLiteral("fmGraph"), [&](QWidget* window) {
        caption = window->windowTitle();
        auto* scope = window->findChild<TSLScope*>(QStringLiteral("SLScope"));
        for (int c = 0; scope && c < scope->ChannelCount(); ++c) {
            channels << QString::fromStdString(scope->ChannelName(c));
            if (scope->ChannelName(c) == "UTC Time")
                utcTag = scope->ChannelTag(c);
        }
        static_cast<QDialog*>(window)->reject();
    });
    QTest::mouseClick(w.findChild<QPushButton*>(QStringLiteral("btGraphData")), Qt::LeftButton);
    EXPECT_TRUE(answer.Seen());
    EXPECT_TRUE(caption.startsWith(QStringLiteral("Graph Data - "))) << caption.toStdString();
    EXPECT_EQ(channels, columns);
    ASSERT_TRUE(columns.contains(QStringLiteral("UTC Time")));
    EXPECT_EQ(utcTag, 1) << "clock times are shown as time texts";
}

namespace {

// Every column of a list is as wide as its caption with a sort arrow and as the widest text its cells show,
// in the font each cell is drawn in (bold for an alarm on a gap row).
void ExpectColumnsFitCaptionsAndTexts(QTableView* list)
{
    QAbstractItemModel* model = list->model();
    QHeaderView* header = list->horizontalHeader();
    for (int c = 0; c < model->columnCount(); ++c) {
        const QString caption = model->headerData(c, Qt::Horizontal).toString();
        SCOPED_TRACE(list->objectName().toStdString() + " " + caption.toStdString());
        const int width = header->sectionSize(c);
        EXPECT_GE(width, windowtest::CaptionNeed(header, caption, true));
        // The widest cell of each distinct text and font of the column.
        std::map<std::pair<QString, bool>, int> texts;
        for (int r = 0; r < model->rowCount(); ++r) {
            const QModelIndex index = model->index(r, c);
            const QVariant font = index.data(Qt::FontRole);
            texts.emplace(std::pair(index.data().toString(), font.isValid() && font.value<QFont>().bold()), r);
        }
        int need = 0;
        QString widest;
        for (const auto& [text, row] : texts) {
            const int n = windowtest::CellNeed(list, model->index(row, c));
            if (n > need) {
                need = n;
                widest = text.first;
            }
        }
        EXPECT_GE(width, need) << widest.toStdString();
    }
}

// A main window whose lists draw in `scale` times the default font, with `log` opened in it.
std::unique_ptr<TfmMain> OpenScaled(TServices& services, const TFiles& files, const TlmWriter& log, int scale)
{
    auto w = std::make_unique<TfmMain>(services.Main(), QStringList());
    w->Settings().DoNotAsk = true;
    for (int p = 0; p < w->Pages().Count(); ++p) {
        QTableView* list = w->Pages().Page(p).List;
        QFont font = list->font();
        font.setPointSize(font.pointSize() * scale);
        list->setFont(font);
        list->horizontalHeader()->setFont(font);
    }
    w->OpenFile(files.Write(QStringLiteral("log.tlm"), log));
    return w;
}

}  // namespace

// A fresh start (nothing stored) with a log that fills every page: each column of each page opens as wide as
// its caption with a sort arrow and as every text its cells show.
TEST(EndToEnd, EveryColumnOpensWideEnoughForItsCaptionAndItsTexts)
{
    // The generated log's smart battery is battery 1; a session of battery 0 after it fills the first page.
    tlmtest::TlmWriter log;
    log.raw(Generated());
    windowtest::Begin(log, "Trainer 40");
    for (uint32_t ts = 100; ts < 200; ts += 10) {
        log.record(ts, 0x42,
                   tlmtest::Payload().u8(0, 0x00).u8(1, 31).le32(2, 65000).le16(6, 1800).le16(8, 3990).le16(10, 4020));
        tlmtest::Payload cells;
        cells.u8(0, 0x10).u8(1, 31);
        for (int c = 0; c < 6; ++c)
            cells.le16(2 + 2 * c, static_cast<uint16_t>(4000 - c * 3));
        log.record(ts, 0x42, cells);
    }
    TServices services;
    TFiles files;
    TfmMain w(services.Main(), {});
    w.Settings().DoNotAsk = true;
    w.OpenFile(files.Write(QStringLiteral("filled.tlm"), log));
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    TSensorPages& pages = w.Pages();
    std::set<int> filled;
    for (int s = 0; s < SessionsList(w).SessionCount(); ++s) {
        SessionsList(w).SelectSession(s);
        for (int p = 0; p < PageCount; ++p) {
            QTableView* list = pages.Page(p).List;
            if (list->model()->rowCount() == 0)
                continue;
            filled.insert(p);
            ExpectColumnsFitCaptionsAndTexts(list);
        }
    }
    for (int p = 0; p < PageCount; ++p)
        EXPECT_TRUE(filled.count(p)) << "the log leaves " << PageDefs[p].ListName << " empty";
    w.close();
}

// The text generator's lines are read from the log's code page: the longest a record carries, of the
// widest characters there are, opens whole in its column at any font.
TEST(EndToEnd, TextColumnOpensWideEnoughForTheLongestLines)
{
    const std::vector<std::string> lines = {"THROTTLE HOLD",         "Battery OK",         std::string(13, 'W'),
                                            std::string(13, 'M'),    std::string(13, '@'), std::string(13, '%'),
                                            std::string(13, '\x89'),   // per mille sign
                                            std::string(13, '\xC6'),   // AE ligature
                                            std::string(13, '\x97')};  // em dash
    TlmWriter log;
    windowtest::Begin(log, "Trainer 40");
    uint32_t ts = 100;
    for (const std::string& line : lines) {
        tlmtest::Payload p;
        p.u8(0, 1);
        for (size_t i = 0; i < line.size(); ++i)
            p.u8(1 + static_cast<int>(i), static_cast<uint8_t>(line[i]));
        log.record(ts += 10, 0x0C, p);
    }
    for (int scale : {1, 2}) {
        SCOPED_TRACE(scale);
        TServices services;
        TFiles files;
        std::unique_ptr<TfmMain> w = OpenScaled(services, files, log, scale);
        SessionsList(*w).SelectSession(0);
        QTableView* list = w->Pages().Page(TextGenPage).List;
        const int text = Column(list, QStringLiteral("Text"));
        ASSERT_GT(text, 0);
        ASSERT_EQ(list->model()->rowCount(), static_cast<int>(lines.size()));
        EXPECT_EQ(Cell(list, 0, text), QStringLiteral("THROTTLE HOLD"));
        EXPECT_EQ(Cell(list, 6, text), QString(13, QChar(0x2030)));
        ExpectColumnsFitCaptionsAndTexts(list);
    }
}

namespace {

// A GPS record pair: eight satellites, a 3D fix, 10 degrees north and 179 degrees and `minutes`
// ten-thousandths of a minute west, where the longitude's text is at its longest.
void GpsFarWest(TlmWriter& w, uint32_t ts, int minutes)
{
    w.record(ts, 0x17, tlmtest::Payload().u8(6, windowtest::Bcd(8)));
    tlmtest::Payload p;
    p.u8(5, windowtest::Bcd(10));
    p.u8(6, windowtest::Bcd(minutes % 100)).u8(7, windowtest::Bcd(minutes / 100 % 100));
    p.u8(8, windowtest::Bcd(minutes / 10000)).u8(9, windowtest::Bcd(79));
    // North, a hundred degrees more, west; fixed in 3D.
    p.u8(13, 0x01 | 0x04 | 0x08 | 0x20);
    w.record(ts, 0x16, p);
}

}  // namespace

// A GPS row beyond the alarm distance right after a time gap shows its cells white in bold; the widest
// longitude stands in such a row and still opens whole, at any font.
TEST(EndToEnd, BoldAlarmCellsOpenWideEnoughForTheirTexts)
{
    TlmWriter log;
    tlmtest::Header h;
    h.name = "Trainer 40";
    log.header(h).gpsSetup(0, 1, 10).endSetup();
    GpsFarWest(log, 100, 580000);  // home, 179 degrees 58 minutes west
    GpsFarWest(log, 110, 580000);
    GpsFarWest(log, 300, 599999);  // after a gap, 3.6 km away
    for (int scale : {1, 2}) {
        SCOPED_TRACE(scale);
        TServices services;
        TFiles files;
        for (auto [name, value] : {std::pair{"Enabled", 1}, {"Gap", 44}}) {
            ASSERT_TRUE(services.Store.OpenKey(ModelKeyPath("Trainer 40", "Timegap"), true));
            services.Store.WriteInteger(name, value);
            services.Store.CloseKey();
        }
        std::unique_ptr<TfmMain> w = OpenScaled(services, files, log, scale);
        w->Settings().PostProcessing = ppNone;
        SessionsList(*w).SelectSession(0);
        QTableView* list = w->Pages().Page(GPSPage).List;
        const int longitude = Column(list, QStringLiteral("Longitude"));
        ASSERT_GT(longitude, 0);
        ASSERT_EQ(list->model()->rowCount(), 3);
        const QModelIndex alarm = list->model()->index(2, longitude);
        EXPECT_EQ(alarm.data().toString(), QStringLiteral("-180.0000000"));
        const QVariant font = alarm.data(Qt::FontRole);
        ASSERT_TRUE(font.isValid() && font.value<QFont>().bold()) << "the alarm on the gap row is bold";
        EXPECT_FALSE(list->model()->index(1, longitude).data(Qt::FontRole).isValid());
        ExpectColumnsFitCaptionsAndTexts(list);
    }
}
