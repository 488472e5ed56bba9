/*
 * Builds mixers of strips, alone or two side by side, and checks that the strips, the model behind
 * them and the audio engine agree. A strip joins its mixer when it is constructed and leaves when
 * it is destroyed, while selection, groups, clipboards and view settings live in the model and
 * listeners are told of their changes. The tests on sound hand a mixer an engine, tick the strips
 * so that their settings reach it, and then render a tone or a click and measure what comes out.
 * Mixers, models and engines are declared before the strips that use them, so the strips are
 * destroyed first.
 */
#include <gtest/gtest.h>

#include "strip/MixerStrips.h"
#include "mixer/MixerChannel.h"
#include "strip/ChannelStrip.h"
#include "strip/StripControls.h"
#include "effects/dynamics-eq/Ducking.h"
#include "effects/framework/EffectTypes.h"
#include "support/ChannelRecord.h"
#include "support/EngineRig.h"
#include "support/MixerEvents.h"
#include "support/Signals.h"
#include "support/StripMixer.h"
#include "support/SpreadStrips.h"

#include <algorithm>
#include <cmath>

namespace
{
/** Audio strips 1..count side by side in one mixer area, views of the given model. */
struct Row
{
    // Strip i gets channel number i + 1 and stands at x = 100 * i. row[0] is therefore audio 1 at
    // the left edge, and positions rise with the index.
    Row(MixerStrips& model, int count)
    {
        area.setSize(100 * count, 800);
        for (int i = 0; i < count; ++i)
        {
            strips.push_back(std::make_unique<ChannelStrip>(model, ChannelType::audio, i + 1));
            strips.back()->setBounds(100 * i, 0, 100, 800);
            // The strips become visible siblings in one parent, which gives the range test an
            // order from left to right and strips that it can hide.
            area.addAndMakeVisible(*strips.back());
        }
    }
    // Takes the index from zero, not the channel number, and does not check it, so it must be
    // below the count given to the constructor.
    ChannelStrip& operator[](size_t i) { return *strips[i]; }
    // Returns the strips in the order in which the indexes are given. pick({2, 0}) therefore also
    // states the order expected of a selection.
    std::vector<ChannelStrip*> pick(std::initializer_list<size_t> indexes)
    {
        std::vector<ChannelStrip*> list;
        for (auto i : indexes)
            list.push_back(strips[i].get());
        return list;
    }

    juce::Component area;
    // Declared after the area, so the strips are destroyed first, while their parent still stands.
    std::vector<std::unique_ptr<ChannelStrip>> strips;
};
} // namespace

TEST(MixerStrips, StripsJoinInConstructionOrderTakeANewOrderAndLeaveTheSelectionAsTheyGo)
{
    MixerStrips mixer;
    MixerEvents events(mixer.model());
    // Held by pointers so that a strip can be destroyed in the middle of the test, as happens to
    // the second one below.
    auto a = std::make_unique<ChannelStrip>(mixer, ChannelType::audio, 1);
    auto b = std::make_unique<ChannelStrip>(mixer, ChannelType::aux, 1);
    ChannelStrip master(mixer, ChannelType::master, 1);
    EXPECT_EQ(mixer.allStrips(), (std::vector<ChannelStrip*>{a.get(), b.get(), &master}));
    // One change is told for each strip that joins, and the listener was there before the first.
    EXPECT_EQ(events.stripChanges, 3);

    // All three channels have the number 1 and differ only in type, so the key needs both parts to
    // tell them apart.
    const MixerModel::ChannelKey masterKey{(int) ChannelType::master, 1},
        audioKey{(int) ChannelType::audio, 1}, auxKey{(int) ChannelType::aux, 1};
    // The order given leaves out the aux channel. Master and audio take the first places and aux,
    // left over, follows them.
    ASSERT_TRUE(mixer.model().setChannelOrder({masterKey, audioKey}));
    EXPECT_EQ(mixer.allStrips(), (std::vector<ChannelStrip*>{&master, a.get(), b.get()}))
        << "the strips follow the model's order; those the order leaves out follow in their old order";
    EXPECT_EQ(events.stripChanges, 4);
    EXPECT_FALSE(mixer.model().setChannelOrder({masterKey, audioKey, auxKey}));
    EXPECT_EQ(events.stripChanges, 4) << "the same order tells nobody";

    // The second strip is selected first, so it stands at the front of the selection when it is
    // destroyed. The other must remain selected.
    b->setSelected(true);
    a->setSelected(true);
    b.reset();
    EXPECT_EQ(mixer.allStrips(), (std::vector<ChannelStrip*>{&master, a.get()}));
    EXPECT_EQ(mixer.selectedStrips(), std::vector<ChannelStrip*>{a.get()})
        << "a strip that goes is deselected";
    // Four changes were told up to the new order, and the strip that left adds the fifth.
    // Deselecting it is not counted here.
    EXPECT_EQ(events.stripChanges, 5);
}

TEST(MixerStrips, SelectionKeepsItsOrderTellsEachChangeOnceAndDeselectsTheLastFirst)
{
    MixerStrips mixer;
    Row row(mixer, 4);
    MixerEvents events(mixer.model());
    std::vector<size_t> sizes;
    // Reads the selection from inside the callback, which shows that the model has already changed
    // when it tells the listeners.
    events.onSelection = [&] { sizes.push_back(mixer.selectedStrips().size()); };

    row[2].setSelected(true);
    row[0].setSelected(true);
    row[0].setSelected(true);
    // The selection keeps the order in which the strips were picked, not their order from left to
    // right.
    EXPECT_EQ(mixer.selectedStrips(), row.pick({2, 0}));
    EXPECT_TRUE(mixer.isSelected(&row[0]));
    EXPECT_FALSE(mixer.isSelected(&row[1]));
    EXPECT_EQ(sizes, (std::vector<size_t>{1, 2})) << "selecting a selected strip tells nobody";

    sizes.clear();
    std::vector<ChannelStrip*> leftAfterEach;
    // Takes the place of the first handler. It notes which strip is last in the selection after
    // each step, or null when none is left.
    events.onSelection = [&]
    { leftAfterEach.push_back(mixer.selectedStrips().empty() ? nullptr : mixer.selectedStrips().back()); };
    // Starting from {2, 0}, the first step removes strip 0 and leaves strip 2 at the end, and the
    // second leaves nothing. That gives the two entries expected, one for each strip.
    mixer.model().deselectAll();
    EXPECT_EQ(leftAfterEach, (std::vector<ChannelStrip*>{&row[2], nullptr}))
        << "the last selected goes first";
    EXPECT_FALSE(row[0].isSelected());
    EXPECT_FALSE(row[2].isSelected());
}

TEST(MixerStrips, AStripShowsTheSelectionTheModelKeepsByChannelWhoeverChangesIt)
{
    MixerStrips mixer;
    Row row(mixer, 3);
    std::vector<bool> seenBySecond;
    MixerEvents events(mixer.model());
    // Looks at one strip on every change. It is on after its own selection and after that of strip
    // 0. When all are deselected, strip 0 goes first and this one is still on, and only the fourth
    // event finds it off.
    events.onSelection = [&] { seenBySecond.push_back(row[1].isSelected()); };

    // Channel 2 is row[1]. The call goes to the model without touching the strip, which
    // nevertheless has to answer as selected.
    mixer.model().setSelected((int) ChannelType::audio, 2, true);
    EXPECT_TRUE(row[1].isSelected()) << "selected through the model alone, by channel";
    EXPECT_EQ(mixer.selectedStrips(), row.pick({1}));
    EXPECT_EQ(mixer.model().selectedChannels(),
              (std::vector<MixerModel::ChannelKey>{{(int) ChannelType::audio, 2}}));
    // Selecting through the strip ends in the same list of the model, behind the channel selected
    // by key.
    row[0].setSelected(true);
    EXPECT_EQ(
        mixer.model().selectedChannels(),
        (std::vector<MixerModel::ChannelKey>{{(int) ChannelType::audio, 2}, {(int) ChannelType::audio, 1}}));
    mixer.model().deselectAll();
    EXPECT_FALSE(row[0].isSelected());
    EXPECT_FALSE(row[1].isSelected());
    EXPECT_EQ(seenBySecond, (std::vector<bool>{true, true, true, false}))
        << "every listener reads the strip's state as the model's";

    // A strip painted selected while the model changes without it: the picture follows.
    mixer.model().setSelected((int) ChannelType::audio, 3, true);
    // Both images start cleared and have the same size, so a pixel that differs can only come from
    // how the strip was painted.
    juce::Image picture(juce::Image::ARGB, 100, 800, true);
    juce::Image plain(juce::Image::ARGB, 100, 800, true);
    {
        // The graphics context lives only in this block, so the drawing is finished before the
        // pixels are read.
        juce::Graphics g(picture);
        row[2].paintEntireComponent(g, false);
    }
    mixer.model().deselectAll();
    {
        juce::Graphics g(plain);
        row[2].paintEntireComponent(g, false);
    }
    bool differs = false;
    // Looks at every second row and stops at the first pixel that differs, since one is enough to
    // tell the two pictures apart.
    for (int y = 0; y < 800 && !differs; y += 2)
        for (int x = 0; x < 100 && !differs; ++x)
            differs = picture.getPixelAt(x, y) != plain.getPixelAt(x, y);
    EXPECT_TRUE(differs) << "a strip deselected through the model is drawn deselected";
}

TEST(MixerStrips, ARangeRunsFromTheAnchorToTheClickedStripInEitherDirection)
{
    MixerStrips mixer;
    Row row(mixer, 6);
    // The hidden strip serves two cases: inside a range it is passed over, at the end of one it is
    // selected all the same.
    row[3].setVisible(false);
    struct Case
    {
        size_t anchor, clicked;
        std::vector<size_t> selected;
    };
    const Case cases[] = {
        {1, 4, {1, 2, 4}}, // a hidden strip inside the range stays out
        {5, 2, {2, 4, 5}}, // leftwards from the anchor
        {3, 5, {3, 4, 5}}, // a hidden end comes in
        {2, 2, {2}},       // the anchor alone
    };
    for (const auto& c : cases)
    {
        // Clears what the case before selected, so that each range is judged alone.
        mixer.model().deselectAll();
        // The anchor is set by hand here. selectRange receives it as an argument and must leave it
        // where it is, which the last expectation of the loop checks.
        mixer.selectionAnchor() = &row[c.anchor];
        ChannelStrip::selectRange(mixer.selectionAnchor().getComponent(), &row[c.clicked]);
        // Collected from left to right, so the expected lists are ascending even where the range
        // ran leftwards.
        std::vector<size_t> selected;
        for (size_t i = 0; i < row.strips.size(); ++i)
            if (row[i].isSelected())
                selected.push_back(i);
        EXPECT_EQ(selected, c.selected) << c.anchor << " to " << c.clicked;
        EXPECT_EQ(mixer.selectionAnchor().getComponent(), &row[c.anchor]) << "the anchor stays";
    }

    // A strip that goes leaves no dangling anchor.
    mixer.selectionAnchor() = &row[5];
    // Destroys the strip that is the anchor. The anchor then reads as null by itself, with no call
    // to clear it.
    row.strips.pop_back();
    EXPECT_EQ(mixer.selectionAnchor().getComponent(), nullptr);
}

TEST(MixerStrips, GroupsTakeRisingIdsPaletteColoursAndAreToldToTheListeners)
{
    MixerStrips mixer;
    MixerEvents events(mixer.model());
    EXPECT_EQ(mixer.model().nextTrackGroupId(), 1);
    mixer.model().addTrackGroup(1, "Drums");
    // The next id is asked for after the first group was added, so the second group gets 2.
    mixer.model().addTrackGroup(mixer.model().nextTrackGroupId(), "Voices");
    ASSERT_EQ(mixer.model().trackGroups().size(), 2u);
    EXPECT_EQ(mixer.model().trackGroups()[0].colour, 0xFF4A90E2u);
    EXPECT_EQ(mixer.model().trackGroups()[1].id, 2);
    // The ids 9 and 1 lie eight apart, the length of the palette, so they share a colour.
    EXPECT_EQ(MixerModel::trackGroupColour(9), MixerModel::trackGroupColour(1))
        << "eight colours, then again";
    EXPECT_EQ(events.groupChanges, 2);

    EXPECT_TRUE(mixer.model().renameTrackGroup(2, "Choir"));
    // There is no group 7, so the call returns false. The listeners' count stays at 3: two groups
    // added and one renamed.
    EXPECT_FALSE(mixer.model().renameTrackGroup(7, "Nobody"));
    EXPECT_EQ(mixer.model().findTrackGroup(2)->name, "Choir");
    EXPECT_EQ(events.groupChanges, 3) << "a rename of no group tells nobody";

    // The groups named are switched together and the result says whether they are now off. As long
    // as one of them is on, all go off, and only when all are off do they come on.
    EXPECT_TRUE(mixer.model().toggleTrackGroups({1, 2})) << "one on: both go off";
    EXPECT_TRUE(mixer.model().findTrackGroup(1)->disabled && mixer.model().findTrackGroup(2)->disabled);
    EXPECT_FALSE(mixer.model().toggleTrackGroups({1, 2})) << "all off: both come on";
    EXPECT_FALSE(mixer.model().findTrackGroup(1)->disabled || mixer.model().findTrackGroup(2)->disabled);

    // The list names the groups to keep. Group 1 is not in it and goes, group 2 stays, and the 0
    // matches no group.
    mixer.model().pruneTrackGroups({0, 2});
    ASSERT_EQ(mixer.model().trackGroups().size(), 1u);
    EXPECT_EQ(mixer.model().trackGroups()[0].name, "Choir");
    EXPECT_EQ(mixer.model().nextTrackGroupId(), 3) << "ids keep rising past the pruned one";
    // Taken just before the call that changes nothing, so the check does not depend on how often
    // the toggles and the first prune were told.
    const int before = events.groupChanges;
    mixer.model().pruneTrackGroups({2});
    EXPECT_EQ(events.groupChanges, before) << "nothing pruned, nobody told";
}

TEST(MixerStrips, TheGroupsStoredFormKeepsUsedGroupsAndTheOffStateOfUnchangedOnes)
{
    MixerStrips mixer;
    // The last value of each entry is the off state. Groups 1 and 3 start off, so the reading back
    // below can show which of them stays so.
    mixer.model().setTrackGroups(
        {{1, "Drums", 0xff112233, true}, {2, "Unused", 0, false}, {3, "Keys", 0xff445566, true}});
    // The argument lists the group ids in use, and may repeat them or contain 0. Groups 1 and 3
    // are stored once each and in the model's order, not that of the argument, and group 2 is left
    // out.
    const auto stored = mixer.model().trackGroupsToVar({3, 1, 1, 0});
    ASSERT_EQ(stored.getArray()->size(), 2);
    EXPECT_EQ(stored[0]["name"].toString(), "Drums");
    EXPECT_EQ(stored[0]["colour"].toString(), "ff112233");
    EXPECT_EQ((int) stored[1]["id"], 3);
    // The off state is not part of the stored form. When groups are read back, it can therefore
    // only come from what the model still holds.
    EXPECT_FALSE(stored[0].hasProperty("disabled"));

    // A plain copy of a juce::var shares its array and objects, so the list is cloned before the
    // changes. Otherwise the edit would also reach the form stored above.
    auto renamed = stored.clone();
    renamed[1].getDynamicObject()->setProperty("name", "Piano");
    renamed.getArray()->add(juce::JSON::parse(R"({"id": 0, "name": "Broken"})"));
    // Each entry is compared with the group the model holds under that id. Group 1 has kept its
    // name and stays off, while group 3 comes back under another name and is on.
    mixer.model().trackGroupsFromVar(renamed);
    ASSERT_EQ(mixer.model().trackGroups().size(), 2u) << "an id below 1 is passed over";
    EXPECT_TRUE(mixer.model().trackGroups()[0].disabled) << "same id and name: still off";
    EXPECT_FALSE(mixer.model().trackGroups()[1].disabled) << "renamed: a new group, on";

    // Input that is no list is taken as an empty one, so the groups held before are gone
    // afterwards.
    mixer.model().trackGroupsFromVar(juce::var("not a list"));
    EXPECT_TRUE(mixer.model().trackGroups().empty());
}

TEST(MixerStrips, ClipboardsAndDragsAreTheModelsOwn)
{
    MixerStrips mixer;
    Row row(mixer, 2);
    // The starting state of a new model: nothing copied, the section index at -1 and the icon at
    // 0.
    EXPECT_FALSE(mixer.model().channelClipboard().filled);
    EXPECT_FALSE(mixer.model().faderValueClipboard().hasValue);
    EXPECT_EQ(mixer.model().sectionClipboard().index, -1);
    EXPECT_EQ(mixer.model().iconClipboard(), 0);

    row[0].setIcon(12);
    row[0].copyToClipboard(63);
    EXPECT_TRUE(mixer.model().channelClipboard().filled);
    EXPECT_EQ(mixer.model().channelClipboard().type, (int) ChannelType::audio);
    row[1].setSelected(true);
    // Pastes to the strip selected above, and the icon 12 is what shows that the copy arrived.
    ChannelStrip::pasteToSelection(mixer);
    EXPECT_EQ(row[1].getIcon(), 12);

    // The drag refers to both strips without owning them. Destroying the strips has to turn these
    // references to null, although the drag was never ended.
    mixer.insertDrag() = {true, &row[0], &row[1], 0, 1};
    row.strips.clear();
    EXPECT_EQ(mixer.insertDrag().source.getComponent(), nullptr) << "a strip that goes leaves no drag end";
}

TEST(MixerStrips, ViewSettingsAreClampedAndToldOnlyWhenTheyChange)
{
    MixerStrips mixer;
    MixerEvents events(mixer.model());
    using View = MixerModel::ViewSetting;
    std::vector<std::pair<View, int>> told;
    // Records the setting and its index in the order told, so the list compared below covers
    // number, order and content of the events.
    events.onView = [&](View setting, int index) { told.push_back({setting, index}); };

    // Five calls that leave the view as it is, among them one for 42, which is no section of the
    // order shown below. None of them may reach the listeners.
    mixer.model().moveSection(9, 9);
    mixer.model().moveSection(42, 1);
    mixer.model().setSectionSize(3, 10);
    mixer.model().setElementShown(5, true);
    mixer.model().setFadersAsKnobs(false);
    EXPECT_TRUE(told.empty()) << "nothing changed";

    const int generation = mixer.model().sectionOrderGeneration();
    // After this call section 9 stands last in the order, and the generation has risen by exactly
    // one.
    mixer.model().moveSection(9, -1);
    EXPECT_EQ(mixer.model().sectionOrderText(), "1,0,2,3,4,8,6,10,7,100,5,9");
    EXPECT_EQ(mixer.model().sectionOrderGeneration(), generation + 1);
    // Asks for 120 and gets 113, the most this section may add. The size is limited, not refused,
    // so the change is still told.
    mixer.model().setSectionSize(0, 120);
    EXPECT_EQ(mixer.model().sectionSize(0), 113) << "the send area keeps 40 pixels";
    mixer.model().setElementShown(5, false);
    mixer.model().setFadersAsKnobs(true);
    mixer.model().setInsertSendsSplit(5);
    // One event for each of the five calls that changed something, in the order of the calls. The
    // index is 0 in all of them, also for the element numbered 5.
    EXPECT_EQ(told, (std::vector<std::pair<View, int>>{{View::sectionOrder, 0},
                                                       {View::sectionSize, 0},
                                                       {View::elementsShown, 0},
                                                       {View::fadersAsKnobs, 0},
                                                       {View::insertSendsSplit, 0}}));
    EXPECT_TRUE(mixer.model().anySectionSizeChanged());
    // Puts back the 113 set above, after which no section counts as changed.
    mixer.model().resetAllSectionSizes();
    EXPECT_FALSE(mixer.model().anySectionSizeChanged());
    mixer.model().setStripWidth(500);
    // A width of 500 is cut down to the upper limit of 180.
    EXPECT_EQ(mixer.model().stripWidth(), 180);
}

TEST(MixerStrips, StripsShowTheFaderFormTheirModelSets)
{
    MixerStrips knobs, faders;
    ChannelStrip a(knobs, ChannelType::audio, 1), b(faders, ChannelType::audio, 1);
    // Only one of the two models is switched, so the strip of the other mixer must keep its
    // straight fader.
    knobs.model().setFadersAsKnobs(true);
    EXPECT_EQ(a.faderSlider().getSliderStyle(), juce::Slider::RotaryHorizontalVerticalDrag);
    EXPECT_EQ(b.faderSlider().getSliderStyle(), juce::Slider::LinearVertical);
    ChannelStrip c(knobs, ChannelType::audio, 2);
    EXPECT_EQ(c.faderSlider().getSliderStyle(), juce::Slider::RotaryHorizontalVerticalDrag)
        << "a new strip takes its mixer's form";
}

// Guards against the fault of mixer-wide static state: two main windows shared one selection, one set
// of groups and one clipboard.
TEST(MixerStrips, TwoMixersShareNoSelectionGroupsClipboardOrViewSettings)
{
    MixerStrips first, second;
    Row one(first, 3), two(second, 3);
    // Made after both rows, so the strips joining are not counted and only later changes of the
    // second model are heard.
    MixerEvents heardBySecond(second.model());

    one[0].setSelected(true);
    one[1].setSelected(true);
    two[2].setSelected(true);
    EXPECT_EQ(first.selectedStrips(), one.pick({0, 1}));
    EXPECT_EQ(second.selectedStrips(), two.pick({2}));
    // Two strips of the first mixer are selected, and the strip that is edited is not among its
    // own targets. That leaves only strip 1.
    EXPECT_EQ(spreadStrips(first, one[0]), one.pick({1})) << "the other window's selection is no target";

    first.model().deselectAll();
    EXPECT_TRUE(two[2].isSelected());
    // The single event comes from two[2] being selected. The two selections and the deselection in
    // the first mixer add nothing.
    EXPECT_EQ(heardBySecond.selectionChanges, 1) << "only its own selection is told";

    first.model().addTrackGroup(1, "Drums");
    // Puts strips 0 and 2 in the group. With the selection empty by now, the targets of strip 0
    // come from the group alone, which gives strip 2.
    ChannelStrip::setTrackGroup(one.pick({0, 2}), 1);
    EXPECT_EQ(first.model().trackGroups().size(), 1u);
    EXPECT_TRUE(second.model().trackGroups().empty());
    EXPECT_EQ(heardBySecond.groupChanges, 0);
    EXPECT_EQ(spreadStrips(first, one[0]), one.pick({2}));
    // The strips carry the group number, but their model has no group 1. A number without a group
    // in the same model links no strips.
    two[0].trackGroup = 1;
    two[2].trackGroup = 1;
    EXPECT_TRUE(spreadStrips(second, two[0]).empty()) << "group 1 of the other window does not exist here";

    one[0].copyToClipboard(63);
    EXPECT_TRUE(first.model().channelClipboard().filled);
    EXPECT_FALSE(second.model().channelClipboard().filled);

    first.model().setFadersAsKnobs(true);
    first.model().moveSection(9, -1);
    EXPECT_FALSE(second.model().fadersAsKnobs());
    EXPECT_EQ(second.model().sectionOrder(), MixerModel::defaultSectionOrder());
    EXPECT_EQ(heardBySecond.viewChanges, 0);
    first.model().capture().fullState = true;
    EXPECT_FALSE(second.model().capture().fullState);
}

TEST(MixerStrips, TheCaptureSwitchComesBackThroughRestoreFullState)
{
    MixerStrips mixer;
    EXPECT_FALSE(mixer.model().capture().fullState);
    // Both starting values are run, since a restore that always wrote the same value would pass
    // with one of them.
    for (bool saved : {false, true})
    {
        mixer.model().capture().fullState = saved;
        const bool previous = mixer.model().capture().fullState;
        // Changes the switch in between, so the restore has something to undo and cannot pass by
        // doing nothing.
        mixer.model().capture().fullState = !saved;
        mixer.model().capture().restoreFullState(previous);
        EXPECT_EQ(mixer.model().capture().fullState, saved);
    }
}

TEST(MixerStrips, EachMixersStripsPlayOnTheEngineItWasHandedAndRingOutThere)
{
    // Two sessions side by side, their engines on devices of different rates.
    EngineRig slow(128, 44100.0), fast(256, 96000.0);
    MixerStrips left, right;
    ChannelStrip early(left, ChannelType::audio, 1);
    EXPECT_TRUE(slow.engine.getChannels().empty() && fast.engine.getChannels().empty())
        << "a strip made before its mixer has an engine waits";
    // The waiting strip enters the engine at this moment. The strips built after it enter when
    // they are constructed, as the mixer has its engine by then.
    left.useEngine(&slow.engine);
    right.useEngine(&fast.engine);
    ChannelStrip a(left, ChannelType::audio, 2), b(right, ChannelType::audio, 1);

    // Searches the engine's list for the address of the strip's own channel, since a matching
    // number could also belong to a strip of the other mixer.
    auto has = [](const AudioEngine& engine, ChannelStrip& strip)
    {
        const auto& list = engine.getChannels();
        return std::find(list.begin(), list.end(), &strip.engineChannel()) != list.end();
    };
    EXPECT_TRUE(has(slow.engine, early) && has(slow.engine, a));
    EXPECT_TRUE(has(fast.engine, b));
    EXPECT_FALSE(has(fast.engine, a) || has(fast.engine, early) || has(slow.engine, b));

    // Each strip prepares the effect itself, so the effect gets the sample rate of the engine that
    // its strip plays on, as the next two lines check.
    for (auto* strip : {&a, &b})
        strip->setSlotEffect(0, strip->createPreparedInsert(EffectTypeId::eq));
    EXPECT_EQ(a.insertEffect(0)->sampleRate.load(), 44100.0);
    EXPECT_EQ(b.insertEffect(0)->sampleRate.load(), 96000.0);

    // A delay taken out of a slot keeps sounding on the engine of its own strip.
    b.setSlotEffect(1, b.createPreparedInsert(EffectTypeId::delay));
    // Putting nothing in the slot takes the delay out, and it then counts as one pending tail on
    // this engine.
    b.setSlotEffect(1, nullptr);
    EXPECT_EQ(fast.engine.pendingTailCount(), 1);
    EXPECT_EQ(slow.engine.pendingTailCount(), 0);

    // A mixer handed another engine takes its strips along; one handed none lets them go.
    left.useEngine(&fast.engine);
    EXPECT_TRUE(has(fast.engine, a) && has(fast.engine, early));
    EXPECT_TRUE(slow.engine.getChannels().empty());
    // Both mixers are detached at the end, so the engine's list must be empty although the strips
    // still exist.
    left.useEngine(nullptr);
    right.useEngine(nullptr);
    EXPECT_TRUE(fast.engine.getChannels().empty());
}

TEST(MixerStrips, AStripPlaysTheRunningChannelItsModelKeepsForItsChannelAndIsOutOfTheEngineBeforeItGoes)
{
    EngineRig rig;
    MixerStrips mixer;
    mixer.useEngine(&rig.engine);
    auto& model = mixer.model();
    // No strip exists yet for audio 2. The record alone makes the model create a running channel,
    // which enters the engine at once.
    ASSERT_TRUE(model.setChannelRecord(channelRecord((int) ChannelType::audio, 2, "held")));
    auto* held = model.findChannel((int) ChannelType::audio, 2);
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(rig.engine.getChannels(), std::vector<AudioEngine::Channel*>{&held->engineChannel()})
        << "the model plays a channel without a strip";

    // The strip takes over the channel that already runs. The engine's list therefore still has
    // one entry and not a second one for the same channel.
    auto strip = std::make_unique<ChannelStrip>(mixer, ChannelType::audio, 2);
    EXPECT_EQ(&strip->runningChannel(), held) << "the strip binds to the channel's running channel";
    EXPECT_EQ(&strip->engineChannel(), &held->engineChannel());
    EXPECT_EQ(rig.engine.getChannels(), std::vector<AudioEngine::Channel*>{&held->engineChannel()});
    // For audio 3 the model held nothing before, so here the running channel comes into being with
    // the strip.
    ChannelStrip other(mixer, ChannelType::audio, 3);
    EXPECT_EQ(model.findChannel((int) ChannelType::audio, 3), &other.runningChannel());
    other.setSlotEffect(1, other.createPreparedInsert(EffectTypeId::eq));
    ASSERT_NE(other.insertEffect(1), nullptr);
    EXPECT_EQ(model.findChannel((int) ChannelType::audio, 3)->insertEffects()[1].get(), other.insertEffect(1))
        << "the running channel holds the slot's effect";
    EXPECT_EQ(model.runningChannels(), (std::vector<MixerChannel*>{held, &other.runningChannel()}));

    // The running channel goes with its strip, including the one that existed before the strip
    // did. The pointer held must not be read after this line.
    strip.reset();
    EXPECT_EQ(model.findChannel((int) ChannelType::audio, 2), nullptr) << "the channel went with its strip";
    EXPECT_EQ(rig.engine.getChannels(), std::vector<AudioEngine::Channel*>{&other.engineChannel()});
    mixer.useEngine(nullptr);
    EXPECT_TRUE(rig.engine.getChannels().empty());
    EXPECT_EQ(other.runningChannel().engine(), nullptr);
}

namespace
{
/** Input pair 1 to master 1 through a Ducking in slot 0 that follows the toolbar switch and keys on its
    own input, quick to duck and to let go. */
ChannelStrip::Settings duckedOnPairOne()
{
    // Starts from the shared setup and fills slot 0 only. The id and the parameters in the same
    // index belong together.
    auto s = StripMixer::onPairOne();
    s.insertId[0] = EffectTypeId::ducking;
    s.insertParams[0] = {-24.0, -12.0, 1.0, 10.0, 0.0, 1.0};
    return s;
}

/** The level of a -6 dBFS tone on input pair 1 at output 1 over the second half of 160 ms, in dB. */
double playedDb(StripMixer& mix, ChannelStrip& strip)
{
    // The tick brings the strip's settings to the engine and has to come before the rendering.
    mix.tick({&strip});
    const int total = 60 * mix.rig.block;
    const auto tone = Signals::sine(1000.0, mix.rig.sampleRate, total, 0.5f);
    const auto out = mix.rig.render({tone, tone}, total);
    // Measures only the second half, after the ducking has settled at its new gain. The result is
    // an RMS level, which for a sine lies about 3 dB below its peak, so the tests compare two
    // results with each other and not with -6.
    return Signals::db(Signals::rms(out[0], total / 2, total / 2));
}

bool followsASwitchThatIsOn(ChannelStrip& strip)
{
    // Returns false for an empty slot or another effect as well. The test therefore first expects
    // true, which shows that the Ducking is there, before it expects false.
    const auto* ducking = dynamic_cast<const Ducking*>(strip.insertEffect(0));
    return ducking != nullptr && ducking->switchedDucking();
}
} // namespace

// Guards against one session's ducking switch reaching the Ducking effects of another session.
TEST(MixerStrips, EachMixersDuckingFollowsTheDuckingSwitchOfTheEngineItPlaysOn)
{
    MixerStrips leftModel, rightModel;
    // Each StripMixer brings its own engine rig and connects it to the mixer it is given, so the
    // two sides have separate switches.
    StripMixer left{leftModel}, right{rightModel};
    ChannelStrip a(leftModel, ChannelType::audio, 1), b(rightModel, ChannelType::audio, 1);
    for (auto* strip : {&a, &b})
        strip->applySettings(duckedOnPairOne());
    // References to the switches in the engines themselves, so storing through them changes what
    // the effects follow.
    auto& leftSwitch = left.rig.engine.effectSwitches().duckingEnabled;
    auto& rightSwitch = right.rig.engine.effectSwitches().duckingEnabled;
    ASSERT_TRUE(leftSwitch.load() && rightSwitch.load());
    // The level with both switches on serves as the reference for all later measurements of the
    // test.
    const double bothDucking = playedDb(left, a);
    EXPECT_NEAR(playedDb(right, b), bothDucking, 0.01) << "the two sessions play alike";

    // The same tone, the same Ducking: the session whose switch is off plays 12 dB louder than the other.
    leftSwitch.store(false);
    const double leftOff = playedDb(left, a), rightOn = playedDb(right, b);
    EXPECT_NEAR(rightOn, bothDucking, 0.01) << "the other session ducks on";
    EXPECT_NEAR(leftOff - rightOn, 12.0, 0.1);
    // The same check with the sides exchanged, so a result that held only for the first mixer
    // would not pass.
    leftSwitch.store(true);
    rightSwitch.store(false);
    const double leftOn = playedDb(left, a), rightOff = playedDb(right, b);
    EXPECT_NEAR(leftOn, bothDucking, 0.01);
    EXPECT_NEAR(rightOff - leftOn, 12.0, 0.1);

    // A mixer handed another engine takes its inserts to that engine's switch; one handed none follows
    // no switch and ducks.
    EXPECT_TRUE(followsASwitchThatIsOn(a));
    // The right switch is off at this point and the left one is on, so the answer false can only
    // come from the engine the mixer was just given.
    leftModel.useEngine(&right.rig.engine);
    EXPECT_FALSE(followsASwitchThatIsOn(a));
    leftModel.useEngine(nullptr);
    EXPECT_TRUE(followsASwitchThatIsOn(a));
    // Switched off before the mixer returns. Left on, the effect would answer as it does without
    // an engine, and the return would prove nothing.
    leftSwitch.store(false);
    leftModel.useEngine(&left.rig.engine);
    EXPECT_FALSE(followsASwitchThatIsOn(a)) << "its own engine's again";
}

namespace
{
/** A mono input to master 1 through a Limiter in slot 0 at its own settings (2 ms look-ahead, following
    live mode), panned to the centre. */
ChannelStrip::Settings limitedMonoInput(int input)
{
    auto s = StripMixer::onPairOne();
    // Replaces the input pair by a single input and leaves the rest of the routing as it was.
    s.inputId = IoRouting::inputMonoId(input);
    s.insertId[0] = EffectTypeId::limiter;
    return s;
}

/** A mono input straight to master 1, panned to the centre. */
ChannelStrip::Settings plainMonoInput(int input)
{
    auto s = StripMixer::onPairOne();
    s.inputId = IoRouting::inputMonoId(input);
    return s;
}

/** The gain in dB a -6 dBFS tone on input 1 alone gets to output 1, over the second half of 160 ms. */
double toneGainDb(StripMixer& mix, std::initializer_list<ChannelStrip*> strips)
{
    mix.tick(strips);
    const int total = 60 * mix.rig.block;
    // The tone goes to the first input only and the second is silent, so a strip listening to
    // input 2 adds nothing to the output.
    const auto tone = Signals::sine(1000.0, mix.rig.sampleRate, total, 0.5f);
    const auto out = mix.rig.render({tone, std::vector<float>((size_t) total, 0.0f)}, total);
    // Divides the output by the tone over the same stretch, so the result is the gain alone and
    // does not depend on the level of the tone.
    return Signals::db(Signals::rms(out[0], total / 2, total / 2) / Signals::rms(tone, total / 2, total / 2));
}

/** The samples a click on that input takes to output 1, the other input silent. */
int clickDelay(StripMixer& mix, std::initializer_list<ChannelStrip*> strips, int input)
{
    mix.tick(strips);
    // The delays are worked out after the tick, when the engine knows the strips' present effects
    // and switches. With the compensation off this adds no delay.
    mix.rig.engine.updatePdc();
    const int total = 16 * mix.rig.block, at = 1000;
    // With the pan law at -6 dB the click of 0.5 comes out at about 0.25, still well above the 0.1
    // that is searched for.
    const auto click = Signals::impulse(total, at, 0.5f);
    const std::vector<float> silence((size_t) total, 0.0f);
    const auto out = mix.rig.render({input == 1 ? click : silence, input == 2 ? click : silence}, total);
    // What a look-ahead still held of an earlier tone comes out first; the click is looked for after it.
    return Signals::firstAbove(out[0], 0.1f, at / 2) - at;
}
} // namespace

// Guards against one session's pan law, live mode, precision or latency compensation reaching the strips
// and the effects of another session.
TEST(MixerStrips, EachMixerPansCompensatesAndRunsItsEffectsByTheSwitchesOfTheEngineItPlaysOn)
{
    MixerStrips leftModel, rightModel;
    StripMixer left{leftModel}, right{rightModel};
    // Each session has a limited strip on input 1 and a plain one on input 2. The plain one has no
    // delay of its own, so any delay it shows comes from the compensation.
    ChannelStrip a(leftModel, ChannelType::audio, 1), c(leftModel, ChannelType::audio, 2);
    ChannelStrip b(rightModel, ChannelType::audio, 1), d(rightModel, ChannelType::audio, 2);
    a.applySettings(limitedMonoInput(1));
    b.applySettings(limitedMonoInput(1));
    c.applySettings(plainMonoInput(2));
    d.applySettings(plainMonoInput(2));
    ASSERT_NE(a.insertEffect(0), nullptr);
    ASSERT_NE(b.insertEffect(0), nullptr);

    // Both start as every session does: -6 dB law, 64-bit, not live, no compensation.
    const int lookAhead = (int) std::lround(0.002 * left.rig.sampleRate);
    const int truePeakDelay = lookAhead + 8; // the best-quality inter-sample detection's own delay
    EXPECT_NEAR(toneGainDb(left, {&a, &c}), -6.0, 0.05);
    EXPECT_EQ(clickDelay(left, {&a, &c}, 1), truePeakDelay);
    EXPECT_EQ(clickDelay(right, {&b, &d}, 1), truePeakDelay);

    auto& leftSwitches = left.rig.engine.effectSwitches();
    auto& rightSwitches = right.rig.engine.effectSwitches();
    // Each session changes two switches that the other leaves alone, so a switch that acted on
    // both would show on the side where it was not set.
    leftSwitches.panLawDb = -3.0f;
    leftSwitches.liveMode = true;
    rightSwitches.processing64 = false;
    rightSwitches.pdcEnabled = true;

    EXPECT_NEAR(toneGainDb(left, {&a, &c}), -3.0, 0.05) << "the law of its own session";
    EXPECT_NEAR(toneGainDb(right, {&b, &d}), -6.0, 0.05) << "the other session's law stays";

    // Live mode drops the left Limiter's look-ahead; the right one's keeps it, without the inter-sample
    // detection its session's single precision leaves off.
    EXPECT_EQ(a.insertEffect(0)->latencySamples(), 1);
    EXPECT_EQ(b.insertEffect(0)->latencySamples(), lookAhead);
    EXPECT_EQ(clickDelay(left, {&a, &c}, 1), 1);
    EXPECT_EQ(clickDelay(right, {&b, &d}, 1), lookAhead);

    // Compensation lines the plain channel up with the limited one in the right session only.
    EXPECT_EQ(clickDelay(right, {&b, &d}, 2), lookAhead);
    EXPECT_EQ(d.engineChannel().inputDelay.load(), lookAhead);
    // The left session has its compensation off, so its plain channel passes the click at once.
    EXPECT_EQ(clickDelay(left, {&a, &c}, 2), 0);
    EXPECT_EQ(c.engineChannel().inputDelay.load(), 0);

    // A mixer handed the other engine plays by that engine's switches.
    leftModel.useEngine(&right.rig.engine);
    // Under the right engine's switches the same Limiter has its look-ahead back, and back on its
    // own engine it drops to 1 again. The effect is not made anew in between.
    EXPECT_EQ(a.insertEffect(0)->latencySamples(), lookAhead);
    leftModel.useEngine(&left.rig.engine);
    EXPECT_EQ(a.insertEffect(0)->latencySamples(), 1);
}

// Guards against the model's changes missing the strips that show it, or reaching strips that went.
TEST(MixerStrips, StripsOnAModelPresentItsChangesUntilTheyGoAndLaterStripsTakeItsSettings)
{
    // The model is declared first and outlives the strips built on it, which lets the test change
    // it while no strips exist.
    MixerModel model;
    auto strips = std::make_unique<MixerStrips>(model);
    EXPECT_NE(model.presenter(), nullptr);
    EXPECT_EQ(&strips->model(), &model);
    {
        Row row(*strips, 2);
        // The fader's place is noted before the section grows by a size it did not have, so a
        // difference shows that the new size reached the layout.
        const auto faderBefore = row[1].faderSlider().getBounds();
        model.setSectionSize(2, 60);
        EXPECT_NE(row[1].faderSlider().getBounds(), faderBefore) << "the strips were laid out again";
        model.setFadersAsKnobs(true);
        EXPECT_EQ(row[0].faderSlider().getSliderStyle(), juce::Slider::RotaryHorizontalVerticalDrag);
        model.setPanAsSlider(false);
        EXPECT_FALSE(strips->panDisplay().shownAsSlider());
        EXPECT_EQ(model.channelViews().size(), 2u);
        // The strip still exists and is still shown, but from now on it is left out of the
        // records, so one channel remains of two.
        strips->leavingStrips().push_back(&row[1]);
        EXPECT_EQ(model.channelRecords().size(), 1) << "a strip on its way out is no channel of the mixer";
    }
    EXPECT_TRUE(model.channelViews().empty());
    strips.reset();
    EXPECT_EQ(model.presenter(), nullptr);
    // Two changes while nothing presents the model. They must not reach the strips destroyed
    // above, and the second leaves the knob form set for the strips that follow.
    model.setFadersAsKnobs(false);
    model.setFadersAsKnobs(true);

    // A new set of strips on the same model. It is given no settings of its own and has to take
    // the fader form and the pan display from the model.
    MixerStrips later(model);
    Row row(later, 1);
    EXPECT_EQ(row[0].faderSlider().getSliderStyle(), juce::Slider::RotaryHorizontalVerticalDrag);
    EXPECT_FALSE(later.panDisplay().shownAsSlider()) << "the pan display the model holds";
    model.setSectionSize(2, 0);
    // The strip marked as leaving above belonged to the earlier set, so the channel of the new row
    // counts in full.
    EXPECT_EQ(model.channelRecords().size(), 1);
}
