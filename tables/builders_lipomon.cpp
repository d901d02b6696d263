// Builders of the 6-cell and 14-cell monitor tables.
#include "core/sensors.h"
#include "tables/builders.h"
#include "tables/channelbuilder.h"

#include <array>

namespace {

// The cell monitors keep no holds and have no range filter: a record goes on when at least one cell has
// a value (a 6-cell monitor without a temperature sensor still fills its table). In the merge of the
// smoothed channels every channel starts at 0.
template <class TRecord, int Cells, bool WithTemp>
class TCellMonitorBuilder final : public TChannelBuilder {
    static constexpr int Count = Cells + (WithTemp ? 1 : 0);

public:
    TCellMonitorBuilder(TBuildContext& c, std::string_view table) : TChannelBuilder(c, table, Count, false) {}

    void Add(const TSensorData& record) override
    {
        const auto& r = static_cast<const TRecord&>(record);
        std::array<TNum, Count> v;
        for (int i = 0; i < Cells; ++i)
            v[i] = ToNum(r.Cells(i));
        if constexpr (WithTemp)
            v[Cells] = ToNum(r.Temp(Settings().TempUnits));
        Put(r.Timestamp(), v, AnyValue(std::span<const TNum>(v.data(), Cells)));
    }

protected:
    TNum MergeStart(int) const override { return 0.0f; }
};

}  // namespace

std::unique_ptr<TTableBuilder> MakeLipomonBuilder(TBuildContext& c)
{
    return std::make_unique<TCellMonitorBuilder<TLipomonSensor, 6, true>>(c, "vtLipomon");
}

std::unique_ptr<TTableBuilder> MakeLipomon14Builder(TBuildContext& c)
{
    return std::make_unique<TCellMonitorBuilder<TLipomon14Sensor, 14, false>>(c, "vtLipomon14");
}
