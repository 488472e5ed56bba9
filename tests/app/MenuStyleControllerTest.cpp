/*
 * Drives the menu style controller through its menu ids, its stored setting and its direct setter,
 * and checks each time that the look-and-feel's glass mode follows. Styles 0 to 2 carry the menu
 * ids 120 to 122. The controller works on a look and a settings file that the frame owns, so the
 * frame is declared first and outlives it.
 */
#include <gtest/gtest.h>

#include "app/MenuStyleController.h"
#include "app/SettingsFile.h"
#include "app/TessaroLookAndFeel.h"
#include "support/MenuItems.h"
#include "support/TempFolder.h"

#include <optional>

namespace
{
/** The least a window gives its menu style: a look-and-feel of its own and a settings file, or one
    that cannot be opened (its folder cannot be made). */
struct StyleFrame
{
    // /dev/null is no folder, so nothing can be created beneath it and settings.get() gives null.
    explicit StyleFrame(bool withSettings = true)
        : settings(withSettings ? folder.file("settings.xml") : juce::File("/dev/null/settings.xml"),
                   juce::PropertiesFile::Options{})
    {
    }

    /** "menuStyle" as the file on disk holds it: what a crash would leave. */
    juce::String savedStyle() const
    {
        // Opens the file afresh without flushing the frame's own settings first, so a value still
        // waiting in memory would not be found.
        juce::PropertiesFile reread(folder.file("settings.xml"), juce::PropertiesFile::Options{});
        return reread.getValue("menuStyle");
    }

    // Declared before settings, whose path is built from it, and destroyed after it.
    TempFolder folder;
    SettingsFile settings;
    TessaroLookAndFeel look;
};
} // namespace

TEST(MenuStyleController, EachStyleIdSetsTheGlassModeTicksItAndIsSavedAtOnce)
{
    StyleFrame frame;
    MenuStyleController styles(frame.look, frame.settings);
    const auto menu = styles.styleMenu();
    EXPECT_EQ(MenuItems::topLevelTexts(menu).joinIntoString("|"), "Solid|Glass (medium)|Liquid Glass");
    EXPECT_EQ(MenuItems::ids(menu), juce::Array<int>({120, 121, 122}));

    // Each style differs from the one before, so every step has to change the mode. The last is 1,
    // which the loop over foreign ids below expects to find untouched.
    for (int style : {2, 0, 1})
    {
        SCOPED_TRACE(style);
        EXPECT_TRUE(styles.handleViewMenuItem(120 + style));
        EXPECT_EQ(frame.look.glassMode(), style);
        EXPECT_EQ(styles.menuStyle(), style);
        EXPECT_EQ(frame.savedStyle(), juce::String(style));
        // The menu is built again after each change, because the ticks belong to the menu as it
        // was built.
        const auto shown = styles.styleMenu();
        for (int other : {0, 1, 2})
            EXPECT_EQ(MenuItems::find(shown, 120 + other)->isTicked, other == style) << other;
    }

    // The ids around them are no style's: nothing changes and nothing is stored.
    for (int id : {119, 123, 0, 1, 6000})
    {
        EXPECT_FALSE(styles.handleViewMenuItem(id)) << id;
        EXPECT_EQ(frame.look.glassMode(), 1) << id;
        EXPECT_EQ(frame.savedStyle(), "1") << id;
    }

    // Without a settings file the style still applies.
    StyleFrame unsaved(false);
    // Starts at 1, so the 2 expected below can only come from the menu item.
    unsaved.look.setGlassMode(1);
    MenuStyleController unsavedStyles(unsaved.look, unsaved.settings);
    EXPECT_TRUE(unsavedStyles.handleViewMenuItem(122));
    EXPECT_EQ(unsaved.look.glassMode(), 2);
    EXPECT_EQ(unsaved.settings.get(), nullptr);
}

TEST(MenuStyleController, TheStoredStyleOfTheStartIsLimitedAndLiquidGlassWhenNoneIsStored)
{
    struct Case
    {
        std::optional<int> stored;
        bool withSettings;
        int applied;
    };
    // Stored values are clamped to 0 to 2: 7 gives 2 and -3 gives 0. In the last case the 0 is
    // never stored, as there is no file to hold it, and the start falls back to 2.
    const Case cases[] = {
        {std::nullopt, true, 2},  {0, true, 0},  {1, true, 1}, {2, true, 2}, {7, true, 2}, {-3, true, 0},
        {std::nullopt, false, 2}, {0, false, 2},
    };
    for (const auto& c : cases)
    {
        // 99 only labels the cases without a stored value; it is never stored.
        SCOPED_TRACE(juce::String(c.stored.value_or(99)) + (c.withSettings ? " with" : " without"));
        StyleFrame frame(c.withSettings);
        if (c.stored && c.withSettings)
            frame.settings.get()->setValue("menuStyle", *c.stored);
        // A mode the start must replace, so a start that leaves it alone shows.
        frame.look.setGlassMode(c.applied == 1 ? 0 : 1);
        MenuStyleController styles(frame.look, frame.settings);
        styles.applyStored();
        EXPECT_EQ(frame.look.glassMode(), c.applied);
        EXPECT_EQ(MenuItems::find(styles.styleMenu(), 120 + c.applied)->isTicked, true);
    }
}

TEST(MenuStyleController, AStyleOutsideTheStylesIsLimitedBeforeItIsSetAndStored)
{
    StyleFrame frame;
    MenuStyleController styles(frame.look, frame.settings);
    // The clamped value is what reaches the file as well: 5 is saved as "2", and -1 further down
    // as "0".
    styles.setMenuStyle(5);
    EXPECT_EQ(frame.look.glassMode(), 2);
    EXPECT_EQ(frame.savedStyle(), "2");
    styles.setMenuStyle(-1);
    EXPECT_EQ(frame.look.glassMode(), 0);
    EXPECT_EQ(frame.savedStyle(), "0");
}

TEST(MenuStyleController, TheViewMenuOffersTheStylesOnlyWhereTheSystemDrawsABackdropBehindMenus)
{
    StyleFrame frame;
    MenuStyleController styles(frame.look, frame.settings);
    juce::PopupMenu menu;
    // An item already in the menu shows that the styles are added to it, or that it stays exactly
    // as it was.
    menu.addItem(1, "Fit Window to Screen");
    styles.addViewMenuItems(menu);
    const auto* offered = MenuItems::submenu(menu, "Menu Style");
#if JUCE_WINDOWS
    ASSERT_NE(offered, nullptr);
    EXPECT_EQ(MenuItems::ids(*offered), juce::Array<int>({120, 121, 122}));
#else
    EXPECT_EQ(offered, nullptr);
    EXPECT_EQ(MenuItems::topLevelTexts(menu).joinIntoString("|"), "Fit Window to Screen");
#endif
    // Ties the query to the menu on either platform: it must be true exactly when the submenu was
    // added.
    EXPECT_EQ(MenuStyleController::backdropOffered(), offered != nullptr);
}
