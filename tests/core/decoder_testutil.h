// Shared helpers of the decoder tests: a session, records made through the factory, value checks.
#pragma once

#include "core/sensors.h"
#include "core/session.h"
#include "support/tlmwriter.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <type_traits>

namespace dectest {

inline TTelemetrySession::VLMR_TLM_SESSION_HEADER EmptyHeader()
{
    return {};
}

class DecoderTest : public ::testing::Test {
protected:
    TTelemetrySession FSession{EmptyHeader(), 0, 0, "", 0, 10000};

    // A record of the identifier's class, made by the factory.
    template <class T>
    T& Make(uint8_t id, const tlmtest::Payload& payload, uint8_t id2 = 0, uint32_t timestamp = 0)
    {
        TSensorData* r = TSensorData::CreateSensor(FSession, 0, tlmtest::MakeRecord(timestamp, id, payload, id2));
        auto* t = dynamic_cast<T*>(r);
        if (!t)
            throw std::logic_error("the factory made no record of the expected class for id " + std::to_string(id));
        return *t;
    }
};

// A valid float value within a few units in the last place of the expected decimal.
inline void ExpectValue(const TSingleSensorValue& v, double expected, const std::string& what = {})
{
    EXPECT_TRUE(v.Valid) << what;
    EXPECT_FLOAT_EQ(v.Value, static_cast<float>(expected)) << what;
}

template <class V, class N>
    requires(!std::is_same_v<V, TSingleSensorValue>)
void ExpectValue(const V& v, N expected, const std::string& what = {})
{
    EXPECT_TRUE(v.Valid) << what;
    EXPECT_EQ(v.Value, expected) << what;
}

}  // namespace dectest
