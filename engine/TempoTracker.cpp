/*
 * Turns stereo blocks into a tempo, with a bounded share of the work done at each hop.
 * processSamples keeps the mono sum in a ring and calls analyseFrame once per hop, which reduces a
 * spectrum to one flux value for addOnset. addOnset either counts towards the next analysis or
 * moves the running one on by a batch of lags; after the last lag pickTempo makes an estimate and
 * takeEstimate passes it through the lock. An analysis works on its own detrended copy of the
 * onsets, so new ones may arrive meanwhile. prepare has to size the buffers before samples come.
 */
#include "engine/TempoTracker.h"

#include <algorithm>
#include <cmath>

const float TempoTracker::silenceLevel = std::pow(10.0f, -7.05f);

namespace
{
constexpr float minConfidence = 0.2f;
constexpr float lockedTolerance = 0.03f;
constexpr float outlierTolerance = 0.025f;
constexpr float historyTolerance = 0.02f;
constexpr float stillFluxShare = 1.0e-2f;

int countWithin(const float* values, int count, float centre, float tolerance) noexcept
{
    int within = 0;
    for (int i = 0; i < count; ++i)
        if (std::abs(values[i] - centre) <= tolerance * centre)
            ++within;
    return within;
}
} // namespace

TempoTracker::TempoTracker()
{
    prepare(EngineRate::fallback);
}

// The gate and onset factor apply from the next onset value. An autocorrelation already running
// keeps its lags, but its estimate is placed by the new ownOctave, minBpm and maxBpm.
void TempoTracker::setSettings(const Settings& newSettings) noexcept
{
    settings = newSettings;
}

void TempoTracker::prepare(double sampleRate)
{
    rate = EngineRate::orFallback(sampleRate);
    const bool high = rate >= 88200.0;
    // Hop and frame double together, so the frame rate stays alike: 48000 / 256 and 96000 / 512
    // both give 187.5 frames a second, and the lag limits fit both.
    hop = high ? 512 : 256;
    frameLength = high ? 2048 : 1024;
    framesPerSecond = (float) (rate / hop);

    window.resize((size_t) frameLength);
    for (int i = 0; i < frameLength; ++i)
        window[(size_t) i] =
            0.5f - 0.5f * std::cos(juce::MathConstants<float>::twoPi * (float) i / (float) (frameLength - 1));
    ring.assign((size_t) frameLength, 0.0f);
    windowed.assign((size_t) frameLength, 0.0f);
    lastLogMagnitudes.assign((size_t) frameLength / 2, 0.0f);
    // Lags reach at most 200 (the slowest tempo's lag), and scores sit at lag + 1 for the refinement.
    scores.assign(202, 0.0f);
    reset();
}

// The detrended onsets, correlation and scores keep their old values: with busy off, the next
// analysis rewrites what it reads of them. This is also the only way out of the lock.
void TempoTracker::reset() noexcept
{
    std::fill(ring.begin(), ring.end(), 0.0f);
    std::fill(lastLogMagnitudes.begin(), lastLogMagnitudes.end(), 0.0f);
    onsets.fill(0.0f);
    ringIndex = hopCounter = onsetIndex = halfSecondCounter = 0;
    busy = false;
    lag = minLag = maxLag = maxHarmonicLag = 0;
    minBpm = 0.0f;
    energy = 0.0;
    historyCount = 0;
    locked = false;
    stableBpm = 0.0f;
    outlierCount = 0;
    reportedBpm = confidence = 0.0f;
    lockedShown = false;
    onsetMean = onsetVariance = 0.0f;
    level = 0.0f;
    refractory = 0;
    onsetCount = 0;
}

int TempoTracker::fftOrder() const noexcept
{
    int order = 0;
    while ((1 << order) < frameLength)
        ++order;
    return order;
}

// The range is wider than an octave, so the two loops cannot undo each other: 60 becomes 120, and
// 180 becomes 90.
float TempoTracker::foldBpm(float bpm) noexcept
{
    // Written as a negated comparison so that NaN gives 0 too.
    if (!(bpm > 1.0f))
        return 0.0f;
    while (bpm < minFoldedBpm)
        bpm *= 2.0f;
    while (bpm >= maxFoldedBpm)
        bpm *= 0.5f;
    return bpm;
}

void TempoTracker::processSamples(const float* left, const float* right, int numSamples, juce::dsp::FFT& fft,
                                  float* fftBuffer) noexcept
{
    if (left == nullptr || right == nullptr || fftBuffer == nullptr || fft.getSize() != frameLength)
        return;
    for (int i = 0; i < numSamples; ++i)
    {
        float x = (left[i] + right[i]) * 0.5f;
        if (!std::isfinite(x))
            x = 0.0f; // would stay in the level and the onset history for good
        ring[(size_t) ringIndex] = x;
        // After this step the index points at the oldest sample, which is where analyseFrame
        // starts reading.
        ringIndex = (ringIndex + 1) % frameLength;
        ++hopCounter;
        // Smoothed over about 20000 samples, some 0.4 s at 48 kHz, so the gate does not close
        // between beats.
        level += 0.00005f * (x * x - level);
        if (hopCounter >= hop)
        {
            hopCounter = 0;
            analyseFrame(fft, fftBuffer);
        }
    }
}

void TempoTracker::analyseFrame(juce::dsp::FFT& fft, float* fftBuffer) noexcept
{
    const int size = fft.getSize();
    for (int i = 0; i < frameLength; ++i)
        windowed[(size_t) i] = ring[(size_t) ((ringIndex + i) % frameLength)] * window[(size_t) i];
    // The transform works in place and needs twice its size as room; the part behind the samples
    // must not hold the last frame's results.
    std::fill(fftBuffer, fftBuffer + 2 * size, 0.0f);
    std::copy(windowed.begin(), windowed.end(), fftBuffer);
    fft.performFrequencyOnlyForwardTransform(fftBuffer, true);

    const int half = frameLength / 2;
    // Bin 0 is left out, so a constant offset adds no flux. At 48 kHz with 1024 points the bins
    // run from 1 to 128; the upper limit also keeps within lastLogMagnitudes, which holds half a
    // frame.
    const int lo = juce::jmax(1, (int) std::floor(frameLength * 40.0 / rate));
    const int hi = juce::jmin((int) std::floor(frameLength * 6000.0 / rate), half - 1);
    float flux = 0.0f, total = 0.0f;
    for (int bin = lo; bin <= hi; ++bin)
    {
        const float magnitude = fftBuffer[bin] / (float) frameLength;
        const float v = std::log(3.0f * magnitude + 1.0f);
        // Only rises count: a note's decay lowers its bins and must not look like an onset. The
        // logarithm lets quiet bins take part beside loud ones.
        flux += juce::jmax(0.0f, v - lastLogMagnitudes[(size_t) bin]);
        lastLogMagnitudes[(size_t) bin] = v;
        total += v;
    }
    // A steady tone's spectrum moves only by rounding, far below a thousandth of its own strength; that
    // is no onset, and its pattern (repeating with the tone's phase from hop to hop) must not read as
    // a tempo.
    if (flux <= stillFluxShare * total)
        flux = 0.0f;
    addOnset(flux);
}

void TempoTracker::addOnset(float flux) noexcept
{
    onsets[(size_t) onsetIndex] = flux;
    onsetIndex = (onsetIndex + 1) % onsetLength;

    // Mean and variance take in the new value before the test, so a peak also raises the threshold
    // it is measured against.
    onsetMean += 0.02f * (flux - onsetMean);
    onsetVariance += 0.02f * ((flux - onsetMean) * (flux - onsetMean) - onsetVariance);
    if (refractory > 0)
        --refractory;
    const float gateLevel = settings.gateLevel > 0.0f ? settings.gateLevel : silenceLevel;
    if (flux > onsetMean + settings.onsetFactor * std::sqrt(juce::jmax(onsetVariance, 1.0e-9f)) &&
        refractory == 0 && level > gateLevel)
    {
        ++onsetCount;
        // Blocks further counts for about 80 ms, so one hit spread over several frames counts
        // once: 15 frames at 187.5 a second.
        refractory = (int) std::floor(framesPerSecond * 0.08f);
    }

    // The half-second counter stands still while an analysis runs, so a new one cannot overwrite
    // the detrended copy under it.
    if (busy)
    {
        autocorrelate();
        return;
    }
    if (++halfSecondCounter >= (int) std::floor(framesPerSecond * 0.5f))
    {
        halfSecondCounter = 0;
        if (level > gateLevel)
        {
            analyse(settings.minBpm, settings.maxBpm);
        }
        else
        {
            // In silence the confidence drops but a lock survives, so a pause in the music keeps
            // its tempo.
            confidence = 0.0f;
            reportedBpm = locked ? stableBpm : 0.0f;
        }
    }
}

void TempoTracker::analyse(float lowestBpm, float highestBpm) noexcept
{
    for (int i = 0; i < onsetLength; ++i)
        ordered[(size_t) i] = onsets[(size_t) ((onsetIndex + i) % onsetLength)];

    int w = (int) std::floor(0.8f * framesPerSecond);
    if (w < 5)
        w = 4;
    // Subtracts the mean of the last 0.8 s (150 frames at 187.5) and keeps what lies above it, so
    // slow swells in loudness do not correlate. The first values have fewer frames behind them and
    // divide by that smaller count.
    double runningSum = 0.0;
    for (int i = 0; i < onsetLength; ++i)
    {
        runningSum += ordered[(size_t) i];
        if (i >= w)
            runningSum -= ordered[(size_t) (i - w)];
        const int count = juce::jmin(w, i + 1);
        detrended[(size_t) i] = juce::jmax(0.0f, ordered[(size_t) i] - (float) (runningSum / count));
    }

    minBpm = lowestBpm;
    // The fastest tempo gives the shortest lag. At 187.5 frames a second, 70 to 180 BPM gives lags
    // 62 to 161, and harmonics up to 644; those 583 lags take 13 frames.
    minLag =
        juce::jmax(8, (int) std::floor(framesPerSecond * 60.0f / juce::jmax(lowestBpm + 1.0f, highestBpm)));
    maxLag = juce::jmin(200, (int) std::ceil(framesPerSecond * 60.0f / lowestBpm));
    maxHarmonicLag = juce::jmin(4 * maxLag, correlationLength - 2);
    lag = minLag;
    energy = 0.0;
    for (float d : detrended)
        energy += (double) d * d;

    // autocorrelate divides by the energy, so onsets without any must not start it.
    busy = energy > 1.0e-9;
    if (!busy)
        confidence = 0.0f;
}

void TempoTracker::autocorrelate() noexcept
{
    for (int step = 0; step < lagsPerFrame; ++step)
    {
        if (lag > maxHarmonicLag)
            break;
        const int n = onsetLength - lag;
        double sum = 0.0;
        for (int j = 0; j < n; ++j)
            sum += (double) detrended[(size_t) (lag + j)] * detrended[(size_t) j];
        // Dividing by the overlap n keeps long lags, which sum fewer products, comparable with
        // short ones; dividing by the mean energy makes the result independent of loudness.
        correlation[(size_t) lag] = (float) (sum / n / (energy / onsetLength));
        ++lag;
    }
    if (lag > maxHarmonicLag)
    {
        busy = false;
        pickTempo();
    }
}

void TempoTracker::pickTempo() noexcept
{
    int best = -1;
    float bestWeighted = 0.0f;
    double scoreSum = 0.0;
    int scored = 0;
    for (int i = minLag; i <= maxLag; ++i)
    {
        // A true beat also repeats after two and four periods, so those lags support its score,
        // with less weight the further out they are.
        float s = correlation[(size_t) i];
        if (2 * i <= maxHarmonicLag)
            s += 0.25f * correlation[(size_t) (2 * i)];
        if (4 * i <= maxHarmonicLag)
            s += 0.1f * correlation[(size_t) (4 * i)];
        scores[(size_t) i] = s;
        // The weight is a bell curve over octaves from 120 BPM: 60 and 240 both keep about 0.82 of
        // their score. It only steers the choice; the confidence uses the plain scores.
        const float octaves = std::log2(framesPerSecond * 60.0f / (float) i / 120.0f) / 1.6f;
        const float weighted = s * std::exp(-0.5f * octaves * octaves);
        if (best < 0 || weighted > bestWeighted)
        {
            best = i;
            bestWeighted = weighted;
        }
        scoreSum += s;
        ++scored;
    }
    if (scored == 0)
        return;
    const float mean = (float) (scoreSum / scored);
    if (!(mean > 0.0f))
    {
        // Nothing repeats in the onsets (there were none but a start): no tempo to estimate.
        confidence = 0.0f;
        reportedBpm = locked ? stableBpm : 0.0f;
        return;
    }

    // Fits a parabola through the best score and its neighbours, since one lag near 120 BPM is
    // more than 1 BPM wide. Scores 0.6, 1.0, 0.8 give d = -0.6 and a shift of +0.17 lags. The
    // limit matters because the weighted best need not be a peak of the plain scores.
    float refined = (float) best;
    if (best > minLag && best < maxLag)
    {
        const float before = scores[(size_t) best - 1], at = scores[(size_t) best],
                    after = scores[(size_t) best + 1];
        const float d = before - 2.0f * at + after;
        if (std::abs(d) > 1.0e-9f)
            refined += juce::jlimit(-1.0f, 1.0f, (before - after) * 0.5f / d);
    }

    float bpm = framesPerSecond * 60.0f / refined;
    if (settings.ownOctave)
        bpm = ownOctaveOf(bpm);
    else
    {
        while (bpm < minFoldedBpm)
            bpm *= 2.0f;
        while (bpm >= maxFoldedBpm)
            bpm *= 0.5f;
    }

    // A best score 1.5 times the mean gives 0 and 4.5 times gives 1; the 0.2 that takeEstimate
    // asks for is reached at 2.1 times.
    confidence = juce::jlimit(0.0f, 1.0f, (scores[(size_t) best] / (mean + 1.0e-9f) - 1.5f) / 3.0f);
    takeEstimate(bpm, confidence);
}

// Reads the detrended onsets of the latest analysis. Tempos with a period under 4 frames, or with
// fewer than two periods in the history, give 0.
float TempoTracker::offBeatShare(float bpm) const noexcept
{
    const float period = framesPerSecond * 60.0f / bpm;
    if (!(period >= 4.0f) || period * 2.0f > (float) onsetLength)
        return 0.0f;
    // The onset function around a frame (one frame either side), so beats that fall between frames
    // still count in full.
    auto around = [this](int i)
    {
        float v = detrended[(size_t) i];
        if (i > 0)
            v = juce::jmax(v, detrended[(size_t) i - 1]);
        if (i + 1 < onsetLength)
            v = juce::jmax(v, detrended[(size_t) i + 1]);
        return v;
    };
    auto meanOnPhase = [&](float phase)
    {
        double sum = 0.0;
        int count = 0;
        // The period stays fractional and only the position is rounded, so the error does not grow
        // along the history; stopping half a frame early keeps the rounded index inside it.
        for (float at = phase; at < (float) onsetLength - 0.5f; at += period)
        {
            sum += around((int) std::lround(at));
            ++count;
        }
        return count > 0 ? (float) (sum / count) : 0.0f;
    };
    float bestPhase = 0.0f, onBeat = 0.0f;
    for (int phase = 0; phase < (int) std::ceil(period); ++phase)
    {
        const float m = meanOnPhase((float) phase);
        if (m > onBeat)
        {
            onBeat = m;
            bestPhase = (float) phase;
        }
    }
    if (!(onBeat > 0.0f))
        return 0.0f;
    // The remainder brings the off-beat back into the first period, so its mean covers the history
    // from the start as well.
    return meanOnPhase(std::fmod(bestPhase + 0.5f * period, period)) / onBeat;
}

// Goes to the slowest octave in the range first, then doubles only as far as the off-beats
// justify. With 70 to 180, an estimate of 150 becomes 75 and returns to 150 if the off-beats of 75
// reach 0.3. Needs minBpm above 0, or the halving would not end.
float TempoTracker::ownOctaveOf(float bpm) const noexcept
{
    // Off-beats at least this strong make the double tempo the beat; a loop's eighth-note hi-hats stay
    // well below it, a kick on every beat under a snare on 2 and 4 well above it.
    constexpr float offBeatBeat = 0.3f;
    const float lo = settings.minBpm, hi = settings.maxBpm;
    while (bpm * 0.5f >= lo)
        bpm *= 0.5f;
    while (bpm < lo && bpm * 2.0f <= hi)
        bpm *= 2.0f;
    while (bpm * 2.0f <= hi && offBeatShare(bpm) >= offBeatBeat)
        bpm *= 2.0f;
    return bpm;
}

void TempoTracker::takeEstimate(float bpm, float estimateConfidence) noexcept
{
    if (estimateConfidence >= minConfidence)
    {
        if (locked)
        {
            if (std::abs(bpm - stableBpm) / stableBpm <= lockedTolerance)
            {
                // Moves a quarter of the way: 120 with an estimate of 122 becomes 120.5. Clearing
                // the outliers means that only confident estimates in a row, all off the lock, can
                // replace it.
                stableBpm += 0.25f * (bpm - stableBpm);
                outlierCount = 0;
            }
            else
            {
                append(outliers, outlierCount, outlierLength, bpm);
                if (outlierCount >= 5)
                {
                    const float m = medianOf(outliers, outlierCount);
                    // Five outliers must also agree with each other; scattered ones leave the lock
                    // where it is.
                    if (countWithin(outliers, outlierCount, m, outlierTolerance) > 4)
                    {
                        stableBpm = m;
                        outlierCount = 0;
                    }
                }
            }
        }
        else
        {
            append(history, historyCount, historyLength, bpm);
            if (historyCount >= 5)
            {
                const float m = medianOf(history, historyCount);
                const int within = countWithin(history, historyCount, m, historyTolerance);
                // Five agreeing estimates lock at once, four only when the history is full. With
                // 120, 121, 119, 120, 90 four agree and nothing happens; a further 120 makes five
                // and locks at their mean, 120, without the 90.
                if (within > 4 || (historyCount == historyLength && within > 3))
                {
                    float sum = 0.0f;
                    for (int i = 0; i < historyCount; ++i)
                        if (std::abs(history[i] - m) <= historyTolerance * m)
                            sum += history[i];
                    locked = true;
                    stableBpm = sum / (float) within;
                    outlierCount = 0;
                }
            }
        }
    }
    lockedShown = locked;
    // Without a lock even an estimate of low confidence is reported; callers can tell by the
    // confidence.
    reportedBpm = locked ? stableBpm : bpm;
}

// Needs at least one value. An even count gives the upper of the two middle values, so the result
// is always one of the estimates.
float TempoTracker::medianOf(const float* values, int count) noexcept
{
    float sorted[outlierLength > historyLength ? outlierLength : historyLength];
    for (int i = 0; i < count; ++i)
    {
        // Insertion sort: at most ten values.
        int j = i;
        for (; j > 0 && sorted[j - 1] > values[i]; --j)
            sorted[j] = sorted[j - 1];
        sorted[j] = values[i];
    }
    return sorted[count / 2];
}

// Keeps the values oldest first and drops the oldest when full.
void TempoTracker::append(float* values, int& count, int capacity, float value) noexcept
{
    if (count == capacity)
    {
        std::copy(values + 1, values + capacity, values);
        --count;
    }
    values[count++] = value;
}
