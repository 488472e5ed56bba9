#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_audio_devices/juce_audio_devices.h>

#include <atomic>
#include <memory>

/** The invitation bell: a short two-note chime that the program synthesises into a WAV file on first use
    and plays into the mixer's own output device, added to what the engine plays there.
*/
namespace VeyraUi
{
/** "veyra-invite-bell.wav" in the application's folder of the user's application data (created when
    missing). Thread: message. */
juce::File bellFile();

/** Synthesises the bell (48 kHz, mono, 16 bits, 76800 frames) and writes it; true when all of it was
    written. Thread: message. */
bool writeBellWav(const juce::File& path);

/** Plays the bell once per ring on the first output pair of the mixer's device manager, as an extra
    callback whose outputs the framework sums. It is that callback only from a ring until the bell has
    played out: with two callbacks the framework mixes every output channel through a scratch buffer on
    the audio thread each block, so a silent bell would cost the mixer in every block. */
class BellPlayer : public juce::AudioIODeviceCallback, private juce::Timer
{
public:
    /** The bell plays on the given device manager's output (none: only when the owner registers it). */
    explicit BellPlayer(juce::AudioDeviceManager* output = nullptr) : devices(output) {}
    ~BellPlayer() override;

    /** Whether the bell sounds: the owner's switch, from the mixer setting "veyraBellOn"; on at first.
        Thread: any. */
    void setOn(bool on) noexcept { sounds.store(on); }
    bool isOn() const noexcept { return sounds.load(); }
    /** When switched on: writes the file when it is missing, loads it once and starts it from the top;
        false when nothing was started. Thread: message. */
    bool ring();
    /** How many rings started, for the views that show it and the tests. Thread: any. */
    int ringsStarted() const noexcept { return requested.load(); }
    /** How many device blocks the bell was handed, sounding or not. Thread: any. */
    juce::int64 blocksHeard() const noexcept { return heard.load(); }
    /** Whether a ring is still to start or still playing. Thread: any. */
    bool sounding() const noexcept;

    /** Thread: audio (no locks, no allocation). */
    void audioDeviceIOCallbackWithContext(const float* const* inputs, int numInputs, float* const* outputs,
                                          int numOutputs, int numSamples,
                                          const juce::AudioIODeviceCallbackContext& context) override;
    void audioDeviceAboutToStart(juce::AudioIODevice* device) override;
    void audioDeviceStopped() override;

private:
    void timerCallback() override;
    void leaveOutput();

    juce::AudioDeviceManager* const devices;
    bool onOutput = false;
    /** Loaded once before the first start and never replaced, so the audio thread may read it freely. */
    std::unique_ptr<juce::AudioBuffer<float>> sound;
    std::atomic<juce::AudioBuffer<float>*> playable{nullptr};
    double soundRate = 48000.0;
    std::atomic<double> deviceRate{48000.0};
    std::atomic<int> requested{0};
    std::atomic<bool> sounds{true};
    std::atomic<juce::int64> heard{0};
    // Written by the audio thread: the last ring it started, and whether it plays one now.
    std::atomic<int> started{0};
    std::atomic<bool> playing{false};
    // Audio thread only.
    int served = 0;
    double position = -1.0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(BellPlayer)
};
} // namespace VeyraUi
