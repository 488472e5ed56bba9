#include "support/MainWindowOnScreen.h"
#include "support/TempHome.h"
#include "support/WindowManagedTest.h"
#include "support/WindowSettling.h"
#include "support/WizardDriving.h"
#include "support/X11Support.h"

using WizardDriving::findTitled;

namespace
{
class NewTrackWizardClick : public WindowManagedTest
{
protected:
    /** A hand's click on the middle of the component, through the server. */
    static void click(const juce::Component& c)
    {
        const auto at = c.getScreenBounds().getCentre();
        ASSERT_TRUE(X11Support::clickAt(at.x, at.y));
    }
};

juce::Button* findButtonTitled(juce::Component& root, const juce::String& title)
{
    for (auto* child : root.getChildren())
    {
        if (auto* b = dynamic_cast<juce::Button*>(child); b != nullptr && b->getTitle() == title)
            return b;
        if (auto* deeper = findButtonTitled(*child, title))
            return deeper;
    }
    return nullptr;
}
} // namespace

// The wizard is opened with the toolbar's button and worked with real clicks, as a new user does: the
// first click on the Input box opens its list, straight away, after the count was stepped and after
// another type was looked at first.
TEST_F(NewTrackWizardClick, TheFirstClickOnTheInputBoxOpensItsList)
{
    TempHome home;
    MainWindowOnScreen on({1400, 900});
    ASSERT_TRUE(on.toFrontAndFocused());
    auto* add = findButtonTitled(*on.main, "Add channel");
    ASSERT_NE(add, nullptr);

    for (const char* before : {"nothing", "one channel more", "another type"})
    {
        SCOPED_TRACE(before);
        click(*add);
        juce::DialogWindow* dialog = nullptr;
        ASSERT_TRUE(pumpMessagesUntil(
            [&]
            {
                dialog = dynamic_cast<juce::DialogWindow*>(juce::Component::getCurrentlyModalComponent());
                return dialog != nullptr && dialog->isShowing() && dialog->getPeer() != nullptr &&
                       dialog->getPeer()->isFocused();
            },
            10000));
        // The hand aims where the screen shows the box: the test takes that from the framework once the
        // framework knows where the window manager put the window.
        ASSERT_TRUE(WindowSettling::pumpUntil(
            *dialog, [&] { return WindowSettling::isWhereTheFrameworkThinks(*dialog); }));
        if (juce::String(before) == "one channel more")
        {
            auto* plus = findButtonTitled(*dialog, "One channel more");
            ASSERT_NE(plus, nullptr);
            click(*plus);
        }
        else if (juce::String(before) == "another type")
        {
            // The cards stand in a column on the left: the second one, then the first again.
            const auto topLeft = dialog->getContentComponent()->getScreenBounds().getTopLeft();
            ASSERT_TRUE(X11Support::clickAt(topLeft.x + 80, topLeft.y + 120));
            pumpMessages(200);
            ASSERT_TRUE(X11Support::clickAt(topLeft.x + 80, topLeft.y + 50));
        }
        pumpMessages(200);
        auto* input = findTitled<juce::ComboBox>(*dialog, "Input");
        ASSERT_NE(input, nullptr);
        ASSERT_TRUE(input->isEnabled());
        click(*input);
        EXPECT_TRUE(pumpMessagesUntil([&] { return input->isPopupActive(); }, 5000));
        pumpMessages(300);
        EXPECT_TRUE(input->isPopupActive()) << "the list closed again by itself";

        juce::PopupMenu::dismissAllActiveMenus();
        pumpMessagesUntil([&] { return !input->isPopupActive(); }, 3000);
        dialog->exitModalState(0);
        ASSERT_TRUE(
            pumpMessagesUntil([] { return juce::Component::getCurrentlyModalComponent() == nullptr; }, 5000));
        pumpMessages(100);
    }
}
