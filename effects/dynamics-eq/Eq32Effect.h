/*
 * Filters each channel through its own chain of peaking sections, then applies one output gain to
 * both. Parameter indices tie the parts together: the enum, paramTable and centreHz share one band
 * order, so a band's gain is found by adding its number to the first index of a set. Each band
 * remembers the gain it was designed for, and designedQ the shared Q; process compares these with
 * the current parameters in every block and redesigns only what differs. prepare takes over the
 * rate and discards the old designs, so it has to come before the first block at a new rate.
 */
#pragma once

#include "effects/framework/Biquad.h"
#include "effects/framework/BuiltInEffect.h"

#include <memory>

/** The 32-band graphic equaliser: peaking bands at fixed third-octave centres from 20 Hz to 20 kHz (with
    18 kHz between 16 and 20 kHz), one shared Q, an output gain, and one gain set for both channels or a
    second set for the right channel ("Dual Mono"). A band at 0 dB costs only the test of its gain; a
    changed gain redesigns its band at the next block; bands at or above the highest frequency a rate can
    shape are left out. Feeds the capture ring for the editor's analyser;
    "Range" and "RTA" belong to the editor and do not change the sound. */
class Eq32Effect : public BuiltInEffect<Eq32Effect>
{
public:
    static constexpr EffectIdentity identity = EffectTypes::identityOf(EffectTypeId::eq32);

    /** An EQ only shapes: it has no gain reduction to show. */
    bool hasGainReduction() const override { return false; }

    // Sizes the centre table, both channels' filters and both runs of gain parameters, so changing
    // it also means changing the rows of centreHz and paramTable.
    static constexpr int numBands = 32;
    // Indices into paramTable, in the order of its rows: gains 0 to 31, range 32, q 33, outGain
    // 34, mode 35, right gains 36 to 67, rta 68, which makes paramCount 69. An entry put in the
    // middle shifts all that follow, so the table row has to go in at the same place.
    enum Param
    {
        firstBand = 0,
        range = numBands,
        // A change here makes process mark the designs of both channels as stale, 64 bands in all.
        q,
        outGain,
        mode,
        // Replaces firstBand for the right channel when mode is above 0.5. The right 1 kHz band, k
        // = 17, is parameter 36 + 17 = 53.
        firstRightBand,
        // The sum steps over the right gains, which have no enumerators of their own.
        rta = firstRightBand + numBands,
        paramCount
    };

    // Entry k belongs to the parameters firstBand + k and firstRightBand + k, so the order has to
    // match the names in paramTable.
    static constexpr double centreHz[numBands] = {
        20,  25,   31.5, 40,   50,   63,   80,   100,  125,  160,  200,  250,   315,   400,   500,   630,
        800, 1000, 1250, 1600, 2000, 2500, 3150, 4000, 5000, 6300, 8000, 10000, 12500, 16000, 18000, 20000};

    // clang-format off
    static constexpr ParamInfo paramTable[paramCount] = {
        {.name = "20 Hz", .min = -18, .max = 18, .unit = "dB", .decimals = 1, .group = "BANDS"},
        {.name = "25 Hz", .min = -18, .max = 18, .unit = "dB", .decimals = 1, .group = "BANDS"},
        {.name = "31.5 Hz", .min = -18, .max = 18, .unit = "dB", .decimals = 1, .group = "BANDS"},
        {.name = "40 Hz", .min = -18, .max = 18, .unit = "dB", .decimals = 1, .group = "BANDS"},
        {.name = "50 Hz", .min = -18, .max = 18, .unit = "dB", .decimals = 1, .group = "BANDS"},
        {.name = "63 Hz", .min = -18, .max = 18, .unit = "dB", .decimals = 1, .group = "BANDS"},
        {.name = "80 Hz", .min = -18, .max = 18, .unit = "dB", .decimals = 1, .group = "BANDS"},
        {.name = "100 Hz", .min = -18, .max = 18, .unit = "dB", .decimals = 1, .group = "BANDS"},
        {.name = "125 Hz", .min = -18, .max = 18, .unit = "dB", .decimals = 1, .group = "BANDS"},
        {.name = "160 Hz", .min = -18, .max = 18, .unit = "dB", .decimals = 1, .group = "BANDS"},
        {.name = "200 Hz", .min = -18, .max = 18, .unit = "dB", .decimals = 1, .group = "BANDS"},
        {.name = "250 Hz", .min = -18, .max = 18, .unit = "dB", .decimals = 1, .group = "BANDS"},
        {.name = "315 Hz", .min = -18, .max = 18, .unit = "dB", .decimals = 1, .group = "BANDS"},
        {.name = "400 Hz", .min = -18, .max = 18, .unit = "dB", .decimals = 1, .group = "BANDS"},
        {.name = "500 Hz", .min = -18, .max = 18, .unit = "dB", .decimals = 1, .group = "BANDS"},
        {.name = "630 Hz", .min = -18, .max = 18, .unit = "dB", .decimals = 1, .group = "BANDS"},
        {.name = "800 Hz", .min = -18, .max = 18, .unit = "dB", .decimals = 1, .group = "BANDS"},
        {.name = "1 kHz", .min = -18, .max = 18, .unit = "dB", .decimals = 1, .group = "BANDS"},
        {.name = "1.25 kHz", .min = -18, .max = 18, .unit = "dB", .decimals = 1, .group = "BANDS"},
        {.name = "1.6 kHz", .min = -18, .max = 18, .unit = "dB", .decimals = 1, .group = "BANDS"},
        {.name = "2 kHz", .min = -18, .max = 18, .unit = "dB", .decimals = 1, .group = "BANDS"},
        {.name = "2.5 kHz", .min = -18, .max = 18, .unit = "dB", .decimals = 1, .group = "BANDS"},
        {.name = "3.15 kHz", .min = -18, .max = 18, .unit = "dB", .decimals = 1, .group = "BANDS"},
        {.name = "4 kHz", .min = -18, .max = 18, .unit = "dB", .decimals = 1, .group = "BANDS"},
        {.name = "5 kHz", .min = -18, .max = 18, .unit = "dB", .decimals = 1, .group = "BANDS"},
        {.name = "6.3 kHz", .min = -18, .max = 18, .unit = "dB", .decimals = 1, .group = "BANDS"},
        {.name = "8 kHz", .min = -18, .max = 18, .unit = "dB", .decimals = 1, .group = "BANDS"},
        {.name = "10 kHz", .min = -18, .max = 18, .unit = "dB", .decimals = 1, .group = "BANDS"},
        {.name = "12.5 kHz", .min = -18, .max = 18, .unit = "dB", .decimals = 1, .group = "BANDS"},
        {.name = "16 kHz", .min = -18, .max = 18, .unit = "dB", .decimals = 1, .group = "BANDS"},
        {.name = "18 kHz", .min = -18, .max = 18, .unit = "dB", .decimals = 1, .group = "BANDS"},
        {.name = "20 kHz", .min = -18, .max = 18, .unit = "dB", .decimals = 1, .group = "BANDS"},
        {.name = "Range", .max = 2, .defaultValue = 1, .group = "EQ 32", .step = 1, .choices = "+-6 dB|+-12 dB|+-18 dB"},
        {.name = "Q", .min = 0.5f, .max = 10, .defaultValue = 4.3f, .centre = 2, .decimals = 2, .group = "EQ 32"},
        {.name = "Out Gain", .min = -12, .max = 12, .unit = "dB", .decimals = 1, .group = "EQ 32"},
        {.name = "Mode", .max = 1, .group = "EQ 32", .step = 1, .choices = "Single Stereo|Dual Mono"},
        {.name = "R 20 Hz", .min = -18, .max = 18, .unit = "dB", .decimals = 1, .group = "BANDS R"},
        {.name = "R 25 Hz", .min = -18, .max = 18, .unit = "dB", .decimals = 1, .group = "BANDS R"},
        {.name = "R 31.5 Hz", .min = -18, .max = 18, .unit = "dB", .decimals = 1, .group = "BANDS R"},
        {.name = "R 40 Hz", .min = -18, .max = 18, .unit = "dB", .decimals = 1, .group = "BANDS R"},
        {.name = "R 50 Hz", .min = -18, .max = 18, .unit = "dB", .decimals = 1, .group = "BANDS R"},
        {.name = "R 63 Hz", .min = -18, .max = 18, .unit = "dB", .decimals = 1, .group = "BANDS R"},
        {.name = "R 80 Hz", .min = -18, .max = 18, .unit = "dB", .decimals = 1, .group = "BANDS R"},
        {.name = "R 100 Hz", .min = -18, .max = 18, .unit = "dB", .decimals = 1, .group = "BANDS R"},
        {.name = "R 125 Hz", .min = -18, .max = 18, .unit = "dB", .decimals = 1, .group = "BANDS R"},
        {.name = "R 160 Hz", .min = -18, .max = 18, .unit = "dB", .decimals = 1, .group = "BANDS R"},
        {.name = "R 200 Hz", .min = -18, .max = 18, .unit = "dB", .decimals = 1, .group = "BANDS R"},
        {.name = "R 250 Hz", .min = -18, .max = 18, .unit = "dB", .decimals = 1, .group = "BANDS R"},
        {.name = "R 315 Hz", .min = -18, .max = 18, .unit = "dB", .decimals = 1, .group = "BANDS R"},
        {.name = "R 400 Hz", .min = -18, .max = 18, .unit = "dB", .decimals = 1, .group = "BANDS R"},
        {.name = "R 500 Hz", .min = -18, .max = 18, .unit = "dB", .decimals = 1, .group = "BANDS R"},
        {.name = "R 630 Hz", .min = -18, .max = 18, .unit = "dB", .decimals = 1, .group = "BANDS R"},
        {.name = "R 800 Hz", .min = -18, .max = 18, .unit = "dB", .decimals = 1, .group = "BANDS R"},
        {.name = "R 1 kHz", .min = -18, .max = 18, .unit = "dB", .decimals = 1, .group = "BANDS R"},
        {.name = "R 1.25 kHz", .min = -18, .max = 18, .unit = "dB", .decimals = 1, .group = "BANDS R"},
        {.name = "R 1.6 kHz", .min = -18, .max = 18, .unit = "dB", .decimals = 1, .group = "BANDS R"},
        {.name = "R 2 kHz", .min = -18, .max = 18, .unit = "dB", .decimals = 1, .group = "BANDS R"},
        {.name = "R 2.5 kHz", .min = -18, .max = 18, .unit = "dB", .decimals = 1, .group = "BANDS R"},
        {.name = "R 3.15 kHz", .min = -18, .max = 18, .unit = "dB", .decimals = 1, .group = "BANDS R"},
        {.name = "R 4 kHz", .min = -18, .max = 18, .unit = "dB", .decimals = 1, .group = "BANDS R"},
        {.name = "R 5 kHz", .min = -18, .max = 18, .unit = "dB", .decimals = 1, .group = "BANDS R"},
        {.name = "R 6.3 kHz", .min = -18, .max = 18, .unit = "dB", .decimals = 1, .group = "BANDS R"},
        {.name = "R 8 kHz", .min = -18, .max = 18, .unit = "dB", .decimals = 1, .group = "BANDS R"},
        {.name = "R 10 kHz", .min = -18, .max = 18, .unit = "dB", .decimals = 1, .group = "BANDS R"},
        {.name = "R 12.5 kHz", .min = -18, .max = 18, .unit = "dB", .decimals = 1, .group = "BANDS R"},
        {.name = "R 16 kHz", .min = -18, .max = 18, .unit = "dB", .decimals = 1, .group = "BANDS R"},
        {.name = "R 18 kHz", .min = -18, .max = 18, .unit = "dB", .decimals = 1, .group = "BANDS R"},
        {.name = "R 20 kHz", .min = -18, .max = 18, .unit = "dB", .decimals = 1, .group = "BANDS R"},
        {.name = "RTA", .max = 1, .defaultValue = 1, .group = "EQ 32", .step = 1},
    };
    // clang-format on

    /** Allocates the capture ring. Thread: message. */
    void prepare(double sampleRate, int maxBlock) override;
    // Zeroes the filter memory of both channels and sets each designedGain to noDesign, so the
    // bands in use are designed again at the next block. It leaves rate and designedQ alone;
    // prepare calls it last, after setting both.
    void reset() override;
    /** Thread: audio (no locks, no allocation). */
    void process(float* left, float* right, int numSamples) override;

private:
    // One filter of one channel, with the gain it was made for. Each channel needs its own even
    // when they share gains, because the filter memory follows that channel's signal. While a band
    // is skipped its memory is held at zero, so it starts from rest when raised again.
    struct Band
    {
        Biquad section;
        /** The gain the coefficients were made for; none designed yet. */
        float designedGain = noDesign;
    };
    // Lies far outside the table's -18 to 18 dB, so comparing it with a real gain always finds a
    // difference. One comparison thus covers both a changed gain and a missing design.
    static constexpr float noDesign = 1.0e9f;

    // Runs the bands in series over data, in place, each over the whole block. Band k takes its
    // gain from firstGainParam + k; below 0.01 dB in size, or NaN, it is cleared and skipped.
    // Going from 3 to 4 dB redesigns the band once, and later blocks reuse the result until the
    // gain moves again. New coefficients use designedQ, so process has to update that before
    // calling this.
    void processChannel(float* data, int numSamples, Band* bands, int firstGainParam) noexcept;

    // Used for the filter design and for the limit on band centres. Coefficients hold for one rate
    // only, which is why prepare also discards the designs when it sets this.
    double rate = 48000.0;
    // The first index is the channel, 0 left and 1 right; the second is the band number of
    // centreHz. Switching mode needs no reset: the right channel reads other parameters, and bands
    // whose gain differs are redesigned.
    Band bands[2][numBands];
    // The Q behind the current designs. The -1 lies below the parameter's minimum of 0.5, so the
    // first block after prepare sees a change and takes over the current Q before a band is
    // designed.
    float designedQ = -1.0f;

    JUCE_LEAK_DETECTOR(Eq32Effect)
};

/** A new EQ 32 with its defaults loaded. Thread: message. */
std::unique_ptr<InsertEffect> makeEq32Effect();
