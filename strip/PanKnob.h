#pragma once

#include "app/OnDemandTextEditor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include "strip/ControlGesture.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

/** The strip's pan control: position -100..100, width 0..100 % and the Balance / Stereo Pan mode, shown
    as a knob or as a horizontal slider with the value written under it. The user drags, clicks, wheels,
    types and uses the keys on it; every user change is reported as a difference (onPanDelta,
    onWidthDelta) so that the owner can move other controls by the same amount, while the setters report
    only the new value. Knows nothing of strips or the engine.
    Thread: message */
class PanKnob : public juce::Component, public juce::SettableTooltipClient
{
public:
    /** What one mixer's pan controls share: whether they are drawn as sliders, the live controls that
        show it, each listed by itself from its making to its end, and when a wheel event of any of them
        last went on to the mixer. The mixer owns it and hands it to its knobs, so that two mixers in one
        process switch their displays and scroll apart. Thread: message */
    class Display
    {
    public:
        Display() = default;
        bool shownAsSlider() const noexcept { return slider; }
        /** Gives every listed control the cursor of that display and repaints it; nothing when the
            display is already so. */
        void setShownAsSlider(bool shown);
        const std::vector<PanKnob*>& knobs() const noexcept { return live; }
        /** The clock of the wheel record, in milliseconds; the high-resolution counter unless replaced. */
        std::function<double()> clockMs;

    private:
        friend class PanKnob;
        bool slider = true;
        std::vector<PanKnob*> live;
        double lastPassedWheelMs = -1.0e9;

        JUCE_DECLARE_NON_COPYABLE(Display)
    };

    /** A control with a display of its own, as a test or a tool makes one. */
    PanKnob();
    /** A control of the mixer whose display this is; the display outlives the control. */
    explicit PanKnob(Display& shared);
    ~PanKnob() override;

    /** The nearest whole position, clamped; repaints and calls onPanChange when it changed. */
    void setPan(double position);
    /** The same for a position its owner holds already: repaints, telling no one. */
    void showPan(double position);
    void setWidth(double widthPercent);
    /** Switching to Stereo Pan first opens the width to 100 %; onModeChange hears the new mode. */
    void setStereoPanMode(bool stereoPan);
    /** Shows the mode and the width (0..100 %, whole percent) the model holds, telling no one. */
    void showShape(bool stereoPan, double widthPercent);

    double getPan() const noexcept { return pan; }
    double getWidthPercent() const noexcept { return widthPercent; }
    bool isStereoPan() const noexcept { return stereoPanMode; }

    /** The two channel positions of Stereo Pan mode, from the position and the width. */
    void stereoEdges(float& left, float& right) const noexcept;

    /** The owner's knob area: its height (0 or less: the component height - 16) and the extra gap above
        the value text; both only count in the knob display. Repaints when either changed. */
    void setKnobArea(int height, int gap);
    int getKnobAreaHeight() const noexcept { return knobAreaHeight; }
    int getKnobAreaGap() const noexcept { return knobAreaGap; }
    /** K of the geometry: the side of the knob, or the height of the slider's area. */
    int knobSide() const noexcept;
    /** "0", or "L" / "R" and the whole distance from the centre ("L30", "R100"). */
    static juce::String valueText(float value);
    /** The position a typed text names ("C", "L30", "R15", "-30"), none for a text without digits
        that names no centre. */
    static std::optional<double> parseValueText(const juce::String& text);

    /** Opens the value editor over the value text, with the value selected. */
    void showValueEditor();
    /** Closes the editor; with apply its text becomes the position (a user change). */
    void commitValueEditor(bool apply);
    /** The value editor, made when it is not there (it exists only while it is open). */
    juce::TextEditor& valueEditor() { return editor.get(); }
    bool hasValueEditor() const noexcept { return editor.exists(); }

    /** The mode menu of a right-click: the modes, the resets, the display and the owner's items. */
    void showModeMenu();
    juce::PopupMenu modeMenu() const;
    /** Carries out an item of the mode menu. */
    void modeMenuResult(int id);

    /** This control and the others of its display are drawn as horizontal sliders instead of knobs (the
        "panSlider2" setting of their mixer). */
    bool shownAsSlider() const noexcept { return display.shownAsSlider(); }
    /** Switches every live pan control of this one's display between the slider and the knob display:
        each gets the cursor of that display and repaints. Nothing when the display is already so. */
    void setShownAsSlider(bool shown) { display.setShownAsSlider(shown); }
    /** Every live pan control of this one's display, in construction order. Thread: message */
    const std::vector<PanKnob*>& allKnobs() const noexcept { return display.knobs(); }

    /** What a screen reader hears for a position: "Center" below half a step, else "Left " or "Right "
        and the whole distance (halves to the even number). */
    static juce::String spokenValue(double position);

    std::function<void()> onPanChange;
    std::function<void(bool stereoPan)> onModeChange;
    /** A user change of the position or of the width, as new - old. */
    std::function<void(float)> onPanDelta, onWidthDelta;
    /** The mode-menu item (1 to 4) just carried out. */
    std::function<void(int)> onMenuAction;
    /** The user reset the knob: a double-click (false) or a triple-click (true: the width too). */
    std::function<void(bool full)> onReset;
    /** The owner's items of the mode menu (ids 10 and above) and their results. */
    std::function<void(juce::PopupMenu&)> addMenuItems;
    std::function<void(int)> onMenuItem;

    /** The user chose the slider (true) or the knob display in the mode menu: the owner asks its mixer
        for it, which switches every pan control. Without an owner's answer the display switches here. */
    std::function<void(bool slider)> onDisplayChoice;

    /** From a press that opens no menu to its release, and around each wheel step. */
    ControlGesture gesture;

    void paint(juce::Graphics& g) override;
    /** The plain cursor over a slider, the four-way one over a knob; follows the display as it changes. */
    juce::MouseCursor getMouseCursor() override;
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void mouseDoubleClick(const juce::MouseEvent& e) override;
    void mouseWheelMove(const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    bool keyPressed(const juce::KeyPress& key) override;

private:
    explicit PanKnob(Display* shared);

    std::unique_ptr<Display> ownDisplay;
    Display& display;
    double pan = 0.0, widthPercent = 100.0;
    bool stereoPanMode = false;
    int knobAreaHeight = 0, knobAreaGap = 0;

    // A drag: in the knob display the axis is chosen after 3 pixels (0 undecided, 1 pan, 2 width); in the
    // slider display the press grabs a part (1 left edge, 2 right edge, 3 the range, 4 the position).
    int dragAxis = 0, dragStartX = 0, dragStartY = 0;
    double dragStartPan = 0.0, dragStartWidth = 100.0;
    bool fineDrag = false;
    float wheelAccumulator = 0.0f;
    int sliderPart = 0, sliderAxis = 0;
    float leftEdge = 0.0f, rightEdge = 0.0f, anchorX = 0.0f;

    OnDemandTextEditor editor;

    /** Runs a change made by the user and reports its differences. */
    template <typename Change> void byUser(Change&& change);
    void dragKnob(const juce::MouseEvent& e);
    void dragSlider(const juce::MouseEvent& e);
    float trackWidth() const noexcept;
    float xOfValue(float v) const noexcept;
    float valueOfX(float x) const noexcept;
    void paintKnobDisplay(juce::Graphics& g, int area, float f);
    void paintSliderDisplay(juce::Graphics& g, int area);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(PanKnob)
};
