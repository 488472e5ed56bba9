#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <utility>

/** The way to the user-interface language that the side without a user interface is handed. The texts
    it makes up for the user (port names, "None", error lines, the jam room's notices) are written in
    English and passed through it; the application hands each maker of such texts its translation when
    the maker is made, and a text asked of an empty one, as in a program without a user interface,
    stays English.
    Thread: whatever the translation allows (the user interface's reads its built dictionary only).
*/
class EngineText
{
public:
    using Translator = std::function<juce::String(const juce::String& english)>;

    EngineText() = default;
    explicit EngineText(Translator translation) : translator(std::move(translation)) {}

    /** The English text in the user-interface language. */
    juce::String operator()(const juce::String& english) const
    {
        return translator ? translator(english) : english;
    }

private:
    Translator translator;
};
