#pragma once

#include "effects/framework/BuiltInEffect.h"
#include "effects/time-pitch-colour/SpectrumEffect.h"

#include <juce_core/juce_core.h>

#include <memory>

/** The Spectrum insert: records the newest samples of both channels for its display and passes the
    sound untouched. The seven parameters are settings of the display. */
class Spectrum : public BuiltInEffect<Spectrum, SpectrumEffect>
{
public:
    static constexpr EffectIdentity identity = EffectTypes::identityOf(EffectTypeId::spectrum);

    enum Param
    {
        source,
        resolution,
        mode,
        decay,
        slope,
        range,
        hold,
        paramCount
    };

    // clang-format off
    static constexpr ParamInfo paramTable[paramCount] = {
        {.name = "Source", .max = 3, .group = "VIEW", .step = 1, .choices = "Mix|Left|Right|Side"},
        {.name = "Res", .max = 2, .defaultValue = 1, .group = "VIEW", .step = 1, .choices = "Low|Medium|High"},
        {.name = "Mode", .group = "VIEW", .step = 1, .choices = "Smooth|Bands"},
        {.name = "Decay", .max = 2, .defaultValue = 1, .group = "VIEW", .step = 1, .choices = "Fast|Medium|Slow"},
        {.name = "Slope", .max = 2, .defaultValue = 1, .group = "VIEW", .step = 1, .choices = "0 dB|3 dB|4.5 dB"},
        {.name = "Range", .max = 2, .defaultValue = 1, .group = "VIEW", .step = 1, .choices = "60 dB|90 dB|120 dB"},
        {.name = "Hold", .defaultValue = 1, .group = "VIEW", .step = 1, .choices = "Off|On"},
    };
    // clang-format on

    void prepare(double sampleRate, int maxBlock) override;
    void reset() override;
    /** Thread: audio (no locks, no allocation). */
    void process(float* left, float* right, int numSamples) override;
    bool hasGainReduction() const override { return false; }

    JUCE_LEAK_DETECTOR(Spectrum)
};

/** A new Spectrum with its defaults loaded. Thread: message. */
std::unique_ptr<InsertEffect> makeSpectrum();

/** The display's colour choice, 0 Classic, 1 Rainbow, 2 Heat, 3 Neon: read from `spectrumColourFile`
    on the first call (in a thread-safe way), then read and written on the message thread. */
int& spectrumColourIndex();
/** "spectrum_colour" in the folder "Tessaro" of the user's application data ($XDG_CONFIG_HOME when it
    is an absolute path, else ~/.config). Thread: any. */
juce::File spectrumColourFile();
/** The index a colour file holds: its text read as a decimal integer the way atoi does, clamped to
    0..3; 0 for a missing or empty file. Thread: any. */
int readSpectrumColourIndex(const juce::File& file);
/** Writes the index as the file's whole text through a temporary file that replaces it, creating the
    folder when missing; false when that fails. Thread: message. */
bool writeSpectrumColourIndex(const juce::File& file, int index);

/** A frequency's nearest note with the deviation in cents: "A4 +0c", "A4 -40c". */
juce::String peakNoteText(double frequency);
