#pragma once

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "app/VellDonation.h"

#include <functional>

/** The borderless splash with the logo, slogans, version and notices. At start it plays the start-up
    sound, stays 3 s and fades out in 0.35 s (ready is reported when the fade begins, close when it
    ends); while no donation was confirmed it opens taller with a "Donate" button and waits for the
    confirmation first; as the About box it shows the contributors after 5 s and closes 15.538 s later.
    A click closes it early, except while it waits for a donation.
    Thread: message
*/
class VellSplash : public juce::Component, private juce::Timer
{
public:
    VellSplash(std::function<void()> onClose, bool aboutMode, std::function<void()> onReady,
               juce::Component* anchor, bool showSoundToggle, bool donationPrompt);
    ~VellSplash() override;

    void paint(juce::Graphics&) override;
    void mouseDown(const juce::MouseEvent&) override;

    /** One step of the splash's clock; the timer calls it with the framework's millisecond counter. */
    void tick(juce::uint32 now);

    /** Stops the framework's timer: the splash then moves on only through tick. */
    void stopClock() { stopTimer(); }

    /** The donation window's confirmation: writes the marker and lets a waiting splash carry on. */
    void confirmDonation();

    /** Opens the donation window unless one is open. */
    void openDonation();

    bool isPlayingSound() const noexcept { return deviceManager != nullptr; }
    juce::uint32 startedAt() const noexcept { return startTime; }
    bool isWaitingForDonation() const noexcept { return donationPrompt; }
    bool isRevealed() const noexcept { return revealed; }
    VellDonation::Window* donationWindow() const noexcept { return donation.get(); }
    juce::ToggleButton& soundToggle() noexcept { return soundOff; }
    juce::TextButton& donateButton() noexcept { return donate; }

    /** The version line's build tag: edition, build date as yyyymmdd and time as hhmm. */
    static juce::String buildTag();

    /** The badge under the logo: the sound servers this build plays through, and where it sits in a
        splash of that width. */
    static juce::String audioSystemBadgeText();
    static juce::Rectangle<int> audioSystemBadgeArea(int width);

    /** The marker files in the edition data folder (empty when that folder is unknown). */
    static juce::File soundOffMarker();
    static juce::File donationMarker();

    /** Treats a marker as present only when it exists and is no folder. */
    static bool markerPresent(const juce::File& marker);

    static constexpr juce::uint32 holdMs = 3000, fadeMs = 350, revealMs = 5000, contributorsMs = 15538;

private:
    void timerCallback() override { tick(juce::Time::getMillisecondCounter()); }
    void startSound();
    void stopSound();
    void close();
    void soundToggled();

    juce::TextButton donate{"Donate"};
    juce::HyperlinkButton link;
    juce::ToggleButton soundOff;
    juce::AudioSourcePlayer player;
    std::unique_ptr<juce::AudioDeviceManager> deviceManager;
    std::unique_ptr<juce::AudioFormatReaderSource> source;
    std::function<void()> onClose, onReady;
    juce::Image logo;
    juce::uint32 startTime = 0;
    bool aboutMode = false, donationPrompt = false, revealed = false;
    juce::uint32 holdStart = 0, lastTick = 0;
    std::unique_ptr<VellDonation::Window> donation;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(VellSplash)
};
