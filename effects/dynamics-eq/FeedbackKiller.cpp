/*
 * Records the mono input in a ring, analyses it once per hop and filters the block through the
 * notches that result. analyse matches spectral peaks to trackers that live from look to look,
 * calls placeNotch for those that behave like feedback, retires stale notches and only then
 * computes coefficients. removeNotch moves a notch into the fading set, which process keeps
 * running until its amount reaches zero. publish copies the outcome to the meters.
 */
#include "effects/dynamics-eq/FeedbackKiller.h"

#include <algorithm>
#include <cmath>
#include <numbers>

// Transposed direct form II in double precision. The recursion runs at full depth and amount only
// blends its output with the input, so a fade leaves the filter state undisturbed.
float FeedbackKiller::Notch::processSample(int channel, float x) noexcept
{
    auto& s = state[channel];
    const double in = x;
    const double y = c.b0 * in + s[0];
    s[0] = c.b1 * in - c.a1 * y + s[1];
    s[1] = c.b2 * in - c.a2 * y;
    return amount >= 1.0f ? (float) y : (float) (in + amount * (y - in));
}

FeedbackKiller::FeedbackKiller()
    : window(fftSize, true), work(2 * fftSize, true), ring(fftSize, true), spectrumDb(fftSize / 2, true)
{
    for (int j = 0; j < fftSize; ++j)
        window[j] =
            0.5f - 0.5f * std::cos(2.0f * std::numbers::pi_v<float> * (float) j / (float) (fftSize - 1));
}

void FeedbackKiller::prepare(double sampleRate, int)
{
    rate = sampleRate > 0.0 ? sampleRate : 48000.0;
    // At 48 kHz the fade takes 1440 samples, so amount falls by 1/1440 each sample.
    fadeStep = (float) (1.0 / (fadeSeconds * rate));
    reset();
}

void FeedbackKiller::reset()
{
    std::fill(ring.get(), ring.get() + fftSize, 0.0f);
    writeIndex = hopCounter = 0;
    frameCount = 0;
    for (auto& t : trackers)
        t = PeakTracker{};
    for (auto* set : {notches, fading})
        for (int i = 0; i < numNotches; ++i)
        {
            auto& n = set[i];
            n.active = false;
            n.c = BiquadCoefficients{};
            n.amount = 0.0f;
            for (auto& channel : n.state)
                channel[0] = channel[1] = 0.0;
        }
    gainReductionDb.exchange(0.0f);
    liveMeters[1].exchange(0.0f);
    liveMeters[2].exchange(0.0f);
    liveMeters[3].exchange(0.0f);
}

void FeedbackKiller::removeNotch(Notch& notch) noexcept
{
    if (!notch.active)
        return;
    // The fade slot whose cut is nearly gone gives way when all are busy.
    Notch* slot = &fading[0];
    for (auto& f : fading)
        if (f.amount < slot->amount)
            slot = &f;
    *slot = notch;
    // The copy keeps its coefficients, state and amount, so the cut goes on without a jump; only
    // the flag is cleared, as process picks fading slots by amount.
    slot->active = false;
    notch.active = false;
    notch.amount = 0.0f;
}

void FeedbackKiller::process(float* left, float* right, int numSamples)
{
    if (getParam(clearAll) > 0.5f)
    {
        for (auto& n : notches)
            removeNotch(n);
        // The parameter works as a button: it is put back so that the next block does not clear
        // again.
        setParam(clearAll, 0.0f);
        publish();
    }

    bool anyFilter = false;
    for (int i = 0; i < numNotches; ++i)
        anyFilter = anyFilter || notches[i].active || fading[i].amount > 0.0f;

    for (int i = 0; i < numSamples; ++i)
    {
        // The ring takes the whole block before any notch filters it. A tone that is already being
        // cut therefore still shows in the spectrum and can confirm its notch.
        ring[writeIndex] = (left[i] + right[i]) * 0.5f;
        writeIndex = (writeIndex + 1) % fftSize;
        if (++hopCounter >= hop)
        {
            hopCounter = 0;
            analyse();
            // The look may have placed the first notch or started a fade, which the check before
            // the loop could not know.
            anyFilter = true;
        }
    }
    if (!anyFilter)
        return;

    for (int i = 0; i < numSamples; ++i)
    {
        float l = left[i], r = right[i];
        for (auto& n : notches)
            if (n.active)
            {
                l = n.processSample(0, l);
                r = n.processSample(1, r);
            }
        for (auto& f : fading)
            if (f.amount > 0.0f)
            {
                l = f.processSample(0, l);
                r = f.processSample(1, r);
                f.amount = std::max(0.0f, f.amount - fadeStep);
            }
        left[i] = l;
        right[i] = r;
    }
}

void FeedbackKiller::analyse() noexcept
{
    ++frameCount;
    const double binWidth = rate / fftSize;

    // writeIndex points at the oldest sample, so reading from there puts the frame in time order
    // under the window.
    for (int j = 0; j < fftSize; ++j)
        work[j] = ring[(writeIndex + j) % fftSize] * window[j];
    std::fill(work.get() + fftSize, work.get() + 2 * fftSize, 0.0f);
    fft.performFrequencyOnlyForwardTransform(work.get());
    // The window halves a sine's amplitude and the transform gives half of fftSize per unit, so 4
    // / fftSize makes a full-scale sine on a bin centre read about 0 dB.
    for (int j = 0; j < fftSize / 2; ++j)
        spectrumDb[j] = 20.0f * std::log10(std::max(work[j] * 4.0f / (float) fftSize, 1e-9f));

    const int sens = std::clamp((int) std::lround(getParam(sensitivity)), 0, 2);
    const float threshold = sens == 0 ? 20.0f : sens == 1 ? 15.0f : 11.0f;

    for (auto& t : trackers)
        t.seen = false;

    // At 48 kHz a bin is 23.4 Hz wide, so the search covers bins 4 to 425. The cap of 1014 keeps k
    // + 8 inside the 1024 bins at low rates.
    const int kStart = std::max(4, (int) (80.0 / binWidth));
    const int kEnd = std::min((int) (10000.0 / binWidth), 1014);
    for (int k = kStart; k < kEnd; ++k)
    {
        const float v = spectrumDb[k];
        // The uneven comparisons let two equal neighbouring bins count as one peak, the right-hand
        // one.
        if (v < -62.0f || v < spectrumDb[k - 1] || v <= spectrumDb[k + 1])
            continue;
        float sum = 0.0f;
        int count = 0;
        // The peak and the bins beside it are left out, since the window spreads a tone into them
        // and would raise the average it is measured against.
        for (int i = k - 8; i <= k + 8; ++i)
            if (i >= 0 && (i < k - 1 || i > k + 1))
            {
                sum += spectrumDb[i];
                ++count;
            }
        const float prominence = v - sum / (float) count;
        if (prominence < threshold)
            continue;

        PeakTracker* tracker = nullptr;
        bool rising = true;
        // One bin of drift still counts as the same peak; it must gain more than 0.3 dB since the
        // last look to be rising.
        for (auto& t : trackers)
            if (t.hits >= 1 && std::abs(t.bin - k) < 2)
            {
                tracker = &t;
                rising = v > t.lastDb + 0.3f;
                break;
            }
        if (tracker == nullptr)
        {
            for (auto& t : trackers)
                if (t.hits <= 0)
                {
                    tracker = &t;
                    break;
                }
            if (tracker == nullptr)
                continue;
            *tracker = PeakTracker{};
            tracker->firstDb = v;
            rising = true;
        }
        ++tracker->hits;
        tracker->growth = rising ? tracker->growth + 1 : std::max(tracker->growth - 1, 0);
        tracker->bin = k;
        tracker->lastDb = v;
        tracker->seen = true;

        // A new peak starts with a growth of 1. Looks at -40, -38, -36 and -34 dB give four hits,
        // a growth of 4 and a 6 dB rise, so the fourth places a notch.
        const bool growing = tracker->growth >= 3 && v - tracker->firstDb >= 6.0f;
        const bool standing = sens == 2 && prominence >= 30.0f && v > -25.0f && tracker->hits >= 8;
        if (tracker->hits >= 4 && (growing || standing))
            placeNotch(k);
    }

    // A missed look costs two hits, so a peak with 8 is forgotten at the fourth miss in a row.
    // Zero or less marks the tracker as free.
    for (auto& t : trackers)
        if (!t.seen && t.hits >= 1)
            t.hits -= 2;

    // Release is counted in looks: 20 s at 48 kHz is 937.5 of them.
    const float releaseFrames = (float) (rate * getParam(release) / hop);
    if (getParam(hold) <= 0.5f && getParam(learn) <= 0.5f)
        for (auto& n : notches)
            if (n.active && (float) (frameCount - n.confirmed) > releaseFrames)
                removeNotch(n);

    const int widthIndex = std::clamp((int) std::lround(getParam(width)), 0, 2);
    const double q = widthIndex == 0 ? 60.0 : widthIndex == 1 ? 30.0 : 12.0;
    const double a = std::pow(10.0, -getParam(depth) / 40.0);
    // This must follow the search, because placeNotch leaves default coefficients. Recomputing at
    // each look also applies changes of depth and width. The gain at the centre is a squared, so a
    // depth of 12 dB cuts by 12 dB.
    for (auto& n : notches)
        if (n.active)
        {
            const double w0 = 2.0 * std::numbers::pi * n.frequency / rate;
            const double alpha = std::sin(w0) / (2.0 * q);
            const double a0 = 1.0 + alpha / a;
            n.c.b0 = (1.0 + alpha * a) / a0;
            n.c.b1 = n.c.a1 = -2.0 * std::cos(w0) / a0;
            n.c.b2 = (1.0 - alpha * a) / a0;
            n.c.a2 = (1.0 - alpha / a) / a0;
        }
    publish();
}

void FeedbackKiller::placeNotch(int k) noexcept
{
    const double binWidth = rate / fftSize;
    const float l = spectrumDb[k - 1], c = spectrumDb[k], r = spectrumDb[k + 1];
    // Fits a parabola through the three bins. Levels of -30, -20 and -24 dB give d = -14 and an
    // offset of 0.21, so bin 100 at 48 kHz becomes about 2349 Hz.
    const float d = l - 2.0f * c + r;
    const float offset = std::abs(d) > 1e-6f ? std::clamp((l - r) * 0.5f / d, -0.5f, 0.5f) : 0.0f;
    const auto f = (float) ((k + offset) * binWidth);

    // Within three bins, about 70 Hz at 48 kHz, the peak belongs to an existing notch and only
    // renews its release time.
    for (auto& n : notches)
        if (n.active && std::abs(n.frequency - f) < (float) (3.0 * binWidth))
        {
            n.confirmed = frameCount;
            return;
        }

    const int maxN = std::clamp((int) std::lround(getParam(maxNotches)), 1, numNotches);
    int active = 0;
    for (const auto& n : notches)
        active += n.active ? 1 : 0;
    Notch* slot = nullptr;
    if (active < maxN)
    {
        for (auto& n : notches)
            if (!n.active)
            {
                slot = &n;
                break;
            }
    }
    else
    {
        for (auto& n : notches)
            if (n.active && (slot == nullptr || n.created < slot->created))
                slot = &n;
        if (slot != nullptr)
            removeNotch(*slot);
    }
    if (slot == nullptr)
        return;
    slot->active = true;
    slot->frequency = f;
    slot->created = slot->confirmed = frameCount;
    slot->c = BiquadCoefficients{};
    slot->amount = 1.0f;
    for (auto& channel : slot->state)
        channel[0] = channel[1] = 0.0;
}

void FeedbackKiller::publish() noexcept
{
    const Notch* newest[3] = {};
    int count = 0;
    for (const auto& n : notches)
    {
        if (!n.active)
            continue;
        ++count;
        // Inserts each notch into a list of three ordered by creation, shifting the older ones
        // down.
        for (int rank = 0; rank < 3; ++rank)
            if (newest[rank] == nullptr || n.created > newest[rank]->created)
            {
                for (int later = 2; later > rank; --later)
                    newest[later] = newest[later - 1];
                newest[rank] = &n;
                break;
            }
    }
    gainReductionDb.exchange((float) count);
    liveMeters[1].exchange(newest[0] != nullptr ? newest[0]->frequency : 0.0f);
    liveMeters[2].exchange(newest[1] != nullptr ? newest[1]->frequency : 0.0f);
    liveMeters[3].exchange(newest[2] != nullptr ? newest[2]->frequency : 0.0f);
}

std::unique_ptr<InsertEffect> makeFeedbackKiller()
{
    return makeEffect<FeedbackKiller>();
}
