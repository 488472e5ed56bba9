/*
 * Drives a channel strip's four-slot insert section end to end and checks it from several sides:
 * the slot's chooser and bypass button, the mixer model's record, the engine's atomic slot
 * pointers, the editor windows and the rendered sound. A typical test sets a choice, runs a tick
 * so strip and engine catch up, then renders blocks through the rig or compares effect pointers. A
 * choice made through the menu helper spreads to the other selected channels, while one set
 * straight on the chooser stays on its strip, so the helper a test uses is part of what it tests.
 * Choice id 1 stands for an empty slot throughout.
 */
#include <gtest/gtest.h>

#include "effects/dynamics-eq/Utility.h"
#include "effects/framework/EffectEdit.h"
#include "effects/framework/EffectRegistry.h"
#include "effects/framework/EffectTypes.h"
#include "effects/framework/InsertEffect.h"
#include "effects/time-pitch-colour/MeterSuiteEffect.h"
#include "engine/AudioEngineChannel.h"
#include "mixer/InsertRecordWatch.h"
#include "mixer/MixerChannel.h"
#include "strip/StripButtons.h"
#include "effects/framework/ui/EffectWindow.h"
#include "support/AllocationCounter.h"
#include "support/ChannelRecord.h"
#include "support/MessagePump.h"
#include "support/ScreenReaderRunning.h"
#include "support/Signals.h"
#include "support/StripMixer.h"
#include "support/WindowManagedTest.h"
#include "support/X11Support.h"

#include <cmath>

using Settings = ChannelStrip::Settings;

namespace
{
constexpr int testToneType = 27; // a 1 kHz sine at -18 dBFS in place of the input
constexpr int delayType = 6;     // echoes every 375 ms, feedback 35 %
constexpr int compressorType = 4;
// Both tones fit the 4800-sample measuring window in whole cycles, 75 for 750 Hz and 100 for 1000
// Hz in 100 ms, so neither leaks into the reading of the other.
constexpr double inputHz = 750.0;
constexpr double testToneHz = 1000.0;
const double testToneAmplitude = std::pow(10.0, -18.0 / 20.0);

/** A choice set on the chooser from outside its menu, as pasted or applied settings set it. */
void setChoice(ChannelStrip& strip, int slot, int id)
{
    // The item has to be in the list first: a combo box takes its text from the item with the
    // selected id and would show none for an id it doesn't list. The synchronous notification then
    // runs onChange before this returns, so a caller can check the result on its next line.
    strip.ensureInsertItem(slot, id, {});
    strip.insertBox(slot).setSelectedId(id, juce::sendNotificationSync);
}

/** The amplitude at a frequency on output 1 over the last 100 ms (whole cycles of both tones) of a run
    with a 0.5 tone in. */
double amplitudeOut(StripMixer& mix, double hz, int length = 9600)
{
    // A length below 4800 would put the start of the measuring window before the first sample.
    // With the default 9600 the first 4800 samples let the effects settle and the last 4800 are
    // measured.
    const auto tone = Signals::sine(inputHz, mix.rig.sampleRate, length, 0.5f);
    const auto out = mix.rig.render({tone, tone}, length);
    return Signals::amplitudeAt(out[0], hz, mix.rig.sampleRate, length - 4800, 4800);
}

/** Effect editors open as real windows. */
class InsertSlots : public WindowManagedTest
{
protected:
    // Held by the fixture because the strips and the StripMixer in each test body are built on it:
    // locals of the body are destroyed before the fixture's members, so the mixer outlives them.
    MixerStrips mixer;
};
} // namespace

TEST_F(InsertSlots, ABuiltInChoiceSoundsFromTheNextUpdateOnEveryTargetAndOpensItsEditorWhereChosen)
{
    StripMixer mix{mixer};
    ChannelStrip a(mixer, ChannelType::audio, 1), b(mixer, ChannelType::audio, 2),
        c(mixer, ChannelType::audio, 3);
    for (auto* s : {&a, &b, &c})
    {
        s->applySettings(StripMixer::onPairOne());
        s->setSelected(true);
    }
    // The first tick and the reading after it give the baseline. Without it, a strip that never
    // reached the output would pass the later check that the input has gone.
    mix.tick({&a, &b, &c});
    EXPECT_NEAR(amplitudeOut(mix, inputHz), 1.5, 0.05) << "three strips of a 0.5 tone";

    // Goes through the menu helper and not setChoice, since the spread to b and c and the editor
    // opening on a both depend on the choice being the user's own.
    StripMixer::chooseFromMenu(a, 1, testToneType);
    for (auto* s : {&b, &c})
        EXPECT_EQ(s->insertId(1), testToneType) << "the choice reaches the other selected strips";
    for (auto* s : {&a, &b, &c})
    {
        ASSERT_NE(s->insertEffect(1), nullptr) << "the model makes it at once, before any update";
        // The engine's slot holds the very pointer the strip reports, so the effect that is edited
        // is the one that plays, with no copy in between.
        EXPECT_EQ(s->engineChannel().inserts[1].load(), s->insertEffect(1));
    }

    mix.tick({&a, &b, &c});
    for (auto* s : {&a, &b, &c})
    {
        ASSERT_NE(s->insertEffect(1), nullptr);
        EXPECT_EQ(s->insertEffect(1)->typeId(), testToneType);
        EXPECT_EQ(s->engineChannel().inserts[1].load(), s->insertEffect(1));
    }
    // Each strip puts out the tone at 10^(-18/20), about 0.126, so three in phase add up to about
    // 0.378. A strip that missed the choice would pull the sum down by a third, well outside the
    // 0.02 tolerance.
    EXPECT_NEAR(amplitudeOut(mix, testToneHz), 3.0 * testToneAmplitude, 0.02);
    EXPECT_LT(amplitudeOut(mix, inputHz), 1e-3) << "the tone replaces the input";

    ASSERT_NE(a.insertEditorWindow(1), nullptr) << "the editor opens where the user chose";
    EXPECT_TRUE(a.insertEditorWindow(1)->isOnDesktop());
    EXPECT_TRUE((bool) a.insertBox(1).getProperties()["fxOpen"]);
    EXPECT_EQ(b.insertEditorWindow(1), nullptr);
    EXPECT_EQ(c.insertEditorWindow(1), nullptr);

    // Clearing the slot on one strip clears it everywhere, closes the editor and silences the tone.
    StripMixer::chooseFromMenu(a, 1, 1);
    // The choice of id 1 just made is the empty item. Unlike the choice of an effect, its sound is
    // checked after this tick, when the strips have no effect left and the input is heard again at
    // 1.5.
    mix.tick({&a, &b, &c});
    for (auto* s : {&a, &b, &c})
        EXPECT_EQ(s->insertEffect(1), nullptr);
    EXPECT_EQ(a.insertEditorWindow(1), nullptr);
    EXPECT_FALSE((bool) a.insertBox(1).getProperties()["fxOpen"]);
    EXPECT_LT(amplitudeOut(mix, testToneHz), 1e-4);
    EXPECT_NEAR(amplitudeOut(mix, inputHz), 1.5, 0.05);
}

TEST_F(InsertSlots, AChoiceNotMadeInAMenuStaysOnItsStripAndAnInstrumentKeepsItsFirstSlot)
{
    StripMixer mix{mixer};
    ChannelStrip a(mixer, ChannelType::audio, 1), b(mixer, ChannelType::audio, 2);
    ChannelStrip inst(mixer, ChannelType::instrument, 1), inst2(mixer, ChannelType::instrument, 2);
    // All four are selected before the first choice, so when a choice fails to reach one of them
    // the cause is how it was made or which slot it was for, not a missing selection.
    for (auto* s : {&a, &b, &inst, &inst2})
        s->setSelected(true);

    setChoice(a, 3, compressorType);
    EXPECT_EQ(b.insertId(3), 1) << "set from outside a menu: not spread";

    // The same effect type goes to slot 0 and then to slot 2, so the slot is the one difference
    // between the choice the instrument strips refuse and the one they take.
    StripMixer::chooseFromMenu(a, 0, compressorType);
    EXPECT_EQ(b.insertId(0), compressorType);
    EXPECT_EQ(inst.insertId(0), 1) << "an audio strip's choice never replaces an instrument";
    EXPECT_EQ(inst2.insertId(0), 1);

    StripMixer::chooseFromMenu(a, 2, compressorType);
    EXPECT_EQ(inst.insertId(2), compressorType) << "the instrument's other slots follow";
}

TEST_F(InsertSlots, AChoiceItsValuesAndItsBypassSpreadThroughTheModelAndTheOtherStripOnlyShowsThem)
{
    constexpr int audio = (int) ChannelType::audio;
    StripMixer mix{mixer};
    ScreenReaderRunning reader;
    ChannelStrip a(mixer, ChannelType::audio, 1), b(mixer, ChannelType::audio, 2);
    reader.listensTo(a);
    // Channel 3 gets a record but no ChannelStrip, which shows that the spread runs in the model
    // and doesn't need a strip on the receiving side.
    ASSERT_TRUE(mixer.model().setChannelRecord(channelRecord(audio, 3, "held")));
    for (auto* s : {&a, &b})
        s->setSelected(true);
    // Selected through the model because there is no strip whose setSelected could be called.
    ASSERT_TRUE(mixer.model().setSelected(audio, 3, true));
    auto& held = *mixer.model().findChannel(audio, 3);
    // The other strip's slot controls count their callbacks: none of them runs.
    int calls = 0;
    for (int i = 0; i < ChannelStrip::numInsertSlots; ++i)
    {
        auto& box = b.insertBox(i);
        // The capture moves the old callback out before the assignment replaces it, so the strip's
        // own handler still runs inside the counting one. Replacing it outright would disable the
        // slot and hide a handler that ought not to have run.
        box.onChange = [&calls, own = std::move(box.onChange)]
        {
            ++calls;
            own();
        };
        auto& bypass = b.bypassButton(i);
        bypass.onClick = [&calls, own = std::move(bypass.onClick)]
        {
            ++calls;
            own();
        };
    }

    StripMixer::chooseFromMenu(a, 1, EffectTypeId::utility);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(b.insertBox(1).getSelectedId(), EffectTypeId::utility) << "shown on the other strip";
    EXPECT_EQ(b.insertId(1), EffectTypeId::utility);
    ASSERT_NE(b.insertEffect(1), nullptr);
    EXPECT_EQ(b.insertEditorWindow(1), nullptr) << "its editor opens only where it was chosen";
    ASSERT_NE(held.insertEffects()[1], nullptr) << "a channel without a strip takes it too";
    EXPECT_EQ(held.insertEffects()[1]->typeId(), EffectTypeId::utility);
    // The count leaves out the channel where the choice was made: b and the held channel 3 make 2.
    EXPECT_TRUE(reader.heard("Plug-in also put in 2 other channels"));

    // No tick follows, so the values must have reached both other channels by the time the write
    // returns.
    EffectEdit::write(*a.insertEffect(1), Utility::gain, -12.0f);
    EXPECT_FLOAT_EQ(b.insertEffect(1)->getParam(Utility::gain), -12.0f);
    EXPECT_FLOAT_EQ(held.insertEffects()[1]->getParam(Utility::gain), -12.0f);

    // A click of the slot's switch: bypassed on every channel, shown on the other strip.
    auto& bypass = a.bypassButton(1);
    // Setting the state without notification runs no handler, so the click is completed by calling
    // onClick by hand. It is a's handler, which isn't wrapped, and so calls stays 0 unless b's
    // controls are triggered in turn.
    bypass.setToggleState(true, juce::dontSendNotification);
    bypass.onClick();
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(b.bypassButton(1).getToggleState());
    for (auto* record : {&a.engineChannel(), &b.engineChannel(), &held.engineChannel()})
        EXPECT_TRUE(record->insertBypassed[1].load()) << "left out from the next block";
    EXPECT_TRUE(mixer.model().channelSettings(audio, 3)->insertBypassed[1]);

    // A quiet set of the switch or the chooser only shows a state: the model keeps its own, and what a
    // slot holds is the model's record.
    b.bypassButton(1).setToggleState(false, juce::dontSendNotification);
    EXPECT_TRUE(mixer.model().shownValues(b).settings.insertBypassed[1]);
    b.ensureInsertItem(2, compressorType, {});
    b.insertBox(2).setSelectedId(compressorType, juce::dontSendNotification);
    EXPECT_EQ(b.insertId(2), 1);
    EXPECT_EQ(b.insertEffect(2), nullptr);
}

TEST_F(InsertSlots, RemovedEffectsRingOutOnlyWhenTheyAreUnbypassedReverbsOrDelays)
{
    struct Case
    {
        const char* what;
        int type;
        bool bypassed;
        bool ringsOut;
    };
    // The bypassed delay differs from the first case in nothing but its bypass, and the compressor
    // differs in its type, so each condition for ringing out is tested alone.
    for (const auto& k :
         {Case{"delay", delayType, false, true}, Case{"bypassed delay", delayType, true, false},
          Case{"compressor", compressorType, false, false}})
    {
        StripMixer mix{mixer};
        ChannelStrip voice(mixer, ChannelType::audio, 1);
        voice.applySettings(StripMixer::onPairOne());
        setChoice(voice, 0, k.type);
        voice.setInsertBypass(0, k.bypassed);
        mix.tick({&voice});
        ASSERT_NE(voice.insertEffect(0), nullptr) << k.what;

        // The burst lasts 100 ms and the silence 1 s. Echoes 375 ms apart put the first two, at
        // about 375 and 750 ms from the start of the burst, inside the silent stretch, so a
        // surviving delay has something to show there.
        const int burst = 4800, rest = 48000;
        auto input = Signals::sine(inputHz, mix.rig.sampleRate, burst, 0.5f);
        mix.rig.render({input, input}, burst);
        // Taken before the removal so that the check below counts just the effect removed here,
        // whatever the engine has retired earlier.
        const int retiredBefore = mix.rig.engine.retiredCount();

        setChoice(voice, 0, 1);
        mix.tick({&voice});
        EXPECT_EQ(voice.insertEffect(0), nullptr) << k.what;
        EXPECT_EQ(voice.engineChannel().inserts[0].load(), nullptr) << k.what;
        // Waiting and running tails are added together because the handover from one to the other
        // may or may not have happened yet. A removed effect goes one of two ways: 1 tail and 0
        // retired when it rings out, 0 tails and 1 retired when it doesn't.
        EXPECT_EQ(mix.rig.engine.pendingTailCount() + mix.rig.engine.activeTailCount(), k.ringsOut ? 1 : 0)
            << k.what;
        EXPECT_EQ(mix.rig.engine.retiredCount() - retiredBefore, k.ringsOut ? 0 : 1) << k.what;

        // Silence in: whatever sounds now is the removed effect's tail.
        const auto after = mix.rig.render({}, rest);
        const double tail = Signals::rms(after[0], 0, rest);
        if (k.ringsOut)
            EXPECT_GT(Signals::db(tail), -40.0) << k.what << ": the echoes go on";
        else
            EXPECT_LT(Signals::db(tail), -100.0) << k.what << ": silent at once";
    }
}

TEST_F(InsertSlots, TheAudioThreadAllocatesNothingWhileEffectsComeGoAndRingOut)
{
    if (!AllocationCounter::available())
        GTEST_SKIP() << "this build counts no allocations";
    StripMixer mix{mixer};
    ChannelStrip voice(mixer, ChannelType::audio, 1);
    voice.applySettings(StripMixer::onPairOne());
    // The tone and the vector holding it are built before a counter exists, so the test's own
    // buffers don't show up in the count. The tone has the length of the largest block, enough for
    // the block size used below.
    const auto tone = Signals::sine(inputHz, mix.rig.sampleRate, EngineRig::maxSamples, 0.5f);
    const std::vector<EngineRig::Signal> stereo{tone, tone};
    // The order matters: the delay must have played before the test tone replaces it, so that its
    // tail runs during the counted blocks of the second pass. The last pass empties the slot.
    for (int type : {delayType, testToneType, 1})
    {
        setChoice(voice, 0, type);
        mix.tick({&voice});
        // Four uncounted blocks let the engine take up the change and fill the delay line with
        // sound before counting starts.
        for (int warm = 0; warm < 4; ++warm)
            mix.rig.runBlock(mix.rig.block, stereo);
        // Made anew for each type, after the choice and the tick, because making an effect on this
        // thread may allocate; the rule covers the blocks that follow.
        AllocationCounter counter;
        for (int i = 0; i < 20; ++i)
            mix.rig.runBlock(mix.rig.block, stereo);
        EXPECT_EQ(counter.count(), 0) << "blocks after type " << type;
    }
    EXPECT_GE(mix.rig.engine.activeTailCount(), 1) << "the delay's tail ran in the counted blocks";
}

TEST_F(InsertSlots, TheEditorRemembersItsSizeUntilTheEffectIsReplacedAndClosesAsynchronously)
{
    StripMixer mix{mixer};
    ChannelStrip voice(mixer, ChannelType::audio, 1);
    voice.applySettings(StripMixer::onPairOne());
    setChoice(voice, 2, compressorType);
    mix.tick({&voice});
    auto* window = dynamic_cast<EffectWindow*>(voice.insertEditorWindow(2));
    ASSERT_NE(window, nullptr) << "a new effect opens its editor";
    EXPECT_TRUE(voice.openInsertEditor(2));
    EXPECT_EQ(voice.insertEditorWindow(2), window) << "an open editor is brought to the front, not doubled";
    EXPECT_FALSE(voice.openInsertEditor(1)) << "an empty slot has no editor";
    EXPECT_FALSE(voice.openInsertEditor(7));
    EXPECT_TRUE(window->getName().contains(voice.getName() + " - "));
    // The window's callback is called directly with a size. Sizes are stored as width and height
    // pairs, so slot 2 uses entries 2 * 2 = 4 and 2 * 2 + 1 = 5.
    window->onResized(640, 420);
    EXPECT_EQ(voice.fxWindowSizes[4], 640);
    EXPECT_EQ(voice.fxWindowSizes[5], 420);

    window->closeButtonPressed();
    // The close request returns while the window may still exist; it goes once messages are
    // dispatched, so the test pumps them for up to 5 seconds and must not use the window pointer
    // afterwards.
    ASSERT_TRUE(pumpMessagesUntil([&] { return voice.insertEditorWindow(2) == nullptr; }, 5000));
    EXPECT_EQ(voice.fxWindowSizes[4], 640) << "the size outlives the window";

    // A different type in the same slot resets the stored size to 0, so the size chosen for the
    // compressor isn't applied to the delay.
    setChoice(voice, 2, delayType);
    mix.tick({&voice});
    EXPECT_EQ(voice.fxWindowSizes[4], 0) << "but not the effect";
}

TEST_F(InsertSlots, AStripThatIsGoingAwayKeepsItsEffectsForTheMainWindowToRingOut)
{
    StripMixer mix{mixer};
    ChannelStrip voice(mixer, ChannelType::audio, 1);
    voice.applySettings(StripMixer::onPairOne());
    setChoice(voice, 0, delayType);
    mix.tick({&voice});
    // Kept to compare identity: the checks at the end need this very delay, with its echoes, and
    // not a fresh one of the same type.
    auto* delay = voice.insertEffect(0);
    ASSERT_NE(delay, nullptr);
    voice.closeInsertEditor(0);

    // Set once the delay is in place, because from here on the tick must neither empty slot 0 nor
    // fill slot 1. Set earlier, it would have kept the delay itself from being made.
    voice.goingAway = true;
    setChoice(voice, 0, 1);
    setChoice(voice, 1, compressorType);
    mix.tick({&voice});
    EXPECT_EQ(voice.insertEffect(0), delay);
    EXPECT_EQ(voice.insertEffect(1), nullptr);
    EXPECT_EQ(voice.engineChannel().inserts[0].load(), delay);
}

TEST_F(InsertSlots, AnEffectWindowSizeFromAProjectFitsTheScreen)
{
    ChannelStrip strip(mixer, ChannelType::audio, 1);
    auto record = strip.toChannelVar();
    auto* settings = record["settings"].getDynamicObject();
    ASSERT_NE(settings, nullptr);
    juce::Array<juce::var> ids{2, 1, 1, 1};
    settings->setProperty("insertId", ids);
    // Four width and height pairs, one for each slot. Slot 0 gets 90000 by 70000, larger than a
    // real screen, and the zeros leave the other slots without a stored size.
    record.getDynamicObject()->setProperty("fxWin", juce::Array<juce::var>{90000, 70000, 0, 0, 0, 0, 0, 0});
    strip.applyChannelVar(record);
    ASSERT_NE(strip.insertEffect(0), nullptr);
    ASSERT_TRUE(strip.openInsertEditor(0));
    auto* window = strip.insertEditorWindow(0);
    ASSERT_NE(window, nullptr);
    const auto* screen =
        juce::Desktop::getInstance().getDisplays().getDisplayForRect(window->getScreenBounds());
    ASSERT_NE(screen, nullptr);
    EXPECT_LE(window->getWidth(), screen->userArea.getWidth());
    EXPECT_LE(window->getHeight(), screen->userArea.getHeight());
    // A lower bound as well, so that a fit which shrinks the window to next to nothing doesn't
    // pass.
    EXPECT_GT(window->getWidth(), 100);
    strip.closeInsertEditor(0);
}

// Regression: Meter Suites were listed for the whole process, so one mixer's meter views found the
// suites of every other mixer's slots.
TEST(InsertSlotMeterSuites, ASuiteInASlotIsListedWithItsOwnMixersEngineUntilItLeavesTheSlot)
{
    // Two mixers, each with its own engine and one strip with the same type and number, so a list
    // shared across the process would show up as two suites in each.
    MixerStrips first, second;
    StripMixer firstMix{first}, secondMix{second};
    ChannelStrip a(first, ChannelType::audio, 1), b(second, ChannelType::audio, 1);
    auto settings = StripMixer::onPairOne();
    settings.insertId[0] = EffectTypeId::meterSuite;
    for (auto* strip : {&a, &b})
        strip->applySettings(settings);
    firstMix.tick({&a});
    secondMix.tick({&b});
    auto* inA = dynamic_cast<MeterSuiteEffect*>(a.insertEffect(0));
    auto* inB = dynamic_cast<MeterSuiteEffect*>(b.insertEffect(0));
    ASSERT_NE(inA, nullptr);
    ASSERT_NE(inB, nullptr);
    auto& listA = firstMix.rig.engine.meterSuites();
    auto& listB = secondMix.rig.engine.meterSuites();
    // Compares the whole list, which rules out both a missing suite and one that belongs to the
    // other mixer.
    EXPECT_EQ(listA.suites(), (std::vector<MeterSuiteEffect*>{inA}));
    EXPECT_EQ(listB.suites(), (std::vector<MeterSuiteEffect*>{inB}));

    // Cleared, it leaves at once, however long the engine keeps it before it is deleted.
    StripMixer::chooseFromMenu(a, 0, 1);
    firstMix.tick({&a});
    EXPECT_EQ(a.insertEffect(0), nullptr);
    EXPECT_TRUE(listA.empty());
    EXPECT_EQ(listB.suites(), (std::vector<MeterSuiteEffect*>{inB}));

    // A mixer handed no engine lists its suites nowhere.
    second.useEngine(nullptr);
    EXPECT_TRUE(listB.empty());
    EXPECT_EQ(inB->registry(), nullptr);
    // Handing the engine back lists the same effect object again without a tick or a new choice:
    // the suite stayed in its slot and lost just its registration.
    second.useEngine(&secondMix.rig.engine);
    EXPECT_EQ(listB.suites(), (std::vector<MeterSuiteEffect*>{inB}));
}

// Guards against a strip that was never laid out showing its bypass buttons over the slots.
TEST(InsertSlotRows, EachRowIsBuiltEmptyWithItsHooksAndAHiddenClickThroughBypass)
{
    MixerStrips mixer;
    ChannelStrip strip(mixer, ChannelType::audio, 1);
    for (int i = 0; i < ChannelStrip::numInsertSlots; ++i)
    {
        auto& box = strip.insertBox(i);
        EXPECT_EQ(box.getSelectedId(), 1) << i;
        EXPECT_EQ(box.getText(), "- Empty -") << i;
        EXPECT_TRUE((bool) box.getProperties()["recessed"]) << i;
        // The hooks are tested for being set, not called; an empty std::function converts to
        // false, and calling one would throw.
        EXPECT_TRUE(box.beforePopup && box.onChange && box.onOpenClick && box.onRightClickSlot) << i;
        EXPECT_TRUE(box.onShiftClick && box.onPlainClick && box.onDragStart && box.onDragMove && box.onDrop)
            << i;
        EXPECT_TRUE(box.onCtrlMouseDown && box.onCtrlMouseDrag && box.onCtrlMouseUp) << i;
        auto& bypass = strip.bypassButton(i);
        // Transparent, not hidden: the button still exists as a component, so it must also let
        // clicks through to the slot box beneath it.
        EXPECT_EQ(bypass.getAlpha(), 0.0f) << i;
        // Both start as true, so the false read back for the button itself must come from the
        // call.
        bool self = true, children = true;
        bypass.getInterceptsMouseClicks(self, children);
        EXPECT_FALSE(self) << i;
        EXPECT_TRUE((bool) bypass.onClick) << i;
        EXPECT_EQ(bypass.getParentComponent(), box.getParentComponent()) << i;
    }
}

// The click-through bypass toggle of a used row lies over the mark the slot box draws at its right.
TEST(InsertSlotRows, AUsedRowsBypassToggleSitsThirtyEightPixelsInFromTheRowsRight)
{
    X11Support::tolerateXErrors(); // the effects' editors open as windows
    MixerStrips mixer;
    ChannelStrip strip(mixer, ChannelType::audio, 1);
    for (int slot : {0, 1})
        setChoice(strip, slot, compressorType);
    // The effects are chosen first so that the rows are already in use when the resize lays them
    // out.
    strip.setSize(140, 900);
    for (int i : {0, 1})
    {
        const int w = strip.insertBox(i).getWidth();
        // Keeps the expected left edge, w - 38, clear of the row's left side, so the bounds check
        // can't pass on a strip that was never laid out.
        ASSERT_GT(w, 40) << i;
        EXPECT_TRUE(strip.bypassButton(i).isVisible()) << i;
        // Rows are 22 pixels apart, so the toggle of row 1 starts at y = 22 * 1 + 1 = 23. It is 20
        // wide and starts 38 from the right, which leaves 18 pixels beside it.
        EXPECT_EQ(strip.bypassButton(i).getBounds(), juce::Rectangle<int>(w - 38, 22 * i + 1, 20, 18)) << i;
    }
}

// Guards against a strip that makes the effect a record names itself as it shows the record: the model
// makes it as the record is set, for a channel held alone too, and a strip that comes to show the
// channel shows the model's effect and its bypass, quietly.
TEST_F(InsertSlots, ARecordsInsertIsTheModelsEffectWhichAStripThatComesOnlyShowsQuietly)
{
    constexpr int audio = (int) ChannelType::audio;
    constexpr int utilityType = EffectTypeId::utility;
    StripMixer mix{mixer};
    auto& model = mixer.model();
    // A gain stage at -12 dB, bypassed, stored in slot 1.
    Settings stored;
    {
        // A throwaway effect, used to get a full and valid set of parameter values into the
        // record. It is gone before the model makes its own, so nothing below can be this object.
        auto stage = createEffect(utilityType);
        EffectEdit::write(*stage, Utility::gain, -12.0f);
        InsertRecordWatch::readInto(*stage, stored, 1);
    }
    stored.insertId[1] = utilityType;
    stored.insertBypassed[1] = true;
    juce::Array<juce::var> records;
    records.add(channelRecord(audio, 2, "held", stored));
    auto* state = new juce::DynamicObject();
    state->setProperty("strips", records);
    model.applyState(juce::var(state));
    auto* held = model.findChannel(audio, 2);
    ASSERT_NE(held, nullptr);
    // The address is the reference for the rest of the test: a strip or a later record that made a
    // second effect would return a different pointer.
    auto* made = held->insertEffects()[1].get();
    ASSERT_NE(made, nullptr) << "made by the model, with no strip";
    EXPECT_FLOAT_EQ(made->getParam(Utility::gain), -12.0f);
    EXPECT_TRUE(held->engineChannel().insertBypassed[1].load());

    // A strip comes for the channel and is shown the record, as a window shows a state's channels.
    ChannelStrip strip(mixer, ChannelType::audio, 2);
    int calls = 0;
    for (int i = 0; i < ChannelStrip::numInsertSlots; ++i)
    {
        auto& box = strip.insertBox(i);
        box.onChange = [&calls, own = std::move(box.onChange)]
        {
            ++calls;
            own();
        };
        auto& bypass = strip.bypassButton(i);
        bypass.onClick = [&calls, own = std::move(bypass.onClick)]
        {
            ++calls;
            own();
        };
    }
    // The same record a second time, now with a strip present. The type in the slot hasn't
    // changed, so the model keeps its effect and the strip picks up the chooser, the bypass and
    // the effect from it.
    ASSERT_TRUE(model.setChannelRecord(channelRecord(audio, 2, "held", stored)));
    EXPECT_EQ(strip.insertEffect(1), made) << "the model's effect plays on: the strip made none of its own";
    EXPECT_EQ(strip.insertBox(1).getSelectedId(), utilityType);
    EXPECT_TRUE(strip.bypassButton(1).getToggleState());
    EXPECT_FLOAT_EQ(made->getParam(Utility::gain), -12.0f);

    // Taken back in with other values from elsewhere (the phone, a scene): the same effect takes them.
    auto choice = MixerModel::insertChoiceOf(stored, 1);
    // The type in the copied choice stays as stored, so the model can update the effect in place;
    // bypass and gain are the two values that differ.
    choice.bypassed = false;
    choice.params[(size_t) Utility::gain] = -6.0;
    ASSERT_TRUE(model.setChannelInsert(audio, 2, 1, choice));
    EXPECT_EQ(strip.insertEffect(1), made);
    EXPECT_FALSE(strip.bypassButton(1).getToggleState());
    EXPECT_FALSE(strip.engineChannel().insertBypassed[1].load()) << "heard from the next block";
    EXPECT_FLOAT_EQ(made->getParam(Utility::gain), -6.0f);

    // Emptied by the model: the strip shows the empty slot.
    ASSERT_TRUE(model.clearChannelInsert(audio, 2, 1));
    // The pointer in made isn't used from here on, since the model has given the effect up.
    EXPECT_EQ(strip.insertEffect(1), nullptr);
    EXPECT_EQ(strip.insertBox(1).getSelectedId(), 1);
    EXPECT_FALSE(strip.bypassButton(1).getToggleState());
    EXPECT_EQ(calls, 0) << "every change was only shown";
}
