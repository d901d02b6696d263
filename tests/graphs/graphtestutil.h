// Doubles and helpers of the graph tests: services that record instead of opening desktop dialogs, a way to
// answer the next modal window, and channels made in code.
#pragma once

#include "graphs/graphservices.h"
#include "graphs/slscope.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTimer>

#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <functional>
#include <memory>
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

}  // namespace graphtest
