#include "app/FallbackTooltipWindow.h"

#include "app/Lang.h"

#include <algorithm>

namespace EffectUi
{
FallbackTooltipWindow::FallbackTooltipWindow(juce::Component* parent, int delay)
    : juce::TooltipWindow(parent, delay), delayMs(delay)
{
    // The framework's window listens and looks from its start; this one only while a tip shows, and
    // only once the mouse moved over the program.
    juce::Desktop::getInstance().removeGlobalMouseListener(this);
    look().stopTimer();
    listenToWindows();
    juce::Desktop::getInstance().addFocusChangeListener(this);
}

FallbackTooltipWindow::~FallbackTooltipWindow()
{
    juce::Desktop::getInstance().removeFocusChangeListener(this);
    for (auto& window : heardWindows)
        if (window != nullptr)
            window->removeMouseListener(this);
    hear(false);
}

juce::Timer& FallbackTooltipWindow::look() noexcept
{
    // The framework's window keeps the timer it looks with as a private base. It is still this
    // window's own timer, and an old-style cast is the language's one way to an inaccessible base.
    return *(juce::Timer*) this;
}

bool FallbackTooltipWindow::isLooking() const noexcept
{
    return ((const juce::Timer*) this)->isTimerRunning();
}

bool FallbackTooltipWindow::hearsFrom(const juce::Component& window) const noexcept
{
    return std::any_of(heardWindows.begin(), heardWindows.end(),
                       [&window](const auto& heard) { return heard == &window; });
}

void FallbackTooltipWindow::visibilityChanged()
{
    juce::TooltipWindow::visibilityChanged();
    dismissed = false;
    if (!isVisible())
        lastHideMs = juce::Time::getApproximateMillisecondCounter();
    hear(isVisible());
}

void FallbackTooltipWindow::hear(bool on)
{
    if (on == hearing)
        return;
    hearing = on;
    if (on)
        juce::Desktop::getInstance().addGlobalMouseListener(this);
    else
        juce::Desktop::getInstance().removeGlobalMouseListener(this);
}

void FallbackTooltipWindow::listenToWindows()
{
    heardWindows.removeIf([](const auto& window) { return window == nullptr; });
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
    {
        auto* window = desktop.getComponent(i);
        if (window == this || hearsFrom(*window))
            continue;
        window->addMouseListener(this, true);
        heardWindows.add(window);
    }
}

void FallbackTooltipWindow::wake()
{
    lastWakeMs = juce::Time::getApproximateMillisecondCounter();
    if (!look().isTimerRunning())
        look().startTimer(lookMs);
}

void FallbackTooltipWindow::globalFocusChanged(juce::Component*)
{
    // A window that came up while the mouse was elsewhere is heard once it takes the focus, and the
    // program coming to the front may give the resting mouse a tip.
    listenToWindows();
    wake();
}

void FallbackTooltipWindow::mouseEnter(const juce::MouseEvent& e)
{
    // The mouse reaching the tip itself puts it away.
    if (e.eventComponent == this)
        hideTip();
    wake();
}

void FallbackTooltipWindow::mouseExit(const juce::MouseEvent&)
{
    wake();
}

void FallbackTooltipWindow::mouseMove(const juce::MouseEvent&)
{
    wake();
}

void FallbackTooltipWindow::mouseDown(const juce::MouseEvent&)
{
    dismissed = dismissed || isVisible();
    wake();
}

void FallbackTooltipWindow::mouseDrag(const juce::MouseEvent&)
{
    wake();
}

void FallbackTooltipWindow::mouseUp(const juce::MouseEvent&)
{
    wake();
}

void FallbackTooltipWindow::mouseWheelMove(const juce::MouseEvent&, const juce::MouseWheelDetails&)
{
    dismissed = dismissed || isVisible();
    wake();
}

void FallbackTooltipWindow::timerCallback()
{
    // A window that came up since the last look is heard from now on.
    listenToWindows();
    const auto source = juce::Desktop::getInstance().getMainMouseSource();
    auto* under = source.isTouch() ? nullptr : source.getComponentUnderMouse();
    const auto now = juce::Time::getApproximateMillisecondCounter();
    // A window inside another shows the tips of its own window only.
    if (under == nullptr || getParentComponent() == nullptr || under->getPeer() == getPeer())
    {
        const auto tip = under != nullptr ? getTipFor(*under) : juce::String();
        const auto mouse = source.getScreenPosition();
        // A quick sweep across a control is no rest on it: its delay starts again.
        constexpr float sweepDistance = 12.0f;
        const bool swept = mouse.getDistanceFrom(lastMousePos) > sweepDistance;
        const bool changed = tip != lastTip || under != lastComponent.getComponent();
        lastMousePos = mouse;
        lastComponent = under;
        lastTip = tip;
        if (changed || dismissed || swept)
            lastChangeMs = now;
        // A press leaves no tip where it was made until the mouse moves on.
        const bool mayShow = source.getLastMouseDownPosition() != mouse;
        if (isVisible() || now < lastHideMs + (juce::uint32) followOnMs)
        {
            if (under == nullptr || dismissed || tip.isEmpty())
                hideTip();
            else if (changed && mayShow)
                displayTip(tipPoint(under, mouse.roundToInt(), tip), tip);
        }
        else if (tip.isNotEmpty() && mayShow && now > lastChangeMs + (juce::uint32) delayMs)
        {
            displayTip(tipPoint(under, mouse.roundToInt(), tip), tip);
        }
    }
    // A tip that shows is kept up to date and put away when the mouse leaves it; with none showing,
    // a resting mouse has nothing more to wait for once its delay is over.
    const auto settledMs = juce::jmax(lastChangeMs, lastWakeMs) + (juce::uint32)(delayMs + 2 * lookMs);
    if (!isVisible() && now > settledMs)
        look().stopTimer();
}

juce::Point<int> FallbackTooltipWindow::tipPoint(juce::Component* control, juce::Point<int> mouse,
                                                 const juce::String& tip)
{
    if (control == nullptr || getParentComponent() != nullptr)
        return mouse;
    const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForPoint(mouse);
    if (display == nullptr)
        return mouse;
    const auto placed = getLookAndFeel().getTooltipBounds(tip, mouse, display->userArea);
    if (placed.getBottom() < mouse.y)
        return mouse;
    // Below the control, or below the pointer's arrow where the control reaches further down; the look
    // and feel sets a tip 14 pixels above the point it is given.
    constexpr int arrow = 24, gap = 4, above = 14;
    const int top = juce::jmin(control->getScreenBounds().getBottom(), mouse.y + arrow) + gap;
    return {mouse.x, top + placed.getHeight() + above};
}

juce::String FallbackTooltipWindow::getTipFor(juce::Component& component)
{
    if (auto own = juce::TooltipWindow::getTipFor(component); own.isNotEmpty())
        return own;

    if (auto* button = dynamic_cast<juce::Button*>(&component))
    {
        const auto label = component.getTitle().isNotEmpty() ? component.getTitle() : button->getButtonText();
        if (label.isEmpty())
            return {};
        auto tip = label + (button->getClickingTogglesState() ? Lang::tr(": click to switch it on or off.")
                                                              : Lang::tr(": click."));
        if (component.getDescription().isNotEmpty())
            tip << " " << component.getDescription();
        return tip;
    }
    if (dynamic_cast<juce::Slider*>(&component) != nullptr)
    {
        if (component.getTitle().isEmpty())
            return {};
        return component.getTitle() +
               Lang::tr(": drag or scroll to change it (Ctrl = fine steps, double-click = default).");
    }
    if (auto* combo = dynamic_cast<juce::ComboBox*>(&component))
    {
        const auto label =
            component.getTitle().isNotEmpty() ? component.getTitle() : combo->getTextWhenNothingSelected();
        return label.isNotEmpty() ? label + Lang::tr(": click to choose.") : juce::String();
    }
    return {};
}
} // namespace EffectUi
