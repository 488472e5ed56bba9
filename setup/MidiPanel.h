#pragma once

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

class MidiRouter;

/** The on/off switch of one MIDI input port: a small track with a knob, on when the port is open. */
class PortSwitch : public juce::Button
{
public:
    explicit PortSwitch(const juce::String& portName);

    void paintButton(juce::Graphics& g, bool highlighted, bool down) override;
};

/** The hardware window's MIDI tab: the MIDI inputs and outputs side by side, each input with a switch.

    A switch only edits the set of switched-off ports of the router it is given and tells the ports
    listener above the panel; the main window opens and closes the inputs themselves at its next route
    rebuild. The port lists are taken once, when the panel is made. Thread: message.
*/
class MidiPanel : public juce::Component
{
public:
    /** Lists the ports the system offers now. */
    explicit MidiPanel(MidiRouter& router);
    /** Lists the given ports (the system's, or a test's own); without a MIDI sequencer on the system no
        port can be listed, and the panel says so. */
    MidiPanel(MidiRouter& router, juce::Array<juce::MidiDeviceInfo> inputs,
              juce::Array<juce::MidiDeviceInfo> outputs, bool sequencerPresent = true);

    /** Whether the system has the ALSA sequencer, through which every MIDI port is listed. */
    static bool systemHasSequencer();

    /** The larger of 1, the number of inputs and the number of outputs. */
    int rowCount() const noexcept;
    /** The height that shows every row: rows x 30 + 68, and the line on the missing sequencer. */
    int preferredHeight() const noexcept
    {
        return rowCount() * 30 + 68 + (noSequencerNote().isEmpty() ? 0 : 40);
    }
    /** Why no port is listed when the system has no MIDI sequencer; empty otherwise. */
    juce::String noSequencerNote() const;

    int numSwitches() const noexcept { return (int) switches.size(); }
    PortSwitch* getSwitch(int index) const { return switches[(size_t) index].get(); }
    juce::Rectangle<int> getInputsArea() const noexcept { return inputsArea; }
    juce::Rectangle<int> getOutputsArea() const noexcept { return outputsArea; }

    void paint(juce::Graphics& g) override;
    void resized() override;

private:
    void onSwitchClicked(const juce::String& identifier, PortSwitch& portSwitch);
    void paintSection(juce::Graphics& g, juce::Rectangle<int> area, const juce::String& heading) const;
    void paintRows(juce::Graphics& g, juce::Rectangle<int> area, int count,
                   void (MidiPanel::*painter)(juce::Graphics&, int, juce::Rectangle<int>) const) const;
    void paintInputRow(juce::Graphics& g, int index, juce::Rectangle<int> row) const;
    void paintOutputRow(juce::Graphics& g, int index, juce::Rectangle<int> row) const;

    MidiRouter& router;
    juce::Array<juce::MidiDeviceInfo> inputPorts, outputPorts;
    bool sequencer = true;
    std::vector<std::unique_ptr<PortSwitch>> switches;
    juce::Rectangle<int> inputsArea, outputsArea;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(MidiPanel)
};
