#pragma once

#include "effects/framework/ui/EffectKnob.h"
#include "effects/layouts/FaceEditor.h"

#include <vector>

/** The linear fader of a layout panel: an effect knob drawn as a track with a value fill, scale marks and a
    cap, painted from a skin when the layout gives one. It neither writes nor polls the effect: the layout
    editor wires its value-change function and refreshes it on its timer.
    Thread: message
*/
class LayoutFader : public EffectKnob
{
public:
    LayoutFader(const ParamInfo& param, bool vertical, juce::Colour trackColour, juce::Colour capColour,
                juce::Colour tickColour, juce::Colour accent, std::vector<FaceEditor::Mark> marks);
    ~LayoutFader() override;

    void paint(juce::Graphics& g) override;

    /** The cap rectangle for the current value, in the fader's own pixels. */
    juce::Rectangle<float> capBounds();
    /** The track's centre line across the axis. */
    float trackCentre() const;

    /** Keeps 13 pixels at both ends of the track so the cap never leaves the fader. */
    class Laf : public juce::LookAndFeel_V4
    {
    public:
        ~Laf() override;
        juce::Slider::SliderLayout getSliderLayout(juce::Slider& slider) override;
        bool vertical = true;
    };

    juce::var skin;
    float capW = 0.0f, capH = 0.0f, trackWidth = 7.0f;
    bool vertical;
    juce::Colour trackColour, capColour, tickColour, accent;
    std::vector<FaceEditor::Mark> marks;
    Laf laf;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(LayoutFader)
};
