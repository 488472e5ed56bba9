/*
 * Drives the main window's Edit and View menus through the ids their items carry, then checks the
 * result in the mixer model, the strips and the stored settings. Most tests share a fixture that
 * builds a window with eight strips and empties the selection around each test. A built menu is a
 * snapshot of its ticks and enabled states, so a test builds it again after changing something.
 * Two plain tests make their own windows: one opens the real popups on screen, the other ends a
 * window and starts a second on the same settings home.
 */
#include <gtest/gtest.h>

#include "app/TessaroLookAndFeel.h"
#include "app/Theme.h"
#include "app/WindowServices.h"
#include "effects/framework/ui/FxChainLayout.h"
#include "mainwindow/MainComponent.h"
#include "strip/ChannelStrip.h"
#include "strip/StripControls.h"
#include "support/Alerts.h"
#include "support/Artefacts.h"
#include "support/ChannelRecord.h"
#include "support/MainWindowOnScreen.h"
#include "support/MainWindowRig.h"
#include "support/MenuItems.h"
#include "support/MessagePump.h"
#include "support/MixerSettingsFile.h"
#include "support/ScaleGuard.h"
#include "support/SessionMain.h"
#include "support/StripLayoutGuard.h"
#include "support/ThemeGuard.h"
#include "support/X11Support.h"

#include <set>

namespace
{
/** A main window with the strips' shared view settings put back afterwards. */
class ViewMenus : public ::testing::Test
{
protected:
    // The constructor body runs once rig is built and the destructor body before rig is torn down,
    // so main() is valid in both.
    ViewMenus() { main().mixerModel().deselectAll(); }
    ~ViewMenus() override { main().mixerModel().deselectAll(); }

    // The index is the position in the strip row, not a channel number, and is not range-checked.
    // It is looked up on each call, so after a deletion the same index can mean another strip; a
    // test that has to hold on to one keeps its address instead.
    ChannelStrip& strip(size_t index) const { return *rig.main->getStrips()[index]; }
    MainComponent& main() const { return *rig.main; }
    // Settings are compared as text: a flag reads "0" or "1" and a width is its plain decimal
    // digits.
    juce::String saved(const char* key) const { return MixerSettingsFile::saved(rig.home, key); }

    // Members are destroyed in reverse order, so the window in rig goes first and the scale and
    // theme guards act after it. Declaring rig above them would turn that round.
    ScaleGuard scale;
    ThemeGuard theme;
    MainWindowRig rig;
};

// The lookup has to reach into submenus, since tests ask the whole View menu for ids such as 200
// that sit under Strip Width. Callers that use -> on the result rely on the id being in the menu.
std::optional<juce::PopupMenu::Item> item(const juce::PopupMenu& menu, int id)
{
    return MenuItems::find(menu, id);
}
} // namespace

TEST_F(ViewMenus, EditMenuListsItsCommandsWithWindowsShortcutsInOrder)
{
    const auto menu = main().editMenu();
    EXPECT_EQ(
        MenuItems::topLevelTexts(menu).joinIntoString("|"),
        "Undo|Redo|-|Copy Channel|Paste Channel|Cut Channel|Delete Channel|-|Select All Channels|Deselect");
    // Separators show up as "-" in the texts but have no entry here, so ten texts give eight ids.
    // The ids do not follow the row order: Cut is 8 and stands between 4 and 5, so code must go by
    // id and not by position.
    EXPECT_EQ(MenuItems::ids(menu), juce::Array<int>({1, 2, 3, 4, 8, 5, 6, 7}));
    const std::pair<int, const char*> shortcuts[] = {{1, "Ctrl+Z"}, {2, "Ctrl+Shift+Z"}, {3, "Ctrl+C"},
                                                     {4, "Ctrl+V"}, {8, "Ctrl+X"},       {5, "Delete"},
                                                     {6, "Ctrl+A"}, {7, "Esc"}};
    for (auto [id, shortcut] : shortcuts)
        EXPECT_EQ(item(menu, id)->shortcutKeyDescription, shortcut) << id;
}

TEST_F(ViewMenus, EditItemsNeedASelectionAndPasteNeedsACopyMadeInThisRun)
{
    // Cleared by hand so that Paste starts out unavailable whatever state the clipboard was in
    // before.
    main().mixerModel().channelClipboard().filled = false;
    // Builds a new menu for each question, so the answer reflects the selection and clipboard of
    // that moment.
    auto enabled = [this](int id) { return item(main().editMenu(), id)->isEnabled; };
    for (int id : {MainComponent::editMenuCopy, MainComponent::editMenuPaste, MainComponent::editMenuCut,
                   MainComponent::editMenuDelete, MainComponent::editMenuDeselect})
        EXPECT_FALSE(enabled(id)) << id;
    EXPECT_TRUE(enabled(MainComponent::editMenuSelectAll));

    strip(1).setSelected(true);
    EXPECT_TRUE(enabled(MainComponent::editMenuCopy));
    EXPECT_TRUE(enabled(MainComponent::editMenuCut));
    EXPECT_TRUE(enabled(MainComponent::editMenuDelete));
    EXPECT_TRUE(enabled(MainComponent::editMenuDeselect));
    // Paste needs two things at once, a filled clipboard and a selection. Here there is a
    // selection but no copy; after the copy it is offered, dropping the selection withdraws it,
    // and selecting a different strip brings it back.
    EXPECT_FALSE(enabled(MainComponent::editMenuPaste));

    main().handleEditMenuResult(MainComponent::editMenuCopy);
    EXPECT_TRUE(enabled(MainComponent::editMenuPaste));
    main().mixerModel().deselectAll();
    EXPECT_FALSE(enabled(MainComponent::editMenuPaste));
    strip(3).setSelected(true);
    EXPECT_TRUE(enabled(MainComponent::editMenuPaste));
}

TEST_F(ViewMenus, UndoIsOfferedAsSoonAsTheMixerDiffersFromTheLastSnapshot)
{
    // Makes the present mixer state the point of comparison, so Undo has nothing to offer until
    // the fader moves.
    main().resetMixerHistory();
    EXPECT_FALSE(item(main().editMenu(), MainComponent::editMenuUndo)->isEnabled);
    strip(0).remoteSetFader(-12.0);
    // Undo is already enabled although the test has not yet called noteMixerChange(), so the menu
    // has to look at the mixer itself and not just at the steps recorded so far.
    EXPECT_TRUE(item(main().editMenu(), MainComponent::editMenuUndo)->isEnabled);

    // Records the move to -12 dB as a step. Undo then returns the fader to its starting 0 dB, and
    // Redo has -12 dB to go back to.
    main().noteMixerChange();
    main().handleEditMenuResult(MainComponent::editMenuUndo);
    EXPECT_NEAR(strip(0).faderLevelDb(), 0.0, 0.01);
    EXPECT_TRUE(item(main().editMenu(), MainComponent::editMenuRedo)->isEnabled);
    main().handleEditMenuResult(MainComponent::editMenuRedo);
    EXPECT_NEAR(strip(0).faderLevelDb(), -12.0, 0.01);
}

TEST_F(ViewMenus, CopyAndPasteCarryTheFirstSelectedStripToTheSelection)
{
    strip(0).remoteSetFader(-7.5);
    strip(0).setSelected(true);
    strip(2).setSelected(true);
    main().handleEditMenuResult(MainComponent::editMenuCopy);
    ASSERT_TRUE(main().mixerModel().channelClipboard().filled);

    main().mixerModel().deselectAll();
    // Strip 2 was in the copied selection too, with a level of its own. Ending at -7.5 dB shows
    // that the clipboard holds the record of strip 0, the first one selected, and that pasting
    // writes it to both selected strips while strip 1 stays at 0 dB.
    strip(2).setSelected(true);
    strip(3).setSelected(true);
    main().handleEditMenuResult(MainComponent::editMenuPaste);
    EXPECT_NEAR(strip(2).faderLevelDb(), -7.5, 0.01);
    EXPECT_NEAR(strip(3).faderLevelDb(), -7.5, 0.01);
    EXPECT_NEAR(strip(1).faderLevelDb(), 0.0, 0.01);
}

TEST_F(ViewMenus, CopyWithTheSelectionGoneMeanwhileLeavesTheClipboardAlone)
{
    strip(0).remoteSetFader(-3.0);
    strip(0).setSelected(true);
    main().handleEditMenuResult(MainComponent::editMenuCopy);
    // The whole record is kept as JSON text, so a change to any stored value would show in the
    // comparison, not just one to the fader.
    const auto before = juce::JSON::toString(main().mixerModel().channelClipboard().record);

    // Moves another strip well away from -3 dB, so a copy that fell back on some unselected strip
    // would be likely to alter the record.
    strip(1).remoteSetFader(-20.0);
    main().mixerModel().deselectAll();
    main().handleEditMenuResult(MainComponent::editMenuCopy);
    main().handleEditMenuResult(MainComponent::editMenuCut);
    EXPECT_EQ(juce::JSON::toString(main().mixerModel().channelClipboard().record), before);
    // Cut without a selection has to stop before its question as well, so no alert may be open.
    EXPECT_EQ(Alerts::count(), 0);
}

TEST_F(ViewMenus, CutCopiesThenAsksBeforeDeletingAndDeleteAsksToo)
{
    // Held by address because the test selects this same strip again after the cancelled cut. The
    // pointer must not be used once the second question is answered with Delete.
    auto* second = &strip(1);
    second->remoteSetFader(-9.0);
    second->setSelected(true);
    main().handleEditMenuResult(MainComponent::editMenuCut);
    EXPECT_TRUE(main().mixerModel().channelClipboard().filled);
    // The clipboard is filled before the question is answered, so cancelling keeps all eight
    // strips and still leaves something to paste.
    MainWindowRig::answer("Delete Channel", "Cancel");
    EXPECT_EQ(main().getStrips().size(), 8u);
    // What was cut pastes like a copy.
    main().mixerModel().deselectAll();
    strip(3).setSelected(true);
    main().handleEditMenuResult(MainComponent::editMenuPaste);
    EXPECT_NEAR(strip(3).faderLevelDb(), -9.0, 0.01);
    main().mixerModel().deselectAll();
    second->setSelected(true);

    main().handleEditMenuResult(MainComponent::editMenuDelete);
    MainWindowRig::answer("Delete Channel", "Delete");
    // The strip may go some time after the answer, so the count is polled while messages are
    // pumped instead of being read at once.
    EXPECT_TRUE(pumpMessagesUntil([this] { return main().getStrips().size() == 7u; }, 5000));
}

TEST_F(ViewMenus, SelectAllSelectsEveryStripInOrderAndDeselectClears)
{
    // Starting from strip 4 makes the order check count: if Select All merely added the remaining
    // strips, strip 4 would come first and could stay the anchor, where strip 0 is expected in
    // both places.
    strip(4).setSelected(true);
    main().handleEditMenuResult(MainComponent::editMenuSelectAll);
    const auto& selected = main().mixerScreen().selectedStrips();
    // Has to stop the test on a mismatch, because the loop below uses positions in the selection
    // to index the strips.
    ASSERT_EQ(selected.size(), main().getStrips().size());
    for (size_t i = 0; i < selected.size(); ++i)
        EXPECT_EQ(selected[i], &strip(i)) << i;
    EXPECT_EQ(main().mixerScreen().selectionAnchor().getComponent(), &strip(0));

    main().handleEditMenuResult(MainComponent::editMenuDeselect);
    EXPECT_TRUE(main().mixerScreen().selectedStrips().empty());
    for (auto& s : main().getStrips())
        EXPECT_FALSE(s->isSelected());
}

TEST_F(ViewMenus, UngroupingTakesTheSelectedChannelsOutOfTheirGroup)
{
    main().mixerModel().addTrackGroup({5, "Drums", 0xff3366ff, false});
    ChannelStrip::setTrackGroup({&strip(0), &strip(1)}, 5);
    strip(0).setSelected(true);
    // The argument true means taking channels out of their group. Strip 0 drops to 0, the value
    // for no group, while strip 1 shares group 5 but is not selected and so keeps it.
    main().groupSelectedChannels(true);
    EXPECT_EQ(strip(0).trackGroup, 0);
    EXPECT_EQ(strip(1).trackGroup, 5);

    // Nothing selected: nothing happens.
    main().mixerModel().deselectAll();
    main().groupSelectedChannels(true);
    EXPECT_EQ(strip(1).trackGroup, 5);
}

TEST_F(ViewMenus, UngroupingReachesASelectedChannelWithoutAStrip)
{
    constexpr int audio = (int) ChannelType::audio;
    auto& model = main().mixerModel();
    // Puts audio channel 20 into the model as a record alone; the null view below confirms that no
    // strip shows it.
    ASSERT_TRUE(model.setChannelRecord(channelRecord(audio, 20, "held")));
    ASSERT_EQ(model.findView(audio, 20), nullptr);
    model.addTrackGroup({5, "Drums", 0xff3366ff, false});
    model.setChannelsGroup({{audio, 20}}, 5);
    model.setSelected(audio, 20, true);
    // Group and selection are set by type and number in the model here, so ungrouping has to work
    // from the model. Walking the strips would miss channel 20 and leave it in group 5.
    main().groupSelectedChannels(true);
    EXPECT_EQ(model.channelLinks(audio, 20)->group, 0);
}

TEST_F(ViewMenus, ViewMenuShowsItsItemsAndSubmenusInOrder)
{
    const auto menu = main().viewMenu();
    EXPECT_EQ(
        MenuItems::topLevelTexts(menu).joinIntoString("|"),
        "Fit Window to Screen|Sample Pads|Visualiser|Reset All Peaks and Xruns|Peak Hold|-|Strip Width|UI "
        "Zoom|Channel Strip View|Toolbar|Theme|Window Sets");

    const auto* width = MenuItems::submenu(menu, "Strip Width");
    ASSERT_NE(width, nullptr);
    EXPECT_EQ(
        MenuItems::topLevelTexts(*width).joinIntoString("|"),
        "Mini (52)|Compact (64)|Narrow (76)|Compact (88)|Normal (100)|Wide (116)|Wider (134)|Extra Wide "
        "(156)|Maximum (180)|-|Zoom In|Zoom Out|Reset|Smallest|Largest|Focused Zoom Wider|Focused Zoom "
        "Narrower");
    // A fixed width has the id 100 plus its pixels, so 152 is Mini (52) and 280 is Maximum (180).
    // The ids 10 to 16 are the commands below the separator. The ticked 200 further down therefore
    // stands for the starting width of 100.
    EXPECT_EQ(MenuItems::ids(*width),
              juce::Array<int>({152, 164, 176, 188, 200, 216, 234, 256, 280, 10, 11, 12, 13, 14, 15, 16}));
    EXPECT_TRUE(item(menu, 200)->isTicked);
    EXPECT_FALSE(item(menu, 188)->isTicked);
    const std::pair<int, const char*> shortcuts[] = {
        {10, "Ctrl+="},         {11, "Ctrl+-"},        {12, "Ctrl+0"},  {13, "Ctrl+Alt+-"},
        {14, "Ctrl+Alt+="},     {15, "Shift+="},       {16, "Shift+-"}, {8991, "Ctrl+Shift+="},
        {8992, "Ctrl+Shift+-"}, {8990, "Ctrl+Shift+0"}};
    for (auto [id, shortcut] : shortcuts)
        EXPECT_EQ(item(menu, id)->shortcutKeyDescription, shortcut) << id;

    const auto* zoom = MenuItems::submenu(menu, "UI Zoom");
    ASSERT_NE(zoom, nullptr);
    EXPECT_EQ(MenuItems::topLevelTexts(*zoom).joinIntoString("|"),
              "Zoom In|Zoom Out|100 %|-|80 %|90 %|100 %|110 %|125 %|150 %");
    // The text "100 %" occurs twice in this submenu, so the tick is checked by id and not by text.
    EXPECT_TRUE(item(menu, 8100)->isTicked);

    const auto* hold = MenuItems::submenu(menu, "Peak Hold");
    ASSERT_NE(hold, nullptr);
    EXPECT_EQ(MenuItems::topLevelTexts(*hold).joinIntoString("|"),
              "Until reset|5 seconds|10 seconds|30 seconds|60 seconds");
    // These ids are 600 plus the hold time in seconds; 600 itself is a time of 0, which holds the
    // peak until it is reset.
    EXPECT_EQ(MenuItems::ids(*hold), juce::Array<int>({600, 605, 610, 630, 660}));

    const auto* elements = MenuItems::submenu(menu, "Channel Strip View");
    ASSERT_NE(elements, nullptr);
    // 711 and 712 lead the list and act on the whole set, showing and hiding the elements
    // together; the ids from 700 up to 710 stand for single elements.
    EXPECT_EQ(MenuItems::ids(*elements),
              juce::Array<int>({711, 712, 700, 701, 702, 703, 704, 705, 706, 707, 708, 709, 710}));
    ASSERT_NE(MenuItems::submenu(menu, "Toolbar"), nullptr);
    EXPECT_TRUE(item(menu, MainComponent::toolbarMenuReset).has_value());
}

TEST_F(ViewMenus, StripWidthItemsSetStepAndStoreTheWidth)
{
    struct Case
    {
        int startWidth, id, expected;
    };
    // A width between two steps counts as the step below it. From 90, taken as 88, zooming in
    // gives 100 and zooming out 76; from 60, taken as 52, zooming in gives 64. At the ends the
    // width stays put: 180 cannot grow and 52 cannot shrink. Ids 12, 13 and 14 go straight to 100,
    // 52 and 180.
    const Case cases[] = {
        {100, 216, 116}, {100, 152, 52}, {100, 280, 180}, {90, 10, 100}, {90, 11, 76},
        {180, 10, 180},  {52, 11, 52},   {134, 12, 100},  {134, 13, 52}, {64, 14, 180},
        {156, 11, 134},  {179, 10, 180}, {60, 10, 64},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(juce::String(c.startWidth) + " id " + juce::String(c.id));
        main().mixerModel().setStripWidth(c.startWidth);
        main().handleViewMenuResult(c.id);
        EXPECT_EQ(main().mixerModel().stripWidth(), c.expected);
        EXPECT_EQ(saved("stripWidth"), juce::String(c.expected));
        // The strips take the width at once.
        EXPECT_EQ(strip(0).getWidth(), c.expected);
        // The second strip starts where the first ends, so the row has been laid out again with
        // the new width and has no gap between the two.
        EXPECT_EQ(strip(1).getX(), c.expected);
    }
    // A width outside the range is limited before it is stored: 40 becomes 52 and 200 becomes 180.
    main().setStripWidth(40);
    EXPECT_EQ(saved("stripWidth"), "52");
    main().setStripWidth(200);
    EXPECT_EQ(saved("stripWidth"), "180");
}

TEST_F(ViewMenus, PeakHoldItemsSetTheHoldTimeTickItAndStoreIt)
{
    // Zero comes last and follows 10, so choosing "Until reset" is a real change here and not a
    // value that was already in force.
    for (int seconds : {30, 5, 60, 10, 0})
    {
        main().handleViewMenuResult(MainComponent::viewMenuPeakHoldBase + seconds);
        EXPECT_EQ(main().mixerModel().getPeakHoldSeconds(), seconds);
        EXPECT_EQ(saved("peakHoldSec"), juce::String(seconds));
        // Built again after the choice, because ticks are fixed when a menu is made. The loop then
        // expects one tick among the five times, on the one just chosen.
        const auto menu = main().viewMenu();
        for (int other : {0, 5, 10, 30, 60})
            EXPECT_EQ(item(menu, 600 + other)->isTicked, other == seconds) << seconds << " " << other;
    }
}

TEST_F(ViewMenus, ResetPeaksClearsEveryStripsHoldAndTheEngineCounts)
{
    auto& engine = main().getEngine();
    // Fills the counters with values other than zero, so the zeros checked afterwards can come
    // from the reset alone. Strips 0 and 7, the two ends of the row, are prepared in the same way.
    engine.setLoadFigures(
        {.overruns = 4, .skippedLockBlocks = 3, .peakLoad = 0.9f, .lastCallbackTicks = 12345});
    strip(0).peakHoldDb = -3.0f;
    strip(7).peakHoldDb = 1.5f;

    main().handleViewMenuResult(MainComponent::viewMenuResetPeaks);
    EXPECT_EQ(engine.loadFigures().overruns, 0);
    EXPECT_EQ(engine.loadFigures().skippedLockBlocks, 0);
    EXPECT_EQ(engine.loadFigures().peakLoad, 0.0f);
    EXPECT_EQ(engine.loadFigures().lastCallbackTicks, 0);
    // A cleared hold is recognised by lying below -90 dB, so the test does not depend on the exact
    // floor value.
    EXPECT_LT(strip(0).heldPeakDb(), -90.0f);
    EXPECT_LT(strip(7).heldPeakDb(), -90.0f);
}

TEST_F(ViewMenus, StripElementItemsToggleAndStoreEveryElementFlag)
{
    main().handleViewMenuResult(MainComponent::viewMenuElementBase + ChannelStrip::insertElement);
    EXPECT_FALSE(main().mixerModel().sectionVisible(ChannelStrip::insertElement));
    EXPECT_EQ(saved("stripShowInsert"), "0");
    // Toggling one element leaves text for the untouched flags in the settings too. The key is
    // built with the element's label, spaces and slashes included, so changing a label would also
    // change the key its flag is found under.
    EXPECT_EQ(saved("stripShowFader"), "1");
    EXPECT_EQ(saved("stripShowM / S / Safe"), "1");
    EXPECT_FALSE(item(main().viewMenu(), 703)->isTicked);

    // Insert is already hidden while the others show, so 712 has to set the flags and not flip
    // them; flipping would bring Insert back.
    main().handleViewMenuResult(712);
    for (int e = 0; e < ChannelStrip::numElements; ++e)
        EXPECT_FALSE(main().mixerModel().sectionVisible(e)) << e;
    main().handleViewMenuResult(711);
    for (int e = 0; e < ChannelStrip::numElements; ++e)
        EXPECT_TRUE(main().mixerModel().sectionVisible(e)) << e;
    EXPECT_EQ(saved("stripShowInsert"), "1");
}

TEST_F(ViewMenus, ToolbarItemsOfTheViewMenuReachTheToolbar)
{
    const auto& first = MainComponent::toolbarGroups()[0].id;
    // Moves the group away from its default first, so that the reset has something to put back.
    main().setToolbarGroupPlacement(first, 0);
    ASSERT_EQ(main().toolbarGroupPlacement(first), 0);
    main().handleViewMenuResult(MainComponent::toolbarMenuReset);
    EXPECT_NE(main().toolbarGroupPlacement(first), 0);
}

TEST_F(ViewMenus, ThemeItemsChooseFromTheListTheMenuShowed)
{
    auto menu = main().viewMenu();
    const auto themes = Theme::allThemes();
    ASSERT_GE(themes.size(), 3u);
    const auto* themeMenu = MenuItems::submenu(menu, "Theme");
    ASSERT_NE(themeMenu, nullptr);
    EXPECT_EQ(MenuItems::ids(*themeMenu).size(), (int) themes.size());

    const int pick = 2;
    // The id is the base plus the position in the theme list, so 2 picks the third theme, which is
    // why at least three are required above.
    main().handleViewMenuResult(MainComponent::viewMenuThemeBase + pick);
    EXPECT_EQ(Theme::currentName(), themes[(size_t) pick].name);
    EXPECT_TRUE(Theme::matchesCurrent(themes[(size_t) pick].values));
    menu = main().viewMenu();
    EXPECT_TRUE(item(menu, MainComponent::viewMenuThemeBase + pick)->isTicked);

    // Past the end of the listed themes: nothing changes.
    const auto before = Theme::capture();
    // The size of the list is the first position past its end: with five themes, 0 to 4 are valid
    // and 5 has to be ignored.
    main().handleViewMenuResult(MainComponent::viewMenuThemeBase + (int) themes.size());
    EXPECT_EQ(Theme::currentName(), themes[(size_t) pick].name);
    EXPECT_TRUE(Theme::capture() == before);
}

TEST_F(ViewMenus, FitWindowToScreenSizesTheWindowToTheStripsWithinTheDisplay)
{
    juce::DocumentWindow window("Tessaro Nomi", juce::Colours::black, 0);
    window.setUsingNativeTitleBar(false);
    window.setTitleBarHeight(0);
    // The window shows the main component without owning it; rig stays the owner.
    window.setContentNonOwned(&main(), true);
    window.setBounds(100, 100, 900, 500);
    const auto area = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea;

    // Eight strips of 100 px need less than the least width.
    main().handleViewMenuResult(MainComponent::viewMenuFit);
    // Eight strips need 8 * 100 = 800 px, so the least width of 1472 applies. The window is
    // centred across the usable area and takes its full height: on an area 1920 wide starting at
    // 0, x is (1920 - 1472) / 2 = 224.
    EXPECT_EQ(window.getBounds(), juce::Rectangle<int>(area.getX() + (area.getWidth() - 1472) / 2,
                                                       area.getY(), 1472, area.getHeight()));

    // Strips with a width of their own count with it.
    main().mixerModel().setStripWidth(180);
    strip(3).width = 400;
    main().handleViewMenuResult(MainComponent::viewMenuFit);
    // Seven strips at the shared 180 and one at its own 400 make 1660 px, cut down to the display
    // where that is narrower.
    const int wanted = juce::jmin(7 * 180 + 400, area.getWidth());
    EXPECT_EQ(window.getWidth(), wanted);
    EXPECT_EQ(window.getX(), area.getX() + (area.getWidth() - wanted) / 2);

    // Never wider than the display.
    strip(4).width = 400;
    strip(5).width = 400;
    // The row now wants 5 * 180 + 3 * 400 = 2100 px, so the expected limit holds on displays up to
    // that width.
    main().handleViewMenuResult(MainComponent::viewMenuFit);
    EXPECT_EQ(window.getWidth(), area.getWidth());
    // Detaches the main component while both objects are alive, before the local window is
    // destroyed.
    window.clearContentComponent();
}

TEST_F(ViewMenus, EveryItemOfTheViewMenuIsOfferedTheSamplePadsToo)
{
    const auto menu = main().viewMenu();
    int items = 0;
    // The true makes the iterator go into submenus. Separators, with id 0, and rows that just open
    // a submenu are left out of the count.
    for (juce::PopupMenu::MenuItemIterator it(menu, true); it.next();)
        if (const auto& entry = it.getItem(); entry.itemID != 0 && entry.subMenu == nullptr)
        {
            ++items;
            EXPECT_TRUE(entry.isEnabled) << entry.itemID << " " << entry.text;
        }
    // Keeps the test from passing on an empty or nearly empty menu, where the loop would have
    // little to check.
    EXPECT_GT(items, 40);
    EXPECT_TRUE(item(menu, MainComponent::viewMenuPads)->isEnabled);
}

TEST_F(ViewMenus, MenuStyleIdsSetTheMenuLookAndStoreItAtOnceEvenWhereTheMenuLeavesThemOut)
{
    // The style is the window's own look-and-feel's, the default one while the window lives.
    auto* look = dynamic_cast<TessaroLookAndFeel*>(&main().getLookAndFeel());
    ASSERT_NE(look, nullptr);
    ASSERT_EQ(look, &juce::LookAndFeel::getDefaultLookAndFeel());
#if !JUCE_WINDOWS
    // No blurred backdrop behind menus here, so the glass styles are not offered.
    EXPECT_EQ(MenuItems::submenu(main().viewMenu(), "Menu Style"), nullptr);
#endif
    // The order ends on 1, which is the style the check after the loop expects to find unchanged.
    for (int style : {0, 2, 1})
    {
        main().handleViewMenuResult(120 + style);
        EXPECT_EQ(look->glassMode(), style);
        EXPECT_EQ(saved("menuStyle"), juce::String(style));
        const auto menu = main().viewMenu();
        // Where the submenu is not offered the ticks cannot be checked, but the id has still had
        // to change the look and the stored value above.
        if (const auto* styles = MenuItems::submenu(menu, "Menu Style"))
            for (int other : {0, 1, 2})
                EXPECT_EQ(item(*styles, 120 + other)->isTicked, other == style) << style << " " << other;
    }
    // Any other id near them is not a style.
    main().handleViewMenuResult(123);
    EXPECT_EQ(look->glassMode(), 1);
}

// Guards against a menu of the menu row that opens without the look-and-feel's touch-sized mode, whose
// rows then carry the small text of the other menus.
TEST(MainComponentViewMenu, TheOpenEditViewAndHelpMenusShowTheirRowsAtTouchSize)
{
    ScaleGuard scale;
    ThemeGuard theme;
    TempHome home;
    X11Support::tolerateXErrors();
    MainWindowOnScreen shown({1400, 800});
    struct Case
    {
        const char* artefact;
        void (MainComponent::*open)();
        /** The rows that are no separators, 30 px each. */
        int rows;
    };
    const Case cases[] = {{"mainwindow/edit-menu", &MainComponent::showEditMenu, 8},
                          {"mainwindow/view-menu", &MainComponent::showViewMenu, 10},
                          {"mainwindow/help-menu", &MainComponent::showHelpMenu, 4}};
    auto* look = dynamic_cast<TessaroLookAndFeel*>(&shown.main->getLookAndFeel());
    ASSERT_NE(look, nullptr);
    auto* modal = juce::ModalComponentManager::getInstance();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.artefact);
        (shown.main->*c.open)();
        // The popup may appear after the call returns, so its modal component is waited for before
        // it is fetched.
        ASSERT_TRUE(pumpMessagesUntil([modal] { return modal->getNumModalComponents() > 0; }, 5000));
        auto* window = modal->getModalComponent(0);
        ASSERT_NE(window, nullptr);
        // The row count gives a lower limit for the height: the Edit menu's ten entries less two
        // separators are 8 rows, so at least 240 px.
        const int least = c.rows * 30;
        // The result of the wait is ignored on purpose; the check below then reports the height
        // that was actually reached.
        pumpMessagesUntil([window, least] { return window->getHeight() >= least; }, 5000);
        EXPECT_GE(window->getHeight(), least);
        EXPECT_TRUE(look->isBigMenu()) << "the rows' text at touch size";
        const auto image = window->createComponentSnapshot(window->getLocalBounds());
        saveArtefact(image, c.artefact);
        std::set<juce::uint32> colours;
        // Samples every third pixel in both directions and collects the distinct colours. Text
        // with smoothed edges yields many shades, while blank rows would yield just a few.
        for (int y = 0; y < image.getHeight(); y += 3)
            for (int x = 0; x < image.getWidth(); x += 3)
                colours.insert(image.getPixelAt(x, y).getARGB());
        EXPECT_GT(colours.size(), 8u) << "the rows carry text";
        // The popup has to be gone before the next case starts, or getModalComponent(0) could
        // return the old menu.
        juce::PopupMenu::dismissAllActiveMenus();
        EXPECT_TRUE(pumpMessagesUntil([modal] { return modal->getNumModalComponents() == 0; }, 5000));
        // The mode ends with the menu, so the next menu has to switch it on for itself.
        EXPECT_TRUE(pumpMessagesUntil([look] { return !look->isBigMenu(); }, 5000));
    }
}

TEST(MainComponentViewSettings, StoredViewSettingsComeBackAtTheNextStart)
{
    ScaleGuard scale;
    TempHome home;
    {
        // The inner scope ends the first run before the second begins, while the home outlives
        // both.
        auto main = std::make_unique<SessionMain>();
        main->setStripWidth(134);
        main->handleViewMenuResult(MainComponent::viewMenuPeakHoldBase + 10);
        main->handleViewMenuResult(MainComponent::viewMenuUiZoomBase + 110);
        main->handleViewMenuResult(121);
        main->mixerModel().deselectAll();
        main->getStrips()[2]->setSelected(true);
        ASSERT_TRUE(main->toggleFocusedZoom());
        ASSERT_TRUE(main->stepFocusZoomWidth(1));
        main->mixerModel().deselectAll();
    }
    // The global scale belongs to the process, not to a window. Put back to 1, it can reach 1.1
    // below only if the second start applies the stored zoom of 110.
    juce::Desktop::getInstance().setGlobalScaleFactor(1.0f);

    auto main = std::make_unique<SessionMain>();
    EXPECT_EQ(main->mixerModel().stripWidth(), 134);
    EXPECT_EQ(main->getStrips()[0]->getWidth(), 134);
    EXPECT_EQ(main->mixerModel().getPeakHoldSeconds(), 10);
    EXPECT_EQ(main->getUiZoom(), 110);
    EXPECT_FLOAT_EQ(juce::Desktop::getInstance().getGlobalScaleFactor(), 1.1f);
    // This is where the single step taken in the first run has to have left the focused width.
    EXPECT_EQ(main->getFocusZoomWidth(), 234);
    auto* look = dynamic_cast<TessaroLookAndFeel*>(&main->getLookAndFeel());
    ASSERT_NE(look, nullptr);
    EXPECT_EQ(look->glassMode(), 1) << "the menu style";
    // Focused zoom itself starts off in every run.
    EXPECT_FALSE(main->isFocusedZoomOn());
    main.reset();
}

// Guards against the FX Chain layout switch being left to the delayed save, which a crash loses.
TEST_F(ViewMenus, TheFxChainLayoutSwitchIsSavedAtOnce)
{
    auto* store = WindowServices::find<FxChainLayout::Store>(main());
    ASSERT_NE(store, nullptr);
    // The lookup from the component and the window's own services must give the same object,
    // because the layout choice below is made through it.
    ASSERT_EQ(store, main().windowServices().get<FxChainLayout::Store>());
    store->fxChainLayoutChosen(false);
    // Read without pumping messages in between, so a save still waiting on the message loop would
    // not have reached the settings yet.
    EXPECT_EQ(saved("fxChainHorizontal"), "0");
    EXPECT_FALSE(main().userPreferences().fxChainHorizontal()) << "the next editor of this window opens so";
    store->fxChainLayoutChosen(true);
    EXPECT_EQ(saved("fxChainHorizontal"), "1");
    EXPECT_TRUE(main().userPreferences().fxChainHorizontal());
}

// Guards against the strips keeping the pan section of the old mode until something else lays them out.
TEST_F(ViewMenus, SwitchingThePanModeStoresItAndLaysEveryStripOutAgain)
{
    constexpr int panElement = 7, sliderItem = 5;
    main().mixerModel().setPanAsSlider(true);
    // Measured in slider mode before the switch, as the value that each strip's new pan section
    // has to exceed.
    const int sliderHeight = strip(0).elementBounds(panElement).getHeight();
    ASSERT_GT(sliderHeight, 0);
    strip(0).panKnob().modeMenuResult(sliderItem);
    EXPECT_FALSE(main().mixerModel().panAsSlider());
    EXPECT_FALSE(strip(0).panAsSlider());
    EXPECT_EQ(saved("panSlider2"), "0");
    // The switch was made on the first strip's knob, yet the whole row is checked, and with no
    // messages pumped: the new layout has to be in place when the menu call returns.
    for (auto& s : main().getStrips())
        EXPECT_GT(s->elementBounds(panElement).getHeight(), sliderHeight) << s->getName();
}
