#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "strip/ControlGesture.h"

#include <functional>
#include <memory>
#include <optional>

/** The mixer's small rotary level control in dB: the strip's input gain and send levels, the pads'
    volume. Dragged, wheeled, stepped with the arrow keys, typed in a pop-up box on double-click. It
    knows nothing of the engine; the owner's callbacks move the targets.
    Thread: message
*/
class SendLevelKnob : public juce::Component, public juce::SettableTooltipClient
{
public:
    /** The wheel gesture the level knobs of one owner share: when the last wheel event reached any of
        them and whether that gesture is horizontal, so that a swipe which moves the pointer from one
        knob onto the next keeps scrolling their parent. Thread: message */
    class WheelGestures
    {
    public:
        WheelGestures() = default;
        /** The clock of the record, in milliseconds; the high-resolution counter unless replaced. */
        std::function<double()> clockMs;

    private:
        friend class SendLevelKnob;
        double lastMs = -1.0e9;
        bool horizontal = false;

        JUCE_DECLARE_NON_COPYABLE(WheelGestures)
    };

    /** A knob with a wheel-gesture record of its own. */
    SendLevelKnob(float minDb, float maxDb, float defaultDb);
    /** A knob of an owner whose other knobs share the record; the record outlives the knob. */
    SendLevelKnob(float minDb, float maxDb, float defaultDb, WheelGestures& shared);
    ~SendLevelKnob() override;

    /** Shows a level that came from elsewhere: clamped, stored, repainted, onValueChange; nothing when
        it is the stored value already. */
    void setValue(float db);
    /** Shows a level its owner holds already: clamped, stored and repainted, telling no one. */
    void showValue(float db);
    /** A user's change: setValue, then onDelta with the difference when the value changed. */
    void setValueNotifying(float db);
    float getValue() const noexcept { return valueDb; }
    /** Hovered or being dragged: the strip shows the level over the row's picker. */
    bool showsLevelPopup() const noexcept { return hovered || dragging; }

    /** The level as text without unit: empty at the floor, "+12", "-12", "0", else whole dB with a
        sign above 0. */
    juce::String valueText() const;

    std::function<void()> onVisualChange;
    bool wheelNeedsShift = false;
    bool wheelNeedsAlt = false;
    bool horizontalDrag = false;
    std::function<void(float)> onDelta;
    std::function<void()> onResetToDefault;
    std::function<void(float)> onValueChange;
    bool ctrlClickEnabled = false;
    std::function<void()> onCtrlClick;
    std::function<void()> onRightClick;
    /** Drawn dimmed (its send is muted); the owner sets it and repaints. */
    bool dimmed = false;
    /** From a press other than the right button's to its release, and around each wheel step. */
    ControlGesture gesture;

    const float minDb, maxDb, defaultDb;

    void mouseEnter(const juce::MouseEvent& e) override;
    void mouseExit(const juce::MouseEvent& e) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void mouseDoubleClick(const juce::MouseEvent& e) override;
    void mouseWheelMove(const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    juce::MouseCursor getMouseCursor() override;
    void paint(juce::Graphics& g) override;
    bool keyPressed(const juce::KeyPress& key) override;
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

    /** The wheel-gesture record this knob shares with its owner's other knobs. */
    WheelGestures& wheelGestures() noexcept { return wheels; }

private:
    SendLevelKnob(float minDb, float maxDb, float defaultDb, WheelGestures* shared);

    std::unique_ptr<WheelGestures> ownWheels;
    WheelGestures& wheels;
    void visualChange();
    bool dragIsHorizontal() const noexcept;

    float valueDb;
    bool hovered = false, dragging = false, dragIgnored = false;
    float dragStartDb = 0.0f;
    int dragStartX = 0, dragStartY = 0;
    bool fineDrag = false;
    float wheelAccumulator = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(SendLevelKnob)
};

/** The pop-up type-in box of a level knob (84 x 28 px). Return commits, Escape closes unchanged.
    Thread: message */
class DbEntryBox : public juce::Component
{
public:
    DbEntryBox(float currentDb, float floorDb, std::function<void(double)> onCommit);
    ~DbEntryBox() override;

    /** The typed level: the floor for "-inf", "inf", "off" and "-oo", else a plain number with "," or
        "." as the decimal mark, each optionally followed by "dB"; anything else is refused. */
    static std::optional<double> parseDbText(const juce::String& text, double floorDb);

    /** With commit, a readable level limited to floor..+12 goes to onCommit; the pop-up closes always. */
    void finish(bool commit);

    juce::TextEditor& textField() noexcept { return editor; }

    void parentHierarchyChanged() override;
    void resized() override;

    std::function<void(double)> onCommit;
    double floorDb;

private:
    juce::TextEditor editor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(DbEntryBox)
};
