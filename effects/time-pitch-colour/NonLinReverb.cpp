/*
 * Sums a pattern of delayed copies of each input channel, smears and filters that sum and blends
 * it with the dry signal. The audio call compares the pattern's settings with cached copies and
 * rebuilds the taps itself when one differs, keeping the old set for a fade. Until prepare has
 * sized the delay lines, process leaves the buffers untouched.
 */
#include "effects/time-pitch-colour/NonLinReverb.h"

#include "effects/framework/EqualPowerMix.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float allpassMs[3] = {3.1f, 5.3f, 7.7f};
constexpr float rightSpread = 1.13f;
constexpr uint32_t seeds[2] = {0x1234567u, 0x89ABCDEu};
constexpr double crossfadeSeconds = 0.04;
constexpr double twoPi = 6.283185307179586;

uint32_t nextRandom(uint32_t h) noexcept
{
    return 1664525u * h + 1013904223u;
}

int crossfadeLength(double rate) noexcept
{
    return std::max(1, (int) (rate * crossfadeSeconds));
}

float tapSum(const DelayLine& line, const NonLinReverb::TapSet& taps) noexcept
{
    float y = 0.0f;
    for (int k = 0; k < taps.count; ++k)
        y += line.tap(taps.delays[k] + 1) * taps.gains[k];
    return y;
}
} // namespace

// The length is cut into count equal slots with one random position in each, so delays never
// decrease from tap to tap. With 16 taps, slot 8 covers t from 0.5 to 0.5625.
void NonLinReverb::buildTaps(TapSet& out, uint32_t seed, int count, float lengthSamples,
                             float preDelaySamples, int shapeIndex, int longestDelay) noexcept
{
    count = std::clamp(count, 1, maxTaps);
    uint32_t h = seed;
    double energy = 0.0;
    for (int j = 0; j < count; ++j)
    {
        h = nextRandom(h);
        const float t = ((float) j + (float) (h >> 8) * (1.0f / 16777216.0f)) / (float) count;
        const float weight = shapeIndex == 0   ? 1.0f
                             : shapeIndex == 1 ? std::pow(1.0f - t, 1.5f)
                                               : 0.15f + 0.85f * t * t;
        const float delay = std::trunc(t * lengthSamples + preDelaySamples) + 1.0f;
        out.delays[j] = delay < 1.0f ? 1 : (int) std::min(delay, (float) longestDelay);
        h = nextRandom(h);
        out.gains[j] = (int32_t) h >= 0 ? weight : -weight;
        energy += (double) weight * weight;
    }
    // Brings the sum of the squared gains to 0.81 whatever the count or shape, so a denser pattern
    // does not gain energy. Sixteen flat taps have energy 16 and end at plus or minus 0.225.
    const float scale = energy > 0.0 ? (float) (0.9 / std::sqrt(energy)) : 0.0f;
    for (int j = 0; j < count; ++j)
        out.gains[j] *= scale;
    out.count = count;
}

void NonLinReverb::prepare(double sampleRate_, int)
{
    rate = sampleRate_;
    sampleRate.store(rate);
    // Length and Pre-Delay reach 1000 ms and 100 ms together, hence 1.1 s; the 8 samples leave
    // room for the added offsets.
    for (auto& line : input)
        line.setMaxDelay((int) std::ceil(rate * 1.1) + 8);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < numAllpasses; ++i)
        {
            // The right delays are 13 % longer, so the two channels smear differently: at 48 kHz
            // the first allpass is 149 samples on the left and 168 on the right.
            const float ms = allpassMs[i] * (ch == 0 ? 1.0f : rightSpread);
            allpasses[ch][i].delay = std::max(8, (int) std::lround(ms * 0.001 * rate));
            allpasses[ch][i].line.setMaxDelay(allpasses[ch][i].delay);
        }
    // Tap delays are counted in samples and the rate is not among the cached settings, so this
    // forces a rebuild at the next process call.
    haveTaps = false;
    prepared = true;
    reset();
}

void NonLinReverb::reset()
{
    for (auto& line : input)
        line.reset();
    for (auto& channel : allpasses)
        for (auto& a : channel)
            a.line.reset();
    crossfadeLeft = 0;
    std::fill(std::begin(lowPass), std::end(lowPass), 0.0f);
    std::fill(std::begin(lowCut), std::end(lowCut), 0.0f);
}

void NonLinReverb::process(float* left, float* right, int numSamples)
{
    if (!prepared)
        return;

    const int shapeIndex = (int) std::clamp(std::lround(getParam(shape)), 0L, 2L);
    const float lengthSeconds = getParam(length) * 0.001f;
    const float preDelaySeconds = getParam(preDelay) * 0.001f;
    const float densityAmount = getParam(density) * 0.01f;
    if (!haveTaps || shapeIndex != cachedShape || lengthSeconds != cachedLength ||
        preDelaySeconds != cachedPreDelay || densityAmount != cachedDensity)
    {
        cachedShape = shapeIndex;
        cachedLength = lengthSeconds;
        cachedPreDelay = preDelaySeconds;
        cachedDensity = densityAmount;
        const int count = std::clamp((int) std::lround(densityAmount * 80.0f + 16.0f), 16, maxTaps);
        // tapSum reads one sample past the stored delay, so the longest tap stays one short of the
        // line's limit.
        const int longest = input[0].maxDelay() - 1;
        for (int ch = 0; ch < 2; ++ch)
        {
            // The copy must come before buildTaps, which overwrites current. The first build has
            // nothing to fade from and is heard at once.
            if (haveTaps)
                previous[ch] = current[ch];
            buildTaps(current[ch], seeds[ch], count, (float) rate * lengthSeconds,
                      (float) rate * preDelaySeconds, shapeIndex, longest);
        }
        crossfadeLeft = haveTaps ? crossfadeLength(rate) : 0;
        haveTaps = true;
    }

    const float lowCutCoefficient =
        (float) (1.0 - std::exp(-twoPi * std::clamp(getParam(loCut), 20.0f, 1000.0f) / rate));
    const float highCutCoefficient =
        (float) (1.0 - std::exp(-twoPi * std::min((double) getParam(hiCut), 0.45 * rate) / rate));
    const float g = 0.35f + getParam(density) * 0.3f * 0.01f;
    const float w = getParam(width) * 0.01f;
    // The two weights add up to 1: Width 100 keeps the channels apart, 50 gives 0.75 and 0.25, and
    // 0 sends the same sum to both sides.
    const float direct = 0.5f + w / 2.0f, cross = 0.5f - w / 2.0f;
    const EqualPowerMix mixGains(getParam(mix));
    const float dryGain = mixGains.dry, wetGain = mixGains.wet;
    const float fadeLength = (float) crossfadeLength(rate);

    for (int j = 0; j < numSamples; ++j)
    {
        input[0].push(left[j]);
        input[1].push(right[j]);
        float wet[2];
        for (int ch = 0; ch < 2; ++ch)
        {
            float y = tapSum(input[ch], current[ch]);
            if (crossfadeLeft > 0)
            {
                // Falls from 1 towards 0. At 48 kHz the fade lasts 1920 samples, and its first
                // sample is still wholly the old set.
                const float old = (float) crossfadeLeft / fadeLength;
                y = (1.0f - old) * y + old * tapSum(input[ch], previous[ch]);
            }
            for (auto& a : allpasses[ch])
            {
                const float delayed = a.line.tap(a.delay);
                const float v = y - g * delayed;
                a.line.push(v);
                y = g * v + delayed;
            }
            lowPass[ch] += (y - lowPass[ch]) * highCutCoefficient;
            lowCut[ch] += (lowPass[ch] - lowCut[ch]) * lowCutCoefficient;
            wet[ch] = lowPass[ch] - lowCut[ch];
        }
        // Counted down once per sample, after both channels have used the same fade position.
        if (crossfadeLeft > 0)
            --crossfadeLeft;
        left[j] = (cross * wet[1] + direct * wet[0]) * wetGain + dryGain * left[j];
        right[j] = (cross * wet[0] + direct * wet[1]) * wetGain + dryGain * right[j];
    }
}
