#pragma once

#include "effects/framework/BuiltInEffect.h"

#include <memory>

/** Takes mains hum out of a channel: up to eight narrow cuts on 50 or 60 Hz and its harmonics.

    In "Auto" the mains frequency is chosen from the signal by comparing its energy at 50 and at 60 Hz
    over half-second blocks (one wins when it has 1.5 times the other's power; otherwise the choice
    holds, starting at 60 Hz). `gainReductionDb` carries the frequency in use, in Hz.
*/
class HumRemover : public BuiltInEffect<HumRemover>
{
public:
    static constexpr EffectIdentity identity = EffectTypes::identityOf(EffectTypeId::humRemover);

    enum Param
    {
        mains,
        harmonics,
        widthQ,
        depth,
        paramCount
    };

    // clang-format off
    static constexpr ParamInfo paramTable[paramCount] = {
        {.name = "Mains", .max = 2, .defaultValue = 2, .group = "MAINS", .step = 1, .choices = "50 Hz|60 Hz|Auto"},
        {.name = "Harmonics", .min = 1, .max = 8, .defaultValue = 5, .group = "FILTER", .step = 1},
        {.name = "Width (Q)", .min = 5, .max = 100, .defaultValue = 30, .group = "FILTER"},
        {.name = "Depth", .max = 60, .defaultValue = 30, .unit = "dB", .group = "FILTER"},
    };
    // clang-format on

    static constexpr int numSections = 8;

    void prepare(double sampleRate, int maxBlock) override;
    void reset() override;
    /** Thread: audio (no locks, no allocation). */
    void process(float* left, float* right, int numSamples) override;
    bool hasGainReduction() const override { return false; }

private:
    struct Section
    {
        double b0 = 1.0, b1 = 0.0, b2 = 0.0, a1 = 0.0, a2 = 0.0;
        double s[2][2] = {};
    };

    void detect(const float* left, const float* right, int numSamples) noexcept;
    void design(float mainsHz, int count, float q, float depthDb) noexcept;

    double rate = 48000.0;
    Section sections[numSections];
    double goertzel[2][2] = {}; // 50 Hz and 60 Hz: the resonator's last two values
    int detectCount = 0;
    double detectEnergy = 0.0;
    long long designKey = -1;
    float detectedHz = 60.0f;

    JUCE_LEAK_DETECTOR(HumRemover)
};

/** A new Hum Remover with its defaults loaded. Thread: message. */
std::unique_ptr<InsertEffect> makeHumRemover();
