#include <gtest/gtest.h>

#include "strip/ChannelStrip.h"
#include "strip/StripControls.h"

namespace
{
/** Puts every shared view setting and hook back. */
struct ViewGuard
{
    ~ViewGuard()
    {
        // Hooks first: they hold the test's locals, which are gone by now.
        ChannelStrip::sectionOrderHook = nullptr;
        ChannelStrip::elementsShownHook = nullptr;
        ChannelStrip::sectionSizeHook = nullptr;
        ChannelStrip::faderKnobHook = nullptr;
        ChannelStrip::insertSendsSplitHook = nullptr;
        ChannelStrip::setSectionOrderText({});
        ChannelStrip::showAllElements();
        ChannelStrip::setFadersAsKnobs(false);
        for (int k = 0; k < 6; ++k)
            ChannelStrip::setSectionSize(k, 0);
        ChannelStrip::setInsertSendsSplit(10);
    }
};
} // namespace

TEST(StripViewSettings, SectionOrderTextsAndMoves)
{
    ViewGuard guard;
    const juce::String standard = "1,0,2,3,4,8,6,10,7,9,100,5";
    struct Case
    {
        const char* text;
        const char* result;
    };
    const Case cases[] = {
        {"", "1,0,2,3,4,8,6,10,7,9,100,5"},
        {"100,0,1,2,3,4,5,6,7,8,9,10", "100,0,1,2,3,4,5,6,7,8,9,10"},
        {"1,0,2", "1,0,2,3,4,8,6,10,7,9,100,5"},
        {"1,1,2,3,4,8,6,10,7,9,100,5", "1,0,2,3,4,8,6,10,7,9,100,5"},
        {"1, 0,2,3,4,8,6,10,7,9,100,5", "1,0,2,3,4,8,6,10,7,9,100,5"},
    };
    for (const auto& c : cases)
    {
        const int generation = ChannelStrip::sectionOrderGeneration;
        ChannelStrip::setSectionOrderText(c.text);
        EXPECT_EQ(ChannelStrip::sectionOrderText(), c.result) << c.text;
        EXPECT_EQ(ChannelStrip::sectionOrderGeneration, generation + 1);
    }

    ChannelStrip::setSectionOrderText(standard);
    int stored = 0;
    ChannelStrip::sectionOrderHook = [&] { ++stored; };
    ChannelStrip::moveSection(9, 9);
    ChannelStrip::moveSection(42, 1);
    EXPECT_EQ(stored, 0) << "nothing moved";
    ChannelStrip::moveSection(9, -1);
    EXPECT_EQ(ChannelStrip::sectionOrderText(), "1,0,2,3,4,8,6,10,7,100,5,9");
    ChannelStrip::moveSection(5, 1);
    EXPECT_EQ(ChannelStrip::sectionOrderText(), "5,1,0,2,3,4,8,6,10,7,100,9");
    EXPECT_EQ(stored, 2);
}

TEST(StripViewSettings, ElementsSizesAndKnobsAreStoredThroughTheHooks)
{
    ViewGuard guard;
    ChannelStrip strip(ChannelType::audio, 1);
    std::vector<std::pair<int, int>> sizes;
    int shownStores = 0;
    std::vector<bool> knobStores;
    std::vector<int> splits;
    ChannelStrip::elementsShownHook = [&] { ++shownStores; };
    ChannelStrip::sectionSizeHook = [&](int k, int v) { sizes.push_back({k, v}); };
    ChannelStrip::faderKnobHook = [&](bool on) { knobStores.push_back(on); };
    ChannelStrip::insertSendsSplitHook = [&](int v) { splits.push_back(v); };

    ChannelStrip::setElementShown(5, false);
    ChannelStrip::setElementShown(5, false);
    EXPECT_FALSE(ChannelStrip::sectionVisible(5));
    EXPECT_EQ(ChannelStrip::elementShowText(10), "stripShowM / S / Safe");
    ChannelStrip::hideAllElements();
    ChannelStrip::hideAllElements();
    EXPECT_EQ(shownStores, 2) << "unchanged flags store nothing";

    ChannelStrip::setSectionSize(3, 10);
    ChannelStrip::setSectionSize(0, 120);
    EXPECT_EQ(sizes, (std::vector<std::pair<int, int>>{{0, 113}})) << "a Preset size of 10 is 0, no change";
    EXPECT_EQ(ChannelStrip::sectionSizeKey(0), "stripSizePan");
    ChannelStrip::setSectionSize(0, 0);

    ChannelStrip::setInsertSendsSplit(30);
    EXPECT_EQ(splits, (std::vector<int>{30}));

    ChannelStrip::setFadersAsKnobs(true);
    ChannelStrip::setFadersAsKnobs(true);
    EXPECT_EQ(knobStores, (std::vector<bool>{true}));
    EXPECT_TRUE(strip.faderSlider().isRotary());
    ChannelStrip later(ChannelType::aux, 1);
    EXPECT_TRUE(later.faderSlider().isRotary()) << "a new strip starts as a knob too";
    ChannelStrip::setFadersAsKnobs(false);
    EXPECT_FALSE(strip.faderSlider().isRotary());
}
