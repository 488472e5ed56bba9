#pragma once

#include "effects/framework/EffectAttachment.h"
#include "effects/framework/ui/EffectKnob.h"

#include <juce_gui_basics/juce_gui_basics.h>

class InsertEffect;
class VuMeterEffect;

/** The needle angle in degrees from vertical (clockwise positive) of a reading in VU on the VU scale;
    0 for a reading that is not a number. */
float vuScaleAngle(float vu);

/** The VU Meter's editor (870 x 424): two lit needle faces whose needles move like a damped 5 Hz
    movement, each with a peak lamp, over the calibration, mode, backlight and peak-hold controls. It
    steps the needles every 16 ms; the controls follow every change of the effect from anywhere as it is
    made, by a watch on its write path. The effect must outlive the editor.
    Thread: message
*/
class VuMeterEditor : public juce::Component, private juce::Timer
{
public:
    /** One needle face of one channel. */
    class Face : public juce::Component
    {
    public:
        static constexpr float restAngle = -55.92f;
        static constexpr float stepSeconds = 1.0f / 60.0f;

        Face(VuMeterEffect& effect, int channel);
        ~Face() override;

        void paint(juce::Graphics& g) override;
        /** One 1/60 s step of the needle towards the channel's reading, then a repaint. */
        void stepNeedle();

        bool backlightOn = true;
        int calibrationIndex = 1;
        VuMeterEffect& effect;
        const int channel;
        float needleAngle = restAngle;
        float needleVelocity = 0.0f;
        bool peakLampLit = false;
        int tickCount = 0;
        int lastReading = -99;

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(Face)
    };

    static constexpr int editorWidth = 870, editorHeight = 424;

    explicit VuMeterEditor(VuMeterEffect& effect);
    ~VuMeterEditor() override;

    void paint(juce::Graphics& g) override;
    void timerCallback() override;
    /** The faces, buttons, toggle and knob from the parameters, without notifications. */
    void refresh();

    VuMeterEffect& effect;
    Face leftFace, rightFace;
    juce::OwnedArray<juce::TextButton> calibrationButtons, modeButtons;
    juce::TextButton backlightToggle;
    std::unique_ptr<EffectKnob> peakHoldKnob;
    juce::Label peakHoldText;
    static inline const juce::Rectangle<int> calibrationSection{10, 282, 410, 132},
        modeSection{428, 282, 200, 132}, peakHoldSection{636, 282, 224, 132};

private:
    /** Last, so it goes first: it refreshes the controls above. */
    std::unique_ptr<EffectWatch> watch;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(VuMeterEditor)
};

/** A new VU Meter editor for an effect with the VU Meter's interface; null for any other (that effect
    then has no editor window). Thread: message */
juce::Component* createVuMeterEditor(InsertEffect& effect);
