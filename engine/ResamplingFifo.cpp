#include "engine/ResamplingFifo.h"

#include <array>
#include <cmath>
#include <cstring>
#include <new>

namespace
{
constexpr double kaiserBeta = 9.0;
constexpr double passFraction = 0.47;

struct TableChoice
{
    int taps;
    double cutoff;
};

constexpr TableChoice upToUnity{16, passFraction};
constexpr TableChoice upTo1_2{24, passFraction / 1.2};
constexpr TableChoice above1_2{48, passFraction / 2.2};

double besselI0(double z)
{
    double sum = 1.0, term = 1.0;
    for (int m = 1; m <= 39; ++m)
    {
        const double f = z / (2.0 * m);
        term *= f * f;
        sum += term;
    }
    return sum;
}

const std::array<ResamplingFifo::SincTable, 3>& allTables()
{
    // Built once, thread-safely, by whoever asks first.
    static const auto tables = []
    {
        std::array<ResamplingFifo::SincTable, 3> t;
        t[0].build(upToUnity.taps, upToUnity.cutoff);
        t[1].build(upTo1_2.taps, upTo1_2.cutoff);
        t[2].build(above1_2.taps, above1_2.cutoff);
        return t;
    }();
    return tables;
}
} // namespace

void ResamplingFifo::SincTable::build(int numTaps, double cutoffFraction)
{
    taps = numTaps;
    cutoff = cutoffFraction;
    coefficients.assign((size_t) rows * (size_t) taps, 0.0f);

    const int half = taps / 2;
    const double i0Beta = besselI0(kaiserBeta);
    std::vector<double> row((size_t) taps);

    for (int k = 0; k < rows; ++k)
    {
        double sum = 0.0;
        for (int j = 0; j < taps; ++j)
        {
            const double t = j - half + 1 - k / (double) phases;
            const double x = t / half;
            const double window =
                std::abs(x) < 1.0 ? besselI0(kaiserBeta * std::sqrt(1.0 - x * x)) / i0Beta : 0.0;
            const double arg = 2.0 * juce::MathConstants<double>::pi * cutoff * t;
            const double sinc = std::abs(t) < 1e-12 ? 1.0 : std::sin(arg) / arg;
            row[(size_t) j] = 2.0 * cutoff * sinc * window;
            sum += row[(size_t) j];
        }
        for (int j = 0; j < taps; ++j)
            coefficients[(size_t) k * (size_t) taps + (size_t) j] = (float) (row[(size_t) j] / sum);
    }
}

ResamplingFifo::ResamplingFifo()
{
    constexpr size_t bytes = (size_t) ringFrames * 2 * sizeof(float);
    ring.reset(static_cast<float*>(std::aligned_alloc(32, bytes)));
    if (ring == nullptr)
        throw std::bad_alloc();
    std::memset(ring.get(), 0, bytes);
}

ResamplingFifo::~ResamplingFifo() = default;

uint64_t ResamplingFifo::write(const float* samples, int count, int channels) noexcept
{
    const uint64_t w = written.load(std::memory_order_relaxed);
    if (samples == nullptr || count <= 0)
        return w;

    const int stride = juce::jmax(1, channels);
    const bool mono = channels < 2;
    // Frames older than the ring would be overwritten within this same call anyway.
    const int skip = juce::jmax(0, count - ringFrames);
    const uint64_t next = w + (uint64_t) count;

    // Claimed before any frame is stored, and every store releases: a consumer that loads an
    // overwritten frame (acquire) then also sees the claim and discards what it read.
    claimed.store(next, std::memory_order_relaxed);
    for (int i = skip; i < count; ++i)
    {
        const float* frame = samples + (size_t) i * (size_t) stride;
        float* slot = ring.get() + ((w + (uint64_t) i) & ringMask) * 2;
        std::atomic_ref<float>(slot[0]).store(frame[0], std::memory_order_release);
        std::atomic_ref<float>(slot[1]).store(mono ? frame[0] : frame[1], std::memory_order_release);
    }

    lastWriteFrames.store(count, std::memory_order_relaxed);
    written.store(next, std::memory_order_release);
    return next;
}

void ResamplingFifo::startStream(double producerRate) noexcept
{
    sourceRate.store(producerRate);
    generation.fetch_add(1);
}

void ResamplingFifo::read(float* left, float* right, int count, double destinationRate) noexcept
{
    if (count <= 0)
        return;

    const uint64_t w = written.load(std::memory_order_acquire);
    const double target = (double) juce::jmax(3 * count, minTargetFrames);

    const int32_t gen = generation.load();
    if (gen != seenGeneration)
    {
        seenGeneration = gen;
        primed = false;
    }

    if (!primed)
    {
        if ((double) w < (double) refillMark + target)
        {
            zeroFill(left, right, 0, count);
            return;
        }
        primed = true;
        readPos = (double) w - target;
        settleLeft = settleFrames;
        settleMax = target;
        lineLevel = -1.0;
        fadeLeft = 0;
    }

    double distance = (double) w - readPos;
    if (distance > maxDistanceFrames || distance < 0.0)
    {
        readPos = (double) w - target;
        distance = target;
        fadeLeft = 0;
    }

    const double ratio = sourceRate.load() / (destinationRate > 1.0 ? destinationRate : 1.0);

    // A producer that never said its rate cannot be resampled; silence beats a stuck or runaway reader.
    if (!(ratio > 0.0) || !std::isfinite(ratio))
    {
        zeroFill(left, right, 0, count);
        return;
    }

    // While settling the consumer reads at the plain ratio, as every stream of the producer does then.
    double correction = 0.0;
    if (settleLeft > 0.0)
    {
        // A producer that was still catching up when this consumer primed has drawn its line since: the
        // largest distance met is the one every stream of it sees.
        settleMax = std::max(settleMax, distance);
        settleLeft -= count * ratio;
        if (settleLeft <= 0.0)
        {
            if (settleMax - target >= realignFrames)
                moveForward(settleMax - target);
            watchDone = -1.0;
            risenWindows = 0;
        }
    }
    else
    {
        // A block that moves corrects from where it moved to, so that it lands on the line.
        const double move = fadeLeft > 0 ? 0.0 : watchLine(distance, count * ratio);
        moveForward(move);
        correction =
            juce::jlimit(-maxCorrection, maxCorrection, (distance - move - target) * correctionPerFrame);
    }

    const SincTable& table = sincTable(ratio);
    const int taps = table.taps;
    const int half = taps / 2;
    const double step = (1.0 + correction) * ratio;
    float* const frames = ring.get();
    // The oldest frame this block reads: the producer may not have lapped it when the block is done.
    const double from = fadeLeft > 0 ? std::min(fadeFrom, readPos) : readPos;
    const auto oldest = (uint64_t) juce::jmax<int64_t>(0, (int64_t) std::floor(from) - half + 1);
    const auto sample = [frames](int64_t frame, int side) noexcept
    {
        return std::atomic_ref<float>(frames[(((uint64_t) frame) & ringMask) * 2 + (uint64_t) side])
            .load(std::memory_order_acquire);
    };
    const auto interpolate = [&](double position, float& l, float& r) noexcept
    {
        const double whole = std::floor(position);
        const int64_t first = (int64_t) whole - half + 1;
        const double f = (position - whole) * SincTable::phases;
        const int rowIndex = juce::jmin((int) f, SincTable::phases - 1);
        const float mix = (float) (f - rowIndex);
        const float* row0 = table.row(rowIndex);
        const float* row1 = table.row(rowIndex + 1);
        l = r = 0.0f;
        for (int j = 0; j < taps; ++j)
        {
            const float c = row0[j] + (row1[j] - row0[j]) * mix;
            l += c * sample(first + j, 0);
            r += c * sample(first + j, 1);
        }
    };

    if (positionTakenHook)
        positionTakenHook();

    for (int i = 0; i < count; ++i)
    {
        if ((int64_t) std::floor(readPos) + half + 1 > (int64_t) w)
        {
            zeroFill(left, right, i, count);
            primed = false;
            refillMark = w;
            fadeLeft = 0;
            break;
        }

        float l, r;
        interpolate(readPos, l, r);
        if (fadeLeft > 0)
        {
            // The old place fades out as the new one fades in.
            float oldL, oldR;
            interpolate(fadeFrom, oldL, oldR);
            const float keep = (float) fadeLeft / (float) fadeFrames;
            l += (oldL - l) * keep;
            r += (oldR - r) * keep;
            fadeFrom += step;
            --fadeLeft;
        }

        left[i] = l;
        right[i] = r;
        readPos += step;
    }

    if (claimed.load(std::memory_order_relaxed) > oldest + (uint64_t) ringFrames)
    {
        // Lapped while reading: some frames were newer than the rest. A consumer that far behind has
        // stalled, so it jumps back behind the newest frame as a stalled one does.
        zeroFill(left, right, 0, count);
        readPos = (double) written.load(std::memory_order_acquire) - target;
        fadeLeft = 0;
    }
}

void ResamplingFifo::moveForward(double frames) noexcept
{
    if (frames <= 0.0 || fadeLeft > 0)
        return;
    fadeFrom = readPos;
    readPos += frames;
    fadeLeft = fadeFrames;
}

double ResamplingFifo::watchLine(double distance, double consumed) noexcept
{
    if (watchDone < 0.0)
    {
        watchMin = distance;
        watchBlocks = 0.0;
        watchDone = 0.0;
    }
    watchMin = std::min(watchMin, distance);
    watchBlocks = std::max(watchBlocks, lastWriteFrames.load(std::memory_order_relaxed) + consumed);
    watchDone += consumed;
    // Long blocks need a window that holds two of each, so that some read in it comes on time.
    const double length = std::max((double) watchFrames, 2.0 * watchBlocks);
    if (watchDone < length)
        return 0.0;
    watchDone = -1.0;

    if (lineLevel < 0.0)
    {
        lineLevel = watchMin;
        return 0.0;
    }
    // A write that lands just before a read instead of just after it raises the least distance by up
    // to a write; the read's own length is the margin.
    const double rise = watchMin - lineLevel;
    if (rise > watchBlocks)
    {
        leastRise = risenWindows == 0 ? rise : std::min(leastRise, rise);
        if (++risenWindows < 2)
            return 0.0;
        risenWindows = 0;
        return leastRise;
    }
    risenWindows = 0;
    lineLevel += (watchMin - lineLevel) * std::min(1.0, length / levelFollowFrames);
    return 0.0;
}

const ResamplingFifo::SincTable& ResamplingFifo::sincTable(double ratio)
{
    const auto& tables = allTables();
    if (ratio <= 1.0)
        return tables[0];
    if (ratio <= 1.2)
        return tables[1];
    return tables[2];
}

void ResamplingFifo::prepareTables()
{
    sincTable(0.5);
    sincTable(1.1);
    sincTable(2.0);
}

void ResamplingFifo::zeroFill(float* left, float* right, int from, int to) noexcept
{
    if (to <= from)
        return;
    std::fill(left + from, left + to, 0.0f);
    std::fill(right + from, right + to, 0.0f);
}
