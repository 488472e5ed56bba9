#pragma once

#include "support/TempHome.h"

#include <juce_core/juce_core.h>

#include <functional>

/** Settings for a start of the built program on a fresh home: the language answer, and a quiet start. */
inline void chooseLanguage(const TempHome& home, const juce::String& settingsValues)
{
    writeFile(home.file(".config/Tessaro/Tessaro.settings"),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>" + settingsValues +
                  "</PROPERTIES>\n");
}

inline const char* const englishChosen =
    "<VALUE name=\"helpLang\" val=\"en\"/><VALUE name=\"langChosen\" val=\"1\"/>";

/** No donation offer and no start-up sound, so the splash goes by itself after its three seconds; the
    program stays off the network, its automatic update check switched off. */
inline void quietStart(const TempHome& home)
{
    writeFile(home.data().getChildFile("donation_shown"), "");
    writeFile(home.data().getChildFile("startup_sound_off"), "");
    writeFile(home.file(".config/TessaroNomi/Tessaro Nomi.settings"),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES><VALUE name=\"updateAuto\" "
              "val=\"0\"/></PROPERTIES>\n");
}

/** Waits until the condition holds, at most the limit; false on time-out. */
inline bool waitUntil(const std::function<bool()>& condition, int timeoutMs = 20000)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
    while (!condition())
    {
        if (juce::Time::getMillisecondCounter() > end)
            return false;
        juce::Thread::sleep(20);
    }
    return true;
}
