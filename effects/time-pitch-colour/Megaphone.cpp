/*
 * Gives stereo audio the sound of a horn loudspeaker, in place: five filters narrow and colour the
 * input, a biased tanh distorts it, two more filters trim the result, and hiss joins before the
 * dry/wet blend. kernel reads its parameters once per call and runs design first, which recomputes
 * the filters only when one of its four settings has moved. resetOwn clears the state and leaves
 * the next kernel call to settle the saturators and redesign the filters.
 */
#include "effects/time-pitch-colour/Megaphone.h"

#include <algorithm>
#include <cmath>

void Megaphone::resetOwn() noexcept
{
    settlePending = true;
    for (auto& chain : chains)
    {
        for (auto& s : chain.stages)
            s.z1 = s.z2 = 0.0;
        chain.saturator.reset();
    }
    chainsInStep = true;
    hissSeed = 12345;
    // -1 lies below the range of all four parameters, so the next design call cannot return early
    // and works the coefficients out at the current rate.
    lastLowCutHz = lastHighCutHz = lastHornHz = lastResonanceDb = -1.0f;
}

void Megaphone::design() noexcept
{
    const float lowHz = getParam(lowCut), highHz = getParam(highCut), hornHz = getParam(hornFreq);
    const float resonanceDb = getParam(resonance);
    if (lowHz == lastLowCutHz && highHz == lastHighCutHz && hornHz == lastHornHz &&
        resonanceDb == lastResonanceDb)
        return;
    lastLowCutHz = lowHz;
    lastHighCutHz = highHz;
    lastHornHz = hornHz;
    lastResonanceDb = resonanceDb;

    const double rate = frame.processRate;
    const auto highPass = BiquadDesign::pass(true, lowHz, rate, BiquadDesign::butterworthQ);
    const auto lowPass = BiquadDesign::pass(false, highHz, rate, BiquadDesign::butterworthQ);
    BiquadCoefficients horn;
    if (resonanceDb > 0.005f)
        BiquadDesign::peaking(horn, hornHz, resonanceDb, 2.0, rate);
    // Stages 0 to 4 run before the saturator, 5 and 6 after it, and 7 and 8 shape the hiss. kernel
    // picks them by these indices, so the order here and the loops there must change together.
    const BiquadCoefficients order[9] = {highPass, highPass, lowPass,  lowPass, horn,
                                         highPass, lowPass,  highPass, lowPass};
    for (auto& chain : chains)
        for (int s = 0; s < 9; ++s)
            chain.stages[s].setCoefficients(order[s]);
}

void Megaphone::kernel(float* left, float* right, int numSamples) noexcept
{
    if (settlePending)
    {
        // Silence leaves the filters at rest and the saturator at its bias point.
        settlePending = false;
        for (auto& chain : chains)
            chain.saturator.settleAt(bias);
    }
    design();
    // 0 to 100 % becomes a gain of 1 to 30; the default of 55 % gives 0.55 * 29 + 1 = 16.95.
    const double driveGain = getParam(drive) / 100.0 * 29.0 + 1.0;
    // Holds an input of 0.25 at 0.25 whatever the drive, leaving the bias aside: the factor is
    // about 1.02 at a gain of 1 and 0.25 at a gain of 30.
    const double makeup = 0.25 / std::tanh(0.25 * driveGain);
    const float hissLevel = getParam(hiss) / 100.0f * 0.06f;
    const bool monoIn = getParam(mono) > 0.5f;
    const float wet = getParam(mix) / 100.0f;
    const float outDb = getParam(output);
    const float outGain = outDb > -100.0f ? std::pow(10.0f, outDb * 0.05f) : 0.0f;
    // What the tanh gives for silence; subtracting it keeps the bias from leaving a constant
    // offset in the wet signal.
    const double biasOut = std::tanh(bias);
    // With Mono on both chains hear the same sum; while they started alike the right one would repeat
    // the left one bit for bit, so it rests and takes the left one's state once Mono goes off.
    if (!monoIn && chainsInStep)
    {
        std::copy(chains[0].stages, chains[0].stages + 7, chains[1].stages);
        chains[1].saturator = chains[0].saturator;
        chainsInStep = false;
    }
    // Once the chains have parted, both run even with Mono back on, because their states may
    // differ until the next reset.
    const int chainCount = monoIn && chainsInStep ? 1 : 2;

    // In three passes over each chunk, so that the antiderivatives, which no state feeds, are computed
    // side by side instead of each waiting on the filters before it; the sums are the same.
    constexpr int chunk = TanhCurve::chunk;
    double driven[2][chunk], antiderivative[2][chunk];
    for (int from = 0; from < numSamples; from += chunk)
    {
        const int n = std::min(chunk, numSamples - from);
        float* l = left + from;
        float* r = right + from;
        for (int i = 0; i < n; ++i)
        {
            const float dry[2] = {l[i], r[i]};
            const float sum = (dry[0] + dry[1]) * 0.5f;
            for (int ch = 0; ch < chainCount; ++ch)
            {
                auto& chain = chains[ch];
                float x = monoIn ? sum : dry[ch];
                for (int s = 0; s < 5; ++s)
                    x = chain.stages[s].processSample(x);
                driven[ch][i] = x * driveGain + bias;
            }
        }
        for (int ch = 0; ch < chainCount; ++ch)
            TanhCurve::antiderivatives(driven[ch], antiderivative[ch], n);
        for (int i = 0; i < n; ++i)
        {
            // The first pass only read l and r, so they still hold the input here.
            const float dry[2] = {l[i], r[i]};
            float hissNow = 0.0f;
            if (hissLevel > 0.0f)
            {
                hissSeed = 1664525u * hissSeed + 1013904223u;
                // The upper 24 bits fit a float exactly and map to -1 up to just below 1.
                const float white = (float) (hissSeed >> 8) * (1.0f / 8388608.0f) - 1.0f;
                hissNow =
                    chains[0].stages[8].processSample(chains[0].stages[7].processSample(white)) * hissLevel;
            }
            float wetSamples[2];
            for (int ch = 0; ch < chainCount; ++ch)
            {
                auto& chain = chains[ch];
                const float shaped =
                    (float) (chain.saturator.process(driven[ch][i], antiderivative[ch][i]) - biasOut);
                wetSamples[ch] = chain.stages[6].processSample(chain.stages[5].processSample(shaped));
            }
            if (chainCount == 1)
                wetSamples[1] = wetSamples[0];
            // The hiss is added after the makeup gain, so Drive does not change its level, and
            // both sides get the same sample of it.
            l[i] = (dry[0] + ((float) (wetSamples[0] * makeup) + hissNow - dry[0]) * wet) * outGain;
            r[i] = (dry[1] + ((float) (wetSamples[1] * makeup) + hissNow - dry[1]) * wet) * outGain;
        }
    }
}

std::unique_ptr<InsertEffect> makeMegaphone()
{
    return makeEffect<Megaphone>();
}
