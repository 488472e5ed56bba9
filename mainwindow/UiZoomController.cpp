/*
 * One percentage drives the desktop's scale, the button's text and the stored setting. The toolbar
 * menu, the View menu and the view commands all end in setUiZoom, which limits the value,
 * rescales, saves and then fits the window to its display. applyStored is the separate path for
 * the start: it takes a wider range and neither saves nor moves the window.
 */
#include "mainwindow/UiZoomController.h"

#include "app/A11y.h"
#include "app/Lang.h"
#include "app/MenuCommand.h"
#include "app/SettingsFile.h"
#include "app/TessaroLookAndFeel.h"

#include <cmath>

UiZoomController::UiZoomController(juce::TextButton& zoomButton, juce::Component& windowContent,
                                   SettingsFile& settingsFile)
    : button(zoomButton), content(windowContent), settings(settingsFile)
{
    button.onClick = [this] { showUiZoomMenu(); };
}

UiZoomController::~UiZoomController()
{
    // The button outlives the controller, and its handler holds a plain pointer to it.
    button.onClick = nullptr;
}

juce::DocumentWindow* UiZoomController::window() const
{
    // Looked up on each call, so the content may join its window after construction.
    return content.findParentComponentOfClass<juce::DocumentWindow>();
}

void UiZoomController::applyStored(int percent)
{
    // For the start only: 100 leaves both the zoom and the desktop as they are, so a later call
    // with 100 would not undo another zoom. A stored 60 is applied as 60, though setUiZoom would
    // raise it to 80.
    if (percent != 100)
    {
        uiZoom = juce::jlimit(50, 200, percent);
        juce::Desktop::getInstance().setGlobalScaleFactor((float) uiZoom / 100.0f);
    }
    updateUiZoomButton();
}

void UiZoomController::updateUiZoomButton()
{
    button.setButtonText("UI " + juce::String(uiZoom) + "%");
    button.setDescription(juce::String(uiZoom) + " %");
}

void UiZoomController::setUiZoom(int percent, bool announce)
{
    uiZoom = juce::jlimit(80, 150, percent);
    updateUiZoomButton();
    auto& desktop = juce::Desktop::getInstance();
    auto* shown = window();
    const float scale = (float) uiZoom / 100.0f;
    // The tolerance absorbs float rounding; two whole percentages differ by at least 0.01. An
    // unchanged scale skips the resize, but the value is still saved.
    if (std::abs(desktop.getGlobalScaleFactor() - scale) > 0.001f)
    {
        // The window keeps its size in points, so the zoom makes it bigger on the screen rather than
        // fitting less of the mixer into it.
        const auto kept = shown != nullptr ? shown->getBounds() : juce::Rectangle<int>();
        desktop.setGlobalScaleFactor(scale);
        if (shown != nullptr)
            shown->setBounds(kept);
    }
    settings.save("uiZoom", uiZoom);
    // Comes after the old size is restored, as that size may no longer fit.
    keepWindowOnItsDisplay();
    if (announce && A11y::screenReaderActive())
        A11y::announce(button, Lang::tr("UI Zoom") + " " + juce::String(uiZoom) + " %", false);
}

void UiZoomController::keepWindowOnItsDisplay()
{
    // A bigger zoom must not push the window off its display.
    auto* shown = window();
    if (shown == nullptr)
        return;
    const auto& displays = juce::Desktop::getInstance().getDisplays();
    const auto* display = displays.getDisplayForRect(shown->getBounds());
    if (display == nullptr)
        display = displays.getPrimaryDisplay();
    if (display == nullptr)
        return;
    // The area is in points, so it shrinks as the zoom grows: 1800 points wide at 100 % is 1200 at
    // 150 %, and a window 1400 wide is cut to 1200 before it is moved inside.
    const auto area = display->userArea;
    auto bounds = shown->getBounds();
    bounds.setSize(juce::jmin(bounds.getWidth(), area.getWidth()),
                   juce::jmin(bounds.getHeight(), area.getHeight()));
    shown->setBounds(bounds.constrainedWithin(area));
}

int UiZoomController::uiZoomStep(int percent, int direction) noexcept
{
    // A stored value between two steps counts as the lower one, so up reaches the next step above it.
    int index = 0;
    // Finds the highest step not above the value; below 90 it stays at index 0.
    for (int i = (int) steps.size() - 1; i > 0; --i)
        if (percent >= steps[(size_t) i])
        {
            index = i;
            break;
        }
    const bool onStep = percent == steps[(size_t) index];
    // A value under the lowest step goes to 80 in either direction. Otherwise 115 counts as 110,
    // so up gives 125, while down gives 110 itself because the value was not on the step. From
    // 110, down gives 100.
    if (percent < steps.front())
        index = direction > 0 ? 0 : index;
    else if (direction > 0)
        index += 1;
    else if (onStep)
        index -= 1;
    // The limit keeps the ends in place: 150 up stays 150.
    return steps[(size_t) juce::jlimit(0, (int) steps.size() - 1, index)];
}

void UiZoomController::stepUiZoom(int direction)
{
    setUiZoom(uiZoomStep(uiZoom, direction), true);
}

juce::PopupMenu UiZoomController::uiZoomMenu() const
{
    juce::PopupMenu menu;
    // The id is the percentage, so the result can go straight to setUiZoom. A stored zoom between
    // steps ticks none.
    for (int step : steps)
        menu.addItem(step, juce::String(step) + " %", true, step == uiZoom);
    return menu;
}

void UiZoomController::showUiZoomMenu()
{
    // The controller may be gone when the menu answers, hence the weak reference; a dismissed menu
    // gives 0.
    uiZoomMenu().showMenuAsync(juce::PopupMenu::Options().withTargetComponent(&button).withStandardItemHeight(
                                   TessaroLookAndFeel::bigMenuItemHeight()),
                               [weak = juce::WeakReference<UiZoomController>(this)](int result)
                               {
                                   if (auto* zoom = weak.get(); zoom != nullptr && result > 0)
                                       zoom->setUiZoom(result, true);
                               });
}

juce::PopupMenu UiZoomController::viewMenuItems() const
{
    juce::PopupMenu menu;
    MenuCommand::add(menu, viewMenuIn, "Zoom In", "Shift+Cmd+=");
    MenuCommand::add(menu, viewMenuOut, "Zoom Out", "Shift+Cmd+-");
    MenuCommand::add(menu, viewMenuReset, "100 %", "Shift+Cmd+0");
    menu.addSeparator();
    // The 110 % item has id 8110, which handleViewMenuItem turns back by subtracting the base.
    for (int step : steps)
        menu.addItem(viewMenuBase + step, juce::String(step) + " %", true, uiZoom == step);
    return menu;
}

bool UiZoomController::handleViewMenuItem(int id)
{
    // Accepts more than the steps, and setUiZoom limits the rest: 8060 gives 80 %. The three fixed
    // ids lie above this range.
    if (id >= viewMenuBase + 50 && id <= viewMenuBase + 200)
        setUiZoom(id - viewMenuBase, true);
    else if (id == viewMenuReset)
        setUiZoom(100, true);
    else if (id == viewMenuIn || id == viewMenuOut)
        stepUiZoom(id == viewMenuIn ? 1 : -1);
    else
        return false;
    return true;
}

bool UiZoomController::runViewCommand(const juce::String& id)
{
    // Takes the same paths as the View menu's items, so both store and announce alike.
    if (id == "view.uiZoomIn" || id == "view.uiZoomOut")
        stepUiZoom(id == "view.uiZoomIn" ? 1 : -1);
    else if (id == "view.uiZoomReset")
        setUiZoom(100, true);
    else
        return false;
    return true;
}
