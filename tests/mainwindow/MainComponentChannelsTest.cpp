/*
 * Drives a real main window through adding, deleting, dragging, duplicating, stacking and pasting
 * mixer channels, and compares the resulting strip list, names, routing and selection with fixed
 * expectations. The fixture gives its tests a fresh window with eight strips and nothing selected;
 * a test then selects strips and calls a window method, a strip's own hook or a menu handler.
 * Questions are answered through the alert helpers. Deletions, long wizard requests and dialogs
 * finish on the message loop, so a test has to pump messages before it looks at their result. The
 * window owns the strips, so a strip pointer taken earlier must not be used once that strip has
 * been removed.
 */
#include <gtest/gtest.h>

#include "engine/IoRouting.h"
#include "mainwindow/MainComponent.h"
#include "projects/wizards/NewTrackWizard.h"
#include "strip/ChannelStrip.h"
#include "strip/StripButtons.h"
#include "strip/StripControls.h"
#include "support/Alerts.h"
#include "support/MenuItems.h"
#include "support/MessagePump.h"
#include "support/MouseEvents.h"
#include "support/SessionMain.h"
#include "support/TempHome.h"
#include "support/WizardDriving.h"
#include "support/X11Support.h"

#include <set>

namespace
{
// Holds the window and the helpers the tests share. The selection is part of the starting state,
// because it decides where a new channel goes and what a delete, duplicate or drag acts on.
class MainChannels : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The framework's alert windows set properties that this display server answers with errors.
        X11Support::tolerateXErrors();
        main = std::make_unique<SessionMain>();
        // With nothing selected a new channel goes in front of the first master, which is the
        // placement the first steps of several tests count on.
        main->mixerModel().deselectAll();
    }
    void TearDown() override
    {
        // A test stopped by a failed ASSERT can leave its question open, so alerts are closed
        // while the main window still exists.
        Alerts::closeAll();
        main->mixerModel().deselectAll();
        main.reset();
    }

    /** The mixer as "type:number" keys in list order. */
    std::vector<std::string> order() const
    {
        // The type half of a key is the ChannelType as a number: 0 audio, 1 instrument, 2 aux, 3
        // group, 4 master. A fresh mixer therefore reads 0:1, 0:2, 0:3, 0:4, 1:1, 2:1, 3:1, 4:1.
        std::vector<std::string> keys;
        for (auto& s : main->getStrips())
            keys.push_back(s->idKey().toStdString());
        return keys;
    }
    // Gives nullptr when no strip has this type and number, which tests also use to show that a
    // channel is gone.
    ChannelStrip* strip(ChannelType type, int number) const { return main->findStrip(type, number); }
    void select(std::initializer_list<ChannelStrip*> list)
    {
        // Replaces the selection instead of adding to it. The strips are then selected in the
        // order given, so a test can select them against mixer order; a null pointer in the list
        // would crash here.
        main->mixerModel().deselectAll();
        for (auto* s : list)
            s->setSelected(true);
    }
    juce::Point<int> screenCentreOf(ChannelStrip* s) const
    {
        // The drag hooks take screen coordinates, so the strip's local centre is converted.
        return s->localPointToGlobal(s->getLocalBounds().getCentre());
    }
    /** Waits until no strip is waiting for its removal. */
    bool removalsDone(size_t expected)
    {
        // Compares the count and nothing else, and returns at once if it already matches. The
        // expected number must therefore differ from the count before the removal, or nothing is
        // waited for. Gives up with false after five seconds.
        return pumpMessagesUntil([&] { return main->getStrips().size() == expected; }, 5000);
    }
    /** What must hold after every change of the list: one engine channel per strip, every strip a child
        of the container, no channel key twice, and the shown strips standing side by side. */
    void expectListConsistent() const
    {
        // A set refuses a key it already holds, so the second strip with the same type and number
        // makes insert report false.
        std::set<juce::String> keys;
        // Left edge the next visible strip must have. Hidden strips, such as an Aux folded under
        // its instrument, add no width, so their neighbours must close the gap.
        int x = 0;
        for (auto& s : main->getStrips())
        {
            EXPECT_TRUE(keys.insert(s->idKey()).second) << s->idKey();
            EXPECT_NE(s->getParentComponent(), nullptr);
            if (s->isVisible())
            {
                EXPECT_EQ(s->getX(), x) << s->idKey();
                x += s->getWidth();
            }
        }
        // Catches an engine channel left behind by a removed strip, or a strip that never got one.
        EXPECT_EQ(main->getEngine().getChannels().size(), main->getStrips().size());
    }

    // Declared before main, so it is constructed earlier and destroyed later than the window that
    // runs inside it.
    TempHome home;
    // Built as a SessionMain but used through MainComponent. Tests may replace it to start again
    // with a fresh mixer.
    std::unique_ptr<MainComponent> main;
};

using A = std::vector<std::string>;
} // namespace

// Calls the static search directly, so the device's output count can be varied without a window or
// a device.
TEST(MainComponentChannels, ANewMasterTakesTheNextFreeOutputPair)
{
    const int pair1 = IoRouting::outputPairId(1), pair2 = IoRouting::outputPairId(2);
    const int pair3 = IoRouting::outputPairId(3), pair4 = IoRouting::outputPairId(4);
    // The mixer's default Master output, taken when nothing is free: not one of the pairs tried.
    const int fallback = IoRouting::outputPairId(7);
    struct Case
    {
        // Outputs the other masters already use.
        std::vector<int> others;
        // Number of outputs the device has; 8 gives pairs 1 to 4, and 0 stands for having no
        // device.
        int outputs;
        int expected;
    };
    // Taken pairs are passed over and the search wraps: with 3 taken it gives 4, with 3 and 4
    // taken it gives 1. Single outputs come after the pairs, and a taken pair does not count as
    // taking its two single outputs, so four taken pairs out of 8 outputs give single output 1.
    // With 2 outputs pair 2 does not exist, so a taken pair 1 leads straight to single output 1.
    const Case cases[] = {
        {{pair1}, 8, pair2},
        {{pair3}, 8, pair4},
        {{pair3, pair4}, 8, pair1},
        {{pair3, pair4, pair1}, 8, pair2},
        {{pair1, pair2, pair3, pair4}, 8, IoRouting::outputMonoId(1)},
        {{pair1, pair2, pair3, pair4, IoRouting::outputMonoId(1)}, 8, IoRouting::outputMonoId(2)},
        {{pair1}, 2, IoRouting::outputMonoId(1)},
        {{pair1}, 0, fallback},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MainComponent::freeMasterOutput(c.others, c.outputs, fallback), c.expected)
            << c.others.size() << " others, " << c.outputs << " outputs";
    // Four outputs make two pairs and four single outputs. With these six ids taken nothing is
    // left to try, so the fallback must come back.
    std::vector<int> everything{pair1, pair2};
    for (int m = 1; m <= 4; ++m)
        everything.push_back(IoRouting::outputMonoId(m));
    EXPECT_EQ(MainComponent::freeMasterOutput(everything, 4, fallback), fallback);
}

// Walks through the placement rules in one window. Each added channel becomes the selection, so a
// step that needs another insertion point has to select it first.
TEST_F(MainChannels, NewChannelsAreNumberedPlacedNamedAndSelected)
{
    // Narrow enough that the strips do not fit, which the scrolling checks further down need.
    main->setSize(800, 600);
    // Nothing is selected, so the channel lands in front of the master. Audio 1 to 4 exist, so it
    // gets number 5.
    auto* audio = main->addChannel(ChannelType::audio);
    EXPECT_EQ(order(), (A{"0:1", "0:2", "0:3", "0:4", "1:1", "2:1", "3:1", "0:5", "4:1"}));
    EXPECT_EQ(audio->getName(), "Audio 5");
    EXPECT_EQ(main->mixerScreen().selectedStrips(), std::vector<ChannelStrip*>{audio});

    // After the last selected strip, not the first one selected.
    select({strip(ChannelType::audio, 1), strip(ChannelType::audio, 3)});
    // Audio 1 and 3 are selected; the group goes behind Audio 3 and takes number 2, since numbers
    // are counted for each type separately.
    auto* group = main->addChannel(ChannelType::group);
    EXPECT_EQ(group->getName(), "Group 2");
    EXPECT_EQ(order(), (A{"0:1", "0:2", "0:3", "3:2", "0:4", "1:1", "2:1", "3:1", "0:5", "4:1"}));

    // A selected master gets the new channel in front of it; a new master always goes to the end.
    select({strip(ChannelType::master, 1)});
    main->addChannel(ChannelType::aux);
    // Aux 2 is selected at this point, yet the master goes behind Master 1 and not behind Aux 2.
    auto* master = main->addChannel(ChannelType::master);
    EXPECT_EQ(order(),
              (A{"0:1", "0:2", "0:3", "3:2", "0:4", "1:1", "2:1", "3:1", "0:5", "2:2", "4:1", "4:2"}));
    EXPECT_EQ(master->getName(), "Master 2");
    // The first master carries no number in its name, while later ones do.
    EXPECT_EQ(strip(ChannelType::master, 1)->getName(), "Master");
    // The view scrolls the new strip to its left edge as far as the content allows.
    auto& view = main->getStripViewport();
    // Largest scroll position the content allows: its width less the width of the view. A strip
    // near the right end cannot reach the left edge, so the expected position is capped here.
    const int furthest = view.getViewedComponent()->getWidth() - view.getViewWidth();
    // If everything fitted, the view would stay at 0 and the scroll checks would prove nothing.
    ASSERT_GT(furthest, 0);
    EXPECT_EQ(view.getViewPositionX(), juce::jmin(master->getX(), furthest));
    main->addChannel(ChannelType::audio);
    main->mixerModel().deselectAll();
    select({strip(ChannelType::audio, 1)});
    // Goes right behind Audio 1, far enough left that the view can scroll exactly to it without
    // the cap.
    auto* early = main->addChannel(ChannelType::audio);
    EXPECT_EQ(view.getViewPositionX(), early->getX());
    EXPECT_GT(early->getX(), 0);
    expectListConsistent();

    // Gaps left by deleted channels are not filled again.
    main->fadeOutThenRemove(
        {strip(ChannelType::audio, 2), strip(ChannelType::audio, 3), strip(ChannelType::audio, 5)}, nullptr);
    // Fourteen strips stand here, the first eight and six added ones, so three removals leave
    // eleven.
    ASSERT_TRUE(removalsDone(11));
    main->mixerModel().deselectAll();
    // The highest audio number left is 7, so the next is 8 although 2, 3 and 5 are free.
    EXPECT_EQ(main->addChannel(ChannelType::audio)->getNumber(), 8);
    expectListConsistent();
}

// The question gives a count for several channels and the name for a single one, and the strips
// stay until it is answered with Delete.
TEST_F(MainChannels, DeletingAsksAndRemovesOnlyTheSelectedChannels)
{
    select({strip(ChannelType::audio, 2), strip(ChannelType::audio, 3)});
    main->deleteSelectedChannel();
    ASSERT_TRUE(Alerts::waitForCount(1));
    EXPECT_EQ(Alerts::message(*Alerts::top()), "Delete 2 channels?");
    ASSERT_TRUE(Alerts::press(*Alerts::top(), "Cancel"));
    // Cancel must leave the list at its eight strips.
    EXPECT_EQ(main->getStrips().size(), 8u);

    select({strip(ChannelType::audio, 2)});
    main->deleteSelectedChannel();
    ASSERT_TRUE(Alerts::waitForCount(1));
    EXPECT_EQ(Alerts::message(*Alerts::top()), "Delete channel \"Audio 2\"?");
    ASSERT_TRUE(Alerts::press(*Alerts::top(), "Delete"));
    // The strips leave the list some time after the button is pressed, so the order can be
    // compared only after this wait.
    ASSERT_TRUE(removalsDone(7));
    EXPECT_EQ(order(), (A{"0:1", "0:3", "0:4", "1:1", "2:1", "3:1", "4:1"}));
    expectListConsistent();
}

TEST_F(MainChannels, TheFirstMasterIsNeverDeleted)
{
    // Audio 1 could be deleted by itself; selecting it with Master 1 shows that the whole request
    // is refused, not just the master's part.
    select({strip(ChannelType::audio, 1), strip(ChannelType::master, 1)});
    main->deleteSelectedChannel();
    ASSERT_TRUE(Alerts::waitForCount(1));
    EXPECT_EQ(Alerts::top()->getName(), "Cannot Delete");
    EXPECT_EQ(Alerts::message(*Alerts::top()), "The first Master channel cannot be deleted.");
    ASSERT_TRUE(Alerts::press(*Alerts::top(), "OK"));
    // Gives a removal started by mistake time to show itself before the strips are counted.
    pumpMessages(100);
    EXPECT_EQ(main->getStrips().size(), 8u);
    EXPECT_TRUE(strip(ChannelType::audio, 1)->isVisible());
}

// The question must remember the channels themselves and not their type and number, because a
// different Audio 3 exists by the time it is answered.
TEST_F(MainChannels, AnOpenDeleteQuestionActsOnlyOnTheChannelsStillThere)
{
    auto* second = strip(ChannelType::audio, 2);
    select({second, strip(ChannelType::audio, 3)});
    main->deleteSelectedChannel();
    ASSERT_TRUE(Alerts::waitForCount(1));

    // While the question is open, a scene change takes Audio 3 away and adds another audio channel.
    main->fadeOutThenRemove({strip(ChannelType::audio, 3)}, nullptr);
    ASSERT_TRUE(removalsDone(7));
    // Put at the very end, behind the master, with the number of the removed channel. The list is
    // back at eight strips, so the wait after Delete has a real change to see.
    main->appendStrip(ChannelType::audio, 3);
    main->layoutStrips();

    ASSERT_TRUE(Alerts::press(*Alerts::top(), "Delete"));
    ASSERT_TRUE(removalsDone(7));
    // Audio 2 is gone and the new Audio 3 at the end survives, although its key equals that of a
    // channel the question was asked about.
    EXPECT_EQ(order(), (A{"0:1", "0:4", "1:1", "2:1", "3:1", "4:1", "0:3"}));
    EXPECT_TRUE(strip(ChannelType::audio, 3)->isVisible());
    expectListConsistent();
}

// Covers three ways a channel can use the group: as its sole output, as its main output with
// another beside it, and as an extra output.
TEST_F(MainChannels, DeletingAGroupSendsItsChannelsToTheirOtherOutputs)
{
    const int group = IoRouting::groupId(1);
    const int pair2 = IoRouting::outputPairId(2);
    auto route = [](ChannelStrip* s, int out, int extra)
    {
        // Starts from the strip's current record, so applying it changes the outputs and leaves
        // the other settings alone.
        auto record = s->captureSettings();
        record.outputId = out;
        // Zero marks an unused extra output; clearing the slots keeps an earlier route out of the
        // result.
        record.outputExtra.fill(0);
        record.outputExtra[0] = extra;
        s->applySettings(record);
    };
    route(strip(ChannelType::audio, 1), group, 0);
    route(strip(ChannelType::audio, 2), group, pair2);
    route(strip(ChannelType::audio, 3), pair2, group);
    // outputIds lists the main output first and the used extras after it, so this confirms the
    // routing before the group is deleted.
    ASSERT_EQ(strip(ChannelType::audio, 2)->outputIds(), (std::vector<int>{group, pair2}));

    select({strip(ChannelType::group, 1)});
    main->deleteSelectedChannel();
    ASSERT_TRUE(Alerts::waitForCount(1));
    ASSERT_TRUE(Alerts::press(*Alerts::top(), "Delete"));
    ASSERT_TRUE(removalsDone(7));

    // Audio 1 had no other output and falls back to Master 1. Audio 2's extra output moves up to
    // be its main one, Audio 3 just loses the extra, and Audio 4, which never fed the group, is
    // unchanged.
    EXPECT_EQ(strip(ChannelType::audio, 1)->outputIds(), std::vector<int>{IoRouting::masterOneId});
    EXPECT_EQ(strip(ChannelType::audio, 2)->outputIds(), std::vector<int>{pair2});
    EXPECT_EQ(strip(ChannelType::audio, 3)->outputIds(), std::vector<int>{pair2});
    EXPECT_EQ(strip(ChannelType::audio, 4)->outputIds(), std::vector<int>{IoRouting::masterOneId});
}

// Each case grabs a strip, moves it over a drop point and lets go. A grabbed strip that is
// selected takes the whole selection along; an unselected one moves alone.
TEST_F(MainChannels, DraggingMovesTheSelectionAndKeepsTheListWhole)
{
    struct Case
    {
        const char* what;
        // Channels selected before the grab; they need not include the grabbed one.
        std::vector<std::pair<ChannelType, int>> selected;
        std::pair<ChannelType, int> grabbed;
        /** The strip dropped onto; number 0 drops past the last strip. */
        std::pair<ChannelType, int> onto;
        A expected;
    };
    const auto audio = ChannelType::audio;
    // A drop on a strip's centre inserts in front of that strip. Audio 2 and 3 dropped on Aux 1
    // thus stand between Instrument 1 and Aux 1, and the same two dropped on Audio 4 stay where
    // they were. A drop past the end may even put a channel behind the master.
    const Case cases[] = {
        {"selection to the right",
         {{audio, 2}, {audio, 3}},
         {audio, 3},
         {ChannelType::aux, 1},
         {"0:1", "0:4", "1:1", "0:2", "0:3", "2:1", "3:1", "4:1"}},
        {"onto the strip just right of the group",
         {{audio, 2}, {audio, 3}},
         {audio, 2},
         {audio, 4},
         {"0:1", "0:2", "0:3", "0:4", "1:1", "2:1", "3:1", "4:1"}},
        {"unselected strip alone to the front",
         {{audio, 2}},
         {ChannelType::group, 1},
         {audio, 1},
         {"3:1", "0:1", "0:2", "0:3", "0:4", "1:1", "2:1", "4:1"}},
        {"past the end",
         {},
         {audio, 1},
         {ChannelType::master, 0},
         {"0:2", "0:3", "0:4", "1:1", "2:1", "3:1", "4:1", "0:1"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Every case starts from the untouched order. The new window is built before the
        // assignment destroys the old one, so strip pointers from the previous round are invalid
        // from here on.
        main = std::make_unique<SessionMain>();
        main->mixerModel().deselectAll();
        for (auto [type, number] : c.selected)
            strip(type, number)->setSelected(true);
        auto* grabbed = strip(c.grabbed.first, c.grabbed.second);
        juce::Point<int> drop;
        if (c.onto.second == 0)
        {
            // Five pixels beyond the right edge of the last strip, so the point lies on no strip.
            auto* last = main->getStrips().back().get();
            drop = last->localPointToGlobal(juce::Point<int>(last->getWidth() + 5, 10));
        }
        else
        {
            drop = screenCentreOf(strip(c.onto.first, c.onto.second));
        }

        // Through the strip's own hooks, as its mouse handling calls them.
        grabbed->onDragStart(grabbed);
        // In the third case Audio 2 is selected but Group 1 is grabbed, so one strip is dragged;
        // in the first case the grabbed Audio 3 is selected and both selected strips are.
        EXPECT_EQ(main->getDraggedStrips().size(),
                  juce::jmax<size_t>(1, grabbed->isSelected() ? c.selected.size() : 1));
        // Another strip's hover and drop are not this drag's.
        main->dropStrips(
            strip(ChannelType::master, 1) == grabbed ? strip(audio, 1) : strip(ChannelType::master, 1), drop);
        // The drop reported by a strip that is not being dragged must leave the drag running, or
        // the real drop below would move nothing.
        EXPECT_FALSE(main->getDraggedStrips().empty());
        grabbed->onDragMove(grabbed, drop);
        // The marker is zero or more while a drop point is shown and goes back to -1 when the drag
        // ends.
        EXPECT_GE(main->getDropMarker(), 0);
        grabbed->onDragEnd(grabbed, drop);
        EXPECT_EQ(order(), c.expected);
        EXPECT_TRUE(main->getDraggedStrips().empty());
        EXPECT_EQ(main->getDropMarker(), -1);
        expectListConsistent();
    }
}

// An Aux fed by an instrument output belongs to that instrument: moving or deleting the instrument
// must include it even though it is not selected.
TEST_F(MainChannels, AnInstrumentDeletedOrDraggedTakesItsAuxChannelsAlong)
{
    auto* aux = strip(ChannelType::aux, 1);
    auto record = aux->captureSettings();
    record.inputId = 0x60000000 + 128 * 1 + 2;
    aux->applySettings(record);
    // The remaining steps depend on this input; if applying the record dropped it, the Aux would
    // have no tie to the instrument.
    ASSERT_EQ(aux->inputId(), record.inputId) << "an aux channel keeps an instrument output as its input";

    select({strip(ChannelType::instrument, 1)});
    main->beginStripDrag(strip(ChannelType::instrument, 1));
    // One strip is selected but two are dragged, the instrument first and its Aux behind it.
    EXPECT_EQ(main->getDraggedStrips(), (std::vector<ChannelStrip*>{strip(ChannelType::instrument, 1), aux}));
    main->dropStrips(strip(ChannelType::instrument, 1), screenCentreOf(strip(ChannelType::audio, 1)));
    // Both were dropped on Audio 1 and stand in front of it, still side by side.
    EXPECT_EQ(order(), (A{"1:1", "2:1", "0:1", "0:2", "0:3", "0:4", "3:1", "4:1"}));

    // Folded away under its instrument, the Aux still goes with it.
    strip(ChannelType::instrument, 1)->vstiCollapsed = true;
    // Setting the flag alone moves nothing; the layout is what hides the Aux.
    main->layoutStrips();
    ASSERT_FALSE(aux->isVisible());
    // The instrument is still selected from before the drag. The question counts the hidden Aux
    // too, so it says 2 channels, and eight strips become six.
    main->deleteSelectedChannel();
    ASSERT_TRUE(Alerts::waitForCount(1));
    EXPECT_EQ(Alerts::message(*Alerts::top()), "Delete 2 channels?");
    ASSERT_TRUE(Alerts::press(*Alerts::top(), "Delete"));
    ASSERT_TRUE(removalsDone(6));
    EXPECT_EQ(order(), (A{"0:1", "0:2", "0:3", "0:4", "3:1", "4:1"}));
}

// Settings such as the gain go to the copy, while the solo, the track group and the pads mark stay
// with the source.
TEST_F(MainChannels, DuplicatesStandRightOfTheirSourcesAsPlainSelectedCopies)
{
    auto* a = strip(ChannelType::audio, 1);
    auto* c = strip(ChannelType::audio, 3);
    a->setName("Vocal");
    a->trackGroup = 2;
    // The synchronous notification runs the button's handlers before the next line, as a click
    // would.
    a->toggle(ChannelStrip::Toggle::solo).setToggleState(true, juce::sendNotificationSync);
    a->padsChannel = true;
    auto settings = a->captureSettings();
    settings.inputGain = 4.5;
    a->applySettings(settings);

    // Selected C first: the copies still follow mixer order.
    select({c, a});
    // The hook is called on one selected strip but duplicates the whole selection.
    strip(ChannelType::audio, 1)->onDuplicateChannel();
    // Numbers are given in mixer order as well: the copy of Audio 1 becomes Audio 5 and the copy
    // of Audio 3 becomes Audio 6, each right behind its source.
    EXPECT_EQ(order(), (A{"0:1", "0:5", "0:2", "0:3", "0:6", "0:4", "1:1", "2:1", "3:1", "4:1"}));
    auto* copy = strip(ChannelType::audio, 5);
    EXPECT_EQ(copy->getName(), "Vocal copy");
    EXPECT_EQ(strip(ChannelType::audio, 6)->getName(), "Audio 3 copy");
    EXPECT_EQ(copy->trackGroup, 0);
    EXPECT_FALSE(copy->toggle(ChannelStrip::Toggle::solo).getToggleState());
    EXPECT_FALSE(copy->padsChannel);
    EXPECT_TRUE(a->padsChannel);
    // Makes sure the source really holds 4.5 and did not limit it, so the comparison with the copy
    // means something.
    ASSERT_DOUBLE_EQ(a->captureSettings().inputGain, 4.5);
    EXPECT_DOUBLE_EQ(copy->captureSettings().inputGain, 4.5);
    EXPECT_EQ(main->mixerScreen().selectedStrips(),
              (std::vector<ChannelStrip*>{copy, strip(ChannelType::audio, 6)}));
    // The anchor is the first copy in mixer order, in spite of Audio 3 having been selected first.
    EXPECT_EQ(main->mixerScreen().selectionAnchor().getComponent(), copy);
    expectListConsistent();
}

TEST_F(MainChannels, ADuplicateTakesTheRecordOfItsOwnSourceThroughTheModel)
{
    // Guards against a copy taking another channel's settings (the first one's, or the new one's own).
    auto* first = strip(ChannelType::audio, 1);
    auto* third = strip(ChannelType::audio, 3);
    // The two channels get different fader values, so a copy that took the wrong record is told
    // apart by its number: -20 is right, -5 would be the first channel's.
    first->faderSlider().setValue(-5.0, juce::sendNotificationSync);
    third->faderSlider().setValue(-20.0, juce::sendNotificationSync);
    third->panKnob().setPan(-35.0);
    select({third});
    main->duplicateSelectedChannels();
    // The copies replace the selection, so the single selected strip is the new one. The check
    // that it is not the source shows that this happened.
    auto* copy = main->mixerScreen().selectedStrips().front();
    ASSERT_NE(copy, third);
    // The values are read from the model first and from the strip further down, so a copy that
    // reached just one of the two is noticed.
    const auto state = main->mixerModel().channelState((int) copy->getType(), copy->getNumber());
    ASSERT_TRUE(state.has_value());
    EXPECT_DOUBLE_EQ(state->faderDb, -20.0);
    EXPECT_DOUBLE_EQ(state->pan, -35.0);
    EXPECT_EQ(state->name, third->getName() + " copy");
    EXPECT_DOUBLE_EQ(copy->captureSettings().fader, -20.0);
    EXPECT_DOUBLE_EQ(first->captureSettings().fader, -5.0) << "the sources stay as they were";
    EXPECT_DOUBLE_EQ(third->captureSettings().fader, -20.0);
}

TEST_F(MainChannels, ADuplicatedMasterKeepsItsOwnOutput)
{
    auto* second = main->addChannel(ChannelType::master);
    const int secondOut = second->outputId();
    select({second});
    main->duplicateSelectedChannels();
    auto* third = strip(ChannelType::master, 3);
    ASSERT_NE(third, nullptr);
    // A copied master is numbered like a new one and does not become "Master 2 copy".
    EXPECT_EQ(third->getName(), "Master 3");
    EXPECT_EQ(order().back(), "4:3");
    // With no device every master takes the default output; the copy takes what it was given.
    EXPECT_EQ(third->outputId(), MainComponent::freeMasterOutput({IoRouting::outputPairId(1), secondOut}, 0,
                                                                 main->mixerModel().defaultMasterOut()));
}

TEST_F(MainChannels, ACopiedHeadIsAHeadOfItsOwn)
{
    // Audio 2 and 3 summed on Sum bus 257 under Aux 1; Group 1 heads the VCA 4 that holds Audio 4.
    auto* head = strip(ChannelType::aux, 1);
    // The stack is built by setting the marks and routes by hand, which fixes the bus at 257 for
    // the comparisons below.
    head->stackHead = true;
    // The head carries the number of the bus it sums, and the members carry the same number; that
    // shared number is what ties them together.
    head->stackOf = 257;
    auto settings = head->captureSettings();
    settings.inputId = IoRouting::busSourceId(257);
    head->applySettings(settings);
    for (int n : {2, 3})
    {
        auto* member = strip(ChannelType::audio, n);
        member->stackOf = 257;
        auto routed = member->captureSettings();
        routed.outputId = IoRouting::busDestinationId(257);
        member->applySettings(routed);
    }
    auto* vca = strip(ChannelType::group, 1);
    vca->vcaHead = true;
    vca->vcaNum = 4;
    // A VCA member is tied by number too, so a copied head that kept number 4 would claim Audio 4
    // as well.
    strip(ChannelType::audio, 4)->vcaOf = 4;

    select({head, vca});
    main->duplicateSelectedChannels();
    auto* headCopy = strip(ChannelType::aux, 2);
    auto* vcaCopy = strip(ChannelType::group, 2);
    ASSERT_NE(headCopy, nullptr);
    ASSERT_NE(vcaCopy, nullptr);
    // The copy does not play the original stack a second time; it listens to a Sum bus of its own, and
    // with no members of its own it stops being a head at the layout.
    EXPECT_NE(headCopy->inputId(), IoRouting::busSourceId(257));
    // Bus 257 is in use, so the copy must listen to a later one.
    EXPECT_GE(IoRouting::busOfSource(headCopy->inputId()), 258);
    EXPECT_FALSE(headCopy->stackHead);
    // Looking up the bus must still lead to the original, not to the copy.
    EXPECT_EQ(main->findSumHead(257), head);
    for (int n : {2, 3})
        EXPECT_EQ(strip(ChannelType::audio, n)->stackOf, 257) << n;
    // Unlike the sum head, the copied VCA stays a head without members; it just needs a number
    // different from 4 and above 0.
    EXPECT_TRUE(vcaCopy->vcaHead);
    EXPECT_NE(vcaCopy->vcaNum, 4);
    EXPECT_GT(vcaCopy->vcaNum, 0);
    // The originals keep their members.
    EXPECT_EQ(head->stackOf, 257);
    EXPECT_EQ(vca->vcaNum, 4);
    EXPECT_EQ(strip(ChannelType::audio, 4)->vcaOf, 4);
}

// An output already covered by an Aux never gets a second one: the identical request returns the
// existing strip, and one that merely overlaps it returns nullptr.
TEST_F(MainChannels, InstrumentOutputsGetOneAuxEachInARunAfterTheInstrument)
{
    auto* synth = strip(ChannelType::instrument, 1);
    synth->setName("Synth");
    // Output 3 as a stereo pair, which covers outputs 3 and 4.
    auto* pair34 = main->createAuxForInstrumentOutput(synth, 3, true);
    ASSERT_NE(pair34, nullptr);
    EXPECT_EQ(pair34->getName(), "Synth 3-4");
    EXPECT_EQ(pair34->outputId(), IoRouting::masterOneId);
    EXPECT_EQ(main->createAuxForInstrumentOutput(synth, 3, true), pair34);
    // Output 4 is the second half of the pair 3-4, so it is refused alone and as the start of a
    // pair 4-5.
    EXPECT_EQ(main->createAuxForInstrumentOutput(synth, 4, false), nullptr);
    EXPECT_EQ(main->createAuxForInstrumentOutput(synth, 4, true), nullptr);
    // 33 is refused as a starting output, while the pair started at 32 further down is accepted
    // and named 32-33. Output 2 is refused although no Aux was made for it, and so is a missing
    // instrument.
    EXPECT_EQ(main->createAuxForInstrumentOutput(synth, 33, false), nullptr);
    EXPECT_EQ(main->createAuxForInstrumentOutput(synth, 2, false), nullptr);
    EXPECT_EQ(main->createAuxForInstrumentOutput(nullptr, 5, false), nullptr);
    auto* five = main->createAuxForInstrumentOutput(synth, 5, false);
    ASSERT_NE(five, nullptr);
    EXPECT_EQ(five->getName(), "Synth 5");
    // Selected elsewhere, the next one still joins the run.
    select({strip(ChannelType::audio, 1)});
    auto* seven = main->createAuxForInstrumentOutput(synth, 7, false);
    ASSERT_NE(seven, nullptr);
    auto* pair32 = main->createAuxForInstrumentOutput(synth, 32, true);
    ASSERT_NE(pair32, nullptr);
    EXPECT_EQ(pair32->getName(), "Synth 32-33");
    // The four new channels, 2:2 to 2:5, follow Instrument 1 in the order they were made; the
    // older Aux 1, which has no tie to the instrument, stands behind them.
    EXPECT_EQ(order(),
              (A{"0:1", "0:2", "0:3", "0:4", "1:1", "2:2", "2:3", "2:4", "2:5", "2:1", "3:1", "4:1"}));
    // Output 4 counts as covered through the pair 3-4. Output 6 lies between the single Auxes for
    // 5 and 7 and is free.
    EXPECT_TRUE(main->hasAuxForInstrumentOutput(1, 4));
    EXPECT_FALSE(main->hasAuxForInstrumentOutput(1, 6));
    EXPECT_FALSE(main->hasAuxForInstrumentOutput(2, 3));
    expectListConsistent();
}

// Joining a stack replaces a member's outputs with the stack's bus and remembers the old ones. The
// test follows that memory through removal, a copied record and a stack inside a stack.
TEST_F(MainChannels, AStackKeepsItsMembersOutputsAndGivesThemAllBack)
{
    const int pair2 = IoRouting::outputPairId(2), pair3 = IoRouting::outputPairId(3);
    auto* one = strip(ChannelType::audio, 1);
    auto* two = strip(ChannelType::audio, 2);
    auto settings = one->captureSettings();
    settings.outputExtra[0] = pair2;
    one->applySettings(settings);
    // The record is captured again from Audio 2; reusing the one from Audio 1 would carry its
    // extra output over.
    settings = two->captureSettings();
    settings.outputId = pair3;
    two->applySettings(settings);
    ASSERT_EQ(one->outputIds(), (std::vector<int>{IoRouting::masterOneId, pair2}));

    select({one});
    main->sumSelectedChannels();
    EXPECT_EQ(main->getStrips().size(), 8u) << "one channel is no stack";

    // A plain stack and back.
    select({one, two});
    main->sumSelectedChannels();
    ASSERT_NE(main->findSumHead(257), nullptr);
    // The head is gone when this returns, so the outputs and the order are compared without
    // waiting.
    main->removeStack(main->findSumHead(257));
    EXPECT_EQ(one->outputIds(), (std::vector<int>{IoRouting::masterOneId, pair2}));
    EXPECT_EQ(two->outputIds(), std::vector<int>{pair3});
    EXPECT_EQ(order(), (A{"0:1", "0:2", "0:3", "0:4", "1:1", "2:1", "3:1", "4:1"}));

    // Selected in reverse on purpose: the members keep their mixer order and the head goes in
    // front of the first of them.
    select({two, one});
    one->onSumSelected();
    // Bus 257 was freed by the removal above and is given out again.
    auto* head = main->findSumHead(257);
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(head->getName(), "Sum 1");
    EXPECT_EQ(head->outputId(), IoRouting::masterOneId);
    EXPECT_EQ(order(), (A{"2:2", "0:1", "0:2", "0:3", "0:4", "1:1", "2:1", "3:1", "4:1"}));
    for (auto* member : {one, two})
    {
        // While stacked, a member feeds the bus and nothing else. Its extra output is taken away
        // too, or it would be heard beside the stack.
        EXPECT_EQ(member->outputIds(), std::vector<int>{IoRouting::busDestinationId(257)});
        EXPECT_EQ(member->stackOf, 257);
    }
    // Counts the buses between the channel and its final output: one here, two once a stack sits
    // inside this one.
    EXPECT_EQ(main->busChainDepth(one), 1);

    // The remembered outputs travel with the channel record.
    auto* three = strip(ChannelType::audio, 3);
    three->applyChannelVar(one->toChannelVar());
    EXPECT_EQ(three->stackPrevExtra, one->stackPrevExtra);
    // Gives Audio 3 the record of an ordinary channel again, so nothing taken from Audio 1 affects
    // the later steps.
    three->applyChannelVar(strip(ChannelType::audio, 4)->toChannelVar());

    // A stack made of members of one stack sits inside it.
    select({one, two});
    main->sumSelectedChannels();
    auto* inner = main->findSumHead(258);
    ASSERT_NE(inner, nullptr);
    // The inner head takes the place its members had: it feeds bus 257 and names it as its parent.
    // Audio 1 now runs through 258, then 257, then to the master.
    EXPECT_EQ(inner->stackParent, 257);
    EXPECT_EQ(inner->outputId(), IoRouting::busDestinationId(257));
    EXPECT_EQ(main->busChainDepth(one), 2);

    inner->onRemoveStack();
    EXPECT_EQ(main->findSumHead(258), nullptr);
    // Removing the inner stack takes the members one level up, to bus 257, and not to the outputs
    // they had before any stack.
    EXPECT_EQ(one->outputIds(), std::vector<int>{IoRouting::busDestinationId(257)});
    EXPECT_EQ(one->stackOf, 257);

    EXPECT_EQ(two->stackOf, 257);

    main->removeStack(head);
    EXPECT_EQ(main->findSumHead(257), nullptr);
    // The outputs from before the outer stack have survived the inner one being made and removed,
    // and the remembered values are cleared once used.
    EXPECT_EQ(one->outputIds(), (std::vector<int>{IoRouting::masterOneId, pair2}));
    EXPECT_EQ(one->stackOf, 0);
    EXPECT_EQ(one->stackPrevOut, 0);
    expectListConsistent();
}

// Takes the route through the delete question instead of removeStack; the members must get their
// outputs back just the same.
TEST_F(MainChannels, DeletingAStackHeadHandsItsMembersTheirOutputsBack)
{
    auto* one = strip(ChannelType::audio, 1);
    auto* two = strip(ChannelType::audio, 2);
    auto settings = two->captureSettings();
    settings.outputId = IoRouting::groupId(1);
    two->applySettings(settings);
    select({one, two});
    main->sumSelectedChannels();
    auto* head = main->findSumHead(257);
    ASSERT_NE(head, nullptr);

    select({head});
    main->deleteSelectedChannel();
    ASSERT_TRUE(Alerts::waitForCount(1));
    ASSERT_TRUE(Alerts::press(*Alerts::top(), "Delete"));
    // The head was the ninth strip, so eight are left when it is gone.
    ASSERT_TRUE(removalsDone(8));
    EXPECT_EQ(one->outputIds(), std::vector<int>{IoRouting::masterOneId});
    // Audio 2 returns to Group 1 and not to the master, which shows that its own output was
    // remembered and no default was applied.
    EXPECT_EQ(two->outputIds(), std::vector<int>{IoRouting::groupId(1)});
    EXPECT_EQ(one->stackOf, 0);
    EXPECT_EQ(two->stackOf, 0);
}

TEST_F(MainChannels, TheStripsChannelItemsReachTheWizardTheDuplicateAndTheDeleteQuestion)
{
    auto* second = strip(ChannelType::audio, 2);
    second->stripMenuResult(1);
    // The dialog opens from the message loop, so messages are pumped until a modal component
    // exists.
    ASSERT_TRUE(
        pumpMessagesUntil([] { return juce::Component::getCurrentlyModalComponent() != nullptr; }, 5000));
    auto* wizard = juce::Component::getCurrentlyModalComponent();
    EXPECT_EQ(wizard->getName(), "New Channel") << "Add Channel asks what to add";
    // Becomes null when the dialog is deleted, so the wait below can test it without touching a
    // destroyed component.
    juce::Component::SafePointer<juce::Component> open(wizard);
    wizard->exitModalState(0);
    ASSERT_TRUE(pumpMessagesUntil([&] { return open == nullptr || !open->isCurrentlyModal(); }, 5000));

    // The channel items of any menu: an unselected strip is duplicated alone.
    select({strip(ChannelType::audio, 1)});
    const auto before = main->getStrips().size();
    // Audio 1 is selected but the menu belongs to Audio 2, so Audio 2 is the one copied. The copy
    // lands at index 2, behind Audio 1 and Audio 2.
    second->elementMenuResult(10, 9903);
    ASSERT_EQ(main->getStrips().size(), before + 1);
    EXPECT_EQ(order()[2].substr(0, 2), "0:") << "the copy stands right of its source";
    EXPECT_EQ(main->getStrips()[2]->getName(), "Audio 2 copy");

    // The same channel items work from the fader's menu. The strip is not selected, and the
    // question names it and not the selected one.
    strip(ChannelType::audio, 3)->faderMenuResult(9902);
    ASSERT_TRUE(Alerts::waitForCount(1));
    EXPECT_EQ(Alerts::message(*Alerts::top()), "Delete channel \"Audio 3\"?");
    ASSERT_TRUE(Alerts::press(*Alerts::top(), "Delete"));
    // One channel was added and one removed, so the count is back at its starting value.
    EXPECT_TRUE(removalsDone(before));
    EXPECT_EQ(strip(ChannelType::audio, 3), nullptr);
    expectListConsistent();
}

// A large request is split so the message loop gets its turn in between: 20 channels come as 8, 8
// and 4.
TEST_F(MainChannels, AWizardResultIsMadeEightChannelsAStepAndEndsWithAllOfThemSelected)
{
    const auto before = main->getStrips().size();
    // Read before the request, so the new channels are expected at this number and the nineteen
    // after it.
    const int firstNumber = main->nextChannelNumber(ChannelType::audio);
    NewTrackRequest request;
    request.type = (int) ChannelType::audio;
    request.count = 20;
    main->addRequestedChannels({request});
    // Checked without pumping messages, so what is counted here was made inside the call.
    EXPECT_EQ(main->getStrips().size(), before + 8) << "the first step runs at once and makes eight";
    ASSERT_TRUE(pumpMessagesUntil([&] { return main->getStrips().size() == before + 20; }, 5000));
    // The selection is waited for separately, because the last strip may exist before the
    // selection is complete.
    ASSERT_TRUE(pumpMessagesUntil([&] { return main->mixerScreen().selectedStrips().size() == 20; }, 5000));
    for (int k = 0; k < 20; ++k)
    {
        auto* made = strip(ChannelType::audio, firstNumber + k);
        ASSERT_NE(made, nullptr) << k;
        EXPECT_TRUE(made->isSelected()) << k;
    }
    expectListConsistent();
}

// Guards against wizard channels appended after Master 1, and a wizard Master named "Master" on the
// first master's output.
TEST_F(MainChannels, WizardChannelsArePlacedNamedAndRoutedAsAddChannelMakesThem)
{
    // Eight outputs give four pairs, so the second master can get a pair of its own. Without a
    // device it would end up on the default output.
    WizardDriving::setDeviceChannels(main->hardwareControl(), 2, 8);
    // The group and the master keep the request's default count of one, which makes four channels
    // with the two audio ones.
    NewTrackRequest audio, master, group;
    audio.type = (int) ChannelType::audio;
    audio.count = 2;
    group.type = (int) ChannelType::group;
    master.type = (int) ChannelType::master;
    main->addRequestedChannels({audio, group, master});
    ASSERT_TRUE(pumpMessagesUntil([&] { return main->mixerScreen().selectedStrips().size() == 4; }, 5000));
    // The audio channels and the group go in front of Master 1 in the order requested, and the new
    // master goes to the end.
    EXPECT_EQ(order(),
              (A{"0:1", "0:2", "0:3", "0:4", "1:1", "2:1", "3:1", "0:5", "0:6", "3:2", "4:1", "4:2"}));
    auto* second = strip(ChannelType::master, 2);
    EXPECT_EQ(second->getName(), "Master 2");
    EXPECT_NE(second->outputId(), strip(ChannelType::master, 1)->outputId());
    // Master 1 uses pair 1, so pair 2 is the next free one.
    EXPECT_EQ(second->outputId(), IoRouting::outputPairId(2));

    // With a strip selected, the channels follow it one after the other, as repeated Add Channel does.
    select({strip(ChannelType::audio, 2)});
    audio.count = 3;
    main->addRequestedChannels({audio});
    ASSERT_TRUE(pumpMessagesUntil([&] { return main->mixerScreen().selectedStrips().size() == 3; }, 5000));
    // Each new channel follows the one made before it, so 7, 8, 9 read left to right behind Audio
    // 2; placing each directly behind Audio 2 would give 9, 8, 7.
    EXPECT_EQ(order(), (A{"0:1", "0:2", "0:7", "0:8", "0:9", "0:3", "0:4", "1:1", "2:1", "3:1", "0:5", "0:6",
                          "3:2", "4:1", "4:2"}));
    expectListConsistent();
}

// Guards against a new Audio channel listening to the first hardware input, and new strips of every
// type drawn without the icon of their type.
TEST_F(MainChannels, NewChannelsStartWithoutInputAndWithTheIconOfTheirType)
{
    // The device has inputs to offer, so a channel without one is the result of the rule and not
    // of missing hardware.
    WizardDriving::setDeviceChannels(main->hardwareControl(), 8, 8);
    struct Case
    {
        ChannelType type;
        int icon;
    };
    const Case cases[] = {{ChannelType::audio, 0},
                          {ChannelType::instrument, 4},
                          {ChannelType::aux, 12},
                          {ChannelType::group, 11},
                          {ChannelType::master, 8}};
    for (const auto& c : cases)
    {
        auto* made = main->addChannel(c.type);
        EXPECT_EQ(made->getIcon(), c.icon) << made->getName();
        // The strip and its captured settings are both asked, since the settings are what gets
        // saved and applied elsewhere.
        EXPECT_EQ(made->inputId(), IoRouting::noInputId) << made->getName();
        EXPECT_EQ(made->captureSettings().inputId, IoRouting::noInputId) << made->getName();
        const auto record = made->toChannelVar();
        EXPECT_EQ((int) record["icon"], c.icon) << made->getName();
        // A scene's record of a channel not yet made says the same.
        EXPECT_EQ((int) ChannelStrip::freshChannelVar(c.type, 9, IoRouting::outputPairId(1))["icon"], c.icon)
            << made->getName();
    }
    // Audio 5 is the one made in the first round; the channels added since must not have changed
    // its input.
    EXPECT_EQ(strip(ChannelType::audio, 5)->inputId(), IoRouting::noInputId);
    // The fresh mixer's own Audio channels still listen to their inputs.
    EXPECT_EQ(strip(ChannelType::audio, 2)->inputId(), IoRouting::inputMonoId(2));
}

// Guards against a right click on the strip area beside the strips doing nothing.
TEST_F(MainChannels, TheEmptyStripAreaOpensItsMenuOnARightClickAndItsItemsAddOrPasteChannels)
{
    // Wide enough that free space is left to the right of the eight strips.
    main->setSize(1800, 700);
    auto& container = *main->getStripViewport().getViewedComponent();
    // Forty pixels to the right of the last strip, a point the container itself receives.
    const auto empty = juce::Point<float>((float) main->getStrips().back()->getRight() + 40.0f, 200.0f);
    ASSERT_LT(empty.x, (float) container.getWidth())
        << "the area right of the strips is part of the container";

    container.mouseDown(mouseEventOn(container, empty, juce::ModifierKeys::leftButtonModifier));
    container.mouseUp(mouseEventOn(container, empty, juce::ModifierKeys::leftButtonModifier, 1, empty));
    EXPECT_FALSE(juce::PopupMenu::dismissAllActiveMenus()) << "a left click opens no menu";
    container.mouseDown(mouseEventOn(container, empty, juce::ModifierKeys::rightButtonModifier));
    // The call returns true if a menu was open and also closes it, so it serves as check and
    // clean-up at once.
    EXPECT_TRUE(juce::PopupMenu::dismissAllActiveMenus()) << "a right click opens the menu";
    pumpPostedMessages();

    // The menu can be built without being shown, which lets its items be inspected. Result 1 adds
    // a channel and 6 pastes one.
    const auto menu = main->emptyAreaMenu();
    EXPECT_EQ(MenuItems::topLevelTexts(menu), (juce::StringArray{"Channel", "Paste Channel", "Add Channel"}));
    EXPECT_FALSE(MenuItems::find(menu, 6)->isEnabled) << "nothing to paste yet";
    EXPECT_TRUE(MenuItems::find(menu, 1)->isEnabled);

    // Paste makes a channel of the copied type with the copied settings and its own name.
    auto* source = strip(ChannelType::aux, 1);
    auto settings = source->captureSettings();
    settings.fader = -7.5;
    source->applySettings(settings);
    source->copyToClipboard(63);
    // The menu is built afresh, because the earlier one keeps the disabled state it was built
    // with.
    EXPECT_TRUE(MenuItems::find(main->emptyAreaMenu(), 6)->isEnabled);
    const auto before = main->getStrips().size();
    // Feeds in the result a click on Paste would give; the channel is made before the call
    // returns.
    main->handleEmptyAreaMenuResult(6);
    ASSERT_EQ(main->getStrips().size(), before + 1);
    auto* pasted = strip(ChannelType::aux, 2);
    ASSERT_NE(pasted, nullptr);
    EXPECT_DOUBLE_EQ(pasted->captureSettings().fader, -7.5);
    // The fader value comes from the copied Aux 1, but the name follows the new channel's own
    // number.
    EXPECT_EQ(pasted->getName(), "Aux 2");
    EXPECT_EQ(main->mixerScreen().selectedStrips(), std::vector<ChannelStrip*>{pasted});

    main->handleEmptyAreaMenuResult(1);
    ASSERT_TRUE(
        pumpMessagesUntil([] { return juce::Component::getCurrentlyModalComponent() != nullptr; }, 5000));
    EXPECT_EQ(juce::Component::getCurrentlyModalComponent()->getName(), "New Channel");
    juce::Component::getCurrentlyModalComponent()->exitModalState(0);
    pumpPostedMessages();
    // A menu closed without a choice reports 0, which must add nothing.
    main->handleEmptyAreaMenuResult(0);
    EXPECT_EQ(main->getStrips().size(), before + 1) << "a dismissed menu does nothing";
    expectListConsistent();
}

// Guards against the Sample Pad and Media channels being made again and again, or never marked.
TEST_F(MainChannels, ThePadAndMediaChannelsAreMadeOnceMarkedAndFound)
{
    const auto before = main->getStrips().size();
    // The first call finds no pad channel and makes one, which becomes Audio 5.
    main->ensurePadChannel();
    ASSERT_EQ(main->getStrips().size(), before + 1);
    auto* pads = strip(ChannelType::audio, 5);
    ASSERT_NE(pads, nullptr);
    EXPECT_TRUE((bool) pads->padsChannel);
    EXPECT_FALSE((bool) pads->mediaChannel);
    EXPECT_EQ(pads->inputId(), IoRouting::samplePadsId);
    EXPECT_EQ(pads->getName(), "Sample Pad");
    EXPECT_TRUE((bool) pads->toChannelVar()["padsChannel"]) << "the mark is kept with the channel";

    // Moves the selection away, so the next call has to bring it back to the existing pad channel.
    select({strip(ChannelType::audio, 1)});
    main->ensurePadChannel();
    EXPECT_EQ(main->getStrips().size(), before + 1) << "the marked channel is used again";
    EXPECT_EQ(main->mixerScreen().selectedStrips(), std::vector<ChannelStrip*>{pads});

    // The media channel takes an argument for whether to reveal it. It is created either way, but
    // an existing one is selected only when this is true.
    main->ensureMediaChannel(false);
    ASSERT_EQ(main->getStrips().size(), before + 2);
    auto* media = strip(ChannelType::audio, 6);
    ASSERT_NE(media, nullptr);
    EXPECT_TRUE((bool) media->mediaChannel);
    EXPECT_EQ(media->inputId(), IoRouting::mediaPlayerId);
    EXPECT_EQ(media->getName(), "Media");
    main->mixerModel().deselectAll();
    select({strip(ChannelType::audio, 2)});
    main->ensureMediaChannel(false);
    EXPECT_EQ(main->mixerScreen().selectedStrips(), std::vector<ChannelStrip*>{strip(ChannelType::audio, 2)})
        << "without reveal the selection stays";
    main->ensureMediaChannel(true);
    EXPECT_EQ(main->getStrips().size(), before + 2);
    EXPECT_EQ(main->mixerScreen().selectedStrips(), std::vector<ChannelStrip*>{media});

    // A channel the user put on the pads by hand counts as the Sample Pad channel.
    main->fadeOutThenRemove({pads}, nullptr);
    // Two channels had been added and the pad channel is gone, which leaves one more than at the
    // start. The pads pointer must not be used after this.
    ASSERT_TRUE(removalsDone(before + 1));
    auto settings = strip(ChannelType::audio, 3)->captureSettings();
    // Only the input is set here and no mark, so the channel can be found by what it listens to.
    settings.inputId = IoRouting::samplePadsId;
    strip(ChannelType::audio, 3)->applySettings(settings);
    main->ensurePadChannel();
    // Audio 3 is accepted as the pad channel and selected, so no further one is made.
    EXPECT_EQ(main->getStrips().size(), before + 1);
    EXPECT_EQ(main->mixerScreen().selectedStrips(), std::vector<ChannelStrip*>{strip(ChannelType::audio, 3)});
    expectListConsistent();
}
