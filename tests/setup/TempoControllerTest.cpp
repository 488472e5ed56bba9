#include <gtest/gtest.h>

#include "app/VellHelp.h"
#include "effects/framework/EffectEdit.h"
#include "effects/time-pitch-colour/TransposerEffect.h"
#include "engine/AudioEngineChannel.h"
#include "engine/BeatClock.h"
#include "engine/MidiSyncReader.h"
#include "mixer/MixerChannel.h"
#include "mixer/MixerModel.h"
#include "setup/CommandRegistry.h"
#include "setup/TempoController.h"
#include "support/AllocationCounter.h"
#include "support/BeatClockGuard.h"
#include "support/BlankChannelView.h"
#include "support/ChannelRecord.h"
#include "support/TempFolder.h"
#include "support/TestSettingsFile.h"

#include <array>
#include <functional>
#include <memory>
#include <vector>

namespace
{

/** A Transposer that counts how often the toolbar key's link looked into it: every visit asks for its
    inner effects. */
struct LookedTransposer : TransposerEffect
{
    explicit LookedTransposer(int& lookCount) : looks(lookCount) {}
    void forEachInnerEffect(
        const std::function<void(InsertEffect&, const std::function<void(int, float)>&)>&) override
    {
        ++looks;
    }
    int& looks;
};

/** An audio channel shown by the test: it plays the model's running channel of its channel, as a strip
    does, whose insert slots hold the test's effects. */
struct InsertView : BlankChannelView
{
    InsertView(MixerModel& model, int number)
        : BlankChannelView(model, MixerModel::ChannelKey(0, number)), running(model.takeChannel(*this, key))
    {
        mixer.addView(*this);
    }
    ~InsertView() override
    {
        mixer.removeView(*this);
        running.stop();
        mixer.releaseChannel(*this);
    }

    MixerChannel& running;
};

/** What the sync input follows and hears as the taps come. */
enum class SyncInput
{
    ownClock,
    clockArriving,
    clockGoneQuiet,
    timecodeArriving
};

/** A window without a main component: the BPM box and the key display as texts, a mixer model whose
    channels are shown by the test and a sync input on a clock of the test's own. */
struct ToolbarFrame : TempoController::Frame
{
    ToolbarFrame()
    {
        sync.millisecondClock = []() noexcept { return 10'000.0; };
    }

    void showTempo(const juce::String& text, bool automatic, const juce::String& help) override
    {
        bpmText = text;
        bpmAutomatic = automatic;
        bpmHelp = help;
    }
    void showKey(const juce::String& text, const juce::String& description) override
    {
        keyText = text;
        keyDescription = description;
    }
    double tempoTapTime() override { return tapTimeMs; }

    /** A Transposer in the given insert slot of the audio channel with that number, at that transpose
        value, its "Toolbar" switch on or off; the channel is shown first when it is not yet. */
    InsertEffect& addTransposer(float semitones, bool linked, int channel = 1, int slot = 0)
    {
        auto* view = static_cast<InsertView*>(mixer.findView(0, channel));
        if (view == nullptr)
            view = views.emplace_back(std::make_unique<InsertView>(mixer, channel)).get();
        auto made = std::make_unique<LookedTransposer>(slotLooks);
        auto& effect = *made;
        effect.setParam(TransposerEffect::transpose, semitones);
        effect.setParam(TransposerEffect::toolbar, linked ? 1.0f : 0.0f);
        // Placed as a strip places the effect it runs: in the mixer's session, its slot told.
        view->running.placeInsert(slot, std::move(made), &mixer.editHub());
        mixer.showInsert(*view, slot, &effect);
        return effect;
    }

    /** The sync input as the case has it, its last tick or quarter frame heard 100 ms ago, or 600 ms ago
        when the clock went quiet. */
    void follow(SyncInput input)
    {
        sync.setPort(input == SyncInput::ownClock           ? ""
                     : input == SyncInput::timecodeArriving ? "mtc:*"
                                                            : "*");
        const double heard = sync.millisecondClock() - (input == SyncInput::clockGoneQuiet ? 600.0 : 100.0);
        if (input == SyncInput::timecodeArriving)
            sync.handleMessage(juce::MidiMessage::quarterFrame(0, 0), heard);
        else if (input != SyncInput::ownClock)
            sync.handleMessage(juce::MidiMessage::midiClock(), heard);
    }

    TempFolder folder;
    TestSettingsFile windowSettings{folder.file("settings.xml"), juce::PropertiesFile::Options{}};
    juce::PropertiesFile& settings = windowSettings.file();
    MixerModel mixer;
    std::vector<std::unique_ptr<InsertView>> views;
    /** How often a Transposer placed by `addTransposer` was looked into. */
    int slotLooks = 0;
    MidiSyncReader sync;
    juce::String bpmText, bpmHelp, keyText, keyDescription;
    bool bpmAutomatic = false;
    double tapTimeMs = 0.0;
};

float transposeOf(InsertEffect& effect)
{
    return effect.getParam(TransposerEffect::transpose);
}
} // namespace

TEST(TempoController, TapsSetTheMeanIntervalOfTheLastEightTapsOfASeries)
{
    struct Case
    {
        const char* what;
        std::vector<double> tapsMs;
        SyncInput sync;
        double expectedBpm;
        bool saved;
    };
    const std::vector<double> nineTaps{0, 1000, 1500, 2000, 2500, 3000, 3500, 4000, 4500};
    const Case cases[] = {
        {"two taps 500 ms apart", {0, 500}, SyncInput::ownClock, 120.0, true},
        {"uneven taps", {0, 400, 1000}, SyncInput::ownClock, 120.0, true},
        {"the ninth tap drops the first", nineTaps, SyncInput::ownClock, 120.0, true},
        {"one tap alone", {0}, SyncInput::ownClock, 90.0, false},
        {"a pause longer than 2 s starts a new series", {0, 2500}, SyncInput::ownClock, 90.0, false},
        {"after a pause the series counts from its first tap",
         {0, 2500, 3250},
         SyncInput::ownClock,
         80.0,
         true},
        {"too fast", {0, 100}, SyncInput::ownClock, 300.0, true},
        {"an external clock arrives", {0, 500}, SyncInput::clockArriving, 90.0, false},
        {"the external clock went quiet", {0, 500}, SyncInput::clockGoneQuiet, 120.0, true},
        {"time code arrives, which has no tempo", {0, 500}, SyncInput::timecodeArriving, 120.0, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        BeatClockGuard guard;
        ToolbarFrame frame;
        TempoController tempo(frame.sync, frame.mixer, frame.windowSettings, frame);
        tempo.setTempo(90.0, false);
        BeatClock::restartPending().store(false);
        frame.follow(c.sync);
        for (double t : c.tapsMs)
            tempo.tapTempo(t);
        EXPECT_DOUBLE_EQ(tempo.getTempo(), c.expectedBpm);
        EXPECT_FLOAT_EQ(BeatClock::bpm().load(), (float) tempo.getTempo());
        EXPECT_EQ(BeatClock::tempoSource().load(), BeatClock::manualTempo);
        EXPECT_EQ(frame.settings.containsKey("tempoBpm"), c.saved);
        // Every tap the controller takes starts the beat again.
        EXPECT_EQ(BeatClock::restartPending().load(), c.sync != SyncInput::clockArriving);
    }
}

TEST(TempoController, TheBpmBoxReadsTypedTextAndFollowsTheSharedTempo)
{
    BeatClockGuard guard;
    ToolbarFrame frame;
    TempoController tempo(frame.sync, frame.mixer, frame.windowSettings, frame);
    struct Case
    {
        const char* typed;
        double expected;
        bool saved;
    };
    const Case cases[] = {
        {"98,6", 98.6, true},
        {"1000", 300.0, true},
        {"12 bpm", 30.0, true},
        // No digits: the tempo that sounds becomes the manual one, not stored.
        {"fast", 133.0, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.typed);
        frame.settings.clear();
        BeatClock::bpm().store(133.0f);
        BeatClock::tempoSource().store(BeatClock::detectedTempo);
        tempo.bpmTextEdited(c.typed);
        EXPECT_DOUBLE_EQ(tempo.getTempo(), c.expected);
        EXPECT_FLOAT_EQ(BeatClock::bpm().load(), (float) c.expected);
        EXPECT_EQ(BeatClock::tempoSource().load(), BeatClock::manualTempo);
        EXPECT_EQ(frame.bpmText, juce::String(c.expected, 1) + " BPM");
        EXPECT_EQ(tempo.tempoText(), frame.bpmText) << "the controller keeps the text it shows";
        EXPECT_FALSE(frame.bpmAutomatic);
        EXPECT_EQ(frame.settings.containsKey("tempoBpm"), c.saved);
        if (c.saved)
            EXPECT_DOUBLE_EQ(frame.settings.getDoubleValue("tempoBpm"), c.expected);
    }

    // A detected tempo is shown in the accent colour with its own help; a change below 0.05 BPM is not
    // shown again.
    BeatClock::bpm().store(128.3f);
    BeatClock::tempoSource().store(BeatClock::detectedTempo);
    tempo.followSharedTempo();
    EXPECT_EQ(frame.bpmText, "128.3 BPM");
    EXPECT_TRUE(frame.bpmAutomatic);
    EXPECT_EQ(frame.bpmHelp, VellHelp::text("h.tb.bpmAuto"));
    BeatClock::bpm().store(128.34f);
    tempo.followSharedTempo();
    EXPECT_EQ(frame.bpmText, "128.3 BPM");
    BeatClock::tempoSource().store(BeatClock::midiClockTempo);
    BeatClock::bpm().store(140.0f);
    tempo.followSharedTempo();
    EXPECT_EQ(frame.bpmText, "140.0 BPM");
    EXPECT_EQ(tempo.tempoText(), "140.0 BPM");
    EXPECT_EQ(frame.bpmHelp, VellHelp::text("h.tb.bpmExt"));
}

TEST(TempoController, LinkedTransposersFollowTheToolbarKeyAndAnEditedOneMovesIt)
{
    ToolbarFrame frame;
    TempoController tempo(frame.sync, frame.mixer, frame.windowSettings, frame);
    auto& first = frame.addTransposer(0.0f, true, 1, 0);
    auto& loose = frame.addTransposer(5.0f, false, 1, 2);
    auto& second = frame.addTransposer(0.0f, true, 2, 3);
    tempo.syncTransposeLink();
    EXPECT_EQ(tempo.getToolbarKey(), 0);

    // Edited in its own editor: the key and the other linked one follow; the unlinked one stays.
    EffectEdit::write(second, TransposerEffect::transpose, 3.0f);
    tempo.syncTransposeLink();
    EXPECT_EQ(tempo.getToolbarKey(), 3);
    EXPECT_FLOAT_EQ(transposeOf(first), 3.0f);
    EXPECT_FLOAT_EQ(transposeOf(loose), 5.0f);
    EXPECT_EQ(frame.keyText, "Key +3");
    EXPECT_EQ(frame.keyDescription, "Current key: 3 notes");

    // The key steps stop at the limits; 0 goes back to no transposition.
    for (int i = 0; i < 12; ++i)
        tempo.bumpTranspose(1);
    EXPECT_EQ(tempo.getToolbarKey(), 12);
    EXPECT_EQ(frame.keyText, "Key +12");
    EXPECT_FLOAT_EQ(transposeOf(second), 12.0f);
    tempo.bumpTranspose(0);
    for (int i = 0; i < 2; ++i)
        tempo.bumpTranspose(-1);
    EXPECT_EQ(frame.keyText, "Key -2");
    EXPECT_FLOAT_EQ(transposeOf(first), -2.0f);
    EXPECT_FLOAT_EQ(transposeOf(loose), 5.0f);

    // A Transposer switched to the toolbar takes the key; one switched off keeps its value.
    EffectEdit::write(loose, TransposerEffect::toolbar, 1.0f);
    EffectEdit::write(first, TransposerEffect::toolbar, 0.0f);
    tempo.syncTransposeLink();
    EXPECT_EQ(tempo.getToolbarKey(), -2);
    EXPECT_FLOAT_EQ(transposeOf(loose), -2.0f);
    tempo.bumpTranspose(-1);
    EXPECT_FLOAT_EQ(transposeOf(first), -2.0f);
    EXPECT_FLOAT_EQ(transposeOf(loose), -3.0f);

    // A recalled key reaches every linked Transposer at the next check, even one at another value.
    EffectEdit::write(second, TransposerEffect::transpose, 7.0f);
    tempo.setToolbarKey(5);
    tempo.syncTransposeLink();
    EXPECT_EQ(tempo.getToolbarKey(), 5);
    EXPECT_FLOAT_EQ(transposeOf(second), 5.0f);
    EXPECT_FLOAT_EQ(transposeOf(loose), 5.0f);
    EXPECT_EQ(frame.keyText, "Key +5");
}

// Guards against the key's link looking for Transposers in the strips only: a channel the mixer holds
// without a strip plays the Transposer its record names, which follows the key and moves it as well.
TEST(TempoController, AHeldChannelsLinkedTransposerFollowsTheToolbarKeyAndMovesIt)
{
    ToolbarFrame frame;
    TempoController tempo(frame.sync, frame.mixer, frame.windowSettings, frame);
    auto& shown = frame.addTransposer(0.0f, true, 1, 0);
    ChannelSettings settings;
    settings.insertId[2] = TransposerEffect::identity.typeId;
    settings.insertParams[2] = {0.0, 0.0, 50.0, 100.0, 1.0};
    settings.insertNp[2] = TransposerEffect::paramCount;
    ASSERT_TRUE(frame.mixer.setChannelRecord(channelRecord(0, 4, "Held", settings)));
    ASSERT_EQ(frame.mixer.findView(0, 4), nullptr);
    auto* running = frame.mixer.findChannel(0, 4);
    ASSERT_NE(running, nullptr);
    auto* held = running->insertEffects()[2].get();
    ASSERT_NE(held, nullptr) << "the record's Transposer plays";
    ASSERT_EQ(held->typeId(), TransposerEffect::identity.typeId);

    tempo.syncTransposeLink();
    for (int i = 0; i < 3; ++i)
        tempo.bumpTranspose(1);
    EXPECT_FLOAT_EQ(transposeOf(*held), 3.0f) << "the held one follows the key";
    EXPECT_FLOAT_EQ(transposeOf(shown), 3.0f);

    EffectEdit::write(*held, TransposerEffect::transpose, -4.0f);
    tempo.syncTransposeLink();
    EXPECT_EQ(tempo.getToolbarKey(), -4) << "an edit of the held one moves the key";
    EXPECT_FLOAT_EQ(transposeOf(shown), -4.0f);
}

// The link is checked at every tick of the main window: a check that finds nothing new allocates
// nothing, and a Transposer linked after such checks still takes the key at the next one.
TEST(TempoController, ARestingLinkCheckAllocatesNothingAndALaterLinkedTransposerStillTakesTheKey)
{
    for (const bool anyLinked : {false, true})
    {
        SCOPED_TRACE(anyLinked ? "two linked Transposers" : "none linked");
        ToolbarFrame frame;
        TempoController tempo(frame.sync, frame.mixer, frame.windowSettings, frame);
        if (anyLinked)
        {
            frame.addTransposer(0.0f, true, 1, 0);
            frame.addTransposer(0.0f, true, 2, 1);
        }
        auto& late = frame.addTransposer(4.0f, false, 1, 2);
        tempo.setToolbarKey(-3);
        tempo.syncTransposeLink();
        {
            AllocationCounter counter;
            for (int i = 0; i < 10; ++i)
                tempo.syncTransposeLink();
            if (AllocationCounter::available())
                EXPECT_EQ(counter.count(), 0) << "allocations in 10 resting checks";
        }
        EffectEdit::write(late, TransposerEffect::toolbar, 1.0f);
        tempo.syncTransposeLink();
        EXPECT_FLOAT_EQ(transposeOf(late), -3.0f);
        EXPECT_EQ(tempo.getToolbarKey(), -3);
        // Linked from then on: an edit of its own moves the key.
        EffectEdit::write(late, TransposerEffect::transpose, 2.0f);
        tempo.syncTransposeLink();
        EXPECT_EQ(tempo.getToolbarKey(), 2);
    }
}

// Guards against a toolbar control that the window shows but nothing drives.
TEST(TempoController, TheToolbarControlsDriveTheTempoAndTheKey)
{
    BeatClockGuard guard;
    ToolbarFrame frame;
    CommandRegistry registry;
    juce::Label bpmBox;
    juce::TextButton tap, keyDown, key, keyUp;
    TempoController tempo(frame.sync, frame.mixer, frame.windowSettings, frame);
    EXPECT_TRUE(tempo.learnTargets().isEmpty());
    tempo.installControls({bpmBox, tap, keyDown, key, keyUp}, registry);

    bpmBox.setText("140", juce::sendNotificationSync);
    EXPECT_DOUBLE_EQ(tempo.getTempo(), 140.0);
    for (double at : {1000.0, 1500.0})
    {
        frame.tapTimeMs = at;
        tap.onClick();
    }
    EXPECT_DOUBLE_EQ(tempo.getTempo(), 120.0) << "two taps half a second apart on the frame's clock";

    auto& transposer = frame.addTransposer(0.0f, true);
    struct Step
    {
        juce::Button* button;
        int key;
    };
    for (auto [button, expected] : {Step{&keyUp, 1}, Step{&keyUp, 2}, Step{&keyDown, 1}, Step{&key, 0}})
    {
        button->onClick();
        EXPECT_EQ(tempo.getToolbarKey(), expected);
        EXPECT_FLOAT_EQ(transposeOf(transposer), (float) expected);
    }
    EXPECT_EQ(tempo.learnTargets(),
              juce::StringArray({"app/tapTempo", "app/transposeDown", "app/transposeUp"}));
}

// Guards against the link walking every slot of every channel at each tick of a mixer at rest: it
// follows the changes it is told of, and each kind of change still reaches it at the next check.
TEST(TempoController, ARestingLinkLooksIntoNoSlotAndEveryChangeIsStillFollowed)
{
    struct Case
    {
        const char* what;
        std::function<void(ToolbarFrame&, TempoController&, InsertEffect& linked, InsertEffect& loose)>
            change;
        int key;           // the toolbar key after the next check
        float linkedValue; // the linked Transposer's value then
        float looseValue;  // the other Transposer's value then
    };
    const Case cases[] = {
        {"a linked one edited",
         [](auto&, auto&, auto& linked, auto&)
         { EffectEdit::write(linked, TransposerEffect::transpose, 4.0f); },
         4, 4.0f, 5.0f},
        {"another one switched to the toolbar",
         [](auto&, auto&, auto&, auto& loose) { EffectEdit::write(loose, TransposerEffect::toolbar, 1.0f); },
         -2, -2.0f, -2.0f},
        {"a key recalled", [](auto&, auto& tempo, auto&, auto&) { tempo.setToolbarKey(7); }, 7, 7.0f, 5.0f},
        {"a channel added with a linked one",
         [](auto& frame, auto&, auto&, auto& loose)
         {
             auto& added = frame.addTransposer(9.0f, true, 3, 1);
             EXPECT_FLOAT_EQ(transposeOf(added), 9.0f);
             juce::ignoreUnused(loose);
         },
         -2, -2.0f, 5.0f},
        {"a linked one put into an empty slot",
         [](auto& frame, auto&, auto&, auto&) { frame.addTransposer(1.0f, true, 1, 2); }, -2, -2.0f, 5.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        ToolbarFrame frame;
        TempoController tempo(frame.sync, frame.mixer, frame.windowSettings, frame);
        auto& linked = frame.addTransposer(0.0f, true, 1, 0);
        auto& loose = frame.addTransposer(5.0f, false, 2, 0);
        tempo.setToolbarKey(-2);
        for (int i = 0; i < 3 * TransposeLinkWatch::looksAfterChange; ++i)
            tempo.syncTransposeLink();
        ASSERT_FLOAT_EQ(transposeOf(linked), -2.0f);
        frame.slotLooks = 0;
        for (int i = 0; i < 30; ++i)
            tempo.syncTransposeLink();
        EXPECT_EQ(frame.slotLooks, 0) << "slots looked into by a second of resting checks";

        c.change(frame, tempo, linked, loose);
        tempo.syncTransposeLink();
        EXPECT_EQ(tempo.getToolbarKey(), c.key);
        EXPECT_FLOAT_EQ(transposeOf(linked), c.linkedValue);
        EXPECT_FLOAT_EQ(transposeOf(loose), c.looseValue);
        if (auto* view = frame.mixer.findView(0, 3))
            EXPECT_FLOAT_EQ(transposeOf(*static_cast<InsertView*>(view)->running.insertEffects()[1]), -2.0f)
                << "a newly linked one takes the key";
        if (auto& replaced = static_cast<InsertView*>(frame.mixer.findView(0, 1))->running.insertEffects()[2])
            EXPECT_FLOAT_EQ(transposeOf(*replaced), -2.0f) << "a newly linked one takes the key";
    }
}
