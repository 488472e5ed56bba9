#pragma once

#include <array>
#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_core/juce_core.h>

#include "effects/framework/InsertEffect.h"
#include "engine/EngineText.h"

class SamplePads;
class PadFolderImport;
class PadKitLoad;
namespace PadMidi
{
void handleMessage(SamplePads& model, const juce::MidiMessage& message) noexcept;
}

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

    /** One pad. The views read it through `pad`; only the model's operations and its audio step write it. */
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

    /** `texts` tells the errors it makes up for the user in the user-interface language; an empty one
        tells them in English. */
    explicit SamplePads(EngineText texts = {});
    ~SamplePads();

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
        path. Gains and trims are limited to what the views can set. Notifies once. Thread: message. */
    void fromVar(const juce::var& kit);
    /** An empty kit: default settings, every pad empty and without a note. Notifies once. Thread: message. */
    void reset();
    /** Writes the kit as a JSON kit file (line feeds only), with copies of the samples in the folder
        "<kit name> Samples" beside it when asked; the model keeps its absolute paths. Thread: message. */
    bool saveKit(const juce::File& kitFile, bool withSamples, juce::String& error) const;
    /** Reads a kit file, finds samples moved with it, applies it and notifies; a file that is not a kit
        changes nothing. Thread: message. */
    bool loadKit(const juce::File& kitFile, juce::String& error);

    /** A kit file read, its samples found and decoded, ready to be applied in one step. */
    struct KitRead
    {
        /** The kit value, the paths of the samples found replaced by their full paths. */
        juce::var kit;
        /** The samples decoded for it by path; null for a file that could not be one. */
        std::map<juce::String, std::shared_ptr<const PadSample>> samples;
        /** The messages of the files refused, each naming its file. */
        juce::StringArray refusals;
        /** Why the file is no kit, naming it; empty for a kit. */
        juce::String error;
        /** The step asked to stop before the reading ended. */
        bool stopped = false;
    };
    /** Each pad's path while the pad holds its sample, else empty: a kit naming the same path keeps it.
        Thread: message. */
    std::array<juce::String, numPads> keptSamplePaths() const;
    /** Reads a kit file as `loadKit` does and decodes the samples it names that are not kept, each file
        once; `step` is told the fraction done after each sample and stops the reading by answering
        false. Reads nothing of the pads. Thread: any. */
    KitRead readKit(const juce::File& kitFile, const std::array<juce::String, numPads>& kept,
                    const std::function<bool(float)>& step) const;
    /** Applies a kit read (its decoded samples taken as they are) and notifies once; false with the
        read's error, changing nothing, for a file that is no kit. Thread: message. */
    bool applyKit(const KitRead& read, juce::String& error);
    /** Loads kit files off the message thread. Thread: message. */
    PadKitLoad& kitLoad() noexcept { return *kitLoader; }
    /** Fills pads from folders off the message thread. Thread: message. */
    PadFolderImport& folderImport() noexcept { return *folderImporter; }
    /** The file a kit chosen under this name is written to (the kit extension added when missing); a
        caller asks before replacing an existing one, and asks about this file. Thread: any. */
    static juce::File kitFileFor(const juce::File& chosen);

    /** True for an existing regular file whose extension one of the model's formats reads; a pipe or a
        device never is. Reads only the formats. Thread: any. */
    bool canLoadFile(const juce::String& path) const;
    /** Decodes at most 120 seconds of a file onto a pad (name, path and played part with it); gain, MIDI,
        choke group, key and colour stay. Notifies on success. A file that is there but refused (its
        header claims more than it holds, a rate beyond real files, no sound) leaves the pad as it was and
        a message naming it for `takeRefusals`. Thread: message. */
    bool loadSample(int pad, const juce::File& file);
    /** The messages of the samples refused since the last call, each naming its file; the owner shows
        them. Thread: message. */
    juce::StringArray takeRefusals();
    /** Files decoded for the pads they go to, ready to be placed in one step. */
    struct SamplesRead
    {
        struct Entry
        {
            int pad = 0;
            juce::File file;
            /** Null for a file that could not be one. */
            std::shared_ptr<const PadSample> sample;
        };
        std::vector<Entry> entries;
        /** The messages of the files refused, each naming its file. */
        juce::StringArray refusals;
        /** The step asked to stop before every file was read. */
        bool stopped = false;
    };
    /** Decodes each file for its pad as `loadSample` does; `step` is told the fraction done after each
        file and stops the reading by answering false. Reads nothing of the pads. Thread: any. */
    SamplesRead readSamples(const std::vector<std::pair<int, juce::File>>& placements,
                            const std::function<bool(float)>& step) const;
    /** Places the samples read as `placeSample` does, keeps the refusals for `takeRefusals` and
        notifies once; a stopped read places nothing. Returns how many were placed. Thread: message. */
    int applySamples(const SamplesRead& read);
    /** Puts a sample already decoded from a file on a pad, as `loadSample` does once it has decoded it:
        name, path and the whole sample played; a null sample changes nothing. Notifies. Thread: message. */
    void placeSample(int pad, std::shared_ptr<const PadSample> sample, const juce::File& file);
    /** Trims the played part to the audible part of the sample (-50 dBFS), with 5 ms before and 30 ms
        after. Thread: message. */
    void autoTrim(int pad);
    /** Renames the pad's file on disk in its folder (its extension kept) and every pad that uses it.
        Thread: message. */
    bool renameSampleFile(int pad, const juce::String& newName, juce::String& error);
    /** Sets every pad's computer key to none. Notifies. Thread: message. */
    void clearKeys();
    /** Sets a pad's gain as given; the linear gain is 0 at -95.9 dB or below. Notifies. Thread: message. */
    void setPadGainDb(int pad, float db);
    /** Sets the kit's master gain, limited to -96..+6 dB. Notifies. Thread: message. */
    void setMasterGainDb(float db);
    /** Sets the played part of a pad: start 0..0.999, end at least 0.001 after it and at most 1.
        Notifies. Thread: message. */
    void setTrim(int pad, float start, float end);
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
        and applies the master gain. Returns true when the bank rested and left only silence there; a
        caller that knows the bus holds silence already says so with `outputsClear`, and a resting bank
        then does not write it again. Thread: audio (no locks, no allocation). */
    bool render(float* left, float* right, int numSamples, double engineRate,
                bool outputsClear = false) noexcept;

    /** The block's pad-recording capture: appends the source's frames (left standing in for a missing
        right; nothing but the position for a missing source) while recording, and finishes when the
        buffers are full or a stop was requested. Thread: audio (no locks, no allocation). */
    void captureRecording(const float* left, const float* right, int numSamples) noexcept;

    /** Told of the changes the operations above and below say they notify. Thread: message. */
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void padsChanged() = 0;
    };
    /** A view registers here to be called back on every change, whoever made it; it removes itself before
        it goes. Thread: message. */
    void addListener(Listener* listener);
    void removeListener(Listener* listener);
    /** Sends the change message that a change made off the message thread (a MIDI learn) left waiting.
        The owner's timer calls it. Thread: message. */
    void deliverPendingChange();

    /** One pad as the views and the audio thread read it; index limited to 0..63. Thread: any. */
    const Pad& pad(int index) const noexcept { return pads[(size_t) juce::jlimit(0, numPads - 1, index)]; }
    /** The 64 pads in order, for views that walk them all. Thread: any. */
    const std::array<Pad, numPads>& allPads() const noexcept { return pads; }

    /** Sets the name a pad shows; its file keeps its own name. Notifies. Thread: message. */
    void setPadName(int pad, const juce::String& name);
    /** Sets a pad's MIDI note, 0..127, or -1 for none (other values are none). Notifies. Thread: message. */
    void setPadNote(int pad, int note);
    /** Sets a pad's MIDI controller, 0..127, or -1 for none. Notifies. Thread: message. */
    void setPadCc(int pad, int cc);
    /** Sets a pad's choke group, limited to 0 (none) .. 8. Notifies. Thread: message. */
    void setPadChoke(int pad, int group);
    /** Sets a pad's colour: an index into the pad menu's eight colours, or -1 for the bank position's
        default; other values are the default. Notifies. Thread: message. */
    void setPadColour(int pad, int colour);
    /** Gives a pad a computer key (a key code, 0 for none); the key leaves any other pad that held it, as a
        key plays one pad at most. Notifies. Thread: message. */
    void setPadKey(int pad, int keyCode);
    /** Asks the audio thread to stop every pad voice at its next block. Thread: any. */
    void stopAll() noexcept { stopAllPending.exchange(true); }
    /** A stop asked for and not yet carried out by a block. Thread: any. */
    bool isStopPending() const noexcept { return stopAllPending.load(); }

    /** Whether samples play normalised to 0.891. Notifies on a change. Thread: message. */
    void setNormalize(bool on);
    bool isNormalizing() const noexcept { return normalize.load(); }
    /** Whether MIDI velocity (or the controller value) sets the level. Notifies on a change.
        Thread: message. */
    void setVelocitySensitive(bool on);
    bool isVelocitySensitive() const noexcept { return velocity.load(); }
    /** The kit's MIDI input port identifier; "*" = every port, an empty text is every port too.
        Notifies on a change. Thread: message. */
    void setMidiPort(const juce::String& portId);
    const juce::String& getMidiPort() const noexcept { return midiPort; }
    /** 0 = every MIDI channel, 1..16 = only that one; other values are every channel. Notifies.
        Thread: message. */
    void setMidiChannel(int channel);
    int getMidiChannel() const noexcept { return midiChannel.load(); }
    /** The note and the controller that stop every pad, 0..127 or -1 = none. Notifies. Thread: message. */
    void setStopNote(int note);
    void setStopCc(int cc);
    int getStopNote() const noexcept { return stopNote.load(); }
    int getStopCc() const noexcept { return stopCc.load(); }
    float getMasterGainDb() const noexcept { return masterGainDb; }
    /** The master gain the audio thread moves to. Thread: any. */
    float getMasterGainLinear() const noexcept { return masterGain.load(); }

    /** The slot the next note or controller is learned into. */
    static constexpr int noLearn = -1, learnStopKey = 1000;
    /** Learns the next note or controller into a pad 0..63 or the stop key (learnStopKey); any other
        value learns nothing. Notifies. Thread: message. */
    void setLearnTarget(int target);
    int getLearnTarget() const noexcept { return learnTarget.load(); }
    /** Counts finished learns, so a view sees one happen. Thread: any. */
    int getLearnCount() const noexcept { return learnCount.load(); }

    int getRecordState() const noexcept { return recordState.load(std::memory_order_acquire); }
    int getRecordSource() const noexcept { return recordSource.load(std::memory_order_relaxed); }
    /** Frames captured so far by the running recording. Thread: any. */
    int getRecordPosition() const noexcept { return recordPos.load(); }
    int getRecordPad() const noexcept { return recordPad; }
    /** Frames the running or last recording can hold, and its capture buffers. Thread: message, outside a
        running recording. */
    int getRecordCapacity() const noexcept { return recordCapacity; }
    const std::vector<float>& recordedLeft() const noexcept { return recordLeft; }
    const std::vector<float>& recordedRight() const noexcept { return recordRight; }
    /** Asks a running recording to stop; the next block finishes it. False when none runs.
        Thread: message. */
    bool requestRecordStop() noexcept;
    /** The source chosen in the views, as source id + 1; 0 = none. Kept here so every view shows it.
        Notifies on a change. Thread: message. */
    void setRecordSourceChoice(int choice);
    int getRecordSourceChoice() const noexcept { return recordSourceChoice; }
    /** The sources a recording can take, asked of the owner's list; never called by the audio thread. */
    // clang-format off
    void setRecordSourceList(std::function<std::vector<KeyOption>()> list) { recordSourceList = std::move(list); } // clang-format on
    bool hasRecordSources() const noexcept { return recordSourceList != nullptr; }
    std::vector<KeyOption> recordSources() const;
    /** Pad recordings are written here ("Recording" of the shared music folder); set by the owner. */
    void setRecordingFolder(const juce::File& folder) { recordingFolder = folder; }
    const juce::File& getRecordingFolder() const noexcept { return recordingFolder; }
    /** Pad recordings as 32-bit float WAV (else 24-bit), from the "rec32Float" setting. Thread: any. */
    void setRecord32Float(bool on) noexcept { record32Float.store(on); }
    bool isRecord32Float() const noexcept { return record32Float.load(); }

    /** The readers pad samples are decoded with: the framework's basic formats, with the program's own FLAC
        reader (`BoundedFlacFormat`). */
    const juce::AudioFormatManager& formatManager() const noexcept { return formats; }

    /** Replaces the millisecond clock of the retired list (tests do). Thread: message, before any use. */
    void setRetireClock(juce::uint32 (*clock)()) noexcept { millisecondClock = clock; }
    /** Replaces the millisecond clock of the controllers' retrigger guard (tests do). Thread: message,
        before any MIDI input runs. */
    void setControllerClock(juce::uint32 (*clock)()) noexcept { midiClock = clock; }

private:
    struct RetiredSample
    {
        std::shared_ptr<const PadSample> sample;
        juce::uint32 retiredAt = 0;
    };

    static float linearGain(float db) noexcept;
    /** Calls the listeners on the message thread; elsewhere leaves the change for `deliverPendingChange`.
        Never called by the audio thread. */
    void notify();
    void callListeners();
    void emptyPad(Pad& pad);
    /** The sample of a file, or null: for a file that is there, with the reason in `refusal`. Reads only
        the formats and the translation, so a kit load's task may call it. Thread: any. */
    std::shared_ptr<const PadSample> decode(const juce::File& file, juce::String& refusal) const;
    /** The refusal message of a file that could not be a sample. */
    juce::String refusalText(const juce::File& file, const juce::String& refusal) const;
    /** Applies a kit value; samples found among `decoded` by path are taken as they are, others loaded. */
    void applyValue(const juce::var& kit,
                    const std::map<juce::String, std::shared_ptr<const PadSample>>* decoded);
    static void cut(Pad& pad) noexcept;
    /** A stored trim as a fraction the voice can use: 0..1, 0 for a value that is not a number. */
    static double unitFraction(float value) noexcept;
    /** Frames the voice may read: the stated length, never beyond the data. */
    static int playableFrames(const PadSample& s) noexcept;
    /** Renders one voice into the bus; true when the pad had nothing to play or fade, so the voice
        wrote only its idle flags. */
    bool renderVoice(Pad& pad, float* left, float* right, int numSamples, double engineRate) noexcept;
    /** Stores a trigger in the pad's slot and marks the bank as having one queued. Thread: any. */
    void queueTrigger(Pad& pad, float velocity) noexcept;

    friend void PadMidi::handleMessage(SamplePads& model, const juce::MidiMessage& message) noexcept;
    friend struct SamplePadsProbe;

    std::atomic<bool> normalize{true};
    std::atomic<bool> velocity{true};
    std::atomic<bool> stopAllPending{false};
    /** Set after a trigger is stored in a pad's slot; the block takes it. Thread: any. */
    std::atomic<bool> triggerWaiting{false};
    /** The last block left every voice silent with its idle flags written. Audio thread only. */
    bool atRest = false;
    juce::String midiPort{"*"};
    std::atomic<int> midiChannel{0};
    std::atomic<int> stopNote{-1};
    std::atomic<int> stopCc{-1};
    std::atomic<int> learnTarget{noLearn};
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
    int recordSourceChoice = 0;
    std::function<std::vector<KeyOption>()> recordSourceList;
    juce::File recordingFolder;
    std::atomic<bool> record32Float{true};

    juce::ListenerList<Listener> listeners;
    /** A change made off the message thread waits here for `deliverPendingChange`. */
    std::atomic<bool> changePending{false};
    /** Set while a kit is applied, so its many changes make one message. */
    bool holdingChanges = false;
    juce::AudioFormatManager formats;
    /** Messages of refused samples, until the owner takes them. */
    juce::StringArray refusals;

    std::array<Pad, numPads> pads;

    std::atomic<float> masterGain{1.0f};
    float masterGainDb = 0.0f;
    /** The master gain the block applied last. Audio thread only. */
    float masterGainNow = 1.0f;

    juce::uint32 (*millisecondClock)() = &juce::Time::getMillisecondCounter;
    juce::uint32 (*midiClock)() = &juce::Time::getMillisecondCounter;

    std::atomic<double> sampleRate{48000.0};
    std::vector<RetiredSample> retired;
    EngineText tr;
    // Last, so its task is stopped before what it reads goes.
    std::unique_ptr<PadKitLoad> kitLoader;
    std::unique_ptr<PadFolderImport> folderImporter;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(SamplePads)
};
