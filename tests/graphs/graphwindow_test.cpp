// The graph window: global appearance and zoom through the settings store, the settings dialog and the
// simple-settings routing through its menu and the scope's buttons, time texts, minimising, and Esc.
#include "graphtestutil.h"

#include "graphs/graphwindow.h"
#include "graphs/timetext.h"
#include "platform/memorysettingsstore.h"

#include <qcustomplot.h>

#include <QAccessible>
#include <QAction>
#include <QCheckBox>
#include <QCursor>
#include <QMenu>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>
#include <QWindow>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>

using graphtest::Child;
using graphtest::DrawnSampleAt;
using graphtest::FillChannel;
using graphtest::TNextModal;
using graphtest::TRecordingServices;

namespace {

constexpr std::string_view Root = "SOFTWARE\\Test\\Viewer";
const char* const GlobalKey = "SOFTWARE\\Test\\Viewer\\GraphGlobal";
const char* const ZoomKey = "SOFTWARE\\Test\\Viewer\\GraphZoom";

class GraphWindowTest : public ::testing::Test {
protected:
    std::unique_ptr<TfmGraph> Make()
    {
        auto w = std::make_unique<TfmGraph>(nullptr, Store, std::string(Root), Services);
        return w;
    }
    // Two channels, "Alt" and "Speed", over 100 s.
    static void Fill(TfmGraph& w)
    {
        TSLScope& s = w.Scope();
        std::vector<float> values(10000);
        for (std::size_t i = 0; i < values.size(); ++i)
            values[i] = static_cast<float>(std::sin(i * 0.01) * 10);
        FillChannel(s, 0, values);
        s.SetChannelName(0, "Alt");
        const int c = s.AddChannel();
        FillChannel(s, c, values);
        s.SetChannelName(c, "Speed");
    }
    void WriteGlobal(const char* name, int32_t value)
    {
        ASSERT_TRUE(Store.OpenKey(GlobalKey, true));
        Store.WriteInteger(name, value);
        Store.CloseKey();
    }
    std::optional<int32_t> ReadInt(const char* key, const char* name)
    {
        if (!Store.OpenKey(key, false))
            return std::nullopt;
        const std::optional<int32_t> v = Store.ReadInteger(name);
        Store.CloseKey();
        return v;
    }
    static QCustomPlot* Plot(TfmGraph& w) { return w.findChild<QCustomPlot*>(QStringLiteral("DataView")); }

    TMemorySettingsStore Store;
    TRecordingServices Services;
};

}  // namespace

TEST_F(GraphWindowTest, TheFirstWindowShowsTheScopesLookAndCreatesTheKey)
{
    {
        auto w = Make();
        EXPECT_EQ(w->objectName(), "fmGraph");
        EXPECT_EQ(w->windowTitle(), "Graph Data");
        EXPECT_FALSE(w->SaveZooming());
        EXPECT_FALSE(w->SimpleSettings());
        EXPECT_EQ(w->Scope().BackgroundColor(), 0x000000u);
        EXPECT_EQ(w->Scope().XAxisColor(), 0xFFFFFFu);
        EXPECT_EQ(w->Scope().TrackColor(0), 0x0000FFu);
        EXPECT_EQ(w->Scope().ButtonSize(), 16);
        EXPECT_EQ(w->Scope().AxisLabel(XAxisIndex), "Time");
        EXPECT_EQ(w->Scope().ChannelName(0), "Channel0");
        EXPECT_EQ(&w->GraphScope(), static_cast<IGraphScope*>(&w->Scope()));
    }
    EXPECT_EQ(ReadInt(GlobalKey, "SimpleSettings"), 0);
    EXPECT_EQ(ReadInt(GlobalKey, "SaveZooming"), 0);
    EXPECT_EQ(ReadInt(GlobalKey, "Background"), 0);
    EXPECT_EQ(ReadInt(GlobalKey, "ToobarSize"), 16);
    EXPECT_FALSE(Store.KeyExists(ZoomKey));
}

TEST_F(GraphWindowTest, StoredAppearanceIsAppliedAndABadValueSpoilsNothingElse)
{
    WriteGlobal("Background", 0x303030);
    WriteGlobal("ToobarSize", 4000);  // out of range: the current size
    WriteGlobal("NavMode", 1);
    WriteGlobal("SaveZooming", 1);
    ASSERT_TRUE(Store.OpenKey(GlobalKey, false));
    Store.WriteString("Grid", "green");  // wrong kind
    Store.CloseKey();
    {
        auto w = Make();
        EXPECT_EQ(w->Scope().BackgroundColor(), 0x303030u);
        EXPECT_EQ(w->Scope().ButtonSize(), 16);
        EXPECT_EQ(w->Scope().NavigateMode(), nmPan);
        EXPECT_EQ(w->Scope().GridColor(), 0x008000u);
        EXPECT_TRUE(w->SaveZooming());
        EXPECT_TRUE(w->SimpleSettings());  // the key lacks it
        w->Scope().SetBackgroundColor(0x112233);
    }
    EXPECT_EQ(ReadInt(GlobalKey, "Background"), 0x112233);
    EXPECT_EQ(ReadInt(GlobalKey, "Grid"), 0x008000);
    EXPECT_EQ(ReadInt(GlobalKey, "NavMode"), 1);
    EXPECT_EQ(ReadInt(GlobalKey, "SimpleSettings"), 1);
}

TEST_F(GraphWindowTest, SettingsDialogAppliesOnOKOnly)
{
    auto w = Make();
    QAction* settings = w->findChild<QAction*>(QStringLiteral("miSettings"));
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(settings->text(), "Settings...");
    {
        TNextModal modal([](QWidget* d) {
            Child<QSpinBox>(d, "seToolbarSize")->stepUp();
            Child<QCheckBox>(d, "cbSimpleSettings")->setChecked(true);
            Child(d, "btCancel")->click();
        });
        settings->trigger();
        EXPECT_EQ(modal.Seen(), "fmGraphSettings");
    }
    EXPECT_EQ(w->Scope().ButtonSize(), 16);
    EXPECT_FALSE(w->SimpleSettings());
    Services.Colors = {0x00FFFF};
    {
        TNextModal modal([](QWidget* d) {
            Child<QSpinBox>(d, "seToolbarSize")->stepUp();
            Child<QCheckBox>(d, "cbSaveZooming")->setChecked(true);
            Child(d, "sbGridColor")->click();
            Child(d, "btOK")->click();
        });
        settings->trigger();
    }
    EXPECT_EQ(w->Scope().ButtonSize(), 32);
    EXPECT_TRUE(w->SaveZooming());
    EXPECT_EQ(w->Scope().GridColor(), 0x00FFFFu);
    {
        TNextModal modal([](QWidget* d) { Child(d, "btDefault")->click(); });
        settings->trigger();
    }
    EXPECT_EQ(w->Scope().ButtonSize(), 16);
    EXPECT_FALSE(w->SaveZooming());
    EXPECT_TRUE(w->SimpleSettings());
    EXPECT_EQ(w->Scope().GridColor(), 0x008000u);
}

TEST_F(GraphWindowTest, SimpleSettingsRoutesEditorsToTheChannelDialog)
{
    auto w = Make();
    Fill(*w);
    w->show();
    w->Scope().ReplotNow();
    auto close = [](QWidget* d) { static_cast<QDialog*>(d)->reject(); };
    {
        TNextModal modal(close);
        w->Scope().Button(TScopeButton::Setup)->click();
        EXPECT_EQ(modal.Seen(), "fmChannelEditor");
    }
    WriteGlobal("SimpleSettings", 1);
    auto simple = Make();
    Fill(*simple);
    simple->show();
    simple->Scope().ReplotNow();
    {
        TNextModal modal(close);
        simple->Scope().Button(TScopeButton::Setup)->click();
        EXPECT_EQ(modal.Seen(), "fmChannelSettings");
    }
    {
        // A click on the X axis.
        QCPAxisRect* rect = Plot(*simple)->axisRect();
        const QPoint p(rect->center().x(), rect->bottom() + 4);
        TNextModal modal(close);
        QMouseEvent press(QEvent::MouseButtonPress, p, p, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QMouseEvent release(QEvent::MouseButtonRelease, p, p, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(Plot(*simple), &press);
        QApplication::sendEvent(Plot(*simple), &release);
        QApplication::processEvents();
        EXPECT_EQ(modal.Seen(), "fmChannelSettings");
    }
}

TEST_F(GraphWindowTest, ZoomIsRememberedByChannelNameOnlyWhenTheUserZoomed)
{
    WriteGlobal("SaveZooming", 1);
    {
        auto never = Make();  // never shown: stores no zoom
        Fill(*never);
    }
    EXPECT_FALSE(Store.KeyExists(ZoomKey));
    TZoomRange zoomedX, zoomedSpeed;
    {
        auto w = Make();
        Fill(*w);
        w->Scope().ZoomAxisTo(1, -50, 50);  // the program's range is no zoom
        w->show();
        w->Scope().ReplotNow();
        EXPECT_FALSE(w->Scope().IsZoomed());
        w->Scope().Button(TScopeButton::XYZoomOn)->click();
        w->Scope().Button(TScopeButton::ZoomIn)->click();
        zoomedX = w->Scope().AxisRange(XAxisIndex);
        zoomedSpeed = w->Scope().AxisRange(1);
    }
    EXPECT_EQ(ReadInt(ZoomKey, "Zoomed"), 1);
    {
        // Another graph: "Speed" now is channel 0, "Alt" is missing.
        auto w = Make();
        FillChannel(w->Scope(), 0, std::vector<float>(500, 1.0f));
        w->Scope().SetChannelName(0, "Speed");
        w->show();
        EXPECT_TRUE(w->Scope().IsZoomed());
        EXPECT_EQ(w->Scope().AxisRange(XAxisIndex), zoomedX);
        EXPECT_EQ(w->Scope().AxisRange(0), zoomedSpeed);
        w->Scope().Button(TScopeButton::ZoomOff)->click();  // closed unzoomed
    }
    EXPECT_EQ(ReadInt(ZoomKey, "Zoomed"), 0);
    {
        auto w = Make();
        FillChannel(w->Scope(), 0, std::vector<float>(500, 1.0f));
        w->Scope().SetChannelName(0, "Speed");
        w->show();
        EXPECT_FALSE(w->Scope().IsZoomed());
        EXPECT_EQ(w->Scope().AxisRange(XAxisIndex), (TZoomRange{0, 4.99}));
    }
    // The old ranges stay stored.
    ASSERT_TRUE(Store.OpenKey(ZoomKey, false));
    EXPECT_EQ(Store.ReadFloat("XAxix_Min"), zoomedX.Min);
    EXPECT_EQ(Store.ReadFloat("Speed_max"), zoomedSpeed.Max);
    Store.CloseKey();
}

TEST_F(GraphWindowTest, AxisAndHitLabelsAreTimeTexts)
{
    auto w = Make();
    Fill(*w);
    TSLScope& s = w->Scope();
    s.SetAxisPrecision(0, 2);
    s.SetChannelTag(1, 1);  // clock times in hundredths on axis 1
    s.ZoomAxisTo(1, 4523000, 4524000);
    s.ZoomAxisTo(XAxisIndex, 1, 2);
    w->show();
    s.ReplotNow();
    QCustomPlot* plot = Plot(*w);
    const QVector<QString> x = plot->xAxis->tickVectorLabels();
    ASSERT_FALSE(x.isEmpty());
    for (const QString& t : x)
        EXPECT_TRUE(t.startsWith(QStringLiteral("0:00:0"))) << t.toStdString();
    const QVector<QString> y1 = plot->axisRect()->axis(QCPAxis::atLeft, 1)->tickVectorLabels();
    ASSERT_FALSE(y1.isEmpty());
    for (const QString& t : y1)
        EXPECT_TRUE(t.startsWith(QStringLiteral("12:3"))) << t.toStdString();
    const QVector<QString> y0 = plot->yAxis->tickVectorLabels();
    ASSERT_FALSE(y0.isEmpty());
    EXPECT_FALSE(y0[0].contains(QLatin1Char(':')));

    // The hit label over channel 0's sample at 1.57 s, value 10.
    const QPoint p(static_cast<int>(std::lround(plot->xAxis->coordToPixel(1.57))),
                   static_cast<int>(std::lround(plot->yAxis->coordToPixel(10.0))));
    QMouseEvent move(QEvent::MouseMove, p, plot->mapToGlobal(p), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(plot, &move);
    EXPECT_EQ(w->HoveredChannel(), 0);
    EXPECT_EQ(s.HitLabelText(), "0:00:01.57 : 10.00");
}

TEST_F(GraphWindowTest, CopyToClipboardPutsThePictureThere)
{
    auto w = Make();
    Fill(*w);
    w->show();
    QAction* copy = w->findChild<QAction*>(QStringLiteral("miCopyToClipboard"));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->text(), "Copy to clipboard");
    EXPECT_EQ(copy->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_C));
    copy->trigger();
    ASSERT_EQ(Services.ClipboardImages.size(), 1u);
    EXPECT_FALSE(Services.ClipboardImages[0].isNull());
}

// A right-click on a dense curve and "Copy to clipboard" clicked in the pop-up menu, over the curve: the read-out
// follows the pointer to the menu item, but the copied picture is the clean one the toolbar's copy button gives,
// without the tracking line, the hit circle or the label.
TEST_F(GraphWindowTest, CopyFromThePopupMenuGivesThePictureOfTheToolbarsCopy)
{
    struct TCursorBack {
        QPoint At = QCursor::pos();
        ~TCursorBack() { QCursor::setPos(At); }
    } cursorBack;
    WriteGlobal("TrackColor", 0x0000FF);     // red
    WriteGlobal("DataHintColor", 0xFF8000);  // azure
    auto w = Make();
    TSLScope& s = w->Scope();
    // A band of noise filling most of the data area's height: wherever the menu item stands, it is on the curve.
    std::vector<float> band(20000);
    for (std::size_t i = 0; i < band.size(); ++i)
        band[i] = static_cast<float>(std::sin(static_cast<double>(i) * 1.3) * 10);
    FillChannel(s, 0, band);
    s.SetChannelColor(0, 0x00FF00);
    s.ZoomAxisTo(0, -11, 11);
    w->resize(900, 560);
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    s.ReplotNow();
    QCustomPlot* plot = Plot(*w);
    QMenu* menu = w->findChild<QMenu*>(QStringLiteral("PopupMenu"));
    QAction* copy = w->findChild<QAction*>(QStringLiteral("miCopyToClipboard"));
    ASSERT_NE(menu, nullptr);
    ASSERT_NE(copy, nullptr);
    auto pointTo = [&](QWidget* under, const QPoint& inUnder) {
        QCursor::setPos(under->mapToGlobal(inUnder));
        QTest::mouseMove(under, inUnder);
        QApplication::processEvents();
    };

    const QPoint sample(plot->axisRect()->left() + plot->axisRect()->width() / 3,
                        static_cast<int>(std::floor(plot->yAxis->coordToPixel(band[6000]))));
    pointTo(w.get(), plot->mapTo(w.get(), sample));
    ASSERT_NE(s.HitLabelText(), "");
    QTest::mouseClick(w->windowHandle(), Qt::RightButton, Qt::NoModifier, plot->mapTo(w.get(), sample));
    ASSERT_TRUE(menu->isVisible());
    const QPoint item = menu->actionGeometry(copy).center();
    pointTo(menu, item);
    QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, item);
    QApplication::processEvents();
    ASSERT_FALSE(menu->isVisible());
    ASSERT_EQ(Services.ClipboardImages.size(), 1u);
    // The read-out now stands at the menu item's place, on the curve, as drawn.
    const QPoint left = plot->mapFromGlobal(menu->mapToGlobal(item));
    ASSERT_TRUE(plot->axisRect()->rect().contains(left));
    EXPECT_NE(s.HitLabelText(), "");

    QToolButton* button = s.Button(TScopeButton::Copy);
    pointTo(w.get(), button->mapTo(w.get(), button->rect().center()));
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_EQ(Services.ClipboardImages.size(), 2u);
    const QImage fromMenu = Services.ClipboardImages[0].convertToFormat(QImage::Format_RGB32);
    const QImage fromToolbar = Services.ClipboardImages[1].convertToFormat(QImage::Format_RGB32);
    EXPECT_TRUE(fromMenu == fromToolbar) << "the two pictures differ";
    int red = 0, azure = 0;
    for (int y = 0; y < fromMenu.height(); ++y)
        for (int x = 0; x < fromMenu.width(); ++x) {
            const QRgb c = fromMenu.pixel(x, y);
            red += qRed(c) > 200 && qGreen(c) < 60 && qBlue(c) < 60;
            azure += qBlue(c) > 200 && std::abs(qGreen(c) - 0x80) < 40 && qRed(c) < 60;
        }
    EXPECT_EQ(red, 0);
    EXPECT_EQ(azure, 0);
}

TEST_F(GraphWindowTest, MinimisingTheModalGraphMinimisesTheProgram)
{
    QWidget main;
    main.setObjectName(QStringLiteral("fmMain"));
    main.show();
    TfmGraph w(&main, Store, std::string(Root), Services);
    w.setWindowModality(Qt::ApplicationModal);
    w.show();
    w.setWindowState(Qt::WindowMinimized);
    EXPECT_TRUE(main.isMinimized());
    w.setWindowState(Qt::WindowNoState);
    EXPECT_FALSE(main.isMinimized());
    w.hide();
    w.setWindowModality(Qt::NonModal);
    w.show();
    w.setWindowState(Qt::WindowMinimized);  // not modal, program on show: only the graph goes
    EXPECT_FALSE(main.isMinimized());
}

// A right-click anywhere on the graph, as the window system delivers it (press, then the context-menu
// event to the widget under the mouse), opens the window's pop-up menu and neither zooms nor pans.
TEST_F(GraphWindowTest, RightClickAnywhereOnTheGraphOpensThePopupMenu)
{
    auto w = Make();
    TSLScope& s = w->Scope();
    s.SetTitle("Flight 1 - Altitude");
    FillChannel(s, 0, std::vector<float>(2000, -5.0f));  // a flat line low in the data area
    s.SetChannelName(0, "Alt");
    s.ZoomAxisTo(0, -10, 50);
    w->show();
    s.ReplotNow();
    QCustomPlot* plot = Plot(*w);
    QMenu* menu = w->findChild<QMenu*>(QStringLiteral("PopupMenu"));
    ASSERT_NE(menu, nullptr);
    const QList<QAction*> items = menu->actions();
    ASSERT_EQ(items.size(), 3);
    EXPECT_EQ(items[0]->objectName(), "miCopyToClipboard");
    EXPECT_TRUE(items[1]->isSeparator());
    EXPECT_EQ(items[1]->objectName(), "miSeparator1");
    EXPECT_EQ(items[2]->objectName(), "miSettings");

    QCPAxisRect* rect = plot->axisRect();
    const struct {
        const char* Part;
        QPoint At;
    } parts[] = {
        {"curve", QPoint(rect->center().x(), static_cast<int>(std::lround(plot->yAxis->coordToPixel(-5))))},
        {"title", plot->plotLayout()->element(0, 0)->outerRect().center()},
        {"X tick labels", QPoint(rect->center().x(), rect->bottom() + 8)},
        {"Y tick labels", QPoint(rect->left() - 12, rect->center().y())},
        {"legend", plot->legend->outerRect().center()},
        {"empty data area", QPoint(rect->left() + 20, rect->top() + 20)},
    };
    const TZoomRange x = s.AxisRange(XAxisIndex);
    const TZoomRange y = s.AxisRange(0);
    for (const auto& part : parts) {
        SCOPED_TRACE(part.Part);
        ASSERT_FALSE(menu->isVisible());
        const QPoint inWindow = plot->mapTo(w.get(), part.At);
        QTest::mousePress(w->windowHandle(), Qt::RightButton, Qt::NoModifier, inWindow);
        EXPECT_TRUE(menu->isVisible());
        menu->hide();
        // Dragged on with the right button held: still no rubber band.
        const QPoint elsewhere = plot->mapTo(w.get(), rect->center() + QPoint(90, 60));
        QTest::mouseMove(w->windowHandle(), elsewhere);
        QTest::mouseRelease(w->windowHandle(), Qt::RightButton, Qt::NoModifier, elsewhere);
        QApplication::processEvents();
        s.ReplotNow();
        EXPECT_FALSE(s.IsZoomed());
        EXPECT_EQ(s.AxisRange(XAxisIndex), x);
        EXPECT_EQ(s.AxisRange(0), y);
    }
    // A left click on the empty data area still is no zoom, and the next left drag zooms as before.
    const QPoint from = plot->mapTo(w.get(), QPoint(rect->left() + rect->width() / 4, rect->center().y()));
    const QPoint to = plot->mapTo(w.get(), QPoint(rect->left() + rect->width() / 2, rect->center().y() + 30));
    QTest::mousePress(w->windowHandle(), Qt::LeftButton, Qt::NoModifier, from);
    QTest::mouseMove(w->windowHandle(), (from + to) / 2);
    QTest::mouseMove(w->windowHandle(), to);
    QTest::mouseRelease(w->windowHandle(), Qt::LeftButton, Qt::NoModifier, to);
    QApplication::processEvents();
    EXPECT_TRUE(s.IsZoomed());
}

// "Settings..." chosen from the pop-up menu; the size stepped with the keyboard and OK clicked: the toolbar's
// buttons take the new size at once, and "Default" brings them back to 16.
TEST_F(GraphWindowTest, ToolbarSizeReachesTheButtonsOnOKAndOnDefault)
{
    auto w = Make();
    Fill(*w);
    w->show();
    w->Scope().ReplotNow();
    QMenu* menu = w->findChild<QMenu*>(QStringLiteral("PopupMenu"));
    QAction* settings = w->findChild<QAction*>(QStringLiteral("miSettings"));
    QToolButton* zoomIn = w->Scope().Button(TScopeButton::ZoomIn);
    const int smallHeight = zoomIn->height();
    auto choose = [&](std::function<void(QWidget*)> inDialog) {
        QCustomPlot* plot = Plot(*w);
        const QPoint at = plot->mapTo(w.get(), plot->axisRect()->center());
        QTest::mouseClick(w->windowHandle(), Qt::RightButton, Qt::NoModifier, at);
        ASSERT_TRUE(menu->isVisible());
        TNextModal modal(std::move(inDialog));
        QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(settings).center());
        EXPECT_EQ(modal.Seen(), "fmGraphSettings");
        QApplication::processEvents();
    };
    choose([](QWidget* d) {
        auto* size = Child<QSpinBox>(d, "seToolbarSize");
        QTest::keyClick(size, Qt::Key_Up);
        QTest::keyClick(size, Qt::Key_Up);
        EXPECT_EQ(size->value(), 48);
        QTest::mouseClick(Child(d, "btOK"), Qt::LeftButton);
    });
    EXPECT_EQ(w->Scope().ButtonSize(), 48);
    for (int b = static_cast<int>(TScopeButton::Setup); b <= static_cast<int>(TScopeButton::Save); ++b) {
        QToolButton* button = w->Scope().Button(static_cast<TScopeButton>(b));
        EXPECT_EQ(button->iconSize(), QSize(48, 48)) << button->objectName().toStdString();
        EXPECT_GE(button->height(), 48) << button->objectName().toStdString();
        EXPECT_GE(button->width(), 48) << button->objectName().toStdString();
    }
    EXPECT_GT(zoomIn->height(), smallHeight);

    choose([](QWidget* d) { QTest::mouseClick(Child(d, "btDefault"), Qt::LeftButton); });
    EXPECT_EQ(w->Scope().ButtonSize(), 16);
    EXPECT_EQ(zoomIn->iconSize(), QSize(16, 16));
    EXPECT_EQ(zoomIn->height(), smallHeight);
}

TEST_F(GraphWindowTest, EveryToolbarButtonIsNamedByItsHintForAssistiveTools)
{
    auto w = Make();
    w->show();
    for (int b = 0; b <= static_cast<int>(TScopeButton::Save); ++b) {
        QToolButton* button = w->Scope().Button(static_cast<TScopeButton>(b));
        ASSERT_FALSE(button->toolTip().isEmpty());
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(button);
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->text(QAccessible::Name), button->toolTip()) << button->objectName().toStdString();
    }
}

// After a right-click on a sample the pop-up menu opens; the pointer moves elsewhere while it is open. However
// the menu closes (Esc, "Copy to clipboard", "Settings..." then OK with a larger toolbar that moves the plot
// down), the hit label, its circle and the tracking line stand where the pointer is then, as drawn.
TEST_F(GraphWindowTest, HitLabelFollowsThePointerOnceThePopupMenuCloses)
{
    // The cursor is the process's: put back where it was when the test ends.
    struct TCursorBack {
        QPoint At = QCursor::pos();
        ~TCursorBack() { QCursor::setPos(At); }
    } cursorBack;
    WriteGlobal("TrackColor", 0x0000FF);     // red
    WriteGlobal("DataHintColor", 0xFF8000);  // azure: nothing else drawn has blue in it
    auto w = Make();
    TSLScope& s = w->Scope();
    std::vector<float> ramp(10001);
    for (std::size_t i = 0; i < ramp.size(); ++i)
        ramp[i] = static_cast<float>(i) / 100;  // value = time in seconds, 0 .. 100
    FillChannel(s, 0, ramp);
    s.SetAxisPrecision(0, 2);
    s.ZoomAxisTo(0, 0, 100);
    w->resize(900, 560);
    w->show();
    s.ReplotNow();
    QCustomPlot* plot = Plot(*w);
    QMenu* menu = w->findChild<QMenu*>(QStringLiteral("PopupMenu"));
    ASSERT_NE(menu, nullptr);

    // Plot pixel of (seconds, value), in the layout of the moment.
    auto pixel = [&](double seconds, double value) {
        return QPoint(static_cast<int>(std::lround(plot->xAxis->coordToPixel(seconds))),
                      static_cast<int>(std::lround(plot->yAxis->coordToPixel(value))));
    };
    // The real pointer moves there: the cursor, and the move the window gets from it.
    auto pointTo = [&](const QPoint& inPlot) {
        const QPoint global = plot->mapToGlobal(inPlot);
        QCursor::setPos(global);
        QWidget* under = menu->isVisible() ? static_cast<QWidget*>(menu) : w.get();
        QTest::mouseMove(under, under->mapFromGlobal(global));
        QApplication::processEvents();
    };
    // The sample the pointer at `p` hits, if any: the one drawn in its pixel column nearest to it, with the
    // pointer within 8 pixels of the ramp.
    auto hitAt = [&](const QPoint& p) -> std::optional<double> {
        const QPointF a(plot->xAxis->coordToPixel(0), plot->yAxis->coordToPixel(0));
        const QPointF b(plot->xAxis->coordToPixel(100), plot->yAxis->coordToPixel(100));
        const QPointF ab = b - a, ap = QPointF(p) - a;
        if (std::fabs(ab.x() * ap.y() - ab.y() * ap.x()) / std::hypot(ab.x(), ab.y()) > 8)
            return std::nullopt;
        const std::optional<std::size_t> sample = DrawnSampleAt(plot, plot->yAxis, ramp, 0.01, p);
        return sample ? std::optional<double>(ramp[*sample]) : std::nullopt;
    };
    // What the picture shows: the column of the tracking line, the middle of the circle (track colour off
    // that line) and the bottom-left corner of the label (data hint colour); (-1, -1) for what is not drawn.
    struct TDrawn {
        int LineX = -1;
        QPoint Circle{-1, -1};
        QPoint Label{-1, -1};
    };
    auto drawn = [&] {
        s.ReplotNow();
        const QImage picture = plot->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QRect data = plot->axisRect()->rect();
        auto red = [](QRgb c) { return qRed(c) > 200 && qGreen(c) < 60 && qBlue(c) < 60; };
        auto azure = [](QRgb c) { return qBlue(c) > 200 && std::abs(qGreen(c) - 0x80) < 40 && qRed(c) < 60; };
        TDrawn d;
        int most = 0;
        for (int x = data.left(); x <= data.right(); ++x) {
            int n = 0;
            for (int y = data.top(); y <= data.bottom(); ++y)
                n += red(picture.pixel(x, y));
            if (n > most) {
                most = n;
                d.LineX = x;
            }
        }
        if (most < data.height() / 4)
            d.LineX = -1;
        QRect circle, label;
        for (int y = data.top(); y <= data.bottom(); ++y)
            for (int x = data.left(); x <= data.right(); ++x) {
                const QRgb c = picture.pixel(x, y);
                if (red(c) && std::abs(x - d.LineX) > 1)
                    circle |= QRect(x, y, 1, 1);
                if (azure(c))
                    label |= QRect(x, y, 1, 1);
            }
        if (!circle.isNull())
            d.Circle = circle.center();
        if (!label.isNull())
            d.Label = label.bottomLeft();
        return d;
    };
    auto expectAtPointer = [&](const std::string& where) {
        const QPoint p = plot->mapFromGlobal(QCursor::pos());
        const std::optional<double> hit = hitAt(p);
        const TDrawn d = drawn();
        EXPECT_NEAR(d.LineX, p.x(), 1) << where;
        if (!hit) {
            EXPECT_EQ(s.HitLabelText(), "") << where;
            EXPECT_EQ(d.Circle, QPoint(-1, -1)) << where;
            EXPECT_EQ(d.Label, QPoint(-1, -1)) << where;
            return;
        }
        EXPECT_EQ(s.HitLabelText(), HitPointLabel(*hit, *hit, false, 2)) << where;
        const QPoint sample = pixel(*hit, *hit);
        EXPECT_LE((d.Circle - sample).manhattanLength(), 3) << where;
        // The label stands right of the sample and above it.
        EXPECT_GE(d.Label.x(), sample.x()) << where;
        EXPECT_LE(d.Label.x(), sample.x() + 14) << where;
        EXPECT_LE(d.Label.y(), sample.y()) << where;
        EXPECT_GE(d.Label.y(), sample.y() - 14) << where;
    };

    const struct {
        const char* Close;
        std::vector<Qt::Key> Keys;
        bool Settings;
    } closes[] = {
        {"Esc", {Qt::Key_Escape}, false},
        {"Copy to clipboard", {Qt::Key_Down, Qt::Key_Return}, false},
        {"Settings... then OK", {Qt::Key_Down, Qt::Key_Down, Qt::Key_Return}, true},
    };
    const struct {
        const char* Name;
        double Seconds, Value;
    } targets[] = {
        // Near the X axis: a larger toolbar moves the graph down, and the pointer still hits the curve there.
        {"another sample", 8, 8},
        {"away from the curve", 70, 20},
    };
    for (const auto& close : closes) {
        for (const auto& target : targets) {
            const std::string where = std::string(close.Close) + ", pointer on " + target.Name;
            const QPoint clicked = pixel(30, 30);
            pointTo(clicked);
            const std::optional<double> first = hitAt(clicked);
            ASSERT_TRUE(first && std::fabs(*first - 30) < 0.5) << where;
            ASSERT_EQ(s.HitLabelText(), HitPointLabel(*first, *first, false, 2)) << where;
            QTest::mouseClick(w->windowHandle(), Qt::RightButton, Qt::NoModifier, plot->mapTo(w.get(), clicked));
            ASSERT_TRUE(menu->isVisible()) << where;
            pointTo(pixel(target.Seconds, target.Value));
            std::optional<TNextModal> modal;
            if (close.Settings)
                modal.emplace([](QWidget* d) {
                    QTest::keyClick(Child<QSpinBox>(d, "seToolbarSize"), Qt::Key_Up);
                    QTest::mouseClick(Child(d, "btOK"), Qt::LeftButton);
                });
            const int buttons = s.ButtonSize();
            for (const Qt::Key key : close.Keys)
                QTest::keyClick(menu, key);
            QApplication::processEvents();
            ASSERT_FALSE(menu->isVisible()) << where;
            if (close.Settings) {
                EXPECT_EQ(modal->Seen(), "fmGraphSettings") << where;
                EXPECT_EQ(s.ButtonSize(), buttons + 16) << where;
            }
            expectAtPointer(where);
        }
    }
    EXPECT_EQ(Services.ClipboardImages.size(), 2u);
}

// The window has no cancel button, and Esc never closes it. During a rubber-band drag Esc cancels the zoom:
// the band goes from the picture, the axes keep their ranges, and releasing the mouse afterwards zooms
// nothing; the next drag zooms as before. Keys and mouse go through the window, as the window system sends
// them: the keys to the widget with the focus.
TEST_F(GraphWindowTest, EscCancelsARubberBandZoomAndNeverClosesTheWindow)
{
    auto w = Make();
    Fill(*w);
    TSLScope& s = w->Scope();
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    ASSERT_EQ(QApplication::focusWidget()->window(), w.get());
    QCustomPlot* plot = Plot(*w);
    QWindow* window = w->windowHandle();
    const QRgb bandRgb = QColor(Qt::gray).rgb();
    // Pixels of the band's colour along the band between `from` and `to` (window coordinates), as drawn.
    auto bandPixels = [&](const QPoint& from, const QPoint& to) {
        const QImage picture = w->grab().toImage().convertToFormat(QImage::Format_RGB32);
        int n = 0;
        for (const int y : {from.y(), to.y()})
            for (int x = from.x() + 2; x < to.x() - 1; ++x)
                n += (picture.pixel(x, y) & 0xFFFFFF) == (bandRgb & 0xFFFFFF);
        for (const int x : {from.x(), to.x()})
            for (int y = from.y() + 2; y < to.y() - 1; ++y)
                n += (picture.pixel(x, y) & 0xFFFFFF) == (bandRgb & 0xFFFFFF);
        return n;
    };

    QTest::keyClick(window, Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_TRUE(w->isVisible()) << "Esc with nothing to cancel";

    const struct {
        const char* Zoom;
        bool XY;
    } zooms[] = {{"X alone", false}, {"X and Y", true}};
    for (const auto& zoom : zooms) {
        SCOPED_TRACE(zoom.Zoom);
        s.SetXYZoom(zoom.XY);
        s.ZoomOff();
        s.ReplotNow();
        const TZoomRange x = s.AxisRange(XAxisIndex), y0 = s.AxisRange(0), y1 = s.AxisRange(1);
        const QRect rect = plot->axisRect()->rect();
        const QPoint from = plot->mapTo(w.get(), rect.topLeft() + QPoint(rect.width() / 5, rect.height() / 5 + 3));
        const QPoint to = plot->mapTo(w.get(), rect.topLeft() + QPoint(rect.width() / 2, rect.height() * 2 / 3 + 3));
        QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, from);
        QTest::mouseMove(window, (from + to) / 2);
        QTest::mouseMove(window, to);
        QApplication::processEvents();
        ASSERT_GT(bandPixels(from, to), 20) << "the band is drawn while dragging";
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        EXPECT_EQ(focus->window(), w.get());
        QTest::keyClick(window, Qt::Key_Escape);
        QApplication::processEvents();
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(bandPixels(from, to), 0) << "the band is gone";
        QTest::mouseMove(window, to + QPoint(20, 10));
        QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, to + QPoint(20, 10));
        QApplication::processEvents();
        s.ReplotNow();
        EXPECT_FALSE(s.IsZoomed());
        EXPECT_EQ(s.AxisRange(XAxisIndex), x);
        EXPECT_EQ(s.AxisRange(0), y0);
        EXPECT_EQ(s.AxisRange(1), y1);
        EXPECT_EQ(bandPixels(from, to), 0);
        EXPECT_TRUE(w->isVisible());

        // The same drag without Esc zooms.
        QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, from);
        QTest::mouseMove(window, (from + to) / 2);
        QTest::mouseMove(window, to);
        QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, to);
        QApplication::processEvents();
        s.ReplotNow();
        EXPECT_TRUE(s.IsZoomed());
        EXPECT_NE(s.AxisRange(XAxisIndex), x);
        EXPECT_EQ(s.AxisRange(0) != y0, zoom.XY);
        QTest::keyClick(window, Qt::Key_Escape);
        QApplication::processEvents();
        EXPECT_TRUE(w->isVisible()) << "Esc after the zoom";
        EXPECT_NE(s.AxisRange(XAxisIndex), x) << "Esc after the zoom";
    }
}
