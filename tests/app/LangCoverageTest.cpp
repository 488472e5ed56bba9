// Every text the program hands to the translator in its sources has an Indonesian row: a text without
// one shows in English in the middle of an Indonesian window.
#include "app/Lang.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <cctype>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace
{
/** The bytes of the C++ string literals that start at `at` (adjacent literals joined), or nothing when
    no literal starts there; `at` ends after them. */
std::optional<std::string> readLiterals(const std::string& s, size_t& at)
{
    auto skipBlanks = [&]
    {
        while (at < s.size() && std::isspace((unsigned char) s[at]))
            ++at;
    };
    skipBlanks();
    if (at >= s.size() || s[at] != '"')
        return std::nullopt;
    std::string text;
    while (at < s.size() && s[at] == '"')
    {
        for (++at; at < s.size() && s[at] != '"'; ++at)
        {
            if (s[at] != '\\')
            {
                text += s[at];
                continue;
            }
            const char e = s[++at];
            if (e == 'n')
                text += '\n';
            else if (e == 't')
                text += '\t';
            else if (e == 'x')
            {
                int value = 0, digits = 0;
                while (at + 1 < s.size() && std::isxdigit((unsigned char) s[at + 1]))
                {
                    value =
                        value * 16 + juce::CharacterFunctions::getHexDigitValue((juce::juce_wchar) s[++at]);
                    ++digits;
                }
                if (digits > 0)
                    text += (char) value;
            }
            else
                text += e;
        }
        ++at;
        skipBlanks();
    }
    return text;
}

/** The literal texts passed straight to a translator call ("tr(" after a non-name character). */
std::vector<std::string> translatedIn(const std::string& source)
{
    std::vector<std::string> found;
    for (size_t at = source.find("tr("); at != std::string::npos; at = source.find("tr(", at + 3))
    {
        if (at > 0 && (std::isalnum((unsigned char) source[at - 1]) || source[at - 1] == '_'))
            continue;
        size_t after = at + 3;
        const auto text = readLiterals(source, after);
        while (after < source.size() && std::isspace((unsigned char) source[after]))
            ++after;
        if (text && after < source.size() && source[after] == ')')
            found.push_back(*text);
    }
    return found;
}

/** Every such text of the program's sources, with the first file that passes it. */
std::map<std::string, juce::String> translatedLiterals(const juce::File& root)
{
    std::map<std::string, juce::String> found;
    const juce::StringArray skipped{"tests", "fuzz", "benchmarks", "resources", "scripts", "cmake"};
    for (const auto& folder : root.findChildFiles(juce::File::findDirectories, false))
    {
        const auto name = folder.getFileName();
        if (skipped.contains(name) || name.startsWith("build") || name.startsWith("."))
            continue;
        for (const auto& file : folder.findChildFiles(juce::File::findFiles, true, "*.cpp;*.h"))
            for (const auto& text : translatedIn(file.loadFileAsString().toStdString()))
                found.try_emplace(text, file.getRelativePathFrom(root));
    }
    return found;
}

/** True when the translator finds a row for the text: for the whole of it, or for its core without the
    surrounding blanks and one closing "...", ":" or ".". */
bool hasRow(const juce::String& text)
{
    const auto& dict = Lang::dictionary();
    if (Lang::findTranslation(dict, text) != nullptr)
        return true;
    auto core = text.trim();
    for (const char* suffix : {"...", ":", "."})
        if (core.endsWith(suffix) && core.length() > (int) std::strlen(suffix))
        {
            core = core.dropLastCharacters((int) std::strlen(suffix));
            break;
        }
    return Lang::findTranslation(dict, core) != nullptr;
}
} // namespace

// Guards against texts of the program that show in English when the user chose Indonesian.
TEST(LangCoverage, EveryTextTheSourcesTranslateHasAnIndonesianRow)
{
    const auto texts = translatedLiterals(juce::File(TESSARO_SOURCE_DIR));
    ASSERT_GT(texts.size(), 1500u) << "the scan finds the program's texts";
    EXPECT_TRUE(texts.count("Cancel") == 1 && texts.count(" more") == 1) << "known texts are among them";

    int missing = 0;
    for (const auto& [english, file] : texts)
    {
        const auto text = juce::String::fromUTF8(english.c_str());
        if (!text.containsAnyOf("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"))
            continue;
        if (!hasRow(text))
        {
            ++missing;
            ADD_FAILURE() << "no Indonesian row for \"" << english << "\" (" << file << ")";
        }
    }
    EXPECT_EQ(missing, 0);
}

TEST(LangCoverage, TheScanReadsJoinedAndEscapedLiterals)
{
    const std::string source = "x = Lang::tr(\"Drag \"\n   \"over\\n\"); y = names.tr( \"Out \" ); "
                               "z = str(\"not this\"); w = tr(name); v = Lang::tr(\"\\xe2\\x86\\x92 a\");";
    EXPECT_EQ(translatedIn(source), (std::vector<std::string>{"Drag over\n", "Out ", "\xe2\x86\x92 a"}));
}
