/*
 * Drives every route by which the main window changes theme: the arrow buttons, stepTheme,
 * chooseTheme on a list row and a result from the view menu. The current theme is state shared by
 * the whole program, so the rig keeps a guard for it and sets a known starting theme directly,
 * past the window. The tests then read back the theme's index, the button's text, the stored
 * setting, the painted pixels and the spoken texts. Colours change within the call, but the
 * refresh of open windows comes later, so checks on painting first run messages until it is done.
 */
#include <gtest/gtest.h>

#include "app/AppPaths.h"
#include "app/Lang.h"
#include "app/Theme.h"
#include "effects/framework/ui/EffectWindow.h"
#include "effects/editors/GenericEffectEditor.h"
#include "mainwindow/MainComponent.h"
#include "projects/ScenePicker.h"
#include "strip/ChannelStrip.h"
#include "support/Alerts.h"
#include "support/Artefacts.h"
#include "support/ColourMatch.h"
#include "support/MainWindowRig.h"
#include "support/MessagePump.h"
#include "support/MixerSettingsFile.h"
#include "support/ScreenReaderRunning.h"
#include "support/SessionMain.h"
#include "support/StripMixer.h"
#include "support/ThemeGuard.h"

namespace
{
/** Counts the look-and-feel changes a desktop window is told about: one per theme refresh. */
struct RefreshCounter : juce::Component
{
    // A desktop window of its own, outside the main window's tree, so it counts only refreshes
    // that reach separate windows.
    RefreshCounter()
    {
        setBounds(0, 0, 10, 10);
        addToDesktop(juce::ComponentPeer::windowIsTemporary);
    }
    void lookAndFeelChanged() override { ++count; }
    int count = 0;
};

/** Runs until the window's refresh after a burst of theme changes has been made. */
void waitForThemeRefresh(const MainComponent& main)
{
    // A failed ASSERT leaves only this helper; the calling test carries on with its next
    // statement.
    ASSERT_TRUE(pumpMessagesUntil([&main] { return !main.themeRefreshWaiting(); }, 5000));
}

// Depth first, starting with the component itself; null when no editor is found anywhere below it.
GenericEffectEditor* findEditor(juce::Component& c)
{
    if (auto* editor = dynamic_cast<GenericEffectEditor*>(&c))
        return editor;
    for (auto* child : c.getChildren())
        if (auto* editor = findEditor(*child))
            return editor;
    return nullptr;
}

struct ThemeRig : MainWindowRig
{
    // The base, the guard and the list are all built before this body runs, so the name is cleared
    // only once the guard exists.
    ThemeRig() { Theme::currentName().clear(); }
    // Sets values and name together without telling the window, so the button's text is not
    // brought up to date here. An index past the list throws.
    void makeCurrent(size_t index)
    {
        Theme::apply(themes.at(index).values);
        Theme::currentName() = themes.at(index).name;
    }
    // Gives -1 when the colours match no listed theme, even if the current name is still that of
    // one.
    int current() const { return Theme::indexOfCurrent(themes); }

    ThemeGuard guard;
    // Read once, when the rig is built. A test that adds a theme file has to read the list again
    // before it uses indexes.
    std::vector<Theme::Entry> themes = Theme::allThemes();
};
} // namespace

TEST(MainComponentThemeMenu, TheArrowsStepThroughTheThemesAndWrapAtBothEnds)
{
    ThemeRig r;
    const int n = (int) r.themes.size();
    ASSERT_GE(n, 3);
    auto& main = *r.main;

    r.makeCurrent(1);
    main.getNextThemeButton().triggerClick();
    // triggerClick only posts the click, so messages must run before the theme moves. Direct calls
    // to stepTheme take effect before they return.
    ASSERT_TRUE(pumpMessagesUntil([&] { return r.current() == 2; }, 5000));
    EXPECT_EQ(main.getThemeButton().getButtonText(), Lang::tr(r.themes[2].name));
    EXPECT_EQ(Theme::currentName(), r.themes[2].name);
    main.getPreviousThemeButton().triggerClick();
    ASSERT_TRUE(pumpMessagesUntil([&] { return r.current() == 1; }, 5000));

    r.makeCurrent((size_t) n - 1);
    main.stepTheme(1);
    EXPECT_EQ(r.current(), 0) << "the last wraps to the first";
    main.stepTheme(-1);
    EXPECT_EQ(r.current(), n - 1) << "the first wraps to the last";
    EXPECT_EQ(main.getThemeButton().getButtonText(), Lang::tr(r.themes[(size_t) n - 1].name));
}

TEST(MainComponentThemeMenu, EditedColoursReadCustomAndTheArrowsGoToTheFirstOrTheLast)
{
    ThemeRig r;
    const int n = (int) r.themes.size();
    auto& main = *r.main;
    auto custom = [&]
    {
        r.makeCurrent(2);
        auto values = Theme::capture();
        // One changed colour is enough to match no theme, although the name of theme 2 stays set.
        // The cast is needed because an opaque ARGB value is too large for a signed int.
        values["bodyBg"] = (int) 0xff123456;
        Theme::apply(values);
        ASSERT_EQ(r.current(), -1);
    };
    custom();
    main.updateThemeBox();
    EXPECT_EQ(main.getThemeButton().getButtonText(), Lang::tr("Custom"));
    EXPECT_EQ(main.getThemeButton().getDescription(), Lang::tr("Custom"));
    main.stepTheme(1);
    EXPECT_EQ(r.current(), 0);
    // Edited again because the step above left theme 0 current, and from there a step back would
    // also reach n - 1 without testing Custom.
    custom();
    main.stepTheme(-1);
    EXPECT_EQ(r.current(), n - 1);
}

TEST(MainComponentThemeMenu, TheArrowsPassOverAThemeFileThatCannotBeUsed)
{
    ThemeRig r;
    const auto folder = Theme::themesFolder();
    // Stops the test before it could write a file outside its own home.
    ASSERT_TRUE(folder.isAChildOf(r.home.folder())) << "the themes folder is in the test's home";
    writeFile(folder.getChildFile(juce::String("zzz broken") + Theme::themeFileExtension), "not a theme");
    r.themes = Theme::allThemes();
    const int n = (int) r.themes.size();
    ASSERT_TRUE(r.themes.back().error.isNotEmpty()) << "the broken file is listed last";

    // With 8 entries the broken file has index 7, so this starts at 6: one step forward skips 7
    // and lands on 0, one step back skips it again to 6.
    r.makeCurrent((size_t) n - 2);
    r.main->stepTheme(1);
    EXPECT_EQ(r.current(), 0) << "past the broken file to the first";
    r.main->stepTheme(-1);
    EXPECT_EQ(r.current(), n - 2) << "and back over it";
    // An alert that was posted rather than shown directly gets its chance to appear before the
    // count is read.
    pumpPostedMessages();
    EXPECT_EQ(Alerts::count(), 0) << "stepping shows no error";

    // Picked by hand, the file says why it cannot be used and changes nothing.
    r.main->themeRows();
    // Row ids are one above the index, so n picks the last entry, the broken file.
    r.main->chooseTheme(n);
    EXPECT_EQ(r.current(), n - 2);
    EXPECT_TRUE(Alerts::waitForCount(1));
}

TEST(MainComponentThemeMenu, TheRowsTickTheCurrentThemeAndAPickOutsideThemIsIgnored)
{
    ThemeRig r;
    r.makeCurrent(3);
    const auto rows = r.main->themeRows();
    ASSERT_EQ(rows.size(), r.themes.size());
    for (size_t i = 0; i < rows.size(); ++i)
    {
        EXPECT_EQ(rows[i].id, (int) i + 1);
        EXPECT_EQ(rows[i].name, Lang::tr(r.themes[i].name));
        EXPECT_EQ(rows[i].current, i == 3);
        EXPECT_FALSE(rows[i].editable || rows[i].isScene || rows[i].locked);
    }
    // The nearest ids outside the valid range of 1 to the row count; 0 is also what a JUCE menu
    // gives when it is dismissed.
    for (int id : {0, -1, (int) rows.size() + 1})
    {
        r.main->chooseTheme(id);
        EXPECT_EQ(r.current(), 3) << id;
    }
    r.main->chooseTheme(6);
    EXPECT_EQ(r.current(), 5);
}

TEST(MainComponentThemeMenu, ABurstOfChangesRefreshesOnceAndStoresTheLastTheme)
{
    ThemeRig r;
    RefreshCounter counter;
    auto& main = *r.main;
    // Lets refreshes left over from building the window arrive before counting starts.
    pumpPostedMessages();
    counter.count = 0;

    main.themeRows();
    main.chooseTheme(2);
    main.stepTheme(1);
    main.viewMenu();
    // Offsets from the view menu's base count from 0, unlike row ids. The burst therefore goes
    // through index 1, then 2, then 4.
    main.handleViewMenuResult(MainComponent::viewMenuThemeBase + 4);
    EXPECT_EQ(counter.count, 0) << "nothing is refreshed before the short delay";
    waitForThemeRefresh(main);
    EXPECT_EQ(counter.count, 1) << "three changes, one refresh";
    EXPECT_EQ(r.current(), 4);

    const auto stored = MixerSettingsFile::saved(r.home, "theme");
    juce::String name;
    ASSERT_TRUE(stored.isNotEmpty()) << "written at once";
    const auto values = Theme::fromJson(stored, &name);
    EXPECT_TRUE(Theme::matchesCurrent(values));
    EXPECT_FALSE(stored.contains("\"name\"")) << "stored without a name";

    // The next change refreshes again, and a fresh window starts in the stored theme.
    main.stepTheme(1);
    waitForThemeRefresh(main);
    EXPECT_EQ(counter.count, 2);
    const auto expected = Theme::capture();
    r.main.reset();
    // Puts another theme in place without touching the stored setting, so the new window can reach
    // theme 5 only by loading it.
    r.makeCurrent(0);
    r.main = std::make_unique<SessionMain>();
    EXPECT_EQ(Theme::capture(), expected);
    EXPECT_EQ(r.main->getThemeButton().getButtonText(), Lang::tr(r.themes[5].name));
}

TEST(MainComponentThemeMenu, AThemeChosenFromTheBoxRecoloursTheStripsAndAnOpenEffectWindow)
{
    ThemeRig r;
    auto& main = *r.main;
    main.setBounds(0, 0, 1200, 800);
    auto* strip = main.getStrips().front().get();
    StripMixer::chooseFromMenu(*strip, 0, 4);
    // The window's tick is run by hand on each pass until the editor for slot 0 is open.
    ASSERT_TRUE(pumpMessagesUntil(
        [&]
        {
            main.mainTick();
            return strip->insertEditorWindow(0) != nullptr;
        },
        5000));
    auto* window = dynamic_cast<juce::DocumentWindow*>(strip->insertEditorWindow(0));
    ASSERT_NE(window, nullptr);

    size_t light = 0, dark = 0;
    for (size_t i = 0; i < r.themes.size(); ++i)
    {
        r.makeCurrent(i);
        const float brightness = Theme::bodyBg.getPerceivedBrightness();
        // Themes between the two limits count as neither, and the last match of each kind wins.
        if (brightness > 0.6f)
            light = i;
        else if (brightness < 0.3f)
            dark = i;
    }
    ASSERT_NE(light, dark) << "the presets hold a light and a dark theme";

    struct Shot
    {
        juce::Image effect, mixer;
        juce::Colour body;
    };
    auto shoot = [&](const juce::String& name)
    {
        // Keeps the body colour with the pictures, because Theme::bodyBg holds the next theme's
        // colour by the time they are compared.
        Shot shot{window->createComponentSnapshot(window->getLocalBounds(), true, 1.0f),
                  main.createComponentSnapshot(main.getLocalBounds(), true, 1.0f), Theme::bodyBg};
        saveArtefact(shot.effect, "ThemeMenu-effect-" + name);
        saveArtefact(shot.mixer, "ThemeMenu-mixer-" + name);
        return shot;
    };
    // Fraction of pixels within the tolerance of a colour. In a 400 by 300 picture, 0.005 is 600
    // pixels and 0.001 is 120.
    auto share = [](const juce::Image& image, juce::Colour colour)
    {
        return (double) countPixelsNear(image, image.getBounds(), colour, 3) /
               (double) (image.getWidth() * image.getHeight());
    };

    main.themeRows();
    main.chooseTheme((int) dark + 1);
    waitForThemeRefresh(main);
    const auto before = shoot("dark");
    main.chooseTheme((int) light + 1);
    waitForThemeRefresh(main);
    const auto after = shoot("light");

    EXPECT_GT(share(before.effect, before.body), 0.005) << "the effect window's body in the first theme";
    EXPECT_GT(share(after.effect, after.body), 0.005) << "and in the second";
    EXPECT_LT(share(after.effect, before.body), 0.001) << "nothing of the first theme's body is left";
    // A knob's value stands out from its panel in both themes: light on dark, then dark on light.
    auto* editor = findEditor(*window);
    ASSERT_NE(editor, nullptr);
    auto& value = editor->control(0).valueLabel;
    // The snapshot was taken at scale 1 from the window's own origin, so window coordinates serve
    // directly as pixel coordinates.
    const auto valueArea = window->getLocalArea(&value, value.getLocalBounds());
    // Looks for the most extreme pixel rather than an average, since text covers only a small part
    // of its label.
    auto brightness = [&](const juce::Image& image, bool darkest)
    {
        float found = darkest ? 1.0f : 0.0f;
        for (int y = valueArea.getY(); y < valueArea.getBottom(); ++y)
            for (int x = valueArea.getX(); x < valueArea.getRight(); ++x)
            {
                const float b = image.getPixelAt(x, y).getPerceivedBrightness();
                found = darkest ? juce::jmin(found, b) : juce::jmax(found, b);
            }
        return found;
    };
    EXPECT_GT(brightness(before.effect, false), 0.7f) << "light text on the dark theme";
    EXPECT_LT(brightness(after.effect, true), 0.4f) << "dark text on the light theme";
    const auto stripArea = main.getLocalArea(strip, strip->getLocalBounds());
    const auto stripBefore = before.mixer.getClippedImage(stripArea);
    const auto stripAfter = after.mixer.getClippedImage(stripArea);
    // The clipped pictures have their own origin, so this samples the middle of the strip, 5
    // pixels below its top.
    EXPECT_GT(stripAfter.getPixelAt(stripArea.getWidth() / 2, 5).getPerceivedBrightness(),
              stripBefore.getPixelAt(stripArea.getWidth() / 2, 5).getPerceivedBrightness() + 0.2f)
        << "the strip's sections are painted in the light theme";
    EXPECT_EQ(Theme::fromJson(MixerSettingsFile::saved(r.home, "theme"), nullptr), Theme::capture());
}

TEST(MainComponentThemeMenu, EveryWayOfChoosingAThemeTellsTheScreenReaderItsName)
{
    ScreenReaderRunning reader;
    ThemeRig r;
    r.makeCurrent(0);
    r.main->stepTheme(1);
    r.main->themeRows();
    r.main->chooseTheme(4);
    r.main->viewMenu();
    r.main->handleViewMenuResult(MainComponent::viewMenuThemeBase + 2);
    const auto spoken = reader.spokenTexts(3);
    ASSERT_GE(spoken.size(), 3u);
    const std::vector<std::string> wanted = {
        ("Theme: " + r.themes[1].name).toStdString(),
        ("Theme: " + r.themes[3].name).toStdString(),
        ("Theme: " + r.themes[2].name).toStdString(),
    };
    // Only the last three texts are compared, so earlier speech does no harm; the size check above
    // keeps end() - 3 within the list. Row id 4 is index 3, while menu offset 2 is index 2.
    EXPECT_EQ(std::vector<std::string>(spoken.end() - 3, spoken.end()), wanted);
}
