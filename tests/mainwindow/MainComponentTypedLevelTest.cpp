// A level typed into a fader's value box on the real main window: the pointer and the keys come from
// the display server, as a user's hand gives them.
#include <gtest/gtest.h>

#include "mainwindow/MainComponent.h"
#include "strip/ChannelStrip.h"
#include "strip/StripControls.h"
#include "support/MainWindowOnScreen.h"
#include "support/MessagePump.h"
#include "support/TempHome.h"
#include "support/RealInput.h"
#include "support/WindowManagedTest.h"
#include "support/X11Support.h"

namespace
{
class TypedLevel : public WindowManagedTest
{
};

/** The main window in front with the keys. */
struct TypingWindow
{
    TypingWindow()
    {
        focused = shown.toFrontAndFocused();
        shown.main->mixerModel().deselectAll();
    }
    ~TypingWindow() { shown.main->mixerModel().deselectAll(); }

    /** Pumps until the condition holds, waking the framework's event handler now and then: a request to
        the display server outside the handler reads arrived events into the connection's queue, where
        the handler finds them only once more arrive. */
    template <typename Condition> bool pumpUntil(Condition condition, int timeoutMs = 10000)
    {
        int rounds = 0;
        return pumpMessagesUntil(
            [&]
            {
                if (++rounds % 20 == 0)
                    X11Support::wakeEventHandler(shown.window.getPeer()->getNativeHandle());
                return condition();
            },
            timeoutMs);
    }

    std::vector<ChannelStrip*> strips() const
    {
        std::vector<ChannelStrip*> all;
        for (const auto& s : shown.main->getStrips())
            all.push_back(s.get());
        return all;
    }
    size_t selectedCount() const { return shown.main->mixerScreen().selectedStrips().size(); }

    TempHome home;
    MainWindowOnScreen shown{{1400, 800}};
    bool focused = false;
};
} // namespace

// Guards against a single click on the value box leaving the keys with the mixer: Ctrl+A then selected
// every strip, and the level typed next moved every fader, Master too.
TEST_F(TypedLevel, AClickOnTheValueBoxGivesItTheKeysSoCtrlAAndATypedLevelStayInIt)
{
    TypingWindow window;
    ASSERT_TRUE(window.focused);
    const auto strips = window.strips();
    ASSERT_GE(strips.size(), 3u);
    auto& strip = *strips.front();
    auto& box = strip.faderValueBox();
    ASSERT_TRUE(box.isShowing());
    std::vector<double> before;
    for (auto* s : strips)
        before.push_back(s->faderSlider().getValue());
    ASSERT_DOUBLE_EQ(before.front(), 0.0);

    const auto at = box.getScreenBounds().getCentre();
    ASSERT_TRUE(X11Support::clickAt(at.x, at.y));
    ASSERT_TRUE(
        window.pumpUntil([&] { return box.hasTextEditor() && box.textEditor().hasKeyboardFocus(false); }))
        << "the click did not give the value box the keys";

    // A digit replaces the selected level; Ctrl+A then either selects it in the box or, with the keys
    // elsewhere, every strip.
    ASSERT_TRUE(RealInput::type('5'));
    ASSERT_TRUE(window.pumpUntil([&] { return box.textEditor().getText() == "5"; }));
    ASSERT_TRUE(RealInput::type('a', {RealInput::control}));
    ASSERT_TRUE(window.pumpUntil(
        [&]
        { return window.selectedCount() > 1 || box.textEditor().getHighlightedRegion().getLength() == 1; }));
    EXPECT_LE(window.selectedCount(), 1u) << "Ctrl+A in the box selected strips";
    EXPECT_EQ(box.textEditor().getHighlightedText(), "5");

    ASSERT_TRUE(RealInput::type("-20"));
    ASSERT_TRUE(RealInput::type(RealInput::returnKey));
    ASSERT_TRUE(window.pumpUntil([&] { return strip.faderSlider().getValue() != 0.0; }));
    EXPECT_DOUBLE_EQ(strip.faderSlider().getValue(), -20.0);
    for (size_t i = 1; i < strips.size(); ++i)
        EXPECT_DOUBLE_EQ(strips[i]->faderSlider().getValue(), before[i])
            << strips[i]->getName() << " moved with the typed level";
    EXPECT_LE(window.selectedCount(), 1u);
}
