// The Edit and View menus of the menu row, and the strip-width, peak-hold and window actions behind them.
#include "mainwindow/MainComponent.h"

#include "app/A11y.h"
#include "app/Lang.h"
#include "strip/ChannelStrip.h"

namespace
{
using Weak = juce::Component::SafePointer<MainComponent>;

/** A menu item with its shortcut, written with Mac key names and shown with the system's. */
void addCommand(juce::PopupMenu& menu, int id, const char* text, const char* shortcut, bool enabled = true,
                bool ticked = false)
{
    juce::PopupMenu::Item item(Lang::tr(text));
    item.itemID = id;
    item.isEnabled = enabled;
    item.isTicked = ticked;
    if (shortcut != nullptr)
        item.shortcutKeyDescription = VellHelp::winKeyNames(Lang::tr(shortcut));
    menu.addItem(std::move(item));
}

/** Opens a menu of the menu row under its button, touch-sized, and hands a chosen id back while the main
    window still exists. */
void openFromMenuRow(MainComponent& main, juce::PopupMenu menu, juce::Component& button, const char* name,
                     void (MainComponent::*handler)(int))
{
    if (A11y::screenReaderActive())
        A11y::announce(button, Lang::tr(name), false);
    menu.showMenuAsync(juce::PopupMenu::Options().withTargetComponent(&button).withStandardItemHeight(
                           TessaroLookAndFeel::bigMenuItemHeight()),
                       [weak = Weak(&main), handler](int result)
                       {
                           if (auto* m = weak.getComponent(); m != nullptr && result != 0)
                               (m->*handler)(result);
                       });
}

constexpr int menuStyleBase = 120, numMenuStyles = 3, windowSetFirst = 9300, windowSetLast = 9399;

/** True where the system draws a blurred backdrop behind translucent menus; only there are the glass
    menu styles worth offering. */
constexpr bool glassBackdropOffered() noexcept
{
#if JUCE_WINDOWS
    return true;
#else
    return false;
#endif
}

/** Solid, glass and liquid glass menus, the current style ticked. */
juce::PopupMenu menuStyleMenu(const TessaroLookAndFeel& lookAndFeel)
{
    juce::PopupMenu styles;
    const char* const names[numMenuStyles] = {"Solid", "Glass (medium)", "Liquid Glass"};
    for (int i = 0; i < numMenuStyles; ++i)
        styles.addItem(menuStyleBase + i, Lang::tr(names[i]), true, lookAndFeel.glassMode() == i);
    return styles;
}
} // namespace

// Edit menu ------------------------------------------------------------------------------------------------

juce::PopupMenu MainComponent::editMenu()
{
    const bool selection = !mixer.selectedStrips().empty();
    juce::PopupMenu menu;
    addCommand(menu, editMenuUndo, "Undo", "Cmd+Z", canUndoMixer());
    addCommand(menu, editMenuRedo, "Redo", "Shift+Cmd+Z", canRedoMixer());
    menu.addSeparator();
    addCommand(menu, editMenuCopy, "Copy Channel", "Cmd+C", selection);
    addCommand(menu, editMenuPaste, "Paste Channel", "Cmd+V", selection && mixer.channelClipboard().filled);
    addCommand(menu, editMenuCut, "Cut Channel", "Cmd+X", selection);
    addCommand(menu, editMenuDelete, "Delete Channel", "Delete", selection);
    menu.addSeparator();
    addCommand(menu, editMenuSelectAll, "Select All Channels", "Cmd+A");
    addCommand(menu, editMenuDeselect, "Deselect", "Esc", selection);
    return menu;
}

void MainComponent::showEditMenu()
{
    openFromMenuRow(*this, editMenu(), editButton, "Edit menu", &MainComponent::handleEditMenuResult);
}

void MainComponent::handleEditMenuResult(int id)
{
    // The selection may have changed while the menu was open.
    const auto selected = mixer.selectedStrips();
    switch (id)
    {
        case editMenuUndo:
            undoMixer();
            break;
        case editMenuRedo:
            redoMixer();
            break;
        case editMenuCopy:
        case editMenuCut:
            if (selected.empty())
                break;
            selected.front()->copyToClipboard(63);
            if (id == editMenuCut)
                deleteSelectedChannel();
            break;
        case editMenuPaste:
            ChannelStrip::pasteToSelection(mixer);
            break;
        case editMenuDelete:
            deleteSelectedChannel();
            break;
        case editMenuSelectAll:
            selectAllChannels();
            break;
        case editMenuDeselect:
            mixer.deselectAll();
            break;
        default:
            break;
    }
}

void MainComponent::selectAllChannels()
{
    mixer.deselectAll();
    for (auto& strip : strips)
        strip->setSelected(true);
    mixer.selectionAnchor() = strips.empty() ? nullptr : strips.front().get();
}

void MainComponent::groupSelectedChannels(bool ungroup)
{
    const auto chosen = mixer.selectedStrips();
    if (chosen.empty())
        return;
    if (ungroup)
        ChannelStrip::setTrackGroup(chosen, 0);
    else
        ChannelStrip::promptNewTrackGroup(chosen);
}

// View menu ------------------------------------------------------------------------------------------------

juce::PopupMenu MainComponent::viewMenu()
{
    juce::PopupMenu menu;
    addCommand(menu, viewMenuFit, "Fit Window to Screen", nullptr);
    addCommand(menu, viewMenuPads, "Sample Pads", nullptr);
    addCommand(menu, viewMenuVisualiser, "Visualiser", nullptr);
    addCommand(menu, viewMenuResetPeaks, "Reset All Peaks and Xruns", nullptr);

    juce::PopupMenu hold;
    const int holdSeconds = mixer.getPeakHoldSeconds();
    hold.addItem(viewMenuPeakHoldBase, Lang::tr("Until reset"), true, holdSeconds == 0);
    for (int seconds : {5, 10, 30, 60})
        hold.addItem(viewMenuPeakHoldBase + seconds, juce::String(seconds) + Lang::tr(" seconds"), true,
                     holdSeconds == seconds);
    menu.addSubMenu(Lang::tr("Peak Hold"), hold);
    menu.addSeparator();

    juce::PopupMenu width;
    const char* const presetNames[] = {"Mini (52)",    "Compact (64)",     "Narrow (76)",
                                       "Compact (88)", "Normal (100)",     "Wide (116)",
                                       "Wider (134)",  "Extra Wide (156)", "Maximum (180)"};
    for (size_t i = 0; i < stripWidthPresets.size(); ++i)
        width.addItem(viewMenuWidthBase + stripWidthPresets[i], presetNames[i], true,
                      mixer.stripWidth() == stripWidthPresets[i]);
    width.addSeparator();
    addCommand(width, viewMenuWidthIn, "Zoom In", "Cmd+=");
    addCommand(width, viewMenuWidthOut, "Zoom Out", "Cmd+-");
    addCommand(width, viewMenuWidthReset, "Reset", "Cmd+0");
    addCommand(width, viewMenuWidthMin, "Smallest", "Option+Cmd+-");
    addCommand(width, viewMenuWidthMax, "Largest", "Option+Cmd+=");
    addCommand(width, viewMenuFocusWider, "Focused Zoom Wider", "Shift+=");
    addCommand(width, viewMenuFocusNarrower, "Focused Zoom Narrower", "Shift+-");
    menu.addSubMenu(Lang::tr("Strip Width"), width);

    juce::PopupMenu zoom;
    addCommand(zoom, viewMenuUiZoomIn, "Zoom In", "Shift+Cmd+=");
    addCommand(zoom, viewMenuUiZoomOut, "Zoom Out", "Shift+Cmd+-");
    addCommand(zoom, viewMenuUiZoomReset, "100 %", "Shift+Cmd+0");
    zoom.addSeparator();
    for (int step : uiZoomSteps)
        zoom.addItem(viewMenuUiZoomBase + step, juce::String(step) + " %", true, getUiZoom() == step);
    menu.addSubMenu(Lang::tr("UI Zoom"), zoom);

    ChannelStrip::addElementMenuItems(mixer, menu, viewMenuElementBase);

    juce::PopupMenu toolbar;
    addToolbarMenuItems(toolbar);
    menu.addSubMenu(Lang::tr("Toolbar"), toolbar);

    menuThemes = Theme::allThemes();
    juce::PopupMenu themes;
    const int current = Theme::indexOfCurrent(menuThemes);
    for (int i = 0; i < (int) menuThemes.size(); ++i)
        themes.addItem(viewMenuThemeBase + i, Lang::tr(menuThemes[(size_t) i].name), true, i == current);
    menu.addSubMenu(Lang::tr("Theme"), themes);
    if (glassBackdropOffered())
        menu.addSubMenu(Lang::tr("Menu Style"), menuStyleMenu(lookAndFeel));
    // The Window Sets submenu comes last, with the ids from windowSetFirst.
    addWindowSetsMenu(menu);
    return menu;
}

void MainComponent::showViewMenu()
{
    openFromMenuRow(*this, viewMenu(), viewButton, "View menu", &MainComponent::handleViewMenuResult);
}

void MainComponent::handleViewMenuResult(int id)
{
    // Each step takes its ids and ends the handling, so an id never reaches a later handler by accident.
    if (id >= windowSetFirst && id <= windowSetLast)
    {
        handleWindowSetMenu(id);
        return;
    }
    if (ChannelStrip::handleElementMenuResult(mixer, id, viewMenuElementBase))
        return;
    if (id >= viewMenuWidthBase + 52 && id <= viewMenuWidthBase + 180)
        setStripWidth(id - viewMenuWidthBase);
    else if (id == viewMenuWidthIn || id == viewMenuWidthOut)
        stepStripWidth(id == viewMenuWidthIn ? 1 : -1);
    else if (id == viewMenuWidthReset || id == viewMenuWidthMin || id == viewMenuWidthMax)
        setStripWidth(id == viewMenuWidthReset ? 100 : id == viewMenuWidthMin ? 52 : 180);
    else if (id == viewMenuFocusWider || id == viewMenuFocusNarrower)
        stepFocusZoomWidth(id == viewMenuFocusWider ? 1 : -1);
    else if (id >= menuStyleBase && id < menuStyleBase + numMenuStyles)
    {
        lookAndFeel.setGlassMode(id - menuStyleBase);
        saveSetting("menuStyle", id - menuStyleBase);
    }
    else if (id >= viewMenuThemeBase && id < viewMenuThemeBase + (int) menuThemes.size())
        makeThemeCurrent(menuThemes[(size_t) (id - viewMenuThemeBase)]);
    else if (handleToolbarMenuResult(id))
        return;
    else if (id >= viewMenuUiZoomBase + 50 && id <= viewMenuUiZoomBase + 200)
        setUiZoom(id - viewMenuUiZoomBase, true);
    else if (id == viewMenuUiZoomReset)
        setUiZoom(100, true);
    else if (id == viewMenuUiZoomIn || id == viewMenuUiZoomOut)
        stepUiZoom(id == viewMenuUiZoomIn ? 1 : -1);
    else if (id == viewMenuFit)
        fitWindowToScreen();
    else if (id == viewMenuPads)
        showSamplePads();
    else if (id == viewMenuVisualiser)
        showVisualiser();
    else if (id == viewMenuResetPeaks)
        resetPeaksAndXruns();
    else if (id >= viewMenuPeakHoldBase && id <= viewMenuPeakHoldBase + 60)
        setPeakHoldTime(id - viewMenuPeakHoldBase);
}

void MainComponent::fitWindowToScreen()
{
    auto* window = findParentComponentOfClass<juce::DocumentWindow>();
    const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
    if (window == nullptr || display == nullptr)
        return;
    const auto area = display->userArea;
    int wanted = 0;
    for (auto& strip : strips)
        wanted += strip->width > 0 ? strip->width : mixer.stripWidth();
    const int width = juce::jmin(juce::jmax(wanted, 1472), area.getWidth());
    window->setBounds(area.getX() + (area.getWidth() - width) / 2, area.getY(), width, area.getHeight());
}

void MainComponent::resetPeaksAndXruns()
{
    for (auto& strip : strips)
        strip->resetPeakHold();
    // The CPU meter's own reset clears the same counts; the peaks are this item's addition.
    if (cpuMeter.resetCounters)
        cpuMeter.resetCounters();
}

void MainComponent::setPeakHoldTime(int seconds)
{
    stripView.setPeakHoldSeconds(seconds);
}

void MainComponent::setStripWidth(int width)
{
    stripView.setStripWidth(width);
    layoutStrips();
    repaint();
}

int MainComponent::stripWidthStep(int width, int direction) noexcept
{
    const int index = juce::jlimit(0, (int) stripWidthPresets.size() - 1,
                                   indexAtOrBelow(stripWidthPresets, width) + direction);
    return stripWidthPresets[(size_t) index];
}

void MainComponent::stepStripWidth(int direction)
{
    setStripWidth(stripWidthStep(mixer.stripWidth(), direction));
}
