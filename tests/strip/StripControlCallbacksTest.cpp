/*
 * Drives the controls of channel strips by toggles, callbacks, menu results and key presses, then
 * checks where the change ended up: in the model, in the other selected strips, in channels the
 * model holds without a strip, and in places in the engine or the rendered sound. A test builds
 * the mixer first and its strips from it, and selects the target channels before moving a control,
 * because selection decides where a spread goes. Quiet sets (dontSendNotification) are kept apart
 * from notified ones, since only the latter stand for a user's choice. Engine values are read
 * after a tick, and posted messages are pumped before results that depend on them.
 */
#include <gtest/gtest.h>

#include "app/Lang.h"
#include "strip/PanKnob.h"
#include "strip/SendLevelKnob.h"
#include "strip/StripButtons.h"
#include "strip/StripControls.h"
#include "support/Artefacts.h"
#include "support/ChannelRecord.h"
#include "support/MessagePump.h"
#include "support/MouseEvents.h"
#include "support/RoutingMixer.h"
#include "support/Signals.h"
#include "support/StripMixer.h"

#include <cmath>
#include <map>
#include <string>

using Settings = ChannelStrip::Settings;
using Toggle = ChannelStrip::Toggle;

namespace
{
// Shared by the generated sine and by the amplitude measurement, which has to look at the same
// frequency to find the tone.
constexpr double toneHz = 750.0;

// Only builds the event and does not dispatch it, so the toggle is not pressed by this. The left
// button flag is combined with the modifier, as it would be in a real Ctrl or Alt click, and
// exclusiveToggle can then decide from the modifiers alone.
juce::MouseEvent clickWith(ChannelStrip& strip, Toggle which, int modifier)
{
    return mouseEventOn(strip.toggle(which), {5.0f, 5.0f},
                        juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier | modifier));
}
} // namespace

// Guards against the exclusive toggles reaching only channels of the clicked one's kind.
TEST(StripControlCallbacks, ExclusiveMuteAndSoloReachEveryOtherChannelButMastersAndGroups)
{
    MixerStrips model;
    StripMixer mix{model};
    // A plain parent that puts all the strips side by side as siblings. It does not own them: they
    // are locals, and addAndMakeVisible only links them.
    juce::Component mixer;
    ChannelStrip a1(model, ChannelType::audio, 1), a2(model, ChannelType::audio, 2),
        aux(model, ChannelType::aux, 1), instrument(model, ChannelType::instrument, 1);
    // The group is there as the channel that must not change; it is checked after each of the
    // three exclusive clicks.
    ChannelStrip group(model, ChannelType::group, 1);
    for (auto* s : {&mix.master, &a1, &a2, &aux, &instrument, &group})
        mixer.addAndMakeVisible(*s);
    // Both audio channels get the same settings, so that the level rendered further down depends
    // on which of the two is muted.
    a1.applySettings(StripMixer::onPairOne());
    a2.applySettings(StripMixer::onPairOne());

    // Ctrl: every other audio, aux and instrument channel on, this one off; masters and groups stay.
    EXPECT_TRUE(
        a1.exclusiveToggle(Toggle::mute, clickWith(a1, Toggle::mute, juce::ModifierKeys::ctrlModifier)));
    EXPECT_FALSE(a1.toggle(Toggle::mute).getToggleState());
    for (auto* s : {&a2, &aux, &instrument})
        EXPECT_TRUE(s->toggle(Toggle::mute).getToggleState()) << s->getName();
    for (auto* s : {&mix.master, &group})
        EXPECT_FALSE(s->toggle(Toggle::mute).getToggleState()) << s->getName();

    // The main output still plays the channel left on.
    mix.tick({&a1, &a2, &aux, &instrument, &group});
    // The render is twice as long as the measured stretch: only samples 4800 to 9599 are measured,
    // so whatever happens while the levels settle at the start stays out of the result.
    const int n = 9600;
    const auto tone = Signals::sine(toneHz, mix.rig.sampleRate, n, 0.5f);
    const auto out = mix.rig.render({tone, tone}, n);
    // An amplitude of 0.5 is that of one copy of the tone. A second channel passing the same tone
    // at the same level would bring it to about 1.0, and a mute on the wrong channel would bring
    // it towards 0, so the tolerance of 0.02 tells these cases apart.
    EXPECT_NEAR(Signals::amplitudeAt(out[0], toneHz, mix.rig.sampleRate, n - 4800, 4800), 0.5, 0.02);

    // Alt on an aux: solo on there only, off on the channels of every other kind.
    for (auto* s : {&a1, &a2, &instrument, &group})
        s->toggle(Toggle::solo).setToggleState(true, juce::sendNotificationSync);
    // The solo of the aux is still off here while the four others were just switched on, so the
    // call has to do both halves: switch its own on and clear the rest. The group was set on as
    // well, so that its staying on means it was passed over.
    EXPECT_TRUE(
        aux.exclusiveToggle(Toggle::solo, clickWith(aux, Toggle::solo, juce::ModifierKeys::altModifier)));
    EXPECT_TRUE(aux.toggle(Toggle::solo).getToggleState());
    for (auto* s : {&a1, &a2, &instrument})
        EXPECT_FALSE(s->toggle(Toggle::solo).getToggleState()) << s->getName();
    EXPECT_TRUE(group.toggle(Toggle::solo).getToggleState()) << "a group is left alone";

    // From a master: the master itself and every channel, the group still untouched.
    EXPECT_TRUE(mix.master.exclusiveToggle(
        Toggle::mute, clickWith(mix.master, Toggle::mute, juce::ModifierKeys::altModifier)));
    // a2, aux and instrument come into this step muted by the Ctrl click, so their being off below
    // is a real change. a1 and the group were already off and must stay so.
    EXPECT_TRUE(mix.master.toggle(Toggle::mute).getToggleState());
    for (auto* s : {&a1, &a2, &aux, &instrument, &group})
        EXPECT_FALSE(s->toggle(Toggle::mute).getToggleState()) << s->getName();
}

// Guards against the exclusive click walking the strips alone: a channel the mixer holds without a strip
// went on sounding under "Mute on every channel except".
TEST(StripControlCallbacks, AnExclusiveClickReachesAChannelWithoutAStrip)
{
    MixerStrips model;
    StripMixer mix{model};
    ChannelStrip a1(model, ChannelType::audio, 1);
    auto& m = model.model();
    // The record goes straight into the model, which is how a channel comes to exist here with no
    // ChannelStrip built for it.
    ASSERT_TRUE(m.setChannelRecord(channelRecord((int) ChannelType::audio, 2, "Held")));
    // The precondition of the whole test: with a view present, a walk over the strips would reach
    // the channel too and the checks below would prove nothing.
    ASSERT_EQ(m.findView((int) ChannelType::audio, 2), nullptr);

    EXPECT_TRUE(
        a1.exclusiveToggle(Toggle::mute, clickWith(a1, Toggle::mute, juce::ModifierKeys::ctrlModifier)));
    // Read from the model, as there is no button to ask. The result is dereferenced unchecked,
    // which relies on the record set above.
    EXPECT_TRUE(m.channelState((int) ChannelType::audio, 2)->mute);
    EXPECT_FALSE(a1.toggle(Toggle::mute).getToggleState());
    // The mirror image of the Ctrl click: this channel on and the others off. It starts from the
    // state the first click left, so both channels have to flip.
    EXPECT_TRUE(
        a1.exclusiveToggle(Toggle::mute, clickWith(a1, Toggle::mute, juce::ModifierKeys::altModifier)));
    EXPECT_FALSE(m.channelState((int) ChannelType::audio, 2)->mute);
    EXPECT_TRUE(a1.toggle(Toggle::mute).getToggleState());
}

// The learn key is what a stored mapping finds its control by, so it must not be made from the
// translated text of the button.
TEST(StripControlCallbacks, LearnedSlotControlsKeepUntranslatedIdsInEveryLanguage)
{
    MixerStrips mixer;
    // Builds a new strip on each call, so that texts chosen during construction follow the
    // language set at that moment. A strip kept from the first call could hide a key that depends
    // on the language.
    auto keys = [&mixer]
    {
        ChannelStrip strip(mixer, ChannelType::audio, 1);
        juce::StringArray k;
        for (int i = 0; i < ChannelStrip::numInsertSlots; ++i)
            k.add(strip.learnKeyOf(strip.bypassButton(i)));
        for (int i = 0; i < ChannelStrip::numSendSlots; ++i)
            k.add(strip.learnKeyOf(strip.sendMuteButton(i)));
        return k;
    };
    // The comparison covers size and order too, so this also pins four insert slots and four send
    // slots, numbered from 0 with the bypass keys first.
    const juce::StringArray expected{"bypass0",   "bypass1",   "bypass2",   "bypass3",
                                     "sendmute0", "sendmute1", "sendmute2", "sendmute3"};
    EXPECT_EQ(keys(), expected);
    Lang::uiLanguage = 1;
    const auto indonesian = keys();
    // The language is global state. It is put back before the check, so that later tests in the
    // same process do not run in the other language.
    Lang::uiLanguage = 0;
    EXPECT_EQ(indonesian, expected) << "a mapping made in one language works in the other";
}

TEST(StripControlCallbacks, FaderMovesKeepTheTargetsDistanceAndAnAltClickPutsEveryStripAtZero)
{
    MixerStrips mixer;
    StripMixer mix{mixer};
    ChannelStrip a(mixer, ChannelType::audio, 1), b(mixer, ChannelType::audio, 2),
        c(mixer, ChannelType::audio, 3);
    for (auto* s : {&a, &b, &c})
        s->setSelected(true);
    // b and c are placed at different levels first, since the spread has to keep their distance
    // from a and not copy a's value.
    b.remoteSetFader(-10.0);
    c.remoteSetFader(-96.0);
    // What spreads is the change and not the level. A move of -3 dB takes b from -10 to -13; c
    // would go from -96 to -99 and is clamped to the lower end of the range at -96.
    a.faderSlider().setValue(-3.0, juce::sendNotificationSync);
    EXPECT_DOUBLE_EQ(b.faderSlider().getValue(), -13.0);
    EXPECT_DOUBLE_EQ(c.faderSlider().getValue(), -96.0) << "held at the bottom of the range";

    // Each strip reset with its spread held back: none of them pushes the others off 0 dB.
    b.remoteSetFader(-20.0);
    // Unequal start levels make the reset tell apart from a move. Under the distance rule a's rise
    // from -5 to 0 would only lift b from -20 to -15, whereas the Alt click has to bring each
    // selected strip to exactly 0.
    a.remoteSetFader(-5.0);
    a.faderSlider().onAltClick();
    for (auto* s : {&a, &b, &c})
    {
        EXPECT_DOUBLE_EQ(s->faderSlider().getValue(), 0.0) << s->getName();
        EXPECT_DOUBLE_EQ(s->faderLevelDb(), 0.0) << s->getName();
        // The flag is raised only for the reset. Left up on a strip, it would keep that strip's
        // next ordinary fader move from spreading.
        EXPECT_FALSE(s->faderSpreadSuppressed);
    }
}

TEST(StripControlCallbacks, TogglesSendMutesAndEmptySendsReachTheTargetsAndTheEngine)
{
    MixerStrips mixer;
    StripMixer mix{mixer};
    ChannelStrip a(mixer, ChannelType::audio, 1), b(mixer, ChannelType::audio, 2),
        grp(mixer, ChannelType::group, 1);
    for (auto* s : {&a, &b, &grp})
        s->setSelected(true);

    auto& solo = a.toggle(Toggle::solo);
    // Copies the order of a real click: a JUCE toggle button already has its new state when
    // onClick runs. The quiet set puts the state in place, and the callback called by hand then
    // does the spreading.
    solo.setToggleState(true, juce::dontSendNotification);
    solo.onClick();
    EXPECT_TRUE(b.toggle(Toggle::solo).getToggleState());
    EXPECT_TRUE(grp.toggle(Toggle::solo).getToggleState());

    a.phaseButton().setToggleState(true, juce::dontSendNotification);
    a.phaseButton().onClick();
    EXPECT_TRUE(b.phaseButton().getToggleState());
    EXPECT_FALSE(grp.phaseButton().getToggleState()) << "a group has no input polarity";

    // Works on slot index 2, the third send. Flag and dimming are checked together on all three
    // strips, the group included, because a group has sends even though it has no polarity.
    a.sendKnob(2).onCtrlClick();
    for (auto* s : {&a, &b, &grp})
    {
        EXPECT_TRUE(s->sendMutedFlag(2)) << s->getName();
        EXPECT_TRUE(s->sendKnob(2).dimmed) << s->getName();
    }
    // Called on b and not on a, and without setting the button's state first: the callback flips
    // the flag itself, and the spread has to work from whichever selected strip was clicked.
    b.sendMuteButton(2).onClick();
    for (auto* s : {&a, &b, &grp})
        EXPECT_FALSE(s->sendMutedFlag(2)) << s->getName() << ": the mute button acts as the knob";
    EXPECT_FALSE(b.sendMuteButton(2).getToggleState());
    // The tick hands the strips' values to the engine channels, so the engine's flag is read only
    // after it.
    mix.tick({&a, &b, &grp});
    EXPECT_FALSE(a.engineChannel().sendMuted[2].load());

    a.sendKnob(1).setValue(-6.0f);
    // The box is first put on a bus quietly, because a ComboBox notifies only when its selection
    // changes. Choosing id 1, the entry for no destination, is then a real change that runs the
    // callback and drops the level from -6 to -96.
    a.sendBox(1).setSelectedId(IoRouting::sendIdForBus(1), juce::dontSendNotification);
    a.sendBox(1).setSelectedId(1, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ(a.sendKnob(1).getValue(), -96.0f) << "a send with no destination is closed";
}

namespace
{
/** Counts the calls of a control's change callback, which still does its work. */
template <typename... Args> void countCalls(std::function<void(Args...)>& callback, int& count)
{
    // The old callback is copied into the closure before the assignment replaces it, so the
    // control goes on working and the wrapper does not call itself. The counter is captured by
    // reference and must therefore stay in place for as long as the callback can run.
    callback = [inner = callback, &count](Args... args)
    {
        ++count;
        if (inner)
            inner(args...);
    };
}
} // namespace

// Guards against a spread of a strip's resets, pan widths and modes, send mutes, input gains and
// filters that sets the other strips' controls so their callbacks write the model, and so never reaches
// a channel without a strip.
TEST(StripControlCallbacks, ResetsWidthsModesSendMutesGainsAndFiltersSpreadAsTheModelsToStripsOrNot)
{
    // Three audio channels take part: a is operated, b shows the spread on a strip, and number 3
    // exists in the model only. Each step is checked on both b and the held channel.
    MixerStrips mixer;
    StripMixer mix{mixer};
    auto& model = mixer.model();
    ChannelStrip a(mixer, ChannelType::audio, 1), b(mixer, ChannelType::audio, 2);
    ASSERT_TRUE(model.setChannelRecord(channelRecord((int) ChannelType::audio, 3, "held")));
    for (auto* s : {&a, &b})
        s->setSelected(true);
    // A channel without a strip has no setSelected of its own to call, so it joins the selection
    // through the model.
    model.setSelected((int) ChannelType::audio, 3, true);
    // Fetches a new copy of the settings on each call, so a check sees the model as it is at that
    // moment. It needs the record of channel 3 to exist.
    auto held = [&] { return *model.channelSettings((int) ChannelType::audio, 3); };
    {
        // Pan, send level and fader start away from their defaults, so that the resets further
        // down have something to undo. The record is copied, altered and written back whole, which
        // leaves its other fields as they were.
        auto start = held();
        start.panValue = 30.0;
        start.sendLevel[1] = -6.0;
        start.fader = -10.0;
        ASSERT_TRUE(model.setChannelSettings((int) ChannelType::audio, 3, start));
    }
    // Gives b the same starting values as the held channel, so one expected number serves for
    // both.
    b.panKnob().setPan(30.0);
    b.sendKnob(1).setValue(-6.0f);
    b.remoteSetFader(-10.0);

    // The other strip's controls only show what the model set: none of their callbacks runs.
    std::map<std::string, int> calls;
    countCalls(b.panKnob().onPanChange, calls["pan"]);
    countCalls(b.panKnob().onModeChange, calls["pan mode"]);
    countCalls(b.gainKnob().onValueChange, calls["gain"]);
    countCalls(b.sendKnob(0).onValueChange, calls["send 1"]);
    countCalls(b.sendKnob(1).onValueChange, calls["send 2"]);
    countCalls(b.highPassKnob().onValueChange, calls["high-pass"]);
    countCalls(b.faderSlider().onValueChange, calls["fader"]);

    a.panKnob().onMenuAction(2);
    EXPECT_TRUE(b.panKnob().isStereoPan());
    EXPECT_EQ(held().panMode, 1) << "Stereo Pan";
    // The width changes by a step from its default: 100 - 40 = 60 percent.
    a.panKnob().onWidthDelta(-40.0f);
    EXPECT_EQ(b.panKnob().getWidthPercent(), 60.0);
    EXPECT_EQ(held().panWidth, 60.0);
    {
        // Drawn as a control given that shape directly, and not as the Balance it was.
        auto drawn = [](PanKnob& knob)
        {
            // All the knobs get the same bounds, so the snapshots have the same size and the pixel
            // loops below can index them with one pair of coordinates.
            knob.setBounds(0, 0, 120, 60);
            return knob.createComponentSnapshot(knob.getLocalBounds());
        };
        // Two references: one is given the mode, width and pan that b should now have, the other
        // keeps the mode and width of a new knob and takes only the pan of 30.
        PanKnob same(mixer.panDisplay()), balance(mixer.panDisplay());
        same.setStereoPanMode(true);
        same.setWidth(60.0);
        for (auto* knob : {&same, &balance})
            knob->setPan(30.0);
        const auto shown = drawn(b.panKnob());
        saveArtefact(shown, "strip/spread-pan-width-60");
        const auto expected = drawn(same), before = drawn(balance);
        // The first count must be 0, as b has to look just like the knob set directly. The second
        // must be above 50: it shows that the two shapes differ visibly, without which the first
        // count could be 0 even if b had not been redrawn.
        int differing = 0, fromBalance = 0;
        for (int y = 0; y < shown.getHeight(); ++y)
            for (int x = 0; x < shown.getWidth(); ++x)
            {
                differing += shown.getPixelAt(x, y) != expected.getPixelAt(x, y) ? 1 : 0;
                fromBalance += shown.getPixelAt(x, y) != before.getPixelAt(x, y) ? 1 : 0;
            }
        EXPECT_EQ(differing, 0);
        EXPECT_GT(fromBalance, 50);
    }
    a.sendKnob(0).onCtrlClick();
    EXPECT_TRUE(b.sendMutedFlag(0));
    EXPECT_TRUE(b.sendKnob(0).dimmed);
    EXPECT_TRUE(b.sendMuteButton(0).getToggleState());
    EXPECT_TRUE(held().sendMuted[0]);
    // Slot 3 is set through the send position menu, which spreads to the selection. A click on the
    // pre/post button itself changes its own channel only.
    a.sendPositionMenuResult(3, ChannelStrip::sendPreItem);
    EXPECT_TRUE(a.prePostButton(3).getToggleState());
    EXPECT_TRUE(b.prePostButton(3).getToggleState());
    EXPECT_TRUE(held().sendPre[3]);
    a.gainKnob().onDelta(3.0f);
    EXPECT_FLOAT_EQ(b.gainKnob().getValue(), 3.0f);
    EXPECT_EQ(held().inputGain, 3.0);
    // The set is synchronous, so the knob's callback runs inside setValue and finds userChanging
    // true. With an asynchronous notification it would run after the flag had been taken down
    // again.
    a.highPassKnob().userChanging = true;
    a.highPassKnob().setValue(500.0, juce::sendNotificationSync);
    a.highPassKnob().userChanging = false;
    EXPECT_EQ(b.highPassKnob().getValue(), 500.0);
    EXPECT_EQ(held().hpf, 500.0);

    a.sendKnob(1).onResetToDefault();
    EXPECT_FLOAT_EQ(b.sendKnob(1).getValue(), -96.0f);
    EXPECT_EQ(held().sendLevel[1], -96.0);
    // Puts pan (30) and width (60) back to 0 and 100, but not the mode: the check of the model at
    // the end still expects panMode 1.
    a.panKnob().onReset(true);
    EXPECT_EQ(b.panKnob().getPan(), 0.0);
    EXPECT_EQ(b.panKnob().getWidthPercent(), 100.0);
    EXPECT_EQ(held().panValue, 0.0);
    EXPECT_EQ(held().panWidth, 100.0);
    a.gainKnob().onResetToDefault();
    EXPECT_FLOAT_EQ(b.gainKnob().getValue(), 0.0f);
    EXPECT_EQ(held().inputGain, 0.0);
    a.faderSlider().onAltClick();
    EXPECT_DOUBLE_EQ(b.faderSlider().getValue(), 0.0);
    EXPECT_EQ(held().fader, 0.0);

    // Any count above zero would mean that the spread moved b's control with a notification, and
    // that b's callback then wrote to the model a second time.
    for (const auto& [control, count] : calls)
        EXPECT_EQ(count, 0) << control << ": shown quietly";
    // The model holds what the other strip shows, and the engine hears it.
    const auto& values = model.shownValues(b).settings;
    EXPECT_EQ(values.panMode, 1);
    EXPECT_EQ(values.panWidth, 100.0);
    EXPECT_TRUE(values.sendMuted[0]);
    EXPECT_EQ(values.hpf, 500.0);
    // The engine side is read only after a tick, which passes the model's values on. Both values
    // differ from an untouched channel, so finding them shows that the spread went all the way
    // through.
    mix.tick({&a, &b});
    EXPECT_TRUE(b.engineChannel().sendMuted[0].load());
    EXPECT_FLOAT_EQ(b.engineChannel().highPassHz.load(), 500.0f);
}

// Guards against a routing, side-chain or MIDI input choice spread through the other strips' pickers,
// in their places on screen, which never reached a channel without a strip.
TEST(StripControlCallbacks, ARoutingSideChainOrMidiChoiceIsTheModelsToShowAndReachesHeldChannels)
{
    using namespace IoRouting;
    constexpr int audio = (int) ChannelType::audio, instrument = (int) ChannelType::instrument;
    RoutingMixer m;
    auto& model = m.mixer.model();
    // Replaces the machine's MIDI devices with three fixed ones, so the result does not depend on
    // the hardware. Their order matters: the ascending choice below walks through id-keys, id-pads
    // and id-drum in that order.
    m.mixer.midiInputsHook = []
    {
        juce::Array<juce::MidiDeviceInfo> devices;
        for (const char* name : {"Keys", "Pads", "Drum"})
            devices.add({name, juce::String("id-") + juce::String(name).toLowerCase()});
        return devices;
    };
    auto& a = m.audio;
    auto& b = m.add(ChannelType::audio, 2);
    auto& keys = m.add(ChannelType::instrument, 1);
    auto& pads = m.add(ChannelType::instrument, 2);
    // One held channel of each type, both with number 3, so that a choice for audio channels and
    // one for instruments can each be followed past the last strip.
    for (const auto& [type, number] : {std::pair{audio, 3}, std::pair{instrument, 3}})
        ASSERT_TRUE(model.setChannelRecord(channelRecord(type, number, "held")));
    for (auto* s : {&a, &b, &keys, &pads})
        s->setSelected(true);
    model.setSelected(audio, 3, true);
    model.setSelected(instrument, 3, true);
    auto held = [&](int type) { return *model.channelSettings(type, 3); };

    std::map<std::string, int> calls;
    countCalls(b.inputBox().onChange, calls["input"]);
    countCalls(b.outputBox().onChange, calls["output"]);
    countCalls(b.sendBox(0).onChange, calls["send 1"]);
    countCalls(pads.midiPortBox().onChange, calls["MIDI port"]);
    countCalls(pads.midiChannelBox().onChange, calls["MIDI channel"]);

    // Ascending inputs: the instruments take none and use up no number; the held channel comes last.
    a.rebuildIoLists(inputMonoId(2), -1);
    // The first argument picks what is spread: 0 the input, 1 the output and 2 a send, as the
    // calls below show. With the last argument true the ids count up, so a has input 2, b gets 3
    // and held audio 3 gets 4. If the selected instruments were counted, the held channel would
    // end at a higher number.
    a.applyRoutingToTargets(0, 0, true);
    EXPECT_EQ(b.inputId(), inputMonoId(3));
    EXPECT_EQ(b.inputBox().getSelectedId(), inputMonoId(3));
    EXPECT_EQ(b.inputBox().getText(), m.mixer.ioNames().sourceName(inputMonoId(3)));
    EXPECT_EQ(held(audio).inputId, inputMonoId(4));

    // Only the first slot gets a bus; id 1 in the others is the entry for no destination.
    std::array<int, ChannelStrip::numSendSlots> sends{sendIdForBus(2), 1, 1, 1};
    a.rebuildSendLists(sends);
    // With the last argument false each target gets the same id instead of the next one, so b and
    // the held channel both end on bus 2.
    a.applyRoutingToTargets(2, 0, false);
    EXPECT_EQ(b.sendBox(0).getSelectedId(), sendIdForBus(2));
    EXPECT_EQ(held(audio).sendId[0], sendIdForBus(2));

    a.rebuildIoLists(-1, busDestinationId(3));
    a.applyRoutingToTargets(1, 0, false);
    EXPECT_EQ(b.outputBox().getSelectedId(), busDestinationId(3));
    EXPECT_EQ(held(audio).outputId, busDestinationId(3));

    // Driven by audio 2: audio 2 itself would hear itself, the held channel takes it.
    const int byB = recordingChannelId(ChannelType::audio, 2);
    // The source is b's own recording channel id, so the same settings must come out differently
    // per target: source 0 on b, and byB together with its amount on the held channel.
    a.applyFilterScToTargets(0, {byB, -60.0, 2.0, -30.0, 20.0, 500.0});
    EXPECT_EQ(b.filterScSettings(0).src, 0);
    EXPECT_EQ(held(audio).hpfSc.src, byB);
    EXPECT_EQ(held(audio).hpfSc.amount, -60.0);

    ChannelStrip::Settings port;
    port.midiPort = "id-keys";
    keys.applySettings(port);
    // Ascending again, this time through the device list: keys has id-keys, pads gets the next
    // device and held instrument 3 the one after it. The model stores the device id, while the box
    // shows the name.
    keys.applyMidiInputToTargets(true, true);
    EXPECT_EQ(pads.midiPortText(), "id-pads");
    EXPECT_EQ(pads.midiPortBox().getText(), "Pads");
    EXPECT_EQ(held(instrument).midiPort, "id-drum");
    EXPECT_EQ(held(audio).midiPort, "") << "only instruments have a MIDI input";

    for (const auto& [control, count] : calls)
        EXPECT_EQ(count, 0) << control << ": shown quietly";
    m.mixer.midiInputsHook = nullptr;
}

// Guards against a switch of the strip written into the model by a quiet set (a record shown, a list
// rebuilt, a view of another channel), which then stood as if the user had pressed it; a press must still
// write the model and spread where it spreads, and every change the model makes must reach the button.
TEST(StripControlCallbacks, ASwitchIsTheModelsBothWaysAndAQuietSetOfItWritesNothing)
{
    using Strip = const ChannelStrip&;
    // One row per switch. The functions hide where the switch lives (strip state, settings record
    // or master), so a single loop can run the same checks on all of them.
    struct Case
    {
        const char* what;
        ChannelType type;
        std::function<juce::Button&(ChannelStrip&)> button;
        // Reads the model's own value and not the button, so that the two can disagree in a check.
        std::function<bool(MixerModel&, Strip)> held;
        // Whether a press goes on to the other selected channels. Where it is false the second
        // strip is not checked.
        bool spreads;
        // A change the model makes itself (a setter as the phone, a key or a learned control uses it, or
        // a record shown); none where nothing but the button changes it.
        std::function<bool(MixerModel&, Strip, bool on)> set;
    };
    const auto settings = [](MixerModel& m, Strip s)
    { return *m.channelSettings((int) s.getType(), s.getNumber()); };
    const auto state = [](MixerModel& m, Strip s)
    { return *m.channelState((int) s.getType(), s.getNumber()); };
    // Captures its parameters by value, because the functions in the Case are called long after
    // this lambda has returned. The toggle's number doubles as the index given to
    // setChannelSwitch, so the order of the enum and that of the model's switches have to match.
    const auto switchCase = [state](const char* what, Toggle which, bool MixerModel::ChannelState::*member)
    {
        return Case{what,
                    ChannelType::audio,
                    [which](ChannelStrip& s) -> juce::Button& { return s.toggle(which); },
                    [state, member](MixerModel& m, Strip s) { return state(m, s).*member; },
                    true,
                    [which](MixerModel& m, Strip s, bool on)
                    { return m.setChannelSwitch((int) s.getType(), s.getNumber(), (size_t) which, on); }};
    };
    const Case cases[] = {
        {"polarity", ChannelType::audio, [](ChannelStrip& s) -> juce::Button& { return s.phaseButton(); },
         [settings](MixerModel& m, Strip s) { return settings(m, s).phase; }, true,
         [](MixerModel& m, Strip s, bool on)
         { return m.setChannelPhase((int) s.getType(), s.getNumber(), on); }},
        switchCase("mute", Toggle::mute, &MixerModel::ChannelState::mute),
        switchCase("solo", Toggle::solo, &MixerModel::ChannelState::solo),
        switchCase("solo safe", Toggle::safe, &MixerModel::ChannelState::safe),
        switchCase("record arm", Toggle::arm, &MixerModel::ChannelState::arm),
        // The button's click is its channel's alone (the send position menu spreads).
        {"send pre fader", ChannelType::audio,
         [](ChannelStrip& s) -> juce::Button& { return s.prePostButton(2); },
         [settings](MixerModel& m, Strip s) { return settings(m, s).sendPre[2]; }, false,
         [settings](MixerModel& m, Strip s, bool on)
         {
             // setChannelSettings takes a whole record, so the present one is read, one field is
             // changed and all of it is written back.
             auto record = settings(m, s);
             record.sendPre[2] = on;
             return m.setChannelSettings((int) s.getType(), s.getNumber(), record);
         }},
        {"mono monitoring", ChannelType::master,
         [](ChannelStrip& s) -> juce::Button& { return s.monoMonitorToggle(); },
         [](MixerModel& m, Strip s) { return m.shownValues(s).monoMonitor; }, false,
         [](MixerModel& m, Strip s, bool on)
         { return m.setMonoMonitor((int) s.getType(), s.getNumber(), on); }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A new mixer for each row, so no selection, value or pending message carries over from
        // the row before.
        MixerStrips model;
        StripMixer mix{model};
        ChannelStrip audio(model, ChannelType::audio, 1), two(model, ChannelType::audio, 2);
        auto& one = c.type == ChannelType::master ? mix.master : audio;
        one.setSelected(true);
        two.setSelected(true);
        // Messages posted by building and selecting the strips are delivered now. Left in the
        // queue, they could change the model during the stretch in which nothing may be written.
        ASSERT_TRUE(pumpPostedMessages());
        auto& m = model.model();
        auto& button = c.button(one);
        ASSERT_FALSE(c.held(m, one));

        // The counter also catches a write that stores the value already there, which a comparison
        // of values would miss.
        const auto changes = m.channelChangeCount(one);
        button.setToggleState(true, juce::dontSendNotification);
        EXPECT_FALSE(c.held(m, one)) << "a quiet set writes nothing";
        EXPECT_EQ(m.channelChangeCount(one), changes);
        // A write could also be put off to the message loop, so the loop is run once more before
        // the model is taken as unchanged.
        ASSERT_TRUE(pumpPostedMessages());
        EXPECT_FALSE(c.held(m, one)) << "nor once the message loop turned";
        // Back to off, so that the press below flips the button to on. From on it would flip to
        // off and the wait for the on state would fail.
        button.setToggleState(false, juce::dontSendNotification);

        // triggerClick only posts the click in JUCE, so the result has to be waited for with the
        // message loop running.
        button.triggerClick();
        ASSERT_TRUE(pumpMessagesUntil([&] { return button.getToggleState(); }));
        EXPECT_TRUE(c.held(m, one)) << "a press writes the model";
        if (c.spreads)
        {
            EXPECT_TRUE(c.held(m, two)) << "and the model spreads it to the selection";
            EXPECT_TRUE(c.button(two).getToggleState());
        }
        if (!c.set)
            continue;
        // Off first, since the press left the switch on: each of the two model calls is then a
        // real change, and both directions are seen to reach the button.
        ASSERT_TRUE(c.set(m, one, false));
        EXPECT_FALSE(c.held(m, one));
        EXPECT_FALSE(button.getToggleState()) << "the model's change reaches the button";
        if (c.spreads)
            EXPECT_FALSE(c.button(two).getToggleState());
        ASSERT_TRUE(c.set(m, one, true));
        EXPECT_TRUE(button.getToggleState());
    }
}

// Guards against a routing box, the MIDI channel or a filter knob written into the model by a quiet set
// (a list rebuilt, a record shown), which then stood as if the user had chosen it; a choice must still
// write and spread it, and every change of the model must reach the control.
TEST(StripControlCallbacks, ABoxOrFilterKnobIsTheModelsBothWaysAndAQuietSetOfItWritesNothing)
{
    using namespace IoRouting;
    // One row per control. Values travel as double so that box ids, MIDI channels and frequencies
    // fit the same table; the functions cast back to int where an id is needed.
    struct Case
    {
        const char* what;
        ChannelType type;
        std::function<double(const ChannelSettings&)> held;
        std::function<void(ChannelSettings&, double)> put;
        std::function<double(ChannelStrip&)> shown;
        std::function<void(ChannelStrip&, double)> setQuietly;
        /** The user's choice of the value (a box's menu) or move (a knob's key). */
        std::function<void(ChannelStrip&, double)> choose;
        // The three steps use these in turn: quiet is set without notification, chosen is the
        // user's pick, and fromModel is written by the model. A chosen value of 0.0 means that a
        // key press decides the result, so it can only be checked for having changed.
        double quiet, chosen, fromModel;
    };
    // Ignores the value it is given, as the knob's own step sets the result. A failed ASSERT_TRUE
    // in here leaves only this lambda and not the test, which then stops at the wait for the
    // spread.
    const auto key = [](ChannelStrip& s, double)
    {
        s.highPassKnob().grabKeyboardFocus();
        ASSERT_TRUE(s.highPassKnob().keyPressed(juce::KeyPress(juce::KeyPress::upKey)));
    };
    // In the MIDI row the box id is one above the model's channel, because id 0 in a ComboBox
    // means that nothing is selected. The quiet value 4 is thus set as id 5, and shown takes the 1
    // off again.
    const Case cases[] = {
        {"input", ChannelType::audio, [](const ChannelSettings& s) { return s.inputId; },
         [](ChannelSettings& s, double v) { s.inputId = (int) v; },
         [](ChannelStrip& s) { return s.inputBox().getSelectedId(); },
         [](ChannelStrip& s, double v) { s.inputBox().setSelectedId((int) v, juce::dontSendNotification); },
         [](ChannelStrip& s, double v) { s.chooseInput((int) v); }, (double) inputMonoId(2),
         (double) inputMonoId(3), (double) inputMonoId(4)},
        {"output", ChannelType::audio, [](const ChannelSettings& s) { return s.outputId; },
         [](ChannelSettings& s, double v) { s.outputId = (int) v; },
         [](ChannelStrip& s) { return s.outputBox().getSelectedId(); },
         [](ChannelStrip& s, double v) { s.outputBox().setSelectedId((int) v, juce::dontSendNotification); },
         [](ChannelStrip& s, double v) { s.outputBox().setSelectedId((int) v, juce::sendNotificationSync); },
         (double) outputPairId(1), (double) outputPairId(2), (double) outputMonoId(3)},
        {"send 2", ChannelType::audio, [](const ChannelSettings& s) { return s.sendId[1]; },
         [](ChannelSettings& s, double v) { s.sendId[1] = (int) v; },
         [](ChannelStrip& s) { return s.sendBox(1).getSelectedId(); },
         [](ChannelStrip& s, double v) { s.sendBox(1).setSelectedId((int) v, juce::dontSendNotification); },
         [](ChannelStrip& s, double v) { s.sendBox(1).setSelectedId((int) v, juce::sendNotificationSync); },
         (double) sendIdForOutputPair(1), (double) sendIdForOutputPair(2), (double) sendIdForOutputPair(1)},
        {"MIDI channel", ChannelType::instrument, [](const ChannelSettings& s) { return s.midiChannel; },
         [](ChannelSettings& s, double v) { s.midiChannel = (int) v; },
         [](ChannelStrip& s) { return s.midiChannelBox().getSelectedId() - 1; },
         [](ChannelStrip& s, double v)
         { s.midiChannelBox().setSelectedId((int) v + 1, juce::dontSendNotification); },
         // As the box's own menu tells of a choice: after the click, from the message loop.
         [](ChannelStrip& s, double v)
         { s.midiChannelBox().setSelectedId((int) v + 1, juce::sendNotificationAsync); },
         4, 7, 12},
        {"high-pass", ChannelType::audio, [](const ChannelSettings& s) { return s.hpf; },
         [](ChannelSettings& s, double v) { s.hpf = v; },
         [](ChannelStrip& s) { return s.highPassKnob().getValue(); },
         [](ChannelStrip& s, double v) { s.highPassKnob().setValue(v, juce::dontSendNotification); }, key,
         900.0, 0.0, 150.0},
        {"low-pass", ChannelType::audio, [](const ChannelSettings& s) { return s.lpf; },
         [](ChannelSettings& s, double v) { s.lpf = v; },
         [](ChannelStrip& s) { return s.lowPassKnob().getValue(); },
         [](ChannelStrip& s, double v) { s.lowPassKnob().setValue(v, juce::dontSendNotification); },
         [](ChannelStrip& s, double)
         {
             // The key goes the other way from the high-pass row. The press has to lead away from
             // the starting value, as the test waits for a value that differs from it.
             s.lowPassKnob().grabKeyboardFocus();
             ASSERT_TRUE(s.lowPassKnob().keyPressed(juce::KeyPress(juce::KeyPress::downKey)));
         },
         900.0, 0.0, 6000.0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        MixerStrips model;
        StripMixer mix{model};
        // Both strips have the type of the row, since a choice such as the MIDI channel can spread
        // only to channels that have that control.
        ChannelStrip one(model, c.type, 1), two(model, c.type, 2);
        for (auto* s : {&one, &two})
        {
            s->applySettings(StripMixer::onPairOne());
            s->setSelected(true);
        }
        ASSERT_TRUE(pumpPostedMessages());
        auto& m = model.model();
        const int type = (int) c.type;
        // Read from channel 1 but also used below to see whether channel 2 has changed. That works
        // because both strips were given the same settings above.
        const auto before = c.held(*m.channelSettings(type, 1));

        const auto changes = m.channelChangeCount(one);
        c.setQuietly(one, c.quiet);
        // Checked through the values the strip shows and through the channel's record, so a write
        // to either one is noticed; the change counter covers a write that alters nothing.
        EXPECT_EQ(c.held(m.shownValues(one).settings), before) << "a quiet set writes nothing";
        EXPECT_EQ(c.held(*m.channelSettings(type, 1)), before);
        EXPECT_EQ(m.channelChangeCount(one), changes);
        // A list made again around the box shows the model's value, and writes nothing either.
        one.rebuildRoutingLists(true);
        EXPECT_EQ(c.held(*m.channelSettings(type, 1)), before);

        c.choose(one, c.chosen);
        // Waits on channel 2, the far end of the chain, because the MIDI row notifies
        // asynchronously. Once channel 2 has changed, channel 1 can be read as well.
        ASSERT_TRUE(pumpMessagesUntil([&] { return c.held(*m.channelSettings(type, 2)) != before; }))
            << "the model spreads the choice to the selection";
        const auto chosen = c.held(*m.channelSettings(type, 1));
        EXPECT_NE(chosen, before) << "a choice writes the model";
        if (c.chosen != 0.0)
            EXPECT_EQ(chosen, c.chosen);
        EXPECT_EQ(c.shown(one), chosen);
        EXPECT_EQ(c.held(*m.channelSettings(type, 2)), chosen);
        EXPECT_EQ(c.shown(two), chosen);

        // A record the model sets is its own first, then the control shows it.
        auto settings = *m.channelSettings(type, 2);
        // The record is changed on channel 2 although both channels are selected, so the last
        // check can show that setting a record stays with its channel and does not spread as a
        // choice does.
        c.put(settings, c.fromModel);
        ASSERT_TRUE(m.setChannelSettings(type, 2, settings));
        EXPECT_EQ(c.held(*m.channelSettings(type, 2)), c.fromModel);
        EXPECT_EQ(c.shown(two), c.fromModel) << "the model's change reaches the control";
        EXPECT_EQ(c.held(*m.channelSettings(type, 1)), chosen) << "and that channel's alone";
    }
}

// Pins that a routing box which cannot list the model's choice (a device gone) keeps the model's id
// through a rebuild of its list, rather than taking what the list offers.
TEST(StripControlCallbacks, ABoxThatCannotListTheModelsRoutingLeavesTheModelsId)
{
    using namespace IoRouting;
    MixerStrips model;
    StripMixer mix{model};
    ChannelStrip strip(model, ChannelType::audio, 1);
    auto s = StripMixer::onPairOne();
    // The ids are meant to lie beyond what the boxes can offer, so that the rebuild finds no entry
    // for them in its lists.
    s.inputId = inputMonoId(9);
    s.outputId = outputPairId(4);
    s.sendId[0] = sendIdForOutputPair(4);
    strip.applySettings(s);
    // Anything the boxes posted while the settings were applied is delivered before the rebuild,
    // so it counts towards the result as well.
    ASSERT_TRUE(pumpPostedMessages());
    auto& m = model.model();
    strip.rebuildRoutingLists(true);
    // The type is written as the plain number 0, which stands for the audio type the strip was
    // built with.
    const auto held = *m.channelSettings(0, 1);
    EXPECT_EQ(held.inputId, inputMonoId(9));
    EXPECT_EQ(held.outputId, outputPairId(4));
    EXPECT_EQ(held.sendId[0], sendIdForOutputPair(4));
    const std::pair<juce::ComboBox*, int> boxes[] = {{&strip.inputBox(), held.inputId},
                                                     {&strip.outputBox(), held.outputId},
                                                     {&strip.sendBox(0), held.sendId[0]}};
    // Id 0 is a ComboBox with nothing selected, which is allowed because the box may have no entry
    // for the id. What must not appear is a third value: another entry, which would show a routing
    // that the model does not hold.
    for (const auto& [box, id] : boxes)
        EXPECT_TRUE(box->getSelectedId() == 0 || box->getSelectedId() == id)
            << box->getTitle() << " shows the model's id or nothing";
}
