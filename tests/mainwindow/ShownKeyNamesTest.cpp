/*
 * Scans texts for Mac key names with one matcher, foreignKeyName, which returns an empty string
 * for a text that passes. The first test pins the matcher itself, since the others prove something
 * only while it finds what it should. The rest feed it the rows of the translation tables, the
 * help texts and the component tree of a real main window. The last two switch the global
 * interface language and rely on LanguageGuard to put it back.
 */
#include <gtest/gtest.h>

#include "app/Lang.h"
#include "app/LangTables.h"
#include "app/VellHelp.h"
#include "mainwindow/MainComponent.h"
#include "support/SessionMain.h"
#include "support/TempHome.h"
#include "support/X11Support.h"

#include <regex>
#include <string>

namespace
{
/** The first key name of another platform's keyboard in the text, or an empty string. "Options" and
    "Key Command(s)" are plain words, not key names. */
std::string foreignKeyName(const juce::String& text)
{
    // The word has to stand alone: a non-letter or the start of the text before it, and no letter
    // after it. So "Shift+Cmd+Z" matches, while "Options" and "Cmdlet" don't.
    static const std::regex pattern(R"((^|[^A-Za-z])(Cmd|Option|Command)(?![A-Za-z]))");
    const auto s = text.toStdString();
    for (std::sregex_iterator it(s.begin(), s.end(), pattern), end; it != end; ++it)
    {
        const auto& m = *it;
        const auto word = m[2].str();
        // The position of the word itself, as the whole match may begin one character earlier. In
        // "Key Command: pad.1" the match begins at 3 and the word at 4, so the four characters
        // before it are "Key " and it is passed over. Checking at >= 4 first keeps the unsigned
        // subtraction from wrapping.
        const auto at = (size_t) m.position(2);
        if (word == "Command" && at >= 4 && s.compare(at - 4, 4, "Key ") == 0)
            continue;
        return word;
    }
    if (s.find("\xe2\x8c\x98") != std::string::npos || s.find("\xe2\x8c\xa5") != std::string::npos)
        return "symbol";
    return {};
}

/** Keeps the interface language inside the test. */
struct LanguageGuard
{
    ~LanguageGuard()
    {
        Lang::uiLanguage = language;
        Lang::installJuceStrings();
    }
    // Read when the guard is created, so the guard has to stand before the first change of the
    // language.
    int language = Lang::uiLanguage;
};

// Walks the tree depth first and lengthens the path at each level, so a failure tells which nested
// component holds the text.
void expectNoForeignKeyNames(juce::Component& c, const juce::String& path)
{
    const auto where = path + "/" + c.getComponentID() + "(" + c.getName() + ")";
    juce::StringArray texts{c.getTitle(), c.getDescription(), c.getHelpText()};
    if (auto* tip = dynamic_cast<juce::TooltipClient*>(&c))
        texts.add(tip->getTooltip());
    for (const auto& text : texts)
        EXPECT_EQ(foreignKeyName(text), "") << where << ": " << text;
    for (auto* child : c.getChildren())
        expectNoForeignKeyNames(*child, where);
}
} // namespace

TEST(ShownKeyNames, TheCheckTellsKeyNamesFromPlainWords)
{
    const struct
    {
        const char* text;
        const char* found;
    } cases[] = {
        {"Option + click = 0 dB", "Option"},
        {"Undo (Cmd+Z)", "Cmd"},
        {"(Shift+Cmd+Z)", "Cmd"},
        {"without Shift, Command or Alt", "Command"},
        {"Options", ""},
        {"Key Commands", ""},
        {"Key Command: pad.1", ""},
        {"Ctrl / Alt + click", ""},
        {"Zoom \xe2\x8c\x98+", "symbol"},
        {"Optional Cmdlet", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(foreignKeyName(juce::String::fromUTF8(c.text)), c.found) << c.text;
}

TEST(ShownKeyNames, NoTranslationTableRowNamesAnotherPlatformsKeys)
{
    // Guards against tooltips and announcements that named Mac keys on a PC keyboard.
    auto check = [](std::span<const Lang::Pair> rows)
    {
        for (const auto& row : rows)
        {
            EXPECT_EQ(foreignKeyName(juce::String::fromUTF8(row.english)), "") << row.english;
            EXPECT_EQ(foreignKeyName(juce::String::fromUTF8(row.indonesian)), "") << row.english;
        }
    };
    for (const auto& table : LangTables::beforeKeptTerms())
        check(table);
    for (const auto& table : LangTables::afterKeptTerms())
        check(table);
    check(LangTables::fixedPairs());
    check(LangTables::frameworkPairs());
}

TEST(ShownKeyNames, EveryHelpTextIsShownWithThisSystemsKeyNamesInBothLanguages)
{
    LanguageGuard guard;
    for (const int language : {0, 1})
    {
        Lang::uiLanguage = language;
        for (const auto& row : VellHelp::table())
            EXPECT_EQ(foreignKeyName(VellHelp::text(row.key)), "") << row.key << " language " << language;
    }
}

TEST(ShownKeyNames, NoControlOfTheMainWindowNamesAnotherPlatformsKeysInBothLanguages)
{
    X11Support::tolerateXErrors();
    LanguageGuard guard;
    for (const int language : {0, 1})
    {
        SCOPED_TRACE(language);
        Lang::uiLanguage = language;
        // The language is set before the window is built, so that texts fetched during
        // construction are in it too.
        Lang::installJuceStrings();
        TempHome home;
        auto main = std::make_unique<SessionMain>();
        main->setSize(1600, 900);
        expectNoForeignKeyNames(*main, "main");
        main.reset();
    }
}
