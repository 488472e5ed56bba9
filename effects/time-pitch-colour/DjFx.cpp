/*
 * Runs stereo audio in place through a fixed chain of switchable effects, most of them timed in
 * beats: loop repeat or reverse, crusher, gate, wobble filter, chorus, flanger, phaser, sweep
 * filter, echo and reverb, then an overall dry/wet mix. prepare sizes the buffers and must come
 * before process, which cuts a block into pieces that fit them. kernel does the per-sample chain
 * for a piece, hands it to echoAndReverb and mixes in the saved dry copy last. Positions, filter
 * memory and fade levels carry over between pieces, so the pieces must run in order.
 */
#include "effects/time-pitch-colour/DjFx.h"

#include "effects/framework/SampleGuard.h"
#include "effects/framework/TempoSync.h"
#include "engine/BeatClock.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace
{
// Indexed by the parameter's choice, not sorted by length: entry 9 is 1/32 of a beat and entry 10
// is four beats. If noteCount grew without a new entry here, the gap would be filled with zero,
// and the LFOs divide by these values.
constexpr double noteBeatsTable[DjFx::noteCount] = {2.0,   1.0,        0.5,    1.0 / 3.0, 0.25, 1.0 / 6.0,
                                                    0.125, 1.0 / 12.0, 0.0625, 0.03125,   4.0,  8.0,
                                                    16.0,  32.0,       64.0,   128.0,     256.0};

// Ring lengths. The longest note, 256 beats, lasts 128 s at 120 BPM and fits the capture; at
// slower tempos kernel limits it to the ring's length.
constexpr double captureSeconds = 130.0, echoSeconds = 32.0, modSeconds = 0.05;
// A fade level at or below this counts as off. With the 20 ms smoothing, a fade from 1 gets here
// after about 184 ms.
constexpr float idle = 0.0001f;
constexpr double twoPi = 2.0 * std::numbers::pi;

bool isOn(float switchValue) noexcept
{
    return switchValue > 0.5f;
}

/** One step of the state-variable filter; returns the low-pass output and leaves the band-pass in band. */
float svfStep(float x, float g, float k, float& s1, float& s2, float& band) noexcept
{
    // Solves the filter's feedback loop for the current sample, so no extra sample of delay enters
    // it. g comes from tanWarp and k is the damping, the inverse of Q: a smaller k rings more. s1
    // and s2 are the two integrator memories and must belong to one channel.
    const float a1 = 1.0f / (1.0f + g * (g + k));
    const float a2 = g * a1, a3 = g * a2;
    const float u = x - s2;
    band = a1 * s1 + a2 * u;
    const float low = s2 + a2 * s1 + a3 * u;
    s1 = 2.0f * band - s1;
    s2 = 2.0f * low - s2;
    return low;
}

// Turns a cutoff in Hz into the filter coefficient. The tangent grows without bound towards half
// the sample rate, hence the limit at 0.45 of it: at 44.1 kHz a request for 20 kHz becomes 19845
// Hz.
float tanWarp(double cutoff, double rate) noexcept
{
    return (float) std::tan(std::numbers::pi * std::min(cutoff, 0.45 * rate) / rate);
}

/** Linear interpolation `back` samples behind the write index of a ring. */
float readBack(const std::vector<float>& line, int write, double back) noexcept
{
    const int size = (int) line.size();
    // With 100 samples, write 2 and back 3.25, the position is -1.25, which wraps to 98.75: a
    // quarter of sample 98 plus three quarters of sample 99. The caller must have written the
    // current sample at the write index already, because short delays interpolate towards it.
    double position = write - back;
    while (position < 0.0)
        position += size;
    const int i0 = (int) position % size;
    const int i1 = (i0 + 1) % size;
    const float frac = (float) (position - std::floor(position));
    return line[(size_t) i0] + (line[(size_t) i1] - line[(size_t) i0]) * frac;
}

int wrap(int index, int size) noexcept
{
    // The remainder of a negative number is negative in C++, so it needs lifting back into the
    // range from 0 to size - 1.
    index %= size;
    return index < 0 ? index + size : index;
}
} // namespace

double DjFx::noteBeats(float noteParam) noexcept
{
    // The finite check comes first because a NaN has no meaningful rounding; it falls back to
    // entry 0, two beats.
    const long index =
        std::isfinite(noteParam) ? std::clamp(std::lround(noteParam), 0L, (long) noteCount - 1) : 0L;
    return noteBeatsTable[index];
}

void DjFx::Stereo::resize(int length)
{
    // An unchanged length keeps both the memory and the old contents, so callers must not take
    // resize as a clear.
    if ((int) left.size() == length)
        return;
    left.assign((size_t) length, 0.0f);
    right.assign((size_t) length, 0.0f);
}

void DjFx::prepare(double sampleRate_, int maxBlock)
{
    rate = sampleRate_;
    sampleRate.store(sampleRate_);
    capture.resize(std::max(1024, (int) (captureSeconds * rate)));
    modLine.resize(std::max(256, (int) (modSeconds * rate)));
    flangeLine.resize(std::max(256, (int) (modSeconds * rate)));
    echoLine.resize(std::max(1024, (int) (echoSeconds * rate)));
    // kernel is never given more than chunkMax samples, and the two scratch buffers below are
    // sized to match.
    chunkMax = std::max(64, maxBlock);
    dryCopy.resize(chunkMax);
    reverbSend.resize(chunkMax);
    room.setSampleRate(rate);
    reset();
}

void DjFx::reset()
{
    // The capture is forgotten by zeroing its fill count rather than its 130 seconds of samples;
    // readers limit themselves to captureFilled. The echo line works the same way through
    // echoFilled.
    captureAt = captureFilled = 0;
    repeatCount = reverseCount = crushHold = 0;
    repeatWasOn = reverseWasOn = false;
    for (auto& f : mainFilter)
        f = {};
    for (auto& f : wobbleFilter)
        f = {};
    gateGain = 1.0f;
    heldLeft = heldRight = 0.0f;
    // Negative means no cutoff yet, so the wobble starts right at its target instead of gliding
    // from an old value.
    wobbleCutoff = -1.0f;
    // The two modulation lines have no fill count, so their contents have to be cleared.
    for (auto* line : {&modLine, &flangeLine})
    {
        std::fill(line->left.begin(), line->left.end(), 0.0f);
        std::fill(line->right.begin(), line->right.end(), 0.0f);
    }
    modWrite = 0;
    echoWrite = echoFilled = 0;
    chorusMix = flangerMix = phaserMix = delayMix = reverbMix = 0.0f;
    for (int c = 0; c < 2; ++c)
    {
        flangerFeedback[c] = phaserFeedback[c] = 0.0f;
        std::fill(std::begin(phaserStages[c]), std::end(phaserStages[c]), 0.0f);
    }
    room.reset();
}

void DjFx::process(float* left, float* right, int numSamples)
{
    // Before prepare the rings are empty, and the index arithmetic in kernel would divide by zero.
    if (capture.size() == 0)
        return;
    for (int done = 0; done < numSamples;)
    {
        // With a chunkMax of 512, a block of 1200 runs as 512, 512 and 176.
        const int n = std::min(chunkMax, numSamples - done);
        kernel(left + done, right + done, n, done);
        done += n;
    }
}

void DjFx::kernel(float* left, float* right, int n, double samplesIntoBlock) noexcept
{
    const int captureLength = capture.size();
    const int echoLength = echoLine.size();
    const int modLength = modLine.size();

    const double tempo = TempoSync::tempo();
    const double samplesPerBeat = rate * 60.0 / tempo;
    // A block longer than the largest one prepared for is worked in pieces; each piece carries on from
    // where the last one left the beat, so an LFO never jumps back inside a block.
    const double beat0 =
        BeatClock::position().load(std::memory_order_relaxed) + samplesIntoBlock / samplesPerBeat;
    auto samplesOf = [&](int param, int longest)
    {
        // At 120 BPM and 48 kHz a beat is 24000 samples, so a third of a beat gives 8000. The
        // callers pass the ring length minus one because a lag of the full length would land on
        // the write position itself.
        const double length = std::trunc(noteBeats(getParam(param)) * samplesPerBeat);
        return (int) std::clamp(length, 16.0, (double) longest);
    };
    const int repeatSamples = samplesOf(repeatLength, captureLength - 1);
    const int reverseSamples = samplesOf(reverseLength, captureLength - 1);
    const int echoSamples = samplesOf(delayTime, echoLength - 1);
    const int fade = std::max(1, (int) (0.003 * rate));

    const bool repeatOn = isOn(getParam(repeat)), reverseOn = isOn(getParam(reverse));
    // Only the switch going on sets the loop start: the newest repeatSamples of the capture, or
    // all of it if less is there. With a ring of 1000, captureAt 100 and a repeat of 300, the loop
    // starts at 800.
    if (repeatOn && !repeatWasOn)
    {
        repeatCount = 0;
        loopStart = wrap(captureAt + captureLength - std::min(captureFilled, repeatSamples), captureLength);
    }
    if (reverseOn && !reverseWasOn)
    {
        reverseAnchor = captureAt;
        reverseCount = 0;
    }
    repeatWasOn = repeatOn;
    reverseWasOn = reverseOn;

    const float crushC = isOn(getParam(crush)) ? getParam(crushAmount) * 0.01f : 0.0f;
    const bool crushActive = crushC > 0.001f;
    // The resolution falls from 16 bits to 3 as the amount rises. At full amount the step is 2^-2
    // = 0.25, and the hold below is 1 + 24 = 25 samples.
    const float crushStep = crushActive ? std::exp2(1.0f - (16.0f - 13.0f * crushC)) : 1.0f;
    const int crushHoldLength = 1 + (int) (24.0f * crushC * crushC);

    // Per-sample smoothing factors with time constants of 4 ms for the gate and 20 ms for the
    // effect fades.
    const float a4 = (float) (1.0 - std::exp(-1.0 / (0.004 * rate)));
    const float a20 = (float) (1.0 - std::exp(-1.0 / (0.02 * rate)));

    const float filterValue = getParam(filter);
    const bool filterOn = std::abs(filterValue) > 2.0f;
    const bool highPass = filterValue > 2.0f;
    // Values within 2 of the centre switch the filter off; the rest of the travel maps to 0..1.
    // Negative settings sweep a low-pass from 20 kHz down to 80 Hz, positive ones a high-pass from
    // 20 Hz up to 8 kHz, so +51 gives 400 Hz.
    const double sweep = std::clamp((std::abs(filterValue) - 2.0) / 98.0, 0.0, 1.0);
    const double cutoff = highPass ? 20.0 * std::pow(400.0, sweep) : 20000.0 * std::pow(0.004, sweep);
    const float filterG = tanWarp(cutoff, rate);
    // Damping falls from 2 at no resonance to 0.1 at 100, a Q of 10.
    const float filterK = 2.0f - 0.019f * getParam(resonance);

    const bool gaterOn = isOn(getParam(gater));
    const double gaterBeats = noteBeats(getParam(gaterRate));
    const float gateClosed = 1.0f - getParam(gaterDepth) * 0.01f;

    const bool wobbleOn = isOn(getParam(wobble));
    const double wobbleBeats = noteBeats(getParam(wobbleRate));
    // The bottom of the wobble sweep: 8 kHz at zero depth, where the cutoff stands still, and 200
    // Hz at full depth.
    const double wobbleLow = 8000.0 * std::pow(0.025, getParam(wobbleDepth) * 0.01);

    const float chorusTarget = isOn(getParam(chorus)) ? 1.0f : 0.0f;
    const double chorusBeats = noteBeats(getParam(chorusRate));
    const float chorusD = getParam(chorusDepth) * 0.01f;
    const float flangerTarget = isOn(getParam(flanger)) ? 1.0f : 0.0f;
    const double flangerBeats = 4.0 * noteBeats(getParam(flangerRate));
    const float flangerD = getParam(flangerDepth) * 0.01f;
    const float phaserTarget = isOn(getParam(phaser)) ? 1.0f : 0.0f;
    const double phaserBeats = 4.0 * noteBeats(getParam(phaserRate));
    const float phaserD = getParam(phaserDepth) * 0.01f;
    const double phaserTop = std::pow(20.0, 0.3 + 0.7 * phaserD);
    const double msToSamples = rate / 1000.0;

    float* dry[2] = {dryCopy.left.data(), dryCopy.right.data()};
    float* io[2] = {left, right};
    float* cap[2] = {capture.left.data(), capture.right.data()};

    for (int i = 0; i < n; ++i)
    {
        const double pos = beat0 + i / samplesPerBeat;
        // A broken sample upstream must not sit in a line, a filter or the room.
        float x[2] = {finiteOrSilence(left[i]), finiteOrSilence(right[i])};
        // The dry copy is taken after the finite check, so the final mix cannot bring a broken
        // sample back.
        dry[0][i] = x[0];
        dry[1][i] = x[1];

        bool reverseAllowed = true;
        if (repeatOn)
        {
            if (captureFilled > 16)
            {
                const int loop = std::min(captureFilled, repeatSamples);
                const int k = repeatCount % loop;
                const int at = (loopStart + k) % captureLength;
                for (int c = 0; c < 2; ++c)
                    x[c] = cap[c][at];
                if (k < fade && repeatCount >= loop)
                {
                    const float t = (float) k / (float) fade;
                    const int tail = (loopStart + k + loop - fade) % captureLength;
                    for (int c = 0; c < 2; ++c)
                        x[c] = (1.0f - t) * cap[c][tail] + t * x[c];
                }
                ++repeatCount;
                // Hours of a held loop must not run the counter over; any whole number of passes later
                // plays the same.
                if (repeatCount > (1 << 30))
                    repeatCount = loop + repeatCount % loop;
                reverseAllowed = false;
            }
        }
        else
        {
            // Recording happens only while repeat is off. A held loop therefore stays intact, as
            // nothing overwrites it.
            cap[0][captureAt] = x[0];
            cap[1][captureAt] = x[1];
            captureAt = (captureAt + 1) % captureLength;
            captureFilled = std::min(captureFilled + 1, captureLength);
        }

        // Repeat wins over reverse when both are on and a loop is playing. Reverse reads backwards
        // from its anchor while recording goes on ahead of it; when a slice ends, the anchor moves
        // to the newest sample.
        if (reverseOn && reverseAllowed && captureFilled > 16)
        {
            const int slice = std::min(captureFilled - 1, reverseSamples);
            if (reverseCount >= slice)
            {
                reverseAnchor = captureAt;
                reverseCount = 0;
            }
            // Each slice fades in from and out to zero, hiding the jump between slices. At 48 kHz
            // fade is 144, so in a slice of 12000 the level is 0 at count 0, 0.5 at 72 and 0 again
            // at 11999.
            const float env =
                std::min(1.0f, (float) std::min(slice - 1 - reverseCount, reverseCount) / (float) fade);
            const int at = wrap(reverseAnchor - 1 - reverseCount, captureLength);
            for (int c = 0; c < 2; ++c)
                x[c] = env * cap[c][at];
            ++reverseCount;
        }

        if (crushActive)
        {
            if (crushHold < 1)
            {
                heldLeft = std::round(x[0] / crushStep) * crushStep;
                heldRight = std::round(x[1] / crushStep) * crushStep;
                crushHold = crushHoldLength;
            }
            x[0] = heldLeft;
            x[1] = heldRight;
            --crushHold;
        }

        if (gaterOn)
        {
            // The gate is open for the first half of its note and at gateClosed for the second.
            // The level glides to avoid clicks, and also returns to 1 while the gater is off,
            // ready for the next start.
            const float target = TempoSync::fraction(pos / gaterBeats) < 0.5 ? 1.0f : gateClosed;
            gateGain += (target - gateGain) * a4;
            x[0] *= gateGain;
            x[1] *= gateGain;
        }
        else
            gateGain += (1.0f - gateGain) * a4;

        if (wobbleOn)
        {
            const double phase = TempoSync::fraction(pos / wobbleBeats);
            // The raised cosine makes the cutoff move evenly in pitch: wobbleLow at phase 0, 8 kHz
            // at phase 0.5 and back.
            const float target =
                (float) (wobbleLow * std::pow(8000.0 / wobbleLow, 0.5 - 0.5 * std::cos(twoPi * phase)));
            wobbleCutoff = wobbleCutoff < 0.0f ? target : wobbleCutoff + (target - wobbleCutoff) * 0.02f;
            const float g = tanWarp(wobbleCutoff, rate);
            float band = 0.0f;
            for (int c = 0; c < 2; ++c)
                x[c] = svfStep(x[c], g, 0.6f, wobbleFilter[c].s1, wobbleFilter[c].s2, band);
        }
        else
            wobbleCutoff = -1.0f;

        chorusMix += (chorusTarget - chorusMix) * a20;
        flangerMix += (flangerTarget - flangerMix) * a20;
        // Both effects share modWrite, so both lines are written whenever either runs; otherwise
        // their contents would drift out of step. The writes come before the reads because
        // readBack may need the current sample.
        if (chorusMix > idle || flangerMix > idle)
        {
            std::vector<float>* mod[2] = {&modLine.left, &modLine.right};
            std::vector<float>* flange[2] = {&flangeLine.left, &flangeLine.right};
            for (int c = 0; c < 2; ++c)
            {
                (*mod[c])[(size_t) modWrite] = x[c];
                (*flange[c])[(size_t) modWrite] = x[c] + flangerFeedback[c];
            }
            if (chorusMix > idle)
            {
                const float s = (float) std::sin(twoPi * TempoSync::fraction(pos / chorusBeats));
                const float w = chorusMix * 0.5f * (0.3f + 0.7f * chorusD);
                const double swing = 6.0 * chorusD * s;
                // The sides move in opposite directions around 16 ms, by up to 6 ms at full depth.
                // The longest delay, 22 ms, fits the 50 ms line.
                const double back[2] = {(16.0 + swing) * msToSamples, (16.0 - swing) * msToSamples};
                for (int c = 0; c < 2; ++c)
                    x[c] += (readBack(*mod[c], modWrite, back[c]) - x[c]) * w;
            }
            if (flangerMix > idle)
            {
                const double phase = TempoSync::fraction(pos / flangerBeats);
                const double tri = 1.0 - std::abs(2.0 * phase - 1.0);
                // The triangle is 0 at phase 0 and 1 at phase 0.5, so at full depth the delay runs
                // from 0.6 to 7.2 ms and back.
                const double back = (0.6 + tri * (0.6 + 6.0 * flangerD)) * msToSamples;
                for (int c = 0; c < 2; ++c)
                {
                    const float read = readBack(*flange[c], modWrite, back);
                    // Used when the next sample is written. The gain stays at or below 0.75 for
                    // depths up to 100, and the clamp bounds what can build up.
                    flangerFeedback[c] = std::clamp(0.75f * flangerD * read * flangerMix, -2.0f, 2.0f);
                    x[c] += (read - x[c]) * 0.5f * flangerMix;
                }
            }
            else
                flangerFeedback[0] = flangerFeedback[1] = 0.0f;
            modWrite = (modWrite + 1) % modLength;
        }

        phaserMix += (phaserTarget - phaserMix) * a20;
        if (phaserMix > idle)
        {
            const double phase = TempoSync::fraction(pos / phaserBeats);
            // At full depth the sweep covers 200 Hz to 4 kHz; at zero depth it still reaches about
            // 491 Hz.
            const double fc = 200.0 * std::pow(phaserTop, 0.5 - 0.5 * std::cos(twoPi * phase));
            const float t = tanWarp(fc, rate);
            const float a = (t - 1.0f) / (t + 1.0f);
            for (int c = 0; c < 2; ++c)
            {
                float u = x[c] + phaserFeedback[c];
                for (float& s : phaserStages[c])
                {
                    // A first-order all-pass: it shifts phase but keeps level. The notches appear
                    // when the result is blended half and half with the input below.
                    const float y = a * u + s;
                    s = u - a * y;
                    u = y;
                }
                phaserFeedback[c] = std::clamp(0.6f * phaserD * u * phaserMix, -2.0f, 2.0f);
                x[c] += (u - x[c]) * 0.5f * phaserMix;
            }
        }
        else
            phaserFeedback[0] = phaserFeedback[1] = 0.0f;

        if (filterOn)
            for (int c = 0; c < 2; ++c)
            {
                float band = 0.0f;
                const float low = svfStep(x[c], filterG, filterK, mainFilter[c].s1, mainFilter[c].s2, band);
                // The high-pass is what remains of the input once the damped band-pass and the
                // low-pass are taken away.
                x[c] = highPass ? x[c] - filterK * band - low : low;
            }

        io[0][i] = x[0];
        io[1][i] = x[1];
    }

    // This works in place on the chain's output, so the mix below covers the echo and reverb too.
    echoAndReverb(left, right, n, echoSamples);

    const float m = std::clamp(getParam(mix) * 0.01f, 0.0f, 1.0f);
    if (m < 1.0f)
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < n; ++i)
                io[c][i] = dry[c][i] + (io[c][i] - dry[c][i]) * m;

    // Clearing the memory of a filter that is off keeps its next start from releasing old energy.
    if (!filterOn)
        for (auto& f : mainFilter)
            f = {};
    if (!wobbleOn)
        for (auto& f : wobbleFilter)
            f = {};
    if (!repeatOn)
        repeatCount = 0;
}

void DjFx::echoAndReverb(float* left, float* right, int n, int echoSamples) noexcept
{
    const int echoLength = echoLine.size();
    const float a20 = (float) (1.0 - std::exp(-1.0 / (0.02 * rate)));
    const bool delayOn = isOn(getParam(delay)), reverbOn = isOn(getParam(reverb));
    const float delayTarget = delayOn ? 1.0f : 0.0f, reverbTarget = reverbOn ? 1.0f : 0.0f;
    // Runs from 0.15 to 0.85 for settings of 0 to 100. Staying below 1 is what makes the echoes
    // die away.
    const float feedback = 0.15f + 0.007f * getParam(delayFeedback);
    const float send = 0.25f + 0.75f * getParam(reverbAmount) * 0.01f;
    // Once the delay is switched off, its input fades out through delayMix but the line keeps
    // running for the tail, so echoes already stored ring out.
    const bool echoRuns = delayOn || delayMix > idle || echoTail > 0;
    float* echo[2] = {echoLine.left.data(), echoLine.right.data()};
    float* sendTo[2] = {reverbSend.left.data(), reverbSend.right.data()};

    for (int i = 0; i < n; ++i)
    {
        delayMix += (delayTarget - delayMix) * a20;
        reverbMix += (reverbTarget - reverbMix) * a20;
        if (echoRuns)
        {
            // Entries older than what was written since the line was forgotten count as silence.
            const bool heard = echoFilled >= echoSamples;
            const int from = (echoWrite + echoLength - echoSamples) % echoLength;
            const float a = heard ? echo[0][from] : 0.0f, b = heard ? echo[1][from] : 0.0f;
            // Each echo crosses to the other side, so a sound bounces left and right.
            echo[0][echoWrite] = std::clamp(0.7f * delayMix * right[i] + b * feedback, -4.0f, 4.0f);
            // With feedback at 0.5, a left impulse of 1 is stored here as 0.7 and heard on the
            // right as 0.56 one delay later, then on the left as 0.28 after the next.
            echo[1][echoWrite] = std::clamp(0.7f * delayMix * left[i] + a * feedback, -4.0f, 4.0f);
            echoWrite = (echoWrite + 1) % echoLength;
            echoFilled = std::min(echoFilled + 1, echoLength);
            left[i] += 0.8f * a;
            right[i] += 0.8f * b;
        }
        // The send is taken after the echoes are added, so they are reverberated too.
        sendTo[0][i] = left[i] * reverbMix * send;
        sendTo[1][i] = right[i] * reverbMix * send;
    }
    // Refreshed to 8 seconds while the delay is on, then counted down by each piece. When it has
    // run out and the fade is idle, the line is forgotten through its counters, without clearing
    // its samples.
    echoTail = delayOn ? (int) (8.0 * rate) : std::max(0, echoTail - n);
    if (!echoRuns)
        echoWrite = echoFilled = 0;

    const float size = getParam(reverbSize);
    juce::Reverb::Parameters p;
    p.roomSize = size > 1.5f ? 0.92f : (size > 0.5f ? 0.72f : 0.45f);
    p.damping = 0.45f;
    // The room returns only wet signal, since it overwrites the send buffers in place and the
    // result is added to the output afterwards.
    p.wetLevel = 1.0f;
    p.dryLevel = 0.0f;
    p.width = 1.0f;
    p.freezeMode = 0.0f;
    room.setParameters(p);
    if (reverbOn || reverbMix > idle || reverbTail > 0)
    {
        room.processStereo(sendTo[0], sendTo[1], n);
        for (int i = 0; i < n; ++i)
        {
            left[i] += 0.7f * sendTo[0][i];
            right[i] += 0.7f * sendTo[1][i];
        }
    }
    // Six seconds for the room to decay after switching off; after that it is no longer processed.
    reverbTail = reverbOn ? (int) (6.0 * rate) : std::max(0, reverbTail - n);
}
