#pragma once

#include <juce_core/juce_core.h>

#include "engine/EngineText.h"

#include <string>
#include <unordered_map>

/** Translation of user-interface texts between English and Indonesian.

    Every shown text is written in English and passed through Lang::tr; the English text is the key into
    an English-to-Indonesian dictionary. Help balloons with a help key use VellHelp instead.

    Thread: message (the dictionary itself is built once and read-only, so a read from any thread is
    safe; the missing-text log is not).
*/
namespace Lang
{
/** The user-interface language: 0 English (the value at load), 1 Indonesian; anything else acts as
    English. Written on the message thread by the start, the first-run dialog and the Setup menu. */
inline int uiLanguage = 0;

/** English text to Indonesian text, both as UTF-8 bytes, compared byte for byte. */
using Dictionary = std::unordered_map<std::string, std::string>;

/** One row of a translation table. */
struct Pair
{
    const char* english;
    const char* indonesian;
};

/** True when uiLanguage is 1. */
bool isIndonesian() noexcept;

/** The text in the user-interface language; English mode hands it back untouched. Surrounding blanks
    and a closing "...", ":" or "." are kept around a translated core. */
juce::String tr(const juce::String& text);

/** Installs (Indonesian) or removes (English) the framework's own localised-strings mapping, so its
    standard buttons and windows follow uiLanguage. Call after every change of uiLanguage. */
void installJuceStrings();

/** This translation as the side without a user interface is handed it, for the texts it makes up (port
    names, error lines, the jam room's notices), so they follow uiLanguage too. */
EngineText engineText();

/** The dictionary, built on the first call and never changed afterwards. */
const Dictionary& dictionary();

/** The Indonesian text stored for exactly this English text, or null. */
const std::string* findTranslation(const Dictionary& dict, const juce::String& english);

/** Fills the dictionary from the pair tables, the fixed pairs and the kept-English terms in their
    fixed order. Only the first use of dictionary() calls it. */
void buildDictionary(Dictionary& dict);

/** The fixed pairs (insert or replace), then the kept-English terms mapped to themselves where the key
    is still absent. */
void addKeptTerms(Dictionary& dict);

/** The folder that receives the missing-text log ("tessaro-langmiss.txt"): a private folder of this
    user, created on demand. Invalid when no such folder could be made. */
juce::File missingTextLogFolder();

/** The file name of the missing-text log. */
inline constexpr const char* missingTextLogName = "tessaro-langmiss.txt";
} // namespace Lang
