#pragma once

#include "effects/editors/FaderMidiParamClicker.h"
#include "app/GoldStyle.h"
#include "effects/editors/MultiDriveBandScreen.h"
#include "effects/editors/MultiDriveStyleScreen.h"
#include "effects/framework/EffectAttachment.h"
#include "effects/framework/ui/EffectKnob.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <memory>
#include <vector>

class InsertEffect;

/** The editor of the Multi Drive (960 x 700): the band screen on top, and per band a style screen with
    its style chooser, DRIVE, TONE and LEVEL knobs and M and S buttons; AUTO GAIN, MIX and OUTPUT below.
    Everything follows a change of the effect from anywhere as it is made, by its watch on the effect's
    write path. The effect must outlive the editor.
    Thread: message
*/
class MultiDriveEditor : public juce::Component
{
public:
    static constexpr int editorWidth = 960, editorHeight = 700;

    /** An effect knob whose tooltip starts with a text of the editor's own. */
    class CellKnob : public EffectKnob
    {
    public:
        using EffectKnob::EffectKnob;
        juce::String getTooltip() override { return tooltipPrefix + EffectKnob::getTooltip(); }

        juce::String tooltipPrefix;
    };

    /** A knob cell: the knob of one parameter, named for screen readers by the parameter, with its
        caption and value text under it. */
    struct Knob
    {
        Knob(InsertEffect& effect, int paramIndex, const juce::String& title);
        ~Knob();

        /** Shows the parameter's value without notifications. */
        void refresh();

        InsertEffect& effect;
        const int paramIndex;
        CellKnob knob;
        juce::Label nameLabel, valueLabel;
        std::function<void()> onChange;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(Knob)
    };

    /** The knob size x size centred at cx from top, its caption and value text under it. */
    static void placeKnob(Knob& knob, juce::Component& parent, int centreX, int top, int size);

    /** The controls of one band column. */
    struct BandColumn
    {
        std::unique_ptr<StyleScreen> styleScreen;
        goldui::GoldButton previous{"<"}, styleButton, next{">"};
        std::unique_ptr<Knob> drive, tone, level;
        goldui::GoldButton muteButton{"M"}, soloButton{"S"};
    };

    explicit MultiDriveEditor(InsertEffect& effect);
    ~MultiDriveEditor() override;

    /** Style names, knobs and button states from the parameters; repaints the screens. */
    void refreshFromParams();
    /** Repaints the band screen and the four style screens. */
    void refreshScreens();
    /** Each band's style-name button shows its style's translated name. */
    void updateStyleButtons();

    void paint(juce::Graphics& g) override;

    // Declared before the controls it listens to, so it is destroyed after them.
    FaderMidi::ParamClicker clicker;
    BandScreen bandScreen;
    std::array<BandColumn, 4> bands;
    goldui::GoldButton autoGainButton;
    std::unique_ptr<Knob> mixKnob, outputKnob;

private:
    void bindSwitch(juce::TextButton& button, int paramIndex);

    InsertEffect& effect;
    /** Last, so it goes first: it refreshes the controls above. */
    std::unique_ptr<EffectWatch> watch;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(MultiDriveEditor)
};

/** The Multi Drive editor for a Multi Drive, the generic editor for any other effect. Thread: message. */
juce::Component* makeMultiDriveEditor(InsertEffect& effect);
