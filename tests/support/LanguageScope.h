#pragma once

#include "app/Lang.h"

/** Puts the interface into one language for a test and back into English afterwards. */
struct LanguageScope
{
    explicit LanguageScope(int language)
    {
        Lang::uiLanguage = language;
        Lang::installJuceStrings();
    }
    ~LanguageScope()
    {
        Lang::uiLanguage = 0;
        Lang::installJuceStrings();
    }
    LanguageScope(const LanguageScope&) = delete;
    LanguageScope& operator=(const LanguageScope&) = delete;
};
