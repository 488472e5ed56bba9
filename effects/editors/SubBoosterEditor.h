#pragma once

#include "effects/editors/FaderMidiParamClicker.h"
#include "effects/editors/KnobBank.h"
#include "effects/framework/EffectAttachment.h"
#include "effects/editors/PillGroup.h"
#include "effects/framework/ui/EffectKnob.h"
#include "effects/framework/ui/OutLevelMeter.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class InsertEffect;

/** The Sub Booster editor (900 x 520): the mode pills and the big Amount knob with the sub's knobs, a
    picture of the low end (20 to 400 Hz) with the added bass, a picture of the sub wave with its
    harmonics, the phone-speaker, bass-mono and safety sections and the output meter. It follows every
    change of the effect from anywhere as it is made, by its watch on the effect's write path. The
    effect must outlive the editor.
    Thread: message
*/
class SubBoosterEditor : public juce::Component
{
public:
    static constexpr int editorWidth = 900, editorHeight = 520;
    static inline const juce::Rectangle<int> sections[6] = {{10, 10, 250, 500},   {270, 10, 440, 290},
                                                            {270, 310, 440, 200}, {720, 10, 170, 112},
                                                            {720, 130, 170, 138}, {720, 276, 170, 132}};
    static inline const juce::Rectangle<int> lowEndPicture{280, 32, 420, 256},
        subWavePicture{280, 332, 420, 166};

    explicit SubBoosterEditor(InsertEffect& effect);
    ~SubBoosterEditor() override;

    /** Every control from the parameters, then the pictures and their description. */
    void refresh();
    /** Repaints the two pictures and rebuilds the low-end picture's spoken summary. */
    void updateDescription();
    /** x of a frequency on the low-end picture: 20 Hz at its left, 400 Hz at its right. */
    float freqToX(float hz) const noexcept;
    /** y of a level on the low-end picture: -3 dB at the bottom of the scale, +18 dB at its top. */
    float dbToY(float db) const noexcept;

    void paint(juce::Graphics& g) override;

    InsertEffect& effect;
    // Declared before the controls it listens to, so it is destroyed after them.
    FaderMidi::ParamClicker clicker;
    KnobBank knobs;
    juce::Colour accent;
    EffectKnob amountKnob;
    juce::Label valueLabel, captionLabel;
    OutLevelMeter meter;
    juce::Component pictureProxy;
    juce::OwnedArray<PillGroup> pillGroups;

private:
    void addPills(int paramIndex, const juce::StringArray& choices, juce::Rectangle<int> bounds,
                  const juce::String& name, const juce::String& tooltip);
    void paintLowEnd(juce::Graphics& g);
    void paintSubWave(juce::Graphics& g);
    void paintPictureFrame(juce::Graphics& g, juce::Rectangle<int> picture);

    /** Last, so it goes first: it refreshes the controls above. */
    std::unique_ptr<EffectWatch> watch;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(SubBoosterEditor)
};

/** The Sub Booster editor for a Sub Booster, the generic editor for another effect with its 14
    parameters, null for any other. Thread: message */
juce::Component* createSubBoosterEditor(InsertEffect& effect);
