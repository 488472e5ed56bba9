#include <gtest/gtest.h>

#include "app/HelpController.h"
#include "app/Lang.h"
#include "app/Theme.h"
#include "app/ThemeController.h"
#include "app/UserPreferences.h"
#include "engine/MidiSyncReader.h"
#include "mixer/MixerModel.h"
#include "setup/TempoController.h"
#include "support/DelayedWitness.h"
#include "support/MessagePump.h"
#include "support/TempFolder.h"
#include "support/TestSettingsFile.h"
#include "support/ThemeGuard.h"

#include <memory>

namespace
{
/** The least a window gives its theme: a content component, a theme box whose list is counted, a settings
    file that may be missing, and a count of the times its own controls were recoloured (once it follows). */
struct FrameOnly : ThemeController::ListView, ThemeFollower
{
    void showThemeList(ThemeController&) override { ++listsShown; }
    void themeRecoloured() override { ++recoloured; }

    /** "theme" as the file on disk holds it. */
    juce::String savedTheme() const
    {
        juce::PropertiesFile reread(folder.file("settings.xml"), juce::PropertiesFile::Options{});
        return reread.getValue("theme");
    }

    TempFolder folder;
    /** The window's settings file; `windowSettings.present` false takes it away. */
    TestSettingsFile windowSettings{folder.file("settings.xml")};
    juce::PropertiesFile& settings = windowSettings.file();
    juce::Component content;
    juce::TextButton box, previous, next;
    int recoloured = 0, listsShown = 0;
};

/** The window's "?" button and BPM box, which the help and the tempo colour. */
struct ColouredParts : HelpController::ItemsSource, TempoController::Frame
{
    std::vector<HelpController::Item> helpItems() override { return {}; }
    void showTempo(const juce::String&, bool automatic, const juce::String&) override
    {
        tempoColour = automatic ? Theme::accentBlue : Theme::textNormal;
    }
    void showKey(const juce::String&, const juce::String&) override {}
    double tempoTapTime() override { return 0.0; }

    juce::TextButton helpSwitch, helpMenu;
    juce::Colour tempoColour;
    MissingSettingsFile noSettings;
};

/** Runs until the controller's refresh after a burst of changes has been made. */
void waitForRefresh(const ThemeController& controller)
{
    ASSERT_TRUE(pumpMessagesUntil([&controller] { return !controller.refreshWaiting(); }, 5000));
}

/** Makes the built-in preset at the index current by name and values, as a pick would. */
void makeCurrent(const std::vector<Theme::Entry>& themes, size_t index)
{
    Theme::apply(themes.at(index).values);
    Theme::currentName() = themes.at(index).name;
}
} // namespace

// Guards against a refresh for every change of a burst (a slider dragged in the theme editor) and against a
// refresh that leaves the theme unsaved until the file's delayed save.
TEST(ThemeController, ABurstOfChangesFromAnywhereMakesOneRefreshThatStoresTheTheme)
{
    ThemeGuard guard;
    const auto themes = Theme::builtInPresets();
    FrameOnly frame;
    ThemeController controller(frame.windowSettings, frame.content, frame.box, frame.previous, frame.next,
                               frame);
    controller.useFollowers({&frame});
    controller.applyStoredTheme();
    pumpPostedMessages();
    waitForRefresh(controller);
    frame.recoloured = 0;

    using Change = void (*)(ThemeController&, const std::vector<Theme::Entry>&);
    struct Case
    {
        const char* what;
        std::vector<Change> burst;
        /** The preset the box names after the refresh. */
        size_t shown;
    };
    const Case cases[] = {
        {"one change from elsewhere",
         {[](ThemeController&, const std::vector<Theme::Entry>& t)
          {
              makeCurrent(t, 2);
              Theme::notifyChanged();
          }},
         2},
        {"the arrows, a pick and a change from elsewhere",
         {[](ThemeController& c, const std::vector<Theme::Entry>&) { c.stepTheme(1); },
          [](ThemeController& c, const std::vector<Theme::Entry>&)
          {
              c.themeRows();
              c.chooseTheme(3);
          },
          [](ThemeController&, const std::vector<Theme::Entry>& t)
          {
              makeCurrent(t, 4);
              Theme::notifyChanged();
          }},
         4},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        frame.recoloured = 0;
        frame.settings.removeValue("theme");
        frame.settings.saveIfNeeded();
        for (auto change : c.burst)
            change(controller, themes);
        EXPECT_EQ(frame.recoloured, 0) << "nothing is refreshed before the short delay";
        EXPECT_TRUE(controller.refreshWaiting());
        waitForRefresh(controller);
        EXPECT_EQ(frame.recoloured, 1) << "one refresh for the whole burst";

        const auto stored = frame.savedTheme();
        ASSERT_TRUE(stored.isNotEmpty()) << "written to the file at once";
        juce::String name;
        EXPECT_TRUE(Theme::matchesCurrent(Theme::fromJson(stored, &name)));
        EXPECT_FALSE(stored.contains("\"name\"")) << "stored without a name";
        EXPECT_EQ(frame.box.getButtonText(), Lang::tr(themes[c.shown].name));
        EXPECT_EQ(frame.box.getDescription(), Lang::tr(themes[c.shown].name));
    }
}

// Guards against a refresh that reaches a window whose controller went (the window closed meanwhile), and
// against a window without a settings file writing nowhere or failing.
TEST(ThemeController, ARefreshReachesOnlyTheControllersThatStillListen)
{
    ThemeGuard guard;
    FrameOnly kept, gone;
    kept.windowSettings.present = false;
    ThemeController keptThemes(kept.windowSettings, kept.content, kept.box, kept.previous, kept.next, kept);
    keptThemes.useFollowers({&kept});
    keptThemes.applyStoredTheme();
    auto goneThemes = std::make_unique<ThemeController>(gone.windowSettings, gone.content, gone.box,
                                                        gone.previous, gone.next, gone);
    goneThemes->useFollowers({&gone});
    goneThemes->applyStoredTheme();
    pumpPostedMessages();
    waitForRefresh(keptThemes);
    waitForRefresh(*goneThemes);
    kept.recoloured = gone.recoloured = 0;

    Theme::notifyChanged();
    goneThemes.reset();
    waitForRefresh(keptThemes);
    ASSERT_TRUE(pumpMessagesPast(ThemeController::refreshDelayMs + 50));
    EXPECT_EQ(kept.recoloured, 1);
    EXPECT_EQ(gone.recoloured, 0) << "the controller that went before its refresh does nothing";
    EXPECT_TRUE(gone.savedTheme().isEmpty());

    Theme::notifyChanged();
    waitForRefresh(keptThemes);
    EXPECT_EQ(kept.recoloured, 2) << "the next change refreshes again";
    EXPECT_EQ(gone.recoloured, 0);
}

// Guards against the start keeping a stored copy of the retired theme, or overwriting a stored preset.
TEST(ThemeController, TheStartAppliesTheStoredThemeAndRewritesOnlyTheRetiredOne)
{
    ThemeGuard guard;
    const auto presets = Theme::builtInPresets();
    const auto preset = Theme::toJson(presets[3].values, presets[3].name);
    struct Case
    {
        const char* what;
        juce::String stored;
        Theme::Values expected;
        bool rewritten;
    };
    const Case cases[] = {
        {"a preset", preset, presets[3].values, false},
        {"the retired theme", Theme::toJson(Theme::retiredColours(), {}), Theme::defaultColours(), true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        FrameOnly frame;
        frame.settings.setValue("theme", c.stored);
        Theme::apply(Theme::baseValues());
        ThemeController themes(frame.windowSettings, frame.content, frame.box, frame.previous, frame.next,
                               frame);
        themes.useFollowers({&frame});
        themes.applyStoredTheme();
        EXPECT_TRUE(Theme::matchesCurrent(c.expected));
        EXPECT_EQ(frame.recoloured, 1) << "the window takes the stored colours at once";
        EXPECT_EQ(frame.settings.getValue("theme") != c.stored, c.rewritten);
    }
}

// Guards against toolbar arrows and a theme box that do nothing without the window wiring them, and ones
// left calling into a controller that went.
TEST(ThemeController, TheArrowsStepAndTheBoxOpensTheListWhileTheControllerLives)
{
    ThemeGuard guard;
    const auto themes = Theme::builtInPresets();
    ASSERT_GE(themes.size(), 3u);
    FrameOnly frame;
    auto controller = std::make_unique<ThemeController>(frame.windowSettings, frame.content, frame.box,
                                                        frame.previous, frame.next, frame);
    controller->applyStoredTheme();
    makeCurrent(themes, 1);
    controller->updateThemeBox();

    frame.next.triggerClick();
    ASSERT_TRUE(pumpMessagesUntil([&] { return frame.box.getButtonText() == Lang::tr(themes[2].name); }));
    frame.previous.triggerClick();
    ASSERT_TRUE(pumpMessagesUntil([&] { return frame.box.getButtonText() == Lang::tr(themes[1].name); }));
    frame.box.triggerClick();
    ASSERT_TRUE(pumpMessagesUntil([&] { return frame.listsShown == 1; }));

    controller.reset();
    for (auto* button : {&frame.box, &frame.previous, &frame.next})
        EXPECT_FALSE(button->onClick) << "the toolbar no longer reaches the controller";
}

// Guards against a View menu theme item that is lost, ticks a theme that is not current, does nothing, or
// takes an id past the list the menu showed.
TEST(ThemeController, TheViewMenusThemesTickTheCurrentOneAndEachMakesItsThemeCurrent)
{
    ThemeGuard guard;
    FrameOnly frame;
    ThemeController controller(frame.windowSettings, frame.content, frame.box, frame.previous, frame.next,
                               frame);
    const auto themes = Theme::allThemes();
    ASSERT_GE(themes.size(), 3u);
    makeCurrent(themes, 1);

    const auto menu = controller.themeMenu(6000);
    std::vector<int> ids, ticked;
    juce::StringArray names;
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
    {
        ids.push_back(it.getItem().itemID);
        names.add(it.getItem().text);
        if (it.getItem().isTicked)
            ticked.push_back(it.getItem().itemID);
    }
    ASSERT_EQ(ids.size(), themes.size());
    for (size_t i = 0; i < themes.size(); ++i)
    {
        EXPECT_EQ(ids[i], 6000 + (int) i);
        EXPECT_EQ(names[(int) i], Lang::tr(themes[i].name));
    }
    EXPECT_EQ(ticked, std::vector<int>{6001});

    EXPECT_TRUE(controller.chooseThemeMenuItem(2));
    EXPECT_EQ(Theme::currentName(), themes[2].name);
    EXPECT_EQ(frame.box.getButtonText(), Lang::tr(themes[2].name));
    for (const int outside : {-1, (int) themes.size()})
    {
        SCOPED_TRACE(outside);
        EXPECT_FALSE(controller.chooseThemeMenuItem(outside));
        EXPECT_EQ(Theme::currentName(), themes[2].name);
    }
}

// The help button and the BPM box keep their own colours: a recolouring reaches them with the new accent.
TEST(ThemeController, ARecolouringReachesTheHelpAndTheTempo)
{
    ThemeGuard guard;
    FrameOnly frame;
    ThemeController controller(frame.windowSettings, frame.content, frame.box, frame.previous, frame.next,
                               frame);
    ColouredParts parts;
    UserPreferences preferences;
    HelpController help(preferences, parts.noSettings, parts.helpSwitch, parts.helpMenu, {&parts});
    MidiSyncReader sync;
    MixerModel mixer;
    TempoController tempo(sync, mixer, parts.noSettings, parts);
    controller.useFollowers({&tempo, &help});
    tempo.setTempoDisplay(120.0, true);

    const juce::Colour accent(0xff1e90a0);
    ASSERT_NE(Theme::accentBlue, accent);
    Theme::accentBlue = accent;
    controller.recolourWindows();
    EXPECT_EQ(parts.helpSwitch.findColour(juce::TextButton::textColourOffId), accent);
    EXPECT_EQ(parts.tempoColour, accent);
}
