#pragma once

#include "effects/editors/FaderMidiParamClicker.h"
#include "effects/editors/KnobBank.h"
#include "effects/editors/PillGroup.h"
#include "effects/editors/StopButton.h"
#include "effects/framework/EffectAttachment.h"
#include "effects/framework/ui/OutLevelMeter.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class InsertEffect;
class TapeStopEffect;

/** The Tape Stop's editor (760 x 536): a speed graph of one stop cycle whose three squares drag the
    stop, hold and start times left and right and whose slopes drag the curve up and down, with a dot
    where the effect is in its cycle and readouts of the speed, pitch and state; the STOP button, the
    trigger and motor pills, the output meter and the knobs of the other parameters. The effect must
    outlive the editor.
    Thread: message
*/
class TapeStopEditor : public juce::Component, public juce::TooltipClient, private juce::Timer
{
public:
    static constexpr int editorWidth = 760, editorHeight = 536;

    enum DragKind
    {
        none,
        stopSquare,
        holdSquare,
        startSquare,
        curveDrag
    };

    /** Where the graph draws a stop cycle of the current times: x of a time, y of a speed. */
    struct Geometry
    {
        float gx, gy, gw, gh, stop, hold, start, pad, span, top, plotHeight, k;

        float x(float t) const noexcept { return gx + 6.0f + t * (gw - 12.0f) / span; }
        float y(float v) const noexcept { return top + (1.0f - v) * plotHeight; }
        float bottom() const noexcept { return top + plotHeight; }
        /** Square 1 (end of slow-down), 2 (end of hold) or 3 (end of start-up). */
        juce::Point<float> square(int i) const noexcept;
    };

    explicit TapeStopEditor(TapeStopEffect& effect);
    ~TapeStopEditor() override;

    Geometry geometry() const;
    /** The handle nearest the point within 11 px (1..3), or 0. */
    int handleAt(juce::Point<float> p, const Geometry& g) const;
    /** 1 when the point is within 9 px of the slow-down slope, 2 of the start-up slope, else 0. */
    int hitSlope(juce::Point<float> p, const Geometry& g) const;
    /** Stores a time in whole hundredths of a second, clamped to the parameter's range. */
    void setTimeParam(int paramIndex, float value);

    void refreshControls();
    void updateGraphDescription();
    juce::String speedReadout() const;

    void paint(juce::Graphics& g) override;
    void paintSpeedGraph(juce::Graphics& g);
    juce::String getTooltip() override;
    void mouseMove(const juce::MouseEvent& e) override;
    void mouseExit(const juce::MouseEvent& e) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void timerCallback() override;

    int dragKind() const noexcept { return drag; }
    int hoverKind() const noexcept { return hover; }

    TapeStopEffect& effect;
    KnobBank knobs;
    juce::Colour accent;
    // Declared before the controls it listens to, so it is destroyed after them.
    FaderMidi::ParamClicker clicker;
    StopButton stopButton;
    juce::Component graphElement;
    OutLevelMeter meter;
    juce::OwnedArray<PillGroup> pillGroups;

    static inline const juce::Rectangle<int> speedPanel{10, 10, 520, 270}, triggerPanel{540, 10, 210, 140},
        meterArea{540, 153, 210, 127}, motorPanel{10, 290, 306, 128}, characterPanel{324, 290, 426, 128},
        tempoPanel{10, 428, 214, 100}, graphArea{20, 32, 500, 208};

private:
    void addPills(int paramIndex, const juce::StringArray& labels, juce::Rectangle<int> area,
                  const juce::String& name);
    void setCursorAt(juce::Point<float> p);

    int lastState = -1;
    float lastSpeed = -1.0f;
    int drag = none, hover = none;
    juce::Point<float> lastDrag;
    /** The dragged time before rounding, so slow drags add up instead of rounding away. */
    float curveAtStart = 0.0f, midAtStart = 0.5f, midPerCurveUnit = 0.0f, dragStartY = 0.0f;

    /** Last, so it goes first: it refreshes the controls above as each change of the effect is made. */
    std::unique_ptr<EffectWatch> watch;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(TapeStopEditor)
};

/** The Tape Stop editor for an effect with the Tape Stop's interface, null for any other.
    Thread: message */
juce::Component* createTapeStopEditor(InsertEffect& effect);
