#pragma once

#include <juce_core/juce_core.h>

/** Speaks short texts through the desktop's speech service, for screen-reader users.

    Texts are queued and spoken by a background thread, so a slow or missing speech service never
    holds up the caller; without a speech service the texts are dropped quietly.

    Thread: message
*/
namespace SpeechOutput
{
/** Queues the text; an urgent text is spoken with a priority that interrupts ordinary speech. */
void speak(const juce::String& text, bool urgent);
} // namespace SpeechOutput
