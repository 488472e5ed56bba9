/*
 * Translates interface texts from English to Indonesian through a dictionary built on first use,
 * and gives the framework its own strings in the same language. tr looks up the whole text, then
 * its core without outer blanks and closing punctuation, and falls back to the English. Changing
 * uiLanguage takes effect at the next tr call, but the framework's strings follow only after
 * installJuceStrings.
 */
#include "app/Lang.h"

#include "app/LangTables.h"
#include "engine/EngineText.h"
#include "platform/PrivateTempFolder.h"

#include <cstdlib>
#include <cstring>
#include <set>

namespace
{
// The pieces of a text around the part that is looked up: " Save as... " gives a blank, "Save as",
// "..." and a blank.
struct Split
{
    juce::String lead, core, suffix, trail;
};

// Blanks at both ends come off first, then at most one closing "...", ":" or "." (the first that
// fits, and only when something of the core would remain).
Split splitText(const juce::String& text)
{
    Split s;
    const auto noLead = text.trimStart();
    const auto noTrail = text.trimEnd();
    const int length = text.length();
    s.lead = text.substring(0, length - noLead.length());
    s.trail = text.substring(noTrail.length());
    s.core = text.trim();

    // The three dots are tried before the single one; otherwise "Loading..." would leave
    // "Loading.." as its core. A lone "." stays whole.
    for (const char* suffix : {"...", ":", "."})
    {
        const int suffixLength = (int) std::strlen(suffix);
        if (s.core.endsWith(suffix) && s.core.length() > suffixLength)
        {
            s.suffix = suffix;
            s.core = s.core.dropLastCharacters(suffixLength);
            break;
        }
    }
    return s;
}

// Texts such as "12 %" or "OK" are not worth reporting: a core needs three characters and an ASCII
// letter.
bool isLoggable(const juce::String& core)
{
    if (core.length() < 3)
        return false;

    for (auto p = core.getCharPointer(); !p.isEmpty(); ++p)
    {
        const auto c = *p;
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))
            return true;
    }
    return false;
}

bool missingTextLogEnabled()
{
    // The environment is read once, so a change during the run has no effect; an empty value
    // counts as off.
    static const bool enabled = []
    {
        const char* value = std::getenv("VELL_LANGCHECK");
        return value != nullptr && *value != 0;
    }();
    return enabled;
}

// Each missing text once per run; the file grows across runs. A failed write only loses the line.
void logMissingText(const juce::String& text)
{
    static std::set<std::string> logged;
    if (!logged.insert(text.toStdString()).second)
        return;

    const auto folder = Lang::missingTextLogFolder();
    if (folder == juce::File())
        return;

    juce::FileOutputStream out(folder.getChildFile(Lang::missingTextLogName));
    if (!out.openedOk())
        return;

    // Line breaks are written as a visible \n, which keeps each text on one line of the log.
    out.writeText(text.replace("\n", "\\n") + "\r\n", false, false, nullptr);
}

void insertOrReplace(Lang::Dictionary& dict, std::span<const Lang::Pair> table)
{
    for (const auto& row : table)
        dict[row.english] = row.indonesian;
}
} // namespace

bool Lang::isIndonesian() noexcept
{
    return uiLanguage == 1;
}

juce::String Lang::tr(const juce::String& text)
{
    if (uiLanguage != 1 || text.isEmpty())
        return text;

    const auto& dict = dictionary();
    // The whole text goes first, so an entry that includes its punctuation wins over the one for
    // its core.
    if (const auto* whole = findTranslation(dict, text))
        return juce::String::fromUTF8(whole->data(), (int) whole->size());

    const auto parts = splitText(text);
    if (const auto* found = findTranslation(dict, parts.core))
        return parts.lead + juce::String::fromUTF8(found->data(), (int) found->size()) + parts.suffix +
               parts.trail;

    if (isLoggable(parts.core) && missingTextLogEnabled())
        logMissingText(text);

    return text;
}

void Lang::installJuceStrings()
{
    if (uiLanguage != 1)
    {
        // No mappings means the framework shows its built-in English.
        juce::LocalisedStrings::setCurrentMappings(nullptr);
        return;
    }

    juce::String text;
    text << "language: Indonesian\n"
         << "countries: id\n"
         << "\n";

    for (const auto& row : LangTables::frameworkPairs())
        text << "\"" << juce::String::fromUTF8(row.english) << "\" = \""
             << juce::String::fromUTF8(row.indonesian) << "\"\n";

    // The framework takes ownership of the new object and deletes the one before.
    juce::LocalisedStrings::setCurrentMappings(new juce::LocalisedStrings(text, true));
}

EngineText Lang::engineText()
{
    return EngineText(&Lang::tr);
}

const Lang::Dictionary& Lang::dictionary()
{
    static const Dictionary dict = []
    {
        Dictionary d;
        buildDictionary(d);
        return d;
    }();
    return dict;
}

const std::string* Lang::findTranslation(const Dictionary& dict, const juce::String& english)
{
    const auto found = dict.find(english.toStdString());
    return found != dict.end() ? &found->second : nullptr;
}

void Lang::buildDictionary(Dictionary& dict)
{
    dict.reserve(3000);

    // The order of the layers decides which translation stays: a later table replaces rows of an
    // earlier one, and the last tables can also replace a kept term.
    for (const auto table : LangTables::beforeKeptTerms())
        insertOrReplace(dict, table);

    addKeptTerms(dict);

    for (const auto table : LangTables::afterKeptTerms())
        insertOrReplace(dict, table);
}

void Lang::addKeptTerms(Dictionary& dict)
{
    insertOrReplace(dict, LangTables::fixedPairs());

    // A kept term maps to itself only if it has no entry yet, so earlier translations survive.
    // Being in the dictionary also keeps it out of the log of missing texts.
    for (const char* term : LangTables::keptTerms())
        dict.try_emplace(term, term);
}

juce::File Lang::missingTextLogFolder()
{
    return PrivateTempFolder::get();
}
