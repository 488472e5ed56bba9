#pragma once

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class IoNames;

/** The Audio Settings of the Hardware tab: rate, buffer, channels in use of the open device and the
    default Master output (named by the names book it is given), with the device's name and round trip.
    Choices go straight to the device manager; one it refuses is undone (the previous settings run
    again) and reported. The default Master output is the host's: the panel shows what the source gives
    (hardware output pair 1 without one) and hands a choice to `onMasterChanged`.
    Thread: message
*/
class SettingsPanel : public juce::Component
{
public:
    SettingsPanel(juce::AudioDeviceManager& manager, const IoNames& names,
                  std::function<juce::String()> deviceTitleSource, std::function<int()> masterSource,
                  std::function<void(int outputId)> onMasterChanged,
                  std::function<void(const juce::String&)> onRefused = {});

    void refresh();
    void applyChoices();

    juce::ComboBox rateBox, bufferBox, inputsBox, outputsBox, masterBox;
    juce::String getDeviceTitle() const { return deviceTitle; }
    juce::String getRoundTripText() const { return roundTripText; }

    void paint(juce::Graphics& g) override;
    void resized() override;

private:
    static void fillInUseBox(juce::ComboBox& box, int total, int inUse);
    static void readInUseBox(const juce::ComboBox& box, bool& useDefault, juce::BigInteger& bits);

    juce::AudioDeviceManager& manager;
    const IoNames& names;
    int defaultMasterOut() const;

    std::function<juce::String()> deviceTitleSource;
    std::function<int()> masterSource;
    std::function<void(int)> onMasterChanged;
    std::function<void(const juce::String&)> onRefused;
    juce::String deviceTitle, roundTripText;
    bool updating = false;
};
