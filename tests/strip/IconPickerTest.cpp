/*
 * Drives the icon picker, the stored favourites and recent lists behind it and the channel strip
 * that takes the chosen icon, first by direct calls and then, in the fixture near the end, on
 * screen with real keyboard focus. A choice made from a tile, the search box or a menu result ends
 * in the strip's icon and in the recent list on disk. A TempHome keeps the settings of a test in a
 * folder of its own, and it must exist before the mixer is first asked for its store. Results that
 * arrive through the message loop are waited for by pumping it until a condition holds or a
 * timeout passes. The tests with a pop-up also declare a PopupGuard after the mixer, which it
 * refers to.
 */
#include <gtest/gtest.h>

#include <set>

#include "app/AppPaths.h"
#include "app/ChannelIconCategories.h"
#include "app/ChannelIcons.h"
#include "app/GlassPopup.h"
#include "app/Theme.h"
#include "strip/ChannelStrip.h"
#include "strip/IconFavourites.h"
#include "strip/IconPicker.h"
#include "support/Artefacts.h"
#include "support/ColourMatch.h"
#include "support/MessagePump.h"
#include "support/MouseEvents.h"
#include "support/ScreenReaderRunning.h"
#include "support/TempHome.h"
#include "support/WindowManagedTest.h"
#include "support/X11Support.h"

#include <functional>

namespace
{
// Gives the ids of the first section with this title. A section that is absent and one that is
// there but empty both give an empty vector, so a test that must tell them apart has to look at
// the titles as well.
std::vector<int> sectionIds(const IconPicker& picker, const juce::String& title)
{
    for (const auto& s : picker.getSections())
        if (s.title == title)
            return s.ids;
    return {};
}

juce::StringArray sectionTitles(const IconPicker& picker)
{
    juce::StringArray titles;
    for (const auto& s : picker.getSections())
        titles.add(s.title);
    return titles;
}

/** Every id the grid shows, in order. */
std::vector<int> tileIds(IconPicker& picker)
{
    // An icon can occur more than once here: a favourite has a tile in Favorites and another in
    // its own category.
    std::vector<int> ids;
    for (const auto& t : picker.getGrid().tiles)
        ids.push_back(t.id);
    return ids;
}

/** Types into the search box; its change message arrives from the message loop, before a marker posted
    after it. */
void search(IconPicker& picker, const juce::String& text)
{
    picker.searchBox().setText(text, true);
    bool delivered = false;
    juce::MessageManager::callAsync([&delivered] { delivered = true; });
    // ASSERT_TRUE in a void helper leaves only the helper. After a timeout the calling test is
    // marked as failed but runs on, with the grid possibly still showing the earlier query.
    ASSERT_TRUE(pumpMessagesUntil([&] { return delivered; }, 5000));
}

/** The settings file as the next run of the program reads it: a fresh reader of the file on disk. */
juce::String onDisk(const TempHome& home, const juce::String& key)
{
    // The name and options have to match those the store writes with, or this would read another
    // file. A missing file or key gives an empty string, which is what the tests compare with when
    // nothing may have been written.
    auto options = AppPaths::editionSettingsOptions();
    options.applicationName = "IconPicker";
    juce::PropertiesFile file(home.data().getChildFile("IconPicker.settings"), options);
    return file.getValue(key);
}

// Walks the tree depth first and adds each handler before its own children, so the result keeps
// the order in which a reader meets the items. The handler passed in is not added itself.
void collect(juce::AccessibilityHandler& handler, std::vector<juce::AccessibilityHandler*>& out)
{
    for (auto* child : handler.getChildren())
    {
        out.push_back(child);
        collect(*child, out);
    }
}

std::vector<juce::AccessibilityHandler*> accessibleItems(juce::Component& root, juce::AccessibilityRole role)
{
    // A root without a handler gives an empty result, which is why callers check the size before
    // they index into it.
    std::vector<juce::AccessibilityHandler*> all, matching;
    if (auto* handler = root.getAccessibilityHandler())
        collect(*handler, all);
    for (auto* h : all)
        if (h->getRole() == role)
            matching.push_back(h);
    return matching;
}

// Cleans up on every way out of a test, including the early return of a failed ASSERT, so that an
// open pop-up or a selection does not reach the next test. It holds a reference, so the mixer has
// to be declared before it.
struct PopupGuard
{
    explicit PopupGuard(MixerStrips& model) : mixer(model) {}
    MixerStrips& mixer;
    ~PopupGuard()
    {
        if (auto* popup = GlassPopup::current())
        {
            GlassPopup::close(*popup);
            // The close is given up to five seconds of message loop to finish, because the test's
            // other locals are destroyed right after this.
            pumpMessagesUntil([] { return GlassPopup::current() == nullptr; }, 5000);
        }
        mixer.model().deselectAll();
    }
};
} // namespace

TEST(IconPicker, TheStoreKeepsFavouritesInOrderAndTheLastEightRecentOnDisk)
{
    // The home comes first because defaultLocation() is asked below and has to find this folder.
    TempHome home;
    writeFile(home.data().getChildFile("IconPicker.settings"),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>\n"
              "<VALUE name=\"iconFavorites\" val=\"i:5,i:5,i:300,x:7,i:0\"/>\n</PROPERTIES>\n");
    // Of the five items only one survives: the second i:5 is a double, 300 lies outside the icon
    // ids, x:7 has another prefix and 0 stands for no icon.
    IconFavourites store(IconFavourites::defaultLocation());
    EXPECT_EQ(store.loadIds(IconFavourites::favouritesKey), std::vector<int>({5}))
        << "doubles, ids out of range and items of another form are dropped";

    // Pushing the id that is already in front still has to report success. The eight different ids
    // that follow then push 88 out, since the list has room for eight, newest first.
    for (int i = 0; i < 9; ++i)
        ASSERT_TRUE(store.pushRecent(88));
    for (int id : {1, 2, 3, 4, 5, 6, 7, 8})
        ASSERT_TRUE(store.pushRecent(id));
    EXPECT_EQ(store.loadIds(IconFavourites::recentKey), std::vector<int>({8, 7, 6, 5, 4, 3, 2, 1}));
    EXPECT_EQ(onDisk(home, IconFavourites::recentKey), "i:8,i:7,i:6,i:5,i:4,i:3,i:2,i:1")
        << "on disk before the call returns";

    // Favourites grow at the end, unlike the recent list, which grows at the front: 5 is joined by
    // 88 and 12, and taking 5 out leaves 88, 12. The returned true does not mean "is now a
    // favourite", as the call that removes 5 returns it too.
    ASSERT_TRUE(store.toggleFavourite(88));
    ASSERT_TRUE(store.toggleFavourite(12));
    EXPECT_EQ(store.loadIds(IconFavourites::favouritesKey), std::vector<int>({5, 88, 12}));
    ASSERT_TRUE(store.toggleFavourite(5));
    EXPECT_EQ(onDisk(home, IconFavourites::favouritesKey), "i:88,i:12");
    EXPECT_TRUE(store.isFavourite(88));
    EXPECT_FALSE(store.isFavourite(5));
}

TEST(IconPicker, ANewPickerInTheNextRunShowsTheFavouritesAndRecentOfTheLastOne)
{
    X11Support::tolerateXErrors();
    // Declared outside the block because the first home is gone by the time the text is written
    // into the next one.
    juce::String written;
    {
        TempHome first;
        MixerStrips mixer;
        ChannelStrip strip(mixer, ChannelType::audio, 1);
        {
            IconPicker picker(strip, mixer.iconFavourites(), {});
            picker.choose(88);
            picker.choose(89);
            mixer.iconFavourites()->toggleFavourite(190);
        }
        // Read while the first mixer is still alive, so whatever a store might write only on
        // destruction would be missing here and fail the test.
        written = first.data().getChildFile("IconPicker.settings").loadFileAsString();
    }
    // Another home holding only that file: nothing but the file can carry the lists over.
    TempHome next;
    writeFile(next.data().getChildFile("IconPicker.settings"), written);
    MixerStrips mixer;
    ChannelStrip strip(mixer, ChannelType::audio, 1);
    // The picker reads the stored lists while it is constructed; no rebuild is needed before the
    // sections are checked. 89 was chosen after 88 and so stands before it.
    IconPicker picker(strip, mixer.iconFavourites(), {});
    EXPECT_EQ(sectionIds(picker, "Favorites"), std::vector<int>({190}));
    EXPECT_EQ(sectionIds(picker, "Recent"), std::vector<int>({89, 88}));
    EXPECT_EQ(tileIds(picker).front(), 190) << "the favourites come first";
}

TEST(IconPicker, TwoMixersKeepTheirIconsInTheFolderEachFirstAskedIn)
{
    X11Support::tolerateXErrors();
    TempHome first;
    MixerStrips firstMixer;
    ChannelStrip firstStrip(firstMixer, ChannelType::audio, 1);
    {
        // This first call to iconFavourites() ties the first mixer to the first home. All later
        // pickers on that mixer go through the same store, whichever home is current by then.
        IconPicker picker(firstStrip, firstMixer.iconFavourites(), {});
        ASSERT_TRUE(picker.toggleFavourite(88));
    }
    {
        // From here to the end of the block the second home is the current one, so a mixer that
        // asks for its store now gets a different folder.
        TempHome second;
        MixerStrips secondMixer;
        ChannelStrip secondStrip(secondMixer, ChannelType::audio, 1);
        IconPicker secondPicker(secondStrip, secondMixer.iconFavourites(), {});
        // The 88 stored a moment ago must not show up here; if both mixers shared one store, it
        // would.
        EXPECT_EQ(sectionIds(secondPicker, "Favorites"), std::vector<int>());
        ASSERT_TRUE(secondPicker.toggleFavourite(190));

        // The first window opens its picker again while the second one's home is the current one.
        IconPicker again(firstStrip, firstMixer.iconFavourites(), {});
        EXPECT_EQ(sectionIds(again, "Favorites"), std::vector<int>({88}));
        ASSERT_TRUE(again.toggleFavourite(5));
        again.choose(89);

        // The second picker was filled before the first mixer's latest changes. Without reading
        // the store again the checks below would only see the old sections and could not notice a
        // mix-up.
        secondPicker.rebuildSections();
        EXPECT_EQ(sectionIds(secondPicker, "Favorites"), std::vector<int>({190}));
        EXPECT_EQ(sectionIds(secondPicker, "Recent"), std::vector<int>());
        EXPECT_EQ(onDisk(second, IconFavourites::favouritesKey), "i:190");
        EXPECT_EQ(onDisk(second, IconFavourites::recentKey), "");
    }
    // The second home is gone now, and the first mixer still finds all it wrote during the block:
    // 5 added behind 88, and 89 as the only recent icon.
    IconPicker last(firstStrip, firstMixer.iconFavourites(), {});
    EXPECT_EQ(sectionIds(last, "Favorites"), std::vector<int>({88, 5}));
    EXPECT_EQ(sectionIds(last, "Recent"), std::vector<int>({89}));
    EXPECT_EQ(onDisk(first, IconFavourites::favouritesKey), "i:88,i:5");
    EXPECT_EQ(onDisk(first, IconFavourites::recentKey), "i:89");
}

TEST(IconPicker, SectionsAndTheSearchFindIconsByNameSynonymOrCategory)
{
    // The mixer may be created before the TempHome, because it settles on a folder only when
    // iconFavourites() is first called, which is further down.
    MixerStrips mixer;
    X11Support::tolerateXErrors();
    TempHome home;
    ChannelStrip strip(mixer, ChannelType::audio, 1);
    IconPicker picker(strip, mixer.iconFavourites(), {});

    // Nothing stored: an empty Favorites with its hint, no Recent, then the 19 categories.
    auto titles = sectionTitles(picker);
    // Favorites plus 19 categories make 20. Favorites is listed even when empty, while an empty
    // Recent is left out.
    ASSERT_EQ(titles.size(), 20);
    EXPECT_EQ(titles[0], "Favorites");
    EXPECT_EQ(titles[1], "Vocal - solo");
    EXPECT_EQ(titles[19], "Line icons");
    EXPECT_FALSE(titles.contains("Recent"));
    EXPECT_FALSE(titles.contains("Other"));
    const auto& rows = picker.getCats().rows;
    // The 20 sections and one separator make 21 rows. From the first category on, a row's index is
    // therefore one higher than that of its section.
    ASSERT_EQ(rows.size(), 21u);
    EXPECT_TRUE(rows[1].isSeparator) << "one separator before the first category";
    EXPECT_EQ(rows[2].label, "Vocal") << "the long name is shortened in the list";
    EXPECT_EQ(rows[2].count, 8);
    int separators = 0;
    for (const auto& r : rows)
        separators += r.isSeparator ? 1 : 0;
    EXPECT_EQ(separators, 1);
    EXPECT_TRUE(picker.getCats().isVisible());

    search(picker, "KICK");
    const auto kick = tileIds(picker);
    search(picker, "kick");
    EXPECT_EQ(tileIds(picker), kick) << "letter case does not count";
    // The order is that of the categories and not of the ids, or 5 would stand before 88.
    EXPECT_EQ(kick, std::vector<int>({88, 5})) << "catalogue order: Drums before Line icons";
    EXPECT_FALSE(picker.getCats().isVisible());
    EXPECT_EQ(picker.getViewport().getX(), 0) << "the grid takes the full width while searching";

    // Every word has to match. If one were enough, "drum" would bring in 89 here, which the next
    // query shows to be an icon that matches both "snare" and "drum".
    search(picker, "  kick   drum ");
    EXPECT_EQ(tileIds(picker), kick) << "blanks around and between the words do not count";
    search(picker, "snare drum");
    EXPECT_EQ(tileIds(picker), std::vector<int>({89, 6}));

    search(picker, "mic");
    const auto mic = tileIds(picker);
    // The two loops check opposite things: the first that known icons are found, whether by name
    // or by synonym, the second that nothing is listed whose search text lacks the letters.
    // Neither fixes the full list, so new icons do not break the test.
    for (int id : {81, 36, 87, 76, 77})
        EXPECT_NE(std::find(mic.begin(), mic.end(), id), mic.end()) << ChannelIcons::name(id);
    for (int id : mic)
        EXPECT_TRUE(ChannelIcons::searchText(id).toLowerCase().contains("mic")) << id;

    search(picker, "percussion");
    // Looks at this one section only, since the word may also match icons that belong to other
    // categories.
    const auto percussion = sectionIds(picker, "Percussion");
    EXPECT_EQ(percussion.size(), 20u) << "a word of a category's name lists the whole category";

    search(picker, "   ");
    EXPECT_EQ(sectionTitles(picker), titles) << "blanks only are no query";

    search(picker, "xylophonezz");
    // With no hit everything goes, even the Favorites section that is otherwise kept when empty.
    // The grid still holds the query, though it has no tile to show.
    EXPECT_TRUE(picker.getGrid().tiles.empty());
    EXPECT_TRUE(picker.getSections().empty());
    EXPECT_TRUE(picker.getCats().rows.empty());
    EXPECT_EQ(picker.getGrid().searchText, "xylophonezz");
}

TEST(IconPicker, HoveringPreviewsTheIconInTheStripUntilThePickerGoes)
{
    MixerStrips mixer;
    X11Support::tolerateXErrors();
    TempHome home;
    ChannelStrip strip(mixer, ChannelType::audio, 1);
    strip.setIcon(5);
    {
        IconPicker picker(strip, mixer.iconFavourites(), {});
        auto& grid = picker.getGrid();
        // The reference points into the grid's own list, so it is good only until the sections are
        // rebuilt. Nothing in this block searches or toggles a favourite.
        const auto& tile = grid.tiles[3];
        // The handler is called directly with a position in the grid's own coordinates, so the
        // test needs neither a window nor a real pointer.
        grid.mouseMove(mouseEventOn(grid, tile.bounds().getCentre().toFloat()));
        EXPECT_EQ(strip.iconPreview, tile.id);
        EXPECT_EQ(grid.getTooltip(), ChannelIcons::name(tile.id));
        EXPECT_EQ(picker.statusText(), "Preview: " + ChannelIcons::name(tile.id));
        // This point lies in the margin before the first tile. -1 stands for no preview, because 0
        // is already taken as the value for a strip without an icon.
        grid.mouseMove(mouseEventOn(grid, {2.0f, 2.0f}));
        EXPECT_EQ(strip.iconPreview, -1) << "over no tile, with no focus tile";
        EXPECT_EQ(picker.statusText(), "Selected: Kick");
        // Hovers once more so that a preview is active when the picker is destroyed; otherwise the
        // check after the block would hold without the picker doing anything.
        grid.mouseMove(mouseEventOn(grid, tile.bounds().getCentre().toFloat()));
        EXPECT_EQ(strip.iconPreview, tile.id);
    }
    EXPECT_EQ(strip.iconPreview, -1) << "the picker's end restores the strip's own icon";
    EXPECT_EQ(strip.getIcon(), 5);
}

TEST(IconPicker, TheTileMenuTogglesAFavouriteInPlaceAndChoosesTheIcon)
{
    MixerStrips mixer;
    X11Support::tolerateXErrors();
    TempHome home;
    ChannelStrip strip(mixer, ChannelType::audio, 1);
    // Starts at -1 because 0 is a real result, the one the None button delivers.
    int chosen = -1;
    IconPicker picker(strip, mixer.iconFavourites(), [&](int id) { chosen = id; });
    auto items = [&](int id)
    {
        juce::StringArray texts;
        // The menu is kept in a local variable because the iterator walks it in place and needs it
        // alive until the loop ends.
        const auto menu = picker.tileMenu(id);
        for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
            texts.add(juce::String(it.getItem().itemID) + " " + it.getItem().text);
        return texts;
    };
    EXPECT_EQ(items(88), juce::StringArray({"1 Add to Favorites", "2 Choose this icon"}));
    search(picker, "drum");
    // The second argument says whether the tile was a favourite when its menu was shown, the third
    // is the chosen item: 1 toggles the favourite, 2 chooses the icon and 0 means the menu was
    // dismissed.
    for (int id : {88, 89, 90})
        picker.tileMenuResult(id, false, 1);
    EXPECT_EQ(picker.searchBox().getText(), "drum") << "the search stays";
    // The search has to be cleared before Favorites can be read as a section of its own again.
    search(picker, "");
    EXPECT_EQ(sectionIds(picker, "Favorites"), std::vector<int>({88, 89, 90}));
    EXPECT_EQ(items(89), juce::StringArray({"1 Remove from Favorites", "2 Choose this icon"}));
    picker.tileMenuResult(89, true, 1);
    EXPECT_EQ(sectionIds(picker, "Favorites"), std::vector<int>({88, 90})) << "the others keep their order";
    picker.tileMenuResult(89, false, 0);
    EXPECT_EQ(chosen, -1) << "a dismissed menu does nothing";
    picker.tileMenuResult(201, false, 2);
    EXPECT_EQ(chosen, 201);
    EXPECT_EQ(mixer.iconFavourites()->loadIds(IconFavourites::recentKey), std::vector<int>({201}));
    picker.noneButton().triggerClick();
    // triggerClick() posts the click, so the callback runs only once messages are pumped. The menu
    // result above called back directly and needed no wait.
    ASSERT_TRUE(pumpMessagesUntil([&] { return chosen == 0; }, 5000));
    EXPECT_EQ(mixer.iconFavourites()->loadIds(IconFavourites::recentKey), std::vector<int>({201}))
        << "None is no recent icon";

    // A favourite that cannot be written says so in the status line.
    home.data().deleteRecursively();
    // A plain file now has the folder's path, so no settings file can be created below it. Unlike
    // taking away write permission, this also fails for a user whom permissions do not stop.
    writeFile(home.data(), "in the way");
    picker.tileMenuResult(114, false, 1);
    EXPECT_TRUE(picker.statusText().contains("could not be saved")) << picker.statusText();
}

TEST(IconPicker, AScreenReaderHearsWhatTheIconAndTileMenusDid)
{
    MixerStrips mixer;
    X11Support::tolerateXErrors();
    TempHome home;
    ScreenReaderRunning reader;
    ChannelStrip strip(mixer, ChannelType::audio, 1);
    // The strip is the source to listen to for its own menu; the picker gets its own call below,
    // before its messages are expected.
    reader.listensTo(strip);
    strip.setIcon(88);
    strip.handleIconMenuItem(1);
    EXPECT_TRUE(reader.heard("Icon copied"));
    // Deletes before pasting, so that the 88 found at the end can only have come from the
    // clipboard and not from the icon the strip had.
    strip.handleIconMenuItem(3);
    EXPECT_TRUE(reader.heard("Icon deleted"));
    strip.handleIconMenuItem(2);
    EXPECT_TRUE(reader.heard("Icon pasted"));
    EXPECT_EQ(strip.getIcon(), 88);

    IconPicker picker(strip, mixer.iconFavourites(), {});
    reader.listensTo(picker);
    picker.tileMenuResult(90, false, 1);
    EXPECT_TRUE(reader.heard("Added to Favorites"));
    picker.tileMenuResult(90, true, 1);
    EXPECT_TRUE(reader.heard("Removed from Favorites"));
}

TEST(IconPicker, ScrollingTheGridSelectsTheCategoryInView)
{
    MixerStrips mixer;
    X11Support::tolerateXErrors();
    TempHome home;
    ChannelStrip strip(mixer, ChannelType::audio, 1);
    IconPicker picker(strip, mixer.iconFavourites(), {});
    auto& cats = picker.getCats();
    // Finds a row by its label, since the separator shifts the rows against the sections. An
    // unknown label gives -1.
    auto rowOf = [&](const juce::String& label)
    {
        for (size_t r = 0; r < cats.rows.size(); ++r)
            if (cats.rows[r].label == label)
                return (int) r;
        return -1;
    };
    const auto& sections = picker.getSections();
    const auto guitar = std::find_if(sections.begin(), sections.end(),
                                     [](const IconPicker::Section& s) { return s.title == "Guitar"; });
    ASSERT_NE(guitar, sections.end());
    // Five pixels below its top Guitar is the last section to have started, so its row is
    // selected. Twenty pixels above it, Guitar is in view but begins below the upper edge, and
    // Bass, the section before it, counts.
    picker.getViewport().setViewPosition(0, guitar->top + 5);
    EXPECT_EQ(cats.selectedRow, rowOf("Guitar"));
    picker.getViewport().setViewPosition(0, guitar->top - 20);
    EXPECT_EQ(cats.selectedRow, rowOf("Bass")) << "the last section that starts above the view's top";
}

TEST(IconPicker, AQueryThatFindsNothingSaysSoAcrossTheWholeWidth)
{
    MixerStrips mixer;
    X11Support::tolerateXErrors();
    TempHome home;
    ChannelStrip strip(mixer, ChannelType::audio, 1);
    IconPicker picker(strip, mixer.iconFavourites(), {});
    search(picker, "theremin");
    // The view starts at x 0 and takes the full 560, because the category list is hidden during a
    // search. The areas checked below are derived from this rectangle.
    EXPECT_EQ(picker.getViewport().getBounds(), juce::Rectangle<int>(0, 40, 560, 360));
    // The picture is taken at twice the size, so its coordinates are doubled. The view's centre at
    // 280, 220 becomes 560, 440, which is the middle of the first area below; the second area lies
    // beneath the text and must hold none of its colour.
    const auto shot = picker.createComponentSnapshot(picker.getLocalBounds(), true, 2.0f);
    ASSERT_TRUE(saveArtefact(shot, "icon-picker-no-match").existsAsFile());
    // The two lines of text sit in the middle of the grid, in the dim text colour.
    EXPECT_GT(countPixelsNear(shot, {280, 400, 560, 80}, Theme::textDim, 30), 100);
    EXPECT_EQ(countPixelsNear(shot, {40, 600, 1040, 180}, Theme::textDim, 30), 0);
}

TEST(IconPicker, SettingAnIconCarriesADefaultOrIconNameAlongAndLeavesAChosenNameAlone)
{
    MixerStrips mixer;
    X11Support::tolerateXErrors();
    ChannelStrip strip(mixer, ChannelType::audio, 3);
    ASSERT_EQ(strip.getName(), "Audio 3");
    // The name follows the icon as long as it is the default name or the old icon's name, which
    // holds for each step up to the delete.
    strip.setIcon(88);
    EXPECT_EQ(strip.getName(), "Kick");
    strip.setIcon(89);
    EXPECT_EQ(strip.getName(), "Snare") << "still the old icon's name";
    strip.handleIconMenuItem(3);
    EXPECT_EQ(strip.getIcon(), 0);
    EXPECT_EQ(strip.getName(), "Audio 3") << "Delete Icon gives the default name back";
    // "Lead" is neither the default nor the name of an icon, so from here on both setting and
    // removing an icon leave it alone.
    strip.setName("Lead");
    strip.setIcon(81);
    EXPECT_EQ(strip.getName(), "Lead");
    strip.setIcon(0);
    EXPECT_EQ(strip.getName(), "Lead");
}

TEST(IconPicker, TheIconMenuCopiesPastesAndDeletesOnTheSelectionItBelongsTo)
{
    MixerStrips mixer;
    X11Support::tolerateXErrors();
    // Emptied explicitly, so that the first check does not depend on what the clipboard holds at
    // the start.
    mixer.model().iconClipboard() = 0;
    ChannelStrip a(mixer, ChannelType::audio, 1), b(mixer, ChannelType::audio, 2),
        c(mixer, ChannelType::audio, 3), d(mixer, ChannelType::audio, 4);
    // Writes one digit for each of the items Copy, Paste and Delete, 1 when enabled. "101" is a
    // strip with an icon and an empty clipboard, "010" a strip without an icon after something was
    // copied.
    auto enabled = [](const ChannelStrip& strip)
    {
        juce::String states;
        const auto menu = strip.iconMenu();
        for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
            if (it.getItem().itemID >= 1 && it.getItem().itemID <= 3)
                states << (it.getItem().isEnabled ? "1" : "0");
        return states;
    };
    a.setIcon(0);
    EXPECT_EQ(enabled(a), "000") << "no icon and nothing copied";
    // The result tells that the id belongs to this menu, not that anything changed; an unknown id
    // such as 777 below returns false.
    EXPECT_TRUE(a.handleIconMenuItem(2));
    EXPECT_EQ(a.getIcon(), 0) << "paste with an empty clipboard does nothing";

    d.setIcon(130);
    EXPECT_EQ(enabled(d), "101");
    d.handleIconMenuItem(1);
    EXPECT_EQ(mixer.model().iconClipboard(), 130);
    EXPECT_EQ(enabled(a), "010");

    for (auto* s : {&a, &b, &c})
        s->setSelected(true);
    // The paste is called on b alone, yet a and c change with it because b is part of the
    // selection.
    b.handleIconMenuItem(2);
    for (auto* s : {&a, &b, &c})
        EXPECT_EQ(s->getIcon(), 130) << s->getName();
    EXPECT_EQ(d.getIcon(), 130);

    d.handleIconMenuItem(3);
    EXPECT_EQ(d.getIcon(), 0) << "a strip outside the selection changes alone";
    EXPECT_EQ(a.getIcon(), 130);

    std::set<int> ids;
    const auto menu = a.iconMenu();
    // The second argument makes the iterator go into submenus too, so an item is found wherever
    // the menu places it.
    for (juce::PopupMenu::MenuItemIterator it(menu, true); it.next();)
        ids.insert(it.getItem().itemID);
    EXPECT_TRUE(ids.count(50) == 1) << "the Icon element's show/hide item";
    for (int id = 9901; id <= 9906; ++id)
        EXPECT_TRUE(ids.count(id) == 1) << id;
    EXPECT_TRUE(a.handleIconMenuItem(9901)) << "the channel items are carried out from the icon menu too";
    EXPECT_FALSE(a.handleIconMenuItem(777));
}

TEST(IconPicker, AWriteThatFailsKeepsThePickerOpenAndSaysSo)
{
    MixerStrips mixer;
    X11Support::tolerateXErrors();
    TempHome home;
    PopupGuard popups{mixer};
    // A file where the settings folder belongs: the settings cannot be written.
    writeFile(home.data(), "in the way");
    ChannelStrip strip(mixer, ChannelType::audio, 1);
    strip.setBounds(0, 0, 100, 760);
    strip.showIconPicker();
    auto* picker = dynamic_cast<IconPicker*>(GlassPopup::current()->getContent());
    ASSERT_NE(picker, nullptr);
    // Becomes null if the choice deletes the picker, so the check below stops the test before the
    // plain pointer is used again.
    juce::Component::SafePointer<IconPicker> safe(picker);

    picker->choose(88);
    EXPECT_EQ(strip.getIcon(), 88) << "the icon itself is set";
    ASSERT_NE(safe, nullptr);
    EXPECT_NE(GlassPopup::current(), nullptr) << "the picker stays open";
    EXPECT_TRUE(picker->statusText().contains("could not be saved")) << picker->statusText();
    EXPECT_TRUE(picker->statusText().contains("IconPicker.settings"));

    // The way cleared, the next choice is saved and the picker closes.
    home.data().deleteFile();
    picker->choose(89);
    EXPECT_TRUE(pumpMessagesUntil([] { return GlassPopup::current() == nullptr; }, 5000));
    EXPECT_EQ(strip.getIcon(), 89);
    // 88 is here although its own write failed: the failed entry was kept and went out with the
    // next write that worked.
    EXPECT_EQ(onDisk(home, IconFavourites::recentKey), "i:89,i:88");
}

class IconPickerOnScreen : public WindowManagedTest
{
protected:
    // As a member of the fixture the mixer outlives all locals of a test, including the PopupGuard
    // that refers to it and the strips made from it.
    MixerStrips mixer;
    /** Opens the strip's picker and waits until its search box has the keyboard focus. */
    IconPicker* open(ChannelStrip& strip)
    {
        // Returns null both when no pop-up appears and when the focus does not arrive within ten
        // seconds, so callers have to check the result before they send a key.
        strip.showIconPicker();
        auto* popup = GlassPopup::current();
        if (popup == nullptr)
            return nullptr;
        auto* picker = dynamic_cast<IconPicker*>(popup->getContent());
        const bool focused = pumpMessagesUntil(
            [&]
            {
                // Asks again on every pass, because a window can get the focus only once the
                // window manager has shown and activated it, and an early request may come to
                // nothing.
                if (!picker->searchBox().hasKeyboardFocus(false))
                    picker->searchBox().grabKeyboardFocus();
                return picker->searchBox().hasKeyboardFocus(false);
            },
            10000);
        return focused ? picker : nullptr;
    }

    static void press(IconPicker& picker, int key, juce::juce_wchar character = 0)
    {
        // Goes through the window's peer, so the key reaches whatever has the focus, as a real key
        // would. The picker must still be on screen, since there is no peer otherwise. Letters
        // need the character as well for the text box to insert them.
        picker.getPeer()->handleKeyPress(juce::KeyPress(key, juce::ModifierKeys(), character));
    }
};

TEST_F(IconPickerOnScreen, TheKeyboardMovesThroughTheTilesPreviewsAndChooses)
{
    TempHome home;
    PopupGuard popups{mixer};
    ChannelStrip strip(mixer, ChannelType::audio, 2);
    strip.setBounds(0, 0, 100, 760);
    auto* picker = open(strip);
    ASSERT_NE(picker, nullptr);
    auto& grid = picker->getGrid();
    // This reference belongs to the first picker and must not be used once that one has closed.
    auto& tiles = grid.tiles;
    ASSERT_EQ(tiles.front().id, 76) << "no favourites yet: Vocal - solo comes first";

    press(*picker, juce::KeyPress::downKey);
    EXPECT_EQ(grid.focusIndex, 0) << "Down from the search box";
    EXPECT_TRUE(grid.hasKeyboardFocus(false));
    EXPECT_EQ(strip.iconPreview, 76) << "the strip previews the focused tile";
    EXPECT_TRUE(picker->statusText().endsWith("Podium Mic"));

    press(*picker, juce::KeyPress::rightKey);
    EXPECT_EQ(grid.focusIndex, 1);
    press(*picker, juce::KeyPress::leftKey);
    // Pressed twice from tile 1: the first press reaches tile 0 and the second has nowhere to go.
    press(*picker, juce::KeyPress::leftKey);
    EXPECT_EQ(grid.focusIndex, 0) << "clamped at the first tile";
    press(*picker, juce::KeyPress::endKey);
    EXPECT_EQ(grid.focusIndex, (int) tiles.size() - 1);
    EXPECT_TRUE(picker->getViewport().getViewArea().contains(tiles.back().bounds()))
        << "the view follows the focus";
    press(*picker, juce::KeyPress::downKey);
    EXPECT_EQ(grid.focusIndex, (int) tiles.size() - 1) << "Down on the last row stays";
    press(*picker, juce::KeyPress::homeKey);
    EXPECT_EQ(grid.focusIndex, 0);

    // Down goes to the next row's tile nearest below; Up from the first row back to the search box.
    press(*picker, juce::KeyPress::rightKey);
    press(*picker, juce::KeyPress::downKey);
    const auto& below = tiles[(size_t) grid.focusIndex];
    EXPECT_GT(below.y, tiles[1].y);
    // The same x and a larger y show that the focus moved straight down a row instead of on to the
    // next tile in order.
    EXPECT_EQ(below.x, tiles[1].x);
    press(*picker, juce::KeyPress::upKey);
    EXPECT_EQ(grid.focusIndex, 1);
    press(*picker, juce::KeyPress::upKey);
    EXPECT_TRUE(picker->searchBox().hasKeyboardFocus(false));

    // Return in the search box chooses the first tile shown.
    press(*picker, 'k', 'k');
    press(*picker, 'i', 'i');
    press(*picker, 'c', 'c');
    press(*picker, 'k', 'k');
    EXPECT_EQ(picker->searchBox().getText(), "kick");
    // "kick" finds 88 and then 5, so Return takes 88. The picker is gone after this, and the
    // pointer must be set anew before its next use.
    press(*picker, juce::KeyPress::returnKey);
    ASSERT_TRUE(pumpMessagesUntil([] { return GlassPopup::current() == nullptr; }, 5000));
    EXPECT_EQ(strip.getIcon(), 88);
    EXPECT_EQ(strip.getName(), "Kick");
    EXPECT_EQ(strip.iconPreview, -1);
    EXPECT_EQ(mixer.iconFavourites()->loadIds(IconFavourites::recentKey), std::vector<int>({88}));

    // Escape leaves the strip's own icon; Space on a focused tile chooses it.
    picker = open(strip);
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->getGrid().tiles.front().id, 88) << "Recent comes first now";
    press(*picker, juce::KeyPress::downKey);
    // Moves to the second tile because the first is 88, the strip's own icon; only a different one
    // shows that the preview is really dropped on Escape.
    press(*picker, juce::KeyPress::rightKey);
    EXPECT_EQ(strip.iconPreview, picker->getGrid().tiles[1].id);
    press(*picker, juce::KeyPress::escapeKey);
    ASSERT_TRUE(pumpMessagesUntil([] { return GlassPopup::current() == nullptr; }, 5000));
    EXPECT_EQ(strip.iconPreview, -1);
    EXPECT_EQ(strip.getIcon(), 88);

    picker = open(strip);
    ASSERT_NE(picker, nullptr);
    press(*picker, juce::KeyPress::downKey);
    press(*picker, juce::KeyPress::rightKey);
    // Noted before the key is pressed, as the picker and its tiles are gone afterwards.
    const int second = picker->getGrid().tiles[1].id;
    press(*picker, juce::KeyPress::spaceKey);
    ASSERT_TRUE(pumpMessagesUntil([] { return GlassPopup::current() == nullptr; }, 5000));
    EXPECT_EQ(strip.getIcon(), second);
}

TEST_F(IconPickerOnScreen, AScreenReaderReadsTheTilesAndCategoriesAndChoosesByPressing)
{
    TempHome home;
    PopupGuard popups{mixer};
    ASSERT_TRUE(mixer.iconFavourites()->toggleFavourite(89));
    ChannelStrip strip(mixer, ChannelType::audio, 1);
    strip.setBounds(0, 0, 100, 760);
    strip.setIcon(76);
    auto* picker = open(strip);
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->getTitle(), "Channel icon");

    // Read from the pop-up's window, as a screen reader finds it: the tiles in view, in grid order.
    auto& window = *GlassPopup::current();
    auto shownTiles = [&]
    {
        std::vector<int> ids;
        // The visible part in the grid's own coordinates, the same ones the tile bounds use, so
        // the two can be compared directly.
        const auto view = picker->getViewport().getViewArea();
        for (const auto& t : picker->getGrid().tiles)
            if (view.intersects(t.bounds()))
                ids.push_back(t.id);
        return ids;
    };
    // (The framework leaves out what lies outside the window, and may count a row the view cuts.)
    auto tiles = accessibleItems(window, juce::AccessibilityRole::radioButton);
    const auto expected = shownTiles();
    // The lower bound makes sure that no visible tile is missing. The upper one fails if tiles far
    // outside the view are handed to the reader as well.
    ASSERT_GE(tiles.size(), expected.size());
    ASSERT_LT(tiles.size(), 100u);
    ASSERT_GT(expected.size(), 20u);
    int checked = 0;
    for (size_t i = 0; i < tiles.size(); ++i)
    {
        EXPECT_EQ(tiles[i]->getTitle(), ChannelIcons::name(picker->getGrid().tiles[i].id)) << i;
        EXPECT_TRUE(tiles[i]->getCurrentState().isCheckable());
        if (tiles[i]->getCurrentState().isChecked())
        {
            ++checked;
            EXPECT_EQ(tiles[i]->getTitle(), "Podium Mic") << "the strip's own icon";
        }
    }
    // 76 is the strip's icon and, being the first of the vocals, comes right after the single
    // favourite. Checked means the current icon, not a favourite.
    EXPECT_EQ(checked, 1);
    EXPECT_EQ(tiles[0]->getTitle(), "Snare") << "the favourite comes first";
    EXPECT_EQ(tiles[0]->getDescription(), "Favorite");
    EXPECT_EQ(tiles[1]->getDescription(), "") << "Podium Mic is no favourite";

    const auto rows = accessibleItems(window, juce::AccessibilityRole::listItem);
    ASSERT_GE(rows.size(), 5u);
    EXPECT_EQ(rows[0]->getTitle(), "Favorites, 1");
    EXPECT_EQ(rows[1]->getTitle(), "Vocal, 8");
    // The separator is no list item, so Drums is at index 3 here although it is one further down
    // in the list's own rows.
    EXPECT_EQ(rows[3]->getTitle(), "Drums, 9");
    auto* drums = rows[3];
    EXPECT_TRUE(rows.front()->getCurrentState().isSelected());
    EXPECT_FALSE(drums->getCurrentState().isSelected());
    ASSERT_TRUE(drums->getActions().invoke(juce::AccessibilityActionType::press));
    EXPECT_TRUE(drums->getCurrentState().isSelected());
    const auto& sections = picker->getSections();
    const auto drumSection = std::find_if(sections.begin(), sections.end(),
                                          [](const IconPicker::Section& s) { return s.title == "Drums"; });
    ASSERT_NE(drumSection, sections.end());
    EXPECT_EQ(picker->getViewport().getViewPositionY(), drumSection->top) << "the grid shows the Drums";

    // The reader now meets the drums, and pressing one chooses it from the message loop.
    tiles = accessibleItems(window, juce::AccessibilityRole::radioButton);
    ASSERT_GE(tiles.size(), shownTiles().size());
    ASSERT_LT(tiles.size(), 100u);
    const auto snare = std::find_if(tiles.begin(), tiles.end(),
                                    [](juce::AccessibilityHandler* h) { return h->getTitle() == "Snare"; });
    ASSERT_NE(snare, tiles.end());
    EXPECT_EQ((*snare)->getDescription(), "Favorite") << "a favourite in its category too";
    ASSERT_TRUE((*snare)->getActions().invoke(juce::AccessibilityActionType::press));
    // Choosing closes the picker and so removes the very item being pressed. Posting the choice
    // lets the reader's call return first.
    EXPECT_EQ(strip.getIcon(), 76) << "posted, not run inside the reader's call";
    ASSERT_TRUE(pumpMessagesUntil([] { return GlassPopup::current() == nullptr; }, 5000));
    EXPECT_EQ(strip.getIcon(), 89);
    EXPECT_EQ(strip.getName(), "Snare");
}

TEST_F(IconPickerOnScreen, ThePictureShowsFavouritesRecentCategoriesAndTheHoveredTile)
{
    TempHome home;
    PopupGuard popups{mixer};
    for (int id : {81, 88, 201})
        ASSERT_TRUE(mixer.iconFavourites()->toggleFavourite(id));
    // Favourites keep their order and recent icons run newest first, so the first tiles are 81,
    // 88, 201, 114, 90, 89. Index 1 is the strip's icon, index 4 is 90 from Recent and index 0 is
    // neither.
    for (int id : {89, 90, 114})
        ASSERT_TRUE(mixer.iconFavourites()->pushRecent(id));
    ChannelStrip strip(mixer, ChannelType::audio, 1);
    strip.setBounds(0, 0, 100, 760);
    strip.setIcon(88);
    auto* picker = open(strip);
    ASSERT_NE(picker, nullptr);
    auto& grid = picker->getGrid();
    grid.hoverIndex = 4;
    // The hover index alone only colours the tile; this call brings the preview into the strip and
    // the status line, as a mouse move would.
    picker->setPreview(4);
    picker->getGrid().repaint();

    // The whole pop-up for the eye; the picker alone for the checks.
    auto& popup = *GlassPopup::current();
    ASSERT_TRUE(saveArtefact(popup.createComponentSnapshot(popup.getLocalBounds(), true, 2.0f), "icon-picker")
                    .existsAsFile());
    const auto shot = picker->createComponentSnapshot(picker->getLocalBounds(), true, 2.0f);
    EXPECT_TRUE(picker->statusText().startsWith("Preview: "));

    // The current icon's tile is filled and outlined, the hovered one filled in the hover colour.
    const auto origin = grid.getBoundsInParent().getPosition() + picker->getViewport().getPosition();
    // Turns a tile's bounds into pixels of the picture: moved from the grid into the picker, drawn
    // in by 3 to leave out the border, then doubled for the scale of 2.
    auto tileArea = [&](int index) { return (grid.tiles[(size_t) index].bounds() + origin).reduced(3) * 2; };
    EXPECT_GT(countPixelsNear(shot, tileArea(1), Theme::buttonDown, 6), 200) << "88, the current icon";
    EXPECT_GT(countPixelsNear(shot, tileArea(4), Theme::buttonHover, 6), 200) << "hovered";
    // A small number is allowed instead of none, since the pixels of a drawn icon may come near
    // the colour by chance.
    EXPECT_LT(countPixelsNear(shot, tileArea(0), Theme::buttonDown, 6), 50) << "81, neither";
    // Icons are drawn: the bright glyph colour shows in the current tile.
    EXPECT_GT(countPixelsNear(shot, tileArea(1), Theme::textBright, 40), 20);
}
