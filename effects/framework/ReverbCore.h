#pragma once

#include <juce_core/juce_core.h>

#include <vector>

/** The stereo reverb engine of the studio reverbs (Reverb, Gate Reverb, Vocal Reverb).

    A pre-delay with early-reflection taps, two chains of four input diffusers, and an eight-line feedback
    delay network mixed by a Householder matrix, with slowly swept line lengths, per-line damping and a
    band-limiting output filter. The owner fills `Settings` once per block and feeds frames; the engine
    returns the wet signal only. A settings change glides (pre-delay, line lengths, loop gains); the first
    settings after prepare or reset apply at once.
*/
class ReverbCore
{
public:
    struct Settings
    {
        int mode = 1; // 0 Room, 1 Hall, 2 Plate (any other value behaves as Plate)
        float preDelayMs = 20.0f;
        float size = 0.5f;
        float decaySeconds = 2.2f;
        float damping = 0.4f;
        float diffusion = 0.7f;
        float modulation = 0.3f;
        float width = 1.0f;
        float lowCutHz = 100.0f;
        float highCutHz = 12000.0f;

        bool operator==(const Settings&) const = default;
    };

    static constexpr int numLines = 8;
    static constexpr int numDiffusers = 4;

    /** Holds the construction values; unusable for audio until prepare. Thread: message. */
    ReverbCore();
    ~ReverbCore();

    /** Sizes every ring for the rate and silences the engine. Thread: message (audio of the owner
        stopped). */
    void prepare(double sampleRate);
    /** Silences the engine without reallocating; the next settings apply without a glide.
        Thread: audio (no locks, no allocation). */
    void reset() noexcept;
    /** Takes the block's settings; cheap when nothing changed. Thread: audio (no locks, no allocation). */
    void setParameters(const Settings& settings) noexcept;
    const Settings& settings() const noexcept { return applied; }

    /** One stereo frame in, the wet frame out. Thread: audio (no locks, no allocation). */
    void processSample(float inL, float inR, float& outL, float& outR) noexcept;

    /** Read-outs for the editors' and tests' measurements. Thread: any. */
    int preDelayRingSize() const noexcept { return (int) preDelayLeft.size(); }
    int lineRingSize() const noexcept { return lineSize; }
    int diffuserLength(int chain, int index) const noexcept { return diffusers[chain][index].length; }
    float lineDelayTarget(int i) const noexcept { return lines[i].delayTarget; }
    float lineDelay(int i) const noexcept { return lines[i].delayCurrent; }
    float lineGainTarget(int i) const noexcept { return lines[i].gainTarget; }
    float lineGain(int i) const noexcept { return lines[i].gainCurrent; }
    float preDelay() const noexcept { return preDelayCurrent; }
    float diffuserGain() const noexcept { return diffusionGain; }
    float earlyReflectionLevel() const noexcept { return earlyLevel; }
    double loopDampCoefficient() const noexcept { return dampCoeff; }
    float highCutCoefficient() const noexcept { return highCutCoeff; }
    bool isSettled() const noexcept { return settled; }

private:
    void computeTargets() noexcept;

    struct Line
    {
        float delayTarget = 0.0f, delayCurrent = 0.0f, gainTarget = 0.0f, gainCurrent = 0.0f;
        float lfoPhase = 0.0f, lfoStep = 0.0f, modDepth = 0.0f;
        double dampState = 0.0;
    };

    struct Diffuser
    {
        std::vector<float> buffer = std::vector<float>(1, 0.0f);
        int position = 0, length = 1;
    };

    double sampleRate = 48000.0;
    bool snapPending = true;

    std::vector<float> preDelayLeft, preDelayRight;
    int preDelayMask = 63, preDelayWrite = 0;
    float preDelayTarget = 0.0f, preDelayCurrent = 0.0f;

    /** The eight lines side by side in one allocation, each lineSize long. */
    std::vector<float> lineRings;
    int lineSize = 64, lineMask = 63, lineWrite = 0;
    Line lines[numLines];

    Diffuser diffusers[2][numDiffusers];

    Settings applied{1, 20.0f, 0.5f, 2.2f, 0.4f, 0.7f, 0.3f, 1.0f, 100.0f, 12000.0f};
    bool settingsValid = false, settled = false;

    double dampCoeff = 1.0;
    float diffusionGain = 0.5f, earlyLevel = 0.3f, modulationAmount = 0.0f, width = 1.0f;
    float lowCutCoeff = 0.01f, highCutCoeff = 0.9f;
    float highState[2] = {}, lowState[2] = {};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ReverbCore)
};
