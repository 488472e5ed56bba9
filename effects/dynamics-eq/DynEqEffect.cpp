#include "effects/dynamics-eq/DynEqEffect.h"

#include "effects/framework/CaptureRing.h"
#include "effects/framework/OnePole.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace
{
/** Per-block settings of one band's dynamics. */
struct BandDynamics
{
    bool active = false;
    float direction = -1.0f;
    float threshold = 0.0f, ratio = 1.0f, range = 0.0f;
    float attack = 0.0f, release = 0.0f;
};

/** The detector listens to the band's region: low-pass under a low shelf, high-pass over a high shelf,
    band-pass (0 dB peak) around a bell. */
void designDetector(Biquad& d, int shape, double frequency, double q, double rate) noexcept
{
    const double w = 2.0 * std::numbers::pi * frequency / rate;
    const double cw = std::cos(w), sw = std::sin(w);
    const double alpha = shape == 0 ? sw / (2.0 * std::max(q, 0.7)) : sw / 1.4142;
    const double a0 = 1.0 + alpha;
    if (shape == 1)
    {
        d.b0 = d.b2 = (1.0 - cw) / 2.0 / a0;
        d.b1 = (1.0 - cw) / a0;
    }
    else if (shape == 2)
    {
        d.b0 = d.b2 = (1.0 + cw) / 2.0 / a0;
        d.b1 = -(1.0 + cw) / a0;
    }
    else
    {
        d.b0 = alpha / a0;
        d.b1 = 0.0;
        d.b2 = -alpha / a0;
    }
    d.a1 = -2.0 * cw / a0;
    d.a2 = (1.0 - alpha) / a0;
}
} // namespace

void DynEqEffect::prepare(double newRate, int)
{
    rate = newRate;
    sampleRate.exchange(newRate);
    if (!hasCapture())
        allocateCapture();
    reset();
}

void DynEqEffect::reset()
{
    for (auto& stage : sectionState)
        std::fill(std::begin(stage), std::end(stage), 0.0);
    for (int b = 0; b < EqLayout::numBands; ++b)
    {
        detector[b].z1 = detector[b].z2 = 0.0;
        envelope[b] = offsetDb[b] = 0.0f;
        publishedBand[b].store(0.0f, std::memory_order_relaxed);
    }
}

float DynEqEffect::bandValue(int band) const noexcept
{
    return band >= 0 && band < EqLayout::numBands ? publishedBand[band].load(std::memory_order_relaxed)
                                                  : 0.0f;
}

void DynEqEffect::processWithKey(float* left, float* right, const float* keyLeft, const float* keyRight,
                                 int numSamples)
{
    using namespace EqLayout;
    BandDynamics dyn[numBands];
    bool anyActive = false;
    for (int b = 0; b < numBands; ++b)
    {
        const int base = DynEq::firstDynamicsIndex + b * DynEq::paramsPerBand;
        const float mode = std::round(getParam(base));
        auto& d = dyn[b];
        d.active = mode >= 1.0f && getParam(bandBase[b]) > 0.5f;
        if (!d.active)
        {
            offsetDb[b] = 0.0f;
            publishedBand[b].store(0.0f, std::memory_order_relaxed);
            continue;
        }
        anyActive = true;
        d.direction = mode >= 2.0f ? 1.0f : -1.0f;
        d.threshold = getParam(base + 1);
        d.ratio = std::max(getParam(base + 2), 1.0f);
        d.range = getParam(base + 5);
        d.attack = onePoleCoefficient(std::max(getParam(base + 3), 0.05f), rate);
        d.release = onePoleCoefficient(std::max(getParam(base + 4), 1.0f), rate);
        const int shape = (int) std::clamp(std::round(getParam(shapeIndex[b])), 0.0f, 2.0f);
        designDetector(detector[b], shape, BiquadDesign::limitFrequency(getParam(bandBase[b] + 1), rate),
                       getParam(bandBase[b] + 3), rate);
    }

    const int chunk = anyActive ? dynamicSubBlock : std::max(numSamples, 1);
    EqDesignInput input{*this};
    EqStage sections[numSections];
    for (int start = 0; start < numSamples; start += chunk)
    {
        const int m = std::min(chunk, numSamples - start);
        float* l = left + start;
        float* r = right + start;
        for (int b = 0; b < numBands; ++b)
        {
            input.dynamicActive[(size_t) b] = dyn[b].active;
            if (!dyn[b].active)
                continue;
            auto& d = dyn[b];
            auto& det = detector[b];
            float env = envelope[b];
            for (int i = 0; i < m; ++i)
            {
                float x;
                if (keyLeft != nullptr)
                    x = keyRight != nullptr ? (keyLeft[start + i] + keyRight[start + i]) * 0.5f
                                            : keyLeft[start + i];
                else
                    x = (l[i] + r[i]) * 0.5f;
                const float y = std::abs(det.processSample(x));
                env = y + (env - y) * (y > env ? d.attack : d.release);
            }
            envelope[b] = env;
            const float over = 20.0f * std::log10(env + 1e-9f) - d.threshold;
            const float change = over > 0.0f ? std::min((1.0f - 1.0f / d.ratio) * over, d.range) : 0.0f;
            offsetDb[b] += (d.direction * change - offsetDb[b]) * 0.35f;
            publishedBand[b].store(offsetDb[b], std::memory_order_relaxed);
            float gainDb = std::clamp(offsetDb[b] + getParam(bandBase[b] + 2), -30.0f, 30.0f);
            // Keeps the section running (and its state) while the gain crosses 0 dB.
            if (std::abs(gainDb) < 0.01f)
                gainDb = gainDb < 0.0f ? -0.01f : 0.01f;
            input.dynamicGainDb[(size_t) b] = gainDb;
        }
        DynEq::designSections(input, rate, sections);
        runEqSections(sections, sectionState, l, r, m);
    }

    const float g = std::pow(10.0f, getParam(outGainIndex) / 20.0f);
    // The output gain and the analyser's feed in one pass, the last over the block.
    BlockPeaks peaks;
    scaleAndCapture(capture.get(), captureWrite, left, right, numSamples, g, peaks);
    tellOutputPeaks(peaks);
}
