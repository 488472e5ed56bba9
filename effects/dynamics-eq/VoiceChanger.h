#pragma once

#include "effects/framework/Biquad.h"
#include "effects/framework/BuiltInEffect.h"
#include "effects/framework/ShifterVoice.h"

#include <cstdint>
#include <memory>

/** Turns a voice into a character: shifts pitch and, separately, formants by up to an octave, flattens
    the melody into a monotone ("Robot"), blends in breath noise that follows the voice's level
    ("Whisper") and colours the result with a saturator or a telephone band. The characters add fixed
    offsets to the user's settings. The output, dry and wet alike, runs one shifter latency late.

    Live value: `gainReductionDb` holds the block's input peak (linear, 0..1) for the display.
*/
class VoiceChanger : public BuiltInEffect<VoiceChanger>
{
public:
    static constexpr EffectIdentity identity = EffectTypes::identityOf(EffectTypeId::voiceChanger);

    enum Param
    {
        character,
        pitch,
        formant,
        robot,
        whisper,
        glide,
        range,
        mix,
        output,
        paramCount
    };

    // clang-format off
    static constexpr ParamInfo paramTable[paramCount] = {
        {.name = "Character", .max = 7, .group = "CHARACTER", .step = 1, .choices = "Custom|Deep|Kid|Robot|Monster|Whisper|Radio|Alien"},
        {.name = "Pitch", .min = -12, .max = 12, .unit = "st", .decimals = 1, .group = "VOICE"},
        {.name = "Formant", .min = -12, .max = 12, .unit = "st", .decimals = 1, .group = "VOICE"},
        {.name = "Robot", .max = 100, .unit = "%", .group = "EXTRAS"},
        {.name = "Whisper", .max = 100, .unit = "%", .group = "EXTRAS"},
        {.name = "Glide", .max = 200, .defaultValue = 40, .unit = "ms", .group = "EXTRAS"},
        {.name = "Range", .max = 2, .defaultValue = 1, .group = "QUALITY", .step = 1, .choices = "Low (65 Hz)|Mid (90 Hz)|High (140 Hz)"},
        {.name = "Mix", .max = 100, .defaultValue = 100, .unit = "%", .group = "OUTPUT"},
        {.name = "Output", .min = -24, .max = 12, .unit = "dB", .decimals = 1, .group = "OUTPUT"},
    };
    // clang-format on

    /** Offsets a character adds: semitones of pitch and formant, percent of robot and whisper, and the
        colour (0 clean, 1 saturator, 2 telephone band with saturation). */
    struct Character
    {
        float pitch, formant, robot, whisper;
        int colour;
    };
    static constexpr Character characterTable[8] = {
        {0, 0, 0, 0, 0},   {-5, -3, 0, 0, 0}, {5, 4, 0, 0, 0}, {0, 0, 100, 0, 0},
        {-9, -6, 0, 0, 1}, {0, 0, 0, 100, 0}, {0, 0, 0, 0, 2}, {3, 8, 0, 0, 0},
    };

    /** Sizes the shifter for the rate and selects the range. Thread: message. */
    void prepare(double sampleRate, int maxBlock) override;
    void reset() override;
    /** Thread: audio (no locks, no allocation). */
    void process(float* left, float* right, int numSamples) override;
    /** The shifter's delay for the current "Range". Thread: any. */
    int latencySamples() const override;
    bool hasGainReduction() const override { return false; }

private:
    ShifterVoice shifter;
    double rate = 48000.0;
    /** 10 ms level of the delayed dry signal; shapes the whisper noise. */
    float inputLevel = 0.0f;
    /** -1: not yet set, the next block takes the target at once. */
    float smoothedMix = -1.0f;
    float smoothedGain = -1.0f;
    uint32_t noiseSeed = 12345u;
    /** 0 the whisper band-pass, 1 its unused twin, 2 the colour high-pass, 3 the colour low-pass. */
    Biquad sections[4];

    JUCE_LEAK_DETECTOR(VoiceChanger)
};

/** A new Voice Changer with its defaults loaded. Thread: message. */
std::unique_ptr<InsertEffect> makeVoiceChanger();
