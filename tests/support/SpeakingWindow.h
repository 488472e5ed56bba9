#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "app/A11y.h"
#include "platform/SpeechOutput.h"

#include <memory>

/** The window of a session in a test: what is announced from it, or from a window that speaks through
    it, goes out through its own speech output, by default to the desktop's speech service. */
class SpeakingWindow final : public juce::Component, public A11y::Announcer
{
public:
    explicit SpeakingWindow(std::unique_ptr<SpeechOutput::Voice> voice = SpeechOutput::desktopVoice())
        : output(std::move(voice))
    {
    }

    void announce(const juce::String& text, bool urgent) override { output.speak(text, urgent); }

    /** The window of `component` (its top-level component as it stands now) speaks through this one. */
    void speaksFor(juce::Component& component)
    {
        A11y::announceThrough(*component.getTopLevelComponent(), *this);
    }

private:
    SpeechOutput output;
};
