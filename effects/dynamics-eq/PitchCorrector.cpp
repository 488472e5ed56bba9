/*
 * Pulls a voice's pitch toward allowed notes. processWithKey() copies the controls into members,
 * lets followKeySignal() learn chords and key from an optional second input, then renders the
 * voice in short runs and blends it with the input. During rendering, correctFrame() receives
 * pitch frames, picks a target note and writes the shift back into the frame. The listener links
 * the two halves: its chords and key profile help decide which notes are allowed. Atomics carry
 * the results to snapshot() and the meters.
 */
#include "effects/dynamics-eq/PitchCorrector.h"

#include <algorithm>
#include <cmath>

namespace
{
int choice(float value, int last) noexcept
{
    return std::clamp((int) std::lround(value), 0, last);
}
} // namespace

int PitchCorrector::nearestAllowedNote(float x, const std::array<bool, 12>& mask,
                                       const std::array<bool, 12>* bonus)
{
    int best = (int) std::lround(x);
    float bestScore = 1.0e9f;
    for (int m = (int) std::floor(x) - 3; m <= (int) std::ceil(x) + 3; ++m)
    {
        // The remainder keeps the sign of m, so -1 needs the added 12 to become 11.
        const auto pc = (size_t) ((m % 12 + 12) % 12);
        if (!mask[pc])
            continue;
        const float s = std::abs((float) m - x) - (bonus != nullptr && (*bonus)[pc] ? 0.7f : 0.0f);
        if (s < bestScore)
        {
            best = m;
            bestScore = s;
        }
    }
    return best;
}

int PitchCorrector::voiceRangeNow() const noexcept
{
    // Latency settings 1 and 2 override the Range control. latencySamples(), prepare() and
    // processWithKey() all take the range from here, so they follow one rule.
    switch (choice(getParam(latency), 2))
    {
        case 1:
            return 3;
        case 2:
            return 4;
        default:
            return choice(getParam(range), 2);
    }
}

int PitchCorrector::latencySamples() const
{
    return PitchShifter::latencyFor(voiceRangeNow(), rate);
}

void PitchCorrector::prepare(double sampleRate, int)
{
    rate = sampleRate;
    voice.prepare(sampleRate);
    listener.prepare(sampleRate);
    voice.setVoiceRange(voiceRangeNow());
    reset();
}

void PitchCorrector::reset()
{
    voice.reset();
    listener.reset();
    chromaUpdates = 0;
    correction = 0.0f;
    // Negative means unset; the next processWithKey() takes the mix at once.
    mixSmoothed = -1.0f;
    shownChordRoot.exchange(-1);
    shownChordType.exchange(0);
    shownKeyRoot.exchange(-1);
    gainReductionDb.exchange(0.0f);
    liveMeters[1].exchange(0.0f);
    liveMeters[2].exchange(0.0f);
    liveMeters[3].exchange(0.0f);
}

PitchCorrectorEffect::Snapshot PitchCorrector::snapshot() const
{
    constexpr auto relaxed = std::memory_order_relaxed;
    return {shownChordRoot.load(relaxed), shownChordType.load(relaxed), shownKeyRoot.load(relaxed),
            shownKeyMinor.load(relaxed),  shownKeyAuto.load(relaxed),   shownKeyInput.load(relaxed)};
}

void PitchCorrector::followKeySignal(const float* keyLeft, const float* keyRight, int numSamples) noexcept
{
    for (int start = 0; start < numSamples; start += ShifterVoice::maxRun)
    {
        const int n = std::min(ShifterVoice::maxRun, numSamples - start);
        bool framed = false;
        for (int j = start; j < start + n; ++j)
        {
            const float l = keyLeft[j], r = keyRight != nullptr ? keyRight[j] : l;
            const bool finite = std::isfinite(l) && std::isfinite(r);
            const float mono = !finite ? 0.0f : keyRight != nullptr ? (l + r) * 0.5f : l;
            // push() stands first so that it runs for every sample; the other way round, || would
            // skip it once framed is true.
            framed = listener.push(mono) || framed;
        }
        if (!framed)
            continue;
        const auto heard = listener.hearFrame(chordSteps, true);
        if (heard.chordChanged)
        {
            shownChordRoot.store(listener.chords.root, std::memory_order_relaxed);
            shownChordType.store(listener.chords.type, std::memory_order_relaxed);
        }
        // Silent frames do not advance the count; the key is estimated at each sixth audible one.
        if (!heard.silent && ++chromaUpdates % 6 == 0)
            estimateKey(listener.profile);
    }
}

void PitchCorrector::correctFrame(PitchFrame& frame) noexcept
{
    float wanted = 0.0f;
    if (frame.voiced)
    {
        const float note = frame.note;
        if (frame.confidence > 0.6f)
            listener.profile.addPitchClass((int) std::nearbyint(note), 0.063f, std::exp(-0.000225f));

        int root = keyRoot;
        bool minor = scaleIndex == 1;
        bool keyFound = false;
        std::array<bool, 12> mask;
        // A detected key outranks the Scale control, even setting 2, which allows all twelve
        // notes. Until one is found, the chosen key and scale apply.
        if (autoKey && listener.profile.key >= 0)
        {
            root = listener.profile.key;
            minor = listener.profile.minor;
            keyFound = true;
            mask = scaleNoteMask(root, minor ? 1 : 0);
        }
        else if (scaleIndex == 2)
        {
            mask.fill(true);
        }
        else
        {
            mask = scaleNoteMask(root, scaleIndex);
        }
        shownKeyRoot.store(keyFound || scaleIndex != 2 ? root : -1, std::memory_order_relaxed);
        shownKeyMinor.store(minor, std::memory_order_relaxed);
        shownKeyAuto.store(keyFound, std::memory_order_relaxed);

        int target;
        if (styleIndex == 2)
        {
            // One fixed note whatever is sung: root 9 gives 57.
            target = root + 48;
        }
        else
        {
            const std::array<bool, 12>* bonus = nullptr;
            // Declared outside the inner block because bonus may point to it until
            // nearestAllowedNote() returns.
            std::array<bool, 12> chordMask;
            if (snapMode != 0 && listener.chords.root >= 0)
            {
                chordMask = chordNoteMask(listener.chords.root, listener.chords.type);
                // Mode 1 allows chord notes only; mode 2 keeps the scale and favours them.
                if (snapMode == 1)
                    mask = chordMask;
                else
                    bonus = &chordMask;
            }
            target = nearestAllowedNote(note, mask, bonus);
        }
        gainReductionDb.store(note, std::memory_order_relaxed);
        liveMeters[1].store((float) target, std::memory_order_relaxed);
        liveMeters[2].store((note - (float) target) * 100.0f, std::memory_order_relaxed);
        liveMeters[3].store(1.0f, std::memory_order_relaxed);
        // A note of 60.4 with target 60 and amount 0.5 wants -0.2 semitones.
        wanted = ((float) target - note) * amountNow;
    }
    else
    {
        liveMeters[3].store(0.0f, std::memory_order_relaxed);
    }
    // Unvoiced frames are not shifted, yet the correction keeps easing toward 0, so the next
    // voiced frame starts from what is left.
    correction += (wanted - correction) * retuneFactor;
    frame.voiceShift[0] = frame.voiced ? correction : 0.0f;
}

void PitchCorrector::processWithKey(float* left, float* right, const float* keyLeft, const float* keyRight,
                                    int numSamples)
{
    if (!voice.prepared())
        return;
    const int wantedRange = voiceRangeNow();
    if (wantedRange != voice.voiceRange())
        voice.setVoiceRange(wantedRange);

    // These members must be set before followKeySignal() and renderRun(), since the key follower
    // and correctFrame() read them.
    keyRoot = choice(getParam(key), 11);
    scaleIndex = choice(getParam(scale), 2);
    styleIndex = choice(getParam(style), 2);
    snapMode = choice(getParam(snapTo), 2);
    autoKey = getParam(keyMode) > 0.5f;
    chordSteps = std::clamp((int) std::lround(getParam(chordResp) / 43.0f), 1, 20);
    const bool hard = styleIndex == 1;
    const float retuneMs = hard ? 0.0f : getParam(retune);
    amountNow = hard ? 1.0f : getParam(amount) / 100.0f;
    const float wetMix = getParam(mix) / 100.0f;
    // The share of the remaining error closed per pitch frame: 20 ms gives about 0.126. Up to 0.5
    // ms the correction is immediate, which also avoids a division by zero.
    retuneFactor = retuneMs <= 0.5f ? 1.0f : 1.0f - std::exp(-0.0027f / (retuneMs * 0.001f));

    shownKeyInput.store(keyLeft != nullptr, std::memory_order_relaxed);
    if (keyLeft != nullptr)
    {
        followKeySignal(keyLeft, keyRight, numSamples);
    }
    else if (listener.chords.root >= 0)
    {
        // Without a key input the last chord is dropped, so snapping falls back to the scale; the
        // key profile stays.
        listener.chords.root = -1;
        listener.chords.type = 0;
        shownChordRoot.store(-1, std::memory_order_relaxed);
    }

    GrainSettings settings;
    settings.formantShift = getParam(formant);
    settings.glideMs = retuneMs <= 0.5f ? 2.0f : 20.0f;
    settings.unvoicedGain = 0.6f;
    settings.keepSourceGrain = true;
    if (mixSmoothed < 0.0f)
        mixSmoothed = wetMix;

    for (int start = 0; start < numSamples; start += ShifterVoice::maxRun)
    {
        const int n = std::min(ShifterVoice::maxRun, numSamples - start);
        float* l = left + start;
        float* r = right + start;
        // The run must be rendered before the loop, which reads it through wet() and overwrites
        // the input in place. The wet voice is one signal for both channels.
        voice.renderRun(l, r, n, settings, [this](PitchFrame& f) { correctFrame(f); });
        for (int j = 0; j < n; ++j)
        {
            float dl, dr;
            voice.delayDry(l[j], r[j], dl, dr);
            const float v = voice.wet(j);
            mixSmoothed += (wetMix - mixSmoothed) * 0.002f;
            l[j] = (v - dl) * mixSmoothed + dl;
            r[j] = (v - dr) * mixSmoothed + dr;
        }
    }
}

std::unique_ptr<InsertEffect> makePitchCorrector()
{
    return makeEffect<PitchCorrector>();
}
