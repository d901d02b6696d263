// The scope: channels drawn against time, each on a Y axis of its own, with a legend, a title, a toolbar,
// mouse zooming and panning, a zoom history, a label at the mouse hit point, custom axis labels through
// callbacks, copy, print and save of the picture, and editors of its own for an axis, the legend and a
// channel. The drawing library stays behind this header.
//
// Drawing: at each replot the scope hands the drawing library only the envelope of the visible span (see
// channelstore.h), so a replot costs the same for a thousand samples as for millions. Replot requests are
// merged through one single-shot timer.
//
// Zoom state: IsZoomed tells whether the user zoomed or panned (mouse, wheel, toolbar, editors) since the
// view was last reset; ranges the program sets (ZoomAxisTo, ZoomOff) do not count, a restored user zoom
// (RestoreZoom) does.
#pragma once

#include "graphs/channelstore.h"
#include "graphs/graphscope.h"
#include "graphs/graphstore.h"

#include <QWidget>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

class IGraphServices;
class QCPAxis;
class QToolButton;
struct TAxisState;

// The axis index that names the X axis where an operation takes any axis; Y axes count from 0.
inline constexpr int XAxisIndex = -1;

// The toolbar buttons, in toolbar order; each button's objectName is its name here.
enum class TScopeButton { Run, Hold, Setup, ZoomOff, ZoomPrevious, ZoomNext, ZoomIn, ZoomOut, ZoomMode, PanMode,
                          XYZoomOn, Copy, Print, Save };

enum class TLegendPosition { TopLeft, TopRight, BottomLeft, BottomRight };

class TSLScope final : public QWidget, public IGraphScope {
    Q_OBJECT
public:
    explicit TSLScope(IGraphServices& services, QWidget* parent = nullptr);
    ~TSLScope() override;

    // IGraphScope
    void BeginUpdate() override;
    void EndUpdate() override;
    void SetTitle(const std::string& text) override;
    std::string Title() const override;
    int ChannelCount() const override;
    int AddChannel() override;
    int AddTimeBase(std::vector<uint32_t> ticks, double secondsPerTick) override;
    void SetChannelSamples(int channel, int timeBase, std::vector<float> values) override;
    void SetChannelName(int channel, const std::string& name) override;
    std::string ChannelName(int channel) const override;
    void SetChannelTag(int channel, int tag) override;
    int ChannelTag(int channel) const override;
    void SetChannelVisible(int channel, bool visible) override;
    bool ChannelVisible(int channel) const override;
    void SetChannelMode(int channel, TChannelMode mode) override;
    TChannelMode ChannelMode(int channel) const override;
    void SetChannelColor(int channel, TScopeColor color) override;
    TScopeColor ChannelColor(int channel) const override;
    void SetChannelWidth(int channel, int width) override;
    int ChannelWidth(int channel) const override;
    // Axis operations below take XAxisIndex too.
    void SetAxisLabel(int axis, const std::string& text) override;
    std::string AxisLabel(int axis) const override;
    void SetAxisPrecision(int axis, int decimals) override;
    int AxisPrecision(int axis) const override;
    void SetAxisVisible(int axis, bool visible) override;
    bool AxisVisible(int axis) const override;
    void SetAxisColor(int axis, TScopeColor color) override;
    void ZoomAxisTo(int axis, double minimum, double maximum) override;

    // Axes beyond IGraphScope.
    int YAxisCount() const;
    TScopeColor AxisColor(int axis) const;
    // Whether the tick labels have a fixed number of decimals (SetAxisPrecision turns it on).
    bool AxisFixedPrecision(int axis) const;
    void SetAxisGridVisible(int axis, bool visible);
    bool AxisGridVisible(int axis) const;
    void SetXAxisZeroLineVisible(bool visible);
    TZoomRange AxisRange(int axis) const;
    // Tick labels and the axis label of the X axis.
    void SetXAxisTextColor(TScopeColor color);
    TScopeColor XAxisTextColor() const;

    // Zooming.
    bool IsZoomed() const;
    // Sets an axis range as a zoom by the user (the axis editor does).
    void UserZoomAxis(int axis, double minimum, double maximum);
    // The full view: every axis at the range the program set (ZoomAxisTo), else X over every channel's
    // samples and each Y axis over its channel's values. Not a zoom by the user.
    void ZoomOff();
    // Sets ranges the user zoomed to in an earlier window; the scope counts as zoomed afterwards.
    void RestoreZoom(const std::optional<TZoomRange>& x, const std::map<int, TZoomRange>& yAxes);
    TNavigateMode NavigateMode() const;
    void SetNavigateMode(TNavigateMode mode);
    // Ends a rubber-band zoom the mouse is dragging, without zooming: the band goes and the release zooms
    // nothing. False when no band is being dragged.
    bool CancelRubberBand();
    // Whether mouse and toolbar zooms act on the Y axes too, or on the X axis alone.
    bool XYZoom() const;
    void SetXYZoom(bool on);

    // Appearance.
    TScopeColor XAxisColor() const;
    void SetXAxisColor(TScopeColor color);
    TScopeColor LegendColor() const;
    void SetLegendColor(TScopeColor color);
    TScopeColor TitleColor() const;
    void SetTitleColor(TScopeColor color);
    TScopeColor BackgroundColor() const;
    void SetBackgroundColor(TScopeColor color);
    // The grid lines and zero lines of the X axis and the main Y axis.
    TScopeColor GridColor() const;
    void SetGridColor(TScopeColor color);
    // Colour of the tracking line (X axis) and of the hit-point mark of an axis's channels.
    TScopeColor TrackColor(int axis) const;
    void SetTrackColor(int axis, TScopeColor color);
    TScopeColor DataHintColor() const;
    void SetDataHintColor(TScopeColor color);
    // Toolbar buttons are square.
    int ButtonSize() const;
    void SetButtonSize(int pixels);
    bool LegendVisible() const;
    void SetLegendVisible(bool visible);
    TLegendPosition LegendPosition() const;
    void SetLegendPosition(TLegendPosition position);
    // The legend's last entry where the entries of some channels do not fit in the data area: how many are
    // left out ("+12 more"). Empty while every channel's entry is shown.
    std::string LegendMoreText() const;

    QToolButton* Button(TScopeButton button) const;
    // The picture of the graph as the widget shows it, without the mouse read-out (tracking line, hit mark
    // and label): what copy, print and save give.
    QImage Picture() const;
    // Draws now whatever is pending, without waiting for the timer.
    void ReplotNow();
    // Memory the scope holds for its channels: samples, pyramids and what the drawing library holds.
    std::size_t DataBytes() const;
    std::size_t DrawnPointCount() const;
    // Width in pixels of the area the channels are drawn in.
    int DataViewWidth() const;
    // The text of the label at the mouse hit point; empty while no sample is hit.
    std::string HitLabelText() const;
    // The hit label, its mark and the tracking line for where the mouse pointer is now. For when the plot
    // saw no move of the mouse while the pointer went elsewhere: over a pop-up menu or a dialog.
    void FollowPointer();

    // Events. A label callback gets the scope's own text and may replace it. A click callback sets `handled`
    // to keep the scope from opening its own editor.
    std::function<void(double value, std::string& text)> OnXAxisCustomLabel;
    std::function<void(int axis, double value, std::string& text)> OnYAxisCustomLabel;
    std::function<void(double x, double y, std::string& text)> OnCustomMouseHitLabel;
    std::function<void(int channel)> OnOverChannel;
    std::function<void()> OnLeaveChannel;
    std::function<void(int axis, bool& handled)> OnAxisButtonClick;
    std::function<void(bool& handled)> OnSetupClick;
    std::function<void(int channel, bool& handled)> OnLegendItemClick;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct TPrivate;
    std::unique_ptr<TPrivate> d;

    TAxisState MakeAxis(QCPAxis* axis, int index);
    void RequestReplot();
    bool FitLayout();
    bool FitYAxes();
    bool ApplyYAxisRoom();
    bool FitLegend();
    void Refresh();
    void OnButton(TScopeButton button);
    void HandleClick(const QPoint& pos);
    // The hit label and mark for the mouse at `pos` ((-1, -1): away); `draw` draws them at once, otherwise
    // they go with the next picture.
    void TrackMouse(const QPoint& pos, bool draw = true);
    // A sample the mouse reads out of a channel, and how many pixels the pointer is from what is drawn of it.
    struct THit {
        double Distance = 0;
        double Seconds = 0;
        double Value = 0;
    };
    // The sample a channel's read-out gives with the mouse at `pos` in the data area: where the pointer's pixel
    // column holds drawn samples and the pointer is on the curve or near it, the one nearest in height; else
    // the drawn sample nearest to the pointer within reach, in `area` (the pixels the data are drawn on). None
    // under the box of the legend.
    std::optional<THit> HitChannel(int channel, const QPoint& pos, const QRect& area, const QRect& legend) const;
    void UserZoom(const std::function<void()>& change);
};
