#pragma once

#include "app/OnDemandTextEditor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

#include "app/KnobSteps.h"
#include "strip/ChannelStrip.h"
#include "strip/ControlGesture.h"
#include "strip/PanKnob.h"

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

    /** The level the fader takes when it is set to this one: within its range, on its steps. */
    double levelShownFor(double levelDb) const;

    /** The taper itself. */
    static double taperLevel(double proportion) noexcept;
    static double taperProportion(double levelDb) noexcept;

    /** Pixels from the handle's centre within which a press takes hold of the fader. */
    static constexpr int grabDistance = 23;

    std::function<void()> onRightClick;
    std::function<void()> onAltClick;
    std::function<void()> onDoubleClick;
    /** From a press other than the right button's to its release, and around each wheel step. */
    ControlGesture gesture;
    bool knobMode = false;
    bool grabbed = false;
    bool fineDragActive = false;
    float fineStartY = 0.0f;
    double fineStartProportion = 0.0;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(FaderSlider)
};

/** The text under the fader: its level, and a typed level on a click or double-click. Thread: message */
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

    /** The level editor, made when it is not there (it exists only while it is open). */
    juce::TextEditor& textEditor() { return editor.get(); }
    bool hasTextEditor() const noexcept { return editor.exists(); }

    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDoubleClick(const juce::MouseEvent& e) override;
    void mouseWheelMove(const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    void paint(juce::Graphics& g) override;
    void resized() override;
    /** While the fader learns on a system without MIDI input, first that only a key can be learned. */
    juce::String getTooltip() override;

    bool learnWaiting = false;
    /** The learn the fader's menu starts: whether a MIDI input exists is its answer. */
    CommandRegistry* learnCommands = nullptr;
    FaderSlider& fader;

private:
    void placeEditor();

    OnDemandTextEditor editor;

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
    void focusGained(FocusChangeType cause) override;
    void focusLost(FocusChangeType cause) override;
    void focusOfChildComponentChanged(FocusChangeType cause) override;

    juce::TextEditor* getEditor() const noexcept { return editor.get(); }

    bool userChanging = false;
    /** Called when the keyboard focus comes to the knob or its editor, or leaves them. */
    std::function<void()> onFocusChange;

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
