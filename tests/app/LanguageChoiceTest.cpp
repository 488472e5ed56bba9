/*
 * Opens the language question in the test process, answers it with a click, Escape or Return, and
 * checks the language that results. The window and its buttons are found through JUCE's modal
 * manager and the component tree. Answers arrive through the message loop, so each test pumps
 * messages until the callback has run before it looks at the language or the settings file.
 */
#include "app/AppPaths.h"
#include "app/Lang.h"
#include "app/LanguageChoice.h"
#include "app/TessaroLookAndFeel.h"

#include "support/MessagePump.h"
#include "support/TempHome.h"
#include "support/X11Support.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
// Index 0 is the frontmost modal component; the result is null when nothing is modal.
juce::Component* topModal()
{
    return juce::ModalComponentManager::getInstance()->getModalComponent(0);
}

// Searches depth first, testing a child before its descendants. The text must match exactly, and
// root itself is not tested.
juce::Button* buttonNamed(juce::Component& root, const juce::String& text)
{
    for (auto* child : root.getChildren())
    {
        if (auto* b = dynamic_cast<juce::Button*>(child); b != nullptr && b->getButtonText() == text)
            return b;
        if (auto* inner = buttonNamed(*child, text))
            return inner;
    }
    return nullptr;
}

// The language is shared by the whole process. As a destructor this also runs when an ASSERT
// leaves the test early, so the next test does not inherit Indonesian.
struct EnglishAfterwards
{
    ~EnglishAfterwards()
    {
        Lang::uiLanguage = 0;
        Lang::installJuceStrings();
    }
};

/** The program's own alert boxes, as at a real start, and English again afterwards. */
struct ProgramLook
{
    ProgramLook()
    {
        X11Support::tolerateXErrors();
        juce::LookAndFeel::setDefaultLookAndFeel(&lf);
    }
    // Runs before the members are destroyed, so JUCE has let go of lf by the time it goes.
    ~ProgramLook() { juce::LookAndFeel::setDefaultLookAndFeel(nullptr); }
    EnglishAfterwards restore;
    TessaroLookAndFeel lf;
};
} // namespace

TEST(LanguageChoice, TheAnswerSetsTheLanguageAndIsStoredOnce)
{
    ProgramLook look;
    struct Case
    {
        const char* button; // null: dismissed with Escape
        int language;
        const char* stored; // null: nothing stored, so the next start asks again
    };
    const Case cases[] = {{"Bahasa Indonesia", 1, "id"}, {"English", 0, "en"}, {nullptr, 0, nullptr}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.button != nullptr ? c.button : "Escape");
        TempHome home;
        // Starts from the opposite language, so an answer that sets nothing fails: "English" and
        // Escape begin at 1 and must end at 0.
        Lang::uiLanguage = c.language == 1 ? 0 : 1;
        bool continued = false;
        LanguageChoice::ask([&] { continued = true; });
        auto* window = topModal();
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->getName(), "Language / Bahasa");
        EXPECT_FALSE(continued) << "the start waits for the answer";

        if (c.button != nullptr)
        {
            auto* button = buttonNamed(*window, c.button);
            ASSERT_NE(button, nullptr);
            // The click is only posted here; it takes effect while messages are pumped below.
            button->triggerClick();
        }
        else
        {
            ASSERT_NE(window->getPeer(), nullptr);
            window->grabKeyboardFocus();
            window->getPeer()->handleKeyPress(juce::KeyPress(juce::KeyPress::escapeKey));
        }
        ASSERT_TRUE(pumpMessagesUntil([&] { return continued; }, 5000));
        EXPECT_EQ(Lang::uiLanguage, c.language);

        // A new PropertiesFile reads from disk, so this sees what was saved, not what is held in
        // memory.
        juce::PropertiesFile settings(AppPaths::appSettingsFile(), AppPaths::appSettingsOptions());
        if (c.stored != nullptr)
        {
            EXPECT_EQ(settings.getValue("helpLang"), c.stored);
            EXPECT_TRUE(settings.getBoolValue("langChosen", false));
        }
        else
        {
            EXPECT_FALSE(settings.containsKey("helpLang"));
            EXPECT_FALSE(settings.containsKey("langChosen"));
        }
    }
}

// Guards against Return choosing the focused button while another one is drawn as the default.
TEST(LanguageChoice, ReturnPicksTheHighlightedDefaultWhichHasTheFocus)
{
    ProgramLook look;
    TempHome home;
    Lang::uiLanguage = 1;
    bool continued = false;
    LanguageChoice::ask([&] { continued = true; });
    auto* window = topModal();
    ASSERT_NE(window, nullptr);
    // Only a component that is showing can hold the keyboard focus, so the focus is checked after
    // this wait.
    ASSERT_TRUE(pumpMessagesUntil([&] { return window->getPeer() != nullptr && window->isShowing(); }));
    auto* english = buttonNamed(*window, "English");
    ASSERT_NE(english, nullptr);
    EXPECT_TRUE(english->hasKeyboardFocus(false)) << "the default has the focus";

    window->getPeer()->handleKeyPress(juce::KeyPress(juce::KeyPress::returnKey));
    ASSERT_TRUE(pumpMessagesUntil([&] { return continued; }, 5000));
    EXPECT_EQ(Lang::uiLanguage, 0) << "Return chose English, the default";
}
