#pragma once

#include "effects/framework/EffectAttachment.h"
#include "effects/framework/ui/EffectFader.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class InsertEffect;

namespace CableOut
{
class Sink;
}

/** The hand-made editor of the Output Router: per output a device menu, a delay bar and a status line,
    and a gain fader in the send section; the mode button and Refresh, which scans the devices again and
    reconnects outputs that failed. A stored device that is missing stays in its menu, marked, so the
    choice is never lost silently. The controls follow every change of the effect from anywhere as it is
    made, by a watch on its write path; the timer looks at the devices' status. The effect must outlive
    the editor.
    Thread: message
*/
class CableOutEditor : public juce::Component, private juce::Timer
{
public:
    static constexpr int numOutputs = 4;

    struct Output
    {
        juce::ComboBox menu;
        /** The device names behind the menu's items: item id i + 2 is entry i. */
        juce::StringArray devices;
        juce::Label status;
        EffectFader delay, gain;
        juce::Label valueLabel, nameLabel;
    };

    CableOutEditor(InsertEffect& effect, CableOut::Sink& sink);
    ~CableOutEditor() override;

    /** Rebuilds the device menus from a fresh scan; with reconnect, outputs whose device is named but not
        connected try it again. */
    void refreshDevices(bool reconnect);
    void updateStatus();
    void updateModeText();
    /** The mode, gain and delay controls from the parameters. */
    void refreshFromParams();

    void paint(juce::Graphics& g) override;
    void timerCallback() override;

    Output& output(int k) noexcept { return *outputs[k]; }
    juce::TextButton modeButton, refreshButton;
    juce::Rectangle<int> devicesSection, sendSection;

private:
    void deviceChosen(int k);

    InsertEffect& effect;
    CableOut::Sink& sink;
    juce::OwnedArray<Output> outputs;
    /** Last, so it goes first: it refreshes the controls above. */
    std::unique_ptr<EffectWatch> watch;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(CableOutEditor)
};

/** The Output Router's editor when the effect feeds devices, else the generic editor. Thread: message */
juce::Component* createCableOutEditor(InsertEffect& effect);
