// The scope as the user drives it: toolbar, wheel, rubber band and panning with the zoom state and history,
// the hit label, clicks on axes and the legend, copy, print and save.
#include "graphtestutil.h"

#include "graphs/scopeeditors.h"
#include "graphs/slscope.h"

#include <qcustomplot.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cmath>

using graphtest::FillChannel;
using graphtest::TNextModal;
using graphtest::TRecordingServices;

namespace {

// Each test gets a new scope built on recording services and shown at 900 x 560, holding one
// channel of 10000 sine samples. The helpers send made-up mouse and wheel events straight to the
// plot widget named DataView.
class ScopeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Scope = std::make_unique<TSLScope>(Services);
        // The widget is shown at a fixed size so the plot has real pixel geometry. The tests
        // convert between pixels and axis coordinates, so they depend on it.
        Scope->resize(900, 560);
        Scope->show();
        // Sample i holds 10·sin(i·0.01). For example, sample 157 at 1.57 s is about sin(π/2)·10 =
        // 10, the crest the hit-label test aims at.
        std::vector<float> values(10000);
        for (std::size_t i = 0; i < values.size(); ++i)
            values[i] = static_cast<float>(std::sin(i * 0.01) * 10);
        FillChannel(*Scope, 0, values);  // 0 .. 99.99 s
        // Replotting here makes the axis ranges and layout current before any test reads them or
        // clicks by pixel.
        Scope->ReplotNow();
    }
    // This looks the plot up by object name on every call, so each helper reaches the same child
    // widget.
    QCustomPlot* Plot() { return Scope->findChild<QCustomPlot*>(QStringLiteral("DataView")); }
    // QApplication::sendEvent delivers the event synchronously, so the scope has handled the press
    // before the next line runs. The global position is derived from the local point.
    void Press(const QPoint& p, Qt::MouseButton b = Qt::LeftButton)
    {
        QMouseEvent e(QEvent::MouseButtonPress, p, Plot()->mapToGlobal(p), b, b, Qt::NoModifier);
        QApplication::sendEvent(Plot(), &e);
    }
    // A move event carries NoButton as its own button. The buttons held go in `held`: LeftButton
    // makes it a drag (rubber band or pan), and NoButton makes it a hover.
    void Move(const QPoint& p, Qt::MouseButtons held)
    {
        QMouseEvent e(QEvent::MouseMove, p, Plot()->mapToGlobal(p), Qt::NoButton, held, Qt::NoModifier);
        QApplication::sendEvent(Plot(), &e);
    }
    void Release(const QPoint& p, Qt::MouseButton b = Qt::LeftButton)
    {
        // After a release no button is held any more. The processEvents call then runs anything
        // posted while the release was handled before the test checks the result.
        QMouseEvent e(QEvent::MouseButtonRelease, p, Plot()->mapToGlobal(p), b, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(Plot(), &e);
        QApplication::processEvents();
    }
    // Pressing and releasing at the same point with no move in between makes no drag, so this is a
    // plain click.
    void Click(const QPoint& p)
    {
        Press(p);
        Release(p);
    }
    void Wheel(const QPoint& p, int steps)
    {
        // One step is 120 units of angle delta, a standard wheel notch. A positive step zooms in,
        // as the wheel test expects a narrower span after one step.
        QWheelEvent e(p, Plot()->mapToGlobal(p), QPoint(), QPoint(0, 120 * steps), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
        QApplication::sendEvent(Plot(), &e);
    }
    void Button(TScopeButton b) { Scope->Button(b)->click(); }

    // Declared before Scope, so it is constructed before the scope built from it and destroyed
    // after it.
    TRecordingServices Services;
    std::unique_ptr<TSLScope> Scope;
};

void ExpectRange(const TZoomRange& got, double lo, double hi)
{
    // The tolerance is 1e-9 absolute plus 1e-9 of the span. For a span of 99.99 that comes to
    // about 1.0e-7.
    EXPECT_NEAR(got.Min, lo, 1e-9 + std::fabs(hi - lo) * 1e-9);
    EXPECT_NEAR(got.Max, hi, 1e-9 + std::fabs(hi - lo) * 1e-9);
}

}  // namespace

TEST_F(ScopeTest, ToolbarZoomsWithHistoryAndProgramRangesDoNotCountAsZoom)
{
    ExpectRange(Scope->AxisRange(XAxisIndex), 0, 99.99);
    EXPECT_FALSE(Scope->IsZoomed());
    // A range set by the program replaces the axis range but is not counted as a zoom.
    Scope->ZoomAxisTo(0, -20, 20);
    EXPECT_FALSE(Scope->IsZoomed());
    ExpectRange(Scope->AxisRange(0), -20, 20);

    // ZoomIn halves the X span about its centre. Centre 49.995 ± 99.99/4 gives 24.9975..74.9925.
    // The next press gives 49.995 ± 12.49875, which is 37.49625..62.49375.
    Button(TScopeButton::ZoomIn);
    EXPECT_TRUE(Scope->IsZoomed());
    ExpectRange(Scope->AxisRange(XAxisIndex), 24.9975, 74.9925);
    ExpectRange(Scope->AxisRange(0), -20, 20);  // X alone while XY zoom is off
    Button(TScopeButton::ZoomIn);
    ExpectRange(Scope->AxisRange(XAxisIndex), 37.49625, 62.49375);

    Button(TScopeButton::ZoomPrevious);
    ExpectRange(Scope->AxisRange(XAxisIndex), 24.9975, 74.9925);
    Button(TScopeButton::ZoomPrevious);
    ExpectRange(Scope->AxisRange(XAxisIndex), 0, 99.99);
    Button(TScopeButton::ZoomPrevious);  // nothing further back
    ExpectRange(Scope->AxisRange(XAxisIndex), 0, 99.99);
    Button(TScopeButton::ZoomNext);
    ExpectRange(Scope->AxisRange(XAxisIndex), 24.9975, 74.9925);

    Button(TScopeButton::XYZoomOn);
    EXPECT_TRUE(Scope->XYZoom());
    // With XY zoom on, ZoomOut doubles the Y span about its centre: -20..20 becomes -40..40.
    Button(TScopeButton::ZoomOut);
    ExpectRange(Scope->AxisRange(0), -40, 40);

    // ZoomOff refits X to the data and returns Y to the range the program set, not to the zoomed
    // one.
    Button(TScopeButton::ZoomOff);
    EXPECT_FALSE(Scope->IsZoomed());
    ExpectRange(Scope->AxisRange(XAxisIndex), 0, 99.99);
    ExpectRange(Scope->AxisRange(0), -20, 20);  // back to the program's range
    Button(TScopeButton::ZoomPrevious);  // the reset itself can be undone
    ExpectRange(Scope->AxisRange(0), -40, 40);
}

TEST_F(ScopeTest, WheelRubberBandAndPanAreZoomsOfTheUser)
{
    QCPAxisRect* rect = Plot()->axisRect();
    const QPoint centre = rect->rect().center();

    Wheel(centre, 1);
    EXPECT_TRUE(Scope->IsZoomed());
    const TZoomRange wheeled = Scope->AxisRange(XAxisIndex);
    EXPECT_LT(wheeled.Max - wheeled.Min, 99.99);
    Button(TScopeButton::ZoomPrevious);
    ExpectRange(Scope->AxisRange(XAxisIndex), 0, 99.99);

    // The assertion makes sure the band's expected coordinates below are taken at full extent.
    Button(TScopeButton::ZoomOff);
    ASSERT_FALSE(Scope->IsZoomed());
    // Rubber band from a quarter to a half of the width.
    const QCPAxis* x = Plot()->xAxis;
    const int left = rect->left() + rect->width() / 4;
    const int right = rect->left() + rect->width() / 2;
    const double from = x->pixelToCoord(left), to = x->pixelToCoord(right);
    // This is the width of one pixel in seconds. The 1.5-pixel tolerance absorbs the rounding of
    // mouse positions to whole pixels.
    const double pixel = x->pixelToCoord(1) - x->pixelToCoord(0);
    Press(QPoint(left, centre.y() - 50));
    // The intermediate move is what turns the press into a drag. The vertical travel does not
    // matter here, since XY zoom is off.
    Move(QPoint((left + right) / 2, centre.y()), Qt::LeftButton);
    Move(QPoint(right, centre.y() + 50), Qt::LeftButton);
    Release(QPoint(right, centre.y() + 50));
    EXPECT_TRUE(Scope->IsZoomed());
    EXPECT_NEAR(Scope->AxisRange(XAxisIndex).Min, from, 1.5 * pixel);
    EXPECT_NEAR(Scope->AxisRange(XAxisIndex).Max, to, 1.5 * pixel);
    Button(TScopeButton::ZoomPrevious);
    ExpectRange(Scope->AxisRange(XAxisIndex), 0, 99.99);

    Button(TScopeButton::ZoomOff);
    Button(TScopeButton::PanMode);
    EXPECT_EQ(Scope->NavigateMode(), nmPan);
    // Pan and zoom mode behave as a pair: checking one leaves the other unchecked.
    EXPECT_TRUE(Scope->Button(TScopeButton::PanMode)->isChecked());
    EXPECT_FALSE(Scope->Button(TScopeButton::ZoomMode)->isChecked());
    Press(centre);
    Move(centre + QPoint(60, 0), Qt::LeftButton);
    Release(centre + QPoint(60, 0));
    // Dragging 60 px to the right shifts the view toward earlier times, so its minimum drops below
    // 0. The span stays unchanged and the pan counts as a user zoom.
    EXPECT_TRUE(Scope->IsZoomed());
    const TZoomRange panned = Scope->AxisRange(XAxisIndex);
    EXPECT_LT(panned.Min, 0);
    EXPECT_NEAR(panned.Max - panned.Min, 99.99, 1e-6);
}

TEST_F(ScopeTest, RestoredZoomCountsAsTheUsersAndNewDataDoesNotMoveAZoomedView)
{
    Scope->RestoreZoom(TZoomRange{10, 20}, {{0, TZoomRange{-1, 1}}, {7, TZoomRange{0, 1}}});
    EXPECT_TRUE(Scope->IsZoomed());
    ExpectRange(Scope->AxisRange(XAxisIndex), 10, 20);
    ExpectRange(Scope->AxisRange(0), -1, 1);
    // The new data reaches 499.99 s, yet the zoomed X range stays at 10..20.
    FillChannel(*Scope, 0, std::vector<float>(50000, 3.0f));
    Scope->ReplotNow();
    ExpectRange(Scope->AxisRange(XAxisIndex), 10, 20);
}

TEST_F(ScopeTest, HitLabelFollowsTheNearestSampleThroughTheCallback)
{
    // -2 matches no channel, so reading 0 afterwards shows the callback fired for channel 0.
    int over = -2, left = 0;
    Scope->OnOverChannel = [&](int c) { over = c; };
    Scope->OnLeaveChannel = [&] { ++left; };
    Scope->OnCustomMouseHitLabel = [](double x, double y, std::string& text) {
        // With x = 1.57 and y = 10 this gives "at 157 10": x is scaled by 100 and both are
        // rounded.
        text = "at " + std::to_string(static_cast<int>(std::lround(x * 100))) + " " + std::to_string(std::lround(y));
    };
    Scope->ZoomAxisTo(XAxisIndex, 1, 2);  // about nine pixels from one sample to the next
    Scope->ReplotNow();
    // The sample at 1.57 s is the top of the wave: 10.
    const QPoint p(static_cast<int>(std::lround(Plot()->xAxis->coordToPixel(1.57))),
                   static_cast<int>(std::lround(Plot()->yAxis->coordToPixel(10.0))));
    Move(p, Qt::NoButton);
    EXPECT_EQ(over, 0);
    EXPECT_EQ(Scope->HitLabelText(), "at 157 10");
    // 100 px below the crest is far from the curve. The leave callback fires once and the label is
    // emptied.
    Move(p + QPoint(0, 100), Qt::NoButton);  // far from the curve
    EXPECT_EQ(left, 1);
    EXPECT_EQ(Scope->HitLabelText(), "");
}

TEST_F(ScopeTest, AxisAndLegendClicksAskTheOwnerFirstThenOpenTheScopesEditors)
{
    const int second = Scope->AddChannel();
    Scope->SetChannelName(second, "Speed");
    Scope->ReplotNow();
    QCPAxisRect* rect = Plot()->axisRect();
    std::vector<int> axes;
    bool handle = true;
    // Setting handled to true tells the scope the owner dealt with the click, so no editor opens.
    // Every click is still recorded.
    Scope->OnAxisButtonClick = [&](int axis, bool& handled) {
        axes.push_back(axis);
        handled = handle;
    };
    std::vector<int> legend;
    Scope->OnLegendItemClick = [&](int channel, bool& handled) {
        legend.push_back(channel);
        handled = handle;
    };
    const QPoint onX(rect->center().x(), rect->bottom() + 4);
    // 3 px left of the axis rect lies on the innermost Y axis (index 0). The second Y axis sits
    // further left by its offset.
    const QPoint onY0(rect->left() - 3, rect->center().y());
    QCPAxis* y1 = rect->axis(QCPAxis::atLeft, 1);
    const QPoint onY1(rect->left() - y1->offset() - 3, rect->center().y());
    Click(onX);
    Click(onY0);
    Click(onY1);
    EXPECT_EQ(axes, (std::vector<int>{XAxisIndex, 0, 1}));
    // Legend item 1 belongs to the added channel "Speed", which is channel 1.
    Click(Plot()->legend->item(1)->rect().center());
    EXPECT_EQ(legend, (std::vector<int>{1}));

    // Not handled: the scope's own editors, closed with Cancel.
    handle = false;
    // Each block sets up one TNextModal for the single dialog its action opens. Seen() is compared
    // with that editor's object name, and the dialog is cancelled.
    auto cancel = [](QWidget* w) { static_cast<QDialog*>(w)->reject(); };
    {
        TNextModal modal(cancel);
        Click(onY1);
        EXPECT_EQ(modal.Seen(), "fmAxisEditor");
    }
    {
        TNextModal modal(cancel);
        Click(Plot()->legend->item(0)->rect().center());
        EXPECT_EQ(modal.Seen(), "fmChannelEditor");
    }
    {
        TNextModal modal(cancel);
        Button(TScopeButton::Setup);
        EXPECT_EQ(modal.Seen(), "fmChannelEditor");
    }
}

TEST_F(ScopeTest, TheAxisEditorSetsRangeColourGridAndLabel)
{
    // This is the colour the services return when the editor's bbColor asks for one, as AxisColor
    // shows afterwards.
    Services.Colors.push_back(0x0000FF);
    TNextModal modal([](QWidget* w) {
        graphtest::Child<QDoubleSpinBox>(w, "seMinimum")->setValue(-3);
        graphtest::Child<QDoubleSpinBox>(w, "seMaximum")->setValue(4);
        graphtest::Child(w, "bbColor")->click();
        graphtest::Child<QCheckBox>(w, "cbGrid")->setChecked(false);
        graphtest::Child<QLineEdit>(w, "edLabel")->setText("Volts");
        graphtest::Child(w, "btOK")->click();
    });
    const QCPAxisRect* rect = Plot()->axisRect();
    Click(QPoint(rect->left() - 3, rect->center().y()));
    EXPECT_EQ(modal.Seen(), "fmAxisEditor");
    ExpectRange(Scope->AxisRange(0), -3, 4);
    // A range set through the axis editor counts as the user's zoom, unlike ZoomAxisTo.
    EXPECT_TRUE(Scope->IsZoomed());
    EXPECT_EQ(Scope->AxisColor(0), 0x0000FFu);
    EXPECT_FALSE(Scope->AxisGridVisible(0));
    EXPECT_EQ(Scope->AxisLabel(0), "Volts");
}

TEST_F(ScopeTest, TheChannelAndLegendEditorsChangeOnlyOnOK)
{
    const int second = Scope->AddChannel();
    Services.Colors.push_back(0x00FF00);
    TNextModal modal([](QWidget* w) {
        // Index 1 selects the added channel, so only it changes. Channel 0 keeps its default name
        // and visibility.
        graphtest::Child<QComboBox>(w, "cbChannel")->setCurrentIndex(1);
        graphtest::Child<QLineEdit>(w, "edName")->setText("Current");
        graphtest::Child<QSpinBox>(w, "seWidth")->setValue(3);
        graphtest::Child<QSpinBox>(w, "sePrec")->setValue(7);
        graphtest::Child<QCheckBox>(w, "cbVisible")->setChecked(false);
        graphtest::Child(w, "bbColor")->click();
        graphtest::Child(w, "btOK")->click();
    });
    Button(TScopeButton::Setup);
    EXPECT_EQ(Scope->ChannelName(second), "Current");
    // Renaming a channel also relabels its axis.
    EXPECT_EQ(Scope->AxisLabel(second), "Current");
    EXPECT_EQ(Scope->ChannelWidth(second), 3);
    EXPECT_EQ(Scope->AxisPrecision(second), 7);
    EXPECT_FALSE(Scope->ChannelVisible(second));
    EXPECT_EQ(Scope->ChannelColor(second), 0x00FF00u);
    EXPECT_EQ(Scope->ChannelName(0), "Channel0");
    EXPECT_TRUE(Scope->ChannelVisible(0));

    // The legend editor is built directly rather than opened as a modal. Cancel discards its
    // edits, and only OK applies them.
    TScopeLegendEditor legend(*Scope, Scope.get());
    graphtest::Child<QCheckBox>(&legend, "cbVisible")->setChecked(false);
    graphtest::Child<QComboBox>(&legend, "cbPosition")->setCurrentIndex(2);
    graphtest::Child(&legend, "btCancel")->click();
    EXPECT_TRUE(Scope->LegendVisible());
    TScopeLegendEditor legend2(*Scope, Scope.get());
    graphtest::Child<QCheckBox>(&legend2, "cbVisible")->setChecked(false);
    graphtest::Child<QComboBox>(&legend2, "cbPosition")->setCurrentIndex(2);
    graphtest::Child(&legend2, "btOK")->click();
    EXPECT_FALSE(Scope->LegendVisible());
    // Position index 2 corresponds to BottomLeft.
    EXPECT_EQ(Scope->LegendPosition(), TLegendPosition::BottomLeft);
}

TEST_F(ScopeTest, CopyPrintAndSaveGoThroughTheServices)
{
    Button(TScopeButton::Copy);
    ASSERT_EQ(Services.ClipboardImages.size(), 1u);
    // The copied image has the plot widget's size.
    EXPECT_EQ(Services.ClipboardImages[0].size(), Plot()->size());
    Button(TScopeButton::Print);
    ASSERT_EQ(Services.Printed.size(), 1u);
    // The printed picture is wider than the widget, so printing renders at a larger size than the
    // screen.
    EXPECT_GT(Services.Printed[0].width(), Plot()->width());

    QTemporaryDir dir;
    // SaveName is still unset here, so the save dialog counts as asked but no file is written.
    Button(TScopeButton::Save);  // cancelled
    EXPECT_EQ(Services.SaveAsked, 1);
    Services.SaveName = dir.filePath(QStringLiteral("graph.png"));
    Button(TScopeButton::Save);
    QImage saved(*Services.SaveName);
    EXPECT_EQ(saved.size(), Plot()->size());
    // The file's format follows the name's extension: .png gives an image of the plot's size, and
    // .pdf gives a file starting with %PDF.
    Services.SaveName = dir.filePath(QStringLiteral("graph.pdf"));
    Button(TScopeButton::Save);
    QFile pdf(*Services.SaveName);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    EXPECT_TRUE(pdf.read(5).startsWith("%PDF"));
}

TEST_F(ScopeTest, RunAndHoldAreHiddenAndDisabled)
{
    // Run and Hold exist as buttons, but they stay disabled and hidden. The loop below checks that
    // every other toolbar button named is visible, naming any that fails.
    for (TScopeButton b : {TScopeButton::Run, TScopeButton::Hold}) {
        EXPECT_FALSE(Scope->Button(b)->isEnabled());
        EXPECT_FALSE(Scope->Button(b)->isVisible());
    }
    for (const char* name : {"Setup", "ZoomOff", "ZoomPrevious", "ZoomNext", "ZoomIn", "ZoomOut", "ZoomMode",
                             "PanMode", "XYZoomOn", "Copy", "Print", "Save"})
        EXPECT_TRUE(graphtest::Child<QToolButton>(Scope.get(), name)->isVisible()) << name;
}

// Only what can be seen reaches the drawing library: at most two points per pixel column and one on
// either side, however many samples there are.
TEST_F(ScopeTest, DrawsTheEnvelopeNotEverySample)
{
    FillChannel(*Scope, 0, std::vector<float>(2'000'000, 1.0f));
    Scope->ZoomOff();
    Scope->ReplotNow();
    // For a data area 800 px wide the bound is 2·801 + 2 = 1604 points, however many of the 2
    // million samples lie behind them.
    EXPECT_LE(Scope->DrawnPointCount(), 2u * (Plot()->axisRect()->width() + 1) + 2);
    EXPECT_GT(Scope->DrawnPointCount(), 0u);
}
