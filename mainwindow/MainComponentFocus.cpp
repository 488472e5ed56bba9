// Getting to a channel in a wide mixer: the find pop-up, stepping the selection, focused channel zoom and
// the glide of the strip area to the chosen strip.
#include "mainwindow/MainComponent.h"

#include "app/A11y.h"
#include "app/GlassPopup.h"
#include "app/Lang.h"
#include "docks/FindChannelUi.h"
#include "strip/ChannelStrip.h"

#include <cmath>

namespace
{
using Weak = juce::Component::SafePointer<MainComponent>;

void announceIfReading(const juce::String& text)
{
    if (A11y::screenReaderActive())
        A11y::announce(text, false);
}
} // namespace

void MainComponent::mixerSelectionChanged()
{
    // Several selection changes in a row (deselect all, then select) re-apply focused zoom once.
    if (!focusZoomOn || focusReapplyPending)
        return;
    focusReapplyPending = true;
    juce::MessageManager::callAsync(
        [weak = Weak(this)]
        {
            if (auto* m = weak.getComponent())
            {
                m->focusReapplyPending = false;
                m->applyFocusedZoom(true);
            }
        });
}

void MainComponent::installViewHooks()
{
    focusZoomWidth = 0;
    if (auto* s = settingsFile())
        if (const int stored = s->getIntValue("focusZoomWidth", 0); stored > 0)
            focusZoomWidth = juce::jlimit(100, 400, stored);
    zoomButton.onClick = [this] { showUiZoomMenu(); };
    editButton.onClick = [this] { showEditMenu(); };
    viewButton.onClick = [this] { showViewMenu(); };
}

// Find channel ---------------------------------------------------------------------------------------------

void MainComponent::showFindChannel()
{
    std::vector<ChannelStrip*> listed;
    for (auto& strip : strips)
        if (strip->isVisible() || strip->hiddenInView)
            listed.push_back(strip.get());
    if (listed.empty())
        return;
    auto panel = std::make_unique<FindChannelUi::Panel>(std::move(listed),
                                                        [weak = Weak(this)](ChannelStrip* strip)
                                                        {
                                                            if (auto* main = weak.getComponent())
                                                                main->pickFoundChannel(strip);
                                                        });
    panel->installFieldKeys();
    const auto screen = getScreenPosition();
    const juce::Rectangle<int> target(screen.x + (getWidth() - 2) / 2,
                                      screen.y + (getHeight() - 2) / 2 - getHeight() / 4, 2, 2);
    GlassPopup::launch(std::move(panel), target);
}

void MainComponent::pickFoundChannel(ChannelStrip* strip)
{
    if (strip == nullptr || indexOfStrip(strip) >= (int) strips.size())
        return;
    if (strip->hiddenInView || !strip->isVisible())
    {
        strip->hiddenInView = false;
        strip->setVisible(true);
        const int keptX = stripViewport.getViewPositionX();
        layoutStrips();
        stripViewport.setViewPosition(keptX, stripViewport.getViewPositionY());
        repaint();
    }
    mixer.deselectAll();
    strip->setSelected(true);
    mixer.selectionAnchor() = strip;
    focusedStrip = strip;
    scrollAnim.start(strip);
    announceIfReading(strip->getName() + Lang::tr(", selected"));
}

// Stepping the selection -----------------------------------------------------------------------------------

void MainComponent::selectAdjacentChannel(int direction, bool extend)
{
    const int n = (int) strips.size();
    if (n == 0)
        return;
    direction = direction < 0 ? -1 : 1;
    int start = -1;
    if (auto* focused = focusedStrip.getComponent(); focused != nullptr && focused->isSelected())
        start = indexOfStrip(focused);
    if ((start < 0 || start >= n) && !mixer.selectedStrips().empty())
        start = indexOfStrip(mixer.selectedStrips().back());
    if (start < 0 || start >= n)
        start = direction > 0 ? -1 : n;

    int t = juce::jlimit(0, n - 1, start + direction);
    while (t > 0 && t < n - 1 && !strips[(size_t) t]->isVisible())
        t += direction;
    auto* target = strips[(size_t) t].get();
    if (!target->isVisible())
        return;

    auto& anchor = mixer.selectionAnchor();
    if (!extend)
    {
        mixer.deselectAll();
        target->setSelected(true);
        anchor = target;
    }
    else
    {
        auto* from = anchor.getComponent();
        if (from == nullptr || indexOfStrip(from) >= n)
            from = strips[(size_t) juce::jlimit(0, n - 1, start)].get();
        anchor = from;
        mixer.deselectAll();
        ChannelStrip::selectRange(from, target);
    }
    focusedStrip = target;
    scrollAnim.start(target);
    scrollToFocusedPending = focusZoomOn;
}

// Focused zoom ---------------------------------------------------------------------------------------------

ChannelStrip* MainComponent::getFocusedStrip() const noexcept
{
    return focusedStrip.getComponent();
}

int MainComponent::derivedFocusWidth(int stripWidth) noexcept
{
    return juce::jmax(180, juce::jmin(stripWidth + 80, 260));
}

bool MainComponent::toggleFocusedZoom()
{
    if (!focusZoomOn && mixer.selectedStrips().empty())
        return false;
    focusZoomOn = !focusZoomOn;
    applyFocusedZoom(false);
    announceIfReading(Lang::tr(focusZoomOn ? "Focused channel zoom on" : "Focused channel zoom off"));
    return true;
}

bool MainComponent::stepFocusZoomWidth(int direction)
{
    if (!focusZoomOn)
        return false;
    const int base = focusZoomWidth > 0 ? focusZoomWidth : derivedFocusWidth(mixer.stripWidth());
    focusZoomWidth = juce::jlimit(100, 400, base + 20 * (direction < 0 ? -1 : 1));
    saveSetting("focusZoomWidth", focusZoomWidth);
    applyFocusedZoom(false);
    announceIfReading(Lang::tr("Focused zoom width ") + juce::String(focusZoomWidth));
    return true;
}

void MainComponent::applyFocusedZoom(bool scroll)
{
    const auto& selected = mixer.selectedStrips();
    ChannelStrip* zoomed = focusZoomOn && !selected.empty() ? selected.back() : nullptr;
    const int focusedWidth = focusZoomWidth > 0 ? focusZoomWidth : derivedFocusWidth(mixer.stripWidth());
    bool changed = false;
    for (auto& strip : strips)
    {
        const int wanted = strip.get() == zoomed ? focusedWidth : 0;
        if (strip->width == wanted)
            continue;
        strip->width = wanted <= 0 ? 0 : juce::jlimit(52, 400, wanted);
        changed = true;
    }
    // Nothing moved: a scroll asked for by the stepping waits for the change that widens the strip.
    if (!changed)
        return;
    const int keptX = stripViewport.getViewPositionX();
    layoutStrips();
    stripViewport.setViewPosition(keptX, stripViewport.getViewPositionY());
    if ((scroll || scrollToFocusedPending) && zoomed != nullptr)
        scrollAnim.start(zoomed);
    scrollToFocusedPending = false;
    repaint();
}

// The glide to a strip -------------------------------------------------------------------------------------

void MainComponent::ScrollAnim::start(ChannelStrip* strip)
{
    target = strip;
    startX = owner.stripViewport.getViewPositionX();
    startMs = clock();
    if (!isTimerRunning())
        startTimer(intervalMs);
}

int MainComponent::ScrollAnim::goalX() const
{
    auto* strip = target.getComponent();
    if (strip == nullptr)
        return 0;
    auto& view = owner.stripViewport;
    const int viewWidth = view.getViewWidth();
    const int contentWidth = view.getViewedComponent() != nullptr ? view.getViewedComponent()->getWidth() : 0;
    const int goal = strip->getX() + strip->getWidth() / 2 - viewWidth / 2;
    return juce::jlimit(0, juce::jmax(0, contentWidth - viewWidth), goal);
}

void MainComponent::ScrollAnim::timerCallback()
{
    if (target.getComponent() == nullptr)
    {
        stopTimer();
        return;
    }
    const double t = juce::jlimit(0.0, 1.0, (clock() - startMs) / durationMs);
    const double eased = 1.0 - std::pow(1.0 - t, 3.0);
    // Worked out on every frame, so a strip that widens or moves meanwhile is still reached.
    const double x = startX + (goalX() - startX) * eased;
    auto& view = owner.stripViewport;
    view.setViewPosition((int) std::round(x), view.getViewPositionY());
    if (t >= 1.0)
        stopTimer();
}
