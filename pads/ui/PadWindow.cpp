/*
 * Shows the pad grid at a fixed natural size, zoomed to a resizable window, and can swap it for a
 * listing. An edge drag passes the constrainer, which picks a zoom and a matching size; resized()
 * then reads the zoom back from the host and reports it. setScale() goes the other way, from a
 * wished zoom to a size that fits the display, with applyingScale set so that resized() leaves the
 * wish alone. Grid and listing take turns as the window's content, and listMode decides which
 * rules a size change follows.
 */
#include "pads/ui/PadWindow.h"

#include "app/A11y.h"
#include "app/DesktopWhileShown.h"
#include "app/Lang.h"
#include "app/Theme.h"
#include "engine/MixerUndo.h"
#include "app/WindowServices.h"
#include "pads/SamplePads.h"
#include "pads/ui/PadDock.h"
#include "pads/ui/PadPanel.h"

// The content must have its size before it comes here, since that size becomes the base. The base
// is stored before setSize(), because resized() runs from there and divides by it.
ScalingHost::ScalingHost(juce::Component* c) : content(c)
{
    addAndMakeVisible(*content);
    baseWidth = content->getWidth();
    baseHeight = content->getHeight();
    setSize(baseWidth, baseHeight);
}

ScalingHost::~ScalingHost() = default;

float ScalingHost::getScale() const noexcept
{
    if (baseWidth <= 0 || baseHeight <= 0)
        return 1.0f;
    // The smaller ratio keeps the whole content visible: a base of 728 by 612 in a host of 1092 by
    // 612 gives 1.0, with a bare strip at the side.
    return juce::jmin((float) getHeight() / (float) baseHeight, (float) getWidth() / (float) baseWidth);
}

float ScalingHost::widthRatio() const noexcept
{
    return baseWidth <= 0 ? 1.0f : (float) getWidth() / (float) baseWidth;
}

bool ScalingHost::zoomsAlike() const noexcept
{
    if (baseWidth <= 0 || baseHeight <= 0)
        return true;
    const double across = getWidth() / (double) baseWidth, down = getHeight() / (double) baseHeight;
    // The gap between the two zooms times the longer side is about the mismatch in pixels; 1.5
    // leaves room for the rounding of width and height.
    return std::abs(across - down) * juce::jmax(baseWidth, baseHeight) < 1.5;
}

void ScalingHost::refreshBaseHeight()
{
    baseHeight = content->getHeight();
}

void ScalingHost::resized()
{
    // The content keeps its base size and only the transform zooms, so its layout does not depend
    // on the window. The lower limit also keeps an empty host from giving a zoom of 0, a transform
    // that cannot be inverted.
    const float s = juce::jlimit(0.25f, 4.0f, getScale());
    content->setTransform(juce::AffineTransform::scale(s));
    content->setBounds(0, 0, baseWidth, baseHeight);
}

float PadWindow::clampScale(float s) noexcept
{
    // NaN would pass through jlimit, as its comparisons are all false, so it is caught first; 5
    // becomes 2.4, infinity becomes 1.
    return std::isfinite(s) ? juce::jlimit(minScale, maxScale, s) : 1.0f;
}

PadWindow::PadWindow(SamplePads& model, std::function<void()> pin, std::function<void(float)> onScaleChanged,
                     float initialScale, juce::Component* openedFrom)
    : juce::DocumentWindow(Lang::tr("Sample Pads"), Theme::bodyBg, juce::DocumentWindow::closeButton, true),
      pads(model), onPin(pin), opener(openedFrom), bounds(std::move(onScaleChanged))
{
    auto* panel = new PadPanel(pads);
    // onPin holds its own copy, which the listing uses later, so the parameter can be moved away
    // here.
    panel->onPinToMixer = std::move(pin);
    host = std::make_unique<ScalingHost>(panel);
    panel->onResetWindow = [this] { setScale(1.0f); };
    panel->onHeightChanged = [this] { refitAfterHeightChange(); };
    panel->onShowListing = [this] { setListMode(true); };
    // Without an owner that can pin the pads the pin button has nothing to do.
    panel->pinIconButton().setVisible(panel->onPinToMixer != nullptr);

    bounds.window = this;
    setUsingNativeTitleBar(true);
    setContentNonOwned(host.get(), true);
    setConstrainer(&bounds);
    setResizable(true, false);
    setAlwaysOnTop(true);
    if (std::abs(initialScale - 1.0f) > 0.01f)
        setScale(initialScale);
}

PadWindow::~PadWindow()
{
    // The window holds its content and constrainer by plain pointer, so both are detached before
    // the dock, the host and the constrainer go.
    bounds.window = nullptr;
    setConstrainer(nullptr);
    clearContentComponent();
    dock.reset();
    host.reset();
}

void PadWindow::setListMode(bool listing)
{
    if (listing == listMode)
        return;
    // Set before any resize below, so that resized() and the constrainer already follow the new
    // mode.
    listMode = listing;
    const auto topLeft = getPosition();
    juce::Component::SafePointer<PadWindow> safe(this);
    // The dock calls this from its own code, and leaving the listing destroys the dock. The switch
    // therefore waits for the message loop, and the safe pointer covers a window deleted
    // meanwhile.
    auto backToGrid = [safe]
    {
        juce::MessageManager::callAsync(
            [safe]
            {
                if (safe != nullptr)
                    safe->setListMode(false);
            });
    };
    if (listing)
    {
        gridBounds = getBounds();
        dock = std::make_unique<PadDock>(
            pads,
            [this, backToGrid]
            {
                if (onPin)
                    onPin();
                backToGrid();
            },
            backToGrid, [this] { setVisible(false); });
        dock->setInPadWindow(true);
        setContentNonOwned(dock.get(), false);
        // These limits count for the listing alone: in grid mode checkBounds() works from the zoom
        // range and does not read them.
        bounds.setMinimumSize(240, 280);
        bounds.setMaximumSize(juce::jmax(bounds.getMaximumWidth(), 240),
                              juce::jmax(bounds.getMaximumHeight(), 280));
        setSize(juce::jmax(listWidth, 260), juce::jmax(listHeight, 360));
        A11y::announce(*this, Lang::tr("Sample Pads: listing"), false);
    }
    else
    {
        if (dock != nullptr)
        {
            listWidth = getWidth();
            listHeight = getHeight();
        }
        clearContentComponent();
        dock.reset();
        setContentNonOwned(host.get(), false);
        // The size from before the listing brings the grid's zoom back, as resized() derives it
        // from the size.
        setSize(gridBounds.getWidth(), gridBounds.getHeight());
        A11y::announce(*this, Lang::tr("Sample Pads: grid"), false);
    }
    setTopLeftPosition(topLeft);
}

PadPanel& PadWindow::panel() const noexcept
{
    return *static_cast<PadPanel*>(host->getContent());
}

void PadWindow::Constrainer::checkBounds(juce::Rectangle<int>& proposed, const juce::Rectangle<int>& previous,
                                         const juce::Rectangle<int>& limits, bool top, bool left, bool bottom,
                                         bool right)
{
    if (window == nullptr || window->host == nullptr || window->getContentComponent() == nullptr)
        return;
    if (window->listMode)
    {
        juce::ComponentBoundsConstrainer::checkBounds(proposed, previous, limits, top, left, bottom, right);
        return;
    }
    auto* content = window->getContentComponent();
    const auto& h = *window->host;
    // What the window has beyond its content is taken off before the zoom is worked out and added
    // again after, so it is not zoomed itself.
    const int extraW = juce::jmax(0, previous.getWidth() - content->getWidth());
    const int extraH = juce::jmax(0, previous.getHeight() - content->getHeight());
    float s = (float) (proposed.getWidth() - extraW) / (float) juce::jmax(1, h.getBaseWidth());
    if ((top || bottom) && !left && !right)
        s = (float) (proposed.getHeight() - extraH) / (float) juce::jmax(1, h.getBaseHeight());
    // Width and height both come from the limited zoom, which keeps the proportions. With a base
    // of 728 by 612 and nothing extra, dragging the right edge to 1092 gives 1.5 and a height of
    // 918.
    s = juce::jlimit(minScale, maxScale, s);
    const int w = extraW + juce::roundToInt((float) h.getBaseWidth() * s);
    const int ht = extraH + juce::roundToInt((float) h.getBaseHeight() * s);
    const int y = top ? previous.getBottom() - ht : previous.getY();
    const int x = left ? previous.getRight() - w : previous.getX();
    proposed = {x, y, w, ht};
}

void PadWindow::resized()
{
    juce::DocumentWindow::resized();
    // A listing's size says nothing about the grid's zoom, so scale stays as it was and nothing is
    // reported.
    if (host == nullptr || listMode)
        return;
    if (!applyingScale)
    {
        scale = host->getScale();
        // Shrunk to fit a small work area as it opens, in height or width alone: the zoom it comes to
        // then gives the window the grid's proportions again (afterwards, so the fit that is under way
        // sees the new size as the program's own), instead of a bare strip beside the grid. Only a
        // size out of proportion is taken: one the window manager tells of late was the program's own.
        if (placement.isSettling() && !host->zoomsAlike())
        {
            juce::Component::SafePointer<PadWindow> safe(this);
            juce::MessageManager::callAsync(
                [safe]
                {
                    if (safe != nullptr && safe->host != nullptr && !safe->listMode &&
                        !safe->host->zoomsAlike())
                        safe->setScale(safe->host->getScale());
                });
        }
    }
    // This reports the zoom the window really has, which is below scale when setScale() had to
    // shrink it to fit.
    if (bounds.onScaleChanged)
        bounds.onScaleChanged(host->getBaseWidth() < 1 ? 1.0f : host->widthRatio());
}

void PadWindow::setScale(float s)
{
    auto* content = getContentComponent();
    if (host == nullptr || content == nullptr)
        return;
    s = juce::jlimit(minScale, maxScale, s);
    // The wish is kept before the fit below. With room for 688 pixels, a base height of 764 gives
    // 0.90; folded to 612, the grid can return to the wished 1.0.
    scale = s;
    const int overheadH = getHeight() - content->getHeight();
    const juce::Displays::Display* display = nullptr;
    juce::BorderSize<int> frame;
    if (isOnDesktop())
    {
        if (auto* peer = getPeer())
            if (auto border = peer->getFrameSizeIfPresent())
                frame = *border;
        display = juce::Desktop::getInstance().getDisplays().getDisplayForRect(getScreenBounds());
        if (display != nullptr)
        {
            const auto area = display->userArea;
            const float fitH = (float) (area.getHeight() - overheadH - frame.getTopAndBottom()) /
                               (float) juce::jmax(1, host->getBaseHeight());
            const float fitW = (float) (area.getWidth() - frame.getLeftAndRight()) /
                               (float) juce::jmax(1, host->getBaseWidth());
            // The minimum wins over the fit, so on a very small work area the window stays at 0.5
            // and may reach past it.
            s = juce::jmax(minScale, juce::jmin(s, fitH, fitW));
        }
    }
    // The earlier value is put back at the end instead of false, so a nested call does not end the
    // outer one's guard.
    const bool was = applyingScale;
    applyingScale = true;
    setSize(juce::roundToInt((float) host->getBaseWidth() * s),
            overheadH + juce::roundToInt((float) host->getBaseHeight() * s));
    if (display != nullptr)
    {
        const auto area = display->userArea;
        // Moves the window up only when its lower edge hangs out; a window taller than the area
        // keeps its top edge inside instead.
        if (getScreenBounds().getBottom() + frame.getBottom() > area.getBottom())
            setTopLeftPosition(getX(), juce::jmax(area.getY() + frame.getTop(),
                                                  area.getBottom() - frame.getBottom() - getHeight()));
    }
    applyingScale = was;
}

void PadWindow::refitAfterHeightChange()
{
    const float s = scale;
    // Comes before setScale(), which multiplies the zoom by the base height and would otherwise
    // size the window for the old one.
    host->refreshBaseHeight();
    setScale(s);
    // The panel may change its height again in the same gesture ("Reset Window" folds, then asks for 1.0).
    juce::Component::SafePointer<PadWindow> safe(this);
    juce::MessageManager::callAsync(
        [safe]
        {
            if (safe != nullptr && safe->host != nullptr)
                safe->setScale(safe->scale);
        });
}

bool PadWindow::keyPressed(const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();
    // Alt is ruled out because AltGr arrives as Ctrl+Alt on Windows and may be typing a character.
    if (!mods.isCtrlDown() || mods.isAltDown())
        return false;
    const int k = key.getKeyCode();
    if (k == 'Z' || k == 'z')
        return MixerUndo::step(WindowServices::find<MixerUndo::Target>(*this), mods.isShiftDown());
    if (k == 'W' || k == 'w')
    {
        closeButtonPressed();
        return true;
    }
    return false;
}

void PadWindow::closeButtonPressed()
{
    setVisible(false);
}

void PadWindow::setVisible(bool shouldBeVisible)
{
    // The base class is called inside the lambda; calling setVisible() unqualified there would
    // come back to this override.
    DesktopWhileShown::setVisible(*this, shouldBeVisible,
                                  [this](bool shown) { juce::DocumentWindow::setVisible(shown); });
}
