#include <gtest/gtest.h>

#include "app/WindowPlace.h"
#include "support/MessagePump.h"

#include <vector>

TEST(WindowPlace, BoundsTextReadsAnySeparatorAndMissingNumbersAsNought)
{
    const struct
    {
        const char* text;
        juce::Rectangle<int> bounds;
    } cases[] = {
        {"10 20 300 400", {10, 20, 300, 400}},
        {"10,20,300,400", {10, 20, 300, 400}},
        {"10;20\t300\n400", {10, 20, 300, 400}},
        {" 10 ,  20 ; 300 400 ", {10, 20, 300, 400}},
        {"-50 20 300 400", {-50, 20, 300, 400}},
        {"10 20 300", {10, 20, 300, 0}},
        {"", {0, 0, 0, 0}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WindowPlace::parse(c.text), c.bounds) << c.text;
    EXPECT_EQ(WindowPlace::toText({10, -20, 300, 400}), "10 -20 300 400");
    EXPECT_EQ(WindowPlace::parse(WindowPlace::toText({7, 8, 9, 10})), juce::Rectangle<int>(7, 8, 9, 10));
}

TEST(WindowPlace, AWindowCountsAsOnScreenOnlyWhenItsTitleBandCanBeGrabbed)
{
    juce::Array<juce::Rectangle<int>> screens;
    screens.add({0, 0, 1920, 1040});
    screens.add({1920, 0, 1280, 1024});
    const struct
    {
        juce::Rectangle<int> bounds;
        bool onScreen;
    } cases[] = {
        {{100, 100, 400, 600}, true},   {{2000, 50, 400, 600}, true}, // on the second screen
        {{1800, 50, 400, 600}, true},                                 // across both
        {{3300, 50, 400, 600}, false},  // right of every screen: a screen that was unplugged
        {{100, -100, 400, 600}, false}, // title bar above the top: the body shows but cannot be moved
        {{100, 1030, 400, 600}, false}, // only a sliver at the bottom
        {{-350, 100, 400, 600}, false}, // 50 px left on screen, less than a grasp
        {{-300, 100, 400, 600}, true},  // 100 px left on screen
        {{100, 100, 0, 600}, false},    // no window at all
    };
    for (const auto& c : cases)
        EXPECT_EQ(WindowPlace::onScreen(c.bounds, screens), c.onScreen) << c.bounds.toString();
}

TEST(WindowPlace, ADragOfManyStepsIsSavedOnceWithItsLastBounds)
{
    WindowPlace::SettledSave place(100);
    std::vector<juce::Rectangle<int>> saved;
    place.onSave = [&saved](juce::Rectangle<int> r) { saved.push_back(r); };
    for (int step = 0; step < 40; ++step)
        place.note({100 + step, 100, 300, 400});
    EXPECT_TRUE(saved.empty()) << "nothing is written while the window still moves";
    EXPECT_TRUE(place.isPending());
    ASSERT_TRUE(pumpMessagesUntil([&] { return !saved.empty(); }, 5000));
    pumpMessages(300);
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0], juce::Rectangle<int>(139, 100, 300, 400));
    EXPECT_FALSE(place.isPending());

    // A flush saves at once (the window is about to close); nothing waits afterwards.
    place.note({5, 6, 7, 8});
    place.flush();
    ASSERT_EQ(saved.size(), 2u);
    EXPECT_EQ(saved[1], juce::Rectangle<int>(5, 6, 7, 8));
    place.flush();
    EXPECT_EQ(saved.size(), 2u);
    place.note({1, 2, 3, 4});
    place.cancel();
    pumpMessages(300);
    EXPECT_EQ(saved.size(), 2u);
}
