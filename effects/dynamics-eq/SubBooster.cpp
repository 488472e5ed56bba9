/*
 * Makes an extra bass signal beside the input and adds it back, either an octave-down voice or a
 * boosted band with shaped harmonics. process() hands each block to the frame, which runs kernel()
 * at its own processing rate; kernel() redesigns the filters when a setting has changed, then
 * works sample by sample. octaveVoice() reads the attack, release and harmonics amount that
 * kernel() sets at the start of the block, so it must not run before them.
 */
#include "effects/dynamics-eq/SubBooster.h"

#include <algorithm>
#include <cmath>

float SubBooster::softClip(float x) noexcept
{
    const float a = std::abs(x);
    if (a <= 0.89f)
        return x;
    // The slope is 1 on both sides of the knee, so the curve has no corner there. An input of 1.0
    // gives 0.89 + 0.11 * tanh(1), about 0.974.
    return std::copysign(0.89f + 0.11f * std::tanh((a - 0.89f) / 0.11f), x);
}

void SubBooster::prepare(double rate, int maxBlock)
{
    sampleRate.store(rate);
    frame.prepare(rate, maxBlock);
    reset();
}

void SubBooster::reset()
{
    frame.oversampler.primed = false;
    for (auto& c : channels)
    {
        for (auto& s : c.stages)
            s.z1 = s.z2 = 0.0;
        c.shaper.reset();
        c.envelope = 0.0f;
        c.polarity = c.armed = false;
    }
    for (auto& s : shared)
        s.z1 = s.z2 = 0.0;
    // No real mode is -1, so the next block must design its filters again. The key holds no sample
    // rate, so a change of rate relies on this.
    designed.mode = -1;
}

void SubBooster::process(float* left, float* right, int numSamples)
{
    frame.process(
        switchedProcessing64(), left, right, numSamples, [this] { reset(); },
        [this](float* l, float* r, int n) { kernel(l, r, n); });
    // Clips once more after the frame has finished, so the limit of 1 holds for the samples that
    // leave here and not just for those inside kernel().
    if (getParam(safe) > 0.5f)
        for (int i = 0; i < numSamples; ++i)
        {
            left[i] = softClip(left[i]);
            right[i] = softClip(right[i]);
        }
}

void SubBooster::design(const DesignKey& key) noexcept
{
    const double rate = frame.processRate;
    const double q = BiquadDesign::butterworthQ;
    auto pass = [rate, q](bool highPass, double f) { return BiquadDesign::pass(highPass, f, rate, q); };
    const auto source = pass(false, getParam(sourceFreq)), sub = pass(false, getParam(subFreq));
    const auto harmonicsLow = pass(false, 300.0), shaperLow = pass(false, 3.0 * getParam(boostFreq));
    const auto shaperHigh = pass(true, 1.5 * getParam(boostFreq));
    BiquadCoefficients peak;
    // The gain kernel() puts in the key, 0.12 dB per percent of "Amount": 50 % lifts the peak by 6
    // dB.
    const float boostDb = key.values[4];
    if (std::abs(boostDb) > 0.005f)
        BiquadDesign::peaking(peak, getParam(boostFreq), boostDb, getParam(boostQ), rate);
    for (auto& c : channels)
    {
        // A filter listed twice runs twice in series for a steeper slope. With "Boost Freq" at 55
        // Hz the shaper's input is cut above 165 Hz and its output below 82.5 Hz, which leaves
        // mainly the harmonics.
        const BiquadCoefficients order[9] = {source,    source,    sub,  sub,       harmonicsLow,
                                             shaperLow, shaperLow, peak, shaperHigh};
        for (int s = 0; s < 9; ++s)
            c.stages[s].setCoefficients(order[s]);
    }
    const auto infrasonic = pass(true, getParam(infrasonicCut));
    // Each side runs two Butterworth stages of the same frequency, a Linkwitz-Riley crossover, so
    // lows and highs add up again without a dip or bump in level.
    const auto monoLow = pass(false, getParam(monoFreq)), monoHigh = pass(true, getParam(monoFreq));
    shared[0].setCoefficients(infrasonic);
    shared[1].setCoefficients(infrasonic);
    for (int s = 2; s < 6; ++s)
        shared[s].setCoefficients(monoLow);
    for (int s = 6; s < 10; ++s)
        shared[s].setCoefficients(monoHigh);
}

float SubBooster::octaveVoice(ChannelState& c, float x) noexcept
{
    const float src = c.stages[1].processSample(c.stages[0].processSample(x));
    const float a = std::abs(src);
    // Rises over about 2 ms and decays by "Tight", but while falling it does not drop below the
    // present sample.
    c.envelope =
        a > c.envelope ? (1.0f - attack) * a + c.envelope * attack : std::max(c.envelope * release, a);

    // The polarity flips once per source cycle: a dip below -10 % of the envelope arms, a rise above
    // +10 % fires. That is a square one octave down.
    const float t = std::max(0.00001f, 0.1f * c.envelope);
    // A 100 Hz source fires every 10 ms, so the square takes 20 ms per period and sounds at 50 Hz.
    // Needing both the dip and the rise keeps small ripples around zero from flipping it.
    if (!c.armed && src < -t)
        c.armed = true;
    else if (c.armed && src > t)
    {
        c.armed = false;
        c.polarity = !c.polarity;
    }
    const float square = (c.polarity ? 1.0f : -1.0f) * c.envelope;
    const float sub = c.stages[3].processSample(c.stages[2].processSample(square));
    // What the sub low-pass took out of the square is its upper harmonics; they are kept up to
    // about 300 Hz.
    const float band = c.stages[4].processSample(square - sub);
    return harmonicsAmount * 0.5f * band + sub;
}

void SubBooster::kernel(float* left, float* right, int numSamples) noexcept
{
    const double rate = frame.processRate;
    const int m = (int) std::clamp(std::lround(getParam(mode)), 0L, 1L);
    const float outGain = std::pow(10.0f, getParam(output) / 20.0f);
    const float amountValue = getParam(amount);
    DesignKey key;
    key.mode = m;
    const float values[7] = {getParam(sourceFreq), getParam(subFreq),   getParam(boostFreq),
                             getParam(boostQ),     amountValue * 0.12f, getParam(infrasonicCut),
                             getParam(monoFreq)};
    std::copy(std::begin(values), std::end(values), key.values);
    // Designing is costly, so it happens only when a value in the key differs from the last
    // design. A new setting that shapes a filter must join the key, or turning it would have no
    // effect.
    if (!(key == designed))
    {
        design(key);
        designed = key;
    }
    attack = (float) std::exp(-1.0 / (rate * 0.002));
    release = (float) std::exp(-1.0 / (getParam(tight) * rate * 0.001));
    const float subGain = amountValue / 100.0f * 1.5f;
    harmonicsAmount = getParam(harmonics) / 100.0f;
    const float harmGain = harmonicsAmount * 0.6f * amountValue / 100.0f;
    const bool bassMono = getParam(monoBelow) > 0.5f, subMono = getParam(monoSub) > 0.5f;
    const bool safety = getParam(safe) > 0.5f;

    for (int i = 0; i < numSamples; ++i)
    {
        float xL = left[i], xR = right[i];
        if (bassMono)
        {
            const float lowL = shared[3].processSample(shared[2].processSample(xL));
            const float lowR = shared[5].processSample(shared[4].processSample(xR));
            const float highL = shared[7].processSample(shared[6].processSample(xL));
            const float highR = shared[9].processSample(shared[8].processSample(xR));
            const float mono = (lowL + lowR) * 0.5f;
            xL = highL + mono;
            xR = highR + mono;
        }
        float extra[2];
        if (m == boost)
        {
            const float x[2] = {xL, xR};
            for (int ch = 0; ch < 2; ++ch)
            {
                auto& c = channels[ch];
                const float p = c.stages[7].processSample(x[ch]);
                // Driven four times harder into the shaper; the 0.25 after it takes that gain back
                // out.
                const float s = c.stages[6].processSample(c.stages[5].processSample(x[ch])) * 4.0f;
                const float y = (float) c.shaper.process(s);
                const float h8 = c.stages[8].processSample(y * 0.25f);
                // Only what the peak adds to the input, since the input itself is added back
                // below.
                extra[ch] = (p - x[ch]) + h8 * harmGain;
            }
        }
        else if (subMono)
            extra[0] = extra[1] = octaveVoice(channels[0], (xL + xR) * 0.5f) * subGain;
        else
        {
            extra[0] = octaveVoice(channels[0], xL) * subGain;
            extra[1] = octaveVoice(channels[1], xR) * subGain;
        }
        // The infrasonic high-pass filters the added bass only; the input goes past it.
        extra[0] = shared[0].processSample(extra[0]);
        extra[1] = shared[1].processSample(extra[1]);
        float outL = (extra[0] + xL) * outGain, outR = (extra[1] + xR) * outGain;
        if (safety)
        {
            outL = softClip(outL);
            outR = softClip(outR);
        }
        left[i] = outL;
        right[i] = outR;
    }
}

std::unique_ptr<InsertEffect> makeSubBooster()
{
    return makeEffect<SubBooster>();
}
