/*
 * Checks SmoothSamples against a direct median. Each sample whose window of 2·apperture+1 values
 * lies inside the series must come out bit-identical to Median of that window, samples too close
 * to either end must keep their own value, and timestamps must pass through unchanged. Random,
 * stepped, ramped, three-valued and nine-sample series, and series with NaN and signed zeros, are
 * run at several aperture values.
 */
#include "tables/builder.h"

#include "progressrecorder.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

// Timestamps are the indexes 0, 1, 2 and so on, so each output timestamp can be checked against
// its position.
TSensorArray Samples(const std::vector<float>& values)
{
    TSensorArray a;
    for (size_t i = 0; i < values.size(); ++i)
        a.push_back({static_cast<uint32_t>(i), values[i]});
    return a;
}

// SmoothSamples must give, bit for bit, what Median gives for each window on its own.
void ExpectWindowMedians(const std::vector<float>& values, uint8_t apperture, const std::string& what)
{
    SCOPED_TRACE(what + ", apperture " + std::to_string(apperture));
    TProgressRecorder progress;
    const TSensorArray out = SmoothSamples(Samples(values), apperture, progress);
    ASSERT_EQ(out.size(), values.size());
    // Worked case: apperture 3 gives a window of 7 and h of 3. Sample 10 must equal Median of
    // values 7 to 13, and samples 0 to 2 and the last three must keep their own value.
    const auto window = static_cast<uint8_t>(2 * apperture + 1);
    const size_t h = (window - 1) / 2;
    for (size_t i = 0; i < values.size(); ++i) {
        float expected = values[i];
        if (i >= h && i + h < values.size()) {
            std::vector<float> w(values.begin() + static_cast<std::ptrdiff_t>(i - h),
                                 values.begin() + static_cast<std::ptrdiff_t>(i + h + 1));
            expected = Median(w);
        }
        // Comparing bit patterns makes a NaN match itself and tells -0.0 from 0.0, neither of
        // which float equality does.
        ASSERT_EQ(std::bit_cast<uint32_t>(out[i].Value), std::bit_cast<uint32_t>(expected)) << "sample " << i;
        ASSERT_EQ(out[i].Timestamp, i);
    }
}

}  // namespace

TEST(Smoothing, EveryWindowHasTheMedianOfItsValues)
{
    std::mt19937 rng(7);
    std::vector<float> noisy, steps, ramp, few, repeated;
    for (int i = 0; i < 3000; ++i) {
        noisy.push_back(std::uniform_real_distribution<float>(-100, 100)(rng));
        steps.push_back(static_cast<float>((i / 37) % 5) - 2);  // long runs of equal values
        ramp.push_back(static_cast<float>(3000 - i) * 0.5f);
        repeated.push_back(static_cast<float>(rng() % 3));
    }
    for (int i = 0; i < 9; ++i)
        few.push_back(static_cast<float>(i % 4));
    // 127 gives a window of 255, the largest that fits the uint8_t; on the nine-sample series this
    // and apperture 5 and 20 leave every sample as it was.
    for (uint8_t apperture : {0, 1, 2, 3, 5, 20, 127}) {
        ExpectWindowMedians(noisy, apperture, "noisy");
        ExpectWindowMedians(steps, apperture, "steps");
        ExpectWindowMedians(ramp, apperture, "ramp");
        ExpectWindowMedians(repeated, apperture, "repeated");
        ExpectWindowMedians(few, apperture, "nine samples");
    }
}

// A channel with NaN, or with zeros of both signs, has windows whose values compare equal without
// being the same: their medians stay exactly those of Median.
TEST(Smoothing, NanAndSignedZerosKeepTheWindowMedian)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    std::mt19937 rng(11);
    std::vector<float> zeros, nans, both;
    for (int i = 0; i < 2000; ++i) {
        const float v = static_cast<float>(static_cast<int>(rng() % 5) - 2);
        // About half of the zero draws become -0.0, so windows mix zeros that compare equal but
        // differ in bits.
        zeros.push_back(v == 0 && rng() % 2 ? -0.0f : v);
        nans.push_back(rng() % 7 == 0 ? nan : v);
        both.push_back(rng() % 9 == 0 ? nan : (v == 0 && rng() % 2 ? -0.0f : v));
    }
    for (uint8_t apperture : {1, 3, 4, 60}) {
        ExpectWindowMedians(zeros, apperture, "signed zeros");
        ExpectWindowMedians(nans, apperture, "NaN");
        ExpectWindowMedians(both, apperture, "NaN and signed zeros");
    }
}
