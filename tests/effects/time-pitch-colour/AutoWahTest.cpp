#include <gtest/gtest.h>

#include "effects/time-pitch-colour/AutoWah.h"
#include "support/ModulationMeasure.h"
#include "support/StereoRun.h"

namespace
{
constexpr auto prepared = &ModulationMeasure::prepared<AutoWah>;
} // namespace

TEST(AutoWah, TheLevelMovesTheCutoffFromMinToMax)
{
    // A band-pass passes a tone at its cutoff with unit gain whatever the resonance: a quiet tone keeps the
    // envelope near 0 (cutoff at "Min"), a loud one drives it to 1 (cutoff at "Max").
    struct Case
    {
        double rate;
        float amplitude, sensitivity, resonance, min, max;
        double tone, expectedDb;
    };
    const Case cases[] = {
        {48000, 0.0005f, 0, 5, 300, 2500, 300, 0.0},     // quiet: rests at Min
        {48000, 0.0005f, 0, 12, 300, 2500, 2500, -20.0}, // ... and Max is far outside the narrow band
        {44100, 0.9f, 18, 5, 300, 2500, 2500, 0.0},      // loud: sits at Max
        {44100, 0.9f, 18, 0.5f, 300, 2500, 2500, 0.0},
        {96000, 0.9f, 18, 8, 300, 2500, 300, -20.0}, // ... and Min is far below it
        {48000, 0.9f, 40, 5, 800, 600, 801, 0.0},    // Max below Min: the sweep ends 1 Hz above Min
    };
    for (const auto& c : cases)
    {
        auto fx = prepared(c.rate, {{AutoWah::sensitivity, c.sensitivity},
                                    {AutoWah::resonance, c.resonance},
                                    {AutoWah::minFreq, c.min},
                                    {AutoWah::maxFreq, c.max}});
        const double db = toneGainDb(*fx, c.tone, c.rate, c.amplitude);
        if (c.expectedDb == 0.0)
            EXPECT_NEAR(db, 0.0, 0.2) << c.rate << " " << c.tone;
        else
            EXPECT_LT(db, c.expectedDb) << c.rate << " " << c.tone;
    }
}

TEST(AutoWah, LowPassModePassesLowsAndMixZeroLeavesTheInput)
{
    auto lowPass =
        prepared(48000, {{AutoWah::mode, 1}, {AutoWah::sensitivity, 0}, {AutoWah::resonance, 0.7071f}});
    // Quiet tones: the cutoff rests at 300 Hz.
    EXPECT_NEAR(toneGainDb(*lowPass, 50, 48000, 0.001f), 0.0, 0.2);
    auto again =
        prepared(48000, {{AutoWah::mode, 1}, {AutoWah::sensitivity, 0}, {AutoWah::resonance, 0.7071f}});
    EXPECT_NEAR(toneGainDb(*again, 3000, 48000, 0.001f), -40.0, 1.0); // two poles, a decade above

    auto dry = prepared(48000, {{AutoWah::mix, 0}});
    const auto noise = Signals::noise(4800, 0.5f);
    EXPECT_EQ(runMonoLeft(*dry, noise), noise);
}

TEST(AutoWah, TheCutoffFollowsTheEnvelopeUpAndBackDown)
{
    // A loud burst opens the filter towards Max; after it the release brings the cutoff back to Min,
    // so a quiet 300 Hz probe passes at unit gain again once the envelope has fallen.
    auto fx = prepared(48000, {{AutoWah::release, 50}});
    auto signal = Signals::sine(2500, 48000, 48000, 0.9f);
    const auto probe = Signals::sine(300, 48000, 48000, 0.0005f);
    std::fill(signal.begin() + 12000, signal.end(), 0.0f);
    for (size_t i = 0; i < signal.size(); ++i)
        signal[i] += probe[i];
    const auto out = runMonoLeft(*fx, signal);
    // While the burst plays the 2.5 kHz tone passes at full level.
    EXPECT_NEAR(Signals::db(Signals::amplitudeAt(out, 2500, 48000, 4800, 4800) / 0.9), 0.0, 0.3);
    // 0.5 s after it (ten release times) the probe is through at unit gain.
    EXPECT_NEAR(Signals::db(Signals::amplitudeAt(out, 300, 48000, 36000, 12000) / 0.0005), 0.0, 0.3);
}
