// The full channel record that the mixer model holds for each strip: every kind of edit on a real strip
// reaches the model's record and its listeners, and setting the old record back restores the strip.
#include <gtest/gtest.h>

#include "effects/framework/EffectRegistry.h"
#include "effects/framework/EffectTypes.h"
#include "effects/framework/EffectEdit.h"
#include "effects/framework/InsertEffect.h"
#include "engine/IoNames.h"
#include "engine/IoRouting.h"
#include "strip/MixerStrips.h"
#include "strip/ChannelStrip.h"
#include "strip/SendLevelKnob.h"
#include "strip/StripButtons.h"
#include "strip/StripControls.h"
#include "support/MessagePump.h"
#include "support/MixerEvents.h"

#include <functional>
#include <string>

namespace
{
// Turns a record into text so that two of them can be compared by content. Two juce::var values
// that hold objects are equal only when they point to the same object, so separately built records
// would differ even with the same fields.
juce::String jsonOf(const juce::var& value)
{
    // One line per record keeps a failure readable. The text follows the order in which properties
    // were set, so equal text means the same fields, values and order.
    return juce::JSON::toString(value, true);
}

/** One kind of edit: what it is, the channel type it needs, a preparation that is not the edit, the
    edit as a user or the program makes it, and what the record must then say. */
struct EditCase
{
    // Names the case in the trace of a failure, as the cases share one test body.
    std::string what;
    // The strip under test is made with this type and the number 1.
    ChannelType type = ChannelType::audio;
    // May be left empty. It runs before the earlier record is taken, so what it changes belongs to
    // the state that undo must restore.
    std::function<void(ChannelStrip&)> prepare;
    // Runs once, with the listener already attached. It may end in a posted message, as a
    // triggered click does, so its effect need not be there on return.
    std::function<void(ChannelStrip&)> edit;
    // Must be false for the record before the edit and true after it. A test that is already true
    // beforehand stops the case as proving nothing.
    std::function<bool(const juce::var& record)> holds;
};

// Hands back a reference into the record, so the record has to outlive its use.
const juce::var& settingsOf(const juce::var& record)
{
    return record["settings"];
}

// Reads one number of a list in a record. A missing list or one that is too short gives -999,
// which keeps "not there" apart from a stored 0: item 0 of an empty list is -999, item 0 of {3, 0}
// is 3.
int arrayItem(const juce::var& list, int index)
{
    return list.isArray() && index < list.size() ? (int) list[index] : -999;
}

/** A new channel listens to nothing: these edits need one on a hardware input. */
void onFirstInput(ChannelStrip& strip)
{
    // Starts from the strip's current settings and changes one field, because applySettings takes
    // the whole set and a fresh one would overwrite the rest.
    auto settings = strip.captureSettings();
    settings.inputId = IoRouting::inputMonoId(1);
    strip.applySettings(settings);
}

/** A gate in the first slot, as the slot's chooser or the phone asks the model for one. */
void putGate(ChannelStrip& strip)
{
    // The choice goes to the model, addressed by type, number and slot 0, and not to the strip's
    // own controls.
    strip.mixerScreen().model().chooseChannelInsert((int) strip.getType(), strip.getNumber(), 0,
                                                    EffectTypeId::gate);
    // Called by hand so that a case can go on to the slot's effect and bypass button in the same
    // turn, without waiting for a regular update.
    strip.periodicUpdate();
}

// Builds the table that the first test walks through. Each case gets its own mixer and strip, so
// the order of the cases carries no meaning. A preparation is given where the edit needs something
// to act on, such as a gate to bypass, or where the starting value must differ from the result:
// the fader goes to -30 first so that a reset to 0 shows.
std::vector<EditCase> editCases()
{
    using T = ChannelStrip::Toggle;
    return {
        // Input and routing.
        {"input chosen", ChannelType::audio, [](ChannelStrip& s) { s.chooseInput(IoRouting::noInputId); },
         [](ChannelStrip& s) { s.chooseInput(IoRouting::inputMonoId(3)); },
         [](const auto& r) { return (int) settingsOf(r)["inputId"] == IoRouting::inputMonoId(3); }},
        {"extra input added", ChannelType::audio,
         [](ChannelStrip& s)
         {
             // Clearing the input first makes input 3 the main one. The edit then chooses input 4,
             // which has to land as the first extra input beside input 3.
             s.chooseInput(IoRouting::noInputId);
             s.chooseInput(IoRouting::inputMonoId(3));
         },
         [](ChannelStrip& s) { s.chooseInput(IoRouting::inputMonoId(4)); },
         [](const auto& r)
         { return arrayItem(settingsOf(r)["extraInputIds"], 0) == IoRouting::inputMonoId(4); }},
        {"sample pads as an extra source", ChannelType::audio, onFirstInput,
         [](ChannelStrip& s) { s.toggleExtraSource(IoRouting::extraCodeSamplePads); },
         [](const auto& r)
         { return arrayItem(settingsOf(r)["extraAppHashes"], 0) == IoRouting::extraCodeSamplePads; }},
        {"application capture mono", ChannelType::audio, onFirstInput,
         [](ChannelStrip& s) { s.toggleInputMonoStereo(); },
         [](const auto& r)
         { return (int) settingsOf(r)["inputId"] != 1 || (bool) settingsOf(r)["appMono"]; }},
        {"output chosen",
         ChannelType::audio,
         {},
         [](ChannelStrip& s) { s.toggleOutput(IoRouting::outputPairId(1)); },
         [](const auto& r)
         { return arrayItem(settingsOf(r)["outputExtra"], 0) == IoRouting::outputPairId(1); }},
        // Gain, polarity and filters.
        {"input gain dragged",
         ChannelType::audio,
         {},
         [](ChannelStrip& s) { s.gainKnob().setValueNotifying(-7.0f); },
         [](const auto& r) { return (double) settingsOf(r)["inputGain"] == -7.0; }},
        {"input gain set by the program",
         ChannelType::audio,
         {},
         [](ChannelStrip& s) { s.gainKnob().setValue(4.0f); },
         [](const auto& r) { return (double) settingsOf(r)["inputGain"] == 4.0; }},
        {"polarity clicked",
         ChannelType::audio,
         {},
         [](ChannelStrip& s) { s.phaseButton().triggerClick(); },
         [](const auto& r) { return (bool) settingsOf(r)["phase"]; }},
        {"high-pass turned",
         ChannelType::audio,
         {},
         [](ChannelStrip& s) { s.highPassKnob().setValue(180.0, juce::sendNotificationSync); },
         [](const auto& r) { return std::abs((double) settingsOf(r)["hpf"] - 180.0) < 1.0e-6; }},
        {"low-pass set by the program",
         ChannelType::audio,
         {},
         [](ChannelStrip& s) { s.lowPassKnob().setValue(6000.0, juce::sendNotificationSync); },
         [](const auto& r) { return std::abs((double) settingsOf(r)["lpf"] - 6000.0) < 1.0e-6; }},
        {"filter side chain",
         ChannelType::audio,
         {},
         [](ChannelStrip& s)
         {
             // The side-chain settings are written back as a whole, so they are read first and
             // only the amount is changed. Filter 0 is the high-pass here: the record is checked
             // under hpfSc.
             auto sc = s.filterScSettings(0);
             sc.amount = 40.0;
             s.setFilterScSettings(0, sc, true);
         },
         [](const auto& r) { return (double) settingsOf(r)["hpfSc"]["amount"] == 40.0; }},
        // MIDI of an instrument.
        {"MIDI channel",
         ChannelType::instrument,
         {},
         [](ChannelStrip& s) { s.midiChannelBox().setSelectedId(4, juce::sendNotificationSync); },
         [](const auto& r) { return (int) settingsOf(r)["midiChannel"] == 3; }},
        // Pan, fader, meter.
        {"pan width",
         ChannelType::audio,
         {},
         [](ChannelStrip& s)
         {
             // Two calls make up this one edit, and the record must hold the result of both: mode
             // 1 and width 30.
             s.panKnob().setStereoPanMode(true);
             s.panKnob().setWidth(30.0);
         },
         [](const auto& r)
         { return (int) settingsOf(r)["panMode"] == 1 && (double) settingsOf(r)["panWidth"] == 30.0; }},
        {"fader quietly by the program",
         ChannelType::audio,
         {},
         [](ChannelStrip& s) { s.remoteSetFader(-21.0); },
         [](const auto& r) { return (double) settingsOf(r)["fader"] == -21.0; }},
        {"meter source",
         ChannelType::audio,
         {},
         [](ChannelStrip& s) { s.setMeterSource(0); },
         [](const auto& r) { return (int) settingsOf(r)["meterSrc"] == 0; }},
        // Inserts and their effects.
        {"insert chosen",
         ChannelType::audio,
         {},
         [](ChannelStrip& s) { putGate(s); },
         [](const auto& r) { return arrayItem(settingsOf(r)["insertId"], 0) == EffectTypeId::gate; }},
        {"insert bypassed by its switch", ChannelType::audio, putGate,
         [](ChannelStrip& s)
         {
             // Without a notification the new state calls nobody, so the handler is run by hand on
             // the next line, once and at once. It finds the button already switched on, as it
             // would after a real click.
             s.bypassButton(0).setToggleState(true, juce::dontSendNotification);
             s.bypassButton(0).onClick();
         },
         [](const auto& r) { return (bool) settingsOf(r)["insertBypassed"][0]; }},
        {"effect parameter edited", ChannelType::audio, putGate,
         [](ChannelStrip& s)
         {
             // The value is written to the effect itself and not through a control of the strip.
             // Using the parameter's own maximum keeps the case valid if the gate's range changes.
             auto& effect = *s.insertEffect(0);
             EffectEdit::write(effect, 0, effect.paramInfo(0).max);
             s.periodicUpdate();
         },
         [](const auto& r)
         {
             // A second gate is made only to ask for the same maximum, since the check sees the
             // record and not the strip's effect.
             auto gate = createEffect(EffectTypeId::gate);
             return (double) settingsOf(r)["insertParams"][0][0] == gate->paramInfo(0).max;
         }},
        {"effect preset named", ChannelType::audio, putGate,
         [](ChannelStrip& s)
         {
             // As the effect window names a preset: stored, then told through the effect's write path.
             s.insertEffect(0)->presetName = "Tight";
             // The name has to be stored before this call, so that whoever reads the effect on
             // being told finds the new one.
             EffectEdit::noteStateChanged(*s.insertEffect(0), EffectEdit::Source::preset);
             s.periodicUpdate();
         },
         [](const auto& r) { return settingsOf(r)["insertPresetName"][0].toString() == "Tight"; }},
        {"insert removed", ChannelType::audio, putGate, [](ChannelStrip& s) { s.removeInsertAndShift(0); },
         [](const auto& r) { return arrayItem(settingsOf(r)["insertId"], 0) == 1; }},
        // Sends.
        {"send destination",
         ChannelType::audio,
         {},
         [](ChannelStrip& s) {
             // The list holds one destination for each of the four sends. Only the first is
             // checked, and it must come out as 2.
             s.rebuildSendLists({2, 1, 1, 1});
         },
         [](const auto& r) { return arrayItem(settingsOf(r)["sendId"], 0) == 2; }},
        {"send level",
         ChannelType::audio,
         {},
         [](ChannelStrip& s) { s.sendKnob(1).setValueNotifying(-12.0f); },
         [](const auto& r) { return (double) settingsOf(r)["sendLevel"][1] == -12.0; }},
        {"send pre fader",
         ChannelType::audio,
         {},
         [](ChannelStrip& s) { s.prePostButton(2).triggerClick(); },
         [](const auto& r) { return (bool) settingsOf(r)["sendPre"][2]; }},
        {"send muted",
         ChannelType::audio,
         {},
         [](ChannelStrip& s) { s.sendKnob(3).onCtrlClick(); },
         [](const auto& r) { return (bool) settingsOf(r)["sendMuted"][3]; }},
        // The channel's own fields, as the strip's menus and the main window write them.
        {"solo clicked",
         ChannelType::audio,
         {},
         [](ChannelStrip& s) { s.toggle(T::solo).triggerClick(); },
         [](const auto& r) { return (bool) r["solo"]; }},
        {"armed",
         ChannelType::audio,
         {},
         [](ChannelStrip& s) { s.toggle(T::arm).setToggleState(true, juce::sendNotificationSync); },
         [](const auto& r) { return (bool) r["arm"]; }},
        {"channel group",
         ChannelType::audio,
         {},
         [](ChannelStrip& s) { ChannelStrip::setTrackGroup({&s}, 2); },
         [](const auto& r) { return (int) r["group"] == 2; }},
        {"stack head",
         ChannelType::audio,
         {},
         [](ChannelStrip& s)
         {
             // Both links are set in the same turn of the message loop, and the record must have
             // the two together.
             s.stackHead = true;
             s.stackOf = 260;
         },
         [](const auto& r) { return (bool) r["stackHead"] && (int) r["stackOf"] == 260; }},
        {"stack member's earlier outputs",
         ChannelType::audio,
         {},
         [](ChannelStrip& s) { s.stackPrevExtra = {3, 0, 0, 0, 0, 0, 0}; },
         [](const auto& r) { return arrayItem(r["stackPrevExtra"], 0) == 3; }},
        {"VCA member",
         ChannelType::audio,
         {},
         [](ChannelStrip& s) { s.vcaOf = 4; },
         [](const auto& r) { return (int) r["vcaOf"] == 4; }},
        {"VCA folder collapsed",
         ChannelType::audio,
         {},
         [](ChannelStrip& s)
         {
             // Four separate writes form one edit. The collapsed flag is flipped and not set, so
             // the expected true also relies on a new strip starting with its folder open.
             s.vcaHead = true;
             s.vcaNum = 2;
             s.vcaFolder = true;
             s.vcaCollapsed = !s.vcaCollapsed;
         },
         [](const auto& r) { return (bool) r["vcaCollapsed"] && (bool) r["vcaFolder"]; }},
        {"hidden in the view",
         ChannelType::audio,
         {},
         [](ChannelStrip& s) { s.hiddenInView = true; },
         [](const auto& r) { return (bool) r["hidden"]; }},
        {"effect window size",
         ChannelType::audio,
         {},
         [](ChannelStrip& s) { s.fxWindowSizes = {400, 300, 0, 0, 0, 0, 0, 0}; },
         [](const auto& r) { return arrayItem(r["fxWin"], 0) == 400; }},
        {"renamed",
         ChannelType::audio,
         {},
         [](ChannelStrip& s) { s.setName("Kick"); },
         [](const auto& r) { return r["name"].toString() == "Kick"; }},
        {"preset defaults applied", ChannelType::audio,
         [](ChannelStrip& s) { s.faderSlider().setValue(-30.0, juce::sendNotificationSync); },
         [](ChannelStrip& s) { s.resetToDefaults(); },
         [](const auto& r) { return (double) settingsOf(r)["fader"] == 0.0; }},
    };
}
/** Four hardware inputs and outputs for the routing pickers of the mixer to offer. */
struct HardwarePorts
{
    // The names are written into the mixer and stay there when this object goes. The tests create
    // it before the strip, so the strip is built with the ports already named. The cases reach up
    // to input 4 and output pair 1.
    explicit HardwarePorts(MixerStrips& mixer)
    {
        mixer.ioNames().hardwareInputNames = {"In 1", "In 2", "In 3", "In 4"};
        mixer.ioNames().hardwareOutputNames = {"Out 1", "Out 2", "Out 3", "Out 4"};
    }
};
} // namespace

// Each case runs the same round: build and prepare, let everything settle, keep the record, edit,
// wait for the listener, compare model with strip, then put the old record back and compare again.
TEST(MixerStripsRecords, EveryKindOfStripEditReachesTheModelsRecordAndListenersAndUndoes)
{
    // Guards against an edit that the model's held record misses: an undo step or a scene would lose it.
    for (const auto& c : editCases())
    {
        // Adds the case's name to every failure until the end of this turn of the loop.
        SCOPED_TRACE(c.what);
        // Declared before the strip and the listener, which both refer to it. Locals are destroyed
        // in reverse order, so the mixer goes last.
        MixerStrips mixer;
        const HardwarePorts ports{mixer};
        ChannelStrip strip(mixer, c.type, 1);
        const int type = (int) c.type;
        // Calling an empty std::function throws, hence the test first.
        if (c.prepare)
            c.prepare(strip);
        // Posted messages are run first and pending changes delivered after, so that building and
        // preparing the strip has been told before the listener exists. Otherwise a late notice
        // could pass for the edit's.
        ASSERT_TRUE(pumpPostedMessages());
        mixer.model().deliverChannelChanges();
        const auto before = mixer.model().channelRecord(type, 1);
        // A wrong case ends the test here, before it can pass without an edit.
        ASSERT_FALSE(c.holds(before)) << "the case must change something";

        MixerEvents events(mixer.model());
        bool heard = false;
        // Once true, the flag stays true, and only a notice for this very channel sets it. An edit
        // may cause several notices, so they are not counted.
        events.onChannel = [&](int t, int n) { heard = heard || (t == type && n == 1); };
        c.edit(strip);
        // A wait is needed because triggerClick only posts the click, which happens when the
        // message loop runs.
        EXPECT_TRUE(pumpMessagesUntil([&] { return heard; }, 10000)) << "the listeners hear the edit";

        // Read after the notice, so this is what a listener would find. The case's own check
        // covers the edited field, and the text comparison covers every other field, which catches
        // an edit that reached the strip but not the model.
        const auto held = mixer.model().channelRecord(type, 1);
        EXPECT_TRUE(c.holds(held)) << "the model's record holds the edit";
        EXPECT_EQ(jsonOf(held), jsonOf(strip.toChannelVar())) << "and nothing else differs from the strip";

        // Undo: the record from before goes back through the model.
        ASSERT_TRUE(mixer.model().setChannelRecord(before));
        // Lets any work that the restored record posted run before model and strip are compared
        // with the old one. Both are checked, since the model could be right while a control still
        // shows the edit.
        ASSERT_TRUE(pumpPostedMessages());
        EXPECT_EQ(jsonOf(mixer.model().channelRecord(type, 1)), jsonOf(before)) << "undo restores the record";
        EXPECT_EQ(jsonOf(strip.toChannelVar()), jsonOf(before)) << "and the strip shows it";
    }
}

// Counts how often the model fetches a record from a strip. Equal counts before and after a read
// mean that it answered from what it holds.
TEST(MixerStripsRecords, ReadingAnUnchangedMixerDoesNotAskTheStripsAgain)
{
    MixerStrips mixer;
    ChannelStrip a(mixer, ChannelType::audio, 1), b(mixer, ChannelType::audio, 2);
    ASSERT_TRUE(pumpPostedMessages());
    mixer.model().deliverChannelChanges();
    // This first read may still fetch from the strips, so the count is taken only after it.
    mixer.model().channelRecords();
    const int reads = mixer.model().viewRecordReads();
    mixer.model().channelRecords();
    mixer.model().captureState();
    EXPECT_EQ(mixer.model().viewRecordReads(), reads) << "the model answers from the records it holds";

    // Only the second strip changes. Its new value must be fetched when the edit is delivered, and
    // the reads that follow must add nothing to the count.
    b.faderSlider().setValue(-5.0, juce::sendNotificationSync);
    ASSERT_TRUE(pumpPostedMessages());
    mixer.model().deliverChannelChanges();
    const int afterEdit = mixer.model().viewRecordReads();
    // Type 0 is audio, so this is the record of strip b. It shows that the held record is the new
    // one and not merely an unread old one.
    EXPECT_DOUBLE_EQ((double) mixer.model().channelRecord(0, 2)["settings"]["fader"], -5.0);
    mixer.model().channelRecords();
    EXPECT_EQ(mixer.model().viewRecordReads(), afterEdit) << "the edit was read in once, when it was over";
}

TEST(MixerStripsRecords, AReadDuringAnEditSeesTheWholeEdit)
{
    // Guards against a read in the middle of a control's callbacks leaving the rest of the edit out.
    MixerStrips mixer;
    ChannelStrip strip(mixer, ChannelType::audio, 1);
    ASSERT_TRUE(pumpPostedMessages());
    mixer.model().deliverChannelChanges();
    // The first part of the edit, followed directly by a read. If the model took that read as the
    // end of the edit, it would answer the next one from the record just fetched and miss the
    // second part.
    strip.vcaOf = 3;
    EXPECT_EQ((int) mixer.model().channelRecord(0, 1)["vcaOf"], 3);
    strip.stackPrevOut = 7; // same turn of the message loop, after a read
    EXPECT_EQ((int) mixer.model().channelRecord(0, 1)["stackPrevOut"], 7);
}

TEST(MixerStripsRecords, AnEditThatEndsWhereItStartedIsNotTold)
{
    MixerStrips mixer;
    ChannelStrip strip(mixer, ChannelType::audio, 1);
    ASSERT_TRUE(pumpPostedMessages());
    mixer.model().deliverChannelChanges();
    // Makes sure the model holds the current record, against which the finished edit can be
    // compared.
    mixer.model().channelRecord(0, 1);
    MixerEvents events(mixer.model());
    // The link goes from 0 to 2 and back, and the low-pass below from 20000 to 900 and back. Both
    // end at a new strip's values, so nothing has changed once the message loop has turned.
    strip.vcaOf = 2;
    strip.vcaOf = 0;
    strip.lowPassKnob().setValue(900.0, juce::dontSendNotification);
    strip.lowPassKnob().setValue(20000.0, juce::dontSendNotification);
    ASSERT_TRUE(pumpPostedMessages());
    mixer.model().deliverChannelChanges();
    // Counts notices for all channels, so one about any other channel would fail too.
    EXPECT_EQ(events.channelChanges, 0);
}

// Guards against a strip keeping links of its own that a change through the model would not reach.
TEST(MixerStripsRecords, AStripsLinksAreTheModelsWhicheverSideChangesThem)
{
    MixerStrips mixer;
    ChannelStrip strip(mixer, ChannelType::audio, 1);
    ASSERT_TRUE(pumpPostedMessages());
    mixer.model().deliverChannelChanges();
    MixerEvents events(mixer.model());

    // The links are given to the model as a whole. Fields not set here keep their defaults.
    ChannelLinks links;
    links.group = 4;
    links.vcaOf = 2;
    links.fxWindowSizes[0] = 320;
    ASSERT_TRUE(mixer.model().setChannelLinks(0, 1, links));
    // There is no message pump between the write and these reads: the strip must look the values
    // up in the model and not wait to be told. Only the notice to the listeners, checked last, may
    // come later.
    EXPECT_EQ((int) strip.trackGroup, 4) << "the strip reads the model's at once";
    EXPECT_EQ((int) strip.vcaOf, 2);
    EXPECT_EQ(strip.fxWindowSizes[0], 320);
    EXPECT_EQ((int) strip.toChannelVar()["vcaOf"], 2);
    EXPECT_TRUE(pumpMessagesUntil([&] { return events.channelChanges > 0; }));

    // Now the other way round: a write to the strip's fields must be in the model on the very next
    // read.
    strip.stackOf = 5;
    strip.hiddenInView = true;
    EXPECT_EQ(mixer.model().channelLinks(0, 1)->stackOf, 5);
    EXPECT_TRUE(mixer.model().channelLinks(0, 1)->hidden);

    // The record is taken from the strip with the links set so far, and one of them is changed
    // before it is given back.
    auto record = strip.toChannelVar();
    record.getDynamicObject()->setProperty("stackOf", 6);
    strip.applyChannelVar(record);
    EXPECT_EQ(mixer.model().channelLinks(0, 1)->stackOf, 6)
        << "a record given to the strip reaches the model";
    // The group was 4 in the record as well, so applying it must leave that link as it was.
    EXPECT_EQ(mixer.model().channelLinks(0, 1)->group, 4);
}

// Guards against a control changed quietly by program code reaching the model only when the message loop
// turns: a read made before that (an undo snapshot, the remote's state) missed the change.
TEST(MixerStripsRecords, AControlChangedQuietlyIsTheModelsBeforeTheMessageLoopTurns)
{
    // Each change is checked at three places: the model's settings, the values it has for the
    // shown strip, and the strip's own settings.
    struct QuietCase
    {
        std::string what;
        std::function<void(ChannelStrip&)> change;
        std::function<bool(const ChannelSettings&)> holds;
    };
    // Item ids of a combo box begin at 1, as 0 means that nothing is selected. Id 4 of the MIDI
    // box therefore gives channel 3, and id 0 of the output box clears the choice and gives output
    // 0.
    const QuietCase cases[] = {
        {"high-pass", [](ChannelStrip& s) { s.highPassKnob().setValue(900.0, juce::sendNotificationSync); },
         [](const ChannelSettings& s) { return s.hpf == 900.0; }},
        {"low-pass", [](ChannelStrip& s) { s.lowPassKnob().setValue(900.0, juce::sendNotificationSync); },
         [](const ChannelSettings& s) { return s.lpf == 900.0; }},
        {"MIDI channel",
         [](ChannelStrip& s) { s.midiChannelBox().setSelectedId(4, juce::sendNotificationSync); },
         [](const ChannelSettings& s) { return s.midiChannel == 3; }},
        {"output", [](ChannelStrip& s) { s.outputBox().setSelectedId(0, juce::sendNotificationSync); },
         [](const ChannelSettings& s) { return s.outputId == 0; }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        MixerStrips mixer;
        const HardwarePorts ports{mixer};
        ChannelStrip strip(mixer, ChannelType::audio, 1);
        ASSERT_TRUE(pumpPostedMessages());
        mixer.model().deliverChannelChanges();
        ASSERT_FALSE(c.holds(*mixer.model().channelSettings(0, 1))) << "the case must change something";

        // No messages may be pumped between this change and the checks. A pump would let a late
        // update arrive and hide the very delay that this test is about.
        c.change(strip);
        EXPECT_TRUE(c.holds(*mixer.model().channelSettings(0, 1)))
            << "read in the same turn of the message loop";
        EXPECT_TRUE(c.holds(mixer.model().shownValues(strip).settings))
            << "the model holds the control's value";
        EXPECT_TRUE(c.holds(strip.captureSettings()));
    }
}
