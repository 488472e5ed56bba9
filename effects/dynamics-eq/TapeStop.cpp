/*
 * Imitates a tape machine slowing to a halt and starting again by reading a delay line at a
 * varying speed. Each input sample is pushed into the lines, a state machine moves from running
 * through stopping, stopped, starting and settling back to running, and the resulting speed sets
 * how fast the read point falls behind. Progress runs from 0 at full speed to 1 at standstill and
 * is shared by the slowing and the starting. As the lag never shrinks on the way, the return to
 * the live input is a crossfade and not a catching up.
 */
#include "effects/dynamics-eq/TapeStop.h"

#include "effects/framework/BandPassFilter.h"
#include "effects/framework/SampleGuard.h"
#include "effects/framework/TempoSync.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace
{
constexpr double lineSeconds = 12.0;
constexpr double lengthBeats[] = {0.5, 1.0, 2.0, 4.0, 8.0};

int lineLengthAt(double rate)
{
    // At 48 kHz this is 576016 samples; the extra 16 leave room for the cubic read at the largest
    // lag.
    return (int) std::ceil(lineSeconds * rate) + 16;
}
} // namespace

void TapeStop::prepare(double sampleRate_, int)
{
    rate = sampleRate_;
    sampleRate.store(sampleRate_);
    lineLeft.setMaxDelay(lineLengthAt(rate));
    lineRight.setMaxDelay(lineLengthAt(rate));
    // A freshly prepared effect always plays: a stop left on in a scene would silence the channel.
    setParam(stop, 0.0f);
    reset();
}

void TapeStop::reset()
{
    // The lines forget their samples without being cleared: seconds of them would overrun the block.
    lineLeft.reset();
    lineRight.reset();
    holdCount = 0;
    state = running;
    progress = settle = wobblePhase = 0.0f;
    lag = 0.0;
    toneLeft = toneRight = 0.0f;
    wetGain = 1.0f;
    dryGain = 0.0f;
    // A negative gain marks it as unset, so the first block starts at the output setting without a
    // glide.
    outGain = -1.0f;
    gainReductionDb.store(1.0f);
    liveMeters[1].store(0.0f);
    liveMeters[2].store(0.0f);
}

void TapeStop::process(float* left, float* right, int numSamples)
{
    if (lineLeft.isEmpty())
        return;
    const bool stopOn = getParam(stop) > 0.5f;
    const bool tempoMode = std::lround(getParam(trigger)) == 2;
    const bool tape = getParam(motor) > 0.5f;
    const float outTarget = std::pow(10.0f, getParam(out) / 20.0f);
    // Settings 0 to 3 give cycles of 4, 8, 16 and 32 beats.
    const double cycleBeats = 4.0 * std::exp2((double) std::clamp(std::lround(getParam(every)), 0L, 3L));
    const double atBeat = (double) std::clamp(std::lround(getParam(at)), 0L, 3L);
    const double windowBeats = lengthBeats[std::clamp(std::lround(getParam(length)), 0L, 4L)];
    const double beat0 = BeatClock::position().load(std::memory_order_relaxed);
    const double beatsPerSample = TempoSync::tempo() / 60.0 / rate;
    const float stopSeconds = getParam(stopTime), startSeconds = getParam(startTime);
    const float shape = getParam(curve);
    const float holdSeconds = getParam(hold);
    // A stop time of 0.5 s at 48 kHz makes progress take 24000 samples from 0 to 1.
    const float stopStep = (float) (1.0 / (stopSeconds * rate));
    const float startStep = (float) (1.0 / (startSeconds * rate));
    const float settleStep = (float) (1.0 / (0.03 * rate));
    const double holdSamples = holdSeconds * rate;
    const float wobbleDepth = tape ? getParam(wobble) * 0.01f * 0.2f : 0.0f;
    const float toneAmount = tape ? getParam(toneLoss) * 0.01f : 0.0f;
    const float wet = getParam(mix) * 0.01f;
    const float gainCoef = (float) (1.0 - std::exp(-1.0 / (0.004 * rate)));
    const double maxLag = lineLengthAt(rate) - 8;
    if (outGain < 0.0f)
        outGain = outTarget;

    for (int i = 0; i < numSamples; ++i)
    {
        outGain += (outTarget - outGain) * 0.002f;
        // A broken sample upstream must not sit in the line or the tone filters.
        const float inL = finiteOrSilence(left[i]), inR = finiteOrSilence(right[i]);
        lineLeft.push(inL);
        lineRight.push(inR);

        bool on = stopOn;
        if (tempoMode)
        {
            // With a cycle of 4, a start at beat 3 and a length of 1, beat 7.25 gives w = 0.25 and
            // stops the tape, while beat 8 gives -3 and lets it go. Before beat 0 the remainder is
            // not positive, so w is above 0 at no time there.
            const double w = std::fmod(beat0 + beatsPerSample * i, cycleBeats) - atBeat;
            on = on || (w >= 0.0 && w < windowBeats);
        }

        float speed = 1.0f;
        switch (state)
        {
            case running:
                if (on)
                {
                    state = stopping;
                    progress = 0.0f;
                    wetGain = 1.0f;
                    dryGain = 0.0f;
                    // The tone filters start from the present input, as old values would be heard
                    // as a jump.
                    toneLeft = inL;
                    toneRight = inR;
                    speed = tapeStopCurve(progress, shape);
                }
                break;
            case stopping:
                // A release halfway goes to starting with progress kept, so the speed turns round
                // without a step: let go at 0.4, the tape needs only 0.4 of the start time.
                progress += stopStep;
                if (progress >= 1.0f)
                {
                    progress = 1.0f;
                    holdCount = 0;
                    state = stopped;
                }
                else if (!on)
                    state = starting;
                speed = state == stopped ? 0.0f : tapeStopCurve(progress, shape);
                break;
            case stopped:
                ++holdCount;
                // Letting go early has no effect until the hold time has passed.
                if (!on && holdCount >= holdSamples)
                    state = starting;
                speed = tapeStopCurve(progress, shape);
                break;
            case starting:
                progress -= startStep;
                if (on)
                    state = stopping;
                else if (progress <= 0.0f)
                {
                    settle = 0.0f;
                    state = settling;
                }
                speed = state == settling ? 1.0f : tapeStopCurve(progress, shape);
                break;
            case settling:
                // Speed stays 1 while the dry signal takes over. The lag may be dropped only once
                // the dry gain is fully 1, or the jump of the read point would be heard. A stop
                // asked for meanwhile waits for the running state.
                settle += settleStep;
                if (settle >= 1.0f && dryGain >= 1.0f)
                {
                    lag = 0.0;
                    state = running;
                }
                break;
            default:
                state = running;
                break;
        }

        // The range test needs stopped to stand between stopping and starting in the enum.
        if (wobbleDepth > 0.0f && state >= stopping && state <= starting)
        {
            wobblePhase += (float) (5.5 / rate);
            if (wobblePhase >= 1.0f)
                wobblePhase -= 1.0f;
            // The factor 1 - speed makes the 5.5 Hz wobble vanish at full speed, and it has
            // nothing to act on at standstill. At half speed and the full depth of 0.2 the speed
            // swings by 0.05 either way.
            speed = std::max(0.0f, speed * (1.0f + std::sin(2.0f * std::numbers::pi_v<float> * wobblePhase) *
                                                       wobbleDepth * (1.0f - speed)));
        }
        // At speed 0.25 the read point falls back 0.75 samples per sample; at 0 it falls back a
        // whole one and so rests on the same spot of the tape.
        lag = std::min(lag + 1.0 - speed, maxLag);

        if (state == running)
        {
            left[i] = inL * outGain;
            right[i] = inR * outGain;
            continue;
        }

        float fade = 1.0f;
        if (state != settling)
        {
            // A resting read point would repeat one value as a constant offset, so the sound is
            // faded out before it gets there.
            const float s = std::clamp(speed / 0.04f, 0.0f, 1.0f);
            fade = s * s * (3.0f - 2.0f * s); // the delayed signal fades out below 4 % speed
        }
        float wetTarget = 1.0f, dryTarget = 0.0f;
        if (state == starting)
        {
            // Equal-power crossfade: at half speed both gains are about 0.707.
            const float theta = std::clamp(speed, 0.0f, 1.0f) * std::numbers::pi_v<float> * 0.5f;
            wetTarget = std::cos(theta);
            dryTarget = std::sin(theta);
        }
        else if (state == settling)
        {
            wetTarget = 0.0f;
            dryTarget = 1.0f;
        }
        // The gains glide over about 4 ms, as a change of state can move their targets at once.
        // The snap below lets the dry gain reach exactly 1, which settling waits for.
        wetGain += (wetTarget - wetGain) * gainCoef;
        dryGain += (dryTarget - dryGain) * gainCoef;
        if (std::abs(wetTarget - wetGain) < 0.00001f)
            wetGain = wetTarget;
        if (std::abs(dryTarget - dryGain) < 0.00001f)
            dryGain = dryTarget;

        float k = 1.0f;
        if (toneAmount > 0.0f)
        {
            // The treble falls with the speed: at 50 % tone loss and a quarter of full speed the
            // cutoff is 20000 * 0.25 = 5000 Hz.
            const float cutoff =
                std::max(20000.0f * std::pow(std::max(speed, 0.0f), 2.0f * toneAmount), 300.0f);
            k = 1.0f - std::exp(-2.0f * std::numbers::pi_v<float> * cutoff / (float) rate);
        }

        // The newest sample is one push back; the lag counts from it.
        const double delay = lag + 1.0;
        const int whole = (int) delay;
        const float fraction = (float) (delay - whole);
        float delayedL = lineLeft.readCubic(whole, fraction);
        float delayedR = lineRight.readCubic(whole, fraction);
        if (k < 1.0f)
        {
            toneLeft += (delayedL - toneLeft) * k;
            toneRight += (delayedR - toneRight) * k;
            delayedL = toneLeft;
            delayedR = toneRight;
        }
        // A mix of 0 leaves just the input, a mix of 1 the faded tape plus the dry part.
        left[i] = (inL + (delayedL * fade * wetGain + inL * dryGain - inL) * wet) * outGain;
        right[i] = (inR + (delayedR * fade * wetGain + inR * dryGain - inR) * wet) * outGain;
    }

    const bool fullSpeed = state == running || state == settling;
    // The display gets the speed without the wobble.
    gainReductionDb.store(fullSpeed ? 1.0f : tapeStopCurve(progress, shape), std::memory_order_relaxed);
    liveMeters[1].store((float) state, std::memory_order_relaxed);
    float elapsed = 0.0f;
    switch (state)
    {
        case stopping:
            elapsed = stopSeconds * progress;
            break;
        case stopped:
            elapsed = stopSeconds + (float) (holdCount / rate);
            break;
        case starting:
            // Time along the full stop, hold and start, taken from progress: with 1 s, 0.5 s and 2
            // s, a progress of 0.25 shows 3 s, even if the stop was cut short.
            elapsed = stopSeconds + holdSeconds + (1.0f - progress) * startSeconds;
            break;
        case settling:
            elapsed = stopSeconds + holdSeconds + startSeconds;
            break;
        default:
            break;
    }
    liveMeters[2].store(elapsed, std::memory_order_relaxed);
}
