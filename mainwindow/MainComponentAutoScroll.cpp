// The strip view scrolls by itself while strips are dragged or swept near its left or right edge.
#include "mainwindow/MainComponent.h"

#include "strip/ChannelStrip.h"

namespace
{
constexpr int edgeZone = 56;
constexpr int maxStep = 40;
} // namespace

void MainComponent::autoScrollStripDrag()
{
    auto* dragged = channelsController.dragSource();
    const bool sweeping = mixer.sweepOrigin().getComponent() != nullptr;
    if (dragged == nullptr && !sweeping)
    {
        sweepViewX = -1;
        return;
    }
    auto mouse = juce::Desktop::getInstance().getMainMouseSource().getScreenPosition();
    if (const float scale = juce::Desktop::getInstance().getGlobalScaleFactor(); scale != 1.0f)
        mouse /= scale;
    const int x = mouse.roundToInt().x;
    const auto area = mixer.stripViewport().getScreenBounds();
    int step = 0;
    if (const int depth = area.getX() + edgeZone - x; depth > 0)
        step = -(4 + depth / 2);
    else if (const int into = x - (area.getRight() - edgeZone); into > 0)
        step = 4 + into / 2;
    step = juce::jlimit(-maxStep, maxStep, step);

    const int viewX = mixer.stripViewport().getViewPositionX();
    const int furthest = juce::jmax(0, mixer.stripArea().getWidth() - mixer.stripViewport().getViewWidth());
    const int newX = juce::jlimit(0, furthest, viewX + step);
    if (newX != viewX)
    {
        mixer.stripViewport().setViewPosition(newX, mixer.stripViewport().getViewPositionY());
        if (dragged != nullptr)
            dragStripOver(dragged, mouse.roundToInt());
        repaint();
    }
    // A sweep selects what lies under the mouse now, however the view came to move.
    const int nowX = mixer.stripViewport().getViewPositionX();
    if (sweeping && sweepViewX >= 0 && nowX != sweepViewX)
        ChannelStrip::updateLassoFromMouse(mixer);
    sweepViewX = sweeping ? nowX : -1;
}
