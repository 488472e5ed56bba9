#pragma once

#include "effects/framework/BuiltInEffect.h"
#include "effects/time-pitch-colour/PolyphaseFilter.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

/** Shifts a whole stereo signal (a band, a backing track) by up to an octave with cent resolution and a
    constant latency, without pitch detection: overlapping grains of the input are played back at the
    pitch ratio through band-limited interpolators, each new grain aligned by a waveform-similarity
    search against the continuation of the one it replaces and cross-faded by how well they match. The
    latency-aligned dry signal can be blended in. The latency does not depend on the pitch, so the main
    window's transpose control can move it while playing.
*/
class TransposerEffect : public BuiltInEffect<TransposerEffect>
{
public:
    static constexpr EffectIdentity identity = EffectTypes::identityOf(EffectTypeId::transposer);

    enum Param
    {
        transpose,
        fine,
        window,
        mix,
        toolbar,
        paramCount
    };

    // clang-format off
    static constexpr ParamInfo paramTable[paramCount] = {
        {.name = "Transpose", .min = -12, .max = 12, .defaultValue = 0, .unit = "st", .group = "PITCH", .step = 1},
        {.name = "Fine", .min = -50, .max = 50, .defaultValue = 0, .unit = "ct", .group = "PITCH"},
        {.name = "Window", .min = 20, .max = 100, .defaultValue = 50, .unit = "ms", .centre = 50, .decimals = 1, .group = "QUALITY", .step = 0.1f},
        {.name = "Mix", .max = 100, .defaultValue = 100, .unit = "%", .centre = 50, .group = "OUTPUT"},
        {.name = "Toolbar", .max = 1, .group = "PITCH", .step = 1, .choices = "Off|On"},
    };
    // clang-format on

    TransposerEffect();

    /** Sizes the rings and work arrays for the rate. Thread: message. */
    void prepare(double sampleRate, int maxBlock) override;
    void reset() override;
    /** Thread: audio (no locks, no allocation). */
    void process(float* left, float* right, int numSamples) override;
    /** ceil of the grain delay for the current Window; the same for every pitch. Thread: any. */
    int latencySamples() const override;
    bool hasGainReduction() const override { return false; }

private:
    struct Grain
    {
        double start = 0.0;
        double ratio = 1.0;
        int age = 0;
        int length = 2400;
        bool active = false;
        /** Reads the ring at whole positions, without an interpolator. */
        bool direct = false;
        /** How well the grain that followed it matched it, 0..1. */
        float correlation = 1.0f;
        int filter = -1;
    };

    int grainLengthFor(float windowMs) const noexcept;
    /** The delay U between the input and the middle of its grain, for a grain length. */
    double grainDelay(int grainLength) const noexcept;
    void startGrain(int64_t t, double ratio, int grainLength, double delay) noexcept;
    int filterFor(double ratio) noexcept;
    /** Aligns a new grain at nominal start p0 with the continuation of grain c; returns the offset and
        sets quality to the match. */
    double alignmentOffset(const Grain& c, double p0, double ratio, int searchRange, float& quality) noexcept;
    double score(double offset, int searchRange, bool everyPoint) const noexcept;
    float monoAt(double position) const noexcept;

    double rate = 48000.0;
    int decimationFactor = 1, stride = 2;
    int longestSearch = 960, shortestSearch = 480, referenceSpan = 960, referencePoints = 480;
    std::vector<float> ringLeft, ringRight, ringMono;
    int64_t mask = 0;
    int64_t counter = 0;
    int lastGrain = 0;
    int hopCounter = 0, hop = 1200;
    int grainLength = 0;
    double dryDelay = -1.0;
    std::array<Grain, 4> grains;
    std::array<PolyphaseFilter, 5> filters;
    float windowTable[2049] = {};

    std::vector<int> pointOffsets;
    std::vector<float> reference, candidateFraction, candidates;
    std::vector<double> candidatePositions, coarseScores;
    std::vector<int> candidateWhole;
    double referenceEnergy = 1.0e-9;

    JUCE_LEAK_DETECTOR(TransposerEffect)
};

/** A new Transposer with its defaults loaded. Thread: message. */
std::unique_ptr<InsertEffect> makeTransposerEffect();
