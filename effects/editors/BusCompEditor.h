#pragma once

#include "effects/editors/ElapsedClock.h"
#include "effects/editors/FaderMidiParamClicker.h"
#include "effects/editors/GrFace.h"
#include "effects/editors/KnobBank.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

class BusCompEffect;
class InsertEffect;

/** The bus compressor's editor (440 x 532): the gain-reduction needle on top, nine knobs with their
    printed scales, and the IN, ANALOG and fade buttons with their lamps. A 16 ms timer moves the needle
    by the time that passed; every 15th tick follows parameters changed elsewhere. The effect must
    outlive the editor.
    Thread: message
*/
class BusCompEditor : public juce::Component, private juce::Timer
{
public:
    static constexpr int editorWidth = 440, editorHeight = 532;

    struct ScaleEntry
    {
        int paramIndex, centreX, centreY;
    };

    explicit BusCompEditor(BusCompEffect& effect);
    ~BusCompEditor() override;

    /** Knobs, button states and the fade text from the parameters and the fade gain. */
    void refresh();

    void paint(juce::Graphics& g) override;
    void timerCallback() override;

    /** The text under a knob: SC Filter reads "Off" below 20 Hz. */
    juce::String knobText(int paramIndex, double value) const;

    BusCompEffect& effect;
    GrFace face;
    KnobBank knobs;
    juce::Colour accent;
    // Declared before the buttons it listens to, so it is destroyed after them.
    FaderMidi::ParamClicker clicker;
    juce::TextButton inButton, analogButton, fadeButton;
    const juce::Rectangle<int> knobArea{10, 228, 420, 248};
    std::vector<ScaleEntry> scales;
    ElapsedClock clock;

private:
    void addToggle(juce::TextButton& b, int paramIndex, const juce::String& text, const juce::String& title,
                   const juce::String& description, juce::Rectangle<int> bounds);
    void paintScale(juce::Graphics& g, const ScaleEntry& entry) const;

    int tickCount = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(BusCompEditor)
};

/** The bus compressor editor for an effect with the bus compressor's interface, null for any other.
    Thread: message */
juce::Component* createBusCompEditor(InsertEffect& effect);
