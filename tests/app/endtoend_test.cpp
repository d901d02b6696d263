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

// The width a cell needs to show its text whole: the view's own delegate measures it with the font, margins
// and alignment of the cell, and the grid line takes a pixel of the column.
int CellNeed(QTableView* list, const QModelIndex& index)
{
    QStyleOptionViewItem option;
    option.initFrom(list);
    option.font = list->font();
    option.fontMetrics = QFontMetrics(option.font);
    return list->itemDelegate()->sizeHint(option, index).width() + (list->showGrid() ? 1 : 0);
}

// The width a caption needs in the header's font, with room for the sort arrow any column may carry.
int CaptionNeed(QHeaderView* header, const QString& caption)
{
    QStyleOptionHeader option;
    option.initFrom(header);
    option.text = caption;
    option.orientation = Qt::Horizontal;
    option.sortIndicator = QStyleOptionHeader::SortDown;
    return header->style()->sizeFromContents(QStyle::CT_HeaderSection, &option, QSize(), header).width();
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
            QAbstractItemModel* model = list->model();
            QHeaderView* header = list->horizontalHeader();
            if (model->rowCount() == 0)
                continue;
            filled.insert(p);
            for (int c = 0; c < model->columnCount(); ++c) {
                const QString caption = model->headerData(c, Qt::Horizontal).toString();
                SCOPED_TRACE(std::string(PageDefs[p].ListName) + " " + caption.toStdString());
                const int width = header->sectionSize(c);
                EXPECT_GE(width, CaptionNeed(header, caption));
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
                    const int n = CellNeed(list, model->index(row, c));
                    if (n > need) {
                        need = n;
                        widest = text.first;
                    }
                }
                EXPECT_GE(width, need) << widest.toStdString();
            }
        }
    }
    for (int p = 0; p < PageCount; ++p)
        EXPECT_TRUE(filled.count(p)) << "the log leaves " << PageDefs[p].ListName << " empty";
    w.close();
}
