// The UI zoom: the size of every window through the desktop scale, its toolbar button and menu, and the view
// key commands.
#include "mainwindow/MainComponent.h"

#include "app/A11y.h"
#include "app/Lang.h"
#include "strip/ChannelStrip.h"

#include <cmath>

void MainComponent::updateUiZoomButton()
{
    zoomButton.setButtonText("UI " + juce::String(uiZoom) + "%");
    zoomButton.setDescription(juce::String(uiZoom) + " %");
}

void MainComponent::setUiZoom(int percent, bool announce)
{
    uiZoom = juce::jlimit(80, 150, percent);
    updateUiZoomButton();
    auto& desktop = juce::Desktop::getInstance();
    auto* window = findParentComponentOfClass<juce::DocumentWindow>();
    const float scale = (float) uiZoom / 100.0f;
    if (std::abs(desktop.getGlobalScaleFactor() - scale) > 0.001f)
    {
        // The window keeps its size in points, so the zoom makes it bigger on the screen rather than
        // fitting less of the mixer into it.
        const auto kept = window != nullptr ? window->getBounds() : juce::Rectangle<int>();
        desktop.setGlobalScaleFactor(scale);
        if (window != nullptr)
            window->setBounds(kept);
    }
    saveSetting("uiZoom", uiZoom);

    // A bigger zoom must not push the window off its display.
    if (window != nullptr)
    {
        const auto& displays = desktop.getDisplays();
        const auto* display = displays.getDisplayForRect(window->getBounds());
        if (display == nullptr)
            display = displays.getPrimaryDisplay();
        if (display != nullptr)
        {
            const auto area = display->userArea;
            auto bounds = window->getBounds();
            bounds.setSize(juce::jmin(bounds.getWidth(), area.getWidth()),
                           juce::jmin(bounds.getHeight(), area.getHeight()));
            window->setBounds(bounds.constrainedWithin(area));
        }
    }
    if (announce && A11y::screenReaderActive())
        A11y::announce(Lang::tr("UI Zoom") + " " + juce::String(uiZoom) + " %", false);
}

int MainComponent::uiZoomStep(int percent, int direction) noexcept
{
    // A stored value between two steps counts as the lower one, so up reaches the next step above it.
    int index = indexAtOrBelow(uiZoomSteps, percent);
    const bool onStep = percent == uiZoomSteps[(size_t) index];
    if (percent < uiZoomSteps.front())
        index = direction > 0 ? 0 : index;
    else if (direction > 0)
        index += 1;
    else if (onStep)
        index -= 1;
    return uiZoomSteps[(size_t) juce::jlimit(0, (int) uiZoomSteps.size() - 1, index)];
}

void MainComponent::stepUiZoom(int direction)
{
    setUiZoom(uiZoomStep(uiZoom, direction), true);
}

juce::PopupMenu MainComponent::uiZoomMenu() const
{
    juce::PopupMenu menu;
    for (int step : uiZoomSteps)
        menu.addItem(step, juce::String(step) + " %", true, step == uiZoom);
    return menu;
}

void MainComponent::showUiZoomMenu()
{
    uiZoomMenu().showMenuAsync(juce::PopupMenu::Options()
                                   .withTargetComponent(&zoomButton)
                                   .withStandardItemHeight(TessaroLookAndFeel::bigMenuItemHeight()),
                               [weak = juce::Component::SafePointer<MainComponent>(this)](int result)
                               {
                                   if (auto* main = weak.getComponent(); main != nullptr && result > 0)
                                       main->setUiZoom(result, true);
                               });
}

bool MainComponent::runViewCommand(const juce::String& id)
{
    if (id == "view.uiZoomIn" || id == "view.uiZoomOut")
        stepUiZoom(id == "view.uiZoomIn" ? 1 : -1);
    else if (id == "view.uiZoomReset")
        setUiZoom(100, true);
    else if (id == "edit.selectAll")
        selectAllChannels();
    else if (id == "edit.find")
        showFindChannel();
    else if (id == "mixer.prev" || id == "mixer.next")
        selectAdjacentChannel(id == "mixer.prev" ? -1 : 1, false);
    else if (id == "mixer.extPrev" || id == "mixer.extNext")
        selectAdjacentChannel(id == "mixer.extPrev" ? -1 : 1, true);
    else if (id == "mixer.zoomIn" || id == "mixer.zoomOut")
        stepStripWidth(id == "mixer.zoomIn" ? 1 : -1);
    else if (id == "mixer.zoomReset" || id == "mixer.zoomMin" || id == "mixer.zoomMax")
        setStripWidth(id == "mixer.zoomReset" ? 100 : id == "mixer.zoomMin" ? 52 : 180);
    else if (id == "mixer.focusZoom")
        return toggleFocusedZoom();
    else if (id == "mixer.focusWider" || id == "mixer.focusNarrower")
        return stepFocusZoomWidth(id == "mixer.focusWider" ? 1 : -1);
    else
        return false;
    return true;
}
