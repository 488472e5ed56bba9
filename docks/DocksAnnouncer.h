#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "app/A11y.h"

/** The voice of the docks and the sidebar pages: says their changes through the session the window's
    content belongs to, only while a screen reader runs (`A11y::announce`). The channels list and the
    sidebar pages are handed it as an `A11y::Announcer`, so a test hears them with a stand-in of its own.
    Thread: message */
class DocksAnnouncer final : public A11y::Announcer
{
public:
    /** `windowContent` outlives the announcer. */
    explicit DocksAnnouncer(const juce::Component& windowContent) : content(windowContent) {}

    void announce(const juce::String& text, bool urgent) override { A11y::announce(content, text, urgent); }

private:
    const juce::Component& content;

    JUCE_DECLARE_NON_COPYABLE(DocksAnnouncer)
};
