/*
 * Listeners that turn mouse events on a strip's child controls into actions of the strip: a learn
 * menu, a selection, or a call of a hover hook. They only observe, so the controls still handle
 * the same events themselves.
 */
#include "strip/StripListeners.h"

ChannelStrip::LearnClicker::LearnClicker(ChannelStrip& owner) : strip(owner) {}
ChannelStrip::LearnClicker::~LearnClicker() = default;

void ChannelStrip::LearnClicker::mouseDown(const juce::MouseEvent& e)
{
    if (!e.mods.isRightButtonDown())
        return;
    // One press can arrive more than once; the same component with the same time marks the repeat,
    // which must not open a second menu.
    if (e.originalComponent == lastPressed && e.eventTime == lastPressTime)
        return;
    lastPressed = e.originalComponent;
    lastPressTime = e.eventTime;
    // Climbs from the pressed component towards the strip, so the innermost registered control
    // wins.
    for (auto* c = e.originalComponent; c != nullptr && c != &strip; c = c->getParentComponent())
        if (const auto found = learnKeys.find(c); found != learnKeys.end())
        {
            strip.showLearnMenu(found->second);
            return;
        }
}

ChannelStrip::ChildClickSelect::ChildClickSelect(ChannelStrip& owner) : strip(owner) {}
ChannelStrip::ChildClickSelect::~ChildClickSelect() = default;

void ChannelStrip::ChildClickSelect::mouseDown(const juce::MouseEvent& e)
{
    const auto& m = e.mods;
    // A strip that is already selected leaves the selection as it is, so using a control does not
    // break up a multiple selection.
    if (e.originalComponent == &strip || m.isShiftDown() || m.isCtrlDown() || m.isAltDown() ||
        m.isRightButtonDown() || strip.isSelected() || !strip.isVisible())
        return;
    strip.mixerModel().deselectAll();
    strip.setSelected(true);
    strip.mixerScreen().selectionAnchor() = &strip;
}

ChannelStrip::HoverRelay::HoverRelay() = default;
ChannelStrip::HoverRelay::~HoverRelay() = default;

void ChannelStrip::HoverRelay::mouseEnter(const juce::MouseEvent&)
{
    if (onHover)
        onHover();
}

void ChannelStrip::HoverRelay::mouseExit(const juce::MouseEvent&)
{
    if (onHover)
        onHover();
}

ChannelStrip::FilterHoverListener::FilterHoverListener() = default;
ChannelStrip::FilterHoverListener::~FilterHoverListener() = default;

void ChannelStrip::FilterHoverListener::mouseEnter(const juce::MouseEvent&)
{
    if (onHover)
        onHover(true);
}

void ChannelStrip::FilterHoverListener::mouseExit(const juce::MouseEvent&)
{
    if (onHover)
        onHover(false);
}
