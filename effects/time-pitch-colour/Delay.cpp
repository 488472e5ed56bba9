/*
 * Reads a pair of circular lines at gliding delay times, band-limits what comes back, and writes
 * it into the lines again with the new input. Each sample is read before it is written, and both
 * lines share one write index and one count of written slots. `lineLengthFor` turns the settings
 * into a length, `maintainBuffers` compares that with the length in use, and `process` takes up a
 * replacement pair before it reads anything else. While a glide moves, `read` works out the
 * position afresh for every sample; once both glides rest, the positions are split once per block
 * and stepped along with the write index.
 */
#include "effects/time-pitch-colour/Delay.h"

#include "engine/BeatClock.h"
#include "effects/framework/DelayLine.h"
#include "effects/framework/EqualPowerMix.h"
#include "effects/framework/TempoSync.h"

#include <algorithm>
#include <cmath>

namespace
{
// Share of the remaining distance covered per sample: a time constant of about 1670 samples, or 35
// ms at 48 kHz. A changed time therefore slides the read position, bending the pitch of the
// echoes, instead of jumping.
constexpr double glide = 0.0006;
/** Lines at or below what an 8-second need gives are never shrunk. */
constexpr double keepBelowMs = 8000.0;
} // namespace

Delay::~Delay()
{
    // A pair is owned by one of these three pointers at a time, so freeing all three frees each
    // pair once. Processing must have stopped.
    delete current;
    delete pending.exchange(nullptr);
    delete retired.exchange(nullptr);
}

double Delay::leftTimeMs() const noexcept
{
    double ms = getParam(time);
    if (getParam(base) >= 0.5f)
    {
        // One beat at 120 BPM gives 1 * 60000 / 120 = 500 ms.
        ms = NoteValues::beats(getParam(note)) * 60000.0 / TempoSync::tempo();
    }
    return std::clamp(ms, 1.0, maxTimeMs);
}

double Delay::rightTimeMs() const noexcept
{
    // Only the top is limited here: 1 ms at a 25 % ratio gives 0.25 ms, which `process` raises to
    // its four-sample minimum.
    return std::min(leftTimeMs() * getParam(rightRatio) / 100.0, maxTimeMs);
}

int Delay::lengthForMs(double ms, double rate) noexcept
{
    // Rounding up to half-second steps, with at least two seconds, spares a new pair for every
    // small change of time. 375 ms counts as 2000 ms, four steps, so 2.05 s of samples plus 16;
    // 2100 ms takes five steps, so 2.55 s.
    const double need = std::max(2000.0, ms);
    const double blocks = std::ceil(need / 500.0);
    return (int) std::ceil((blocks * 0.5 + 0.05) * rate) + 16;
}

int Delay::lineLengthFor() const noexcept
{
    // Both lines get the length of the longer side. A ratio below 100 % counts as 100 %, since the
    // left side still needs its full time.
    const double longest = std::min(std::max(getParam(rightRatio) / 100.0, 1.0) * leftTimeMs(), maxTimeMs);
    return lengthForMs(longest, rate);
}

void Delay::prepare(double sampleRate_, int)
{
    rate = sampleRate_;
    sampleRate.store(sampleRate_);
    delete pending.exchange(nullptr);
    delete retired.exchange(nullptr);
    delete current;
    current = new Lines(lineLengthFor());
    publishedLength.store(current->length);
    reset();
    // The glides start on their targets, so playback does not open with a sweep from the previous
    // times.
    smoothedTimeLeftMs = leftTimeMs();
    smoothedTimeRightMs = rightTimeMs();
}

void Delay::reset()
{
    writeIndex = 0;
    written = 0;
    // The glided times are left alone: a reset silences the echoes without moving the read
    // positions.
    lowLeft = highLeft = lowRight = highRight = 0.0;
}

void Delay::maintainBuffers()
{
    // Freeing the parked pair comes first, because `process` accepts no new pair while this slot
    // is taken.
    delete retired.exchange(nullptr);
    if (rate <= 0.0 || pending.load() != nullptr)
        return;
    const int need = lineLengthFor();
    const int have = publishedLength.load();
    const bool grow = need > have;
    // Shrinking needs a line above the eight-second size and a need below a third of it, so a time
    // moved back and forth does not keep replacing lines. A 60-second line stays for a 25-second
    // need but goes for a 10-second one.
    const bool shrink = need < have && have > lengthForMs(keepBelowMs, rate) && 3 * (long long) need < have;
    if (grow || shrink)
        delete pending.exchange(new Lines(need));
}

float Delay::read(const std::vector<float>& line, double delay) const noexcept
{
    const double p = writeIndex - delay;
    // Floor, not truncation, keeps the fraction in 0..1 when the position is negative: -2.25
    // becomes slot -3 and fraction 0.75. The delay is shorter than the line, so adding the length
    // once is enough to wrap.
    const double whole = std::floor(p);
    const int k = (int) whole;
    return readAt(line, k < 0 ? k + current->length : k, (float) (p - whole));
}

float Delay::readAt(const std::vector<float>& line, int k, float t) const noexcept
{
    const int length = current->length;
    auto at = [&](int index)
    {
        if (index < 0)
            index += length;
        else if (index >= length)
            index -= length;
        // Writing restarts at slot 0 after a reset, so until the line has filled once, exactly the
        // slots below `written` hold new samples. The rest may hold old echoes and must not be
        // heard.
        return written >= length || index < written ? line[(size_t) index] : 0.0f;
    };
    return DelayLine::catmullRom(at(k - 1), at(k), at(k + 1), at(k + 2), t);
}

void Delay::process(float* left, float* right, int numSamples)
{
    // The swap waits until the parked pair has been freed; otherwise storing `current` would
    // overwrite the only pointer to it.
    if (retired.load(std::memory_order_acquire) == nullptr)
        if (auto* fresh = pending.exchange(nullptr, std::memory_order_acq_rel))
        {
            retired.store(current, std::memory_order_release);
            current = fresh;
            publishedLength.exchange(fresh->length);
            // The new lines are silent: echoes still in the old pair are dropped.
            reset();
        }
    if (current == nullptr)
        return;

    const int routing = (int) std::clamp(std::lround(getParam(mode)), 0L, 2L);
    const double fb = getParam(feedback) / 100.0;
    const float rateF = (float) rate;
    const double hiA = 1.0f - std::exp(-2.0f * 3.14159265f * getParam(hiCut) / rateF);
    const double loA = 1.0f - std::exp(-2.0f * 3.14159265f * getParam(loCut) / rateF);
    const EqualPowerMix m(getParam(mix));
    const double targetLeft = leftTimeMs(), targetRight = rightTimeMs();
    const int length = current->length;
    const double maxDelay = length - 8;
    const double samplesPerMs = rate * 0.001;
    auto& lineLeft = current->left;
    auto& lineRight = current->right;

    auto filter = [&](double x, double& low, double& high)
    {
        // A low-pass at the high cut, minus a slower low-pass of its result at the low cut, leaves
        // the band between them. The states persist across blocks, so each feedback path needs its
        // own pair.
        low += (x - low) * hiA;
        high += (low - high) * loA;
        return low - high;
    };

    // Four samples is the least at which all four interpolation points are already written; eight
    // short of the length keeps them clear of the slot about to be overwritten. A time too long
    // for the present lines is held at that limit until a longer pair arrives.
    auto delayOf = [&](double ms) { return std::clamp(ms * samplesPerMs, 4.0, std::max(4.0, maxDelay)); };
    // Times that a glide step no longer moves stay where they are for the whole block: both reads then
    // keep their fraction and move on by one slot a sample.
    const bool resting =
        smoothedTimeLeftMs + (targetLeft - smoothedTimeLeftMs) * glide == smoothedTimeLeftMs &&
        smoothedTimeRightMs + (targetRight - smoothedTimeRightMs) * glide == smoothedTimeRightMs;
    struct Tap
    {
        int whole = 0;
        float fraction = 0.0f;
    } restingA, restingB;
    auto split = [&](double delay)
    {
        const double p = writeIndex - delay;
        const double whole = std::floor(p);
        const int k = (int) whole;
        return Tap{k < 0 ? k + length : k, (float) (p - whole)};
    };
    if (resting)
    {
        restingA = split(delayOf(smoothedTimeLeftMs));
        restingB = split(delayOf(smoothedTimeRightMs));
    }
    auto tap = [&](const std::vector<float>& line, const Tap& at, double& smoothedMs)
    { return resting ? readAt(line, at.whole, at.fraction) : read(line, delayOf(smoothedMs)); };

    for (int i = 0; i < numSamples; ++i)
    {
        if (!resting)
        {
            smoothedTimeLeftMs += (targetLeft - smoothedTimeLeftMs) * glide;
            smoothedTimeRightMs += (targetRight - smoothedTimeRightMs) * glide;
        }
        const float inL = left[i], inR = right[i];
        const float mono = (inL + inR) * 0.5f;
        float tapL, tapR;
        switch (routing)
        {
            case 0: // ping-pong: in on the left, across to the right, back through the feedback
                tapL = tap(lineLeft, restingA, smoothedTimeLeftMs);
                tapR = tap(lineRight, restingB, smoothedTimeRightMs);
                // Feedback gain and filter apply once per trip through both lines. With 375 ms a
                // side, an input sounds left at 375 ms, right at 750 ms at the same level, then
                // left at 1125 ms, filtered and scaled by the feedback.
                lineLeft[(size_t) writeIndex] = (float) (filter(tapR, lowLeft, highLeft) * fb + mono);
                lineRight[(size_t) writeIndex] = tapL;
                break;
            case 1:
                tapL = tap(lineLeft, restingA, smoothedTimeLeftMs);
                tapR = tap(lineRight, restingB, smoothedTimeRightMs);
                lineLeft[(size_t) writeIndex] = (float) (filter(tapL, lowLeft, highLeft) * fb + inL);
                lineRight[(size_t) writeIndex] = (float) (filter(tapR, lowRight, highRight) * fb + inR);
                break;
            default:
                tapL = tap(lineLeft, restingA, smoothedTimeLeftMs);
                lineLeft[(size_t) writeIndex] = (float) (filter(tapL, lowLeft, highLeft) * fb + mono);
                // The zero is needed because `written` counts for both lines: a skipped slot would
                // count as written and play old content after a change to another mode.
                lineRight[(size_t) writeIndex] = 0.0f;
                tapR = tapL;
                break;
        }
        // These move in step with `writeIndex`, including the wrap, so the distance between them
        // stays the delay.
        for (Tap* t : {&restingA, &restingB})
            if (++t->whole == length)
                t->whole = 0;
        left[i] = tapL * m.wet + inL * m.dry;
        right[i] = tapR * m.wet + inR * m.dry;
        if (++writeIndex >= length)
            writeIndex = 0;
        // Stopping at the length marks the line as full and keeps the count from overflowing.
        if (written < length)
            ++written;
    }
}
