/*
 * Shifts the pitch of one input into several voices by overlapping grains cut at pitch marks.
 * pushSample feeds a full-rate ring and a decimated one, and trackPitch turns the latter into one
 * pitch frame per hop. placeMarks uses those frames to set marks a period apart, synthesise lays a
 * grain around a mark at the new spacing, and readVoice normalises the sum and hands it out.
 * Positions are absolute sample counts masked into rings, so every stage shares one time axis.
 * prepare has to come first, since it sizes the rings.
 */
#include "effects/framework/PitchShifter.h"

#include <cmath>

namespace
{
// The rings wrap positions with size - 1 as a mask, which works for powers of two alone. At 48
// kHz, 12 x 873 = 10476 samples become 16384.
int nextPowerOfTwo(int atLeast)
{
    int size = 1;
    while (size < atLeast)
        size *= 2;
    return size;
}

// Note number with 440 Hz at 69 and 12 per octave, fractions kept: twice the period of 440 Hz
// gives 57. The period must be above zero.
float noteOfPeriod(double sampleRate, double period) noexcept
{
    return (float) (std::log2(sampleRate / period / 440.0) * 12.0 + 69.0);
}
} // namespace

// Allows 2.8 of the longest periods plus 32 samples. A lowest pitch of 100 Hz at 48 kHz would give
// 480 x 2.8 + 32 = 1376.
int PitchShifter::latencyFor(int range, double rate) noexcept
{
    const float lowest = lowestPitchHz[std::clamp(range, 0, 4)];
    return (int) std::ceil(std::ceil(rate / lowest) * 2.8) + 32;
}

PitchShifter::PitchShifter() = default;

void PitchShifter::prepare(double rate)
{
    sampleRate = rate;
    longestPeriod55 = (int) std::ceil(rate / 55.0);
    const int inputSize = nextPowerOfTwo(std::max(1024, 12 * longestPeriod55));
    input.assign((size_t) inputSize, 0.0f);
    inputMask = inputSize - 1;

    // Aims at about 12 kHz for the lag search, whose cost grows with the square of the rate: 48
    // kHz gives 4, 44.1 kHz also 4 (11025 Hz), and 8 kHz stays at 1.
    decimation = std::max(1, (int) std::lround(rate / 12000.0));
    decimatedRate = rate / decimation;
    decimated.assign(decimatedRingSize, 0.0f);
    frame.assign(decimatedRingSize, 0.0f);
    diff.assign(decimatedRingSize, 0.0f);
    hop = std::max(64, (int) std::lround(rate * 0.0027));

    frames.assign(frameRingSize, PitchFrame{});
    marks.assign(markRingSize, PitchMark{});

    const int voiceSize = nextPowerOfTwo(std::max(1024, 10 * longestPeriod55));
    voiceMask = voiceSize - 1;
    for (auto& v : voices)
    {
        v.sum.assign((size_t) voiceSize, 0.0f);
        v.weight.assign((size_t) voiceSize, 0.0f);
    }

    const float pi = 3.1415927f;
    // Falling half of a raised cosine, indexed by distance from the grain's centre: 1 at index 0,
    // 0 at index 1024. The end point is included because synthesise clamps to it.
    for (int i = 0; i <= 1024; ++i)
        window[i] = (std::cos((float) i * pi / 1024.0f) + 1.0f) * 0.5f;

    // Comes last, as it needs decimation and its reset fills the rings allocated above.
    setVoiceRange(1);
}

// Derives every length that depends on the lowest pitch, then resets, so a change of range drops
// the tracked pitch, the marks and all voices.
void PitchShifter::setVoiceRange(int range)
{
    voiceRange = std::clamp(range, 0, 4);
    const double lowest = lowestPitchHz[voiceRange];
    maxPeriod = (int) std::ceil(sampleRate / lowest);
    minPeriod = std::max(8, (int) (sampleRate / 1000.0));
    latencySamples = latencyFor(voiceRange, sampleRate);
    defaultPeriod = (int) std::lround(sampleRate * 0.006);

    const int c = (int) std::ceil((double) maxPeriod / decimation);
    maxLag = c + 2;
    windowLength = c + 2;
    // Equals windowLength + maxLag, so the last access in trackPitch, s[j + tau], lands on the
    // frame's final sample. With a longest period of 480 and decimation 4, c is 120 and the frame
    // 244 samples.
    frameLength = 2 * c + 4;
    analysisDelay = (frameLength * decimation) / 2;
    reset();
}

// Second-order low-pass with gain 1 at 0 Hz. It writes coefficients and leaves z1 and z2 as they
// are.
void PitchShifter::lowPassSection(Section& s, double cutoff, double rate, double q) noexcept
{
    const double w = 2.0 * 3.141592653589793 * cutoff / rate;
    const double alpha = std::sin(w) / (2.0 * q);
    const double a0 = 1.0 + alpha;
    s.b0 = s.b2 = (1.0 - std::cos(w)) / 2.0 / a0;
    s.b1 = (1.0 - std::cos(w)) / a0;
    s.a1 = -2.0 * std::cos(w) / a0;
    s.a2 = (1.0 - alpha) / a0;
}

void PitchShifter::reset()
{
    std::fill(input.begin(), input.end(), 0.0f);
    std::fill(decimated.begin(), decimated.end(), 0.0f);
    std::fill(frames.begin(), frames.end(), PitchFrame{});
    for (auto& v : voices)
    {
        std::fill(v.sum.begin(), v.sum.end(), 0.0f);
        std::fill(v.weight.begin(), v.weight.end(), 0.0f);
        v.active = false;
    }
    inputCount = decimatedCount = 0;
    decimatedValid = decimationPhase = 0;

    // At 48 kHz with decimation 4 this is 4800 Hz, below the decimated Nyquist of 6000 Hz. The two
    // Q values below make the pair a fourth-order Butterworth.
    const double cutoff = std::min(0.45 * sampleRate, 0.4 * decimatedRate);
    antiAlias[0] = {};
    antiAlias[1] = {};
    lowPassSection(antiAlias[0], cutoff, sampleRate, 0.5412);
    lowPassSection(antiAlias[1], cutoff, sampleRate, 1.3066);

    voiced = locked = false;
    holdCount = jumpCount = lockMissCount = historyCount = unvoicedCount = 0;
    historyWrite = 0;
    lastPeriod = lastNote = lockNote = 0.0f;

    if (!marks.empty())
    {
        // placeMarks extends from the mark at markCount - 1, so one has to exist from the start.
        markCount = 1;
        marks[0] = {0, (float) defaultPeriod, false};
    }
}

void PitchShifter::pushSample(float x, int64_t position) noexcept
{
    input[(size_t) (position & inputMask)] = x;
    double y = x;
    // The filter runs on every input sample, including those the decimation drops, because its
    // memory must follow the full-rate signal.
    if (decimation > 1)
        for (auto& s : antiAlias)
        {
            const double in = y;
            y = s.b0 * in + s.z1;
            s.z1 = s.b1 * in - s.a1 * y + s.z2;
            s.z2 = s.b2 * in - s.a2 * y;
        }
    if (++decimationPhase >= decimation)
    {
        decimationPhase = 0;
        decimated[(size_t) (decimatedCount & (decimatedRingSize - 1))] = (float) y;
        ++decimatedCount;
        decimatedValid = std::min(decimatedValid + 1, decimatedRingSize);
    }
}

// Four unvoiced frames in a row drop the median history, so a new note is not pulled towards the
// old one. The note lock survives.
PitchFrame& PitchShifter::unvoiced(PitchFrame& f) noexcept
{
    voiced = false;
    if (++unvoicedCount >= 4)
        historyCount = 0;
    return f;
}

// Bridges up to six doubtful frames with the last period at low confidence, so a short disturbance
// does not break a note. Only a fully tracked frame sets holdCount back to 0.
PitchFrame& PitchShifter::holdOrUnvoiced(PitchFrame& f) noexcept
{
    if (voiced && holdCount < 6)
    {
        ++holdCount;
        f.voiced = true;
        f.period = lastPeriod;
        f.confidence = 0.3f;
        f.note = lastNote;
        return f;
    }
    return unvoiced(f);
}

// Searches the full-rate input around the decimated estimate, whose lags are decimation samples
// apart. A period of 200 with decimation 4 tries lags 196 to 204. The error is divided by the
// energy compared, so lags stay comparable when the level changes.
float PitchShifter::fullRateRefinement(float period) const noexcept
{
    const int centre = (int) std::lround(period);
    const int lo = std::max(minPeriod, centre - decimation);
    const int count = std::min(decimation + centre - lo + 1, 64);
    const int n = std::min(decimation * windowLength, (int) std::lround(1.5 * period));
    const int64_t start = inputCount - (int64_t) decimation * frameLength;

    double e[64];
    int best = 0;
    for (int c = 0; c < count; ++c)
    {
        const int lag = lo + c;
        double num = 0.0, den = 1.0e-12;
        for (int j = 0; j < n; j += 2)
        {
            const double a = inputAt(start + j), b = inputAt(start + j + lag);
            num += (a - b) * (a - b);
            den += a * a + b * b;
        }
        e[c] = num / den;
        if (e[c] < e[best])
            best = c;
    }

    double refined = lo + best;
    if (best > 0 && best < count - 1)
    {
        const double d = e[best - 1] - 2.0 * e[best] + e[best + 1];
        if (d > 1.0e-12)
            refined += std::clamp((e[best - 1] - e[best + 1]) * 0.5 / d, -0.5, 0.5);
    }
    // A result too far from the estimate is discarded in favour of the estimate.
    return std::abs(refined - period) <= decimation + 1 ? (float) refined : period;
}

// Analyses the newest frame and stores the result in the ring slot of the current hop. The order
// is level gate, difference curve, choice of a dip, refinement, then the checks against earlier
// frames; each early return still leaves a valid frame in the slot.
PitchFrame& PitchShifter::trackPitch()
{
    const int64_t k = inputCount / hop;
    PitchFrame& f = frames[(size_t) (k & (frameRingSize - 1))];
    f = PitchFrame{};
    f.frameIndex = k;

    if (decimatedValid < frameLength)
        return unvoiced(f);

    // Level of the newest frame, copied out in time order.
    double energy = 0.0;
    for (int i = 0; i < frameLength; ++i)
    {
        const float s = decimated[(size_t) ((decimatedCount - frameLength + i) & (decimatedRingSize - 1))];
        frame[(size_t) i] = s;
        energy += (double) s * s;
    }
    f.rms = (float) std::sqrt(energy / frameLength);
    // The small offset keeps silence at -180 dB instead of minus infinity. Gated frames go
    // unvoiced at once, without the hold.
    if (gateDb > 20.0f * std::log10(f.rms + 1.0e-9f))
        return unvoiced(f);

    // Cumulative-mean-normalised squared difference.
    const float* s = frame.data();
    float* d = diff.data();
    d[0] = 1.0f;
    double running = 0.0;
    for (int tau = 1; tau <= maxLag; ++tau)
    {
        double sum = 0.0;
        for (int j = 0; j < windowLength; ++j)
        {
            const double delta = (double) s[j] - s[j + tau];
            sum += delta * delta;
        }
        running += sum;
        // Divides each sum by the mean of the sums so far, which keeps small lags from winning by
        // being small. Sums of 4, 8, 4, 0 give 1, 1.33, 0.75, 0: the dip at lag 4 is the period.
        d[tau] = running > 1.0e-12 ? (float) (tau * sum / running) : 1.0f;
    }

    const int minLag = std::max(2, (int) (decimatedRate / 1000.0));
    float b = 1.0e9f;
    int a = minLag;
    for (int tau = minLag; tau < maxLag; ++tau)
        if (d[tau] < b)
        {
            b = d[tau];
            a = tau;
        }
    if (b >= 0.25f)
        return holdOrUnvoiced(f);

    // Dips are compared by the depth of their parabola through the three lags around them: at a period
    // between two lags the raw value carries the misalignment, which would make a multiple of the period
    // that falls nearer a whole lag look deeper than the period itself.
    auto depth = [d](int tau)
    {
        const float c = d[tau], l = d[tau - 1], r = d[tau + 1];
        const float den = l - 2.0f * c + r;
        // With l = 0.3, c = 0.1, r = 0.2, den is 0.3 and the depth 0.1 - 0.01 / 2.4 = 0.096. Flat
        // or upward-bulging triples keep the raw value.
        return den > 1.0e-9f ? std::clamp(c - (l - r) * (l - r) / (8.0f * den), 0.0f, c) : c;
    };
    const float bDepth = depth(a);

    // Candidates: local minima close to the global one; with a note lock the one nearest the locked note.
    const float limit = std::min(bDepth + candidateMargin, candidateCeiling);
    int chosen = -1, firstDip = -1;
    float bestCost = 0.0f;
    for (int tau = minLag; tau + 1 < maxLag; ++tau)
    {
        if (!(d[tau] <= d[tau - 1] && d[tau] <= d[tau + 1]))
            continue;
        const float dip = depth(tau);
        if (dip > limit)
            continue;
        float cost = 20.0f * (dip - bDepth);
        if (locked)
        {
            const float m = noteOfPeriod(sampleRate, (double) decimation * tau);
            // Distance in semitones from the locked note; a dip 0.05 shallower weighs as much as
            // one semitone. Straying four or more from the last note costs extra.
            cost += std::abs(m - lockNote);
            if (!(voiced && std::abs(m - lastNote) < 4.0f))
                cost += 4.0f;
        }
        else
        {
            // Without a lock, the shorter of two equal dips wins: lags 60 and 120 cost 0.06 and
            // 0.12, so the period beats its double. The 100 below rules out clearly shallower dips
            // while a deeper one exists.
            cost += 0.001f * tau;
            if (dip > bDepth + 0.02f)
                cost += 100.0f;
        }
        if (chosen < 0 || cost < bestCost)
        {
            chosen = tau;
            bestCost = cost;
        }
        if (firstDip < 0 && dip <= bDepth + 0.02f)
            firstDip = tau;
    }
    if (chosen < 0)
        chosen = a;

    // Guards against a lock on the wrong octave: when it overrules the first deep dip for more
    // than 60 such frames running, about 165 ms at 48 kHz, the lock is dropped and that dip taken.
    if (locked && firstDip > 0 && std::abs(chosen - firstDip) > 3)
    {
        if (++lockMissCount > 60)
        {
            locked = false;
            lockMissCount = 0;
            chosen = firstDip;
        }
    }
    else
    {
        lockMissCount = 0;
    }

    const float c0 = d[chosen];
    double lag = chosen;
    if (chosen > 1 && chosen < maxLag)
    {
        const double den = (double) d[chosen - 1] - 2.0 * c0 + d[chosen + 1];
        if (den > 1.0e-9)
            lag += std::clamp(((double) d[chosen - 1] - d[chosen + 1]) * 0.5 / den, -0.5, 0.5);
    }
    float period = (float) (decimation * lag);
    if (decimation > 1)
        period = fullRateRefinement(period);

    if (period < (float) minPeriod || period > (float) maxPeriod)
        return holdOrUnvoiced(f);

    // Octave and third jumps are held for a while; a lasting one passes.
    bool jumpHeld = false;
    bool ratioJump = false;
    if (voiced && lastPeriod > 0.0f)
    {
        const float r = period / lastPeriod;
        ratioJump = std::abs(r - 2.0f) < 0.16f || std::abs(r - 0.5f) < 0.04f || std::abs(r - 3.0f) < 0.25f ||
                    std::abs(r - 1.0f / 3.0f) < 0.03f;
    }
    if (ratioJump)
    {
        // lastPeriod keeps the old value meanwhile, so the ratio goes on showing the jump. After
        // 24 held frames the new period enters the history, and with a full history it becomes the
        // median, and thus the output, on its third frame.
        if (jumpCount < 24)
        {
            ++jumpCount;
            period = lastPeriod;
            jumpHeld = true;
        }
    }
    else
    {
        jumpCount = 0;
    }

    unvoicedCount = 0;
    // Logarithms make the outlier limit below a ratio: 0.125 octave is 1.5 semitones, whatever the
    // pitch.
    periodLogHistory[historyWrite] = std::log2(period);
    historyWrite = (historyWrite + 1) % 5;
    historyCount = std::min(historyCount + 1, 5);
    // Insertion sort of at most five entries.
    float sorted[5];
    for (int i = 0; i < historyCount; ++i)
    {
        const float v = periodLogHistory[(historyWrite - 1 - i + 10) % 5];
        int j = i;
        for (; j > 0 && sorted[j - 1] > v; --j)
            sorted[j] = sorted[j - 1];
        sorted[j] = v;
    }
    const float median = std::exp2(sorted[historyCount / 2]);
    const bool medianReplaced = std::abs(std::log2(period / median)) > 0.125f;
    const float output = medianReplaced ? median : period;

    f.confidence = 1.0f - c0;
    f.voiced = true;
    f.period = output;
    f.note = noteOfPeriod(sampleRate, output);
    voiced = true;
    holdCount = 0;
    lastPeriod = f.period;
    lastNote = f.note;

    if (f.confidence > 0.85f && !jumpHeld && !medianReplaced)
    {
        // The first confident frame sets the lock; later ones move it by 0.4 % of the difference,
        // so vibrato barely shifts it.
        lockNote = locked ? lockNote + (f.note - lockNote) * 0.004f : f.note;
        locked = true;
    }
    return f;
}

// Returns null for frames in the future or about to be overwritten. The stored index is compared
// as well, since a slot may still hold an older lap.
const PitchFrame* PitchShifter::findFrame(int64_t k) const noexcept
{
    const int64_t newest = inputCount / hop;
    if (frames.empty() || k < 0 || k > newest || k < newest - (frameRingSize - 2))
        return nullptr;
    const auto& f = frames[(size_t) (k & (frameRingSize - 1))];
    return f.frameIndex == k ? &f : nullptr;
}

const PitchFrame* PitchShifter::frameForPosition(int64_t p, bool limitToNewest) const noexcept
{
    if (p + analysisDelay < 0)
        return nullptr;
    // A frame describes the middle of its window, analysisDelay samples before it was taken, so
    // the lookup adds that delay and rounds to the nearest hop. With hop 130 and delay 488,
    // position 1000 gives 1553 / 130 = frame 11.
    int64_t k = (p + analysisDelay + hop / 2) / hop;
    if (limitToNewest)
        k = std::min(k, inputCount / hop);
    return findFrame(k);
}

void PitchShifter::placeMarks()
{
    for (int placed = 0; placed < markRingSize; ++placed)
    {
        const PitchMark last = mark(markCount - 1);
        const auto* f = frameForPosition(last.position, true);
        const bool voicedMark = f != nullptr && f->voiced;
        const float period = voicedMark ? f->period : (float) defaultPeriod;

        int64_t next = last.position + std::llround(period);
        // The search below reaches a quarter period past next plus half a period of waveform, so
        // that much input must have arrived. For a period of 200 it waits for next + 154.
        if (inputCount < next + (int64_t) (0.75f * period) + 4)
            return;

        if (voicedMark)
        {
            // Align with the previous mark's waveform; a slight preference for no move.
            const int half = std::max(4, (int) (0.5f * period));
            const int length = 2 * half;
            const int step = std::max(1, length / 48);
            const int points = std::min(64, (length + step - 1) / step);
            float templ[64];
            for (int j = 0; j < points; ++j)
                templ[j] = inputAt(last.position - half + j * step);

            const int range = std::max(2, (int) (0.25f * period));
            double bestScore = 0.0;
            int bestShift = 0;
            for (int s = -range; s <= range; ++s)
            {
                double num = 0.0, energy = 0.0;
                for (int j = 0; j < points; ++j)
                {
                    const double x = inputAt(next + s - half + j * step);
                    num += templ[j] * x;
                    energy += x * x;
                }
                const double ratio = (double) s / range;
                // Correlation normalised by the candidate's energy, so a louder stretch does not
                // win by level. The weight falls to 0.9 at the ends of the range.
                const double score = num / std::sqrt(1.0e-9 + energy) * (1.0 - 0.1 * ratio * ratio);
                if (s == -range || score > bestScore)
                {
                    bestScore = score;
                    bestShift = s;
                }
            }
            next += bestShift;
        }

        // Stores the distance really covered, alignment included; synthesise takes it as the
        // source period.
        marks[(size_t) (markCount & (markRingSize - 1))] = {next, (float) (next - last.position), voicedMark};
        ++markCount;
    }
}

// Clears what an earlier use left in the rings. With prevVoiced false, the first voiced grain
// takes its shift directly instead of gliding from 0.
void PitchShifter::startVoice(int index, int64_t startPos)
{
    auto& v = voices[(size_t) index];
    std::fill(v.sum.begin(), v.sum.end(), 0.0f);
    std::fill(v.weight.begin(), v.weight.end(), 0.0f);
    v.active = true;
    v.synthPos = (double) startPos;
    v.readPos = startPos;
    v.markIndex = markCount - 1;
    v.smoothedShift = 0.0f;
    v.prevVoiced = false;
}

// Lays grains until one would start at or after end, so no later grain can touch samples that
// readVoice is about to hand out.
void PitchShifter::synthesise(int index, int64_t end, const GrainSettings& settings)
{
    auto& v = voices[(size_t) index];
    const double formantRatio = std::exp2((double) settings.formantShift / 12.0);
    const double glide = std::max(1.0, settings.glideMs * 0.001 * sampleRate);
    const int maxGrain = (int) (maxPeriod * 1.35);
    float* sum = v.sum.data();
    float* weight = v.weight.data();

    for (int grain = 0; grain < maxGrainsPerRender; ++grain)
    {
        // The mark nearest to the grain position.
        const int64_t w = std::llround(v.synthPos);
        const int64_t lo = std::max<int64_t>(0, markCount - (markRingSize - 2));
        int64_t i = std::clamp(v.markIndex, lo, markCount - 1);
        while (i > lo && mark(i).position > w)
            --i;
        while (i + 1 < markCount && std::abs(mark(i + 1).position - w) <= std::abs(mark(i).position - w))
            ++i;
        v.markIndex = i;
        const PitchMark m = mark(i);
        // Past half the newest mark's spacing, the mark to come would be the nearer one.
        if (i == markCount - 1 && (int64_t) (0.5f * m.spacing + 1.0f) < w - m.position)
            return; // the next mark is not there yet

        const double sourcePeriod = std::clamp((double) m.spacing, (double) minPeriod, (double) maxPeriod);
        float shift = 0.0f;
        double spacing = sourcePeriod;
        if (m.voiced)
        {
            const auto* f = frameForPosition(m.position);
            shift = f != nullptr ? f->voiceShift[index] : 0.0f;
            if (v.prevVoiced)
            {
                // The step grows with the period, so the glide time does not depend on pitch: 10
                // ms at 48 kHz is 480 samples, and a period of 240 moves 1 - exp(-0.5) = 39 % of
                // the way.
                const double g = settings.glideMs > 0.5f ? 1.0 - std::exp(-sourcePeriod / glide) : 1.0;
                shift = (float) (v.smoothedShift + (shift - v.smoothedShift) * g);
            }
            spacing = sourcePeriod / std::exp2((double) shift / 12.0);
        }

        // Half the grain's length. An octave up halves the spacing from 200 to 100 and keeps K at
        // 200; an octave down needs K = 400 for neighbours to overlap, unless the source grain is
        // kept.
        int K = (int) std::ceil(settings.keepSourceGrain ? sourcePeriod : std::max(spacing, sourcePeriod));
        K = K > maxGrain ? maxGrain : std::max(K, 16);
        // Leaves before the shift state is stored, so the next call glides from the same value.
        if (v.synthPos - K >= (double) end)
            return;

        if (m.voiced && !v.prevVoiced)
            v.synthPos = (double) m.position; // a voiced passage starts aligned with the input
        v.smoothedShift = shift;
        v.prevVoiced = m.voiced;
        const float gain = m.voiced ? 1.0f : settings.unvoicedGain;

        const double startPos = std::floor(v.synthPos - K);
        const auto start = (int64_t) startPos;
        const float frac = (float) (v.synthPos - K - startPos);
        const float windowScale = 1024.0f / (float) K;
        const int64_t lastReadable = inputCount - 2;
        for (int j = 0; j < 2 * K; ++j)
        {
            const int64_t q = start + j;
            // These samples are already handed out and cleared; adding to them would sound one
            // ring lap later.
            if (q < v.readPos)
                continue;
            const int dist = j - K;
            const float wv = window[std::min((int) ((float) std::abs(dist) * windowScale), 1024)];
            float x = 0.0f;
            if (formantRatio == 1.0)
            {
                const int64_t at = m.position + dist;
                x = at > lastReadable ? 0.0f : inputAt(at);
            }
            else
            {
                const double r = dist * formantRatio + (double) m.position;
                const double u = std::floor(r);
                const auto ui = (int64_t) u;
                if (ui + 1 <= lastReadable)
                {
                    const float t = (float) (r - u);
                    x = inputAt(ui) + (inputAt(ui + 1) - inputAt(ui)) * t;
                }
            }
            const float g = x * wv * gain;
            // Splits each sample between two neighbours for a fractional grain position: a start
            // of 800.25 puts 0.75 at 800 and 0.25 at 801.
            sum[q & voiceMask] += (1.0f - frac) * g;
            sum[(q + 1) & voiceMask] += frac * g;
            // The weight leaves out gain; otherwise the division in readVoice would cancel
            // unvoicedGain.
            weight[q & voiceMask] += (1.0f - frac) * wv;
            weight[(q + 1) & voiceMask] += frac * wv;
        }
        v.synthPos += spacing;
    }
}

void PitchShifter::readVoice(int index, int64_t end, float* out)
{
    auto& v = voices[(size_t) index];
    for (int64_t p = v.readPos; p < end; ++p)
    {
        const auto at = (size_t) (p & voiceMask);
        // The floor of 0.3 lets thinly covered spots fade instead of being boosted: sum 0.1 at
        // weight 0.1 reads 0.33, not 1.
        out[p - v.readPos] = v.sum[at] / std::max(v.weight[at], 0.3f);
        // Slots are reused on the next lap, so they are emptied as they are read.
        v.sum[at] = 0.0f;
        v.weight[at] = 0.0f;
    }
    v.readPos = std::max(v.readPos, end);
}
