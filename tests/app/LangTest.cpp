/*
 * Checks Lang::tr and the framework's own translations against the rows in LangTables, working out
 * the expected dictionary here instead of trusting the one under test. The chosen language is
 * process-wide state: tests switch it with a LanguageScope that lives for one block, or set
 * Lang::uiLanguage by hand and put it back to 0, and the checks after such a block count on
 * English being back. The log of missing texts is tested by starting this same binary as a child
 * process. The last test compares the loaded tables, row by row, with the JSON file in the source
 * tree.
 */
#include "app/Lang.h"
#include "support/LanguageScope.h"
#include "app/LangTables.h"
#include "engine/EngineText.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <spawn.h>
#include <sys/wait.h>

// POSIX leaves this declaration to the program; the log test copies the block to build its child's
// environment.
extern char** environ;

namespace
{
juce::String utf8(const char* s)
{
    // The plain char pointer constructor of juce::String expects ASCII, so texts that may hold
    // bytes above 127 have to be decoded explicitly.
    return juce::String::fromUTF8(s);
}

// What every key must read in Indonesian: rows replace earlier rows, kept terms only fill gaps.
std::map<std::string, std::string> expectedDictionary()
{
    std::map<std::string, std::string> expected;
    for (auto table : LangTables::beforeKeptTerms())
        for (const auto& row : table)
            expected[row.english] = row.indonesian;
    for (const auto& row : LangTables::fixedPairs())
        expected[row.english] = row.indonesian;
    // Unlike operator[], emplace leaves a key alone that is already there, so a term translated by
    // an earlier table keeps that translation.
    for (const char* term : LangTables::keptTerms())
        expected.emplace(term, term);
    // Assignment again: a row here also replaces a kept term that was entered as itself just
    // above.
    for (auto table : LangTables::afterKeptTerms())
        for (const auto& row : table)
            expected[row.english] = row.indonesian;
    return expected;
}

void collectButtonTexts(juce::Component& c, juce::StringArray& texts)
{
    // A hidden component ends the walk for its whole subtree, so buttons that exist but are not
    // shown are left out.
    if (!c.isVisible())
        return;
    if (auto* button = dynamic_cast<juce::TextButton*>(&c))
        texts.add(button->getButtonText());
    for (auto* child : c.getChildren())
        collectButtonTexts(*child, texts);
}
} // namespace

TEST(Lang, EveryTableEntryReadsInIndonesianForItsKeyAndUnchangedInEnglish)
{
    const auto expected = expectedDictionary();
    ASSERT_FALSE(expected.empty());

    {
        LanguageScope indonesian(1);
        for (const auto& [english, indonesianText] : expected)
            EXPECT_EQ(Lang::tr(utf8(english.c_str())), utf8(indonesianText.c_str())) << english;
    }

    // The scope above has closed, so the same keys must now come back as they went in.
    for (const auto& entry : expected)
        EXPECT_EQ(Lang::tr(utf8(entry.first.c_str())), utf8(entry.first.c_str()));

    // The dictionary holds exactly these keys: nothing lost, nothing added by the blank rules.
    EXPECT_EQ(Lang::dictionary().size(), expected.size());
}

TEST(Lang, TableTextsAreWellFormed)
{
    // A row whose translation is empty would blank a label; a key with a blank Indonesian text or a
    // torn UTF-8 sequence shows as nothing or as garbage.
    auto check = [](const char* english, const char* indonesian)
    {
        EXPECT_NE(*english, 0);
        EXPECT_NE(*indonesian, 0) << english;
        // 100000 only limits how many bytes are read; the check ends earlier at the terminating
        // zero.
        EXPECT_TRUE(juce::CharPointer_UTF8::isValidString(english, 100000)) << english;
        EXPECT_TRUE(juce::CharPointer_UTF8::isValidString(indonesian, 100000)) << english;
    };
    for (auto tables : {LangTables::beforeKeptTerms(), LangTables::afterKeptTerms()})
        for (auto table : tables)
            for (const auto& row : table)
                check(row.english, row.indonesian);
}

TEST(Lang, BlanksAndClosingPunctuationSurroundTheTranslatedCore)
{
    LanguageScope indonesian(1);

    struct Case
    {
        const char* given;
        const char* expected;
    };
    // The key in the table is the bare "Language changed". For "\tLanguage changed... " the tab
    // and the blank come off first, then the "...", the core is looked up, and what was removed is
    // put back around "Bahasa berubah". Letter case and blanks inside the core must match exactly.
    const Case cases[] = {
        {"Language changed", "Bahasa berubah"},
        {"  Language changed \n", "  Bahasa berubah \n"},
        {"Language changed.", "Bahasa berubah."},
        {"Language changed:", "Bahasa berubah:"},
        {"Language changed...", "Bahasa berubah..."},
        {"\tLanguage changed... ", "\tBahasa berubah... "},
        // Only the colon goes; the text with its full stop is no key.
        {"Language changed.:", "Language changed.:"},
        // "...." loses three full stops, leaving one that is no part of the key.
        {"Language changed....", "Language changed...."},
        {"language changed", "language changed"},
        {"Language  changed", "Language  changed"},
        {"", ""},
        {"...", "..."},
        {":", ":"},
        {"Compressor", "Compressor"},
        {"Compressor:", "Compressor:"},
        {"Menus, dialogs and tooltips use the new language now. Close Tessaro and open it again to change "
         "the rest of the windows.",
         "Menu, dialog, dan tooltip sudah memakai bahasa baru. Tutup Tessaro lalu buka lagi untuk mengubah "
         "jendela lainnya."},
        {"Language", "Bahasa (Language)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Lang::tr(utf8(c.given)), utf8(c.expected)) << "'" << c.given << "'";
}

TEST(Lang, KeptTermsStayEnglishUnlessALaterTableTranslatesThem)
{
    LanguageScope indonesian(1);
    for (const char* term : {"Compressor", "LUFS", "dB", "FX Chain", "-inf"})
        EXPECT_EQ(Lang::tr(term), utf8(term));

    // These two only pin that a translation exists, so its wording can change in the tables
    // without touching this test.
    EXPECT_NE(Lang::tr("Spectrum"), "Spectrum");
    EXPECT_NE(Lang::tr("Steps"), "Steps");
}

TEST(Lang, AnyLanguageOtherThanOneActsAsEnglish)
{
    for (int language : {0, 2, -1})
    {
        // Set directly, since the values under test include ones that name no language.
        Lang::uiLanguage = language;
        EXPECT_FALSE(Lang::isIndonesian());
        EXPECT_EQ(Lang::tr("Language changed"), "Language changed");
        EXPECT_EQ(Lang::tr("  Language changed."), "  Language changed.");
    }
    Lang::uiLanguage = 1;
    EXPECT_TRUE(Lang::isIndonesian());
    // Later tests in the same process start from English.
    Lang::uiLanguage = 0;
}

TEST(Lang, FrameworkTextsFollowTheLanguage)
{
    {
        LanguageScope indonesian(1);
        for (const auto& row : LangTables::frameworkPairs())
            EXPECT_EQ(juce::translate(utf8(row.english)), utf8(row.indonesian)) << row.english;
        // The framework's mapping ignores case, unlike the program's own dictionary.
        EXPECT_EQ(juce::translate("cancel"), "Batal");
    }
    EXPECT_EQ(juce::translate("Cancel"), "Cancel");
    // The mapping must be taken out altogether; one left installed would keep the framework's own
    // texts in Indonesian.
    EXPECT_EQ(juce::LocalisedStrings::getCurrentMappings(), nullptr);
}

TEST(Lang, FrameworkDialogButtonsReadInTheChosenLanguage)
{
    // The buttons get their texts when the dialog is built, so each call builds a new one under
    // the language of the moment.
    auto buttonsOfFileDialog = []
    {
        juce::FileBrowserComponent browser(
            juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
            juce::File::getSpecialLocation(juce::File::tempDirectory), nullptr, nullptr);
        // A parent keeps the dialog off the desktop; its buttons are made all the same.
        juce::Component parent;
        juce::FileChooserDialogBox box("Open", {}, browser, false, juce::Colours::black, &parent);
        juce::StringArray texts;
        collectButtonTexts(box, texts);
        // Sorting makes the joined text independent of the order in which the dialog adds its
        // buttons.
        texts.sort(false);
        return texts.joinIntoString("|");
    };

    {
        LanguageScope indonesian(1);
        EXPECT_EQ(buttonsOfFileDialog(), "Batal|Buka");
    }
    EXPECT_EQ(buttonsOfFileDialog(), "Cancel|Open");
}

TEST(Lang, TheTranslationHandedToTheEngineSideFollowsTheLanguage)
{
    // Fetched once, while English is on, and used under both languages: the language has to be
    // looked up at each call, not when the function is handed over.
    const auto texts = Lang::engineText();
    {
        LanguageScope indonesian(1);
        EXPECT_EQ(texts("None"), Lang::tr("None"));
        EXPECT_NE(texts("None"), "None");
    }
    EXPECT_EQ(texts("None"), "None");
}

namespace
{
/** The child's part of the log test: asks for texts that have no translation. */
void askForMissingTexts()
{
    Lang::uiLanguage = 0;
    Lang::tr("Missing in English mode");

    Lang::uiLanguage = 1;
    // Three requests for one text must leave one line. The variant with blanks and a colon below
    // gets its own line, because the log holds texts as they were given.
    for (int i = 0; i < 3; ++i)
        Lang::tr("A text nobody translated");
    Lang::tr("  A text nobody translated:");
    Lang::tr("ab");
    Lang::tr("ab:");
    Lang::tr("12345 %");
    Lang::tr("x-1");
    Lang::tr("First line\nsecond line");
    // The literal is split because a hex escape takes in all hex digits that follow it, and "e" is
    // one.
    Lang::tr(utf8("Gr\xc3\xbc\xc3\x9f"
                  "e"));
    Lang::tr("Language changed");
    Lang::uiLanguage = 0;
}
} // namespace

// The log flag is read once per process, so the logging itself runs in a child copy of this binary
// with VELL_LANGCHECK set, which runs this same test as the child.
TEST(LangMissingTextLog, WritesEachMissingTextOncePerRunAndGrowsAcrossRuns)
{
    // The child must leave here; going on, it would start a child of its own.
    if (std::getenv("TESSARO_LANG_LOG_CHILD") != nullptr)
    {
        askForMissingTexts();
        return;
    }
    const auto folder = juce::File::getSpecialLocation(juce::File::tempDirectory)
                            .getChildFile("langlog-" + juce::Uuid().toString());
    ASSERT_TRUE(folder.createDirectory());
    // Replaces the mode with 0700, the access the XDG rules require of a runtime folder.
    std::filesystem::permissions(folder.getFullPathName().toStdString(), std::filesystem::perms::owner_all);

    std::vector<std::string> env;
    // The inherited entry, matched by its 16 characters up to the "=", is dropped because a lookup
    // in a block with two entries of one name would usually find the first.
    for (char** e = environ; *e != nullptr; ++e)
        if (std::string_view(*e).substr(0, 16) != "XDG_RUNTIME_DIR=")
            env.emplace_back(*e);
    env.emplace_back("VELL_LANGCHECK=1");
    env.emplace_back("TESSARO_LANG_LOG_CHILD=1");
    env.emplace_back("XDG_RUNTIME_DIR=" + folder.getFullPathName().toStdString());
    // The pointers are taken only once env is complete, since adding to it could move the strings
    // they point into.
    std::vector<char*> envp;
    for (auto& s : env)
        envp.push_back(s.data());
    envp.push_back(nullptr);

    // The link leads to the running binary, whatever path or working folder it was started from.
    const auto self = juce::File("/proc/self/exe").getLinkedTarget().getFullPathName().toStdString();
    std::string filter =
        "--gtest_filter=LangMissingTextLog.WritesEachMissingTextOncePerRunAndGrowsAcrossRuns";
    char* argv[] = {const_cast<char*>(self.c_str()), filter.data(), nullptr};

    auto runChild = [&]
    {
        pid_t pid = 0;
        ASSERT_EQ(posix_spawn(&pid, self.c_str(), nullptr, nullptr, argv, envp.data()), 0);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        // WEXITSTATUS means something only after a normal exit, so a child killed by a signal
        // fails on the first half.
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    };

    // Five lines are expected. The line break inside a text is written as a backslash and an "n",
    // which keeps one entry to a line. "ab", "ab:", "12345 %", the translated text and the one
    // asked for in English mode leave nothing.
    const juce::String oneRun = "A text nobody translated\r\n"
                                "  A text nobody translated:\r\n"
                                "x-1\r\n"
                                "First line\\nsecond line\r\n" +
                                utf8("Gr\xc3\xbc\xc3\x9f"
                                     "e") +
                                "\r\n";
    const auto log = folder.getChildFile("tessaro-langmiss.txt");

    runChild();
    // Read as raw bytes because loadFileAsString would swallow a byte-order mark, whose first byte
    // in UTF-8 is 0xef.
    juce::MemoryBlock bytes;
    ASSERT_TRUE(log.loadFileAsData(bytes));
    EXPECT_EQ(bytes.toString(), oneRun);
    EXPECT_NE(static_cast<const unsigned char*>(bytes.getData())[0], 0xef) << "no byte-order mark";

    // The second process knows nothing of what the first one logged, so it writes the same five
    // lines again, after the existing ones.
    runChild();
    EXPECT_EQ(log.loadFileAsString(), oneRun + oneRun);

    folder.deleteRecursively();
}

// The tables are a data file read at start: a row the loader dropped (a wrong shape, a stale embed)
// would silently leave its text untranslated.
TEST(LangTables, EveryRowOfTheDataFileIsLoadedInOrder)
{
    const auto source = juce::JSON::parse(
        juce::File(TESSARO_SOURCE_DIR).getChildFile("resources/tables/lang-id.json").loadFileAsString());
    ASSERT_TRUE(source.isObject());

    auto samePairs = [](const juce::var& rows, std::span<const Lang::Pair> loaded, const char* what)
    {
        ASSERT_TRUE(rows.isArray()) << what;
        // Equal sizes are asserted before the loop, which keeps the index into the loaded rows in
        // range.
        ASSERT_EQ((size_t) rows.size(), loaded.size()) << what;
        for (int i = 0; i < rows.size(); ++i)
        {
            ASSERT_EQ(rows[i].size(), 2) << what << " row " << i;
            EXPECT_EQ(rows[i][0].toString(), utf8(loaded[(size_t) i].english)) << what << " row " << i;
            EXPECT_EQ(rows[i][1].toString(), utf8(loaded[(size_t) i].indonesian)) << what << " row " << i;
        }
    };
    samePairs(source["fixed"], LangTables::fixedPairs(), "fixed");
    samePairs(source["framework"], LangTables::frameworkPairs(), "framework");
    for (const auto& [key, loaded] : {std::pair{"beforeKeptTerms", LangTables::beforeKeptTerms()},
                                      std::pair{"afterKeptTerms", LangTables::afterKeptTerms()}})
    {
        // These keys hold a list of tables, not of rows. Their order counts as well, because a row
        // in a later table replaces an earlier one with the same key.
        ASSERT_EQ((size_t) source[key].size(), loaded.size()) << key;
        for (size_t t = 0; t < loaded.size(); ++t)
            samePairs(source[key][(int) t], loaded[t], key);
    }
    ASSERT_EQ((size_t) source["kept"].size(), LangTables::keptTerms().size());
    for (int i = 0; i < source["kept"].size(); ++i)
        EXPECT_EQ(source["kept"][i].toString(), utf8(LangTables::keptTerms()[(size_t) i]));
}
