#pragma once

#include <juce_core/juce_core.h>

#include <functional>

/** The engine's one way to the user-interface language. The names the engine makes up for the user
    (port names, "None") are written in English and passed through `tr`; the user interface installs
    its translator at start, and until it does, or in a program without a user interface, the English
    text is shown.
    Thread: message (installed once at start, before any name is asked for).
*/
namespace EngineText
{
using Translator = std::function<juce::String(const juce::String& english)>;

/** Installed by the user interface; empty means English. */
inline Translator translator;

/** The English text in the user-interface language. */
inline juce::String tr(const juce::String& english)
{
    return translator ? translator(english) : english;
}
} // namespace EngineText
