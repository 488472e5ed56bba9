#pragma once

#include "effects/framework/Biquad.h"
#include "effects/framework/BuiltInEffect.h"

#include <cstdint>
#include <memory>
#include <vector>

/** A worn record: crackle and pops, surface hiss with a colour, a rumble that swells once per turn, a
    once-per-turn tick and mains hum, plus a wow delay and age filters on the signal itself. It makes
    sound of its own, so it is heard on a silent channel; "Noise only" plays the noise alone. Every
    instance draws its own random sequences, so two never crackle alike. */
class VinylNoise : public BuiltInEffect<VinylNoise>
{
public:
    static constexpr EffectIdentity identity = EffectTypes::identityOf(EffectTypeId::vinylNoise);

    enum Param
    {
        crackle,
        density,
        pop,
        size,
        tick,
        tone,
        hiss,
        colour,
        rumble,
        humFreq,
        hum,
        harmonics,
        speed,
        ageLp,
        ageHp,
        warp,
        warpRate,
        noise,
        mix,
        out,
        noiseOnly,
        paramCount
    };

    // clang-format off
    static constexpr ParamInfo paramTable[paramCount] = {
        {.name = "Crackle", .max = 100, .defaultValue = 35, .unit = "%", .group = "CRACKLE & POP"},
        {.name = "Density", .max = 100, .defaultValue = 40, .unit = "%", .group = "CRACKLE & POP"},
        {.name = "Pop", .max = 100, .defaultValue = 12, .unit = "%", .group = "CRACKLE & POP"},
        {.name = "Size", .max = 100, .defaultValue = 50, .unit = "%", .group = "CRACKLE & POP"},
        {.name = "Tick", .min = -80, .max = 0, .defaultValue = -30, .unit = "dB", .decimals = 1, .group = "CRACKLE & POP"},
        {.name = "Tone", .min = 500, .max = 12000, .defaultValue = 4200, .unit = "Hz", .centre = 3000, .group = "CRACKLE & POP"},
        {.name = "Hiss", .min = -80, .max = -20, .defaultValue = -42, .unit = "dB", .decimals = 1, .group = "SURFACE"},
        {.name = "Colour", .min = -100, .max = 100, .group = "SURFACE"},
        {.name = "Rumble", .min = -80, .max = -20, .defaultValue = -48, .unit = "dB", .decimals = 1, .group = "SURFACE"},
        {.name = "Hum Freq", .max = 1, .group = "HUM", .step = 1, .choices = "50 Hz|60 Hz"},
        {.name = "Hum", .min = -80, .max = -20, .defaultValue = -54, .unit = "dB", .decimals = 1, .group = "HUM"},
        {.name = "Harmonics", .max = 100, .defaultValue = 30, .unit = "%", .group = "HUM"},
        {.name = "Speed", .max = 2, .group = "RECORD", .step = 1, .choices = "33|45|78"},
        {.name = "Age LP", .min = 2000, .max = 20000, .defaultValue = 9500, .unit = "Hz", .centre = 8000, .group = "WORN"},
        {.name = "Age HP", .min = 20, .max = 200, .defaultValue = 35, .unit = "Hz", .centre = 60, .group = "WORN"},
        {.name = "Warp", .max = 1, .defaultValue = 0.2f, .unit = "%", .decimals = 1, .group = "WORN"},
        {.name = "Warp Rate", .min = 0.1f, .max = 2, .defaultValue = 0.5f, .unit = "Hz", .decimals = 1, .group = "WORN"},
        {.name = "Noise", .min = -80, .max = 12, .unit = "dB", .decimals = 1, .group = "OUTPUT"},
        {.name = "Mix", .max = 100, .defaultValue = 100, .unit = "%", .group = "OUTPUT"},
        {.name = "Out", .min = -24, .max = 12, .unit = "dB", .decimals = 1, .group = "OUTPUT"},
        {.name = "Noise only", .max = 1, .group = "OUTPUT", .step = 1, .choices = "Off|On"},
    };
    // clang-format on

    VinylNoise();

    /** Sizes the wow lines. Thread: message. */
    void prepare(double sampleRate, int maxBlock) override;
    void reset() override;
    /** Thread: audio (no locks, no allocation). */
    void process(float* left, float* right, int numSamples) override;
    bool makesSound() const override { return true; }
    bool hasGainReduction() const override { return false; }

private:
    struct Side
    {
        uint32_t seed = 1;
        float crackleImpulse = 0.0f, crackleTone = 0.0f, hissState = 0.0f;
        std::vector<float> warpLine;
        Biquad ageLowPass, ageHighPass;
    };

    double rate = 48000.0;
    int warpLength = 0;
    int writeIndex = 0;
    Side sides[2];
    uint32_t rumbleSeed = 1;
    float rumbleLow1 = 0.0f, rumbleLow2 = 0.0f, tickImpulse = 0.0f, tickTone = 0.0f;
    double warpPhase = 0.0, humPhase = 0.0, turnPhase = 0.0;
    float noiseGain = -1.0f, mixNow = 1.0f, outGain = 1.0f, warpDepth = 0.0f;

    JUCE_LEAK_DETECTOR(VinylNoise)
};

/** A new Vinyl Noise with its defaults loaded. Thread: message. */
std::unique_ptr<InsertEffect> makeVinylNoise();
