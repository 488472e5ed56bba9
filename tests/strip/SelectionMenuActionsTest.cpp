// What a strip's menus do to a selection reaches every selected channel, the one without a strip too, and
// one undo step takes it back from all of them.
#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include "app/ChannelIcons.h"
#include "engine/IoRouting.h"
#include "mixer/MixerUndoController.h"
#include "strip/ChannelStrip.h"
#include "strip/MixerStrips.h"
#include "support/Alerts.h"
#include "support/ChannelRecord.h"
#include "support/MessagePump.h"
#include "support/ModelSnapshots.h"
#include "support/X11Support.h"

#include <functional>

namespace
{
// The model's calls take the channel type as an int.
constexpr int audio = (int) ChannelType::audio;
// Any number other than 1 and 2 would do, since those have strips.
constexpr int held = 7;

/** Two audio strips and an audio channel held alone, with the first strip and the held channel selected,
    under an undo history as a window keeps one. */
struct SelectionDesk
{
    SelectionDesk()
    {
        // The name dialog sets window properties the virtual display may refuse.
        X11Support::tolerateXErrors();
        area.addAndMakeVisible(one);
        area.addAndMakeVisible(two);
        // All three channels begin with the same settings, so one reading taken before an action
        // can stand for each of them.
        ChannelSettings onPairOne;
        onPairOne.inputId = IoRouting::inputPairId(1);
        for (auto* strip : {&one, &two})
            strip->applySettings(onPairOne);
        // Held with the strips' own colour, as a channel of the type is made.
        auto record = channelRecord(audio, held, "Audio 7", onPairOne);
        // Taken from the first strip's channel as hex text, the form a record keeps; a different
        // colour would break the equal start that the colour case relies on.
        record.getDynamicObject()->setProperty(
            "colour", juce::String::toHexString((int) mixer.model().channelState(audio, 1)->colour));
        // Writing the record straight to the model is what gives the channel a state without a
        // strip.
        mixer.model().setChannelRecord(record);
    }
    // Dialogs, selection and parent links are cleared while every member is still alive; the
    // members are then destroyed in reverse order of declaration.
    ~SelectionDesk()
    {
        Alerts::closeAll();
        mixer.model().deselectAll();
        area.removeAllChildren();
    }
    void selectFirstAndHeld()
    {
        // Selecting adds to what is already selected, so the old selection is dropped first.
        mixer.model().deselectAll();
        one.setSelected(true);
        // With no strip to ask, the held channel is selected through the model.
        mixer.model().setSelected(audio, held, true);
    }

    // Declared first, and so destroyed last, because the snapshots, the strips and the undo
    // controller are all built on it or its model.
    MixerStrips mixer;
    ModelSnapshots snapshots{mixer.model()};
    juce::Component area;
    ChannelStrip one{mixer, ChannelType::audio, 1}, two{mixer, ChannelType::audio, 2};
    MixerUndoController undo{mixer.model(), snapshots};
};
} // namespace

// Each case gets a new desk and passes through the same steps: prepare all three channels alike,
// select the first and the held one, act through the first strip, compare, then undo once. Channel
// 2 is the control that must not move.
TEST(SelectionMenuActions, ReachEverySelectedChannelShownOrHeldAndUndoAsOneStep)
{
    struct Case
    {
        const char* what;
        /** What the channels hold before the action, given to all three. */
        std::function<void(SelectionDesk&)> prepare;
        /** The action, on the first strip. */
        std::function<void(SelectionDesk&)> act;
        /** What the test reads of one channel, as text. */
        std::function<juce::String(MixerModel&, int number)> read;
    };
    // Returns a copy, so a reading cannot change with the model. It dereferences the state, so the
    // channel must exist.
    const auto state = [](MixerModel& model, int number) { return *model.channelState(audio, number); };
    const auto group = [](MixerModel& model, int number)
    { return juce::String(model.channelLinks(audio, number)->group); };
    const Case cases[] = {
        {"Paste Icon, the name following it", [](SelectionDesk& d) { d.mixer.model().iconClipboard() = 5; },
         [](SelectionDesk& d) { d.one.handleIconMenuItem(2); },
         [state](MixerModel& model, int number)
         {
             // Default names differ by number, so they are read as one shared phrase. With icon 5,
             // channel 7 named "Audio 7" reads "5 its own name", just as channel 1 named "Audio 1"
             // does.
             const auto s = state(model, number);
             return juce::String(s.icon) + " " +
                    (s.name == "Audio " + juce::String(number) ? "its own name" : s.name);
         }},
        {"Delete Icon",
         [](SelectionDesk& d)
         {
             d.mixer.model().iconClipboard() = 5;
             for (auto* strip : {&d.one, &d.two})
                 strip->setIcon(5);
             // The held channel gets its icon through the model, which is handed a function to
             // name channels by. For an icon of 0 or less, that function gives back the default,
             // such as "Audio 7".
             d.mixer.model().setChannelsIcon({{audio, held}}, 5,
                                             [](MixerModel::ChannelKey key, int icon) {
                                                 return icon > 0 ? ChannelIcons::name(icon)
                                                                 : "Audio " + juce::String(key.second);
                                             });
         },
         [](SelectionDesk& d) { d.one.handleIconMenuItem(3); },
         [state](MixerModel& model, int number)
         {
             const auto s = state(model, number);
             return juce::String(s.icon) + " " +
                    (s.name == "Audio " + juce::String(number) ? "its own name" : s.name);
         }},
        {"a colour picked", nullptr, [](SelectionDesk& d) { d.one.colourPicked(juce::Colour(0xff20c060u)); },
         [state](MixerModel& model, int number)
         { return juce::String::toHexString(state(model, number).colour); }},
        {"Add Channel to Group", [](SelectionDesk& d) { d.mixer.model().addTrackGroup(3, "Drums"); },
         [](SelectionDesk& d) { d.one.groupMenuChoice(100, d.one.groupMenuChannels()); }, group},
        {"Remove from Group",
         [](SelectionDesk& d)
         {
             d.mixer.model().addTrackGroup(3, "Drums");
             // Channel 2 joins as well, so the case can show that it stays in the group when the
             // selected two leave.
             d.mixer.model().setChannelsGroup({{audio, 1}, {audio, 2}, {audio, held}}, 3);
         },
         [](SelectionDesk& d) { d.one.groupMenuChoice(2, d.one.groupMenuChannels()); }, group},
        {"New Group from Selection", nullptr,
         [](SelectionDesk& d)
         {
             // This choice opens a dialog for the name, and the group is made only when that is
             // confirmed. A failed ASSERT in here leaves just this lambda, so the comparisons
             // after it still run.
             d.one.groupMenuChoice(1, d.one.groupMenuChannels());
             ASSERT_TRUE(Alerts::waitForCount(1));
             ASSERT_TRUE(Alerts::press(*Alerts::top(), "Create"));
         },
         group},
        {"Reset Channel",
         [](SelectionDesk& d)
         {
             // Moves the faders away first, since resetting a channel that is already at its
             // default would change nothing to read.
             for (int number : {1, 2, held})
                 d.mixer.model().setChannelFader(audio, number, -20.0);
         },
         [](SelectionDesk& d) { d.one.stripMenuResult(15); },
         [](MixerModel& model, int number)
         { return juce::String(model.channelSettings(audio, number)->fader); }},
        {"an input chosen", nullptr,
         [](SelectionDesk& d)
         {
             d.one.chooseInput(IoRouting::inputMonoId(3));
             // The picker's change handler spreads the choice from a message of its own.
             pumpMessagesUntil(
                 [&d] {
                     // The held channel is the one to wait for, as it has no picker of its own.
                     // Should the wait time out, the comparison of the held channel with the first
                     // fails.
                     return d.mixer.model().channelSettings(audio, held)->inputId ==
                            IoRouting::inputMonoId(3);
                 },
                 2000);
         },
         [](MixerModel& model, int number)
         {
             // The first extra input is read too, so a choice that reaches the held channel only
             // in part does not pass.
             const auto s = *model.channelSettings(audio, number);
             return juce::String(s.inputId) + " " + juce::String(s.extraInputIds[0]);
         }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        SelectionDesk d;
        auto& model = d.mixer.model();
        if (c.prepare)
            c.prepare(d);
        d.selectFirstAndHeld();
        // The history starts after the preparation and the selection, which leaves the action as
        // the only thing to undo.
        d.undo.resetMixerHistory();
        const auto before = c.read(model, 1);
        // These must hold, or the single reading in before could not serve for all three channels
        // later.
        ASSERT_EQ(c.read(model, held), before);
        ASSERT_EQ(c.read(model, 2), before);

        c.act(d);
        const auto after = c.read(model, 1);
        // Without this, an action that did nothing would pass every check that follows.
        EXPECT_NE(after, before);
        EXPECT_EQ(c.read(model, held), after) << "the selected channel without a strip";
        EXPECT_EQ(c.read(model, 2), before) << "the strip outside the selection";

        d.undo.noteMixerChange();
        // Called once only: had the two channels been recorded as separate steps, one of them
        // would still hold the new value below.
        d.undo.undoMixer();
        EXPECT_EQ(c.read(model, 1), before);
        EXPECT_EQ(c.read(model, held), before);
        EXPECT_EQ(c.read(model, 2), before);
    }
}

TEST(SelectionMenuActions, DeleteGroupTakesOutEveryMemberShownOrHeld)
{
    SelectionDesk d;
    auto& model = d.mixer.model();
    model.addTrackGroup(3, "Drums");
    // Nothing is selected here, so membership alone has to lead the deletion to both channels.
    model.setChannelsGroup({{audio, 1}, {audio, held}}, 3);
    // The channel list is empty on purpose: the members are found through the group, not through
    // what the menu passes in.
    d.one.groupMenuChoice(4, {});
    EXPECT_EQ(model.channelLinks(audio, 1)->group, 0);
    EXPECT_EQ(model.channelLinks(audio, held)->group, 0) << "the member without a strip";
    // The group itself goes too, not just its members' links to it.
    EXPECT_EQ(model.findTrackGroup(3), nullptr);
}
