// The Edit and View menus of the menu row, the window's own actions behind them, and the submenus and items
// both take from the controllers that own what they show and do.
#include "mainwindow/MainComponent.h"

#include "app/A11y.h"
#include "app/Lang.h"
#include "app/MenuCommand.h"
#include "strip/ChannelStrip.h"

namespace
{
using Weak = juce::Component::SafePointer<MainComponent>;
using MenuCommand::add;

/** Opens a menu of the menu row under its button, touch-sized, and hands a chosen id back while the main
    window still exists. */
void openFromMenuRow(MainComponent& main, juce::PopupMenu menu, juce::Component& button, const char* name,
                     void (MainComponent::*handler)(int))
{
    if (A11y::screenReaderActive())
        A11y::announce(button, Lang::tr(name), false);
    MenuCommand::showUnder(menu, button,
                           [weak = Weak(&main), handler](int result)
                           {
                               if (auto* m = weak.getComponent())
                                   (m->*handler)(result);
                           });
}

constexpr int windowSetFirst = 9300, windowSetLast = 9399;
} // namespace

// Edit menu ------------------------------------------------------------------------------------------------

juce::PopupMenu MainComponent::editMenu()
{
    juce::PopupMenu menu;
    add(menu, editMenuUndo, "Undo", "Cmd+Z", undoController.canUndoMixer());
    add(menu, editMenuRedo, "Redo", "Shift+Cmd+Z", undoController.canRedoMixer());
    menu.addSeparator();
    channelsController.addEditMenuItems(menu);
    return menu;
}

void MainComponent::showEditMenu()
{
    openFromMenuRow(*this, editMenu(), toolbar.editButton(), "Edit menu",
                    &MainComponent::handleEditMenuResult);
}

void MainComponent::handleEditMenuResult(int id)
{
    if (!undoController.handleEditMenuItem(id))
        channelsController.handleEditMenuItem(id);
}

// View menu ------------------------------------------------------------------------------------------------

juce::PopupMenu MainComponent::viewMenu()
{
    juce::PopupMenu menu;
    add(menu, viewMenuFit, "Fit Window to Screen", nullptr);
    add(menu, viewMenuPads, "Sample Pads", nullptr);
    add(menu, viewMenuVisualiser, "Visualiser", nullptr);
    add(menu, viewMenuResetPeaks, "Reset All Peaks and Xruns", nullptr);
    menu.addSubMenu(Lang::tr("Peak Hold"), stripView.peakHoldMenu());
    menu.addSeparator();

    juce::PopupMenu width;
    stripView.addWidthMenuItems(width);
    add(width, viewMenuFocusWider, "Focused Zoom Wider", "Shift+=");
    add(width, viewMenuFocusNarrower, "Focused Zoom Narrower", "Shift+-");
    menu.addSubMenu(Lang::tr("Strip Width"), width);
    menu.addSubMenu(Lang::tr("UI Zoom"), uiZoomController.viewMenuItems());

    ChannelStrip::addElementMenuItems(mixer, menu, viewMenuElementBase);

    juce::PopupMenu toolbar;
    addToolbarMenuItems(toolbar);
    menu.addSubMenu(Lang::tr("Toolbar"), toolbar);
    menu.addSubMenu(Lang::tr("Theme"), themeController.themeMenu(viewMenuThemeBase));
    menuStyleController.addViewMenuItems(menu);
    // The Window Sets submenu comes last, with the ids from windowSetFirst.
    addWindowSetsMenu(menu);
    return menu;
}

void MainComponent::showViewMenu()
{
    openFromMenuRow(*this, viewMenu(), toolbar.viewButton(), "View menu",
                    &MainComponent::handleViewMenuResult);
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
    // The strip width and the peak hold are the strip view's; no later handler takes their ids.
    if (stripView.handleViewMenuItem(id))
        return;
    if (id == viewMenuFocusWider || id == viewMenuFocusNarrower)
        stepFocusZoomWidth(id == viewMenuFocusWider ? 1 : -1);
    else if (menuStyleController.handleViewMenuItem(id))
        return;
    else if (id >= viewMenuThemeBase && themeController.chooseThemeMenuItem(id - viewMenuThemeBase))
        return;
    else if (handleToolbarMenuResult(id))
        return;
    else if (uiZoomController.handleViewMenuItem(id))
        return;
    else if (id == viewMenuFit)
        fitWindowToScreen();
    else if (id == viewMenuPads)
        showSamplePads();
    else if (id == viewMenuVisualiser)
        showVisualiser();
    else if (id == viewMenuResetPeaks)
        resetPeaksAndXruns();
}

void MainComponent::fitWindowToScreen()
{
    auto* window = findParentComponentOfClass<juce::DocumentWindow>();
    const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
    if (window == nullptr || display == nullptr)
        return;
    const auto area = display->userArea;
    int wanted = 0;
    for (auto& strip : mixer.ownedStrips())
        wanted += strip->width > 0 ? strip->width : mixer.model().stripWidth();
    const int width = juce::jmin(juce::jmax(wanted, 1472), area.getWidth());
    window->setBounds(area.getX() + (area.getWidth() - width) / 2, area.getY(), width, area.getHeight());
}

void MainComponent::resetPeaksAndXruns()
{
    for (auto& strip : mixer.ownedStrips())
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
    // The store lays the strips out at the new width.
    stripView.setStripWidth(width);
    repaint();
}

int MainComponent::stripWidthStep(int width, int direction) noexcept
{
    return StripViewStore::widthStep(width, direction);
}

void MainComponent::stepStripWidth(int direction)
{
    setStripWidth(stripWidthStep(mixer.model().stripWidth(), direction));
}
