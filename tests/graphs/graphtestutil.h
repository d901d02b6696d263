// Doubles and helpers of the graph tests: services that record instead of opening desktop dialogs, a way to
// answer the next modal window, and channels made in code.
#pragma once

#include "graphs/envelope.h"
#include "graphs/graphservices.h"
#include "graphs/slscope.h"

#include <qcustomplot.h>

#include <QAbstractButton>
#include <QApplication>
#include <QTimer>

#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <functional>
#include <memory>
#include <numeric>
#include <optional>
#include <vector>

namespace graphtest {

class TRecordingServices final : public IGraphServices {
public:
    // Answers of the colour dialog in turn; none left means cancelled.
    std::deque<std::optional<TScopeColor>> Colors;
    std::vector<TScopeColor> ColorStarts;
    std::vector<QImage> ClipboardImages;
    std::optional<QString> SaveName;
    int SaveAsked = 0;
    std::vector<QImage> Printed;

    std::optional<TScopeColor> PickColor(QWidget*, TScopeColor initial) override
    {
        ColorStarts.push_back(initial);
        if (Colors.empty())
            return std::nullopt;
        const std::optional<TScopeColor> c = Colors.front();
        Colors.pop_front();
        return c;
    }
    void SetClipboardImage(const QImage& picture) override { ClipboardImages.push_back(picture); }
    std::optional<QString> GetSaveFileName(QWidget*, const QString&) override
    {
        ++SaveAsked;
        return SaveName;
    }
    bool PrintImage(QWidget*, const QImage& picture) override
    {
        Printed.push_back(picture);
        return true;
    }
};

// Runs `action` on the modal window that comes up next, from inside its own event loop; `seen` tells
// afterwards which window it was (its objectName), empty when none came.
class TNextModal {
public:
    explicit TNextModal(std::function<void(QWidget*)> action) : FState(std::make_shared<State>())
    {
        FState->Action = std::move(action);
        Arm(FState);
    }
    QString Seen() const { return FState->Seen; }

private:
    struct State {
        std::function<void(QWidget*)> Action;
        QString Seen;
        int Tries = 0;
    };
    static void Arm(const std::shared_ptr<State>& state)
    {
        QTimer::singleShot(0, [state] {
            QWidget* modal = QApplication::activeModalWidget();
            if (modal) {
                state->Seen = modal->objectName();
                state->Action(modal);
            } else if (++state->Tries < 10000) {
                Arm(state);
            }
        });
    }
    std::shared_ptr<State> FState;
};

template <class T = QAbstractButton>
T* Child(QWidget* parent, const char* name)
{
    T* w = parent->findChild<T*>(QLatin1String(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
}

// A time base of n ticks of `step` seconds from 0 and one value per tick.
inline void FillChannel(IGraphScope& scope, int channel, const std::vector<float>& values, double step = 0.01)
{
    std::vector<uint32_t> ticks(values.size());
    for (std::size_t i = 0; i < ticks.size(); ++i)
        ticks[i] = static_cast<uint32_t>(i);
    const int tb = scope.AddTimeBase(std::move(ticks), step);
    scope.SetChannelSamples(channel, tb, values);
}

// The samples drawn in the pixel column at `x` of the data area for a channel filled with FillChannel(values,
// step) at the plot's X range: every valid sample of the column while the view holds no more than two a
// column, else the column's smallest and largest (the earliest of equal ones). Indices, ascending.
inline std::vector<std::size_t> DrawnInColumn(QCustomPlot* plot, const std::vector<float>& values, double step, int x)
{
    QCPAxisRect* rect = plot->axisRect();
    const int pixels = rect->width();
    const int column = x - rect->left();
    if (column < 0 || column > pixels)
        return {};
    std::vector<uint32_t> ticks(values.size());
    std::iota(ticks.begin(), ticks.end(), 0u);
    const QCPRange range = plot->xAxis->range();
    const std::vector<uint32_t> bounds = PixelColumnBounds(ticks, step, range.lower, range.upper, pixels);
    const std::size_t first = bounds[static_cast<std::size_t>(column)];
    const std::size_t end = bounds[static_cast<std::size_t>(column) + 1];
    std::vector<std::size_t> drawn;
    const bool every = bounds.back() - bounds.front() <= 2 * (bounds.size() - 1);
    for (std::size_t i = first; i < end; ++i) {
        if (std::isnan(values[i]))
            continue;
        if (every || drawn.empty()) {
            drawn.push_back(i);
            continue;
        }
        if (drawn.size() == 1)
            drawn.push_back(drawn[0]);
        if (values[i] < values[drawn[0]])
            drawn[0] = i;
        if (values[i] > values[drawn[1]])
            drawn[1] = i;
    }
    if (!every && drawn.size() == 2) {
        if (drawn[0] > drawn[1])
            std::swap(drawn[0], drawn[1]);
        if (drawn[0] == drawn[1])
            drawn.pop_back();
    }
    return drawn;
}

// Of the samples drawn in the pointer's pixel column (DrawnInColumn), the one nearest to the pointer at `p`
// in height on Y axis `yAxis`: the sample the read-out gives with the pointer on the curve there.
inline std::optional<std::size_t> DrawnSampleAt(QCustomPlot* plot, QCPAxis* yAxis, const std::vector<float>& values,
                                                double step, const QPoint& p)
{
    std::optional<std::size_t> best;
    double bestDy = 0, bestDx = 0;
    for (const std::size_t i : DrawnInColumn(plot, values, step, p.x())) {
        const double dy = std::fabs(yAxis->coordToPixel(values[i]) - p.y());
        const double dx = std::fabs(plot->xAxis->coordToPixel(static_cast<double>(i) * step) - p.x());
        if (!best || dy < bestDy || (dy == bestDy && dx < bestDx)) {
            best = i;
            bestDy = dy;
            bestDx = dx;
        }
    }
    return best;
}

}  // namespace graphtest
