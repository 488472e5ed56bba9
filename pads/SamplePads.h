#pragma once

#include <array>
#include <atomic>
#include <memory>
#include <vector>

#include <juce_core/juce_core.h>

/** A decoded pad sample: both channels (the right a copy of the left for a mono file), its rate and
    length, and the gain that brings its peak to 0.891. Never changed once published to a pad. */
struct PadSample
{
    std::vector<float> left, right;
    double sampleRate = 48000.0;
    int length = 0;
    float normGain = 1.0f;
    juce::uint64 serial = 0;
};

/** The sample-pad model that lives inside the engine: 64 pads in four banks, the kit's switches and
    master gain, the voices the engine renders at the start of every block and the pad recorder.

    The audio thread never waits, allocates or frees here: it reads atomic values and samples that
    cannot change once published; a replaced sample stays on the retired list and is released later on
    the message thread.
*/
class SamplePads
{
public:
    static constexpr int numPads = 64;
    static constexpr int firstMidiNote = 36;
    /** Frames over which a cut voice fades its last output frame out. */
    static constexpr int cutFadeFrames = 64;
    /** Output frames of the fade-in after a trigger and of the fade-out before the end point. */
    static constexpr int edgeFadeFrames = 96;
    /** A replaced sample is released no sooner than this after it was replaced. */
    static constexpr juce::uint32 retireDelayMs = 2500;
    static constexpr double recordSeconds = 60.0;

    /** Pad-recording states. */
    enum RecordState
    {
        recordIdle = 0,
        recordRunning = 1,
        recordStopRequested = 2,
        recordCaptured = 3
    };

    struct Pad
    {
        /** The sample the audio thread plays; null = the pad is empty. */
        std::atomic<const PadSample*> sample{nullptr};
        std::atomic<float> gainLinear{1.0f};
        /** The played part, as fractions of the sample. */
        std::atomic<float> start{0.0f};
        std::atomic<float> end{1.0f};
        /** A trigger waiting for the audio thread: its velocity, 0 = none. */
        std::atomic<float> pendingVelocity{0.0f};
        /** The voice was sounding at the end of the last block. */
        std::atomic<bool> playing{false};
        std::atomic<int> note{-1};
        std::atomic<int> cc{-1};
        std::atomic<int> choke{0};
        /** Largest absolute output of the pad in the last block. */
        std::atomic<float> level{0.0f};

        // Voice state: audio thread only.
        const PadSample* voiceSample = nullptr;
        double voicePos = 0.0;
        bool voiceActive = false;
        float voiceVelocity = 1.0f;
        int voiceAge = 0;
        float lastLeft = 0.0f, lastRight = 0.0f;
        float tailLeft = 0.0f, tailRight = 0.0f;
        int tailCount = 0;

        /** The owning reference to the current sample; `sample` always points at its object. */
        std::shared_ptr<const PadSample> sampleRef;
        float gainDb = 0.0f;
        int key = 0;
    };

    SamplePads();

    /** The kit as a value tree: its settings ("masterGainDb") and a "pads" array with each pad's gain,
        trim, MIDI note and CC, choke group and computer key. Thread: message. */
    juce::var toVar() const;
    /** Clears the computer keys, then loads the kit settings and every pad the value names; values are
        limited as the setters limit them, anything missing keeps its default. Thread: message. */
    void fromVar(const juce::var& kit);
    /** Every pad and the kit settings back to their defaults, the samples released. Thread: message. */
    void reset();
    /** Sets every pad's computer key to none. Thread: message. */
    void clearKeys() noexcept;
    /** Sets a pad's gain; the linear gain is 0 at -95.9 dB or below. Thread: message. */
    void setPadGainDb(int pad, float db) noexcept;
    /** Sets the kit's master gain, limited to -96..+6 dB. Thread: message. */
    void setMasterGainDb(float db) noexcept;
    /** Sets the played part of a pad: start 0..0.999, end at least 0.001 after it and at most 1.
        Thread: message. */
    void setTrim(int pad, float start, float end) noexcept;
    /** Queues a trigger for the next block, the velocity limited to 0.01..1; a later trigger before that
        block replaces it. Thread: any. */
    void trigger(int pad, float velocity) noexcept;
    /** Publishes a new sample (or none) on a pad; the old one is kept on the retired list.
        Thread: message. */
    void swapSample(int pad, std::shared_ptr<const PadSample> newSample);
    /** Releases the samples that were replaced more than 2500 ms ago. Thread: message. */
    void purgeRetiredSamples();
    int retiredCount() const noexcept { return (int) retired.size(); }

    /** Arms a recording of one source (a channel key 1..4999 or a bus 5001..5384) into a pad: 60 seconds
        of buffers at the device rate, then the state becomes running. False while a recording runs or is
        stopping, or for a source id of 0 or less. Thread: message. */
    bool startPadRecording(int pad, int sourceId);

    /** The device rate; the engine sets it at every device start. */
    void setSampleRate(double newRate) noexcept { sampleRate.store(newRate); }
    double getSampleRate() const noexcept { return sampleRate.load(); }

    /** The block's pad step: renders the 64 voices into the pad bus (cleared first) at the engine's rate
        and applies the master gain. Thread: audio (no locks, no allocation). */
    void render(float* left, float* right, int numSamples, double engineRate) noexcept;

    /** The block's pad-recording capture: appends the source's frames (left standing in for a missing
        right; nothing but the position for a missing source) while recording, and finishes when the
        buffers are full or a stop was requested. Thread: audio (no locks, no allocation). */
    void captureRecording(const float* left, const float* right, int numSamples) noexcept;

    std::atomic<bool> normalize{true};
    std::atomic<bool> velocity{true};
    std::atomic<bool> stopAllPending{false};

    /** The kit's MIDI input port identifier; empty = every port. Thread: message. */
    juce::String midiPort;
    /** 0 = every MIDI channel, 1..16 = only that one. */
    std::atomic<int> midiChannel{0};
    /** The note and the controller that stop every pad; -1 = none. */
    std::atomic<int> stopNote{-1};
    std::atomic<int> stopCc{-1};
    /** The slot the next note or controller is learned into. */
    static constexpr int noLearn = -1, learnStopKey = 1000;
    /** noLearn, a pad 0..63 or learnStopKey. */
    std::atomic<int> learnSlot{noLearn};
    /** Counts finished learns, so the pad panel sees one happen. */
    std::atomic<int> learnCounter{0};

    std::atomic<int> recordState{recordIdle};
    std::atomic<int> recordSource{0};
    std::atomic<int> recordPos{0};
    int recordCapacity = 0;
    std::vector<float> recordLeft, recordRight;
    int recordPad = 0;

    std::array<Pad, numPads> pads;

    std::atomic<float> masterGain{1.0f};
    float masterGainDb = 0.0f;
    /** The master gain the block applied last. Audio thread only. */
    float masterGainNow = 1.0f;

    /** The millisecond clock of the retired list (replaceable by tests). */
    juce::uint32 (*millisecondClock)() = &juce::Time::getMillisecondCounter;

private:
    struct RetiredSample
    {
        std::shared_ptr<const PadSample> sample;
        juce::uint32 retiredAt = 0;
    };

    static float linearGain(float db) noexcept;
    static void cut(Pad& pad) noexcept;
    void renderVoice(Pad& pad, float* left, float* right, int numSamples, double engineRate) noexcept;

    std::atomic<double> sampleRate{48000.0};
    std::vector<RetiredSample> retired;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(SamplePads)
};
