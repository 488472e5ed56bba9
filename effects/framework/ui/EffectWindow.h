#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "app/DelayedCalls.h"
#include "app/A11yContextMenuKey.h"
#include "app/WindowPlace.h"
#include "app/WindowServices.h"
#include "effects/framework/EffectClipboard.h"

#include <functional>
#include <memory>
#include <vector>

class BypassFrame;
class InsertEffect;

/** The top-level window of one effect editor, normally around its frame (bypass, undo, copy and paste,
    window size, "On top" and the preset bar). It opens at a size that fits the display, keeps a
    built-in editor's proportions while the user resizes it, keeps every effect window above the mixer
    when the user wants that, handles its own shortcuts and tells its owner about size changes and
    closing. The owner deletes it when asked to close; the window never deletes itself.
    Thread: message
*/
class EffectWindow : public juce::DocumentWindow,
                     public A11y::ContextMenuKey::Claim,
                     public EffectClipboard::Holder,
                     public WindowServices::Opener
{
public:
    /** What the window asks of the main window it was opened from, handed to it by its opener: the keys
        it does not use itself, the user's on-top choice and the settings clipboard. Without one (a window
        opened outside a main window, or whose host went) unused keys go nowhere, the window keeps an
        on-top choice of its own that it tells nobody, and a clipboard of its own. */
    class Host : public EffectClipboard::Holder
    {
    public:
        virtual ~Host() = default;
        /** A key the effect window does not use; true when the main window used it. */
        virtual bool keyFromEffectWindow(const juce::KeyPress& key) = 0;
        /** The user switched the effect windows' "On top" on or off. */
        virtual void effectWindowsOnTopChosen(bool on) = 0;

        /** Whether the effect windows opened from this main window stay above other windows. */
        bool effectWindowsOnTop() const noexcept { return windowsOnTop; }
        /** Sets that choice (from the settings or the user) and shows every effect window opened from
            this main window as it says; tells no one. */
        void setEffectWindowsOnTop(bool on);

    private:
        bool windowsOnTop = true;

        JUCE_DECLARE_WEAK_REFERENCEABLE(Host)
    };

    /** Takes ownership of the editor (which may be null). A frame is built only when both bypass
        functions are given; otherwise the editor is the content by itself. The host (null for none) is
        that of the main window the opener belongs to; the window answers to it while it lives. */
    EffectWindow(const juce::String& title, juce::Component* editor, std::function<void()> onClose,
                 std::function<bool()> isBypassed, std::function<void(bool)> setBypassed,
                 juce::Component* anchor, InsertEffect* effect, Host* host);
    ~EffectWindow() override;

    /** The frame around the editor, or null when the window shows the bare editor. */
    BypassFrame* frame() const;

    void closeButtonPressed() override;
    void resized() override;
    bool keyPressed(const juce::KeyPress& key) override;

    /** Back to the default size, scaled for a built-in editor so that it fits the display. */
    void restoreDefaultSize();
    /** A new size around the current centre; a clearly smaller one than the reference is ignored. */
    void resizeAroundCentre(int width, int height);

    /** The user's on-top choice: tells this window's host and sets it on every effect window opened
        from that host; without a host, on this window alone. */
    void chooseWindowsOnTop(bool on);
    /** The on-top choice this window follows: its host's, else its own. */
    bool windowsOnTop() const;
    /** The host of the main window this one was opened from; null without one or once it went. */
    Host* host() const;
    /** The claim of the main window this one was opened from: the keys it needs itself are its own
        here too. */
    bool claimsKey(const juce::KeyPress& key) override;
    /** The clipboard of the main window this one was opened from, else the window's own. */
    EffectClipboard& effectClipboard() override;
    /** The control the window was opened from: the services of its window answer inside this one. */
    juce::Component* openedFrom() const override { return anchor.getComponent(); }
    /** The effect windows on the desktop, of every main window: they share the screen. */
    static std::vector<EffectWindow*> openWindows();

    /** The largest scale at which an editor first opens. */
    static constexpr float maxOpeningScale = 1.28f;
    static constexpr float minScale = 0.6f;
    static constexpr float maxScale = 2.4f;

    /** Set while the frame or the window resizes this window in code; its scaled constrainer then lets
        every size through. */
    bool resizeInProgress = false;

    std::function<void(int width, int height)> onResized;
    std::function<void(juce::Component* anchor)> insertMenuRequested;
    std::function<void()> onClose;
    std::unique_ptr<juce::ComponentBoundsConstrainer> constrainer;
    int defaultWidth = 0, defaultHeight = 0;
    bool constructing = true;

    /** Moves and shrinks the window so that it fits the work area together with its native frame. */
    void keepFrameOnWorkArea();

private:
    juce::Rectangle<int> usableArea() const;

    /** Sets the window above other windows or not, and its frame's button to match. */
    void showOnTop(bool on);

    juce::Component::SafePointer<juce::Component> anchor;
    juce::WeakReference<Host> givenHost;
    EffectClipboard ownClipboard;
    bool ownOnTop = true;
    /** The refits after the window shows; they go with the window. */
    DelayedCalls delayedCalls;
    /** Holds the window where the program put it until the display server has it there; let go first
        as the window goes, whose last layout is nothing to hold. */
    std::unique_ptr<WindowPlace::OpenOnWorkArea> placement;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(EffectWindow)
};

/** Keeps a built-in editor's aspect ratio inside its frame, between 0.6 and 2.4 times its natural size. */
class ScaledFrameConstrainer : public juce::ComponentBoundsConstrainer
{
public:
    explicit ScaledFrameConstrainer(EffectWindow& window) : window(window) {}

    void checkBounds(juce::Rectangle<int>& bounds, const juce::Rectangle<int>& previousBounds,
                     const juce::Rectangle<int>& limits, bool isStretchingTop, bool isStretchingLeft,
                     bool isStretchingBottom, bool isStretchingRight) override;

private:
    EffectWindow& window;
};

/** Puts a new effect window next to the control that opened it: below the anchor when it fits, else
    above, kept on the display and cascaded away from other effect windows. */
void placeEffectWindow(juce::Component& window, juce::Rectangle<int> anchor, int centreX);

/** Puts a new effect window beside the strip it belongs to (the strip's area on the screen), its top at
    `top` where the screen allows: on the side with room for the window and its frame, the right one
    first, else on the roomier side; kept inside the work area and cascaded away from the strip and from
    other effect windows. So the strip's own controls stay free to click. */
void placeEffectWindowBeside(juce::Component& window, juce::Rectangle<int> strip, int top);
