// The receiver table and the session's link-quality counters.
#include "tables/builders.h"

#include "core/decoders_flight.h"

#include <algorithm>
#include <array>
#include <optional>

namespace {

using TCount = std::optional<int32_t>;

inline TCount ToCount(const TWordSensorValue& v) { return v.Valid ? TCount(v.Value) : TCount(); }

// A fade counter at or above this is no count: above it the receiver reports a signal problem.
constexpr int32_t SignalProblem = 60000;
// Lemon receivers give their signal strength in percent in A.
constexpr int32_t LemonMaxPercent = 100;
// Peak window of the RX filtering.
constexpr int32_t RxWindow = 100;

// One record's values, in the order A, B, L, R, FrameLoss, Holds.
enum TChannel { chA, chB, chL, chR, chFrameLoss, chHolds, chCount };
constexpr int FadeChannels = 4;  // A, B, L, R have a never-seen flag

class TRxBuilder final : public TTableBuilder {
public:
    explicit TRxBuilder(TBuildContext& c) : TTableBuilder(c, "vtRX") {}

    void Add(const TSensorData& record) override
    {
        const auto& r = static_cast<const TRXSensor&>(record);
        const uint32_t ts = r.Timestamp();
        std::array<TCount, chCount> v = {ToCount(r.A()), ToCount(r.B()), ToCount(r.L()),
                                         ToCount(r.R()), ToCount(r.FrameLoss()), ToCount(r.Holds())};
        const TNum volt = ToNum(r.Volt());

        if (Mode() == ppNone) {
            Count(v);
            AppendNumbers({ts, v[chA], v[chB], v[chL], v[chR], v[chFrameLoss], v[chHolds], volt});
            CheckGap(ts);
            return;
        }

        const TBooleanSensorValue lemon = r.IsLemon();
        if (lemon.Valid && lemon.Value && v[chA] && *v[chA] > LemonMaxPercent)
            v[chA].reset();

        const bool anyFade = v[chA] || v[chB] || v[chL] || v[chR];
        if (!anyFade && !volt && !(v[chFrameLoss] && v[chHolds]))
            return;

        const bool window = Mode() != ppFilter && Settings().EnableRxFiltering;
        for (int c = 0; c < chCount; ++c) {
            if (!v[c])
                continue;
            if (c < FadeChannels)
                FSeen[c] = true;
            int32_t& h = FHeld[c];
            if (!window || (h - RxWindow <= *v[c] && *v[c] <= h + RxWindow))
                h = *v[c];
        }
        if (volt) {
            FHeldVolt = *volt;
            FVoltSeen = true;
        }

        Count(v);

        auto fade = [this](int c) { return FSeen[c] ? TNumber(FHeld[c]) : TNumber(); };
        AppendNumbers({ts, fade(chA), fade(chB), fade(chL), fade(chR), FHeld[chFrameLoss], FHeld[chHolds],
                       FVoltSeen ? TNumber(FHeldVolt) : TNumber()});
    }

protected:
    void ClearState() override
    {
        FHeld.fill(0);
        FSeen.fill(false);
        FHeldVolt = 0;
        FVoltSeen = false;
    }

private:
    // Gathers the session's counters (the model's switch permitting). The counters belong to the
    // session, not to this builder: the reset call leaves them.
    void Count(const std::array<TCount, chCount>& v)
    {
        if (!Settings().Warnings.Use)
            return;
        TRxWarnings& w = Context().CurrentWarnings;
        auto below = [](const TCount& x) { return x && *x < SignalProblem; };
        auto raise = [&](uint16_t& counter, const TCount& x) {
            if (below(x) && *x > counter)
                counter = static_cast<uint16_t>(*x);
        };
        if (!w.Use)
            for (int c = 0; c < FadeChannels; ++c)
                if (v[c] && *v[c] > SignalProblem)
                    w.Use = true;
        raise(w.A, v[chA]);
        raise(w.B, v[chB]);
        raise(w.R, v[chR]);
        raise(w.L, v[chL]);
        w.Fades = std::max({w.Fades, w.A, w.B, w.R, w.L});
        raise(w.Frames, v[chFrameLoss]);
        raise(w.Holds, v[chHolds]);
    }

    std::array<int32_t, chCount> FHeld{};
    std::array<bool, FadeChannels> FSeen{};
    float FHeldVolt = 0;
    bool FVoltSeen = false;
};

}  // namespace

std::unique_ptr<TTableBuilder> MakeRxBuilder(TBuildContext& c) { return std::make_unique<TRxBuilder>(c); }
