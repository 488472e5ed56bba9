/*
 * Builds a channel strip from seven inner effects run by a chain core, with input gain, polarity
 * and the pass filters done here ahead of them. Each block first copies the strip's parameters to
 * the sections, then filters the audio in place, prepares a separate detector key if one is
 * needed, and hands the chunks to the core. Section parameters are found by name once, in the
 * constructor, and addressed by the stored indices from then on. Methods that read a section cope
 * with its absence by returning a neutral value.
 */
#include "effects/dynamics-eq/ChannelStripEffect.h"

#include "effects/framework/SampleGuard.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
/** Sub-chunk of the section processing; the core's buffers hold at least this many samples. */
constexpr int sectionChunk = 512;

/** The EQ parameters the strip writes, by name, in the order they are written. */
constexpr const char* eqNames[] = {"B1 On",   "B1 Gain",  "B1 Freq",  "B1 Q",     "B1 Shape", "B2 On",
                                   "B2 Gain", "B2 Freq",  "B2 Q",     "B2 Shape", "B3 On",    "B3 Gain",
                                   "B3 Freq", "B3 Q",     "B3 Shape", "B4 On",    "B4 Gain",  "B4 Freq",
                                   "B4 Q",    "B4 Shape", "B5 On",    "B6 On",    "HP On",    "LP On"};
// Names and values are paired by position: entry i here receives entry i of eqValues in
// syncSections, so a change to one list needs the same change in the other.
static_assert(std::size(eqNames) == 24);

// Q for the lowest and highest bands, used whether they are set to shelf or bell.
constexpr float shelfQ = 0.71f;
constexpr float bell = 0.0f, lowShelf = 1.0f, highShelf = 2.0f;

bool on(float value) noexcept
{
    return value > 0.5f;
}

void clearFilter(Biquad& left, Biquad& right) noexcept
{
    left.reset();
    right.reset();
}

// Designs both sides alike, then filters them in place. It runs once per chunk, so a moved
// frequency takes effect at the next chunk.
void runPass(Biquad& left, Biquad& right, bool highPass, float frequency, double rate, float* l, float* r,
             int n) noexcept
{
    BiquadDesign::lowHighPass(left, highPass, frequency, rate, BiquadDesign::butterworthQ);
    BiquadDesign::lowHighPass(right, highPass, frequency, rate, BiquadDesign::butterworthQ);
    Biquad::processBlock(left, l, n);
    Biquad::processBlock(right, r, n);
}
} // namespace

ChannelStripEffect::ChannelStripEffect() : core(*this, 2, false)
{
    // The sections must exist before the lookups below, which otherwise all yield -1.
    for (int kind : {denoiseKind, expanderKind, gateKind, deEsserKind, compressorKind, eqKind, limiterKind})
        core.ensure(kind);
    // Kinds serve as array indices and so are never -2, which makes the first syncSections see a
    // changed order and send it.
    orderCache.fill(-2);

    // Gate and expander are both driven by the strip's one set of expander controls, so the same
    // four indices are looked up in each.
    for (auto [kind, p] : {std::pair{gateKind, &gateParams}, {expanderKind, &expanderParams}})
        *p = {sectionParam(kind, "Threshold"), sectionParam(kind, "Range"), sectionParam(kind, "Release"),
              sectionParam(kind, "Attack")};
    // The position of each name must match the enumerators that later index the array; the same
    // holds for the lists that follow.
    int i = 0;
    for (const char* name : {"Amount", "Range", "Attack", "Release", "Learn", "Latency"})
        denoiseParams[(size_t) i++] = sectionParam(denoiseKind, name);
    i = 0;
    for (const char* name : {"Frequency", "Threshold", "Range", "Mode", "Listen"})
        deEsserParams[(size_t) i++] = sectionParam(deEsserKind, name);
    if (auto* deEsser = core.published(deEsserKind))
        deEsserKeyParam = deEsser->keySourceParamIndex();
    i = 0;
    for (const char* name : {"Ratio", "Threshold", "Attack", "Release", "Makeup"})
        compressorParams[(size_t) i++] = sectionParam(compressorKind, name);
    limiterCeiling = sectionParam(limiterKind, "Ceiling");
    limiterRelease = sectionParam(limiterKind, "Release");
    i = 0;
    for (const char* name : eqNames)
        eqParams[(size_t) i++] = sectionParam(eqKind, name);

    // The sections follow the strip from the start, so the order and latency are right before prepare.
    core.setSidechainKeys(false);
    syncSections();
}

// Finds a parameter by its exact, case-sensitive name. Returns -1 if the section or the name does
// not exist, so a renamed section parameter is not noticed at compile time.
int ChannelStripEffect::sectionParam(int kind, const char* name) const
{
    if (const auto* fx = core.published(kind))
        for (int i = 0; i < fx->numParams(); ++i)
            if (std::strcmp(fx->paramInfo(i).name, name) == 0)
                return i;
    return -1;
}

void ChannelStripEffect::prepare(double sampleRate, int maxBlock)
{
    rate = sampleRate;
    this->sampleRate.exchange(sampleRate);
    core.prepare(sampleRate, maxBlock);
    core.setSidechainKeys(false);
    // Matches the keys just switched off in the core, so the first block that needs them sees a
    // difference and turns them on.
    keyWanted = false;
    reset();
    // Forces the slot order to be sent again to the newly prepared core.
    orderCache.fill(-2);
    syncSections();
}

void ChannelStripEffect::reset()
{
    core.reset();
    clearFilter(highPassLeft, highPassRight);
    clearFilter(lowPassLeft, lowPassRight);
    rmsLeft = rmsRight = 0.0f;
}

// Pushes the strip's settings into the sections. It runs at the start of every block as well as
// from the constructor and prepare, so it must stay cheap.
void ChannelStripEffect::syncSections() noexcept
{
    const bool gateMode = on(getParam(expMode));
    // The EQ sits after the compressor when its position switch is on, otherwise before the
    // De-esser. Only one of gate and expander has a slot.
    const std::array<int, FxChainCore::maxSlots> order =
        on(getParam(eqPosition)) ? std::array<int, 6>{denoiseKind, gateMode ? gateKind : expanderKind,
                                                      deEsserKind, compressorKind,
                                                      eqKind,      limiterKind}
                                 : std::array<int, 6>{denoiseKind,    gateMode ? gateKind : expanderKind,
                                                      eqKind,         deEsserKind,
                                                      compressorKind, limiterKind};
    // Sent only on a change, as this runs for every block.
    if (order != orderCache)
    {
        core.setSlotTypes(order);
        orderCache = order;
    }

    auto bypass = [this](int kind, Param in) { core.typeBypassed[(size_t) kind].store(getParam(in) < 0.5f); };
    bypass(denoiseKind, denoiseIn);
    bypass(deEsserKind, deEsserIn);
    // Gate and expander share one "In" switch, so changing the mode keeps the on/off state.
    bypass(expanderKind, expanderIn);
    bypass(gateKind, expanderIn);
    bypass(compressorKind, compressorIn);
    bypass(eqKind, eqIn);
    bypass(limiterKind, limiterIn);

    core.inTrimDb.store(0.0f, std::memory_order_relaxed);
    core.outTrimDb.store(juce::jlimit(-24.0f, 24.0f, getParam(outTrim)), std::memory_order_relaxed);

    // Both sections are kept up to date, including the one not in the chain, so a mode change
    // finds its settings ready.
    for (auto [kind, p] : {std::pair{expanderKind, &expanderParams}, {gateKind, &gateParams}})
    {
        const float rangeDb = getParam(expRange);
        core.setParam(kind, p->threshold, getParam(expThresh));
        // The two sections take the range with opposite signs: 20 goes to the expander as 20 and
        // to the gate as -20.
        core.setParam(kind, p->range, kind == gateKind ? -rangeDb : rangeDb);
        core.setParam(kind, p->release, getParam(expRelease));
        core.setParam(kind, p->attack, getParam(expAttack));
    }

    constexpr float ratios[] = {2.0f, 4.0f, 10.0f};
    // The strip stores a choice number, the section a real ratio: choice 1 becomes 4.0. The limit
    // keeps the index inside the table.
    core.setParam(compressorKind, compressorParams[ratioParam],
                  ratios[juce::jlimit(0, 2, (int) std::lround(getParam(compRatio)))]);
    core.setParam(compressorKind, compressorParams[thresholdParam], getParam(compThresh));
    core.setParam(compressorKind, compressorParams[attackParam], getParam(compAttack));
    float releaseMs = getParam(compRelease);
    if (on(getParam(compAutoRel)))
    {
        // Faster release the harder it works: 1200 ms with no reduction down to 100 ms at 12 dB.
        const float reduction = -reductionOf(compressorKind);
        // At 6 dB of reduction this gives 650 ms. The reading is the one the section last
        // published, so the release follows with a short delay.
        releaseMs = 1200.0f - 1100.0f * juce::jlimit(0.0f, 1.0f, reduction / 12.0f);
    }
    core.setParam(compressorKind, compressorParams[releaseParam], releaseMs);
    core.setParam(compressorKind, compressorParams[makeupParam], getParam(compMakeup));

    core.setParam(limiterKind, limiterCeiling, getParam(limCeiling));
    core.setParam(limiterKind, limiterRelease, getParam(limRelease));

    core.setParam(denoiseKind, denoiseParams[dnsAmountParam], getParam(dnsAmount));
    core.setParam(denoiseKind, denoiseParams[dnsRangeParam], getParam(dnsRange));
    core.setParam(denoiseKind, denoiseParams[dnsAttackParam], getParam(dnsAttack));
    core.setParam(denoiseKind, denoiseParams[dnsReleaseParam], getParam(dnsRelease));
    core.setParam(denoiseKind, denoiseParams[dnsLatencyParam], getParam(dnsLatency));
    learnHandshake();

    core.setParam(deEsserKind, deEsserParams[desFreqParam], getParam(desFreq));
    core.setParam(deEsserKind, deEsserParams[desThreshParam], getParam(desThresh));
    core.setParam(deEsserKind, deEsserParams[desRangeParam], getParam(desRange));
    core.setParam(deEsserKind, deEsserParams[desModeParam], getParam(desMode));
    core.setParam(deEsserKind, deEsserParams[desListenParam], getParam(desListen));

    // Must keep the order of eqNames. The four main bands stay on, while the last four zeros
    // switch off bands 5 and 6 and the EQ's own pass filters, whose work the strip's filters do.
    const float eqValues[eqWrites] = {1,
                                      getParam(lfGain),
                                      getParam(lfFreq),
                                      shelfQ,
                                      on(getParam(lfShape)) ? lowShelf : bell,
                                      1,
                                      getParam(lmfGain),
                                      getParam(lmfFreq),
                                      getParam(lmfQ),
                                      bell,
                                      1,
                                      getParam(hmfGain),
                                      getParam(hmfFreq),
                                      getParam(hmfQ),
                                      bell,
                                      1,
                                      getParam(hfGain),
                                      getParam(hfFreq),
                                      shelfQ,
                                      on(getParam(hfShape)) ? highShelf : bell,
                                      0,
                                      0,
                                      0,
                                      0};
    for (int i = 0; i < eqWrites; ++i)
        core.setParam(eqKind, eqParams[(size_t) i], eqValues[i]);
}

// Keeps the strip's Learn switch and the denoiser's in step, one move per block. If the denoiser
// is off, the first block turns it on, the next starts learning, and a later one finds the
// section's switch back at 0 and clears the strip's.
void ChannelStripEffect::learnHandshake() noexcept
{
    const int learnIndex = denoiseParams[dnsLearnParam];
    const auto* denoise = core.published(denoiseKind);
    if (learnIndex < 0 || denoise == nullptr)
        return;
    const bool wanted = on(getParam(dnsLearn));
    // Tested first, so a run in progress is watched rather than started again.
    if (wanted && learning)
    {
        // The section switches its own "Learn" off once it has learned.
        if (denoise->getParam(learnIndex) < 0.5f)
        {
            setParam(dnsLearn, 0.0f);
            learning = false;
        }
    }
    else if (wanted && on(getParam(denoiseIn)))
    {
        core.setParam(denoiseKind, learnIndex, 1.0f);
        learning = true;
    }
    else if (wanted)
        setParam(denoiseIn, 1.0f); // learning needs a signal: it starts with the next block
    else if (learning)
    {
        // The user switched Learn off before the section was done, so the run is cancelled.
        core.setParam(denoiseKind, learnIndex, 0.0f);
        learning = false;
    }
}

// Works in place. The settings are synced before any audio is touched, so the whole block runs
// with one set of values.
void ChannelStripEffect::process(float* left, float* right, int numSamples)
{
    syncSections();

    const float trimDb = getParam(trim);
    // A trim of -100 dB or less mutes completely; -6 dB gives about 0.5, negated when the polarity
    // is inverted.
    const float gain =
        (trimDb > -100.0f ? std::pow(10.0f, trimDb / 20.0f) : 0.0f) * (on(getParam(invert)) ? -1.0f : 1.0f);
    const float hp = getParam(hpf);
    const float lp = getParam(lpf);
    const bool filtersFeedKey = on(getParam(filtersToDyn));
    const bool peak = on(getParam(compPeak));
    // When the key is to be filtered and peak-sensing, the signal reaching the sections already
    // serves, so no separate key is built.
    const bool keyNeeded = !(filtersFeedKey && peak);
    // Per-sample decay of the 10 ms mean-square average below.
    const float c = (float) std::exp(-1.0 / (0.01 * rate));

    // The core is told only when the need changes.
    if (keyNeeded != keyWanted)
    {
        core.setSidechainKeys(keyNeeded);
        keyWanted = keyNeeded;
    }
    // The De-esser always listens to its own input.
    if (deEsserKeyParam >= 0)
        core.setParam(deEsserKind, deEsserKeyParam, 0.0f);

    // Before prepare the audio passes through unchanged, though the parameters above have been
    // synced.
    if (!core.prepared())
        return;

    // The key buffers are filled from index 0 for each chunk, so a block of any length fits them.
    for (int offset = 0; offset < numSamples; offset += maxChunk)
    {
        const int n = std::min(maxChunk, numSamples - offset);
        float* l = left + offset;
        float* r = right + offset;

        // A non-finite sample enters as silence, so no filter or detector state ever holds one.
        for (int i = 0; i < n; ++i)
        {
            l[i] = finiteOrSilence(l[i]) * gain;
            r[i] = finiteOrSilence(r[i]) * gain;
        }
        // Taken before the filters run, so the detectors hear the signal unfiltered.
        if (keyNeeded && !filtersFeedKey)
        {
            std::copy_n(l, n, keyLeft.data());
            std::copy_n(r, n, keyRight.data());
        }

        // The ends of the ranges mean off. The state is cleared then, so a filter turned on later
        // does not start from old samples.
        if (hp > 20.5f)
            runPass(highPassLeft, highPassRight, true, hp, rate, l, r, n);
        else
            clearFilter(highPassLeft, highPassRight);
        if (lp < 19900.0f)
            runPass(lowPassLeft, lowPassRight, false, lp, rate, l, r, n);
        else
            clearFilter(lowPassLeft, lowPassRight);

        if (keyNeeded)
        {
            // The same copy taken after the filters, for a key that follows them.
            if (filtersFeedKey)
            {
                std::copy_n(l, n, keyLeft.data());
                std::copy_n(r, n, keyRight.data());
            }
            if (!peak)
            {
                // Mean square over about 10 ms, scaled so that a steady sine reads its peak amplitude.
                for (int i = 0; i < n; ++i)
                {
                    // A sine of amplitude 0.5 has a mean square of 0.125, and sqrt(2 * 0.125) is
                    // 0.5 again. The key then holds a level that is never negative, not a
                    // waveform.
                    const float xl = keyLeft[(size_t) i], xr = keyRight[(size_t) i];
                    rmsLeft += (xl * xl - rmsLeft) * (1.0f - c);
                    rmsRight += (xr * xr - rmsRight) * (1.0f - c);
                    keyLeft[(size_t) i] = std::sqrt(2.0f * rmsLeft);
                    keyRight[(size_t) i] = std::sqrt(2.0f * rmsRight);
                }
            }
        }

        // Splits the chunk again to fit the core's buffers; a null key means none is supplied, and
        // offset + o is the position within the whole block.
        for (int o = 0; o < n; o += sectionChunk)
        {
            const int m = std::min(sectionChunk, n - o);
            core.processChunk(l + o, r + o, keyNeeded ? keyLeft.data() + o : nullptr,
                              keyNeeded ? keyRight.data() + o : nullptr, offset + o, m);
        }
    }
}

// The strip's extra state is the denoiser's alone, passed through by these three methods with the
// same indices.
int ChannelStripEffect::extraStateSize() const
{
    const auto* denoise = core.published(denoiseKind);
    return denoise != nullptr ? denoise->extraStateSize() : 0;
}

double ChannelStripEffect::getExtraState(int index) const
{
    const auto* denoise = core.published(denoiseKind);
    return denoise != nullptr ? denoise->getExtraState(index) : 0.0;
}

void ChannelStripEffect::setExtraState(int index, double value)
{
    if (auto* denoise = core.published(denoiseKind))
        denoise->setExtraState(index, value);
}

// Gives 0 or below whatever sign the section publishes, and 0 for a section that does not exist.
float ChannelStripEffect::reductionOf(int kind) const noexcept
{
    const auto* fx = core.published(kind);
    return fx != nullptr ? -std::abs(fx->gainReductionDb.load(std::memory_order_relaxed)) : 0.0f;
}

// Reads the section that the mode has placed in the chain.
float ChannelStripEffect::expanderGainReduction() const noexcept
{
    return reductionOf(on(getParam(expMode)) ? gateKind : expanderKind);
}

float ChannelStripEffect::levelValue() const noexcept
{
    return core.outputLevelDb.load(std::memory_order_relaxed);
}

// Takes an index into the EQ section's own parameters, not the strip's; one out of range, such as
// a failed lookup's -1, reads as 0.
float ChannelStripEffect::eqParam(int index) const noexcept
{
    const auto* eq = core.published(eqKind);
    return eq != nullptr && index >= 0 && index < eq->numParams() ? eq->getParam(index) : 0.0f;
}
