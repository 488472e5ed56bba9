/*
 * Checks the help text look-up, its rewriting of Mac key names for a PC keyboard, the filling in
 * of version numbers and the listener registry. The look-up reads the global Lang::uiLanguage,
 * where 0 gives English and 1 Indonesian, so a test sets it through a LanguageScope before asking
 * for text. The listener tests need no explicit registering: constructing a listener enters it,
 * destroying it takes it out, and notifyAll calls those entered.
 */
#include "app/Lang.h"
#include "app/VellHelp.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

namespace
{
juce::String utf8(const char* s)
{
    // Table texts may hold non-ASCII characters, which juce::String's plain char constructor does
    // not decode.
    return juce::String::fromUTF8(s);
}

/** Sets the interface language for one test and back to English afterwards. */
struct LanguageScope
{
    explicit LanguageScope(int language) { Lang::uiLanguage = language; }
    // Writes 0 rather than the value found at the start, so an inner scope does not bring back an
    // outer Indonesian one.
    ~LanguageScope() { Lang::uiLanguage = 0; }
};

/** A listener that counts its calls and may run something inside the call. */
struct CountingListener : VellHelp::Listener
{
    void applyHelpTexts() override
    {
        ++calls;
        // Most listeners here leave onApply empty, and calling an empty std::function throws.
        if (onApply)
            onApply();
    }
    int calls = 0;
    std::function<void()> onApply;
};
} // namespace

TEST(VellHelp, EveryKeyReadsInBothLanguagesWithPcKeyNames)
{
    std::set<std::string> keys;
    for (const auto& row : VellHelp::table())
    {
        EXPECT_TRUE(keys.insert(row.key).second) << "repeated key " << row.key;
        // Compares the first character with the terminator: an empty text ends the test here.
        ASSERT_NE(*row.english, 0) << row.key;
        ASSERT_NE(*row.indonesian, 0) << row.key;

        {
            LanguageScope english(0);
            const auto text = VellHelp::text(row.key);
            // The expected text passes through winKeyNames too, so this line proves the choice of
            // language; the next one checks the rewriting by itself.
            EXPECT_EQ(text, VellHelp::winKeyNames(utf8(row.english))) << row.key;
            EXPECT_FALSE(text.contains("Cmd") || text.contains("Option")) << row.key;
        }
        {
            LanguageScope indonesian(1);
            const auto text = VellHelp::text(row.key);
            EXPECT_EQ(text, VellHelp::winKeyNames(utf8(row.indonesian))) << row.key;
            EXPECT_FALSE(text.contains("Cmd") || text.contains("Option")) << row.key;
        }
    }
}

TEST(VellHelp, KnownTextsReadAsShownOnAPcKeyboard)
{
    struct Case
    {
        const char* key;
        int language;
        const char* expected;
    };
    // Written out in full, so a fault shared by text() and winKeyNames() cannot hide. "Ctrl /
    // Ctrl" is what "Cmd / Ctrl" turns into.
    const Case cases[] = {
        {"h.tb.undo", 0, "Undo the last mixer change (Ctrl+Z)."},
        {"h.tb.redo", 0, "Redo the change you undid (Ctrl+Shift+Z)."},
        {"h.tb.redo", 1, "Ulangi perubahan yang dibatalkan (Ctrl+Shift+Z)."},
        {"h.tb.tap", 0, "Tap tempo (shortcut: /)."},
        {"h.tb.help", 0, "Tooltips on / off. The language is in Setup > Language."},
        {"h.hw.buffer", 0,
         "Buffer size: smaller = less delay but more CPU load and a higher risk of clicks."},
        {"h.pad.key", 0, "Click, then press a computer key to map it to this pad (Backspace = clear)."},
        {"h.pad.gain", 0,
         "Pad volume (-60 to +6 dB). Drag or scroll: 1 dB, with Ctrl / Ctrl 0.1 dB. Alt+click = 0 dB, "
         "right-click = MIDI Learn."},
        {"menu.langIndonesian", 0, "Bahasa Indonesia"},
        {"menu.langEnglish", 1, "English"},
        {"update.available", 1, "Update tersedia: {v}  -  klik untuk mengunduh"},
        // Keys the table lacks come back as given, without any rewriting.
        {"h.tb.noSuchKey", 0, "h.tb.noSuchKey"},
        {"Cmd+Option", 1, "Cmd+Option"},
        {"", 0, ""},
    };
    for (const auto& c : cases)
    {
        LanguageScope language(c.language);
        EXPECT_EQ(VellHelp::text(c.key), utf8(c.expected)) << c.key;
    }
}

TEST(VellHelp, MacKeyNamesAreRewrittenCombinationsFirst)
{
    // Pairs must go before single names: word by word, "Option+Cmd+K" would end as "Alt+Ctrl+K",
    // not "Ctrl+Alt+K". The match is case-sensitive, so "cmd option" stays.
    const std::pair<const char*, const char*> cases[] = {
        {"Option+Cmd+K", "Ctrl+Alt+K"},
        {"Shift+Cmd+Z", "Ctrl+Shift+Z"},
        {"Cmd+S and Option+click", "Ctrl+S and Alt+click"},
        {"Cmd / Ctrl + click", "Ctrl / Ctrl + click"},
        {"Shift+Option+Cmd+X", "Shift+Ctrl+Alt+X"},
        {"cmd option", "cmd option"},
        {"", ""},
    };
    for (const auto& [given, expected] : cases)
        EXPECT_EQ(VellHelp::winKeyNames(given), expected) << given;
}

TEST(HelpFormat, FillsTheOfferedAndTheRunningVersion)
{
    LanguageScope english(0);
    EXPECT_EQ(Help::format("update.found", "2.6.0", "2.5.4"), "Version 2.6.0 is available (you have 2.5.4).");
    EXPECT_EQ(Help::format("update.found", "", "2.5.4"), "Version  is available (you have 2.5.4).");
    // The running version is filled in after the offered one, so a "{c}" inside v is filled too.
    EXPECT_EQ(Help::format("update.found", "x{c}", "1"), "Version x1 is available (you have 1).");
    // This text has a place for the offered version only and the next one for the running version
    // only; the other argument leaves no trace.
    EXPECT_EQ(Help::format("update.available", "3.0", ""), "Update available: 3.0  -  click to download");
    EXPECT_EQ(Help::format("update.latest", "9", "2.5.4"), "You are using the latest version (2.5.4).");

    // The English scope is still alive here; the later constructor wins, and both destructors
    // write 0.
    LanguageScope indonesian(1);
    EXPECT_EQ(Help::format("update.found", "2.6.0", "2.5.4"), "Versi 2.6.0 tersedia (versi Anda 2.5.4).");
}

TEST(VellHelpListener, RegistersForItsLifetimeAndIsCalledOncePerNotify)
{
    // Sizes are compared with this count, so listeners registered elsewhere do not matter.
    const auto before = VellHelp::listeners().size();
    {
        CountingListener a, b;
        // A copy must register itself as well, which makes three. It is made before the first
        // notify, so its copied count starts at 0.
        CountingListener copy(a);
        EXPECT_EQ(VellHelp::listeners().size(), before + 3);

        VellHelp::notifyAll();
        EXPECT_EQ(a.calls, 1);
        EXPECT_EQ(b.calls, 1);
        EXPECT_EQ(copy.calls, 1);
    }
    EXPECT_EQ(VellHelp::listeners().size(), before);
    // Passes by not crashing: a pointer left in the registry would lead to a destroyed listener.
    VellHelp::notifyAll();
}

TEST(VellHelpListener, ListenerDestroyedDuringNotifyIsNotCalledAndOneMadeThenWaits)
{
    // Guards against calling a listener that an earlier one's re-apply deleted, and against calling a
    // new listener that took the deleted one's address.
    auto first = std::make_unique<CountingListener>();
    auto second = std::make_unique<CountingListener>();
    // The test expects the lower address to be called first. Allocation order does not settle
    // which object that is, so the roles are assigned afterwards.
    const bool firstIsEarlier = first.get() < second.get();
    auto& earlier = firstIsEarlier ? first : second;
    auto& later = firstIsEarlier ? second : first;

    // Kept outside the listener, whose own count dies with it.
    int laterCalls = 0;
    later->onApply = [&] { ++laterCalls; };

    std::unique_ptr<CountingListener> madeDuringWalk;
    earlier->onApply = [&]
    {
        // The second notify runs this again; without the return it would replace madeDuringWalk
        // and lose the listener under test.
        if (later == nullptr)
            return;
        // Freed before the new one is allocated, so that the allocator can hand out the same
        // address again.
        later.reset();
        madeDuringWalk = std::make_unique<CountingListener>();
    };

    VellHelp::notifyAll();
    EXPECT_EQ(laterCalls, 0);
    EXPECT_EQ(earlier->calls, 1);
    ASSERT_NE(madeDuringWalk, nullptr);
    EXPECT_EQ(madeDuringWalk->calls, 0) << "a listener made during the walk waits for the next call";

    VellHelp::notifyAll();
    EXPECT_EQ(earlier->calls, 2);
    EXPECT_EQ(madeDuringWalk->calls, 1);
}

// The help table is a data file read at start: every row of it must reach the look-up.
TEST(VellHelp, EveryRowOfTheDataFileIsLoaded)
{
    // A missing or malformed file parses to a void value, which the array check below catches.
    const auto source = juce::JSON::parse(
        juce::File(TESSARO_SOURCE_DIR).getChildFile("resources/tables/help.json").loadFileAsString());
    ASSERT_TRUE(source.isArray());
    // Must hold before the loop, which indexes the table by the file's row numbers and so also
    // requires the same order.
    ASSERT_EQ((size_t) source.size(), VellHelp::table().size());
    LanguageScope english(0);
    for (int i = 0; i < source.size(); ++i)
    {
        const auto key = source[i]["key"].toString();
        EXPECT_EQ(utf8(VellHelp::table()[(size_t) i].key), key);
        EXPECT_EQ(VellHelp::text(key.toRawUTF8()), VellHelp::winKeyNames(source[i]["en"].toString())) << key;
    }
}
