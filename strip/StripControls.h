#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

#include "app/KnobSteps.h"
#include "strip/ChannelStrip.h"

/** The strip's level fader in dB on an eleven-point taper (-96 at the bottom, 0 dB at 80 % of the
    travel, +6 at the top), shown as a fader or as a knob. It never jumps to a click on its track.
    Thread: message */
class ChannelStrip::FaderSlider : public juce::Slider
{
public:
    FaderSlider();
    ~FaderSlider() override;

    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void mouseDoubleClick(const juce::MouseEvent& e) override;
    void mouseWheelMove(const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    double proportionOfLengthToValue(double proportion) override;
    double valueToProportionOfLength(double value) override;

    /** The taper itself. */
    static double taperLevel(double proportion) noexcept;
    static double taperProportion(double levelDb) noexcept;

    /** Pixels from the handle's centre within which a press takes hold of the fader. */
    static constexpr int grabDistance = 23;

    std::function<void()> onRightClick;
    std::function<void()> onAltClick;
    std::function<void()> onDoubleClick;
    bool knobMode = false;
    bool grabbed = false;
    bool fineDragActive = false;
    float fineStartY = 0.0f;
    double fineStartProportion = 0.0;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(FaderSlider)
};

/** The text under the fader: its level, and a typed level on double-click. Thread: message */
class ChannelStrip::FaderValueBox : public juce::Component, public juce::SettableTooltipClient
{
public:
    explicit FaderValueBox(FaderSlider& fader);
    ~FaderValueBox() override;

    /** "CC?" while learning, "-inf" at the floor, else the level with one decimal. */
    juce::String valueText() const;
    void showEditor();
    /** Closes the editor; with apply, the typed level goes to the fader. */
    void commitEdit(bool apply);

    juce::TextEditor& textEditor() noexcept { return editor; }

    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDoubleClick(const juce::MouseEvent& e) override;
    void mouseWheelMove(const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    void paint(juce::Graphics& g) override;
    void resized() override;

    bool learnWaiting = false;
    FaderSlider& fader;

private:
    juce::TextEditor editor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(FaderValueBox)
};

/** A strip filter's cutoff knob in Hz (20..20000); typed entry in an inline editor ("120", "1.5k",
    "off"). User changes are marked while they are made, so the strip can copy them to its targets.
    Thread: message */
class FilterKnob : public KnobSteps::SteppedSlider
{
public:
    FilterKnob();
    ~FilterKnob() override;

    void beginEdit();
    void endEdit(bool apply);

    /** The off value: the value Alt+click sets (the slider's double-click return value). */
    double offValue() const { return getDoubleClickReturnValue(); }

    /** A frequency as the user types it: whole hertz below 1 kHz, else kilohertz with "k" ("1.5k"). */
    static juce::String frequencyText(double hz);

    /** The typed frequency, or none for text that names no positive frequency. */
    std::optional<double> parseFrequency(const juce::String& text) const;

    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void mouseDoubleClick(const juce::MouseEvent& e) override;
    void mouseWheelMove(const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    bool keyPressed(const juce::KeyPress& key) override;

    juce::TextEditor* getEditor() const noexcept { return editor.get(); }

    bool userChanging = false;

private:
    /** Runs a change with userChanging raised, then puts its earlier state back. */
    template <typename Change> void asUser(Change&& change)
    {
        const bool before = userChanging;
        userChanging = true;
        change();
        userChanging = before;
    }

    std::unique_ptr<juce::TextEditor> editor;
    bool closing = false;
    float wheelAccumulator = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(FilterKnob)
};

/** The strip's pan control: position -100..100, width 0..100 % and the Balance / Stereo Pan mode. */
class PanKnob : public juce::Component, public juce::SettableTooltipClient
{
public:
    PanKnob();
    ~PanKnob() override;

    /** The nearest whole position, clamped; repaints and calls onPanChange when it changed. */
    void setPan(double position);
    void setWidth(double widthPercent);
    /** Switching to Stereo Pan first opens the width to 100 %; onModeChange hears the new mode. */
    void setStereoPanMode(bool stereoPan);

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

    /** Every pan control is drawn as a horizontal slider instead of a knob (the "panSlider2" setting). */
    static bool& shownAsSlider() noexcept
    {
        static bool slider = true;
        return slider;
    }
    /** Switches every live pan control between the slider and the knob display: each gets the cursor of
        that display and repaints; then modeChangedHook runs. Nothing when the display is already so.
        Thread: message */
    static void setShownAsSlider(bool shown);
    /** Every live pan control, in construction order; each adds itself when made and leaves when it
        goes. Thread: message */
    static std::vector<PanKnob*>& allKnobs() noexcept
    {
        static std::vector<PanKnob*> knobs;
        return knobs;
    }

    /** What a screen reader hears for a position: "Center" below half a step, else "Left " or "Right "
        and the whole distance (halves to the even number). */
    static juce::String spokenValue(double position);

    std::function<void()> onPanChange;
    std::function<void(bool stereoPan)> onModeChange;

    /** Called after the user switched the pan display mode of all strips; the main window fills it
        while it exists. Thread: message */
    static std::function<void()>& modeChangedHook()
    {
        static std::function<void()> hook;
        return hook;
    }

    void paint(juce::Graphics& g) override;
    /** The plain cursor over a slider, the four-way one over a knob; follows the display as it changes. */
    juce::MouseCursor getMouseCursor() override;
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

private:
    double pan = 0.0, widthPercent = 100.0;
    bool stereoPanMode = false;
    int knobAreaHeight = 0, knobAreaGap = 0;

    void paintKnobDisplay(juce::Graphics& g, int area, float f);
    void paintSliderDisplay(juce::Graphics& g, int area);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(PanKnob)
};
