#pragma once

#include <juce_core/juce_core.h>
#include <juce_graphics/juce_graphics.h>

namespace PlayerLib
{
/** The colour a session's waveform displays draw with, 0xff5b8fe0 until changed. The session owns one
    and hands it to the views that paint waves and to the window that stores it, so two sessions (or
    two windows of their own) keep their colours apart. Thread: message. */
class WaveColour
{
public:
    static constexpr juce::uint32 defaultColour = 0xff5b8fe0;

    /** Told of each new colour: the window stores it, every waveform view of the owner repaints. */
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void waveColourChanged(juce::Colour colour) = 0;
    };

    WaveColour() = default;
    ~WaveColour() = default;

    juce::Colour waveColour() const noexcept { return colour; }
    /** Counts every change of `waveColour`: a view rebuilds its image when it saw another count. */
    int waveColourGeneration() const noexcept { return generation; }

    /** Sets the colour opaque, counts the change and tells every listener. */
    void setWaveColour(juce::Colour newColour);

    /** A listener must be removed before it goes. */
    void addListener(Listener* listener) { listeners.add(listener); }
    void removeListener(Listener* listener) { listeners.remove(listener); }

private:
    juce::Colour colour{defaultColour};
    int generation = 0;
    juce::ListenerList<Listener> listeners;

    JUCE_DECLARE_WEAK_REFERENCEABLE(WaveColour)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(WaveColour)
};
} // namespace PlayerLib
