/*
 * Exercises two columns of choice cards, StartCards and TypeCards, by handing made-up mouse events
 * straight to them and by making accessibility handlers from their proxies, as a screen reader
 * would. The small helpers work on the shared ChoiceCards interface, so both tests press, move and
 * read back in the same way. Cards stand 62 px apart and are 58 px high, which is where the y
 * values in the tests come from. Each test compares the callbacks, the spoken state and rendered
 * pixels after the same input.
 */
#include <gtest/gtest.h>

#include "app/ChannelIcons.h"
#include "projects/wizards/StartCards.h"
#include "projects/wizards/TypeCards.h"
#include "support/Artefacts.h"
#include "support/MouseEvents.h"
#include "support/WizardDriving.h"

namespace
{
// Calls the handler directly, with no message loop in between, so the effect can be checked on the
// next line.
void press(ChoiceCards& cards, int x, int y)
{
    cards.mouseDown(mouseEventOn(cards, {(float) x, (float) y}));
}

void move(ChoiceCards& cards, int x, int y)
{
    cards.mouseMove(mouseEventOn(cards, {(float) x, (float) y}, {}));
}

/** What a screen reader sees of each card: role, title, checked state. */
struct ReaderView
{
    juce::AccessibilityRole role;
    juce::String title;
    bool checked;
};

// Makes a fresh handler for each card and drops it again, so the result is a snapshot: call this
// again after the choice has changed.
std::vector<ReaderView> readerView(ChoiceCards& cards)
{
    std::vector<ReaderView> view;
    for (int i = 0; i < cards.getNumCards(); ++i)
    {
        const auto handler = cards.getProxy(i).createAccessibilityHandler();
        view.push_back({handler->getRole(), handler->getTitle(), handler->getCurrentState().isChecked()});
    }
    return view;
}

// The result tells whether the proxy offers a press action at all; whether the right card was
// chosen has to be checked separately.
bool pressWithReader(ChoiceCards& cards, int i)
{
    const auto handler = cards.getProxy(i).createAccessibilityHandler();
    return handler->getActions().invoke(juce::AccessibilityActionType::press);
}
} // namespace

TEST(StartCards, ChoosingByMouseAndScreenReaderTellsEveryChoiceAndHoverFollowsThePointer)
{
    juce::Component window;
    window.setSize(176, 186);
    StartCards cards;
    window.addAndMakeVisible(cards);
    cards.setBounds(0, 0, 176, 186);
    std::vector<int> told;
    cards.onChange = [&](int i) { told.push_back(i); };

    EXPECT_EQ(cards.getTitle(), "Start the new scene from");
    EXPECT_EQ(cards.getChosen(), StartCards::empty);
    // Both ends of the icon range count. A name that is not found is printed with the failure.
    for (const auto* icon : {"Blank", "Group", "Sampler"})
    {
        bool found = false;
        for (int i = ChannelIcons::firstIcon; i <= ChannelIcons::lastIcon; ++i)
            found = found || ChannelIcons::name(i) == icon;
        EXPECT_TRUE(found) << icon;
    }

    auto view = readerView(cards);
    ASSERT_EQ(view.size(), 3u);
    const char* titles[] = {"Empty, Fresh mixer", "Duplicate, Copy of this scene",
                            "Template, Ready-made setup"};
    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(view[i].role, juce::AccessibilityRole::radioButton);
        EXPECT_EQ(view[i].title, titles[i]);
        EXPECT_EQ(view[i].checked, i == 0);
    }
    EXPECT_TRUE(cards.getProxy(1).getWantsKeyboardFocus());
    EXPECT_FALSE(cards.getProxy(1).getMouseClickGrabsKeyboardFocus());
    // Card 2 starts at 2 * 62 = 124. By the same pitch card 0 covers y 0 to 57, the gap 58 to 61,
    // and card 1 starts at 62.
    EXPECT_EQ(cards.getProxy(2).getBounds(), juce::Rectangle<int>(0, 124, 176, 58));

    // The 4-px gap between cards 0 and 1 is no card; a press there does nothing.
    move(cards, 50, 30);
    EXPECT_EQ(cards.getHovered(), 0);
    move(cards, 50, 60);
    EXPECT_EQ(cards.getHovered(), -1);
    press(cards, 50, 60);
    EXPECT_TRUE(told.empty());

    press(cards, 50, 70);
    press(cards, 50, 70);
    EXPECT_EQ(told, (std::vector<int>{1, 1})) << "the chosen card pressed again tells again";
    EXPECT_EQ(cards.getChosen(), StartCards::duplicate);

    EXPECT_TRUE(pressWithReader(cards, 2));
    EXPECT_EQ(cards.getChosen(), StartCards::fromTemplate);
    EXPECT_EQ(told.back(), 2);
    EXPECT_TRUE(readerView(cards)[2].checked);
    EXPECT_FALSE(readerView(cards)[1].checked);

    // Return on the focused proxy chooses its card.
    EXPECT_TRUE(cards.getProxy(0).keyPressed(juce::KeyPress(juce::KeyPress::returnKey)));
    EXPECT_EQ(cards.getChosen(), StartCards::empty);

    move(cards, 50, 140);
    EXPECT_EQ(cards.getHovered(), 2);
    const auto hoveredImage = WizardDriving::renderOnBlack(cards);
    // x = 200 lies beyond the 176 px width. The exit is sent by hand because no real pointer is
    // moving here.
    cards.mouseExit(mouseEventOn(cards, {200.0f, 140.0f}, {}));
    EXPECT_EQ(cards.getHovered(), -1);
    const auto after = WizardDriving::renderOnBlack(cards);
    // The hover background of the third card (left of its text column) is gone once the pointer leaves.
    EXPECT_GT(hoveredImage.getPixelAt(6, 124 + 4).getBrightness(),
              after.getPixelAt(6, 124 + 4).getBrightness());
    // The chosen card carries the accent bar at its left edge.
    EXPECT_GT(after.getPixelAt(1, 29).getBrightness(), 0.3f);
    // 62 + 29 is the middle of card 1, which is neither chosen nor hovered and so shows the plain
    // background.
    EXPECT_LT(after.getPixelAt(1, 62 + 29).getBrightness(), 0.2f);
    saveArtefact(hoveredImage, "StartCards-emptyChosen-templateHovered");
}

TEST(TypeCards, BadgesAndReaderDescriptionsFollowTheCounts)
{
    juce::Component window;
    window.setSize(176, 310);
    TypeCards cards;
    window.addAndMakeVisible(cards);
    int counts[numChannelTypeRows] = {0, 0, 0, 0, 0};
    // The counts stay in the test's array and the cards ask for them by row, so the array must
    // outlive every use of the cards.
    cards.countOf = [&](int row) { return counts[row]; };
    std::vector<int> selected;
    cards.onSelect = [&](int row) { selected.push_back(row); };
    cards.setBounds(0, 0, 176, 310);

    auto view = readerView(cards);
    const char* names[] = {"Audio", "Instrument", "Aux", "Group", "Master"};
    ASSERT_EQ(view.size(), 5u);
    for (size_t i = 0; i < 5; ++i)
    {
        EXPECT_EQ(view[i].title, names[i]);
        EXPECT_EQ(view[i].role, juce::AccessibilityRole::radioButton);
        EXPECT_EQ(view[i].checked, i == 0);
        EXPECT_EQ(cards.getProxy((int) i).getDescription(), "");
    }

    // Rendered before the count changes, so that the later comparison shows what the count alone
    // adds.
    const auto noBadge = WizardDriving::renderOnBlack(cards);
    counts[0] = 12;
    cards.updateDescriptions();
    EXPECT_EQ(cards.getProxy(0).getDescription(), "12 to create");
    EXPECT_EQ(cards.getProxy(1).getDescription(), "");
    const auto badge = WizardDriving::renderOnBlack(cards);
    // The badge "x12" is drawn in the box that ends 12 px before the right edge.
    int changed = 0;
    // The box is 40 by 40 px: x ends at 176 - 12 = 164, and y 9 to 48 is centred in the 58 px
    // card. More than 20 of its 1600 pixels must differ.
    for (int y = 9; y < 49; ++y)
        for (int x = 124; x < 164; ++x)
            changed += badge.getPixelAt(x, y) != noBadge.getPixelAt(x, y) ? 1 : 0;
    EXPECT_GT(changed, 20);
    saveArtefact(badge, "TypeCards-audio-x12");

    cards.setSelectedRow(3);
    EXPECT_TRUE(selected.empty()) << "selecting from outside does not call onSelect";
    EXPECT_TRUE(readerView(cards)[3].checked);

    // Group covers y 186 to 243 and Master starts at 248, so 246 hits neither.
    press(cards, 80, 62 * 4 - 2); // the gap above Master
    EXPECT_TRUE(selected.empty());
    // y = 196 is on Group, which setSelectedRow has already selected: a press on the selected card
    // still reports.
    press(cards, 80, 62 * 3 + 10);
    EXPECT_EQ(selected, (std::vector<int>{3}));
    EXPECT_TRUE(pressWithReader(cards, 4));
    EXPECT_EQ(cards.getSelectedRow(), 4);
    EXPECT_EQ(selected.back(), 4);
}
