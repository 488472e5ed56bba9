#pragma once

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_core/juce_core.h>

#include "effects/framework/InsertEffect.h"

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
    /** At most this much of a file is decoded into a pad. */
    static constexpr double maxSampleSeconds = 120.0;
    /** The peak a normalised sample plays at. */
    static constexpr float normalisedPeak = 0.891f;
    /** Gains read from a kit and shown by the knobs stay within this range. */
    static constexpr float minGainDb = -96.0f, maxGainDb = 6.0f;
    static constexpr const char* kitExtension = ".tessarokit";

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
        /** Display name: the file name without extension when a file is loaded. */
        juce::String name;
        /** Full path of the sample file; kept when the file is missing, so the kit still names it. */
        juce::String path;
        float gainDb = 0.0f;
        int key = 0;
        /** Index into the pad menu's colour list; -1 = the bank position's default colour. */
        int colour = -1;
    };

    SamplePads();

    /** "A1" .. "D16": the bank letter and the number within the bank. Thread: any. */
    static juce::String padLabel(int index);
    /** Empties a pad: no sample, no name or path, the whole sample played; gain, MIDI, choke group, key
        and colour stay. Notifies. Thread: message. */
    void clearPad(int pad);
    /** Exchanges everything of two pads but their computer keys and voices; equal or out-of-range indexes
        do nothing. Notifies. Thread: message. */
    void swapPads(int a, int b);

    /** The kit value: the kit settings, then "pads" with 64 pad objects (path, name, gain, trim, MIDI,
        choke group, key, colour). Thread: message. */
    juce::var toVar() const;
    /** Replaces the kit state with a kit value (an object, or an older bare array of pads). Samples whose
        path is unchanged stay, others are decoded; a missing file leaves its pad silent but keeps its
        path. Gains and trims are limited to what the views can set. Does not notify. Thread: message. */
    void fromVar(const juce::var& kit);
    /** An empty kit: default settings, every pad empty and without a note. Thread: message. */
    void reset();
    /** Writes the kit as a JSON kit file (line feeds only), with copies of the samples in the folder
        "<kit name> Samples" beside it when asked; the model keeps its absolute paths. Thread: message. */
    bool saveKit(const juce::File& kitFile, bool withSamples, juce::String& error) const;
    /** Reads a kit file, finds samples moved with it, applies it and notifies; a file that is not a kit
        changes nothing. Thread: message. */
    bool loadKit(const juce::File& kitFile, juce::String& error);
    /** The file a kit chosen under this name is written to (the kit extension added when missing); a
        caller asks before replacing an existing one, and asks about this file. Thread: any. */
    static juce::File kitFileFor(const juce::File& chosen);

    /** True for an existing file whose extension one of the model's formats reads. Thread: message. */
    bool canLoadFile(const juce::String& path) const;
    /** Decodes at most 120 seconds of a file onto a pad (name, path and played part with it); gain, MIDI,
        choke group, key and colour stay. Notifies on success. Thread: message. */
    bool loadSample(int pad, const juce::File& file);
    /** Trims the played part to the audible part of the sample (-50 dBFS), with 5 ms before and 30 ms
        after. Thread: message. */
    void autoTrim(int pad);
    /** Renames the pad's file on disk in its folder (its extension kept) and every pad that uses it.
        Thread: message. */
    bool renameSampleFile(int pad, const juce::String& newName, juce::String& error);
    /** Sets every pad's computer key to none. Thread: message. */
    void clearKeys() noexcept;
    /** Sets a pad's gain as given; the linear gain is 0 at -95.9 dB or below. Notifies. Thread: message. */
    void setPadGainDb(int pad, float db) noexcept;
    /** Sets the kit's master gain, limited to -96..+6 dB. Thread: message. */
    void setMasterGainDb(float db) noexcept;
    /** Sets the played part of a pad: start 0..0.999, end at least 0.001 after it and at most 1.
        Notifies. Thread: message. */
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
    /** Writes a captured recording (silence trimmed) as a WAV file in the recording folder under a name
        no other file has, and loads it onto its pad. Returns that pad, or -1: nothing captured, too short,
        or the file could not be written or loaded, in which case the error says why. The recording state
        is idle afterwards in every case. Thread: message. */
    int finishPadRecording(juce::String& error);
    /** The recording-source id of a channel, or 0 when the id scheme cannot name that channel number
        (such a channel is not offered rather than recorded from another one). Thread: any. */
    static int recordSourceIdOf(int channelType, int number) noexcept;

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

    /** The kit's MIDI input port identifier; "*" = every port. Thread: message. */
    juce::String midiPort{"*"};
    /** 0 = every MIDI channel, 1..16 = only that one. */
    std::atomic<int> midiChannel{0};
    /** The note and the controller that stop every pad; -1 = none. */
    std::atomic<int> stopNote{-1};
    std::atomic<int> stopCc{-1};
    /** The slot the next note or controller is learned into. */
    static constexpr int noLearn = -1, learnStopKey = 1000;
    /** noLearn, a pad 0..63 or learnStopKey; any other value learns nothing. */
    std::atomic<int> learnTarget{noLearn};
    /** Counts finished learns, so the pad panel sees one happen. */
    std::atomic<int> learnCount{0};
    /** Per controller: the millisecond counter of its last accepted trigger, 0 for never. Written by
        every MIDI input thread that delivers to the pads. Thread: any. */
    std::array<std::atomic<juce::uint32>, 128> ccLastMs{};

    std::atomic<int> recordState{recordIdle};
    std::atomic<int> recordSource{0};
    std::atomic<int> recordPos{0};
    int recordCapacity = 0;
    std::vector<float> recordLeft, recordRight;
    int recordPad = 0;
    /** The source chosen in the views, as source id + 1; 0 = none. Shared so every view shows it. */
    int recordSourceChoice = 0;
    /** The sources a recording can take; installed by the pad window, never called by the model. */
    std::function<std::vector<KeyOption>()> recordSourceList;
    /** Pad recordings are written here ("Recording" of the shared music folder); set by the owner. */
    juce::File recordingFolder;
    /** Pad recordings as 32-bit float WAV (else 24-bit), from the "rec32Float" setting. */
    std::atomic<bool> record32Float{true};

    /** Called after the changes the operations above say they notify; empty = nobody listens. */
    std::function<void()> onChange;
    /** The readers pad samples are decoded with: the framework's basic formats. */
    juce::AudioFormatManager formats;

    std::array<Pad, numPads> pads;

    std::atomic<float> masterGain{1.0f};
    float masterGainDb = 0.0f;
    /** The master gain the block applied last. Audio thread only. */
    float masterGainNow = 1.0f;

    /** The millisecond clock of the retired list (replaceable by tests). */
    juce::uint32 (*millisecondClock)() = &juce::Time::getMillisecondCounter;
    /** The millisecond clock of the controllers' retrigger guard (replaceable by tests). */
    juce::uint32 (*midiClock)() = &juce::Time::getMillisecondCounter;

private:
    struct RetiredSample
    {
        std::shared_ptr<const PadSample> sample;
        juce::uint32 retiredAt = 0;
    };

    static float linearGain(float db) noexcept;
    void notify() const;
    void emptyPad(Pad& pad);
    std::shared_ptr<const PadSample> decode(const juce::File& file);
    static void cut(Pad& pad) noexcept;
    /** A stored trim as a fraction the voice can use: 0..1, 0 for a value that is not a number. */
    static double unitFraction(float value) noexcept;
    /** Frames the voice may read: the stated length, never beyond the data. */
    static int playableFrames(const PadSample& s) noexcept;
    void renderVoice(Pad& pad, float* left, float* right, int numSamples, double engineRate) noexcept;

    std::atomic<double> sampleRate{48000.0};
    std::vector<RetiredSample> retired;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(SamplePads)
};
