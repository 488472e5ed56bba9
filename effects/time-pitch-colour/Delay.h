#pragma once

#include "effects/framework/BuiltInEffect.h"
#include "effects/framework/NoteValues.h"

#include <atomic>
#include <vector>

/** The echo: two delay lines with a filtered feedback path in ping-pong, stereo or mono routing, the
    time in milliseconds or as a note at the mixer tempo, and an equal-power wet/dry mix.

    Lines can hold three minutes, so the audio thread never allocates, frees or clears them: the message
    thread makes a pair of the size the settings need and hands it over through `pending`, the audio
    thread swaps it in at the start of a block and parks the old pair in `retired` for the message
    thread to free. A reset only forgets what the lines hold (reads of slots not written since give
    silence), so it costs the same for a three-minute line as for a short one.
*/
class Delay : public BuiltInEffect<Delay>
{
public:
    static constexpr EffectIdentity identity = EffectTypes::identityOf(EffectTypeId::delay);

    enum Param
    {
        mode,
        base,
        time,
        note,
        rightRatio,
        feedback,
        loCut,
        hiCut,
        mix,
        paramCount
    };

    // clang-format off
    static constexpr ParamInfo paramTable[paramCount] = {
        {.name = "Mode", .max = 2, .group = "DELAY", .step = 1, .choices = "Ping-Pong|Stereo|Mono"},
        {.name = "Base", .max = 1, .group = "DELAY", .step = 1, .choices = "ms|Tempo"},
        {.name = "Time", .min = 1, .max = 2000, .defaultValue = 375, .unit = "ms", .centre = 300, .decimals = 1, .group = "DELAY", .step = 0.1f, .enableParam = base, .enableValue = 0},
        {.name = "Note", .max = 21, .defaultValue = 10, .group = "DELAY", .step = 1, .choices = NoteValues::choices, .enableParam = base, .enableValue = 1},
        {.name = "R Ratio", .min = 25, .max = 200, .defaultValue = 100, .unit = "%", .centre = 100, .group = "DELAY"},
        {.name = "Feedback", .max = 95, .defaultValue = 35, .unit = "%", .group = "FEEDBACK"},
        {.name = "Lo Cut", .min = 20, .max = 1000, .defaultValue = 80, .unit = "Hz", .centre = 200, .group = "FEEDBACK"},
        {.name = "Hi Cut", .min = 1000, .max = 20000, .defaultValue = 7000, .unit = "Hz", .centre = 6000, .group = "FEEDBACK"},
        {.name = "Mix", .max = 100, .defaultValue = 100, .unit = "%", .group = "OUTPUT"},
    };
    // clang-format on

    /** Longest delay of either side. */
    static constexpr double maxTimeMs = 180000.0;

    ~Delay() override;

    /** Makes the first line pair for the current settings. Thread: message (the effect not running). */
    void prepare(double sampleRate, int maxBlock) override;
    /** Forgets the echoes and the filter states. Thread: any. */
    void reset() override;
    /** Thread: audio (no locks, no allocation). */
    void process(float* left, float* right, int numSamples) override;
    /** Frees a given-up pair and publishes a new one when the settings need longer lines, or far shorter
        ones. Thread: message. */
    void maintainBuffers() override;
    bool hasGainReduction() const override { return false; }

    /** The left delay in ms for the current settings, from "Time" or from the note at the mixer tempo
        (which counts as 20..400 BPM). Thread: any. */
    double leftTimeMs() const noexcept;
    double rightTimeMs() const noexcept;
    /** Samples per line for the current settings at the prepared rate. */
    int lineLengthFor() const noexcept;
    /** Samples per line of the pair the audio thread uses; 0 before prepare. Thread: any. */
    int lineLength() const noexcept { return publishedLength.load(); }

private:
    struct Lines
    {
        explicit Lines(int samples)
            : left((size_t) samples, 0.0f), right((size_t) samples, 0.0f), length(samples)
        {
        }
        std::vector<float> left, right;
        int length;
    };

    float read(const std::vector<float>& line, double delay) const noexcept;
    /** The same read with the position split into its whole slot (0 .. length - 1) and fraction. */
    float readAt(const std::vector<float>& line, int whole, float fraction) const noexcept;
    static int lengthForMs(double ms, double rate) noexcept;

    double rate = 0.0;
    Lines* current = nullptr;
    std::atomic<Lines*> pending{nullptr};
    std::atomic<Lines*> retired{nullptr};
    std::atomic<int> publishedLength{0};
    int writeIndex = 0;
    /** Slots written since the lines were last reset or swapped; slots beyond read as silence. */
    int written = 0;
    double lowLeft = 0.0, highLeft = 0.0, lowRight = 0.0, highRight = 0.0;
    // Double: a float glide stalls up to 13 ms short of a three-minute target, where one step of
    // 0.0006 x the distance falls below the float's resolution.
    double smoothedTimeLeftMs = 375.0, smoothedTimeRightMs = 375.0;

    JUCE_LEAK_DETECTOR(Delay)
};
