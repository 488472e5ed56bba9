#pragma once

#include "app/DragHandle.h"

#include <functional>

/** The strip sections block at the bottom of the channels list: one toggle per strip section, clicked,
    clicked with modifier keys, painted over by dragging, or lifted and dropped to move the section. */
namespace ChannelSidebarUi
{
/** One section's toggle. It only recognises the gestures; the panel says what each one does.
    Thread: message */
class SecToggle : public juce::ToggleButton, private juce::Timer
{
public:
    SecToggle(int sectionId, const juce::String& name);
    ~SecToggle() override;

    const int sectionId;

    std::function<void(SecToggle&, juce::Point<int> screen)> onLiftDrag, onLiftDrop;
    bool lifted = false, targetMark = false;
    std::function<void(SecToggle&)> onPaintStart, onPaintEnd;
    std::function<void(SecToggle&, juce::Point<int> previous, juce::Point<int> current)> onPaintOver;
    std::function<void(SecToggle&, juce::ModifierKeys pressMods)> onModifierClick;
    /** Alt with Up (-1) or Down (+1). */
    std::function<void(SecToggle&, int step)> onMoveKey;

    bool painting = false;
    juce::Point<int> lastDrag, pressPoint;
    juce::ModifierKeys pressMods;
    double pressTime = 0.0;

    static constexpr int holdTickMs = 40, holdMs = 500, holdSlop = 6, paintSlop = 4, clickSlop = 4;
    /** The time in ms, whether a mouse button is held and where the pointer is (screen); the hold
        timer reads them, tests replace them. */
    std::function<double()> clock;
    std::function<bool()> buttonHeld;
    std::function<juce::Point<int>()> pointerAt;

    /** Width of the grabber at the right edge. */
    int grabberWidth() const noexcept { return juce::jmin(16, getWidth()); }
    /** One tick of the hold timer: lifts the toggle once the press was held still for 500 ms. */
    void holdTick();
    bool isHolding() const noexcept { return isTimerRunning(); }

    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void mouseMove(const juce::MouseEvent& e) override;
    bool keyPressed(const juce::KeyPress& key) override;
    void paintButton(juce::Graphics& g, bool highlighted, bool down) override;

private:
    void timerCallback() override { holdTick(); }
    void lift();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(SecToggle)
};

/** The bar above the sections block that sizes it.
    Thread: message */
class Grip : public DragHandle
{
public:
    /** Drags report the press y minus the mouse y (positive when moved up); Up steps +10 and Down -10;
        Alt+press, a double-click, Backspace and Delete reset. */
    Grip();

    bool hover = false;

    void paint(juce::Graphics& g) override;
    void mouseEnter(const juce::MouseEvent&) override;
    void mouseExit(const juce::MouseEvent&) override;
    bool keyPressed(const juce::KeyPress& key) override;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(Grip)
};

/** The "SECTIONS" heading that folds the block.
    Thread: message */
class SectionsHeader : public juce::Button
{
public:
    SectionsHeader();
    bool collapsed = false;
    void paintButton(juce::Graphics& g, bool highlighted, bool down) override;
};
} // namespace ChannelSidebarUi
