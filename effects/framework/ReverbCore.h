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
    /** Frames an owner hands to processBlock at a time from buffers on its stack. */
    static constexpr int chunkFrames = 64;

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
    /** The frames of a block, each as processSample would; the outputs may be the inputs.
        Thread: audio (no locks, no allocation). */
    void processBlock(const float* inL, const float* inR, float* outL, float* outR, int numFrames) noexcept;

    /** Read-outs for the editors' and tests' measurements. Thread: any. */
    int preDelayRingSize() const noexcept { return preDelayMask + 1; }
    int lineRingSize() const noexcept { return lineSize; }
    int diffuserLength(int chain, int index) const noexcept { return diffusers[chain][index].length; }
    float lineDelayTarget(int i) const noexcept { return lines.delayTarget[i]; }
    float lineDelay(int i) const noexcept { return lines.delayCurrent[i]; }
    float lineGainTarget(int i) const noexcept { return lines.gainTarget[i]; }
    float lineGain(int i) const noexcept { return lines.gainCurrent[i]; }
    float preDelay() const noexcept { return preDelayCurrent; }
    float diffuserGain() const noexcept { return diffusionGain; }
    float earlyReflectionLevel() const noexcept { return earlyLevel; }
    double loopDampCoefficient() const noexcept { return dampCoeff; }
    float highCutCoefficient() const noexcept { return highCutCoeff; }
    bool isSettled() const noexcept { return settled; }

private:
    void computeTargets() noexcept;
    /** Puts the lines' glides on their targets and places the taps. */
    void snapLines() noexcept;
    /** Places the pre-delay and early-reflection taps for the current pre-delay. */
    void placeTaps() noexcept;

    /** A read a fractional delay before the write index of a power-of-two ring, split into whole and
        fractional samples once, so that it does not depend on where the index stands. */
    struct Tap
    {
        int whole = 0;
        float fraction = 0.0f;

        void place(double delay) noexcept;
        float read(const float* ring, int mask, int write) const noexcept
        {
            const int i = write - whole;
            return fraction * ring[(i + 1) & mask] + (1.0f - fraction) * ring[i & mask];
        }
    };

    /** The eight lines' values side by side, so that the per-frame steps run over all eight at once. */
    struct Lines
    {
        alignas(16) float delayTarget[numLines] = {}, delayCurrent[numLines] = {};
        alignas(16) float gainTarget[numLines] = {}, gainCurrent[numLines] = {};
        alignas(16) float lfoPhase[numLines] = {}, lfoStep[numLines] = {}, modDepth[numLines] = {};
        alignas(16) double dampState[numLines] = {};
    };

    struct Diffuser
    {
        std::vector<float> buffer = std::vector<float>(1, 0.0f);
        int position = 0, length = 1;
    };

    double sampleRate = 48000.0;
    bool snapPending = true;

    /** Samples at the start of each pre-delay ring that are written again past its end, so that the
        reads of a whole chunk at one tap lie side by side wherever they fall. */
    static constexpr int preDelayCopy = chunkFrames + 1;
    /** Each ring is its power-of-two size long followed by its copy. */
    std::vector<float> preDelayLeft, preDelayRight;
    int preDelayMask = 63, preDelayWrite = 0;
    float preDelayTarget = 0.0f, preDelayCurrent = 0.0f;
    /** The pre-delay read, then five left and five right early reflections. */
    Tap taps[11];

    /** One chunk of at most chunkFrames frames, in three passes: the pre-delay with its reflections and
        the diffusers over the whole chunk, then the loop frame by frame. */
    void processChunk(const float* inL, const float* inR, float* outL, float* outR, int numFrames) noexcept;
    /** Writes the chunk into the pre-delay rings and reads the pre-delayed frames and the early
        reflections of every frame. */
    void readPreDelay(const float* inL, const float* inR, float* dL, float* dR, float* erL, float* erR,
                      int numFrames) noexcept;
    /** Writes frames into a pre-delay ring from index `at` on, with the copy past its end. */
    void writePreDelay(float* ring, const float* in, int at, int numFrames) const noexcept;
    /** Adds weight x a tap's reads of numFrames frames from write index w on into sum. */
    void addTapReads(const Tap& tap, const float* ring, int w, float weight, float* sum,
                     int numFrames) const noexcept;
    /** Runs a chain of diffusers over the chunk in place. */
    static void diffuse(Diffuser* chain, float k, float* x, int numFrames) noexcept;

    /** Steps the eight sweeps and gives each line's delay for this frame. */
    void sweepLines(float* delay) noexcept;
    /** Damps the eight reads and mixes them into what each line is fed this frame. */
    void feedLines(const float* o, float aL, float aR, double damp, float* v) noexcept;
    /** The four cubic reads of each of the eight lines. */
    void readLines(const float* delay, float* o) const noexcept;

    /** Samples at the start of a line's ring that are written again past its end, so that a cubic
        read finds its four samples side by side wherever it falls. */
    static constexpr int ringCopy = 3;
    int lineStride() const noexcept { return lineSize + ringCopy; }

    /** The eight lines side by side in one allocation, each lineSize long followed by its copy. */
    std::vector<float> lineRings;
    int lineSize = 64, lineMask = 63, lineWrite = 0;
    Lines lines;

    Diffuser diffusers[2][numDiffusers];

    Settings applied{1, 20.0f, 0.5f, 2.2f, 0.4f, 0.7f, 0.3f, 1.0f, 100.0f, 12000.0f};
    bool settingsValid = false, settled = false;

    double dampCoeff = 1.0;
    float diffusionGain = 0.5f, earlyLevel = 0.3f, modulationAmount = 0.0f, width = 1.0f;
    float lowCutCoeff = 0.01f, highCutCoeff = 0.9f;
    float highState[2] = {}, lowState[2] = {};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ReverbCore)
};
