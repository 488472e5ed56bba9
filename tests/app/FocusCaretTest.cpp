#include "app/FocusCaret.h"

#include "app/TessaroLookAndFeel.h"
#include "support/FocusedWindow.h"
#include "support/MessagePump.h"
#include "support/X11Support.h"

#include <gtest/gtest.h>

namespace
{
juce::CaretComponent* caretOf(juce::Component& c)
{
    for (auto* child : c.getChildren())
    {
        if (auto* caret = dynamic_cast<juce::CaretComponent*>(child))
            return caret;
        if (auto* inner = caretOf(*child))
            return inner;
    }
    return nullptr;
}

struct TwoEditors
{
    TessaroLookAndFeel lf;
    juce::Component window;
    juce::TextEditor first, second;

    TwoEditors()
    {
        window.setLookAndFeel(&lf);
        window.setWantsKeyboardFocus(true);
        for (auto* e : {&first, &second})
            window.addAndMakeVisible(e);
        first.setBounds(10, 10, 200, 24);
        second.setBounds(10, 50, 200, 24);
        first.setText("first");
        second.setText("second");
        window.setBounds(100, 100, 240, 90);
        window.addToDesktop(0);
        window.setVisible(true);
    }
    ~TwoEditors() { window.setLookAndFeel(nullptr); }
};

/** Gives the component the keyboard focus and waits until it has kept it for a second: a window the
    display server has only just handed the focus can lose it once more while the framework settles on
    it as the program in front, which would take the focus from the editor under test by itself. */
bool holdFocus(juce::Component& c)
{
    const auto end = juce::Time::getMillisecondCounter() + 10000;
    while (juce::Time::getMillisecondCounter() < end)
    {
        if (!focusWindow(c))
            return false;
        if (!pumpMessagesUntil([&] { return !c.hasKeyboardFocus(false); }, 1000))
            return true;
    }
    return false;
}

/** Waits for the caret to go out and come back while its editor keeps the focus: it blinks. */
bool blinksOnce(juce::Component& caret)
{
    return pumpMessagesUntil([&] { return !caret.isVisible(); }, 10000) &&
           pumpMessagesUntil([&] { return caret.isVisible(); }, 10000);
}
} // namespace

TEST(FocusCaret, AnEditorsCaretShowsAndBlinksWhileTheEditorHasTheFocusAndRestsWithoutIt)
{
    X11Support::tolerateXErrors();
    TwoEditors w;
    ASSERT_TRUE(holdFocus(w.window));
    auto* first = dynamic_cast<FocusCaret*>(caretOf(w.first));
    auto* second = dynamic_cast<FocusCaret*>(caretOf(w.second));
    ASSERT_NE(first, nullptr) << "the look-and-feel gives editors its own caret";
    ASSERT_NE(second, nullptr);

    // The window holds the focus, neither editor: no caret shows, and none keeps a blink timer.
    EXPECT_FALSE(first->isVisible());
    EXPECT_FALSE(first->isBlinking());
    EXPECT_FALSE(second->isBlinking());

    // Each caret is read as its editor takes the focus: the window holds the display's focus, so the
    // grab is immediate, and the second holdFocus spends leaves the blink anywhere in its cycle.
    w.first.grabKeyboardFocus();
    ASSERT_TRUE(w.first.hasKeyboardFocus(false));
    EXPECT_TRUE(first->isVisible()) << "a caret shows at once as its editor takes the focus";
    EXPECT_TRUE(first->isBlinking());
    EXPECT_FALSE(second->isBlinking());
    ASSERT_TRUE(holdFocus(w.first));
    EXPECT_TRUE(blinksOnce(*first));

    // The focus moves on: the caret it left goes out and rests, the other shows and blinks.
    w.second.grabKeyboardFocus();
    ASSERT_TRUE(w.second.hasKeyboardFocus(false));
    EXPECT_FALSE(first->isVisible());
    EXPECT_FALSE(first->isBlinking());
    EXPECT_TRUE(second->isVisible());
    EXPECT_TRUE(second->isBlinking());
    ASSERT_TRUE(holdFocus(w.second));
    EXPECT_FALSE(first->isBlinking());
    EXPECT_TRUE(blinksOnce(*second));

    // Typing moves the caret; it shows at the new place at once.
    w.second.insertTextAtCaret("x");
    EXPECT_TRUE(second->isVisible());
    EXPECT_EQ(w.second.getText(), "secondx");

    // Back to the window itself: no editor's caret is left running.
    ASSERT_TRUE(holdFocus(w.window));
    EXPECT_FALSE(second->isVisible());
    EXPECT_FALSE(second->isBlinking());
    EXPECT_FALSE(first->isBlinking());
}
