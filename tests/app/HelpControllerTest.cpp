#include <gtest/gtest.h>

#include "app/HelpController.h"
#include "app/Lang.h"
#include "app/Theme.h"
#include "app/UserPreferences.h"
#include "app/VellHelp.h"
#include "support/LanguageScope.h"
#include "support/MessagePump.h"
#include "support/TempFolder.h"
#include "support/TestSettingsFile.h"
#include "support/X11Support.h"

namespace
{
/** The least a window gives its help: a "?" button, a settings file that may be missing, a few toolbar
    items, a display whose help the window sets itself, and a count of the language hand-overs. */
struct FrameOnly : HelpController::ItemsSource, HelpController::Menu, HelpFollower
{
    FrameOnly()
    {
        X11Support::tolerateXErrors();
        tempo.setTooltip("set at construction");
    }
    std::vector<HelpController::Item> helpItems() override
    {
        return {
            {file, "h.tb.file", "File menu"},
            {tempo, nullptr, "Tempo in beats per minute"},
            {meter, nullptr, "CPU load", false},
            {visualiser, "h.tb.visualiser", nullptr},
        };
    }
    void helpTextsSet() override { tempo.setTooltip("tempo from " + juce::String(++refreshes)); }
    void helpLanguageApplied() override { ++languageApplied; }
    void openHelpMenu() override { ++helpMenusOpened; }

    /** A key as the file on disk holds it. */
    juce::String saved(const char* key) const
    {
        juce::PropertiesFile reread(folder.file("settings.xml"), juce::PropertiesFile::Options{});
        return reread.getValue(key);
    }

    TempFolder folder;
    /** The window's settings file; `windowSettings.present` false takes it away. */
    TestSettingsFile windowSettings{folder.file("settings.xml")};
    juce::PropertiesFile& settings = windowSettings.file();
    juce::TextButton button, file, visualiser, helpMenuButton;
    juce::Label tempo, meter;
    int refreshes = 0, languageApplied = 0, helpMenusOpened = 0;
};

struct Rig
{
    Rig()
    {
        meter.setTooltip("CPU 12 %");
        help.useFollowers({&frame});
        help.useMenu(frame);
    }
    FrameOnly frame;
    juce::Label& meter = frame.meter;
    UserPreferences preferences;
    HelpController help{preferences, frame.windowSettings, frame.button, frame.helpMenuButton, {&frame}};
};

juce::Colour buttonColour(FrameOnly& frame)
{
    return frame.button.findColour(juce::TextButton::textColourOffId);
}
} // namespace

// Guards against the switch and the balloons parting: a tooltip window left showing balloons while they are
// off, one kept from before when they come on again, or a choice written at the start.
TEST(HelpController, TheSwitchMakesAndDropsTheBalloonsAndOnlyAChoiceIsStored)
{
    LanguageScope english(0);
    Rig r;
    r.help.loadHelpSettings();
    ASSERT_NE(r.help.getTooltipWindow(), nullptr) << "balloons are on by default";
    EXPECT_EQ(buttonColour(r.frame), Theme::accentBlue);
    EXPECT_EQ(r.frame.saved("langChosen"), "") << "reading at start writes nothing";

    juce::Component::SafePointer<juce::Component> first(r.help.getTooltipWindow());
    struct Step
    {
        bool on;
        juce::String stored;
        juce::Colour colour;
    };
    const Step steps[] = {{false, "0", Theme::textDim}, {true, "1", Theme::accentBlue}};
    for (const auto& step : steps)
    {
        SCOPED_TRACE(step.on ? "on again" : "off");
        const int applied = r.frame.languageApplied;
        r.help.toggleHelpBalloons();
        EXPECT_EQ(r.preferences.helpBalloons(), step.on);
        EXPECT_EQ(r.help.getTooltipWindow() != nullptr, step.on);
        EXPECT_EQ(buttonColour(r.frame), step.colour);
        EXPECT_EQ(r.frame.saved("helpBalloons"), step.stored);
        EXPECT_EQ(r.frame.saved("helpLang"), "en");
        EXPECT_EQ(r.frame.saved("langChosen"), "1");
        EXPECT_EQ(r.frame.languageApplied, applied + 1) << "the update notice follows every application";
    }
    EXPECT_EQ(first, nullptr) << "switched on again, the balloons are a new tooltip window";

    r.frame.windowSettings.present = false;
    r.help.toggleHelpBalloons();
    EXPECT_EQ(r.help.getTooltipWindow(), nullptr) << "a window without a settings file still switches";
    EXPECT_EQ(r.frame.saved("helpBalloons"), "1");
}

// Guards against the balloons missing a change of the switch made elsewhere than through the controller,
// and against a controller that was closed still following it.
TEST(HelpController, TheBalloonsFollowTheSwitchWhereverItChangesUntilClosed)
{
    Rig r;
    r.help.loadHelpSettings();
    for (const bool on : {false, true, false})
    {
        r.preferences.setHelpBalloons(on);
        EXPECT_EQ(r.help.getTooltipWindow() != nullptr, on) << on;
        EXPECT_EQ(buttonColour(r.frame), on ? Theme::accentBlue : Theme::textDim) << on;
    }
    r.help.close();
    r.preferences.setHelpBalloons(true);
    EXPECT_EQ(r.help.getTooltipWindow(), nullptr) << "a closed controller makes no balloons";
}

// Guards against a display's help set by the window after the descriptions were copied (its description
// one language or one source behind), and against a changing report described as the control.
TEST(HelpController, TheHelpTextsSetTooltipsThenTitlesAndDescriptions)
{
    LanguageScope english(0);
    Rig r;
    r.help.applyHelpTexts();
    struct Expected
    {
        juce::Component& component;
        juce::String tooltip, title, description;
    };
    const Expected expected[] = {
        {r.frame.file, VellHelp::text("h.tb.file"), "File menu", VellHelp::text("h.tb.file")},
        {r.frame.tempo, "tempo from 1", "Tempo in beats per minute", "tempo from 1"},
        {r.frame.meter, "CPU 12 %", "CPU load", ""},
        {r.frame.visualiser, VellHelp::text("h.tb.visualiser"), "", ""},
    };
    for (const auto& e : expected)
    {
        auto* tip = dynamic_cast<juce::SettableTooltipClient*>(&e.component);
        ASSERT_NE(tip, nullptr);
        SCOPED_TRACE(e.title);
        EXPECT_EQ(tip->getTooltip(), e.tooltip);
        EXPECT_EQ(e.component.getTitle(), e.title);
        EXPECT_EQ(e.component.getDescription(), e.description);
    }

    LanguageScope indonesian(1);
    r.help.applyHelpTexts();
    EXPECT_EQ(r.frame.file.getTooltip(), VellHelp::text("h.tb.file"));
    EXPECT_NE(r.frame.file.getTooltip(), expected[0].tooltip) << "the table has the key in Indonesian";
    EXPECT_EQ(r.frame.file.getTitle(), Lang::tr("File menu"));
    EXPECT_EQ(r.frame.tempo.getDescription(), "tempo from 2");
}

// Guards against a language read from a stored text that is only nearly "id", and against a start without
// a settings file changing the language it found.
TEST(HelpController, TheStartReadsTheLanguageOnlyFromAStoredExactId)
{
    struct Case
    {
        const char* what;
        const char* stored; // null: no settings file
        int before;
        bool indonesian;
    };
    const Case cases[] = {
        {"exactly id", "id", 0, true},          {"in capitals", "ID", 1, false},
        {"with a blank", "id ", 1, false},      {"english", "en", 1, false},
        {"no settings file", nullptr, 1, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        LanguageScope start(c.before);
        Rig r;
        if (c.stored != nullptr)
        {
            r.frame.settings.setValue("helpLang", c.stored);
            ASSERT_TRUE(r.frame.settings.saveIfNeeded());
        }
        r.help.loadHelpSettings();
        EXPECT_EQ(Lang::isIndonesian(), c.indonesian);
        EXPECT_EQ(r.frame.saved("langChosen"), "");
    }
}

// Guards against a "?" button that does nothing without the window wiring it, and one left calling into a
// controller that went.
TEST(HelpController, TheQuestionMarkButtonFlipsTheSwitchWhileTheControllerLives)
{
    FrameOnly frame;
    UserPreferences preferences;
    auto help = std::make_unique<HelpController>(preferences, frame.windowSettings, frame.button,
                                                 frame.helpMenuButton,
                                                 std::vector<HelpController::ItemsSource*>{&frame});
    help->useMenu(frame);
    help->loadHelpSettings();
    for (const bool on : {false, true})
    {
        frame.button.triggerClick();
        ASSERT_TRUE(pumpMessagesUntil([&] { return preferences.helpBalloons() == on; })) << on;
        EXPECT_EQ(frame.saved("helpBalloons"), on ? "1" : "0");
    }
    help.reset();
    EXPECT_FALSE(frame.button.onClick) << "the button no longer reaches the controller";
}

// Guards against a Help button that opens no Help menu without the window wiring it, one that flips the
// balloons instead, and one left calling into a controller that went.
TEST(HelpController, TheHelpButtonOpensTheWindowsHelpMenuWhileTheControllerLives)
{
    FrameOnly frame;
    UserPreferences preferences;
    auto help = std::make_unique<HelpController>(preferences, frame.windowSettings, frame.button,
                                                 frame.helpMenuButton,
                                                 std::vector<HelpController::ItemsSource*>{&frame});
    help->useMenu(frame);
    help->loadHelpSettings();
    const bool balloons = preferences.helpBalloons();
    for (const int opened : {1, 2})
    {
        frame.helpMenuButton.triggerClick();
        ASSERT_TRUE(pumpMessagesUntil([&] { return frame.helpMenusOpened == opened; })) << opened;
    }
    EXPECT_EQ(preferences.helpBalloons(), balloons);
    help.reset();
    EXPECT_FALSE(frame.helpMenuButton.onClick) << "the button no longer reaches the controller";
}
