/*
 * Reduces steady noise by collecting input into overlapping frames, estimating the noise power per
 * bin and turning it into one gain curve for both channels. process feeds the rings sample by
 * sample and calls analyseFrame after every hop; that either filters the frame and overlap-adds it
 * into outputRing, or hands the gains to designFir, whose taps firOutput applies directly to the
 * input. setMode changes frame size while running and carries the noise estimate across by way of
 * a profile in fixed 93.75 Hz steps. That same profile is what learning stores and what the extra
 * state saves and loads. prepare must allocate the transforms before anything is processed.
 */
#include "effects/dynamics-eq/VoiceDenoise.h"

#include "effects/framework/SampleGuard.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace
{
constexpr double profileSpacingHz = 93.75;
constexpr int firRingSize = 1024;

// At 48, 96 and 192 kHz the result is 512, 1024 and 2048, so a frame lasts about 10.7 ms and its
// bins lie 93.75 Hz apart, just like the profile points.
int baseSizeFor(double sampleRate) noexcept
{
    return sampleRate < 70000.0 ? 512 : sampleRate < 180000.0 ? 1024 : 2048;
}

/** Reads a curve of `last` + 1 points at position p: the mean over a window `width` wide where points lie
    closer than the window, else a straight line between the two neighbours. */
float resample(const float* curve, int last, double p, double width) noexcept
{
    // A plain interpolation would skip points when the target grid is coarser. With 128-sample
    // frames at 48 kHz the bins are 375 Hz apart, so the width is 4 and bin 1 averages points 2 to
    // 6.
    if (width > 1.5)
    {
        const int from = std::max(0, (int) std::floor(p - width / 2));
        const int to = std::min(last, (int) std::ceil(p + width / 2));
        double sum = 0.0;
        for (int i = from; i <= to; ++i)
            sum += curve[i];
        return (float) (sum / std::max(1, to - from + 1));
    }
    const int k = (int) std::floor(p);
    // At p = last the right-hand neighbour would lie past the end, so the last point stands in for
    // it.
    const int k1 = std::min(k + 1, last);
    const double t = p - k;
    return (float) (curve[k] + (curve[k1] - curve[k]) * t);
}
} // namespace

void VoiceDenoise::prepare(double sampleRate, int)
{
    rate = sampleRate;
    const int b = baseSizeFor(sampleRate);
    // A rate change that keeps the base size, such as 44.1 to 48 kHz, reuses these buffers;
    // setMode and reset below clear their contents.
    if (b != baseSize || ffts[0] == nullptr)
    {
        baseSize = b;
        for (int i = 0; i < 3; ++i)
        {
            const int n = b >> i;
            ffts[i] = std::make_unique<juce::dsp::FFT>((int) std::ceil(std::log2((double) n)));
            windows[i].resize((size_t) n);
            // The square root of a Hann window is applied twice, before the forward and after the
            // inverse transform, which makes a full Hann. Dividing by n rather than n - 1 keeps
            // the overlapped windows summing to a constant.
            for (int j = 0; j < n; ++j)
                windows[i][(size_t) j] =
                    (float) std::sqrt(0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * j / n));
        }
        for (auto& c : channels)
        {
            c.inputRing.assign((size_t) b, 0.0f);
            c.outputRing.assign((size_t) b, 0.0f);
            c.overlapAdd.assign((size_t) (2 * b), 0.0f);
            c.work.assign((size_t) (2 * b), 0.0f);
        }
        const auto bins = (size_t) (b / 2 + 1);
        for (auto* v : {&noisePower, &smoothedPower, &framePower, &priorSnr})
            v->assign(bins, 0.0f);
        targetGain.assign(bins, 1.0f);
        gain.assign(bins, 1.0f);
        learnAccum.assign(bins, 0.0);
        profileWork.assign((size_t) profilePoints, 0.0f);
    }

    firSize = b;
    firLength = b / 4;
    cepstrum.assign((size_t) b, {});
    spectrum.assign((size_t) b, {});
    tapsNew.assign((size_t) firLength, 0.0f);
    tapsOld.assign((size_t) firLength, 0.0f);
    tapsDesigned.assign((size_t) firLength, 0.0f);
    for (auto& c : channels)
        c.firRing.assign((size_t) firRingSize, 0.0f);

    // The complex inverse may or may not divide by its size; measure it once.
    std::fill(cepstrum.begin(), cepstrum.end(), std::complex<float>(1.0f, 0.0f));
    ffts[0]->perform(cepstrum.data(), spectrum.data(), true);
    const float c0 = spectrum[0].real();
    fftScale = std::abs(c0) > 1.0e-9f ? 1.0f / c0 : 1.0f;

    // An impossible mode forces setMode to do its full setup. Clearing noiseInit stops it from
    // carrying over the old estimate, whose bins belong to the previous rate while `rate` already
    // holds the new one.
    currentMode = -1;
    noiseInit = learned = false;
    setMode(std::clamp((int) std::lround(getParam(latencyMode)), 0, 3));
    reset();
    // The estimate was dropped above, so a stored profile has to be applied again at the next
    // block.
    if (hasProfile)
        profilePending = true;
}

void VoiceDenoise::setMode(int mode) noexcept
{
    if (mode == currentMode)
        return;

    // The conversion must run before frameSize changes, because noiseToProfile interprets
    // noisePower by the current frame size.
    const bool carry = noiseInit && frameSize > 0 && !profileWork.empty();
    if (carry)
        noiseToProfile(profileWork.data());
    const bool wasLearned = learned;
    const bool wasLearning = learnFramesLeft > 0;

    currentMode = mode;
    zeroMode = mode == 3;
    // Zero mode has no transform of its own: it analyses with the half-size frames of Low, 256
    // samples at 48 kHz, and uses them just to design the filter.
    const int index = zeroMode ? 1 : mode;
    frameSize = baseSize >> index;
    hop = frameSize / 4;
    numBins = frameSize / 2 + 1;
    currentFft = ffts[index].get();
    currentWindow = &windows[index];

    std::fill(noisePower.begin(), noisePower.end(), 0.0f);
    std::fill(smoothedPower.begin(), smoothedPower.end(), 0.0f);
    std::fill(targetGain.begin(), targetGain.end(), 1.0f);
    std::fill(gain.begin(), gain.end(), 1.0f);
    std::fill(priorSnr.begin(), priorSnr.end(), 0.0f);
    noiseInit = learned = false;
    learnFramesLeft = 0;
    latency.store(zeroMode ? 0 : frameSize, std::memory_order_relaxed);

    reset();

    if (carry)
    {
        profileToNoise(profileWork.data());
        noiseInit = true;
        learned = wasLearned;
    }
    // reset has zeroed the countdown, and sums gathered with other bins are useless here, so a
    // running learn pass starts over with the new hop.
    if (wasLearning)
    {
        learnFrameCount = 0;
        learnFramesLeft = std::max(1, (int) std::ceil(2.0 * rate / hop));
        std::fill(learnAccum.begin(), learnAccum.end(), 0.0);
    }
}

void VoiceDenoise::reset()
{
    for (auto& c : channels)
    {
        std::fill(c.inputRing.begin(), c.inputRing.end(), 0.0f);
        std::fill(c.outputRing.begin(), c.outputRing.end(), 0.0f);
        std::fill(c.overlapAdd.begin(), c.overlapAdd.end(), 0.0f);
        std::fill(c.firRing.begin(), c.firRing.end(), 0.0f);
    }
    // New samples fill just the last quarter of the input ring; the three quarters before it hold
    // earlier input, moved down after each frame.
    writeIndex = frameSize - hop;
    firPos = 0;
    for (auto* taps : {&tapsNew, &tapsOld})
    {
        // A single unit tap passes the input unchanged until the first filter has been designed.
        std::fill(taps->begin(), taps->end(), 0.0f);
        if (!taps->empty())
            (*taps)[0] = 1.0f;
    }
    // A fade position equal to the hop means no crossfade is running.
    fadePos = hop;
    std::fill(gain.begin(), gain.end(), 1.0f);
    std::fill(priorSnr.begin(), priorSnr.end(), 0.0f);
    std::fill(smoothedPower.begin(), smoothedPower.end(), 0.0f);
    smoothInit = false;
    framesSinceReset = 0;
    learnFramesLeft = 0;
    learnFinished = false;
    // Forgetting the last switch position makes a Learn that is still on count as freshly pressed
    // at the next block.
    lastLearn = 0.0f;
    meterDb = 0.0f;
}

void VoiceDenoise::noiseToProfile(float* out) const noexcept
{
    const double binHz = rate / frameSize;
    const int last = frameSize / 2;
    for (int i = 0; i < profilePoints; ++i)
    {
        const double p = std::clamp(i * profileSpacingHz / binHz, 0.0, (double) last);
        // Noise power in a bin grows in proportion to the frame size, so dividing by it makes the
        // profile independent of the mode. profileToNoise multiplies by its own frame size in
        // return.
        out[i] = resample(noisePower.data(), last, p, profileSpacingHz / binHz) / (float) frameSize;
    }
}

void VoiceDenoise::profileToNoise(const float* in) noexcept
{
    const double binHz = rate / frameSize;
    const float n = (float) frameSize;
    for (int k = 0; k <= frameSize / 2; ++k)
    {
        // Bins above 24 kHz, which occur at higher sample rates, take the value of the last
        // profile point.
        const double p = std::clamp(k * binHz / profileSpacingHz, 0.0, (double) (profilePoints - 1));
        const float value = resample(in, profilePoints - 1, p, binHz / profileSpacingHz);
        noisePower[(size_t) k] = std::max(n * value, 1.0e-13f * n * n);
    }
}

double VoiceDenoise::getExtraState(int index) const
{
    if (index == 0)
        return hasProfile ? 1.0 : 0.0;
    if (index >= 1 && index <= profilePoints)
        return profile[index - 1].load(std::memory_order_relaxed);
    return 0.0;
}

void VoiceDenoise::setExtraState(int index, double value)
{
    if (index == 0)
    {
        // Index 0 is merely held back here, so that the flag takes effect together with the last
        // point and not while the profile is half written.
        pendingHasProfile = value > 0.5;
        return;
    }
    if (index < 1 || index > profilePoints)
        return;
    profile[index - 1].store(std::isfinite(value) ? (float) value : 0.0f, std::memory_order_relaxed);
    if (index == profilePoints)
    {
        hasProfile = pendingHasProfile;
        // Set after the points are stored: the audio thread copies the profile once it sees this
        // flag.
        profilePending.store(true);
    }
}

float VoiceDenoise::firOutput(const Channel& c) const noexcept
{
    float fresh = 0.0f, old = 0.0f;
    for (int k = 0; k < firLength; ++k)
    {
        // The mask wraps negative positions, so firPos 0 with k = 1 reads slot 1023. This needs a
        // ring size that is a power of two and no shorter than the filter, which has at most 512
        // taps.
        const float x = c.firRing[(size_t) ((firPos - k) & (firRingSize - 1))];
        fresh += x * tapsNew[(size_t) k];
        old += x * tapsOld[(size_t) k];
    }
    // Both filters run on the same history and their outputs are blended, so a new gain curve
    // comes in without a jump.
    return fadePos < hop ? old + (fresh - old) * (float) fadePos / (float) hop : fresh;
}

void VoiceDenoise::process(float* left, float* right, int numSamples)
{
    if (ffts[0] == nullptr)
        return;

    // Runs on the audio thread; nearly free while the mode stands still, and a change reuses
    // buffers that prepare sized for the largest frame.
    setMode(std::clamp((int) std::lround(getParam(latencyMode)), 0, 3));

    if (profilePending.exchange(false) && hasProfile)
    {
        for (int i = 0; i < profilePoints; ++i)
            profileWork[(size_t) i] = profile[i].load(std::memory_order_relaxed);
        profileToNoise(profileWork.data());
        noiseInit = learned = true;
        std::fill(priorSnr.begin(), priorSnr.end(), 0.0f);
        smoothInit = false;
    }

    const float learnValue = getParam(learn);
    // Just the step from off to on starts a pass. It covers two seconds rounded up to whole
    // frames: 750 at 48 kHz with a hop of 128.
    if (learnValue > 0.5f && lastLearn <= 0.5f)
    {
        learnFramesLeft = std::max(1, (int) std::ceil(2.0 * rate / hop));
        learnFrameCount = 0;
        std::fill(learnAccum.begin(), learnAccum.end(), 0.0);
    }
    lastLearn = learnValue;

    float* io[2] = {left, right};
    for (int i = 0; i < numSamples; ++i)
    {
        for (int ch = 0; ch < 2; ++ch)
        {
            auto& c = channels[ch];
            const float x = finiteOrSilence(io[ch][i]);
            c.inputRing[(size_t) writeIndex] = x;
            if (zeroMode)
            {
                c.firRing[(size_t) firPos] = x;
                io[ch][i] = firOutput(c);
            }
            else
            {
                // The write index runs over the last hop of the frame, so subtracting its start
                // gives 0 to hop - 1. A sample comes out four hops, one whole frame, after it went
                // in.
                io[ch][i] = c.outputRing[(size_t) (writeIndex - (frameSize - hop))];
            }
        }
        if (zeroMode)
        {
            firPos = (firPos + 1) & (firRingSize - 1);
            // The fade advances once per sample and reaches the hop just as the next frame is due,
            // so the old taps are fully faded out before designFir replaces them.
            if (fadePos < hop)
                ++fadePos;
        }
        if (++writeIndex == frameSize)
        {
            writeIndex = frameSize - hop;
            analyseFrame();
        }
    }

    gainReductionDb.store(meterDb, std::memory_order_relaxed);
    // The switch is put back after the sample loop, and lastLearn follows it so that the next
    // press is seen as a new edge.
    if (learnFinished)
    {
        setParam(learn, 0.0f);
        lastLearn = 0.0f;
        learnFinished = false;
    }
}

void VoiceDenoise::analyseFrame() noexcept
{
    const int n = frameSize;
    const double binHz = rate / n;
    // Time between frames, from which the per-frame smoothing factors follow. At 48 kHz with a hop
    // of 128 it is 2.67 ms, so a 10 ms attack keeps about 0.77 of the old gain per frame and a 250
    // ms release about 0.99.
    const double t = hop / rate;
    const float attackCoef = (float) std::exp(-t / std::max(getParam(attack) * 0.001, 0.0001));
    const float releaseCoef = (float) std::exp(-t / std::max(getParam(release) * 0.001, 0.0001));
    const float amountValue = std::clamp(getParam(amount) * 0.01f, 0.0f, 1.0f);
    const float floorGain = std::pow(10.0f, -getParam(range) / 20.0f);
    const float minPower = 1.0e-13f * (float) n * (float) n;
    const auto& window = *currentWindow;

    for (auto& c : channels)
    {
        for (int j = 0; j < n; ++j)
        {
            c.work[(size_t) j] = window[(size_t) j] * c.inputRing[(size_t) j];
            c.work[(size_t) (n + j)] = 0.0f;
        }
        currentFft->performRealOnlyForwardTransform(c.work.data());
    }
    const float* wl = channels[0].work.data();
    const float* wr = channels[1].work.data();
    // Power is averaged over left and right, not taken from their sum, so signals in opposite
    // phase do not cancel in the estimate.
    for (int j = 0; j < numBins; ++j)
        framePower[(size_t) j] = 0.5f * (wl[2 * j] * wl[2 * j] + wl[2 * j + 1] * wl[2 * j + 1] +
                                         wr[2 * j] * wr[2 * j] + wr[2 * j + 1] * wr[2 * j + 1]);

    // The estimate starts from the first frame that is all input and not digital silence: the frames
    // after a reset are mostly the zeros of the empty ring, and an estimate taken from them lies so far
    // under the real noise that the tracker below, which rises only within 6 dB, would never reach it.
    if (framesSinceReset < frameSize / hop)
        ++framesSinceReset;
    double totalPower = 0.0;
    for (int j = 0; j < numBins; ++j)
        totalPower += framePower[(size_t) j];
    const bool frameUsable = framesSinceReset >= frameSize / hop && totalPower > (double) minPower * numBins;

    if (learnFramesLeft <= 0 && !noiseInit && !frameUsable)
    {
        std::fill(targetGain.begin(), targetGain.begin() + numBins, 1.0f);
    }
    else if (learnFramesLeft <= 0)
    {
        if (!noiseInit)
        {
            for (int j = 0; j < numBins; ++j)
                noisePower[(size_t) j] = std::max(framePower[(size_t) j], minPower);
            noiseInit = true;
        }
        if (!smoothInit)
        {
            std::copy(framePower.begin(), framePower.begin() + numBins, smoothedPower.begin());
            smoothInit = true;
        }
        // The estimate falls fast (1.5 s) and rises slowly (15 s), and only while the level stays within
        // 6 dB of it: speech above that leaves it alone.
        const float fall = (float) std::exp(-t / 1.5), rise = (float) std::exp(-t / 15.0);
        for (int j = 0; j < numBins; ++j)
        {
            const float s = 0.15f * framePower[(size_t) j] + 0.85f * smoothedPower[(size_t) j];
            smoothedPower[(size_t) j] = s;
            float a = noisePower[(size_t) j];
            if (s < a)
                a += (s - a) * (1.0f - fall);
            else if (s < 4.0f * a)
                a += (s - a) * (1.0f - rise);
            noisePower[(size_t) j] = std::max(minPower, a);
        }
        // Overestimating the noise leaves fewer stray peaks. At full Amount the factor is 2.5 for
        // a learned estimate and 3.5 for a tracked one.
        const float overFactor = (learned ? 1.0f : 1.4f) * (1.0f + 1.5f * amountValue);
        for (int j = 0; j < numBins; ++j)
        {
            const float over = overFactor * noisePower[(size_t) j];
            const float snr = framePower[(size_t) j] / std::max(over, minPower);
            // Nine tenths come from the previous frame's result, so an isolated peak cannot open a
            // bin at once. From rest, an snr of 11 gives xi = 1 and g = 0.5 and stores 0.25 * 11 =
            // 2.75; a second such frame reaches xi = 3.475 and g = 0.78.
            const float xi = 0.9f * priorSnr[(size_t) j] + 0.1f * std::max(0.0f, snr - 1.0f);
            const float g = xi / (xi + 1.0f);
            priorSnr[(size_t) j] = g * g * snr;
            // Amount acts as an exponent and so scales the reduction in decibels: a 24 dB floor at
            // 50% becomes 12 dB.
            targetGain[(size_t) j] =
                amountValue <= 0.0f ? 1.0f : std::pow(std::max(floorGain, g), amountValue);
        }
    }
    else
    {
        for (int j = 0; j < numBins; ++j)
        {
            // While learning, the targets stay at unity, so the gains drift back to an unprocessed
            // signal as the powers are summed.
            learnAccum[(size_t) j] += framePower[(size_t) j];
            targetGain[(size_t) j] = 1.0f;
        }
        ++learnFrameCount;
        if (--learnFramesLeft == 0)
        {
            for (int j = 0; j < numBins; ++j)
                noisePower[(size_t) j] =
                    std::max((float) (learnAccum[(size_t) j] / std::max(learnFrameCount, 1)), minPower);
            // From here on the mean counts as a learned estimate; its normalised copy goes to the
            // shared profile, where getExtraState can read it.
            noiseInit = learned = true;
            learnFinished = true;
            noiseToProfile(profileWork.data());
            for (int i = 0; i < profilePoints; ++i)
                profile[i].store(profileWork[(size_t) i], std::memory_order_relaxed);
            hasProfile = true;
            std::fill(priorSnr.begin(), priorSnr.end(), 0.0f);
        }
    }

    for (int j = 0; j < numBins; ++j)
    {
        // Blending each bin with its neighbours softens lone narrow gains; at both ends the edge
        // bin stands in for the missing neighbour.
        const float s = 0.15f * targetGain[(size_t) std::max(j - 1, 0)] + 0.7f * targetGain[(size_t) j] +
                        0.15f * targetGain[(size_t) std::min(j + 1, numBins - 1)];
        // Attack governs a rising gain, when speech returns, and release a falling one.
        const float c = gain[(size_t) j] < s ? attackCoef : releaseCoef;
        const float g = (1.0f - c) * s + c * gain[(size_t) j];
        // The gain feeds back into itself, so a single non-finite value would otherwise stay for
        // good.
        gain[(size_t) j] = std::isfinite(g) ? g : 1.0f;
    }

    // The meter averages roughly 100 Hz to 10 kHz and leaves out DC; at 48 kHz with 512-sample
    // frames that is bins 1 to 106.
    const int lo = std::max(1, (int) (100.0 / binHz));
    const int hi = std::min(numBins - 1, (int) (10000.0 / binHz));
    float avg = 0.0f;
    if (hi >= lo)
    {
        double sum = 0.0;
        for (int j = lo; j <= hi; ++j)
            sum += gain[(size_t) j];
        avg = (float) (sum / std::max(1, hi - lo + 1));
    }
    // The 6 is 0.3 * 20, which makes this a smoother that settles on the true decibel value: a
    // steady average of 0.1 holds at -6 + 0.7 * -20 = -20.
    meterDb = 6.0f * std::log10(std::max(avg, 0.0001f)) + 0.7f * meterDb;

    if (zeroMode)
    {
        designFir();
        // The audio path in this mode is the filter in process, so the frame is not transformed
        // back; the input still has to move down one hop.
        for (auto& c : channels)
            std::copy(c.inputRing.begin() + hop, c.inputRing.begin() + n, c.inputRing.begin());
        return;
    }

    for (auto& c : channels)
    {
        float* w = c.work.data();
        for (int j = 0; j < numBins; ++j)
        {
            const float g = gain[(size_t) j];
            w[2 * j] *= g;
            w[2 * j + 1] *= g;
            // Bins above the middle mirror those below and need the same gain for the result to
            // stay real. DC and the middle bin have no partner and must not be scaled twice.
            if (j > 0 && j < n / 2)
            {
                w[2 * (n - j)] *= g;
                w[2 * (n - j) + 1] *= g;
            }
        }
        currentFft->performRealOnlyInverseTransform(w);
        // With a hop of a quarter frame, four overlapping Hann windows add up to 2, and the 0.5
        // brings that back to unity.
        for (int k = 0; k < n; ++k)
            c.overlapAdd[(size_t) k] += window[(size_t) k] * w[k] * 0.5f;
        // The first hop has now received all its overlapping frames and is ready to play; the rest
        // moves down, and the freed end is cleared for the next frame to add to.
        std::copy(c.overlapAdd.begin(), c.overlapAdd.begin() + hop, c.outputRing.begin());
        std::copy(c.overlapAdd.begin() + hop, c.overlapAdd.begin() + n, c.overlapAdd.begin());
        std::fill(c.overlapAdd.begin() + (n - hop), c.overlapAdd.begin() + n, 0.0f);
        std::copy(c.inputRing.begin() + hop, c.inputRing.begin() + n, c.inputRing.begin());
    }
}

// Turns the smoothed gain curve into filter taps by way of the log magnitude, its cepstrum and the
// matching minimum phase, which packs the energy into the earliest taps and so adds little delay.
void VoiceDenoise::designFir() noexcept
{
    const int f = firSize, h = f / 2, l = firLength;
    for (int j = 0; j <= h; ++j)
    {
        // Stretches the gain curve onto the filter's finer grid. At 48 kHz its 129 points become
        // 257, so odd positions fall halfway between two gains.
        const double b = (double) (numBins - 1) * j / h;
        const int k = std::clamp((int) b, 0, numBins - 1);
        const double frac = b - k;
        const double v = frac * gain[(size_t) std::min(k + 1, numBins - 1)] + (1.0 - frac) * gain[(size_t) k];
        // The limit keeps the logarithm finite for a gain of zero; 0.0001 corresponds to -80 dB.
        const float d = (float) std::log(std::max(v, 0.0001));
        cepstrum[(size_t) j] = {d, 0.0f};
        // The mirrored upper half makes the log spectrum symmetric, so its inverse transform is
        // real.
        if (j > 0 && j < h)
            cepstrum[(size_t) (f - j)] = {d, 0.0f};
    }
    ffts[0]->perform(cepstrum.data(), spectrum.data(), true);

    // Folding the real cepstrum onto its causal half gives the minimum-phase spectrum of the same magnitude.
    cepstrum[0] = {spectrum[0].real() * fftScale, 0.0f};
    for (int j = 1; j < h; ++j)
        cepstrum[(size_t) j] = {2.0f * spectrum[(size_t) j].real() * fftScale, 0.0f};
    cepstrum[(size_t) h] = {spectrum[(size_t) h].real() * fftScale, 0.0f};
    std::fill(cepstrum.begin() + h + 1, cepstrum.end(), std::complex<float>());
    ffts[0]->perform(cepstrum.data(), spectrum.data(), false);
    for (int j = 0; j < f; ++j)
    {
        const auto s = spectrum[(size_t) j];
        // The real part is the log magnitude and the imaginary part the phase. The clamp bounds
        // the exponential, and cepstrum now serves as a plain buffer for the complex response.
        cepstrum[(size_t) j] = std::exp(std::clamp(s.real(), -20.0f, 6.0f)) *
                               std::complex<float>(std::cos(s.imag()), std::sin(s.imag()));
    }
    ffts[0]->perform(cepstrum.data(), spectrum.data(), true);

    const int a = 3 * l / 4;
    for (int j = 0; j < l; ++j)
    {
        float tap = spectrum[(size_t) j].real() * fftScale;
        // Keeping just the first quarter of the response would cut it off abruptly, so the last
        // quarter of the taps fades out: with 128 taps, from tap 97 down to about 0.002 at tap
        // 127.
        if (j > a)
            tap *= 0.5f + 0.5f * (float) std::cos(std::numbers::pi * (j - a) / (l - a));
        tapsDesigned[(size_t) j] = std::isfinite(tap) ? tap : 0.0f;
    }
    // The taps that were playing become the start of the crossfade, and resetting fadePos begins
    // it with the next sample.
    std::swap(tapsOld, tapsNew);
    std::copy(tapsDesigned.begin(), tapsDesigned.end(), tapsNew.begin());
    fadePos = 0;
}

std::unique_ptr<InsertEffect> makeVoiceDenoise()
{
    return makeEffect<VoiceDenoise>();
}
