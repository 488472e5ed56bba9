// The plain channel state that strips give their model on every control change, the strips showing what
// the model changes and the engine's channel following at the tick, and the channel clipboard pasted
// through the model.
#include <gtest/gtest.h>

#include "engine/AudioEngineChannel.h"
#include "strip/MixerStrips.h"
#include "strip/ChannelStrip.h"
#include "strip/StripButtons.h"
#include "strip/StripControls.h"
#include "support/MixerEvents.h"
#include "support/MouseEvents.h"

#include <cmath>
#include <functional>
#include <string>
#include <tuple>

namespace
{
// The model names a channel by a plain integer type and a number, while a strip is built with the
// enum, so the type is converted once here for the model calls below.
constexpr int audio = (int) ChannelType::audio;

/** A press on the switch dragged sideways across it, as a sweep over a row of strips starts. */
void sweepOver(ChannelStrip& strip, ChannelStrip::Toggle which)
{
    // Goes through the button's own mouse handlers instead of setToggleState, so the switch
    // changes by the path that a user's press and drag would take.
    auto& button = strip.toggle(which);
    button.mouseDown(mouseEventOn(button, {2.0f, 2.0f}));
    // The event carries its own position {20, 2} and the press point {2, 2}, so the button sees a
    // drag of 18 pixels to the right at the same height. The release below repeats both points.
    button.mouseDrag(
        mouseEventOn(button, {20.0f, 2.0f}, juce::ModifierKeys::leftButtonModifier, 1, {2.0f, 2.0f}));
    button.mouseUp(
        mouseEventOn(button, {20.0f, 2.0f}, juce::ModifierKeys::leftButtonModifier, 1, {2.0f, 2.0f}));
}
} // namespace

// Each edit runs on a new mixer holding one audio strip. The result is read twice, once through
// the strip with viewState and once by channel key with channelState, and both reads must pass the
// same check.
TEST(MixerStripsStripState, EveryPlainControlChangeOnAStripReachesTheModelAndItsListeners)
{
    // Guards against a strip edit that the model only learns of when it asks the strip.
    struct Case
    {
        // Names the case in each failure message that the loop prints, since all cases share the
        // same expectations.
        std::string what;
        std::function<void(ChannelStrip&)> edit;
        // Run on both reads of the model. The values are compared with == because a number such as
        // -18.5 is exact in a double and has to arrive unrounded.
        std::function<bool(const MixerModel::ChannelState&)> holds;
    };
    const std::vector<Case> cases = {
        {"fader drag", [](ChannelStrip& s) { s.faderSlider().setValue(-18.5, juce::sendNotificationSync); },
         [](const auto& st) { return st.faderDb == -18.5; }},
        {"pan", [](ChannelStrip& s) { s.panKnob().setPan(-40.0); },
         [](const auto& st) { return st.pan == -40.0; }},
        {"mute click",
         [](ChannelStrip& s)
         { s.toggle(ChannelStrip::Toggle::mute).setToggleState(true, juce::sendNotificationSync); },
         [](const auto& st) { return st.mute; }},
        {"solo swept", [](ChannelStrip& s) { sweepOver(s, ChannelStrip::Toggle::solo); },
         [](const auto& st) { return st.solo; }},
        {"safe and arm from their buttons",
         [](ChannelStrip& s)
         {
             // The two switches are set one after the other and both have to be on at the end, so
             // an edit of arm that wrote back an older safe state would fail the case.
             s.toggle(ChannelStrip::Toggle::safe).setToggleState(true, juce::sendNotificationSync);
             s.toggle(ChannelStrip::Toggle::arm).setToggleState(true, juce::sendNotificationSync);
         },
         [](const auto& st) { return st.safe && st.arm; }},
        {"colour", [](ChannelStrip& s) { s.setColour(juce::Colour(0xff123456u)); },
         [](const auto& st) { return st.colour == 0xff123456u; }},
        {"icon", [](ChannelStrip& s) { s.setIcon(7); }, [](const auto& st) { return st.icon == 7; }},
        {"rename", [](ChannelStrip& s) { s.setName("Snare"); },
         [](const auto& st) { return st.name == "Snare"; }},
        {"settings shown",
         [](ChannelStrip& s)
         {
             // The full settings are taken from the strip and only the fader is changed, so
             // applying them differs from the strip's present state in that one value.
             auto settings = s.captureSettings();
             settings.fader = -30.0;
             s.applySettings(settings);
         },
         [](const auto& st) { return st.faderDb == -30.0; }},
    };
    for (const auto& c : cases)
    {
        MixerStrips mixer;
        ChannelStrip strip(mixer, ChannelType::audio, 1);
        // Listening starts after the strip has joined and before the edit, so what is counted
        // comes from the edit alone.
        MixerEvents events(mixer.model());
        c.edit(strip);
        const auto state = mixer.model().viewState(strip);
        // An assertion, not an expectation: the next line reads through the optional, which must
        // not happen when it is empty.
        ASSERT_TRUE(state.has_value()) << c.what;
        EXPECT_TRUE(c.holds(*state)) << c.what << ": the model holds what the control shows";
        // At least one and not exactly one, because a case may move more than one value, as the
        // safe and arm case does with its two switches.
        EXPECT_GE(events.channelChanges, 1) << c.what << ": the listeners hear the strip's edit";
        EXPECT_EQ(events.lastChannel, std::make_pair(audio, 1)) << c.what;
        const auto read = mixer.model().channelState(audio, 1);
        ASSERT_TRUE(read.has_value());
        EXPECT_TRUE(c.holds(*read)) << c.what;
    }
}

// The counterpart of the test above: the same kinds of edit, but with the value already in place,
// must leave the listeners' count at zero.
TEST(MixerStripsStripState, AnEditThatChangesNothingIsNotTold)
{
    MixerStrips mixer;
    ChannelStrip strip(mixer, ChannelType::audio, 1);
    // Brings the fader to -6 before the listener exists, so this real change is not counted. Made
    // after the listener, it would spoil the zero expected below.
    strip.faderSlider().setValue(-6.0, juce::sendNotificationSync);
    MixerEvents events(mixer.model());
    // A JUCE slider sends no notification for the value it already has, so nothing starts from the
    // control here. The name below is handed to the strip directly, so there the equal value has
    // to be noticed further in.
    strip.faderSlider().setValue(-6.0, juce::sendNotificationSync);
    strip.setName(strip.getName());
    EXPECT_EQ(events.channelChanges, 0);
}

// Runs in the opposite direction to the tests above: the edit starts at the model and the strip's
// controls are read.
TEST(MixerStripsStripState, AStripShowsWhatTheModelSetsAndGivesBackWhatItCannotTake)
{
    MixerStrips mixer;
    ChannelStrip strip(mixer, ChannelType::audio, 1);
    // A second strip on the same model that no call names. It has to keep its starting values,
    // which shows that a setter goes by channel number.
    ChannelStrip other(mixer, ChannelType::audio, 2);
    EXPECT_TRUE(mixer.model().setChannelFader(audio, 1, -9.0));
    EXPECT_TRUE(mixer.model().setChannelPan(audio, 1, 25.0));
    EXPECT_TRUE(mixer.model().setChannelSolo(audio, 1, true));
    // Nothing is ticked or delivered between the setters and these reads, so the controls must
    // show the new values as soon as the setters return.
    EXPECT_DOUBLE_EQ(strip.faderSlider().getValue(), -9.0);
    EXPECT_DOUBLE_EQ(strip.panKnob().getPan(), 25.0);
    EXPECT_TRUE(strip.toggle(ChannelStrip::Toggle::solo).getToggleState());
    EXPECT_DOUBLE_EQ(other.faderSlider().getValue(), 0.0) << "only the channel named listens";
    EXPECT_FALSE(other.toggle(ChannelStrip::Toggle::solo).getToggleState());

    // A VCA folder head's fader follows its members: the model keeps the level the head shows.
    strip.vcaHead = true;
    // With both flags set, the strip refuses a level from outside. The setter below still returns
    // true, yet the fader stays at -9 and the model ends at -9 too, not at the 3 it was asked for.
    strip.vcaFolder = true;
    EXPECT_TRUE(mixer.model().setChannelFader(audio, 1, 3.0));
    EXPECT_DOUBLE_EQ(strip.faderSlider().getValue(), -9.0);
    EXPECT_DOUBLE_EQ(mixer.model().channelState(audio, 1)->faderDb, -9.0)
        << "the model must not hold a level no "
           "control shows";
}

// Follows each edit through two stages. After the delivery the model must hold it, and after
// publishing and one tick the engine's channel must hold it in its own units, for instance a fader
// at -20 dB as the gain 10^(-20/20) = 0.1.
TEST(MixerStripsStripState, AChangeFromTheModelOrAControlIsTheModelsAndTheEngineChannelsAfterATick)
{
    using Engine = AudioEngine::Channel;
    using State = MixerModel::ChannelState;
    struct Case
    {
        std::string what;
        // Takes the mixer as well as the strip, so a case can start from the model or from a
        // control and still be checked in the same way.
        std::function<void(MixerStrips&, ChannelStrip&)> edit;
        /** What the model holds after the edit; null where the plain state has no such value. */
        std::function<bool(const State&, const ChannelSettings&)> inModel;
        // Called twice for each case: it must be false for the fresh channel and true after the
        // tick. A check that a fresh channel already met would prove nothing.
        std::function<bool(const Engine&)> inEngine;
    };
    // Panning to the left leaves entry 3 of the matrix smaller than entry 0. The 5 percent margin
    // keeps a mere rounding difference between the two from counting as a pan.
    const auto panned = [](const Engine& c) { return c.panMatrixB[3] < 0.95f * c.panMatrixB[0]; };
    // The pan is held both in the plain state and in the full settings, and the two must agree.
    const auto panLeft = [](const State& s, const ChannelSettings& c)
    { return s.pan == -40.0 && c.panValue == -40.0; };
    // Index 1 is the low-pass filter's side chain: the cases find it in lpfSc in the settings and
    // in sidechainFilters[1] in the engine. Index 0 belongs to hpfSc.
    const auto sidechain = [](MixerStrips&, ChannelStrip& s)
    {
        ChannelStrip::FilterScSettings drive;
        drive.src = 3;
        drive.amount = 50.0;
        s.setFilterScSettings(1, drive, false);
    };
    const std::vector<Case> cases = {
        {"pan from the model",
         [](MixerStrips& m, ChannelStrip&) { m.model().setChannelPan(audio, 1, -40.0); }, panLeft, panned},
        {"pan knob", [](MixerStrips&, ChannelStrip& s) { s.panKnob().setPan(-40.0); }, panLeft, panned},
        {"stereo pan narrowed",
         [](MixerStrips&, ChannelStrip& s)
         {
             // In stereo mode a width of 0 mixes the two sides, which shows in the engine as
             // matrix entries 1 and 2 both rising above 0.05.
             s.panKnob().setStereoPanMode(true);
             s.panKnob().setWidth(0.0);
         },
         [](const State&, const ChannelSettings& c) { return c.panMode == 1 && c.panWidth == 0.0; },
         [](const Engine& c) { return c.panMatrixB[1] > 0.05f && c.panMatrixB[2] > 0.05f; }},
        {"mute click",
         [](MixerStrips&, ChannelStrip& s)
         { s.toggle(ChannelStrip::Toggle::mute).setToggleState(true, juce::sendNotificationSync); },
         [](const State& s, const ChannelSettings&) { return s.mute; },
         [](const Engine& c) { return c.mute.load(); }},
        {"polarity from the model",
         [](MixerStrips& m, ChannelStrip&) { m.model().setChannelPhase(audio, 1, true); },
         [](const State&, const ChannelSettings& c) { return c.phase; },
         [](const Engine& c) { return c.polarity.load(); }},
        {"fader drag",
         [](MixerStrips&, ChannelStrip& s) { s.faderSlider().setValue(-20.0, juce::sendNotificationSync); },
         [](const State& s, const ChannelSettings& c) { return s.faderDb == -20.0 && c.fader == -20.0; },
         [](const Engine& c) { return std::abs(c.faderGain - 0.1f) < 1e-4f; }},
        {"the low-pass filter's side chain", sidechain,
         [](const State&, const ChannelSettings& c) { return c.lpfSc.src == 3 && c.lpfSc.amount == 50.0; },
         [](const Engine& c) {
             // The settings hold the amount in percent and the engine as a fraction, so 50 arrives
             // as 0.5. The tolerance allows for the conversion to float.
             return c.sidechainFilters[1].sourceId == 3 &&
                    std::abs(c.sidechainFilters[1].amount - 0.5f) < 1e-6f;
         }},
        {"meter source", [](MixerStrips&, ChannelStrip& s) { s.setMeterSource(1); },
         [](const State&, const ChannelSettings& c) { return c.meterSrc == 1; },
         [](const Engine& c) { return c.meterSource == 1; }},
        {"a record set through the model",
         [](MixerStrips& m, ChannelStrip& s)
         {
             // The var refers to a shared object, so setting a property through getDynamicObject
             // changes this record itself, and the changed record is what goes back to the model.
             auto record = m.model().channelRecord(audio, 1);
             // Starts from the strip's present settings because the whole "settings" property is
             // replaced below. A record built from nothing would also reset the values that the
             // case leaves alone.
             auto settings = s.captureSettings();
             settings.lpf = 5000.0;
             settings.panValue = -40.0;
             settings.hpfSc.src = 2;
             settings.hpfSc.amount = -20.0;
             record.getDynamicObject()->setProperty("settings", ChannelSettings::toVar(settings));
             m.model().setChannelRecord(record);
         },
         [](const State&, const ChannelSettings& c) { return c.lpf == 5000.0 && c.hpfSc.src == 2; },
         [panned](const Engine& c)
         {
             // All four values of the record are looked up in the engine. The amount of -20
             // percent becomes -0.2, so 0.2 is added before comparing with zero.
             return std::abs(c.lowPassHz - 5000.0f) < 0.5f && panned(c) &&
                    c.sidechainFilters[0].sourceId == 2 &&
                    std::abs(c.sidechainFilters[0].amount + 0.2f) < 1e-6f;
         }},
    };
    for (const auto& c : cases)
    {
        MixerStrips mixer;
        ChannelStrip strip(mixer, ChannelType::audio, 1);
        // One tick before the edit, so that the engine's channel is compared in the strip's
        // starting state and the difference seen later comes from the edit.
        strip.periodicUpdate();
        ASSERT_FALSE(c.inEngine(strip.engineChannel())) << c.what << ": the fresh channel is not the edit";
        c.edit(mixer, strip);
        mixer.model().deliverChannelChanges();
        const auto state = mixer.model().channelState(audio, 1);
        const auto settings = mixer.model().channelSettings(audio, 1);
        ASSERT_TRUE(state.has_value() && settings.has_value()) << c.what;
        EXPECT_TRUE(c.inModel(*state, *settings)) << c.what << ": the model holds the edit";
        // The order matters: the model publishes first and the strip's tick comes after it, and
        // only then is the engine's channel read.
        mixer.model().publishChannels();
        strip.periodicUpdate();
        EXPECT_TRUE(c.inEngine(strip.engineChannel()))
            << c.what << ": the engine's channel follows at the tick";
    }
}

// A paste takes over the sound but not the identity: fader and pan come from the source, while
// name, group and VCA link remain the target's.
TEST(MixerStripsStripState, PasteKeepsTheTargetsNameGroupAndLinksAndTakesTheRest)
{
    MixerStrips mixer;
    ChannelStrip source(mixer, ChannelType::audio, 1);
    ChannelStrip target(mixer, ChannelType::audio, 2);
    source.setName("Vox");
    source.faderSlider().setValue(-11.0, juce::sendNotificationSync);
    source.panKnob().setPan(30.0);
    target.setName("Gtr");
    // Group and VCA link are set on the target only, so a paste that copied them from the source
    // would show up as a change.
    target.trackGroup = 3;
    target.vcaOf = 2;
    // Copied after all edits of the source, since the paste below has to bring the fader at -11
    // and the pan at 30.
    source.copyToClipboard(63);

    EXPECT_TRUE(mixer.model().pasteChannelClipboard(audio, 2));
    EXPECT_EQ(target.getName(), "Gtr");
    EXPECT_EQ(target.trackGroup, 3);
    EXPECT_EQ(target.vcaOf, 2) << "the target stays in its VCA";
    EXPECT_DOUBLE_EQ(target.captureSettings().fader, -11.0);
    EXPECT_DOUBLE_EQ(target.captureSettings().panValue, 30.0);
    EXPECT_DOUBLE_EQ(mixer.model().channelState(audio, 2)->faderDb, -11.0);
    // No strip was made for channel 9, and the paste reports this by returning false.
    EXPECT_FALSE(mixer.model().pasteChannelClipboard(audio, 9)) << "no such channel";
}

TEST(MixerStripsStripState, APasteLandsOnTheStripShowingTheChannelNotOnOneFadingOut)
{
    // Guards against a record for a channel key reaching the old strip that a scene is fading out.
    MixerStrips mixer;
    ChannelStrip source(mixer, ChannelType::audio, 3);
    source.faderSlider().setValue(-14.0, juce::sendNotificationSync);
    source.copyToClipboard(63);
    // Built first and with the same key, audio 1, as the strip that replaces it, so a lookup that
    // took the first strip with that key would find this one.
    ChannelStrip going(mixer, ChannelType::audio, 1);
    // Entered as leaving before its successor is built, so there is only one strip for audio 1
    // that the model's calls may reach.
    mixer.leavingStrips().push_back(&going);
    ChannelStrip fresh(mixer, ChannelType::audio, 1);

    EXPECT_TRUE(mixer.model().pasteChannelClipboard(audio, 1));
    EXPECT_DOUBLE_EQ(fresh.captureSettings().fader, -14.0);
    EXPECT_DOUBLE_EQ(going.captureSettings().fader, 0.0);
    // The same rule is checked for a plain setter, which also finds its strip by channel key.
    EXPECT_TRUE(mixer.model().setChannelMute(audio, 1, true));
    EXPECT_TRUE(fresh.toggle(ChannelStrip::Toggle::mute).getToggleState());
    EXPECT_FALSE(going.toggle(ChannelStrip::Toggle::mute).getToggleState());
}

// Strips 2 and 4 are selected and strip 3 between them is not, so a paste that ran over a range of
// neighbours would be caught at strip 3.
TEST(MixerStripsStripState, PastingToTheSelectionReachesEverySelectedChannel)
{
    MixerStrips mixer;
    ChannelStrip source(mixer, ChannelType::audio, 1);
    ChannelStrip a(mixer, ChannelType::audio, 2), b(mixer, ChannelType::audio, 3),
        c(mixer, ChannelType::audio, 4);
    source.toggle(ChannelStrip::Toggle::mute).setToggleState(true, juce::sendNotificationSync);
    source.faderSlider().setValue(-4.0, juce::sendNotificationSync);
    source.copyToClipboard(63);
    a.setSelected(true);
    c.setSelected(true);
    ChannelStrip::pasteToSelection(mixer);
    for (auto* strip : {&a, &c})
    {
        EXPECT_DOUBLE_EQ(strip->captureSettings().fader, -4.0) << strip->getNumber();
        // The mute is read from the model and the fader from the strip, so the paste has to reach
        // both for each target.
        EXPECT_TRUE(mixer.model().channelState(audio, strip->getNumber())->mute) << strip->getNumber();
    }
    EXPECT_DOUBLE_EQ(b.captureSettings().fader, 0.0) << "an unselected strip stays";
}

// Whatever route an edit takes, afterwards the model, the strip's buttons, the stored record, the
// plain state and the engine's channel must all tell the same. The checks after the edit are
// common to all cases, so a new route needs only a row in the table.
TEST(MixerStripsStripState,
     EveryWriterOfTheNameColourIconAndSwitchesWritesTheModelWhichTheButtonsAndEngineShow)
{
    using Toggle = ChannelStrip::Toggle;
    using Basics = MixerModel::ChannelBasics;
    struct Case
    {
        std::string what;
        std::function<void(MixerStrips&, ChannelStrip&)> edit;
        // Covers only what the case itself changes. Several cases also require the neighbouring
        // switch to be off, so an edit that lands on the wrong switch fails.
        std::function<bool(const Basics&)> holds;
    };
    const std::vector<Case> cases = {
        {"rename", [](MixerStrips&, ChannelStrip& s) { s.setName("Kick In"); },
         [](const Basics& b) { return b.name == "Kick In"; }},
        {"the colour picker",
         [](MixerStrips&, ChannelStrip& s) { s.colourPicked(juce::Colour(0xff2080c0u)); },
         [](const Basics& b) { return b.colour == 0xff2080c0u; }},
        {"the icon picker, the name following", [](MixerStrips&, ChannelStrip& s) { s.setIcon(5); },
         [](const Basics& b) { return b.icon == 5 && b.name != "Audio 1"; }},
        {"a key command", [](MixerStrips&, ChannelStrip& s) { ChannelStrip::runCommandOn({&s}, "mute"); },
         [](const Basics& b) { return b.mute && !b.solo; }},
        {"a learned press", [](MixerStrips&, ChannelStrip& s) { s.applyLearnedValue("solo", 127, true); },
         [](const Basics& b) { return b.solo && !b.mute; }},
        {"the solo safe item", [](MixerStrips&, ChannelStrip& s) { s.learnMenuResult("solo", 900); },
         [](const Basics& b) { return b.safe; }},
        {"a sweep", [](MixerStrips&, ChannelStrip& s) { sweepOver(s, Toggle::arm); },
         [](const Basics& b) { return b.arm; }},
        {"the remote's commands",
         [](MixerStrips& m, ChannelStrip&)
         {
             // Three setters in a row on one channel. Their results have to stand together, so no
             // call may put back an older copy of the other values.
             m.model().setChannelMute(audio, 1, true);
             m.model().setChannelSolo(audio, 1, true);
             m.model().setChannelName(audio, 1, "Phone");
         },
         [](const Basics& b) { return b.mute && b.solo && b.name == "Phone"; }},
        {"a record through the model",
         [](MixerStrips& m, ChannelStrip&)
         {
             // Read, changed in four properties and set again, so the values not named here go
             // back as the model gave them.
             auto record = m.model().channelRecord(audio, 1);
             auto* object = record.getDynamicObject();
             object->setProperty("name", "Scene");
             object->setProperty("mute", true);
             object->setProperty("arm", true);
             object->setProperty("icon", 9);
             m.model().setChannelRecord(record);
         },
         [](const Basics& b) { return b.name == "Scene" && b.mute && b.arm && b.icon == 9; }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        MixerStrips mixer;
        ChannelStrip strip(mixer, ChannelType::audio, 1);
        strip.periodicUpdate();
        c.edit(mixer, strip);
        mixer.model().deliverChannelChanges();
        const auto& basics = mixer.model().shownValues(strip).basics;
        EXPECT_TRUE(c.holds(basics)) << "the model holds the edit";
        // The loop index is used as a Toggle and as the argument of switchOf, which gives the
        // member of the basics to read. The two orders, and that of switchKeys, therefore have to
        // match for all four switches.
        for (size_t t = 0; t < 4; ++t)
            EXPECT_EQ(strip.toggle((Toggle) t).getToggleState(), basics.*MixerModel::switchOf(t))
                << MixerModel::switchKeys[t] << ": the button shows the model's switch";
        EXPECT_EQ(strip.getName(), basics.name);
        EXPECT_EQ(strip.getColour().getARGB(), basics.colour);
        EXPECT_EQ(strip.getIcon(), basics.icon);
        const auto record = mixer.model().channelRecord(audio, 1);
        // Reads the record back into basics, so the two can be compared as whole values and not
        // member by member.
        EXPECT_EQ(MixerModel::basicsFromRecord(record, {}), basics) << "the record is the model's";
        const auto state = mixer.model().channelState(audio, 1);
        ASSERT_TRUE(state.has_value());
        EXPECT_EQ(state->name, basics.name);
        EXPECT_EQ(
            std::make_tuple(state->mute, state->solo, state->safe, state->arm, state->icon, state->colour),
            std::make_tuple(basics.mute, basics.solo, basics.safe, basics.arm, basics.icon, basics.colour));
        // Publishing and the tick come last, because the engine's channel takes over the switches
        // only then. Mute, solo and safe are compared there.
        mixer.model().publishChannels();
        strip.periodicUpdate();
        EXPECT_EQ(strip.engineChannel().mute.load(), basics.mute)
            << "the engine's channel follows at the tick";
        EXPECT_EQ(strip.engineChannel().solo.load(), basics.solo);
        EXPECT_EQ(strip.engineChannel().soloSafe.load(), basics.safe);
    }
}
