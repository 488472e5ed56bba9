#include "effects/dynamics-eq/EqEffect.h"

#include <cmath>
#include <cstring>

namespace
{
constexpr double glideSeconds = 0.015;

/** One glide step in the log domain (frequencies, Q), snapping once within a hair of the target. */
bool stepLog(double& value, double to, double a) noexcept
{
    if (!(value > 0.0) || !(to > 0.0) || std::abs(std::log(to / value)) < 1.0e-5)
    {
        value = to;
        return true;
    }
    value = std::exp(std::log(value) + (std::log(to) - std::log(value)) * a);
    return false;
}

bool stepLinear(double& value, double to, double a, double tolerance) noexcept
{
    if (std::abs(to - value) < tolerance)
    {
        value = to;
        return true;
    }
    value += (to - value) * a;
    return false;
}

float gainOf(double db) noexcept
{
    return db == 0.0 ? 1.0f : (float) std::pow(10.0, db / 20.0);
}
} // namespace

void EqEffect::prepare(double sampleRate, int)
{
    rate = sampleRate;
    this->sampleRate.exchange(sampleRate);
    allocateCapture();
    reset();
}

void EqEffect::reset()
{
    for (auto& stage : sectionState)
        for (auto& v : stage)
            v = 0.0;
    jumpToTargets = true;
    designed = {};
}

void EqEffect::designIfChanged() noexcept
{
    if (paramsChangedSince(designed, rate))
    {
        target.highPassHz = getParam(EqLayout::highPassOnIndex + 1);
        target.lowPassHz = getParam(EqLayout::lowPassOnIndex + 1);
        for (int band = 0; band < EqLayout::numBands; ++band)
        {
            const int base = EqLayout::bandBase[band];
            target.frequency[(size_t) band] = getParam(base + 1);
            target.gainDb[(size_t) band] = getParam(base + 2);
            target.q[(size_t) band] = getParam(base + 3);
        }
        outGainTargetDb = getParam(EqLayout::outGainIndex);
        if (jumpToTargets)
        {
            live = target;
            outGainLiveDb = outGainTargetDb;
            jumpToTargets = false;
        }
        designLive();
    }
}

void EqEffect::designLive() noexcept
{
    for (size_t band = 0; band < (size_t) EqLayout::numBands; ++band)
        live.keep[band] = live.gainDb[band] != target.gainDb[band];
    designEqFilters(*this, rate, sections, live);
    outGain = gainOf(outGainLiveDb);
    gliding = live.highPassHz != target.highPassHz || live.lowPassHz != target.lowPassHz ||
              live.frequency != target.frequency || live.gainDb != target.gainDb || live.q != target.q ||
              outGainLiveDb != outGainTargetDb;
}

void EqEffect::glideOneChunk() noexcept
{
    const double a = 1.0 - std::exp(-(double) glideChunk / (glideSeconds * rate));
    stepLog(live.highPassHz, target.highPassHz, a);
    stepLog(live.lowPassHz, target.lowPassHz, a);
    for (size_t band = 0; band < (size_t) EqLayout::numBands; ++band)
    {
        stepLog(live.frequency[band], target.frequency[band], a);
        stepLog(live.q[band], target.q[band], a);
        stepLinear(live.gainDb[band], target.gainDb[band], a, 1.0e-4);
    }
    stepLinear(outGainLiveDb, outGainTargetDb, a, 1.0e-4);
}

template <typename Kernel> void EqEffect::runGliding(int numSamples, Kernel&& kernel) noexcept
{
    designIfChanged();
    int at = 0;
    while (gliding && at < numSamples)
    {
        const int n = std::min(glideChunk, numSamples - at);
        const float from = outGain;
        glideOneChunk();
        kernel(at, n, from, gainOf(outGainLiveDb));
        designLive();
        at += n;
    }
    if (at < numSamples)
        kernel(at, numSamples - at, outGain, outGain);
}

namespace
{
/** Output gain over a chunk, ramped when it moves; skipped at unity. */
void applyGain(float* data, int n, float from, float to) noexcept
{
    if (from == 1.0f && to == 1.0f)
        return;
    const float step = (to - from) / (float) n;
    for (int i = 0; i < n; ++i)
        data[i] *= from + step * (float) (i + 1);
}
} // namespace

void EqEffect::processMono(float* data, int numSamples)
{
    runGliding(numSamples,
               [&](int at, int n, float from, float to)
               {
                   runEqSectionsMono(sections, sectionState, data + at, n);
                   applyGain(data + at, n, from, to);
               });
    pushCapture(data, data, numSamples);
}

void EqEffect::process(float* left, float* right, int numSamples)
{
    runGliding(numSamples,
               [&](int at, int n, float from, float to)
               {
                   runEqSections(sections, sectionState, left + at, right + at, n);
                   applyGain(left + at, n, from, to);
                   applyGain(right + at, n, from, to);
               });
    pushCapture(left, right, numSamples);
}

std::unique_ptr<InsertEffect> makeEqEffect()
{
    return makeEffect<EqEffect>();
}
