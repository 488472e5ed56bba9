/*
 * Shows an effect's editor in a desktop window of its own, fits it to the display and places it
 * near an anchor or strip. The constructor picks the content and the opening scale and shows the
 * window; later sizes come from the user, from the resize methods or from the placing functions at
 * the end. Two flags tie these together: while constructing is set, resized() reports nothing to
 * onResized, and while resizeInProgress is set, ScaledFrameConstrainer leaves the bounds alone.
 * Functions that set them on an open window put the old values back, so they can nest.
 */
#include "effects/framework/ui/EffectWindow.h"

#include "app/Theme.h"
#include "app/WindowPlace.h"
#include "effects/framework/ui/BypassFrame.h"
#include "effects/framework/ui/WidthFittedEditor.h"

#include <algorithm>
#include <cmath>

namespace
{
/** A placeholder for a window whose editor could not be made, so the window still opens. */
class NoEditor : public juce::Component
{
public:
    // The window takes its size from its content, so the placeholder needs one of its own.
    NoEditor() { setSize(320, 120); }
    void paint(juce::Graphics& g) override { g.fillAll(Theme::bodyBg); }
};

/** The width of a window whose scaled editor is shown at that scale. Below its natural size the frame
    scrolls the editor at its natural size: where the room allows, the window then takes the editor's
    whole width and the vertical scroll bar's, so that the editor scrolls up and down only rather than
    both ways in a window a fraction of its width. */
int widthAtScale(BypassFrame& frame, float scale, int chromeW, int roomW)
{
    const int scaled = chromeW + (int) std::lround(frame.naturalWidth() * scale);
    // A scale that comes from a division may just miss 1, hence 0.999. Below it, a natural width
    // of 800 at scale 0.5 with a scroll bar of 8 and no chrome gives 808 where the room allows,
    // else 400.
    if (scale >= 0.999f)
        return scaled;
    const int whole = chromeW + (int) frame.naturalWidth() + frame.getViewport().getScrollBarThickness();
    return whole <= roomW ? juce::jmax(scaled, whole) : scaled;
}
} // namespace

std::vector<EffectWindow*> EffectWindow::openWindows()
{
    std::vector<EffectWindow*> windows;
    auto& desktop = juce::Desktop::getInstance();
    // Windows stay listed here while hidden, so the placing functions test isVisible() themselves.
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* window = dynamic_cast<EffectWindow*>(desktop.getComponent(i)))
            windows.push_back(window);
    return windows;
}

EffectWindow::EffectWindow(const juce::String& title, juce::Component* editor, std::function<void()> close,
                           std::function<bool()> isBypassed, std::function<void(bool)> setBypassed,
                           juce::Component* anchorComponent, InsertEffect* effect, Host* windowsHost)
    : juce::DocumentWindow(title, Theme::bodyBg, juce::DocumentWindow::closeButton, false),
      onClose(std::move(close)), anchor(anchorComponent), givenHost(windowsHost)
{
    // The calls below already reach resized(); the flag keeps their sizes from being reported as
    // the user's.
    constructing = true;
    setUsingNativeTitleBar(true);

    BypassFrame* framePtr = nullptr;
    // The bypass frame needs both callbacks. Without them the bare editor becomes the content and
    // frame() returns null, which its callers have to expect.
    if (isBypassed && setBypassed)
    {
        framePtr = new BypassFrame(editor, effect, std::move(isBypassed), std::move(setBypassed));
        setContentOwned(framePtr, true);
    }
    else
        setContentOwned(editor != nullptr ? editor : new NoEditor(), true);

    setResizable(false, false);
    showOnTop(windowsOnTop());

    if (framePtr != nullptr && effect != nullptr)
    {
        constrainer = std::make_unique<ScaledFrameConstrainer>(*this);
        setConstrainer(constrainer.get());
        setResizable(true, true);
    }

    juce::Rectangle<int> area;
    const auto& displays = juce::Desktop::getInstance().getDisplays();
    const juce::Displays::Display* display = nullptr;
    if (anchorComponent != nullptr && anchorComponent->isShowing())
    {
        const auto topBounds = anchorComponent->getTopLevelComponent()->getScreenBounds();
        if (!topBounds.isEmpty())
            display = displays.getDisplayForRect(topBounds);
    }
    // Reached with no anchor on show or no display found for it; the fixed area below serves when
    // no display is reported at all.
    if (display == nullptr)
        display = displays.getPrimaryDisplay();
    area = display != nullptr ? display->userArea : juce::Rectangle<int>(0, 0, 1920, 1080);

    if (framePtr != nullptr && framePtr->isScaled() && framePtr->naturalWidth() > 0 &&
        framePtr->naturalHeight() > 0)
    {
        const float nw = framePtr->naturalWidth(), nh = framePtr->naturalHeight();
        const int chromeW = getWidth() - framePtr->getWidth();
        const int chromeH = getHeight() - framePtr->getHeight();
        // The bars are not scaled, so they come off before the division and are added back after
        // it. With a natural size of 800 by 600, an area of 1920 by 1080, bars of 30 and no
        // chrome, the limits are 2.4 and (1080 - 30 - 40) / 600 = 1.68, and the smaller wins
        // unless maxOpeningScale is lower still. minScale is applied last and holds even where the
        // window then exceeds the area.
        float s =
            std::min({(area.getWidth() - chromeW) / nw,
                      (area.getHeight() - BypassFrame::barsHeight() - chromeH - 40) / nh, maxOpeningScale});
        s = juce::jmax(s, minScale);
        setSize(widthAtScale(*framePtr, s, chromeW, area.getWidth()),
                (int) std::lround(nh * s) + BypassFrame::barsHeight() + chromeH);
    }

    const int x = area.getX() + area.getWidth() / 2 - getWidth() / 2;
    const int y = area.getY() + area.getHeight() / 2 - getHeight() / 2;
    setBounds(WindowPlace::keptInside({x, y, getWidth(), getHeight()}, area));

    // The native window is made only now, at its final size: a size requested earlier could arrive
    // back from the window system after this one and undo it. A loaded window manager may still carry
    // out a place of its own after the program's, such as the strip's beside its inserts.
    placement = std::make_unique<WindowPlace::OpenOnWorkArea>(*this);
    // A window shrunk from its default size to keep its frame on the screen has the smaller size as
    // its default from then on.
    placement->shrink = [this](juce::Rectangle<int> fitting, juce::Rectangle<int> asked)
    {
        // Any other size is no longer the default one, so fitting it leaves the default as it was.
        if (asked.getWidth() == defaultWidth && asked.getHeight() == defaultHeight)
        {
            defaultWidth = fitting.getWidth();
            defaultHeight = fitting.getHeight();
        }
        return fitting;
    };
    addToDesktop();
    setVisible(true);
    toFront(true);
    // Recorded after the window is shown, so that a size changed by showing it counts as the
    // default.
    defaultWidth = getWidth();
    defaultHeight = getHeight();
    constructing = false;

    // The window system adds its frame only once the window is shown; the window is then fitted
    // again, frame included. Twice, as the frame's size may be reported a little later.
    juce::Component::SafePointer<EffectWindow> safe(this);
    // The call runs later from the message loop, when the window may already be deleted.
    auto refit = [safe]
    {
        if (safe != nullptr)
            safe->keepFrameOnWorkArea();
    };
    juce::MessageManager::callAsync(refit);
    delayedCalls.after(200, [this] { keepFrameOnWorkArea(); });
}

void EffectWindow::keepFrameOnWorkArea()
{
    const auto kept = WindowPlace::keptInside(getBounds(), usableArea());
    if (kept == getBounds())
        return;
    const bool was = constructing, wasResizing = resizeInProgress;
    constructing = resizeInProgress = true;
    // Has to be read before setBounds changes the size it compares.
    const bool opening = getWidth() == defaultWidth && getHeight() == defaultHeight;
    setBounds(kept);
    if (opening)
    {
        defaultWidth = getWidth();
        defaultHeight = getHeight();
    }
    constructing = was;
    resizeInProgress = wasResizing;
}

EffectWindow::~EffectWindow()
{
    // Taking the content and the constrainer away lays the window out again; the owner, which is
    // deleting it, must not hear of that.
    placement.reset();
    constructing = true;
    onResized = nullptr;
    // Deletes the owned content while this class's members still exist; the base destructor would
    // do so only after they are gone.
    clearContentComponent();
    // The base class holds a plain pointer to the constrainer, so it is detached before the object
    // is deleted.
    setConstrainer(nullptr);
    constrainer.reset();
}

BypassFrame* EffectWindow::frame() const
{
    return dynamic_cast<BypassFrame*>(getContentComponent());
}

void EffectWindow::closeButtonPressed()
{
    if (onClose)
        onClose();
}

void EffectWindow::resized()
{
    juce::DocumentWindow::resized();
    // An unscaled editor that wraps to its width may need more height after narrowing. If it needs
    // 300 at this width, with bars of 30 and no chrome, a window 250 high grows to 330; a taller
    // one keeps its height.
    if (auto* f = frame(); f != nullptr && !f->isScaled() && f->getWidth() > 0)
        if (auto* fitted = dynamic_cast<WidthFittedEditor*>(f->getEditor()))
        {
            const int required = fitted->heightForWidth(f->getWidth()) + (getHeight() - f->getHeight()) +
                                 BypassFrame::barsHeight();
            if (getHeight() < required)
            {
                // setSize enters resized() again. The flag silences that inner pass, and the outer
                // one then reports the final size once.
                const bool was = constructing;
                constructing = true;
                setSize(getWidth(), required);
                constructing = was;
            }
        }
    // The placement's own resizes (the frame kept on the screen) are the program's, not a size the
    // user gave the window; so are the sizes the window manager tells of while it frames the window,
    // stale ones among them that the placement then puts back.
    const bool placing = placement != nullptr && (placement->isApplying() || placement->isSettling());
    if (!constructing && !placing && onResized && getWidth() > 0 && getHeight() > 0)
        onResized(getWidth(), getHeight());
}

bool EffectWindow::keyPressed(const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();
    const int code = key.getKeyCode();
    if (mods.isCtrlDown() && !mods.isAltDown())
    {
        if (code == 'Z' || code == 'z')
        {
            // The key counts as used even without a frame, so it does not go on to the host.
            if (auto* f = frame())
                f->historyStep(mods.isShiftDown());
            return true;
        }
        if (code == 'W' || code == 'w')
        {
            // Use no member after this call: onClose hands control to the owner, which is the one
            // that deletes the window.
            closeButtonPressed();
            return true;
        }
    }
    auto* main = host();
    return main != nullptr && main->keyFromEffectWindow(key);
}

EffectWindow::Host* EffectWindow::host() const
{
    return givenHost.get();
}

bool EffectWindow::claimsKey(const juce::KeyPress& key)
{
    // The nearest ancestor that offers a claim decides, even when its answer is no; those further
    // up are then not asked.
    for (auto* c = anchor.getComponent(); c != nullptr; c = c->getParentComponent())
        if (auto* claim = WindowServices::answerOf<A11y::ContextMenuKey::Claim>(*c))
            return claim->claimsKey(key);
    return false;
}

EffectClipboard& EffectWindow::effectClipboard()
{
    auto* main = host();
    return main != nullptr ? main->effectClipboard() : ownClipboard;
}

void EffectWindow::chooseWindowsOnTop(bool on)
{
    if (auto* main = host())
    {
        // This reaches the present window too, as it is among the open windows with this host.
        // Without a host the choice is kept in ownOnTop and affects this window alone.
        main->setEffectWindowsOnTop(on);
        main->effectWindowsOnTopChosen(on);
        return;
    }
    ownOnTop = on;
    showOnTop(on);
}

bool EffectWindow::windowsOnTop() const
{
    auto* main = host();
    return main != nullptr ? main->effectWindowsOnTop() : ownOnTop;
}

void EffectWindow::Host::setEffectWindowsOnTop(bool on)
{
    windowsOnTop = on;
    for (auto* w : openWindows())
        if (w->host() == this)
            w->showOnTop(on);
}

void EffectWindow::showOnTop(bool on)
{
    setAlwaysOnTop(on);
    // Set without notification, so that a change made by the program is not heard as a click on
    // the button.
    if (auto* f = frame())
        f->onTopButton.setToggleState(on, juce::dontSendNotification);
}

juce::Rectangle<int> EffectWindow::usableArea() const
{
    // Component bounds leave out the native frame, so the frame is taken off the area instead. An
    // area of 1920 by 1040 with a frame of 30 above and 1 on the other sides leaves x from 1 to
    // 1919 and y from 30 to 1039. Until the frame size is known, the whole work area is returned.
    auto area = WindowPlace::workAreaFor(getScreenBounds());
    auto* peer = getPeer();
    if (peer == nullptr && getParentComponent() != nullptr)
        peer = getParentComponent()->getPeer();
    if (peer != nullptr)
        if (const auto frame = peer->getFrameSizeIfPresent())
            area = (*frame).subtractedFrom(area);
    return area;
}

void EffectWindow::restoreDefaultSize()
{
    if (defaultWidth <= 0)
        return;
    const bool was = constructing;
    constructing = true;
    const auto area = usableArea();

    int width = defaultWidth, height = defaultHeight;
    auto* f = frame();
    if (f != nullptr && f->isScaled() && f->naturalWidth() > 0 && f->naturalHeight() > 0)
    {
        const int chromeW = getWidth() - f->getWidth(), chromeH = getHeight() - f->getHeight();
        // The scale is worked out anew from the present work area rather than taken from the
        // stored size, as the window may have moved to another display. No 40 pixels are held back
        // here, unlike in the constructor.
        const float fitW = (area.getWidth() - chromeW) / f->naturalWidth();
        const float fitH = (area.getHeight() - BypassFrame::barsHeight() - chromeH) / f->naturalHeight();
        const float scale = juce::jmax(std::min({fitW, fitH, maxOpeningScale}), minScale);
        width = widthAtScale(*f, scale, chromeW, area.getWidth());
        height = BypassFrame::barsHeight() + (int) std::lround(f->naturalHeight() * scale) + chromeH;
    }

    const bool wasResizing = resizeInProgress;
    resizeInProgress = true;
    const int x = getX() + getWidth() / 2 - juce::jmax(width, 0) / 2;
    const int y = getY() + getHeight() / 2 - juce::jmax(height, 0) / 2;
    setBounds(WindowPlace::keptInside({x, y, width, height}, area));
    resizeInProgress = wasResizing;

    // Zero by zero stands for the default size. resized() reports positive sizes only, so the two
    // cannot be confused.
    if (onResized)
        onResized(0, 0);
    constructing = was;
}

void EffectWindow::resizeAroundCentre(int width, int height)
{
    if (width <= 0 || height <= 0)
        return;
    // Sizes under 85 percent of the reference are ignored: with a reference width of 800, 679 is
    // refused and 680 accepted. For a scaled frame the reference is its natural size with bars and
    // chrome, not the size it opened at.
    int refW = defaultWidth, refH = defaultHeight;
    if (auto* f = frame(); f != nullptr && f->isScaled())
    {
        refW = (int) f->naturalWidth() + (getWidth() - f->getWidth());
        refH = (int) f->naturalHeight() + BypassFrame::barsHeight() + (getHeight() - f->getHeight());
    }
    if (refW > 0 && refH > 0 && (width < refW * 85 / 100 || height < refH * 85 / 100))
        return;

    const bool was = constructing;
    constructing = true;
    const juce::Rectangle<int> wanted(getX() + getWidth() / 2 - width / 2,
                                      getY() + getHeight() / 2 - height / 2, width, height);
    // resizeInProgress stays unset because the constrainer has to act here. With no edge named as
    // dragged, it derives the height from the width.
    if (constrainer != nullptr)
        constrainer->setBoundsForComponent(this, wanted, false, false, false, false);
    else
        setBounds(wanted);
    setBounds(WindowPlace::keptInside(getBounds(), WindowPlace::workAreaFor(getBounds())));
    constructing = was;
}

void ScaledFrameConstrainer::checkBounds(juce::Rectangle<int>& bounds, const juce::Rectangle<int>& previous,
                                         const juce::Rectangle<int>& limits, bool top, bool left, bool bottom,
                                         bool right)
{
    if (window.resizeInProgress)
        return;
    auto* f = window.frame();
    if (f == nullptr || !f->isScaled() || f->naturalWidth() <= 0 || f->naturalHeight() <= 0)
    {
        juce::ComponentBoundsConstrainer::checkBounds(bounds, previous, limits, top, left, bottom, right);
        return;
    }
    // The framework hands the bounds over with the native frame around them, so its borders count
    // as chrome too.
    juce::BorderSize<int> border;
    if (auto* peer = window.getPeer())
        if (const auto frame = peer->getFrameSizeIfPresent())
            border = *frame;
    const int chromeW = window.getWidth() - f->getWidth() + border.getLeftAndRight();
    const int chromeH = window.getHeight() - f->getHeight() + border.getTopAndBottom();
    const float nw = f->naturalWidth(), nh = f->naturalHeight();
    const int bars = BypassFrame::barsHeight();

    // Set at each call, because the limits depend on the chrome and the native border as they are
    // now.
    setSizeLimits(
        chromeW + (int) (EffectWindow::minScale * nw), chromeH + bars + (int) (EffectWindow::minScale * nh),
        chromeW + (int) (EffectWindow::maxScale * nw), chromeH + bars + (int) (EffectWindow::maxScale * nh));
    juce::ComponentBoundsConstrainer::checkBounds(bounds, previous, limits, top, left, bottom, right);

    // Only a drag of the top or bottom edge alone lets the height set the scale. With a natural
    // size of 800 by 600, bars of 30 and no chrome, a width of 1000 gives t = 1.25 and a height of
    // 780, while a bottom edge dragged to 480 gives 0.75 and a width of 600.
    const bool heightDriven = (top || bottom) && !(left || right);
    const float t =
        heightDriven ? (bounds.getHeight() - bars - chromeH) / nh : (bounds.getWidth() - chromeW) / nw;
    const int u = (int) std::lround(t * nw), v = (int) std::lround(t * nh);

    // On a native window a height that nearly matches is left alone, so rounding does not set off
    // another resize. In the example above, without a border, heights from 778 to 782 pass at a
    // width of 1000.
    if (!heightDriven && window.getPeer() != nullptr)
    {
        const int h = bounds.getHeight();
        if (std::abs(bounds.getWidth() - chromeW - u) <= 2 && chromeH + bars + v - 2 <= h &&
            h <= chromeH + bars + v + 2 + border.getTop() + border.getBottom())
            return;
    }

    const auto old = bounds;
    bounds.setSize(juce::jmax(chromeW + u, 0), juce::jmax(chromeH + bars + v, 0));
    // The edge opposite the dragged one stays in place: with the right edge at 1100, a width of
    // 1000 puts x at 100.
    if (left)
        bounds.setX(old.getRight() - bounds.getWidth());
    if (top)
        bounds.setY(old.getBottom() - bounds.getHeight());
}

void placeEffectWindow(juce::Component& window, juce::Rectangle<int> anchor, int centreX)
{
    const bool hasAnchor = anchor.getWidth() >= 1 && anchor.getHeight() >= 1;
    const auto reference = hasAnchor ? anchor : window.getScreenBounds();
    const auto area = WindowPlace::workAreaFor(reference);
    const int w = window.getWidth(), h = window.getHeight();

    int x = centreX - w / 2;
    int y = window.getScreenY();
    if (hasAnchor)
    {
        // Below the anchor is preferred, then above, then the roomier side, where limit() pushes
        // the window back into the area. In an area 1080 high, an anchor from 900 to 940 leaves
        // 132 below and 892 above, so a window of 500 goes to y = 392.
        const int below = area.getBottom() - anchor.getBottom() - 8;
        const int above = anchor.getY() - area.getY() - 8;
        if (h <= below)
            y = anchor.getBottom() + 8;
        else if (h <= above)
            y = anchor.getY() - 8 - h;
        else
            y = below >= above ? anchor.getBottom() + 8 : anchor.getY() - 8 - h;
    }
    auto limit = [&]
    {
        // A window larger than the area gets an empty range and so starts at the area's corner,
        // keeping its top-left in view.
        x = juce::jlimit(area.getX(), area.getX() + juce::jmax(area.getWidth() - w, 0), x);
        y = juce::jlimit(area.getY(), area.getY() + juce::jmax(area.getHeight() - h, 0), y);
    };
    limit();

    // Steps diagonally off windows whose corner lies within 28 pixels both ways. After 24 tries
    // the last position is taken, crowded or not.
    for (int i = 0; i < 24; ++i)
    {
        bool crowded = false;
        for (auto* other : EffectWindow::openWindows())
        {
            if (other == &window || !other->isVisible())
                continue;
            const auto pos = other->getScreenPosition();
            if (std::abs(pos.x - x) < 28 && std::abs(pos.y - y) < 28)
            {
                crowded = true;
                break;
            }
        }
        if (!crowded)
            break;
        x += 28;
        y += 28;
        if (x + juce::jmin(area.getWidth(), w) > area.getRight() ||
            y + juce::jmin(area.getHeight(), h) > area.getBottom())
        {
            // The column depends on i, so that successive wraps do not land on the same spot.
            x = area.getX() + (i * 28) % juce::jmax(28, area.getWidth() / 2);
            limit();
        }
    }
    window.setTopLeftPosition(x, y);
}

namespace
{
/** A built-in editor that opened larger than its natural size gives up some of that where its window
    would not fit the room beside its strip, down to its natural size (below which it would scroll). A
    size the user gave the window stays. */
void narrowToRoom(EffectWindow& window, int room)
{
    auto* f = window.frame();
    if (f == nullptr || !f->isScaled() || f->naturalWidth() <= 0 || f->naturalHeight() <= 0 ||
        window.getWidth() <= room || window.getWidth() != window.defaultWidth ||
        window.getHeight() != window.defaultHeight)
        return;
    const int chromeW = window.getWidth() - f->getWidth(), chromeH = window.getHeight() - f->getHeight();
    // The scale at which the width just fits. A natural width of 800 shown at 1200 narrows to 1.25
    // in a room of 1000 without chrome; in a room of 700 it would be 0.875, so the window is left
    // as it is.
    const float scale = (float) (room - chromeW) / f->naturalWidth();
    if (scale < 1.0f || scale >= (float) f->getWidth() / f->naturalWidth())
        return;
    const bool was = window.constructing, wasResizing = window.resizeInProgress;
    window.constructing = window.resizeInProgress = true;
    // Rounded down so that the width cannot exceed the room.
    window.setSize(chromeW + (int) std::floor(f->naturalWidth() * scale),
                   chromeH + BypassFrame::barsHeight() + (int) std::floor(f->naturalHeight() * scale));
    // With the default moved along, keepFrameOnWorkArea still sees a window at its default size.
    window.defaultWidth = window.getWidth();
    window.defaultHeight = window.getHeight();
    window.constructing = was;
    window.resizeInProgress = wasResizing;
}
} // namespace

void placeEffectWindowBeside(juce::Component& window, juce::Rectangle<int> strip, int top)
{
    const auto area = WindowPlace::workAreaFor(strip);
    // With its frame where the window manager has told of it, so that the frame stays off the strip too.
    const auto frame = WindowPlace::frameOf(window);
    constexpr int gap = 8, step = 28;
    const int roomRight = area.getRight() - strip.getRight() - gap;
    const int roomLeft = strip.getX() - area.getX() - gap;
    // Has to come before w and h are read, as it may change the size.
    if (auto* effectWindow = dynamic_cast<EffectWindow*>(&window))
        narrowToRoom(*effectWindow, juce::jmax(roomRight, roomLeft) - frame.getLeftAndRight());
    const int w = window.getWidth() + frame.getLeftAndRight();
    const int h = window.getHeight() + frame.getTopAndBottom();
    // Right if it fits, else left if it fits, else the roomier side. In an area 1920 wide, a strip
    // from 1500 to 1600 leaves 312 right and 1492 left, so a framed width of 900 goes left at x =
    // 592.
    const bool right = w <= roomRight || (w > roomLeft && roomRight >= roomLeft);
    int x = right ? strip.getRight() + gap : strip.getX() - gap - w;
    int y = top;
    auto limit = [&]
    {
        x = juce::jlimit(area.getX(), area.getX() + juce::jmax(area.getWidth() - w, 0), x);
        y = juce::jlimit(area.getY(), area.getY() + juce::jmax(area.getHeight() - h, 0), y);
    };
    limit();

    // Away from the strip, down the screen, from windows already there.
    const int dx = right ? step : -step;
    for (int i = 0; i < 24; ++i)
    {
        bool crowded = false;
        for (auto* other : EffectWindow::openWindows())
        {
            if (other == &window || !other->isVisible())
                continue;
            // Here x and y are the corner of the native frame, so the other window's corner is
            // moved out by a frame too, taken to be as large as this window's.
            const auto pos = other->getScreenPosition() - juce::Point<int>(frame.getLeft(), frame.getTop());
            crowded = crowded || (std::abs(pos.x - x) < step && std::abs(pos.y - y) < step);
        }
        if (!crowded)
            break;
        x += dx;
        y += step;
        // Only y wraps back to the top; x goes on away from the strip until limit() stops it at
        // the area's edge.
        if (y + juce::jmin(area.getHeight(), h) > area.getBottom())
            y = area.getY() + (i * step) % juce::jmax(step, area.getHeight() / 2);
        limit();
    }
    // Back from the frame's corner to that of the component, which setTopLeftPosition expects.
    window.setTopLeftPosition(x + frame.getLeft(), y + frame.getTop());
}
