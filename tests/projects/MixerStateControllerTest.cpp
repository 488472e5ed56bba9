// The mixer state controller over a window of the test's own: real strips of a real mixer model on a
// headless engine, a device manager without a device, and a frame that lays out the mixer screen's
// strips and notes what the controller asked of it.
#include <gtest/gtest.h>

#include "engine/AudioEngine.h"
#include "engine/IoRouting.h"
#include "engine/MidiSyncReader.h"
#include "mixer/ChannelSettings.h"
#include "projects/LoadTiming.h"
#include "projects/MixerStateController.h"
#include "setup/HardwareController.h"
#include "setup/MidiRouter.h"
#include "setup/TempoController.h"
#include "strip/ChannelStrip.h"
#include "support/Alerts.h"
#include "support/ChannelRecord.h"
#include "support/DelayedWitness.h"
#include "support/EngineRig.h"
#include "support/MessagePump.h"
#include "support/ProjectNotes.h"
#include "support/Signals.h"
#include "support/TempFolder.h"
#include "support/TempHome.h"
#include "support/TestSettingsFile.h"
#include "support/X11Support.h"

namespace
{
// One object stands in for four interfaces, so the controllers built in Rig all report to the same
// place. The overrides a test has no interest in answer with nothing; adoptions and ducking
// notices are counted.
struct StateFrame : MixerStateController::Frame,
                    ChannelMaking,
                    HardwareController::FiguresView,
                    TempoController::Frame
{
    // The model is kept by reference and has to outlive the frame, because the destructor reaches
    // back into it.
    explicit StateFrame(MixerStrips& model) : mixer(model)
    {
        container.setSize(1200, 600);
        hardwareSettings.present = false;
        // The strips' layout only puts them in the model's order.
        mixer.onLayOut = [this] { mixer.followModelOrder(); };
    }
    // The layout callback captures this frame, while the model goes on living after it. Without
    // the reset, a later layout would call into a destroyed object.
    ~StateFrame() override { mixer.onLayOut = nullptr; }

    // A state places the strips it makes itself; only the adoption is the channels controller's.
    std::optional<ChannelKey> addChannel(ChannelType) override { return std::nullopt; }
    std::optional<ChannelKey> placeNewChannel(ChannelType) override { return std::nullopt; }
    std::optional<ChannelKey> insertChannel(size_t, ChannelType, int) override { return std::nullopt; }
    std::optional<ChannelKey> showChannel(ChannelKey) override { return std::nullopt; }
    void layOutChannels() override {}
    // Putting the strip into the container gives it a parent component but no owner; the model's
    // list keeps owning it.
    void adoptStrip(ChannelStrip& strip) override
    {
        container.addAndMakeVisible(strip);
        // The flag is sticky: a single adoption outside a running state turns it false for good. A
        // controller that was not set yet counts as outside too.
        adoptedWhileApplying = adoptedWhileApplying && states != nullptr && states->applyingState();
        ++adopted;
    }
    void duckingChanged() override { ++duckingShown; }

    void showDeviceFigures(const HardwareController::DeviceFigures&) override {}
    /** A start-up long over: the hardware's notices are not held back. */
    StartupQuiet startup{[] { return StartupQuiet::quietMs; }, 0};

    void showTempo(const juce::String&, bool, const juce::String&) override {}
    void showKey(const juce::String&, const juce::String&) override {}
    double tempoTapTime() override { return 0.0; }

    MixerStrips& mixer;
    juce::Component container;
    juce::Label deviceLabel;
    // This is an alias of the model's own list, not a copy, so clearing it destroys the model's
    // strips. It must stay declared after the mixer reference, which its initialiser reads.
    std::vector<std::unique_ptr<ChannelStrip>>& strips = mixer.ownedStrips();
    // Declared before the settings file, whose path is taken from it; the folder is therefore also
    // the last of the two to go.
    TempFolder folder;
    /** Where the hardware controller keeps the devices known here; none unless a test gives one. */
    TestSettingsFile hardwareSettings{folder.file("settings.xml")};
    /** The states and the tempo keep nothing here. */
    MissingSettingsFile noSettings;
    /** The controller whose state the strips are adopted for. */
    const StateStrips* states = nullptr;
    // It starts true so that each adoption can only lower it. With no adoption at all it stays
    // true, so it says something only next to the count of adopted strips.
    bool adoptedWhileApplying = true;
    int adopted = 0, duckingShown = 0;
};

/** Counts the channel changes the model tells. */
struct ChannelChanges : MixerModel::Listener
{
    // Listening lasts exactly as long as the object. Declare it after the Rig, so that it takes
    // itself off the model's listeners before the model is destroyed.
    explicit ChannelChanges(MixerModel& m) : model(m) { model.addListener(this); }
    ~ChannelChanges() override { model.removeListener(this); }
    void mixerChannelChanged(int, int) override { ++count; }
    MixerModel& model;
    int count = 0;
};

// The order of the members is the order of construction, and later ones hold references to earlier
// ones: the frame needs the mixer, the hardware and tempo controllers need the frame, and the
// state controller needs them all. Moving a member up can hand out a reference to something not
// yet built.
struct Rig
{
    Rig()
    {
        mixer.useEngine(&engine.engine);
        // The controller is built with the frame, so the frame can learn of the controller only
        // afterwards. Until this line, an adoption would count as made outside a state.
        frame.states = &controller;
        controller.useChannelMaking(frame);
    }
    // This body runs before any member is destroyed, so the strips go while the container, the
    // engine and the controllers still exist. Only then does the mixer let go of the engine.
    ~Rig()
    {
        mixer.model().deselectAll();
        frame.strips.clear();
        mixer.useEngine(nullptr);
    }

    // Searches the window's whole list, so a strip that is fading out is still found until its
    // delayed removal. Returns null when no strip has both the type and the number.
    ChannelStrip* strip(ChannelType type, int number) const
    {
        for (auto& s : frame.strips)
            if (s->getType() == type && s->getNumber() == number)
                return s.get();
        return nullptr;
    }

    /** The types and numbers of the window's strips in its order, as "a1 a2 m1". */
    juce::String order() const
    {
        juce::StringArray keys;
        // The letter is picked by the numeric value of the type, so the letters have to follow the
        // order of the enum. Audio 2 gives "a2" and Master 1 gives "m1".
        for (auto& s : frame.strips)
            keys.add(juce::String::charToString("aigvm"[(int) s->getType()]) + juce::String(s->getNumber()));
        return keys.joinIntoString(" ");
    }

    /** Past the delayed removal of strips, however late a loaded machine delivers it. */
    static void pastRemoval() { EXPECT_TRUE(pumpMessagesPast(MixerStateController::removalDelayMs + 20)); }

    // The load-timing log goes to the test's own home.
    TempHome home;
    EngineRig engine;
    MixerStrips mixer;
    juce::AudioDeviceManager devices;
    MidiRouter midi;
    StateFrame frame{mixer};
    ProjectNotes project;
    HardwareController hardware{
        devices,           mixer, midi,         {project, project}, frame.hardwareSettings, frame.container,
        frame.deviceLabel, frame, frame.startup};
    MidiSyncReader sync;
    TempoController tempo{sync, mixer.model(), frame.noSettings, frame};
    MixerStateController controller{mixer, engine.engine,    devices,         hardware,
                                    tempo, frame.noSettings, frame.container, frame};
};

// Builds one channel entry of a state. By default the channel goes to Master 1 and has no input.
juce::var record(ChannelType type, int number, const juce::String& name = {},
                 int outputId = IoRouting::masterId(1), int inputId = IoRouting::noInputId)
{
    // The object is reference counted; the var returned at the end takes hold of it and frees it
    // with its last copy.
    auto* object = new juce::DynamicObject();
    object->setProperty("type", (int) type);
    object->setProperty("index", number);
    // An unnamed channel has no "name" property at all, rather than an empty one.
    if (name.isNotEmpty())
        object->setProperty("name", name);
    ChannelSettings settings;
    settings.outputId = outputId;
    settings.inputId = inputId;
    object->setProperty("settings", ChannelSettings::toVar(settings));
    return juce::var(object);
}

// The order of the records is the order the strips are expected in. Only "strips" is set here; a
// test that needs another key adds it to the returned object.
juce::var stateOf(std::initializer_list<juce::var> records)
{
    auto* object = new juce::DynamicObject();
    juce::Array<juce::var> list;
    for (const auto& r : records)
        list.add(r);
    object->setProperty("strips", list);
    return juce::var(object);
}

/** Audio 1..3 and Master 1, as a state made them. */
void startWithThreeAudios(Rig& r)
{
    r.controller.applyMixerState(
        stateOf({record(ChannelType::audio, 1, "Kick"), record(ChannelType::audio, 2, "Snare"),
                 record(ChannelType::audio, 3, "Hat"), record(ChannelType::master, 1)}));
}
} // namespace

TEST(MixerStateController, AStateKeepsTheStripsItNamesMakesTheNewOnesAndRemovesTheRest)
{
    Rig r;
    startWithThreeAudios(r);
    ASSERT_EQ(r.order(), "a1 a2 a3 m1");
    EXPECT_EQ(r.frame.adopted, 4);
    EXPECT_TRUE(r.frame.adoptedWhileApplying);
    EXPECT_FALSE(r.controller.applyingState());
    // The addresses are noted before the second state, so that the comparisons below can tell a
    // kept strip from one rebuilt under the same type and number.
    auto* kick = r.strip(ChannelType::audio, 1);
    auto* snare = r.strip(ChannelType::audio, 2);
    auto* hat = r.strip(ChannelType::audio, 3);
    auto* master = r.strip(ChannelType::master, 1);

    // Snare first and to output 3, Hat gone, a new Audio 5.
    r.controller.applyMixerState(
        stateOf({record(ChannelType::audio, 2, "Vocals", IoRouting::outputMonoId(3)),
                 record(ChannelType::audio, 1, "Kick"), record(ChannelType::audio, 5, "Keys"),
                 record(ChannelType::master, 1)}));
    // Four strips came from the first state and only Audio 5 is new, which makes 4 + 1 = 5. A kept
    // strip is not adopted a second time.
    EXPECT_EQ(r.frame.adopted, 5);
    EXPECT_EQ(r.strip(ChannelType::audio, 2), snare);
    EXPECT_EQ(r.strip(ChannelType::audio, 1), kick);
    EXPECT_EQ(r.strip(ChannelType::master, 1), master);
    // The fading strip follows the state's strips until it goes.
    EXPECT_EQ(r.order(), "a2 a1 a5 m1 a3");
    // Leaving is a state of its own: the strip is hidden and its engine channel is told to fade to
    // 0, but the object stays alive until the delay has passed.
    EXPECT_TRUE(r.mixer.isLeaving(hat));
    EXPECT_FALSE(hat->isVisible());
    EXPECT_EQ(hat->engineChannel().fadeTarget.load(), 0.0f);

    // The model has the new name and output as soon as the state is applied; the engine channel
    // gets its output only when the channels are published.
    EXPECT_EQ(r.mixer.model().channelRecord((int) ChannelType::audio, 2)["name"].toString(), "Vocals");
    EXPECT_EQ(r.mixer.model().channelSettings((int) ChannelType::audio, 2)->outputId,
              IoRouting::outputMonoId(3));
    // The session's timer hands the channel's settings to its engine channel.
    r.mixer.model().publishChannels();
    EXPECT_EQ(snare->engineChannel().outputId.load(), IoRouting::outputMonoId(3));
    ASSERT_NE(r.strip(ChannelType::audio, 5), nullptr);
    EXPECT_EQ(r.mixer.model().channelRecord((int) ChannelType::audio, 5)["name"].toString(), "Keys");

    Rig::pastRemoval();
    EXPECT_EQ(r.order(), "a2 a1 a5 m1");
    EXPECT_EQ(r.mixer.findStrip((int) ChannelType::audio, 3), nullptr);
}

TEST(MixerStateController, TheRemovalOfAnEarlierStateSparesTheStripsALaterStateTookBack)
{
    Rig r;
    startWithThreeAudios(r);
    auto* hat = r.strip(ChannelType::audio, 3);
    r.controller.applyMixerState(
        stateOf({record(ChannelType::audio, 1, "Kick"), record(ChannelType::master, 1)}));
    ASSERT_TRUE(r.mixer.isLeaving(hat));

    // Before the first removal comes, a newer state names Hat again.
    startWithThreeAudios(r);
    // The same address shows that the leaving strip was taken back, not replaced by a new one for
    // Audio 3.
    EXPECT_EQ(r.strip(ChannelType::audio, 3), hat);
    EXPECT_FALSE(r.mixer.isLeaving(hat));
    EXPECT_TRUE(hat->isVisible());
    EXPECT_EQ(hat->engineChannel().fadeTarget.load(), 1.0f);

    // The removal set off by the shorter state comes due during this wait. It has to look at which
    // strips are leaving now, not at those that were leaving when it was set off, or Hat would be
    // lost here.
    Rig::pastRemoval();
    EXPECT_EQ(r.order(), "a1 a2 a3 m1");
    EXPECT_EQ(r.strip(ChannelType::audio, 3), hat);
    EXPECT_EQ(r.mixer.findStrip((int) ChannelType::audio, 3), hat);
}

TEST(MixerStateController, TheStateJustCapturedAppliesNoRecordAndAStateWithoutStripsNothingAtAll)
{
    Rig r;
    startWithThreeAudios(r);
    const auto before = r.order();
    // Created after the first state, so its four channels are not counted, only what the next
    // state changes.
    const ChannelChanges changes(r.mixer.model());

    // The captured state equals what the model already holds, so applying it must not tell a
    // single channel change, adopt a strip or move one.
    r.controller.applyMixerState(r.controller.getMixerState(false));
    EXPECT_EQ(changes.count, 0);
    EXPECT_EQ(r.frame.adopted, 4);
    EXPECT_EQ(r.order(), before);

    const auto log = LoadTiming::logFile();
    ASSERT_TRUE(log.existsAsFile());
    // The state with strips has already written to the log. Comparing the whole text later shows
    // whether the empty state added anything.
    const auto logged = log.loadFileAsString();
    auto* empty = new juce::DynamicObject();
    empty->setProperty("strips", juce::Array<juce::var>());
    // The tempo is there as a probe: if the rest of a state without strips were applied, the tempo
    // would become 90 instead of staying at 120.
    empty->setProperty("tempo", 90.0);
    r.controller.applyMixerState(juce::var(empty));
    Rig::pastRemoval();
    EXPECT_EQ(r.order(), before);
    EXPECT_EQ(r.tempo.getTempo(), 120.0);
    EXPECT_FALSE(r.controller.applyingState());
    EXPECT_EQ(log.loadFileAsString(), logged) << "no record of a state without strips";
}

TEST(MixerStateController, TheLateSettingsComeFromTheStateOnlyWhereItHasThem)
{
    struct Case
    {
        const char* key;
        juce::var value;
        float gain;
        int toolbarKey;
        bool ducking;
    };
    // The decibels become a factor: -6 dB gives 10^(-6/20) = 0.5012. 12 dB expects 1.9953, which
    // is 10^(6/20), so the volume is held at +6 dB. In the same way a toolbar key of 20 ends at
    // 12, while -3 is in range and stays.
    const Case cases[] = {
        {"playerVolumeDb", -80.0, 0.0f, 0, false},
        {"playerVolumeDb", -6.0, 0.5012f, 0, false},
        {"playerVolumeDb", 12.0, 1.9953f, 0, false},
        {"toolbarKey", 20, 1.0f, 12, false},
        {"toolbarKey", -3, 1.0f, -3, false},
        {"ducking", true, 1.0f, 0, true},
        // A snapshot form leaves them all as they were.
        {"tempo", 100.0, 1.0f, 0, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(juce::String(c.key) + " " + c.value.toString());
        // A fresh rig for each case, so that no setting from one case can pass for the result of
        // the next.
        Rig r;
        // Known starting values: a case whose state lacks the volume or the ducking has to find
        // 1.0 and false again afterwards.
        r.engine.engine.playerGain().store(1.0f);
        r.engine.engine.effectSwitches().duckingEnabled.store(false);
        auto state = stateOf({record(ChannelType::master, 1)});
        state.getDynamicObject()->setProperty(c.key, c.value);
        r.controller.applyMixerState(state);
        EXPECT_NEAR(r.engine.engine.playerGain().load(), c.gain, 1.0e-3);
        EXPECT_EQ(r.tempo.getToolbarKey(), c.toolbarKey);
        EXPECT_EQ(r.engine.engine.effectSwitches().duckingEnabled.load(), c.ducking);
        // The frame is told of the ducking once when the state has the key, and not at all when it
        // lacks it.
        EXPECT_EQ(r.frame.duckingShown, juce::String(c.key) == "ducking" ? 1 : 0);
    }
}

TEST(MixerStateController, OnlyAStateThatChangesTheDeviceIsRecalledInsideTheSceneFade)
{
    struct Case
    {
        const char* what;
        juce::var audioDevice;
        bool changes;
    };
    const Case cases[] = {
        {"no device part", juce::var(), false},
        {"an empty device part", juce::String(), false},
        {"a device part that does not parse", "<DEVICESETUP", false},
        // The manager has no state of its own to match it.
        {"a device set-up", "<DEVICESETUP deviceType=\"Fake\" audioOutputDeviceName=\"Desk\"/>", true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        Rig r;
        auto state = stateOf({record(ChannelType::master, 1)});
        // A void value stands for a state without the key, which is a different case from a key
        // holding an empty string.
        if (!c.audioDevice.isVoid())
            state.getDynamicObject()->setProperty("audioDevice", c.audioDevice);
        EXPECT_EQ(r.controller.sceneChangesHardware(state), c.changes);
        // The case that changes the device ends with the question alone; its scene is not recalled
        // here.
        if (c.changes)
            continue;
        // An unchanged generation means that no scene fade was begun. The master strip is there
        // right after the call, so the state was applied directly.
        const int generation = r.controller.sceneFade().currentGeneration();
        r.controller.recallMixerState(state);
        EXPECT_EQ(r.controller.sceneFade().currentGeneration(), generation);
        EXPECT_NE(r.strip(ChannelType::master, 1), nullptr);
    }
}

// Guards against a recalled scene whose missing devices go unnamed, or whose notice names the devices
// never used on this computer, and against a notice from only comparing a scene's hardware.
TEST(MixerStateController, ARecalledSceneNamesItsKnownDevicesThatAreNotThere)
{
    X11Support::tolerateXErrors();
    Rig r;
    r.frame.hardwareSettings.present = true;
    // The known devices are kept as one name per line. "Elsewhere" is not among them, so the
    // notice has to leave it out although the scene uses it.
    r.frame.hardwareSettings.file().setValue("knownHwDevices", "Desk\nStage");
    juce::DocumentWindow window{"", juce::Colours::black, 0, false};
    // The container stays the frame's property. The window is declared after the rig and so is
    // gone before the container is.
    window.setContentNonOwned(&r.frame.container, false);
    HardwareSetup stored;
    // The scene lists Stage before Desk and the settings list them the other way round. The
    // expected notice says "Stage, Desk", so it follows the scene's order.
    stored.devices = {{"Elsewhere", 0, 2}, {"Stage", 0, 2}, {"Desk", 0, 2}};
    stored.master = "Stage";
    auto state = stateOf({record(ChannelType::audio, 1), record(ChannelType::master, 1)});
    state.getDynamicObject()->setProperty("hardware", stored.toVar());

    r.controller.sceneChangesHardware(state);
    EXPECT_EQ(Alerts::count(), 0);
    // No device is open: every device of the scene is missing.
    r.controller.recallMixerState(state);
    EXPECT_EQ(r.order(), "a1 m1");
    ASSERT_EQ(Alerts::count(), 1);
    EXPECT_EQ(Alerts::top()->getName(), "Audio hardware");
    EXPECT_EQ(Alerts::message(*Alerts::top()),
              "Audio hardware. Not connected: Stage, Desk.\nTheir ports are set to None until the device is "
              "back.");
    // The alerts are counted across the whole process, so an open one would be counted by the next
    // test or case.
    Alerts::closeAll();
}

TEST(MixerStateController, PortsTheOpenDeviceLacksGoToNoneAndTheNoticeCountsThem)
{
    struct Case
    {
        const char* what;
        std::vector<juce::var> records;
        const char* message;
    };
    // The notice counts ports, not channels. In the second case Audio 1 loses its input, Audio 2
    // its output and Audio 3 both, which makes 1 + 1 + 2 = 4. A null message means that no notice
    // may appear.
    const Case cases[] = {
        {"one output",
         {record(ChannelType::audio, 1, "A", IoRouting::outputMonoId(2), IoRouting::busSourceId(3))},
         "Audio hardware changed. 1 channel used a port this hardware does not have. It was set to None."},
        {"an input, an output and both of one channel",
         {record(ChannelType::audio, 1, "A", IoRouting::masterOneId, IoRouting::inputMonoId(3)),
          record(ChannelType::audio, 2, "B", IoRouting::outputPairId(1), IoRouting::busSourceId(3)),
          record(ChannelType::audio, 3, "C", IoRouting::outputMonoId(1), IoRouting::inputPairId(1))},
         "Audio hardware changed. 4 channel ports were this hardware does not have. They were set to None."},
        {"none",
         {record(ChannelType::audio, 1, "A", IoRouting::masterOneId, IoRouting::busSourceId(3))},
         nullptr},
    };
    // The notice opens on a display without a window manager.
    X11Support::tolerateXErrors();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        Rig r;
        juce::DocumentWindow window{"", juce::Colours::black, 0, false};
        window.setContentNonOwned(&r.frame.container, false);
        // Even an empty list gives "strips" an array, so the records can be added to it in place
        // below.
        auto state = stateOf({});
        for (const auto& rec : c.records)
            state["strips"].getArray()->add(rec);
        r.controller.applyMixerState(state);

        // No device: no hardware port is there; buses and masters stay.
        r.controller.dropMissingHardwarePorts();
        for (const auto& rec : c.records)
        {
            const int number = rec["index"];
            const auto settings = r.mixer.model().channelSettings((int) ChannelType::audio, number);
            ASSERT_TRUE(settings.has_value());
            const auto stored = ChannelSettings::fromVar(rec["settings"]);
            // The decoders need somewhere to put the number of the port; only the kind they return
            // matters here.
            int n = 0;
            const auto source = IoRouting::decodeSource(stored.inputId, n);
            // The expectation is worked out from the id that was stored: a mono or pair input of
            // the hardware must become none, any other source must be kept as it was.
            const bool hardwareIn =
                source == IoRouting::SourceKind::inputMono || source == IoRouting::SourceKind::inputPair;
            EXPECT_EQ(settings->inputId, hardwareIn ? IoRouting::noInputId : stored.inputId) << number;
            const auto destination = IoRouting::decodeDestination(stored.outputId, n);
            const bool hardwareOut = destination == IoRouting::DestinationKind::outputMono ||
                                     destination == IoRouting::DestinationKind::outputPair;
            EXPECT_EQ(settings->outputId, hardwareOut ? IoRouting::noOutputId : stored.outputId) << number;
        }
        if (c.message == nullptr)
        {
            // A notice may be posted rather than shown at once, so the waiting messages are run
            // first; otherwise a count of 0 would prove little.
            pumpPostedMessages();
            EXPECT_EQ(Alerts::count(), 0);
            continue;
        }
        ASSERT_TRUE(Alerts::waitForCount(1));
        EXPECT_EQ(Alerts::message(*Alerts::top()), c.message);
        Alerts::closeAll();
    }
}

TEST(MixerStateController, ARecalledSceneDropsAChannelWithoutAStripThatItDoesNotName)
{
    Rig r;
    startWithThreeAudios(r);
    auto& model = r.mixer.model();
    // A channel the window shows no strip for, as an import gives one: the model holds it alone.
    ASSERT_TRUE(model.setChannelRecord(record(ChannelType::aux, 1, "Held")));
    // The premise of the test: the model knows the channel while the window has no strip for it.
    ASSERT_EQ(r.strip(ChannelType::aux, 1), nullptr);
    ASSERT_TRUE(model.channelRecord((int) ChannelType::aux, 1).isObject());

    r.controller.recallMixerState(
        stateOf({record(ChannelType::audio, 1, "Kick"), record(ChannelType::master, 1)}));

    // The scene is the whole mixer: what it does not name goes, with a strip or without one.
    EXPECT_FALSE(model.channelRecord((int) ChannelType::aux, 1).isObject());
    EXPECT_EQ(model.findChannel((int) ChannelType::aux, 1), nullptr);
    const std::vector<std::pair<int, int>> expected{{(int) ChannelType::audio, 1},
                                                    {(int) ChannelType::master, 1}};
    // The model drops the unnamed channels during the recall itself. The strips of Snare and Hat
    // may outlast them until the delayed removal, which is why the window's order is checked only
    // after the wait.
    EXPECT_EQ(model.channelKeys(), expected);
    Rig::pastRemoval();
    EXPECT_EQ(r.order(), "a1 m1");
}

// Guards against a channel the model played without a strip being heard while a recall swaps its chain.
TEST(MixerStateController, AChannelWithoutAStripIsSilentWhileARecallChangesItsChain)
{
    // At 48000 Hz a 750 Hz tone takes 64 samples a cycle, so the measured 4096 samples hold
    // exactly 64 cycles and the amplitude is not blurred by a cut one.
    constexpr double rate = 48000.0, toneHz = 750.0;
    constexpr float amplitude = 0.1f;
    constexpr int total = 8192;
    Rig r;
    auto& model = r.mixer.model();
    ChannelSettings settings;
    settings.inputId = IoRouting::inputPairId(1);
    settings.outputId = IoRouting::masterId(1);
    // Taken before the insert is set, so this record differs from the one the model holds only by
    // its empty chain. Recalling it is what forces the chain to change.
    const auto plain = channelRecord((int) ChannelType::audio, 1, "Held", settings);
    settings.insertId[0] = 2;
    ASSERT_TRUE(model.setChannelRecord(channelRecord((int) ChannelType::audio, 1, "Held", settings)));
    ASSERT_EQ(r.strip(ChannelType::audio, 1), nullptr);
    const auto tone = Signals::sine(toneHz, rate, total, amplitude);
    // Publishes the channel, renders the tone and gives its level relative to the input, so 0 dB
    // means unchanged. Only the second half is measured, which leaves the first 4096 samples for
    // gains to settle. The tiny addend keeps the logarithm finite on silence.
    const auto heardDb = [&]
    {
        if (auto* strip = r.strip(ChannelType::audio, 1))
            model.publishChannel(*strip);
        else
            model.publishChannels();
        r.engine.order();
        const auto out = r.engine.render({tone, tone}, total);
        return Signals::db(Signals::amplitudeAt(out[0], toneHz, rate, total / 2, total / 2) / amplitude +
                           1e-12);
    };

    r.controller.recallMixerState(stateOf({plain}));
    ASSERT_NE(r.strip(ChannelType::audio, 1), nullptr);
    // No messages have been pumped since the recall, so the new strip's release is still pending
    // and the channel must be silent.
    EXPECT_LT(heardDb(), -100.0) << "silent while its chain changes";
    const auto& releases = r.controller.stripReleases();
    EXPECT_EQ(releases.pendingCount(), 1);
    // The release needs the message loop to run. The wait ends as soon as nothing is pending, and
    // fails after 5000 ms.
    ASSERT_TRUE(pumpMessagesUntil([&] { return releases.pendingCount() == 0; }, 5000));
    EXPECT_NEAR(heardDb(), 0.0, 0.05) << "heard again at its level, the gate gone";
}
