/*
 * Drives channel strips from outside their own controls by three routes: named commands run on a
 * list of strips, learned MIDI values and key steps for one strip, and the web remote's setters
 * and state objects. A change is followed from the strip or its model to the control that shows it
 * and, in several tests, on into the engine's values or a rendered tone. Selected strips matter
 * throughout: some operations spread across the selection while others must stay with one channel.
 * Tests that count callbacks or notices first deliver what the set-up left pending, then make one
 * change and compare the counts.
 */
#include <gtest/gtest.h>

#include "effects/framework/EffectTypes.h"
#include "effects/framework/InsertEffect.h"
#include "engine/IoNames.h"
#include "engine/IoRouting.h"
#include "strip/SendLevelKnob.h"
#include "strip/StripButtons.h"
#include "strip/StripControls.h"
#include "support/ScreenReaderRunning.h"
#include "support/Signals.h"
#include "support/StripMixer.h"

#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <utility>
#include <vector>

using Settings = ChannelStrip::Settings;
using Toggle = ChannelStrip::Toggle;
using namespace Signals;

namespace
{
constexpr int gateType = 2;
constexpr int audioType = (int) ChannelType::audio;
constexpr double toneHz = 1000.0;

/** Plays a sine on input pair 1 and returns the left output's RMS relative to the tone, in dB. */
double playedDb(StripMixer& mix, std::initializer_list<ChannelStrip*> strips, int blocks = 60)
{
    // The tick hands the strips' present state to the engine. It has to come before the rendering,
    // or the tone could be played with older settings.
    mix.tick(strips);
    const int total = blocks * mix.rig.block;
    const auto tone = sine(toneHz, mix.rig.sampleRate, total, 0.5f);
    const auto out = mix.rig.render({tone, tone}, total);
    // Only the second half is measured, so fades and the gate's closing at the start do not colour
    // the result.
    return db(rms(out[0], total / 2, total / 2)) - db(rms(tone, total / 2, total / 2));
}

/** A gate that closes the tone by 40 dB in insert slot 0 (the tone never reaches its threshold). */
Settings gatedOnPairOne()
{
    auto s = StripMixer::onPairOne();
    s.insertId[0] = gateType;
    // The tone peaks at 0.5, about -6 dB, which stays under the 0 dB in the first value. The
    // second value is the floor that the learned value tests move later.
    s.insertParams[0] = {0.0, -40.0};
    return s;
}

// Keeps the order given, which matters because the first strip in the list decides what a toggle
// or a bypass does.
juce::Array<ChannelStrip*> list(std::initializer_list<ChannelStrip*> strips)
{
    juce::Array<ChannelStrip*> a;
    for (auto* s : strips)
        a.add(s);
    return a;
}

bool muted(ChannelStrip& s)
{
    return s.toggle(Toggle::mute).getToggleState();
}

/** Audio 1 and 2, both selected, and a third strip of its own kind, in one mixer on output pair one. */
struct SelectedPairAndOne
{
    SelectedPairAndOne(ChannelType thirdType, int thirdNumber) : c(model, thirdType, thirdNumber)
    {
        // The third strip gets the same settings and parent but is not selected, so it shows how
        // far a spread change reaches.
        for (auto* s : {&a, &b, &c})
        {
            mixer.addAndMakeVisible(*s);
            s->applySettings(StripMixer::onPairOne());
        }
        a.setSelected(true);
        b.setSelected(true);
    }

    // Members are built in this order whatever the constructor's list says, and destroyed in
    // reverse. The strips therefore come after the model and the parent component they belong to.
    MixerStrips model;
    StripMixer mix{model};
    juce::Component mixer;
    ChannelStrip a{model, ChannelType::audio, 1}, b{model, ChannelType::audio, 2}, c;
};
} // namespace

TEST(StripRemoteCommands, TheFirstStripDecidesAToggleForTheWholeListAndItIsSpoken)
{
    MixerStrips model;
    ScreenReaderRunning reader;
    StripMixer mix{model};
    juce::Component mixer;
    ChannelStrip a(model, ChannelType::audio, 1), b(model, ChannelType::audio, 2),
        c(model, ChannelType::audio, 3);
    for (auto* s : {&a, &b, &c})
    {
        mixer.addAndMakeVisible(*s);
        s->applySettings(StripMixer::onPairOne());
    }
    reader.listensTo(mixer);
    // Muted by a record shown (as an undo or a scene shows one), which says nothing.
    auto mutedRecord = a.toChannelVar().clone();
    // JUCE shares the object inside a var by reference, so the record is cloned before a property
    // in it is changed.
    mutedRecord.getDynamicObject()->setProperty("mute", true);
    a.applyChannelVar(mutedRecord);

    EXPECT_FALSE(ChannelStrip::runCommandOn({}, "mute")) << "no strip selected: not handled";
    // The first strip is muted and the others are not. Its state decides, so all three end up off;
    // switching each one over for itself would have muted the second and third.
    ASSERT_TRUE(ChannelStrip::runCommandOn(list({&a, &b, &c}), "mute"));
    for (auto* s : {&a, &b, &c})
        EXPECT_FALSE(muted(*s));
    const auto spoken = reader.spokenTexts(1);
    ASSERT_FALSE(spoken.empty());
    EXPECT_EQ(spoken.front(), "mute off")
        << "said for the command; the strips it switches show it in silence";
    // With the same text at both ends of what was spoken, neither the record shown earlier nor a
    // strip's own switch has put an announcement before or after the command's.
    EXPECT_EQ(spoken.back(), "mute off");

    // Now all three are off: the next command mutes them, and the engine goes quiet.
    EXPECT_GT(playedDb(mix, {&a, &b, &c}), -20.0);
    // The first strip is off now, so the same command means mute for the whole list.
    ASSERT_TRUE(ChannelStrip::runCommandOn(list({&a, &b, &c}), "mute"));
    for (auto* s : {&a, &b, &c})
        EXPECT_TRUE(muted(*s));
    EXPECT_LT(playedDb(mix, {&a, &b, &c}), -80.0);

    // Command names must match whole and in case, so "mutex" and "Mute" fail. Numbers count from
    // 1, which rules out "sendUp0", and "bypass" lacks the number it needs.
    for (const char* bad : {"bypass5", "sendUp0", "sendMute", "mutex", "Mute", "bypass", "fader"})
        EXPECT_FALSE(ChannelStrip::runCommandOn(list({&a}), bad)) << bad;
}

TEST(StripRemoteCommands, FaderStepsAreLimitedAndMoveOnlyTheListedStrips)
{
    MixerStrips model;
    StripMixer mix{model};
    juce::Component mixer;
    ChannelStrip m2(model, ChannelType::master, 2), a(model, ChannelType::audio, 1),
        b(model, ChannelType::audio, 2);
    for (auto* s : {&mix.master, &m2, &a, &b})
        mixer.addAndMakeVisible(*s);
    // The two masters start at different levels, -3 and 0 dB, so a step of 1 dB can be told from
    // both being set to one level.
    mix.master.faderSlider().setValue(-3.0, juce::sendNotificationSync);

    // "master.faderUp": every master strip by 1 dB.
    ASSERT_TRUE(ChannelStrip::runCommandOn(list({&mix.master, &m2}), "faderUp"));
    EXPECT_DOUBLE_EQ(mix.master.faderLevelDb(), -2.0);
    EXPECT_DOUBLE_EQ(m2.faderLevelDb(), 1.0);

    struct Case
    {
        double from;
        const char* command;
        double expected;
    };
    // From 5.95 a full step would reach 6.95 and stops at 6, and -96 is the bottom. From -10.04
    // the result is -11.0 and not -11.04, because levels are kept to a tenth of a dB.
    for (const auto& c : {Case{5.95, "faderUp", 6.0}, Case{-96.0, "faderDown", -96.0},
                          Case{-7.3, "faderZero", 0.0}, Case{-10.04, "faderDown", -11.0}})
    {
        a.faderSlider().setValue(c.from, juce::sendNotificationSync);
        ASSERT_TRUE(ChannelStrip::runCommandOn(list({&a}), c.command));
        EXPECT_NEAR(a.faderLevelDb(), c.expected, 1e-9) << c.command << " from " << c.from;
    }

    // Selected together, a and b are each other's action targets; a command reaches only its list.
    a.setSelected(true);
    b.setSelected(true);
    a.faderSlider().setValue(-6.0, juce::sendNotificationSync);
    // Moving the first fader while both are selected may have moved the second as well, so its
    // level is read here and not assumed.
    const double bBefore = b.faderLevelDb();
    ASSERT_TRUE(ChannelStrip::runCommandOn(list({&a}), "faderUp"));
    EXPECT_DOUBLE_EQ(a.faderLevelDb(), -5.0);
    EXPECT_DOUBLE_EQ(b.faderLevelDb(), bBefore);
    // One pan step is 5 and one gain step is 1 dB. The second strip is still selected, yet it
    // keeps 0 for both.
    ASSERT_TRUE(ChannelStrip::runCommandOn(list({&a}), "panRight"));
    EXPECT_EQ(a.panKnob().getPan(), 5.0);
    EXPECT_EQ(b.panKnob().getPan(), 0.0);
    ASSERT_TRUE(ChannelStrip::runCommandOn(list({&a}), "gainDown"));
    EXPECT_FLOAT_EQ(a.gainKnob().getValue(), -1.0f);
    EXPECT_FLOAT_EQ(b.gainKnob().getValue(), 0.0f);
}

TEST(StripRemoteCommands, BypassFollowsTheFirstStripsSlotAndReachesTheEngine)
{
    MixerStrips model;
    StripMixer mix{model};
    juce::Component mixer;
    ChannelStrip a(model, ChannelType::audio, 1), b(model, ChannelType::audio, 2);
    for (auto* s : {&a, &b})
        mixer.addAndMakeVisible(*s);
    a.applySettings(gatedOnPairOne());
    auto bs = StripMixer::onPairOne();
    bs.outputId = IoRouting::outputPairId(2); // away from the measured output
    // The second strip holds a gate in slot 2, where the first holds nothing. That makes it
    // visible whose slot decides for "bypass2".
    bs.insertId[1] = gateType;
    b.applySettings(bs);
    ASSERT_NE(a.insertEffect(0), nullptr);
    // The level with the gate shut is the reference for the comparison at the end.
    const double gated = playedDb(mix, {&a, &b}, 300);

    // Commands count slots from 1, so "bypass2" means index 1 in the strip's own methods.
    EXPECT_FALSE(ChannelStrip::runCommandOn(list({&a, &b}), "bypass2"))
        << "the first strip's slot 2 is empty, whatever the others hold";
    EXPECT_FALSE(b.bypassButton(1).getToggleState());

    ASSERT_TRUE(ChannelStrip::runCommandOn(list({&a, &b}), "bypass1"));
    EXPECT_TRUE(a.bypassButton(0).getToggleState());
    EXPECT_FALSE(b.bypassButton(0).getToggleState()) << "an empty slot is left alone";
    // Going round the gate gives back the 40 dB it took away, with 2 dB allowed for measuring.
    EXPECT_NEAR(playedDb(mix, {&a, &b}, 300) - gated, 40.0, 2.0);
}

// One strip has its first send routed and the other has not, so running a command on both orders
// of the list shows what the first strip decides.
TEST(StripRemoteCommands, SendCommandsActOnRoutedSendsOnly)
{
    MixerStrips model;
    StripMixer mix{model};
    juce::Component mixer;
    ChannelStrip a(model, ChannelType::audio, 1), b(model, ChannelType::audio, 2);
    for (auto* s : {&a, &b})
        mixer.addAndMakeVisible(*s);
    auto s = StripMixer::onPairOne();
    s.sendId[0] = IoRouting::sendIdForBus(1);
    s.sendLevel[0] = -10.0;
    a.applySettings(s);
    b.applySettings(StripMixer::onPairOne());

    ASSERT_TRUE(ChannelStrip::runCommandOn(list({&a, &b}), "sendUp1"));
    // One step up from -10 is -9. The unrouted send stays at the bottom of its range, -96,
    // although its strip was in the list.
    EXPECT_FLOAT_EQ(a.sendKnob(0).getValue(), -9.0f);
    EXPECT_FLOAT_EQ(b.sendKnob(0).getValue(), -96.0f);

    ASSERT_TRUE(ChannelStrip::runCommandOn(list({&a, &b}), "sendMute1"));
    EXPECT_TRUE(a.sendMutedFlag(0));
    EXPECT_TRUE(a.sendMuteButton(0).getToggleState());
    EXPECT_FALSE(b.sendMutedFlag(0));
    // The strips are the same as above with the order turned round: now the first has nothing to
    // mute, so the command counts as not handled.
    EXPECT_FALSE(ChannelStrip::runCommandOn(list({&b, &a}), "sendMute1")) << "b's send 1 goes nowhere";
}

TEST(StripLearnedValues, MidiValuesMapOntoEachControlsTravel)
{
    MixerStrips mixer;
    StripMixer mix{mixer};
    ChannelStrip a(mixer, ChannelType::audio, 1);
    a.applySettings(gatedOnPairOne());

    struct Case
    {
        const char* suffix;
        int value;
        std::function<double()> read;
        double expected;
    };
    // The readers ask the strip and its controls, not the value passed in, so rounding and limits
    // show up in the comparison.
    auto fader = [&] { return a.faderLevelDb(); };
    auto pan = [&] { return a.panKnob().getPan(); };
    auto send = [&] { return (double) a.sendKnob(0).getValue(); };
    auto gain = [&] { return (double) a.gainKnob().getValue(); };
    // Value 64 is the telling one. On the fader it gives -9.8 dB, where a straight line in dB from
    // -96 to 6 would give about -44.6. On the pan it gives exactly the centre, where a straight
    // line would land near 0.8.
    for (const auto& c : std::vector<Case>{{"fader", 0, fader, -96.0},
                                           {"fader", 127, fader, 6.0},
                                           {"fader", 64, fader, -9.8},
                                           {"pan", 64, pan, 0.0},
                                           {"pan", 0, pan, -100.0},
                                           {"pan", 127, pan, 100.0},
                                           {"send0", 0, send, -96.0},
                                           {"send0", 127, send, 12.0},
                                           {"gain", 0, gain, -24.0},
                                           {"gain", 127, gain, 6.0}})
    {
        EXPECT_TRUE(a.applyLearnedValue(c.suffix, c.value, false));
        EXPECT_NEAR(c.read(), c.expected, 1e-4) << c.suffix << " " << c.value;
    }

    // Learned names count from 0, unlike the commands, so "send3" would be the fourth send and
    // "send4" has no slot. Setting it reports true and changes nothing, while stepping it reports
    // false.
    const float sendBefore = a.sendKnob(3).getValue();
    EXPECT_TRUE(a.applyLearnedValue("send4", 127, false)) << "an unknown send slot is accepted and ignored";
    EXPECT_FLOAT_EQ(a.sendKnob(3).getValue(), sendBefore);
    EXPECT_FALSE(a.stepLearnedControl("send4", 1));
    EXPECT_FALSE(a.applyLearnedValue("volume", 64, true));
    EXPECT_FALSE(a.stepLearnedControl("mute", 1)) << "on/off controls are not stepped";

    // A controller held above 63 is a press once; the repeat is not.
    EXPECT_TRUE(a.applyLearnedValue("mute", 100, true));
    EXPECT_TRUE(a.applyLearnedValue("mute", 100, false));
    EXPECT_TRUE(muted(a));

    // The gate's floor by name: the engine closes the tone by what the controller set.
    auto* gate = a.insertEffect(0);
    ASSERT_NE(gate, nullptr);
    const juce::String floorName = gate->paramInfo(1).name;
    const auto& info = gate->paramInfo(1);
    // The press above left the strip muted; it is opened again so that the measurements at the end
    // hear the gate and not the mute.
    a.toggle(Toggle::mute).setToggleState(false, juce::sendNotificationSync);
    // A parameter is addressed as fx, the slot index from 0, a slash and its name. Controller
    // value 0 lands on the lower end of the parameter's own range.
    ASSERT_TRUE(a.applyLearnedValue("fx0/" + floorName, 0, false));
    EXPECT_FLOAT_EQ(gate->getParam(1), info.min);
    EXPECT_FALSE(a.applyLearnedValue("fx0/No such parameter", 0, false));
    EXPECT_FALSE(a.applyLearnedValue("fx1/" + floorName, 0, false)) << "slot 2 holds nothing";
    // The slash between slot and name is required.
    EXPECT_FALSE(a.applyLearnedValue("fx0" + floorName, 0, false));
    // The target id puts the type number and channel number before the control's name: "0:1" is
    // audio channel 1. Without an effect there is no id.
    EXPECT_EQ(a.effectLearnTargetId(gate, floorName), "0:1/fx0/" + floorName);
    EXPECT_TRUE(a.effectLearnTargetId(nullptr, floorName).isEmpty());

    // "__bypass" toggles the slot on press, and the engine hears the ungated tone.
    const double gated = playedDb(mix, {&a}, 300);
    ASSERT_TRUE(a.applyLearnedValue("fx0/__bypass", 127, true));
    EXPECT_TRUE(a.bypassButton(0).getToggleState());
    EXPECT_GT(playedDb(mix, {&a}, 300) - gated, 20.0);
}

TEST(StripLearnedValues, ALearnedFaderAndTheFaderKeysAreTheModelsAndAVcaFolderHeadsStays)
{
    SelectedPairAndOne rig(ChannelType::aux, 1);
    auto &a = rig.a, &b = rig.b, &head = rig.c;
    auto& model = rig.model;
    auto& mix = rig.mix;
    // These flags turn the third strip into a folder head. They are set before the tick so that
    // the strips run with them from then on.
    head.vcaHead = true;
    head.vcaFolder = true;
    mix.tick({&a, &b, &head});
    auto& m = model.model();

    ASSERT_TRUE(a.applyLearnedValue("fader", 64, false));
    EXPECT_NEAR(m.shownValues(a).settings.fader, -9.8, 1e-9) << "the model takes the level";
    EXPECT_NEAR(a.faderSlider().getValue(), -9.8, 1e-9) << "and the fader shows it";
    // No tick comes between the learned value and this check, so the engine's gain has to be
    // written along with the model's.
    EXPECT_FLOAT_EQ(a.engineChannel().faderGain.load(), ChannelEngine::faderGain(-9.8)) << "heard at once";
    EXPECT_EQ(m.shownValues(b).settings.fader, 0.0) << "a learned fader moves its own channel only";
    ASSERT_TRUE(ChannelStrip::runCommandOn(list({&a}), "faderUp"));
    // The command steps on from the level the model took: -9.8 plus 1 is -8.8.
    EXPECT_NEAR(m.shownValues(a).settings.fader, -8.8, 1e-9);

    // A folder head's fader is drawn from its members: no learned value, step or key moves it.
    ASSERT_TRUE(head.applyLearnedValue("fader", 0, false));
    ASSERT_TRUE(head.stepLearnedControl("fader", -1));
    ASSERT_TRUE(ChannelStrip::runCommandOn(list({&head}), "faderDown"));
    EXPECT_EQ(m.shownValues(head).settings.fader, 0.0);
    EXPECT_DOUBLE_EQ(head.faderLevelDb(), 0.0);
    EXPECT_DOUBLE_EQ(head.faderSlider().getValue(), 0.0);
}

namespace
{
/** Counts the model's notices of each channel's change. */
struct ChannelNotices : MixerModel::Listener
{
    // Registers itself with the model and signs off in the destructor, so it has to be destroyed
    // before the model. Declaring it after the rig takes care of that.
    explicit ChannelNotices(MixerModel& m) : model(m) { model.addListener(this); }
    ~ChannelNotices() override { model.removeListener(this); }
    void mixerChannelChanged(int type, int number) override { ++counts[{type, number}]; }
    int take(const ChannelStrip& strip)
    {
        // Returns the count and sets it back to 0 in one go, so the next case starts afresh. A
        // channel not heard of yet is entered with 0.
        return std::exchange(counts[{(int) strip.getType(), strip.getNumber()}], 0);
    }
    MixerModel& model;
    std::map<MixerModel::ChannelKey, int> counts;
};
} // namespace

// Guards against a learned pan, gain, send or filter value that moves its control so that the control's
// callback writes the model.
TEST(StripLearnedValues, ALearnedPanGainSendOrFilterIsTheModelsAndTheControlOnlyShowsIt)
{
    SelectedPairAndOne rig(ChannelType::aux, 1);
    auto &a = rig.a, &b = rig.b;
    auto& m = rig.model.model();
    // Notices wait in the model until they are delivered. Delivering those of the set-up here
    // keeps them out of the counts taken below.
    m.deliverChannelChanges();

    // Each learned control's own change callback, counted, still doing its work.
    int changes = 0;
    // Puts a counter in front of the callback and then runs the copy it captured. The lambda takes
    // whatever arguments come because the callbacks differ, and it checks for an empty one since
    // calling an empty std::function throws.
    const auto counted = [&changes](auto& callback)
    {
        callback = [inner = callback, &changes](auto... args)
        {
            ++changes;
            if (inner)
                inner(args...);
        };
    };
    counted(a.panKnob().onPanChange);
    counted(a.gainKnob().onValueChange);
    counted(a.sendKnob(0).onValueChange);
    counted(a.highPassKnob().onValueChange);
    counted(a.lowPassKnob().onValueChange);

    struct Case
    {
        const char* control;
        int value;
        double expected;
        /** What the model holds of the control, and what the control shows. */
        std::function<double(const ChannelSettings&)> held;
        // Kept apart from the model's value: a right record with a wrong knob, or the reverse,
        // must fail.
        std::function<double(ChannelStrip&)> shown;
        /** The same value set on the control itself, as a learned value used to be taken. */
        std::function<void(ChannelStrip&, double)> set;
    };
    // The gain shows how a value is derived: 64 of 127 on the range from -24 to 6 is about -8.88,
    // held as -8.9. The order of the cases counts, as the low-pass case relies on the high-pass
    // having been raised before it.
    const std::vector<Case> cases{
        {"pan", 96, 51.0, [](const ChannelSettings& s) { return s.panValue; },
         [](ChannelStrip& s) { return s.panKnob().getPan(); },
         [](ChannelStrip& s, double v) { s.panKnob().setPan(v); }},
        {"gain", 64, -8.9, [](const ChannelSettings& s) { return s.inputGain; },
         [](ChannelStrip& s) { return (double) s.gainKnob().getValue(); },
         [](ChannelStrip& s, double v) { s.gainKnob().setValue((float) v); }},
        {"send0", 127, 12.0, [](const ChannelSettings& s) { return s.sendLevel[0]; },
         [](ChannelStrip& s) { return (double) s.sendKnob(0).getValue(); },
         [](ChannelStrip& s, double v) { s.sendKnob(0).setValue((float) v); }},
        {"hpf", 64, 1034.0, [](const ChannelSettings& s) { return s.hpf; },
         [](ChannelStrip& s) { return s.highPassKnob().getValue(); },
         [](ChannelStrip& s, double v) { s.highPassKnob().setValue(v, juce::sendNotificationSync); }},
        {"lpf", 0, 20.0, [](const ChannelSettings& s) { return s.lpf; },
         [](ChannelStrip& s) { return s.lowPassKnob().getValue(); },
         [](ChannelStrip& s, double v) { s.lowPassKnob().setValue(v, juce::sendNotificationSync); }},
    };
    ChannelNotices notices(m);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.control);
        // The other selected strip takes the value on its control, for the count of the notices.
        c.set(b, c.expected);
        m.deliverChannelChanges();
        const int byControl = notices.take(b);
        // Without at least one notice here, the later comparison could pass with 0 on both sides.
        ASSERT_GE(byControl, 1);
        // A copy taken after the second strip's own change, so a difference later can only come
        // from the learned value.
        const auto before = m.shownValues(b).settings;
        changes = 0;

        ASSERT_TRUE(a.applyLearnedValue(c.control, c.value, false));
        // Nothing reaches the listeners until this call, so the count must be read after it.
        m.deliverChannelChanges();
        EXPECT_NEAR(c.held(m.shownValues(a).settings), c.expected, 1e-4) << "the model takes the value";
        EXPECT_NEAR(c.shown(a), c.expected, 1e-4) << "and the control shows it";
        EXPECT_EQ(changes, 0) << "quietly";
        EXPECT_EQ(notices.take(a), byControl) << "the listeners hear of it as of the control's own change";
        EXPECT_EQ(m.shownValues(b).settings, before) << "a learned value is its own channel's alone";
    }
    // The high-pass stood at 1034 Hz from its own case when the low-pass went to 20 Hz. It was
    // taken along so that it does not end up above the low-pass.
    EXPECT_EQ(m.shownValues(a).settings.hpf, 20.0) << "the high-pass follows the low-pass down";
}

TEST(StripLearnedValues, KeyStepsMoveByStepsAndResetWithZero)
{
    MixerStrips mixer;
    ChannelStrip a(mixer, ChannelType::audio, 1);
    // Close enough to the end for a single step to meet the limit at 100.
    a.panKnob().setPan(98.0);
    ASSERT_TRUE(a.stepLearnedControl("pan", 1));
    EXPECT_EQ(a.panKnob().getPan(), 100.0);
    // A step of 0 is not a step of no size: it puts the control back to its resting value.
    ASSERT_TRUE(a.stepLearnedControl("pan", 0));
    EXPECT_EQ(a.panKnob().getPan(), 0.0);

    ASSERT_TRUE(a.stepLearnedControl("fader", -1));
    // Only the direction and a rough size are pinned down, so the exact fader step may change
    // within 3 dB without breaking this test.
    EXPECT_LT(a.faderLevelDb(), 0.0);
    EXPECT_GT(a.faderLevelDb(), -3.0);
    ASSERT_TRUE(a.stepLearnedControl("fader", 0));
    EXPECT_DOUBLE_EQ(a.faderLevelDb(), 0.0);

    ASSERT_TRUE(a.stepLearnedControl("gain", 1));
    EXPECT_FLOAT_EQ(a.gainKnob().getValue(), 1.0f);

    const double hpf = a.highPassKnob().getValue();
    ASSERT_TRUE(a.stepLearnedControl("hpf", 1));
    // The step must be at least 1 Hz, so that the key has an effect at the low end of the range
    // too.
    EXPECT_GE(a.highPassKnob().getValue(), hpf + 1.0);
    ASSERT_TRUE(a.stepLearnedControl("hpf", 0));
    // For the high-pass the resting value is the knob's own off position, asked of the knob
    // instead of written here as a number.
    EXPECT_DOUBLE_EQ(a.highPassKnob().getValue(), a.highPassKnob().offValue());

    // The side-chain amount steps by 4 and reaches the engine record as a fraction.
    ASSERT_TRUE(a.stepLearnedControl("lpfsc", -1));
    // Index 1 is the low-pass side chain and index 0 the high-pass one. An amount of -4 becomes
    // -0.04 in the engine, and the full controller value 127 becomes 100 and then 1.0.
    EXPECT_DOUBLE_EQ(a.filterScSettings(1).amount, -4.0);
    EXPECT_FLOAT_EQ(a.engineChannel().sidechainFilters[1].amount.load(), -0.04f);
    ASSERT_TRUE(a.applyLearnedValue("hpfsc", 127, false));
    EXPECT_DOUBLE_EQ(a.filterScSettings(0).amount, 100.0);
    EXPECT_FLOAT_EQ(a.engineChannel().sidechainFilters[0].amount.load(), 1.0f);
}

TEST(StripWebRemote, TheFaderMovesThatChannelOnlyAndBadValuesAreIgnored)
{
    MixerStrips model;
    StripMixer mix{model};
    juce::Component mixer;
    ChannelStrip a(model, ChannelType::audio, 1), b(model, ChannelType::audio, 2),
        head(model, ChannelType::aux, 1);
    for (auto* s : {&a, &b, &head})
        mixer.addAndMakeVisible(*s);
    // Both strips are selected so that a phone's change which wrongly used the selection would
    // show on the second.
    a.setSelected(true);
    b.setSelected(true);

    // Rounded to a tenth of a dB, -12.04 becomes -12.0. A value above the range, such as the 20
    // below, stops at 6.
    a.remoteSetFader(-12.04);
    EXPECT_DOUBLE_EQ(a.faderLevelDb(), -12.0);
    EXPECT_DOUBLE_EQ(b.faderLevelDb(), 0.0) << "the desktop's selection is not the phone's";
    a.remoteSetFader(20.0);
    EXPECT_DOUBLE_EQ(a.faderLevelDb(), 6.0);
    // A NaN fails every comparison, so limiting to a range cannot be relied on to stop it. The
    // fader already stands at its top, where ignoring infinity and limiting it look alike; the pan
    // and gain at 0 tell the two apart.
    for (double bad : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()})
    {
        a.remoteSetFader(bad);
        a.remoteSetPan(bad);
        a.remoteSetGain(bad);
    }
    EXPECT_DOUBLE_EQ(a.faderLevelDb(), 6.0);
    EXPECT_EQ(a.panKnob().getPan(), 0.0);
    EXPECT_FLOAT_EQ(a.gainKnob().getValue(), 0.0f);

    head.vcaHead = true;
    head.vcaFolder = true;
    // A folder head refuses the phone's value as it refuses a learned one.
    head.remoteSetFader(-20.0);
    EXPECT_DOUBLE_EQ(head.faderLevelDb(), 0.0);

    // The pan is held in whole numbers, so -33.6 becomes -34.
    a.remoteSetPan(-33.6);
    EXPECT_EQ(a.panKnob().getPan(), -34.0);
    a.remoteSetGain(40.0);
    EXPECT_FLOAT_EQ(a.gainKnob().getValue(), 6.0f);

    // Sent twice on purpose: if the setter toggled, the second call would take the mute off again.
    a.remoteSetToggle("mute", true);
    a.remoteSetToggle("mute", true);
    EXPECT_TRUE(muted(a)) << "a wanted state, not a toggle";
    // A name that is no switch is dropped without touching the control of that name.
    a.remoteSetToggle("fader", false);
    EXPECT_DOUBLE_EQ(a.faderLevelDb(), 6.0);
}

TEST(StripWebRemote, StateObjectsDescribeTheStripAndItsWatchedInsert)
{
    MixerStrips model;
    StripMixer mix{model};
    juce::Component mixer;
    ChannelStrip a(model, ChannelType::audio, 4);
    mixer.addAndMakeVisible(a);
    a.setName("Vocals");
    auto s = gatedOnPairOne();
    // Slots 0 and 2 are filled and slot 1 is left empty, for sends and inserts alike. An entry's
    // place in the list then differs from its slot number, which has to be sent along.
    s.sendId[0] = IoRouting::sendIdForBus(1);
    s.sendId[2] = IoRouting::sendIdForBus(2);
    s.sendLevel[2] = -7.25;
    s.insertId[2] = 0x40000123;
    s.insertPluginName[2] = "Far Plug";
    s.fader = -3.5;
    s.panValue = 20.0;
    a.applySettings(s);

    const auto state = a.remoteState();
    EXPECT_EQ((int) state["t"], 0);
    EXPECT_EQ((int) state["i"], 4);
    EXPECT_EQ(state["n"].toString(), "Vocals");
    EXPECT_DOUBLE_EQ((double) state["fader"], -3.5);
    EXPECT_EQ((int) state["pan"], 20);
    EXPECT_DOUBLE_EQ((double) state["m0"], -100.0);
    const auto keys = state.getDynamicObject()->getProperties();
    const char* order[] = {"t",  "i",  "n",  "mute", "solo", "fader", "pan",
                           "gn", "sf", "ph", "m0",   "m1",   "ins",   "sd"};
    ASSERT_EQ(keys.size(), 14);
    // The order of the keys is checked as well as their names; a JUCE object lists its properties
    // in the order they were added.
    for (int k = 0; k < 14; ++k)
        EXPECT_EQ(keys.getName(k).toString(), order[k]);

    const auto* sends = state["sd"].getArray();
    ASSERT_NE(sends, nullptr);
    ASSERT_EQ(sends->size(), 2);
    EXPECT_EQ((int) (*sends)[0]["s"], 0);
    EXPECT_EQ((int) (*sends)[1]["s"], 2);
    // In tenths -7.25 is -72.5, exactly halfway. The even neighbour is -72, hence -7.2; rounding
    // away from zero would give -7.3.
    EXPECT_DOUBLE_EQ((double) (*sends)[1]["db"], -7.2) << "ties to even";
    const auto* inserts = state["ins"].getArray();
    ASSERT_NE(inserts, nullptr);
    ASSERT_EQ(inserts->size(), 2);
    EXPECT_EQ((int) (*inserts)[0]["id"], gateType);
    EXPECT_EQ((int) (*inserts)[1]["s"], 2);
    EXPECT_EQ((int) (*inserts)[1]["id"], 0) << "a plug-in that is not loaded has no effect object";
    // The phone names a plug-in the host does not list as the slot's chooser does.
    EXPECT_EQ((*inserts)[1]["n"].toString(), "(missing) Far Plug");
    EXPECT_EQ((*inserts)[1]["n"].toString(), a.insertBox(2).getText());

    const auto gate = a.remoteInsertState(0);
    EXPECT_EQ((int) gate["id"], gateType);
    const auto* params = gate["ps"].getArray();
    ASSERT_NE(params, nullptr);
    ASSERT_GT(params->size(), 1);
    EXPECT_DOUBLE_EQ((double) (*params)[1]["v"], -40.0);
    // An empty slot, a plug-in that is not loaded, and numbers outside the slots give an object
    // without properties, so the reader still gets an object and not nothing.
    for (int slot : {1, 2, 4, -1})
        EXPECT_EQ(a.remoteInsertState(slot).getDynamicObject()->getProperties().size(), 0) << slot;

    // A remote write lands in the effect, clamped to the parameter's range.
    a.remoteSetInsertParam(0, 1, -1.0e6);
    EXPECT_FLOAT_EQ(a.insertEffect(0)->getParam(1), a.insertEffect(0)->paramInfo(1).min);
    a.remoteSetInsertParam(0, 10000, 0.0);
    // A send without a target does not take a level, while the routed one below takes 30 and stops
    // at 12.
    a.remoteSetSend(1, 0.0);
    EXPECT_FLOAT_EQ(a.sendKnob(1).getValue(), -96.0f) << "send 2 goes nowhere";
    a.remoteSetSend(0, 30.0);
    EXPECT_FLOAT_EQ(a.sendKnob(0).getValue(), 12.0f);
}

// Asks for the same channel's state twice, from the model that has a strip and from a second model
// given only the record, and expects the same answers.
TEST(StripWebRemote, ThePhonesStateOfAChannelIsTheModelsWithItsStripShownOrNot)
{
    MixerStrips model;
    StripMixer mix{model};
    juce::Component mixer;
    ChannelStrip a(model, ChannelType::audio, 4);
    mixer.addAndMakeVisible(a);
    auto s = gatedOnPairOne();
    s.sendId[0] = IoRouting::sendIdForBus(3);
    s.sendId[1] = IoRouting::sendIdForOutputPair(1);
    s.sendLevel[1] = -7.0;
    s.insertId[2] = 0x40000123;
    s.insertPluginName[2] = "Far Plug";
    s.insertBypassed[2] = true;
    a.applySettings(s);
    mix.tick({&a});
    // Names told to no one: no list is made again, so the boxes still show the names they were made with.
    model.ioNames().setNameQuietly(IoNames::bus, 3, "Drums");
    model.ioNames().setNameQuietly(IoNames::outputPair, 1, "Stage");
    // Makes sure that the boxes and the names really differ by now. If they agreed, the checks
    // below could pass with a name read from a box.
    ASSERT_NE(a.sendBox(0).getText(), "Drums");
    ASSERT_NE(a.sendBox(1).getText(), "Stage");

    auto& m = model.model();
    const auto shown = *m.channelState(audioType, 4);
    // No strip is ever made for this model. It borrows the first model's names, and being declared
    // later it is gone before them.
    MixerModel alone;
    alone.useNames(&model.ioNames());
    ASSERT_TRUE(alone.setChannelRecord(m.channelRecord(audioType, 4)));
    const auto held = *alone.channelState(audioType, 4);

    EXPECT_EQ(shown.inputGainDb, held.inputGainDb);
    EXPECT_EQ(shown.phase, held.phase);
    ASSERT_EQ(shown.sends.size(), 2u);
    ASSERT_EQ(held.sends.size(), 2u);
    EXPECT_EQ(shown.sends[0].name, "Drums");
    EXPECT_EQ(shown.sends[1].name, "Stage");
    for (size_t i = 0; i < 2; ++i)
    {
        EXPECT_EQ(shown.sends[i].slot, held.sends[i].slot) << i;
        EXPECT_EQ(shown.sends[i].name, held.sends[i].name) << i;
        EXPECT_EQ(shown.sends[i].levelDb, held.sends[i].levelDb) << i;
    }
    ASSERT_EQ(shown.inserts.size(), 2u);
    ASSERT_EQ(held.inserts.size(), 2u);
    EXPECT_EQ(shown.inserts[0].name, "Gate");
    // The model gives the plain name; the "(missing)" in front of it belongs to the state object
    // made for the phone and to the slot's chooser.
    EXPECT_EQ(shown.inserts[1].name, "Far Plug") << "a plug-in that could not be had goes by its name";
    for (size_t i = 0; i < 2; ++i)
    {
        EXPECT_EQ(shown.inserts[i].slot, held.inserts[i].slot) << i;
        EXPECT_EQ(shown.inserts[i].name, held.inserts[i].name) << i;
        EXPECT_EQ(shown.inserts[i].bypassed, held.inserts[i].bypassed) << i;
        EXPECT_EQ(shown.inserts[i].hosted, held.inserts[i].hosted) << i;
    }
    EXPECT_EQ(shown.inserts[0].typeId, gateType) << "the strip's gate is made";
    EXPECT_EQ(held.inserts[0].typeId, gateType) << "and so is the gate of a channel held alone";

    const auto document = a.remoteState();
    const auto* sends = document["sd"].getArray();
    ASSERT_NE(sends, nullptr);
    ASSERT_EQ(sends->size(), 2);
    EXPECT_EQ((*sends)[0]["n"].toString(), "Drums") << "the strip's own state object is the model's";
}

TEST(StripWebRemote, APhonesSwitchSpreadsAsTheModelsOperationWithNoButtonPressed)
{
    SelectedPairAndOne rig(ChannelType::audio, 3);
    auto &a = rig.a, &b = rig.b, &c = rig.c;
    auto& model = rig.model;
    auto& mix = rig.mix;
    mix.tick({&a, &b, &c});
    int presses = 0;
    // Moves the button's own handler into a counting one and still runs it, so the buttons keep
    // their effect and a press would show in the count.
    for (auto* s : {&a, &b, &c})
        for (juce::Button* button :
             {(juce::Button*) &s->toggle(Toggle::mute), (juce::Button*) &s->toggle(Toggle::solo),
              (juce::Button*) &s->phaseButton()})
            button->onClick = [&presses, own = std::move(button->onClick)]
            {
                ++presses;
                if (own)
                    own();
            };

    auto& m = model.model();
    // The first channel is addressed, but it is one of two selected, so the mute and the phase
    // reach the second as well.
    ASSERT_TRUE(m.setChannelMute(audioType, 1, true));
    ASSERT_TRUE(m.setChannelPhase(audioType, 1, true));
    a.remoteSetToggle("solo", true);
    EXPECT_EQ(presses, 0) << "the model spreads the switch; no button is pressed for it";
    for (auto* s : {&a, &b, &c})
    {
        SCOPED_TRACE(s->getNumber());
        // The third strip is not selected and must show none of the three switches.
        const bool reached = s != &c;
        const auto& held = m.shownValues(*s);
        EXPECT_EQ(held.basics.mute, reached);
        EXPECT_EQ(held.basics.solo, reached);
        EXPECT_EQ(held.settings.phase, reached);
        EXPECT_EQ(s->toggle(Toggle::mute).getToggleState(), reached) << "the buttons show the model";
        EXPECT_EQ(s->toggle(Toggle::solo).getToggleState(), reached);
        EXPECT_EQ(s->phaseButton().getToggleState(), reached);
    }
    // The strips are ticked before the engine is read, so its flags reflect what the model holds
    // now.
    mix.tick({&a, &b, &c});
    EXPECT_TRUE(b.engineChannel().mute.load()) << "the spread is heard";
    EXPECT_TRUE(b.engineChannel().polarity.load());
    EXPECT_FALSE(c.engineChannel().mute.load());
}

namespace
{
/** Counts what the mixer model tells of each channel. */
struct ChannelsHeard : MixerModel::Listener
{
    explicit ChannelsHeard(MixerModel& m) : mixer(m) { mixer.addListener(this); }
    ~ChannelsHeard() override { mixer.removeListener(this); }
    void mixerChannelChanged(int type, int number) override { ++times[{type, number}]; }
    // Asking for a channel that was not heard of enters it with 0, so this read can add a key to
    // the map.
    int of(int number) { return times[{audioType, number}]; }
    MixerModel& mixer;
    std::map<std::pair<int, int>, int> times;
};
} // namespace

TEST(StripWebRemote, AnInsertBypassSetByTheModelIsShownQuietlyAndSpreadByTheModelAlone)
{
    SelectedPairAndOne rig(ChannelType::audio, 3);
    auto &a = rig.a, &b = rig.b, &c = rig.c;
    auto& mix = rig.mix;
    auto& m = rig.model.model();
    for (auto* s : {&a, &b, &c})
    {
        // Each slot gets an effect first, also on the strip outside the selection, so an unchanged
        // bypass there is not due to an empty slot.
        ASSERT_TRUE(m.chooseChannelInsert(audioType, s->getNumber(), 0, EffectTypeId::eq));
        ASSERT_NE(s->insertEffect(0), nullptr);
    }
    mix.tick({&a, &b, &c});
    // Clears the notices that choosing the effects left behind before the listener is added.
    m.deliverChannelChanges();
    int presses = 0;
    for (auto* s : {&a, &b, &c})
        s->bypassButton(0).onClick = [&presses, own = std::move(s->bypassButton(0).onClick)]
        {
            ++presses;
            if (own)
                own();
        };

    ChannelsHeard heard(m);
    // As the phone sets it: on the first of two selected strips.
    ASSERT_TRUE(m.setChannelInsertBypass(audioType, 1, 0, true));
    m.deliverChannelChanges();
    EXPECT_EQ(presses, 0) << "the buttons show the model's bypass; none is pressed";
    for (auto* s : {&a, &b, &c})
    {
        SCOPED_TRACE(s->getNumber());
        const bool reached = s != &c;
        EXPECT_EQ(m.shownValues(*s).settings.insertBypassed[0], reached) << "the model spreads it";
        EXPECT_EQ(s->bypassButton(0).getToggleState(), reached);
        // There is no tick between the model's call and this check, so the flag is in the engine
        // without waiting for one.
        EXPECT_EQ(s->engineChannel().insertBypassed[0].load(), reached) << "heard from the next block";
    }
    EXPECT_GT(heard.of(1), 0);
    // Only equality is asked for, so the number of notices for one write may change as long as
    // both channels get the same.
    EXPECT_EQ(heard.of(2), heard.of(1)) << "the selected strip is written as often as the first, once";
    EXPECT_EQ(heard.of(3), 0);
    // Copied after the question about channel 3, which may have entered a 0 in the map. A key
    // added after the copy would make the two maps differ without any notice.
    const auto told = heard.times;
    mix.tick({&a, &b, &c});
    m.deliverChannelChanges();
    EXPECT_EQ(heard.times, told) << "nor does a strip's next tick write anything back";
    EXPECT_TRUE(a.engineChannel().insertBypassed[0].load());
    EXPECT_FALSE(c.engineChannel().insertBypassed[0].load());
}

TEST(StripWebRemote, TheModelMakesASlotsEffectAndTheChooserOnlyShowsIt)
{
    MixerStrips model;
    StripMixer mix{model};
    juce::Component mixer;
    ChannelStrip a(model, ChannelType::audio, 1);
    mixer.addAndMakeVisible(a);
    a.applySettings(StripMixer::onPairOne());
    mix.tick({&a});
    auto& m = model.model();

    // Chosen elsewhere: the effect runs before the strip's next tick, and the chooser shows it.
    ASSERT_TRUE(m.chooseChannelInsert(audioType, 1, 0, EffectTypeId::eq));
    ASSERT_NE(a.insertEffect(0), nullptr);
    EXPECT_EQ(a.insertEffect(0)->typeId(), EffectTypeId::eq);
    // The engine must point at the very effect the strip holds, and no tick has run since the
    // choice.
    EXPECT_EQ(a.engineChannel().inserts[0].load(), a.insertEffect(0));
    EXPECT_EQ(a.insertBox(0).getSelectedId(), EffectTypeId::eq);
    EXPECT_EQ(a.insertEditorWindow(0), nullptr) << "a choice made elsewhere opens no editor";

    // A chooser set quietly decides nothing: neither the record nor what runs.
    auto* eq = a.insertEffect(0);
    // Both choosers are now at odds with the model: one shows another effect, the other shows one
    // where the slot is empty. If a tick read them back, the record or the running effects would
    // change.
    a.insertBox(0).setSelectedId(EffectTypeId::delay, juce::dontSendNotification);
    a.insertBox(1).setSelectedId(EffectTypeId::gate, juce::dontSendNotification);
    mix.tick({&a});
    m.deliverChannelChanges();
    EXPECT_EQ(a.insertEffect(0), eq);
    EXPECT_EQ(a.insertEffect(1), nullptr);
    EXPECT_EQ(m.shownValues(a).settings.insertId[0], EffectTypeId::eq);
    // An insert id of 1 is the empty slot, the same number the chooser shows after clearing below.
    EXPECT_EQ(m.shownValues(a).settings.insertId[1], 1);

    // Cleared by the model: the effect leaves the engine and the chooser shows the empty slot.
    ASSERT_TRUE(m.clearChannelInsert(audioType, 1, 0));
    // Strip and engine have to let go together; a pointer left in the engine would lead to an
    // effect the strip no longer holds.
    EXPECT_EQ(a.insertEffect(0), nullptr);
    EXPECT_EQ(a.engineChannel().inserts[0].load(), nullptr);
    EXPECT_EQ(a.insertBox(0).getSelectedId(), 1);
}

TEST(StripWebRemote, TheModelsLevelsAndPanReachTheControlsQuietlyAndAQuietSetWritesNothing)
{
    MixerStrips model;
    StripMixer mix{model};
    juce::Component mixer;
    ChannelStrip a(model, ChannelType::audio, 1);
    mixer.addAndMakeVisible(a);
    auto settings = StripMixer::onPairOne();
    settings.sendId[0] = IoRouting::sendIdForBus(1);
    a.applySettings(settings);
    mix.tick({&a});

    // Each control's own change callback counts: a change the model made is only shown.
    int told = 0;
    // Each callback is moved into its counting wrapper and still called, so a control that did
    // notify would both raise the count and write the model.
    const auto counting = [&told](auto& callback)
    {
        callback = [&told, own = std::move(callback)](auto... values)
        {
            ++told;
            if (own)
                own(values...);
        };
    };
    counting(a.faderSlider().onValueChange);
    counting(a.panKnob().onPanChange);
    counting(a.gainKnob().onValueChange);
    counting(a.sendKnob(0).onValueChange);

    auto& m = model.model();
    // The values are picked to need rounding: -12.04 becomes -12.0, -33.6 becomes -34, -6.04
    // becomes -6.0 and -9.96 becomes -10.0. Controls and model must agree on the rounded ones.
    ASSERT_TRUE(m.setChannelFader(audioType, 1, -12.04));
    ASSERT_TRUE(m.setChannelPan(audioType, 1, -33.6));
    ASSERT_TRUE(m.setChannelInputGain(audioType, 1, -6.04));
    ASSERT_TRUE(m.setChannelSendLevel(audioType, 1, 0, -9.96));
    EXPECT_EQ(told, 0) << "no control hands the model back what the model set";
    EXPECT_NEAR(a.faderSlider().getValue(), -12.0, 1e-9);
    EXPECT_EQ(a.panKnob().getPan(), -34.0);
    EXPECT_FLOAT_EQ(a.gainKnob().getValue(), -6.0f);
    EXPECT_FLOAT_EQ(a.sendKnob(0).getValue(), -10.0f);
    const auto& held = m.shownValues(a).settings;
    EXPECT_NEAR(held.fader, -12.0, 1e-9);
    EXPECT_EQ(held.panValue, -34.0);
    EXPECT_EQ(held.inputGain, -6.0);
    EXPECT_EQ(held.sendLevel[0], -10.0);
    mix.tick({&a});
    // The engine works with factors and not decibels, so the expected numbers go through its own
    // conversions.
    EXPECT_FLOAT_EQ(a.engineChannel().faderGain.load(), ChannelEngine::faderGain(-12.0));
    EXPECT_FLOAT_EQ(a.engineChannel().inputGainTarget.load(), ChannelEngine::gainOf(-6.0));
    EXPECT_FLOAT_EQ(a.engineChannel().sendGains[0].load(), ChannelEngine::gainOf(-10.0));

    // A quiet set of a control shows a value and writes nothing into the model.
    const auto changes = m.channelChangeCount(a);
    const auto before = m.shownValues(a).settings;
    // The slider is a JUCE one and is quieted by the notification argument; the knobs have show
    // methods of their own for it. The new values differ from the model's, so a write would be
    // noticed.
    a.faderSlider().setValue(-30.0, juce::dontSendNotification);
    a.panKnob().showPan(20.0);
    a.gainKnob().showValue(3.0f);
    a.sendKnob(0).showValue(-40.0f);
    EXPECT_EQ(told, 0);
    EXPECT_EQ(m.channelChangeCount(a), changes);
    EXPECT_EQ(m.shownValues(a).settings, before);
}
