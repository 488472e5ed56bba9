/*
 * Checks the view settings shared by a mixer's strips: the order, visibility and size of sections,
 * faders shown as knobs, the split of inserts and sends, and which strip is in preset mode.
 * Changes enter through the model, the element menu or a dragged section. They are observed in the
 * model's values, in the strips' layout and through the onView hook, which reports each setting
 * that is to be stored. Sections are known by number, and the order text lists these numbers from
 * top to bottom.
 */
#include <gtest/gtest.h>

#include "strip/ChannelStrip.h"
#include "strip/StripControls.h"
#include "support/MixerEvents.h"

namespace
{
using View = MixerModel::ViewSetting;

/** Runs the function for each stored view setting of that kind the mixer reports. */
void onView(MixerEvents& events, View kind, std::function<void(int index)> call)
{
    // The handler already installed is kept and called first, so several calls of this helper add
    // up instead of replacing each other. An empty one is skipped, since calling an empty
    // std::function throws.
    auto previous = events.onView;
    // Captured by value, because the events arrive after this function has returned.
    events.onView = [previous, kind, call](View setting, int index)
    {
        if (previous)
            previous(setting, index);
        if (setting == kind)
            call(index);
    };
}
} // namespace

TEST(StripViewSettings, SectionOrderTextsAndMoves)
{
    MixerStrips mixer;
    MixerEvents events(mixer.model());
    const juce::String standard = "1,0,2,3,4,8,6,10,7,9,100,5";
    struct Case
    {
        const char* text;
        const char* result;
    };
    // A text naming each of the twelve sections once is taken as it stands. An empty text, missing
    // sections, a repeated number or a space after a comma all end in the standard order.
    const Case cases[] = {
        {"", "1,0,2,3,4,8,6,10,7,9,100,5"},
        {"100,0,1,2,3,4,5,6,7,8,9,10", "100,0,1,2,3,4,5,6,7,8,9,10"},
        {"1,0,2", "1,0,2,3,4,8,6,10,7,9,100,5"},
        {"1,1,2,3,4,8,6,10,7,9,100,5", "1,0,2,3,4,8,6,10,7,9,100,5"},
        {"1, 0,2,3,4,8,6,10,7,9,100,5", "1,0,2,3,4,8,6,10,7,9,100,5"},
    };
    for (const auto& c : cases)
    {
        const int generation = mixer.model().sectionOrderGeneration();
        mixer.model().setSectionOrderText(c.text);
        EXPECT_EQ(mixer.model().sectionOrderText(), c.result) << c.text;
        // The generation rises by one even if the order stays the same: the fourth and fifth texts
        // give the standard order that the third had already set.
        EXPECT_EQ(mixer.model().sectionOrderGeneration(), generation + 1);
    }

    mixer.model().setSectionOrderText(standard);
    int stored = 0;
    // Hooked up only after the standard order is set, so the count covers the moves alone.
    onView(events, View::sectionOrder, [&](int) { ++stored; });
    // Moving a section in front of itself, or moving a number that is no section, is ignored.
    mixer.model().moveSection(9, 9);
    mixer.model().moveSection(42, 1);
    EXPECT_EQ(stored, 0) << "nothing moved";
    // A target of -1 means the end, so 9 leaves its place before 100 and goes behind 5. The next
    // move puts 5 in front of 1, at the very top.
    mixer.model().moveSection(9, -1);
    EXPECT_EQ(mixer.model().sectionOrderText(), "1,0,2,3,4,8,6,10,7,100,5,9");
    mixer.model().moveSection(5, 1);
    EXPECT_EQ(mixer.model().sectionOrderText(), "5,1,0,2,3,4,8,6,10,7,100,9");
    EXPECT_EQ(stored, 2);
}

TEST(StripViewSettings, ElementsSizesAndKnobsAreStoredThroughTheHooks)
{
    MixerStrips mixer;
    MixerEvents events(mixer.model());
    ChannelStrip strip(mixer, ChannelType::audio, 1);
    std::vector<std::pair<int, int>> sizes;
    int shownStores = 0;
    std::vector<bool> knobStores;
    std::vector<int> splits;
    onView(events, View::elementsShown, [&](int) { ++shownStores; });
    // The handler reads the size back from the model, so the new value must be in place before the
    // hook is called.
    onView(events, View::sectionSize, [&](int k) { sizes.push_back({k, mixer.model().sectionSize(k)}); });
    onView(events, View::fadersAsKnobs, [&](int) { knobStores.push_back(mixer.model().fadersAsKnobs()); });
    onView(events, View::insertSendsSplit,
           [&](int) { splits.push_back(mixer.model().currentInsertSendsSplit()); });

    mixer.model().setElementShown(5, false);
    mixer.model().setElementShown(5, false);
    EXPECT_FALSE(mixer.model().sectionVisible(5));
    // The key is built from a fixed prefix and the element's own text, so changing that text also
    // changes the key.
    EXPECT_EQ(ChannelStrip::elementShowText(10), "stripShowM / S / Safe");
    mixer.model().hideAllElements();
    mixer.model().hideAllElements();
    // One store comes from hiding element 5 and one from the first hideAllElements, which reports
    // once for all the elements it hides. The repeated calls add none.
    EXPECT_EQ(shownStores, 2) << "unchanged flags store nothing";

    mixer.model().setSectionSize(3, 10);
    // The size is limited before it is stored: 120 is asked for and 113 is reported.
    mixer.model().setSectionSize(0, 120);
    EXPECT_EQ(sizes, (std::vector<std::pair<int, int>>{{0, 113}})) << "a Preset size of 10 is 0, no change";
    EXPECT_EQ(ChannelStrip::sectionSizeKey(0), "stripSizePan");
    mixer.model().setSectionSize(0, 0);

    mixer.model().setInsertSendsSplit(30);
    EXPECT_EQ(splits, (std::vector<int>{30}));

    mixer.model().setFadersAsKnobs(true);
    mixer.model().setFadersAsKnobs(true);
    EXPECT_EQ(knobStores, (std::vector<bool>{true}));
    // The strip existed before the change and follows it without being laid out by the test.
    EXPECT_TRUE(strip.faderSlider().isRotary());
    ChannelStrip later(mixer, ChannelType::aux, 1);
    EXPECT_TRUE(later.faderSlider().isRotary()) << "a new strip starts as a knob too";
    mixer.model().setFadersAsKnobs(false);
    EXPECT_FALSE(strip.faderSlider().isRotary());
}

TEST(StripViewSettings, ChannelStripViewSubmenuListsAndToggles)
{
    MixerStrips mixer;
    MixerEvents events(mixer.model());
    constexpr int base = 500;
    mixer.model().setElementShown(5, false);
    juce::PopupMenu menu;
    ChannelStrip::addElementMenuItems(mixer, menu, base);

    juce::PopupMenu::MenuItemIterator top(menu);
    ASSERT_TRUE(top.next());
    EXPECT_EQ(top.getItem().text, "Channel Strip View");
    ASSERT_NE(top.getItem().subMenu, nullptr);
    std::vector<std::pair<int, bool>> items;
    juce::StringArray names;
    // Separators are skipped so that they do not shift the indexes used below.
    for (juce::PopupMenu::MenuItemIterator it(*top.getItem().subMenu); it.next();)
        if (!it.getItem().isSeparator)
        {
            items.push_back({it.getItem().itemID, it.getItem().isTicked});
            names.add(it.getItem().text);
        }
    // Two commands come first and then the elements, so element e is at index e + 2 and thirteen
    // items stand for eleven elements.
    ASSERT_EQ(items.size(), 13u);
    EXPECT_EQ(items[0].first, base + 11);
    EXPECT_EQ(items[1].first, base + 12);
    for (int e = 0; e < ChannelStrip::numElements; ++e)
    {
        EXPECT_EQ(items[(size_t) e + 2].first, base + e);
        EXPECT_EQ(items[(size_t) e + 2].second, e != 5) << "ticked while shown: " << e;
    }
    // The menu's name for element 10 differs from the text in its settings key, so the two are
    // changed separately.
    EXPECT_EQ(names[2 + 10], "Control");

    struct Case
    {
        int result;
        bool handled;
        bool latencyShown;
        bool inputShown;
    };
    // The cases run in this order on one mixer, each starting from what the last one left. Element
    // 5 begins hidden, so the first case shows it, and Show All must follow Hide All for the last
    // case to turn only Input off.
    const Case cases[] = {
        {base + 5, true, true, true},    // toggles Latency back on
        {base + 13, false, true, true},  // not the submenu's
        {base - 1, false, true, true},   // not the submenu's
        {base + 12, true, false, false}, // Hide All
        {base + 11, true, true, true},   // Show All
        {base + 0, true, true, false},   // toggles Input
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(ChannelStrip::handleElementMenuResult(mixer, c.result, base), c.handled) << c.result - base;
        EXPECT_EQ(mixer.model().sectionVisible(5), c.latencyShown) << c.result - base;
        EXPECT_EQ(mixer.model().sectionVisible(0), c.inputShown) << c.result - base;
    }
}

TEST(StripViewSettings, DraggedSectionDropsInFrontOfTheSectionBelowTheMouse)
{
    MixerStrips mixer;
    MixerEvents events(mixer.model());
    ChannelStrip strip(mixer, ChannelType::audio, 1);
    // Without bounds the sections would have no places to drop on.
    strip.setBounds(0, 0, 100, 900);
    int stored = 0;
    onView(events, View::sectionOrder, [&](int) { ++stored; });

    // The fader (9) dragged to just above the middle of the filter section (2) goes in front of it.
    const auto filter = strip.elementBounds(2);
    ASSERT_FALSE(filter.isEmpty());
    // One pixel above the middle counts as the upper half; the drop then goes in front of section
    // 2.
    strip.dragSection(9, {50, filter.getCentreY() - 1});
    EXPECT_EQ(strip.draggedSectionId(), 9);
    EXPECT_EQ(strip.sectionDropTarget(), 2);
    strip.endSectionDrag();
    EXPECT_EQ(mixer.model().sectionOrderText(), "1,0,9,2,3,4,8,6,10,7,100,5");
    EXPECT_EQ(strip.draggedSectionId(), -1);
    // At rest the target is -2, because -1 already stands for the end of the order.
    EXPECT_EQ(strip.sectionDropTarget(), -2);
    EXPECT_EQ(stored, 1);

    // Dropped where it already is (in front of the section that follows it), or released without a
    // target: the order and the stored settings stay.
    strip.resized();
    strip.dragSection(9, {50, strip.elementBounds(2).getCentreY() - 1});
    EXPECT_EQ(strip.sectionDropTarget(), 2);
    strip.endSectionDrag();
    strip.endSectionDrag();
    EXPECT_EQ(stored, 1);

    // Below every section: the end of the order.
    strip.dragSection(1, {50, 5000});
    // Nothing lies below y 5000 in a strip 900 high, so section 1 goes from near the top of the
    // order to its end.
    EXPECT_EQ(strip.sectionDropTarget(), -1);
    strip.endSectionDrag();
    EXPECT_EQ(mixer.model().sectionOrderText(), "0,9,2,3,4,8,6,10,7,100,5,1");
    EXPECT_EQ(stored, 2);
}

// Guards against strips that keep the old order of their sections after an order set through the model
// from a text, as a recalled window set sets it.
TEST(StripViewSettings, AStripLaysItsSectionsOutInAnOrderSetFromAText)
{
    MixerStrips mixer;
    ChannelStrip strip(mixer, ChannelType::audio, 1);
    strip.setBounds(0, 0, 100, 900);
    // Sections may touch: the upper one's bottom can equal the lower one's top.
    const auto above = [&](int upper, int lower)
    { return strip.elementBounds(upper).getBottom() <= strip.elementBounds(lower).getY(); };
    ASSERT_TRUE(above(1, 0)) << "the default order starts with section 1";

    // resized is not called here, so the strip itself has to react to the new order. The pairs 0,
    // 1 and 9, 10 stand the other way round in the default order.
    mixer.model().setSectionOrderText("0,1,2,3,4,5,6,7,8,9,10,100");
    EXPECT_TRUE(above(0, 1));
    EXPECT_TRUE(above(9, 10));
    EXPECT_TRUE(above(4, 5));

    mixer.model().setSectionOrderText("");
    EXPECT_TRUE(above(1, 0)) << "back to the default";
    EXPECT_TRUE(above(10, 7));
}

TEST(StripViewSettings, OneStripAtATimeIsInPresetModeAndADeletedOneLeavesIt)
{
    MixerStrips mixer;
    // Held by pointer so that it can be deleted while the mixer and the second strip live on.
    auto first = std::make_unique<ChannelStrip>(mixer, ChannelType::audio, 1);
    ChannelStrip second(mixer, ChannelType::audio, 2);
    EXPECT_EQ(mixer.presetModeStrip(), nullptr);
    mixer.setPresetModeStrip(first.get());
    EXPECT_EQ(mixer.presetModeStrip(), first.get());
    mixer.setPresetModeStrip(&second);
    EXPECT_EQ(mixer.presetModeStrip(), &second);
    // The first strip takes the mode back before it is deleted, since the deletion has to clear
    // the mixer's pointer to the current holder. Otherwise that pointer would dangle.
    mixer.setPresetModeStrip(first.get());
    first.reset();
    EXPECT_EQ(mixer.presetModeStrip(), nullptr);
}
