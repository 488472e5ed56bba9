/*
 * Overwrites a stereo block with the delayed dry signal plus up to four pitch-shifted voices. Each
 * block is cleaned of bad samples and split into chunks; a chunk is mixed to mono, analysed for
 * chord and key, and pushed through the shifter, whose tracker frames call back into the planner
 * for the shift of each voice. The rendered voices then pass through smoothed gains and delays
 * into the mix. prepare must run first, because it allocates the rings and chunk buffers.
 * Decisions reach the editor through atomics, each published on its own.
 */
#include "effects/time-pitch-colour/Harmonizer.h"

#include "effects/framework/SampleGuard.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr auto relaxed = std::memory_order_relaxed;

// Rounds before clamping, so 2.6 with last 2 becomes 3 and then 2.
int choice(float value, int last) noexcept
{
    return std::clamp((int) std::lround(value), 0, last);
}

/** 10^(dB / 20), with -59.9 dB and below as silence. */
float levelGain(float db) noexcept
{
    return db <= -59.9f ? 0.0f : std::pow(10.0f, db / 20.0f);
}

// Doubles atLeast until it covers wanted. The callers pass 1024 and 256, so the result is a power
// of two and size - 1 works as an index mask.
int64_t ringSize(int64_t atLeast, int64_t wanted) noexcept
{
    int64_t size = atLeast;
    while (size < wanted)
        size *= 2;
    return size;
}

bool allFinite(const float* x, int n) noexcept
{
    for (int i = 0; i < n; ++i)
        if (!std::isfinite(x[i]))
            return false;
    return true;
}
} // namespace

int Harmonizer::rangeNow() const noexcept
{
    return choice(getParam(range), 2);
}

int Harmonizer::latencySamples() const
{
    return PitchShifter::latencyFor(rangeNow(), rate);
}

void Harmonizer::prepare(double sampleRate, int)
{
    rate = sampleRate;
    shifter.prepare(sampleRate);
    listener.prepare(sampleRate);
    // At 48 kHz this asks for ceil(739 * 2.8) + 560 = 2630 samples and gets 4096. The ring must be
    // longer than the shifter's latency, or the delayed read would land on newer samples.
    const auto dryLength = (size_t) ringSize(1024, (int64_t) std::ceil(std::ceil(rate / 65.0) * 2.8) + 560);
    dryLeft.assign(dryLength, 0.0f);
    dryRight.assign(dryLength, 0.0f);
    dryMask = (int64_t) dryLength - 1;
    // Has to hold the longest humanize delay, 24 ms for the fourth voice at 100 %. At 48 kHz that
    // is 1152 samples in a ring of 4096.
    const auto humanizeLength = (size_t) ringSize(256, (int64_t) std::ceil(rate * 0.05) + 512);
    for (auto& ring : humanizeRing)
        ring.assign(humanizeLength, 0.0f);
    humanizeMask = (int64_t) humanizeLength - 1;
    monoChunk.assign(chunkSize, 0.0f);
    keyChunk.assign(chunkSize, 0.0f);
    for (auto& chunk : voiceChunk)
        chunk.assign(chunkSize, 0.0f);
    // Remembered here so that the first block does not take the current range for a change.
    rememberedRange = rangeNow();
    shifter.setVoiceRange(rememberedRange);
    shownRate.store(rate, relaxed);
    reset();
}

void Harmonizer::clearRings() noexcept
{
    std::fill(dryLeft.begin(), dryLeft.end(), 0.0f);
    std::fill(dryRight.begin(), dryRight.end(), 0.0f);
    for (auto& ring : humanizeRing)
        std::fill(ring.begin(), ring.end(), 0.0f);
    dryWrite = humanizeWrite = 0;
}

void Harmonizer::reset()
{
    shifter.reset();
    listener.reset();
    clearRings();
    planner.reset();
    for (int v = 0; v < 4; ++v)
    {
        // With the gain at zero, voices fade in after a reset instead of starting at full level.
        smoothedGain[v] = smoothedDelay[v] = 0.0f;
        shownVoiceNote[v].store(-1, relaxed);
    }
    shownVoiced.exchange(false);
    shownHeld.exchange(-1);
    shownKeyRoot.exchange(-1);
    shownChordRoot.exchange(-1);
    shownChordType.store(0, relaxed);
    keyEvaluations = 0;
    for (auto& c : shownChroma)
        c.store(0.0f, relaxed);
}

HarmonizerEffect::Snapshot Harmonizer::snapshot() const
{
    Snapshot s;
    s.voiced = shownVoiced.load(relaxed);
    s.detectedNote = shownDetected.load(relaxed);
    s.heldNote = shownHeld.load(relaxed);
    s.keyRoot = shownKeyRoot.load(relaxed);
    s.keyMinor = shownKeyMinor.load(relaxed);
    s.keyAuto = shownKeyAuto.load(relaxed);
    s.keyConfidence = shownConfidence.load(relaxed);
    s.chordRoot = shownChordRoot.load(relaxed);
    s.chordType = shownChordType.load(relaxed);
    for (int v = 0; v < 4; ++v)
        s.voiceNote[v] = shownVoiceNote[v].load(relaxed);
    for (int pc = 0; pc < 12; ++pc)
        s.chroma[pc] = shownChroma[pc].load(relaxed);
    s.sampleRate = shownRate.load(relaxed);
    s.latency = latencySamples();
    return s;
}

HarmonyPlanner::KeyInUse Harmonizer::currentScale() const noexcept
{
    return HarmonyPlanner::currentScale(settings, listener.profile);
}

// Runs inside the shifter's pushBlock, through the callback given by processChunk. It publishes
// notes only for voices in use; processChunk sets the others to -1.
void Harmonizer::assignVoiceNotes(PitchFrame& frame) noexcept
{
    planner.assignVoiceNotes(frame, settings, listener.profile, listener.chords);
    const auto& view = planner.view();
    shownVoiced.store(view.voiced, relaxed);
    shownDetected.store(view.detectedNote, relaxed);
    shownHeld.store(view.heldNote, relaxed);
    shownKeyRoot.store(view.keyRoot, relaxed);
    shownKeyMinor.store(view.keyMinor, relaxed);
    shownKeyAuto.store(view.keyAuto, relaxed);
    shownConfidence.store(view.keyConfidence, relaxed);
    for (int v = 0; v < settings.voiceCount; ++v)
        shownVoiceNote[v].store(view.voiceNote[v], relaxed);
}

void Harmonizer::readSettings() noexcept
{
    settings.voiceCount = std::clamp((int) std::lround(getParam(voices)), 1, 4);
    settings.mode = choice(getParam(mode), 2);
    settings.autoKey = getParam(keyMode) > 0.5f;
    settings.keyRoot = choice(getParam(key), 11);
    settings.scale = choice(getParam(scale), 9);
    // Converts milliseconds to a frame count: 250 / 43 = 5.8 gives 6, 80 gives 2 and 800 gives 19.
    chordFrames = std::clamp((int) std::lround(getParam(chordResp) / 43.0f), 1, 20);
    for (int v = 0; v < 4; ++v)
        settings.intervals[v] = (int) std::lround(getParam(firstVoiceParam + 3 * v));
    settings.pitchLock = getParam(pitchLock) / 100.0f;
    settings.humanize = getParam(humanize) / 100.0f;
    settings.hop = shifter.hopSize();
    settings.sampleRate = rate;

    shifter.gateDb = getParam(gate);
    grain.formantShift = getParam(formant);
    grain.glideMs = getParam(glide);
    grain.unvoicedGain = getParam(consonants) / 100.0f;
    grain.keepSourceGrain = false;

    dryGain = levelGain(getParam(dry));
    const float harmonyGain = levelGain(getParam(harmony));
    // Only voices in use can solo, so a solo left on voice 4 does not silence a two-voice setup.
    bool anySolo = false;
    for (int v = 0; v < settings.voiceCount; ++v)
        anySolo = anySolo || getParam(v1Solo + v) > 0.5f;
    for (int v = 0; v < 4; ++v)
    {
        // Mute wins over solo: a voice with both set stays silent.
        const bool silenced = getParam(v1Mute + v) > 0.5f || (anySolo && getParam(v1Solo + v) <= 0.5f);
        targetGain[v] = silenced ? 0.0f : levelGain(getParam(firstVoiceParam + 3 * v + 1)) * harmonyGain;
        // Constant-power pan: -100 gives angle 0 (left only), 0 gives pi/4 (0.707 on both sides)
        // and 100 gives pi/2 (right only). The squares of the two gains add up to 1.
        const float angle = (getParam(firstVoiceParam + 3 * v + 2) / 100.0f + 1.0f) * 0.7853982f;
        panLeft[v] = std::cos(angle);
        panRight[v] = std::sin(angle);
        // Full humanize delays the voices by 6, 12, 18 and 24 ms. At 35 % and 48 kHz the first
        // voice lags by 100.8 samples, hence the fractional read in processChunk.
        targetDelay[v] = (float) ((6 * v + 6) * settings.humanize * 0.001 * rate);
    }
}

void Harmonizer::analyseChroma(const float* mono, int n, bool keyInUse) noexcept
{
    bool framed = false;
    // push comes first in the expression so that every sample reaches the listener; with framed on
    // the left, the || would skip the rest of the chunk after the first completed frame.
    for (int j = 0; j < n; ++j)
        framed = listener.push(mono[j]) || framed;
    if (!framed)
        return;
    const auto heard = listener.hearFrame(chordFrames, keyInUse);
    if (heard.chordChanged)
    {
        shownChordRoot.store(listener.chords.root, relaxed);
        shownChordType.store(listener.chords.type, relaxed);
    }
    for (int pc = 0; pc < 12; ++pc)
        shownChroma[pc].store(listener.analyser.chroma[pc], relaxed);
    // The key is estimated on every sixth chunk that completes a frame, not on each one.
    if (++keyEvaluations > 5)
    {
        keyEvaluations = 0;
        estimateKey(listener.profile);
    }
}

void Harmonizer::processChunk(float* left, float* right, const float* keyMono, int n) noexcept
{
    float* mono = monoChunk.data();
    for (int j = 0; j < n; ++j)
        mono[j] = (left[j] + right[j]) * 0.5f;
    analyseChroma(keyMono != nullptr ? keyMono : mono, n, keyMono != nullptr);

    // Read before the push, so it is the stream position of this chunk's first sample.
    const int64_t start = shifter.samplesPushed();
    shifter.pushBlock(mono, n, [this](PitchFrame& f) { assignVoiceNotes(f); });
    shifter.placeMarks();

    // The voices render one latency behind the input, in step with the delayed dry signal.
    const int L = shifter.latency();
    // With start 4096, n 512 and L 1000, the voices render positions 3096 up to 3608, the same
    // samples that the dry ring returns below.
    const int64_t windowEnd = start + n - L;
    for (int v = 0; v < PitchShifter::numVoices; ++v)
    {
        if (v >= settings.voiceCount)
        {
            shifter.stopVoice(v);
            continue;
        }
        // A voice that was off begins at the first position of this window, not at older input.
        if (!shifter.voiceActive(v))
            shifter.startVoice(v, start - L);
        shifter.synthesise(v, windowEnd, grain);
        shifter.readVoice(v, windowEnd, voiceChunk[v].data());
    }

    for (int j = 0; j < n; ++j)
    {
        // The input is stored before the outputs overwrite left and right. Early on, dryWrite - L
        // is negative, but the mask still wraps it into the ring, where the cleared zeros give
        // silence.
        const auto w = (size_t) (dryWrite & dryMask);
        dryLeft[w] = left[j];
        dryRight[w] = right[j];
        const auto r = (size_t) ((dryWrite - L) & dryMask);
        float outLeft = dryLeft[r] * dryGain, outRight = dryRight[r] * dryGain;
        ++dryWrite;

        const int64_t h = humanizeWrite++;
        for (int v = 0; v < settings.voiceCount; ++v)
        {
            auto& ring = humanizeRing[v];
            ring[(size_t) (h & humanizeMask)] = voiceChunk[v][(size_t) j];
            // One-pole smoothing per sample: the gain closes most of a gap in about 500 samples,
            // the delay in about 2000. The slower delay keeps the read position gliding instead of
            // jumping.
            smoothedGain[v] += (targetGain[v] - smoothedGain[v]) * 0.002f;
            smoothedDelay[v] += (targetDelay[v] - smoothedDelay[v]) * 0.0005f;
            const float d = smoothedDelay[v];
            const float d0 = std::floor(d), frac = d - d0;
            // Linear interpolation between neighbours: a delay of 100.8 takes 0.2 of the sample
            // 100 back and 0.8 of the one 101 back.
            const auto newer = (size_t) ((h - (int64_t) d0) & humanizeMask);
            const auto older = (size_t) ((h - (int64_t) d0 - 1) & humanizeMask);
            const float s = (ring[newer] * (1.0f - frac) + ring[older] * frac) * smoothedGain[v];
            outLeft += s * panLeft[v];
            outRight += s * panRight[v];
        }
        left[j] = outLeft;
        right[j] = outRight;
    }

    // Unused voices get zeros over the span just written, as the write position is shared. A voice
    // switched on again then finds silence there, not old audio, and fades in from zero gain.
    for (int v = settings.voiceCount; v < 4; ++v)
    {
        smoothedGain[v] = 0.0f;
        shownVoiceNote[v].store(-1, relaxed);
        for (int64_t p = humanizeWrite - n; p < humanizeWrite; ++p)
            humanizeRing[v][(size_t) (p & humanizeMask)] = 0.0f;
    }
}

void Harmonizer::processWithKey(float* left, float* right, const float* keyLeft, const float* keyRight,
                                int numSamples)
{
    if (dryLeft.empty())
        return;
    // Done before anything is stored, since a bad sample would otherwise enter the rings and the
    // tracker.
    for (int i = 0; i < numSamples; ++i)
    {
        left[i] = finiteOrSilence(left[i]);
        right[i] = finiteOrSilence(right[i]);
    }
    // One bad key sample makes the whole block's key suspect; the input stands in for it.
    const bool keyInUse = keyLeft != nullptr && allFinite(keyLeft, numSamples) &&
                          (keyRight == nullptr || allFinite(keyRight, numSamples));

    // A new range can change the latency, so old ring contents would come out at the wrong delay.
    // The listener and planner keep their key, chord and held note.
    if (rangeNow() != rememberedRange)
    {
        rememberedRange = rangeNow();
        shifter.setVoiceRange(rememberedRange);
        clearRings();
    }
    // Follows the range change because it copies the shifter's hop size for the planner.
    readSettings();

    // The scratch buffers hold chunkSize samples, so a block of 1200 runs as 512, 512 and 176.
    for (int start = 0; start < numSamples; start += chunkSize)
    {
        const int n = std::min(chunkSize, numSamples - start);
        const float* keyMono = nullptr;
        if (keyInUse)
        {
            for (int j = 0; j < n; ++j)
                keyChunk[(size_t) j] = keyRight != nullptr ? (keyLeft[start + j] + keyRight[start + j]) * 0.5f
                                                           : keyLeft[start + j];
            keyMono = keyChunk.data();
        }
        processChunk(left + start, right + start, keyMono, n);
    }
}

std::unique_ptr<InsertEffect> makeHarmonizer()
{
    return makeEffect<Harmonizer>();
}
