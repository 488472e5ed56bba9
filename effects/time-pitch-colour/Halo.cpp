/*
 * Runs eight modulated delay lines as a feedback loop and shapes what they give out. Each sample
 * passes the pre-delay, joins the pitch-shifted wet signal of the sample before, and enters the
 * lines together with their Hadamard-mixed outputs. The wet tap then goes through the cuts, tilt,
 * width, bloom ducking, pan and tremolo, none of which feed back into the loop. prepare must run
 * before process, which leaves the buffers untouched until then.
 */
#include "effects/time-pitch-colour/Halo.h"

#include "effects/framework/TempoSync.h"

#include "effects/framework/Hadamard.h"
#include "engine/BeatClock.h"

#include <algorithm>
#include <cmath>

namespace
{
// The lengths are unevenly spaced so that the echoes of different lines seldom coincide and the
// tail does not ring at one pitch.
constexpr float baseMs[Halo::numLines] = {23.7f, 29.3f, 34.1f, 39.7f, 44.9f, 50.3f, 56.9f, 62.9f};
constexpr float modRates[Halo::numLines] = {0.071f, 0.093f, 0.117f, 0.139f, 0.083f, 0.107f, 0.127f, 0.151f};
constexpr double twoPi = 6.283185307179586;
constexpr float twoPiF = 6.2831853f;
// Just below one, so a frozen loop holds its level for a very long time without growing.
constexpr float frozenGain = 0.99995f;
// A free-running phase folds back by whole cycles here, so hours of streaming lose no precision.
constexpr double phaseFold = 16777216.0;

// One-pole coefficient per sample: the state covers about 63% of a step in the given time.
float smoothing(double seconds, double rate) noexcept
{
    return (float) (1.0 - std::exp(-1.0 / (rate * seconds)));
}

float follow(float state, float target, float rising, float falling) noexcept
{
    return state + (target - state) * (target > state ? rising : falling);
}

// Only the fraction of the phase shapes the periodic waves, while the random wave uses the whole
// cycle number and so holds one value for a full cycle. The triangle starts at 0 like the sine,
// reaching 1 at 0.25 and -1 at 0.75.
float wave(int shape, double phase) noexcept
{
    const float frac = (float) (phase - std::floor(phase));
    switch (shape)
    {
        case 0:
            return std::sin(twoPiF * frac);
        case 1:
            return frac < 0.25f ? 4.0f * frac : frac < 0.75f ? 2.0f - 4.0f * frac : 4.0f * frac - 4.0f;
        case 2:
            return frac < 0.5f ? 1.0f : -1.0f;
        case 3:
            return 2.0f * frac - 1.0f;
        case 4:
            return 1.0f - 2.0f * frac;
        default:
            return Halo::randomWave((int64_t) std::floor(phase));
    }
}
} // namespace

// Hashes the cycle number and keeps no state, so a given cycle yields the same value whenever it
// is asked for. The low 24 bits, 0 to 16777215, divided by 8388607.5 give 0 to 2, then shift to
// -1..1.
float Halo::randomWave(int64_t cycle) noexcept
{
    uint64_t x = 0x1234567u + (uint64_t) cycle * 0x9E3779B97F4A7C15ull;
    x ^= x >> 29;
    x *= 0xBF58476D1CE4E5B9ull;
    return (float) ((double) ((x ^ (x >> 32)) & 0xffffffu) / 8388607.5 - 1.0);
}

// Two read heads half a window apart slide through the line, and each is faded to zero at the
// moment it jumps back by a window. The two raised-cosine weights sum to one at every phase.
float Halo::Shifter::step(float input, float ratio) noexcept
{
    line.push(input);
    float q = phase + 0.5f;
    if (q >= 1.0f)
        q -= 1.0f;
    const float a = line.readLinear((1.0f - q) * window + 3.0f);
    const float b = line.readLinear((1.0f - phase) * window + 3.0f);
    const float out = a * (0.5f - 0.5f * std::cos(twoPiF * q)) + b * (0.5f - 0.5f * std::cos(twoPiF * phase));
    // The read delay shrinks by ratio - 1 samples per sample. For the octave at 48 kHz the window
    // is 2880 samples, so the phase gains 1/2880 each step and a head wraps every 60 ms.
    phase += (ratio - 1.0f) / window;
    phase -= std::floor(phase);
    return out;
}

// A synced phase is computed from the beat position and cannot drift. A free phase advances on
// each call, so it must be called exactly once per sample.
double Halo::Lfo::at(bool synced, double blockBeats, int j, double beatsPerSample, double noteBeats,
                     double freeStep) noexcept
{
    if (synced)
        return (blockBeats + j * beatsPerSample) / noteBeats;
    freePhase += freeStep;
    if (freePhase >= phaseFold)
        freePhase -= phaseFold;
    return freePhase;
}

void Halo::prepare(double sampleRate_, int)
{
    rate = sampleRate_;
    sampleRate.store(rate);
    // Holds slightly more than the 250 ms maximum of Pre-Delay; process clamps its tap to this
    // size.
    preDelaySize = 4 + (int) (0.26 * rate);
    preDelayLeft.setMaxDelay(preDelaySize);
    preDelayRight.setMaxDelay(preDelaySize);
    // 2.0 is the length factor at full Size, and the extra 15% leaves room for the modulation,
    // which swings 0.8 ms at most.
    for (int i = 0; i < numLines; ++i)
        lines[i].line.setMaxDelay(8 + (int) (baseMs[i] * 0.001 * rate * 2.0 * 1.15));
    for (auto* s : {&octaveLeft, &fifthLeft, &octaveRight, &fifthRight})
    {
        s->window = (float) (rate * 0.06);
        s->line.setMaxDelay(8 + (int) (2.0f * s->window));
    }
    prepared = true;
    reset();
}

void Halo::reset()
{
    preDelayLeft.reset();
    preDelayRight.reset();
    for (int i = 0; i < numLines; ++i)
    {
        lines[i].line.reset();
        lines[i].damp = 0.0f;
        // Starting the lines an eighth of a cycle apart keeps their modulation from moving
        // together.
        lines[i].phase = (float) i * 0.125f;
    }
    for (auto* s : {&octaveLeft, &fifthLeft, &octaveRight, &fifthRight})
    {
        s->line.reset();
        s->phase = 0.0f;
    }
    for (auto* b : {&highPassLeft, &highPassRight, &lowPassLeft, &lowPassRight})
        b->reset();
    // No cut frequency equals -1, so the next block designs the filters again, as it must after a
    // change of rate.
    cachedLowCut = cachedHighCut = -1.0f;
    tiltLeft = tiltRight = envelope = bloomAmount = freezeFade = freezeHold = panPosition = 0.0f;
    panLfo.freePhase = tremoloLfo.freePhase = 0.0;
    lastWetLeft = lastWetRight = 0.0f;
}

void Halo::process(float* left, float* right, int numSamples)
{
    if (!prepared)
        return;

    const int c = std::clamp((int) (getParam(preDelay) * 0.001 * rate), 0, preDelaySize - 2);
    const int shimmerMode = (int) std::clamp(std::lround(getParam(shimmer)), 0L, 3L);
    const float shimmerGain = getParam(shimmerAmount) * 0.01f * 0.5f;
    const bool shimmerOn = shimmerMode > 0 && shimmerGain > 0.0f;

    const float lowCutHz = getParam(lowCut), highCutHz = getParam(highCut);
    if (lowCutHz != cachedLowCut || highCutHz != cachedHighCut)
    {
        cachedLowCut = lowCutHz;
        cachedHighCut = highCutHz;
        const double q = 1.0 / 1.4142;
        const auto hp = BiquadDesign::pass(true, lowCutHz, rate, q);
        // The cap keeps the cutoff below Nyquist: at 44.1 kHz a 20000 Hz setting becomes 19845 Hz.
        const auto lp = BiquadDesign::pass(false, std::min((double) highCutHz, 0.45 * rate), rate, q);
        highPassLeft.setCoefficients(hp);
        highPassRight.setCoefficients(hp);
        lowPassLeft.setCoefficients(lp);
        lowPassRight.setCoefficients(lp);
    }

    const float d = 0.4f + 1.6f * getParam(size) * 0.01f;
    const float decaySeconds = getParam(decay);
    float len[numLines], gain[numLines], modStep[numLines];
    for (int i = 0; i < numLines; ++i)
    {
        // With Size 62% the factor is 1.392, so at 48 kHz the first line is 33.0 ms or about
        // 1583.5 samples long, and a 3.2 s decay gives it a gain of about 0.931 per pass.
        len[i] = (float) rate * baseMs[i] * 0.001f * d;
        // Per-pass gain from the line length in seconds, so the tail falls 60 dB in "Decay".
        gain[i] = (float) std::pow(10.0, -3.0 * len[i] / (rate * decaySeconds));
        modStep[i] = modRates[i] / (float) rate;
    }
    const float modDepth = 0.0004f * (float) rate * d;

    const float freezeAttack = smoothing(0.03, rate), freezeRelease = smoothing(getParam(fade), rate);
    const float envAttack = smoothing(0.004, rate), envRelease = smoothing(0.12, rate);
    const float bloomAttack = smoothing(0.015, rate), bloomReleaseK = smoothing(getParam(bloomRelease), rate);
    const float dampK = (float) (1.0 - std::exp(-twoPi * 7000.0 / rate));
    const float tiltK = (float) (1.0 - std::exp(-twoPi * 1000.0 / rate));
    // The tilt is split evenly: +6 dB lowers the bass by 3 dB and raises the treble by 3 dB.
    const float tiltLow = std::pow(10.0f, (-getParam(tilt) / 2.0f) / 20.0f);
    const float tiltHigh = std::pow(10.0f, (getParam(tilt) / 2.0f) / 20.0f);
    const float outGain = std::pow(10.0f, getParam(out) / 20.0f);
    const float bloomDepth = getParam(bloom) * 0.01f;
    const bool frozen = getParam(freeze) > 0.5f;
    const float widthAmount = getParam(width) * 0.01f;
    const float mixAmount = getParam(mix) * 0.01f;

    const double beatsPerSample = TempoSync::tempo() / 60.0 / rate;
    // The beat position is read once per block, and the synced LFOs add the sample offset
    // themselves.
    const double blockBeats = BeatClock::position().load(std::memory_order_relaxed);
    const bool transportRunning = BeatClock::running().load(std::memory_order_relaxed);
    const double panNoteBeats = NoteValues::beats(getParam(panNote));
    const double tremoloNoteBeats = NoteValues::beats(getParam(tremoloNote));
    const int panShape = (int) std::clamp(std::lround(getParam(panWave)), 0L, 5L);
    const bool panSynced = getParam(panSync) > 0.5f, tremoloSynced = getParam(tremoloSync) > 0.5f;
    // A synced LFO acts only while the transport runs; a free one ignores the transport.
    const bool panRuns = getParam(pan) > 0.5f && (!panSynced || transportRunning);
    const bool tremoloRuns = getParam(tremolo) > 0.5f && (!tremoloSynced || transportRunning);
    const double panStep = getParam(panRate) / rate, tremoloStep = getParam(tremoloRate) / rate;
    const float panAmount = getParam(panDepth) * 0.01f, tremoloAmount = getParam(tremoloDepth) * 0.01f;
    // Square and random waves jump, so they glide about 500 samples to avoid clicks; the others
    // need only a light smoothing.
    const float panSmoothing = panShape == 2 || panShape == 5 ? 0.002f : 0.1f;

    for (int j = 0; j < numSamples; ++j)
    {
        const float xl = left[j], xr = right[j];
        envelope = follow(envelope, std::max(std::abs(xl), std::abs(xr)), envAttack, envRelease);
        // Bloom is fully driven once the envelope reaches 0.25.
        bloomAmount = follow(bloomAmount, std::clamp(4.0f * envelope, 0.0f, 1.0f) * bloomDepth, bloomAttack,
                             bloomReleaseK);
        const float f = frozen ? 1.0f : 0.0f;
        // This fade returns within about 30 ms when Freeze is released, while freezeHold falls
        // over Fade, so new input enters while the held tail is still dying away.
        freezeFade += (f - freezeFade) * freezeAttack;
        freezeHold = follow(freezeHold, f, freezeAttack, freezeRelease);

        preDelayLeft.push(xl);
        preDelayRight.push(xr);
        const float pl = preDelayLeft.tap(c + 1), pr = preDelayRight.tap(c + 1);

        float sl = 0.0f, sr = 0.0f;
        if (shimmerOn)
        {
            // The shifters take the wet signal of the previous sample, because this sample's is
            // not known until the lines are read. 1.4983 is seven equal-tempered semitones.
            if (shimmerMode == 1)
            {
                sl = octaveLeft.step(lastWetLeft, 2.0f);
                sr = octaveRight.step(lastWetRight, 2.0f);
            }
            else if (shimmerMode == 2)
            {
                sl = fifthLeft.step(lastWetLeft, 1.4983f);
                sr = fifthRight.step(lastWetRight, 1.4983f);
            }
            else
            {
                sl = 0.5f * (octaveLeft.step(lastWetLeft, 2.0f) + fifthLeft.step(lastWetLeft, 1.4983f));
                sr = 0.5f * (octaveRight.step(lastWetRight, 2.0f) + fifthRight.step(lastWetRight, 1.4983f));
            }
            sl *= shimmerGain;
            sr *= shimmerGain;
        }

        float o[numLines];
        for (int i = 0; i < numLines; ++i)
        {
            auto& l = lines[i];
            l.phase += modStep[i];
            if (l.phase >= 1.0f)
                l.phase -= 1.0f;
            const float n = l.line.readLinear(std::sin(twoPiF * l.phase) * modDepth + len[i]);
            l.damp += (n - l.damp) * dampK;
            // As the hold rises, the line output moves from damped to undamped and its gain from
            // the decay value to the frozen one, so a held tail loses neither treble nor level.
            o[i] = ((1.0f - freezeHold) * l.damp + freezeHold * n) *
                   ((frozenGain - gain[i]) * freezeHold + gain[i]);
        }
        // The wet tap is taken before the matrix overwrites o. Even lines feed the left and odd
        // lines the right.
        const float wl = 0.35f * (o[0] - o[2] + o[4] - o[6]);
        const float wr = 0.35f * (o[1] - o[3] + o[5] - o[7]);
        lastWetLeft = wl;
        lastWetRight = wr;

        hadamard8(o);
        // Freezing shuts out both the input and the shimmer, so nothing piles up on the held tail.
        const float injectLeft = (sl + pl) * (1.0f - freezeFade) * 0.5f;
        const float injectRight = (sr + pr) * (1.0f - freezeFade) * 0.5f;
        for (int i = 0; i < numLines; ++i)
        {
            // 0.353553 is 1 / sqrt(8), which makes an eight-point matrix of +1 and -1 entries
            // preserve energy. The limiter below turns 1 into 0.8 and stays under 4.
            const float v = (i % 2 == 0 ? injectLeft : injectRight) + 0.353553f * o[i];
            // The soft limit keeps a runaway shimmer loop bounded; the offset keeps the lines off denormals.
            lines[i].line.push(v / (0.25f * std::abs(v) + 1.0f) + (i % 2 == 0 ? -1e-20f : 1e-20f));
        }

        float tl = lowPassLeft.processSample(highPassLeft.processSample(wl));
        float tr = lowPassRight.processSample(highPassRight.processSample(wr));
        // The one-pole state is the part below about 1 kHz and the remainder is the treble, each
        // with its own gain.
        tiltLeft += (tl - tiltLeft) * tiltK;
        tiltRight += (tr - tiltRight) * tiltK;
        tl = (tl - tiltLeft) * tiltHigh + tiltLeft * tiltLow;
        tr = (tr - tiltRight) * tiltHigh + tiltRight * tiltLow;

        const float mid = (tl + tr) * 0.5f, side = (tl - tr) * 0.5f * widthAmount;
        // Full bloom leaves 15% of the wet level, about -16.5 dB.
        const float duck = 1.0f - 0.85f * bloomAmount;
        float wetLeft = (mid + side) * duck, wetRight = (mid - side) * duck;

        if (panRuns)
        {
            const double phase = panLfo.at(panSynced, blockBeats, j, beatsPerSample, panNoteBeats, panStep);
            panPosition += (panAmount * wave(panShape, phase) - panPosition) * panSmoothing;
            // The position maps to an angle of 0 to 90 degrees, and the factor sqrt(2) gives both
            // sides a gain of 1 at the centre, so switching pan on there does not change the
            // level.
            const float angle = (panPosition + 1.0f) * 0.25f * 3.1415927f;
            wetRight *= std::sin(angle) * 1.4142135f;
            wetLeft *= std::cos(angle) * 1.4142135f;
        }
        if (tremoloRuns)
        {
            const double phase =
                tremoloLfo.at(tremoloSynced, blockBeats, j, beatsPerSample, tremoloNoteBeats, tremoloStep);
            const float frac = (float) (phase - std::floor(phase));
            // The gain swings between 1 and 1 - depth, so the tremolo only ever lowers the wet
            // signal: 25% dips to 0.75.
            const float g = 1.0f - (0.5f - 0.5f * std::sin(twoPiF * frac)) * tremoloAmount;
            wetLeft *= g;
            wetRight *= g;
        }

        left[j] = ((1.0f - mixAmount) * xl + mixAmount * wetLeft) * outGain;
        right[j] = ((1.0f - mixAmount) * xr + mixAmount * wetRight) * outGain;
    }

    // The meters show the state after the block's last sample.
    gainReductionDb.store(bloomAmount, std::memory_order_relaxed);
    liveMeters[1].store(std::min(1.0f, std::max(0.0f, 2.0f * envelope)), std::memory_order_relaxed);
    liveMeters[2].store(freezeHold, std::memory_order_relaxed);
}
