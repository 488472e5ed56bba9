#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "app/WindowPlace.h"
#include "app/WindowServices.h"

#include <functional>
#include <memory>

class SamplePads;
class PadPanel;
class PadDock;

/** Holds one component at its natural size and scales it uniformly to its own bounds.
    Thread: message */
class ScalingHost : public juce::Component
{
public:
    /** Takes ownership; the content's current size becomes the natural size. */
    explicit ScalingHost(juce::Component* content);
    ~ScalingHost() override;

    /** min(height / baseHeight, width / baseWidth); 1 without a natural size. */
    float getScale() const noexcept;
    /** width / baseWidth; 1 without a natural width. */
    float widthRatio() const noexcept;
    /** True when width and height are zoomed alike, to within a pixel: the content fills the host. */
    bool zoomsAlike() const noexcept;
    /** The content's height now becomes the natural height (the panel folds its waveform). */
    void refreshBaseHeight();
    juce::Component* getContent() const noexcept { return content.get(); }
    int getBaseWidth() const noexcept { return baseWidth; }
    int getBaseHeight() const noexcept { return baseHeight; }

    void resized() override;

private:
    std::unique_ptr<juce::Component> content;
    int baseWidth = 100, baseHeight = 100;
};

/** The floating "Sample Pads" window: the pad panel scaled with the window, the zoom kept between
    0.5 and 2.4 and reported to the owner, Ctrl+Z / Ctrl+Shift+Z for the mixer's undo and Ctrl+W to close.
    Closing only hides it.
    Thread: message */
class PadWindow : public juce::DocumentWindow, public WindowServices::Opener
{
public:
    static constexpr float minScale = 0.5f, maxScale = 2.4f;

    /** openedFrom is the mixer window's component whose undo the window's keys and buttons reach; it may
        be null (nothing to undo) and may go first. */
    PadWindow(SamplePads& pads, std::function<void()> onPin, std::function<void(float)> onScaleChanged,
              float initialScale = 1.0f, juce::Component* openedFrom = nullptr);
    ~PadWindow() override;

    /** Zooms the grid, shrinking to fit the work area of its display (never below 0.5) and keeping the
        lower edge inside it. */
    void setScale(float s);
    float getScale() const noexcept { return scale; }
    PadPanel& panel() const noexcept;
    /** Shows the pads as a listing (true) or as the grid (false), keeping the window's top-left corner. */
    void setListMode(bool listing);
    bool isListMode() const noexcept { return listMode; }
    /** The listing while it shows; null in grid mode. */
    PadDock* listing() const noexcept { return dock.get(); }
    ScalingHost& scalingHost() const noexcept { return *host; }

    bool keyPressed(const juce::KeyPress& key) override;
    juce::Component* openedFrom() const override { return opener.getComponent(); }
    void resized() override;
    void closeButtonPressed() override;
    void setVisible(bool shouldBeVisible) override;

    /** The zoom a stored value asks for: 0.5..2.4, 1 for anything that is not a number. */
    static float clampScale(float s) noexcept;

    /** Zooms from a proposed size: by height when only the top or bottom edge moves, else by width, and
        keeps the edge opposite the dragged one in place. */
    class Constrainer : public juce::ComponentBoundsConstrainer
    {
    public:
        explicit Constrainer(std::function<void(float)> onScale) : onScaleChanged(std::move(onScale)) {}
        void checkBounds(juce::Rectangle<int>& bounds, const juce::Rectangle<int>& previous,
                         const juce::Rectangle<int>& limits, bool top, bool left, bool bottom,
                         bool right) override;
        PadWindow* window = nullptr;
        std::function<void(float)> onScaleChanged;
    };

    Constrainer& constrainer() noexcept { return bounds; }

private:
    void refitAfterHeightChange();

    SamplePads& pads;
    std::function<void()> onPin;
    juce::Component::SafePointer<juce::Component> opener;
    std::unique_ptr<ScalingHost> host;
    std::unique_ptr<PadDock> dock;
    bool listMode = false;
    juce::Rectangle<int> gridBounds;
    int listWidth = 300, listHeight = 520;
    float scale = 1.0f;
    bool applyingScale = false;
    Constrainer bounds;
    WindowPlace::OpenOnWorkArea placement{*this};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(PadWindow)
};
