#pragma once

#include "effects/editors/ElapsedClock.h"
#include "effects/editors/FaderMidiParamClicker.h"
#include "effects/editors/GrFace.h"
#include "effects/editors/KnobBank.h"
#include "effects/framework/EffectAttachment.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

class BusCompEffect;
class InsertEffect;

/** The bus compressor's editor (440 x 532): the gain-reduction needle on top, nine knobs with their
    printed scales, and the IN, ANALOG and fade buttons with their lamps. The controls follow every
    change of the parameters from anywhere as it is made, by the editor's watch on the effect's write
    path. A 16 ms timer moves the needle by the time that passed, and every 15th tick reads how far a
    fade has come. The effect must outlive the editor.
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
    /** The fade button's text and state from the fade parameter and the fade gain. */
    void refreshFade();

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
    /** Last, so it goes first: it refreshes the controls above. */
    std::unique_ptr<EffectWatch> watch;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(BusCompEditor)
};

/** The bus compressor editor for an effect with the bus compressor's interface, null for any other.
    Thread: message */
juce::Component* createBusCompEditor(InsertEffect& effect);
