#include "app/FallbackTooltipWindow.h"

#include "support/FocusedWindow.h"
#include "support/MessagePump.h"
#include "support/PeerMouse.h"
#include "support/WindowManagedTest.h"

#include <gtest/gtest.h>

TEST(FallbackTooltipWindow, ControlsWithoutATipGetAUsageHintFromTheirTitle)
{
    EffectUi::FallbackTooltipWindow tips(nullptr, 700);

    juce::TextButton mute("M");
    mute.setTitle("Mute");
    mute.setClickingTogglesState(true);
    juce::TextButton muteDescribed("M");
    muteDescribed.setTitle("Mute");
    muteDescribed.setClickingTogglesState(true);
    muteDescribed.setDescription("Silences the channel.");
    juce::TextButton save("Save");
    juce::TextButton blank;
    juce::Slider gain, untitled;
    gain.setTitle("Gain");
    juce::ComboBox input, titledInput, bare;
    input.setTextWhenNothingSelected("Input");
    titledInput.setTitle("Output");
    juce::Label label("l", "Level");

    struct Case
    {
        juce::Component* component;
        const char* tip;
    };
    const Case cases[] = {
        {&mute, "Mute: click to switch it on or off."},
        {&muteDescribed, "Mute: click to switch it on or off. Silences the channel."},
        {&save, "Save: click."},
        {&blank, ""},
        {&gain, "Gain: drag or scroll to change it (Ctrl = fine steps, double-click = default)."},
        {&untitled, ""},
        {&input, "Input: click to choose."},
        {&titledInput, "Output: click to choose."},
        {&bare, ""},
        {&label, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(tips.getTipFor(*c.component), juce::String(c.tip)) << c.tip;
}

// Guards against the tooltip window listening to every press of the program at rest, which keeps the
// framework asking the display where the mouse is ten times a second.
TEST(FallbackTooltipWindow, HearsThePressesOfTheProgramOnlyWhileATipShows)
{
    EffectUi::FallbackTooltipWindow tips(nullptr, 700);
    EXPECT_FALSE(tips.hearsEveryPress());
    // Shown and put away as the framework does with a tip, without a window on the display.
    tips.setVisible(true);
    EXPECT_TRUE(tips.hearsEveryPress());
    tips.setVisible(false);
    EXPECT_FALSE(tips.hearsEveryPress());
}

namespace
{
class FallbackTooltipWindowOnScreen : public WindowManagedTest
{
};

/** A window of the program on the display: a button with a tip, and room without one. */
struct TippedWindow
{
    TippedWindow()
    {
        button.setTooltip("Mutes the channel.");
        content.addAndMakeVisible(button);
        button.setBounds(20, 20, 80, 30);
        content.setSize(320, 200);
        window.setUsingNativeTitleBar(true);
        window.setContentNonOwned(&content, true);
        window.setTopLeftPosition(200, 200);
        window.setVisible(true);
    }
    ~TippedWindow() { window.clearContentComponent(); }

    juce::Point<float> bare() const { return {260.0f, 160.0f}; }
    juce::Point<float> onButton() const { return button.getBounds().getCentre().toFloat(); }

    juce::Component content;
    juce::TextButton button{"M"};
    juce::DocumentWindow window{"Tips", juce::Colours::black, 0};
};

/** Moves the mouse to the point of the window's content until the framework has the component there
    under it: a late crossing event of the display server's own pointer can take it elsewhere. */
void hover(PeerMouse& mouse, TippedWindow& w, juce::Point<float> at)
{
    auto* there = w.content.getComponentAt(at.roundToInt());
    if (juce::Desktop::getInstance().getMainMouseSource().getComponentUnderMouse() != there)
        mouse.move(w.content, at);
}

bool tipShows(const EffectUi::FallbackTooltipWindow& tips)
{
    return tips.isVisible() && tips.isOnDesktop();
}
} // namespace

// Guards against the tooltip window asking the display where the mouse is eight times a second for as
// long as the program runs, with no mouse moving over it.
TEST_F(FallbackTooltipWindowOnScreen, LooksOnlyAfterTheMouseMovedOverTheProgramUntilTheTipUnderItSettled)
{
    EffectUi::FallbackTooltipWindow tips(nullptr, 300);
    // The window comes up after the tooltip window, as most of the program's windows do, and is heard
    // from when it takes the focus.
    TippedWindow w;
    ASSERT_TRUE(focusWindow(w.window));
    // The framework tells of the focus after the window took it, and only from then is it heard.
    ASSERT_TRUE(pumpMessagesUntil([&] { return tips.hearsFrom(w.window); }, 10000))
        << "a window that takes the focus is heard";
    ASSERT_TRUE(pumpMessagesUntil([&] { return !tips.isLooking(); }, 10000))
        << "at rest, with no tip under the mouse, it stops looking";

    PeerMouse mouse(w.content);
    auto tipShowsOverButton = [&]
    {
        return pumpMessagesUntil(
            [&]
            {
                hover(mouse, w, w.onButton());
                return tipShows(tips);
            },
            10000);
    };
    mouse.move(w.content, w.onButton());
    EXPECT_TRUE(tips.isLooking()) << "the mouse moving over the window starts it looking";
    ASSERT_TRUE(tipShowsOverButton()) << "the button's tip shows after its delay";
    EXPECT_TRUE(tips.isLooking()) << "a tip that shows is watched";

    ASSERT_TRUE(pumpMessagesUntil(
        [&]
        {
            hover(mouse, w, w.bare());
            return !tips.isVisible();
        },
        10000))
        << "the tip goes when the mouse leaves its button";
    ASSERT_TRUE(pumpMessagesUntil([&] { return !tips.isLooking(); }, 10000))
        << "with the mouse at rest where there is no tip, it stops looking";

    // The change is still seen after it stopped looking.
    ASSERT_TRUE(tipShowsOverButton()) << "the mouse coming back brings the tip back";
    EXPECT_EQ(tips.getTipFor(w.button), "Mutes the channel.");
}

// Guards against a tip staying up after a press or a wheel turn once it no longer looks on its own.
TEST_F(FallbackTooltipWindowOnScreen, APressOrAWheelTurnPutsTheTipAway)
{
    TippedWindow w;
    EffectUi::FallbackTooltipWindow tips(nullptr, 300);
    ASSERT_TRUE(focusWindow(w.window));
    const std::function<void(PeerMouse&, TippedWindow&)> dismissals[] = {
        [](PeerMouse& mouse, TippedWindow& window)
        { mouse.press(window.content, window.onButton(), juce::ModifierKeys::leftButtonModifier); },
        [](PeerMouse&, TippedWindow& window)
        {
            juce::MouseWheelDetails wheel{0.0f, 0.5f, false, false, false};
            window.window.getPeer()->handleMouseWheel(
                juce::MouseInputSource::InputSourceType::mouse,
                window.window.getPeer()->getComponent().getLocalPoint(&window.content, window.onButton()),
                juce::Time::currentTimeMillis(), wheel);
        },
    };
    for (size_t i = 0; i < std::size(dismissals); ++i)
    {
        PeerMouse mouse(w.content);
        ASSERT_TRUE(pumpMessagesUntil(
            [&]
            {
                hover(mouse, w, w.onButton());
                return tipShows(tips);
            },
            10000))
            << i;
        dismissals[i](mouse, w);
        EXPECT_TRUE(pumpMessagesUntil([&] { return !tips.isVisible(); }, 5000)) << i;
        mouse.release(w.content, w.onButton());
        // Away and back, so the next tip is not held back where the press was made.
        mouse.move(w.content, w.bare());
    }
}
