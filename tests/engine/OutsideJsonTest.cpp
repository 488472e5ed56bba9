/*
 * Parses hostile or unusual JSON with OutsideJson::parse() and checks what is refused, with which
 * message, and what still reads. Depth and number length have fixed limits, and text inside
 * strings counts toward neither. The same deep documents are then handed to the readers built for
 * pad kits, effect presets, the player library and port names, which must keep what they held. The
 * last case covers characters escaped as surrogate pairs, including halves without a partner.
 */
#include <gtest/gtest.h>

#include "effects/framework/FxPresetFiles.h"
#include "engine/IoNames.h"
#include "engine/OutsideJson.h"
#include "pads/SamplePads.h"
#include "player/Library.h"
#include "support/TempFolder.h"

namespace
{
juce::String repeated(const char* text, int times)
{
    return juce::String::repeatedString(text, times);
}

/** Documents of 60 000 levels, open and closed, of arrays, of objects and of both. */
std::vector<std::pair<const char*, juce::String>> deepDocuments()
{
    // The mixed row opens two levels per repetition, so 30000 of them reach the same 60000. The
    // last two rows put a string in front: the counting has to resume after its closing quote, of
    // either kind.
    return {
        {"arrays left open", repeated("[", 60000)},
        {"objects left open", repeated("{\"a\":", 60000)},
        {"both left open", repeated("[{\"a\":", 30000)},
        {"arrays closed", repeated("[", 60000) + "1" + repeated("]", 60000)},
        {"after a string holding a closing bracket", "[\"]\"," + repeated("[", 60000)},
        {"after a single-quoted string", "['x'," + repeated("{\"b\":", 60000)},
    };
}
} // namespace

TEST(OutsideJson, NestingDeeperThanTheLimitIsRefusedWithAClearError)
{
    auto cases = deepDocuments();
    // 65 levels, properly closed, so that depth alone is the reason for the refusal. The 64 levels
    // that are accepted are in the next test.
    cases.push_back({"one level too deep",
                     repeated("[", OutsideJson::maxDepth + 1) + repeated("]", OutsideJson::maxDepth + 1)});
    for (const auto& [name, text] : cases)
    {
        // Starts as a number, so a void result shows that a refusal clears it and does not merely
        // leave it alone.
        juce::var result = 7;
        const auto read = OutsideJson::parse(text, result);
        EXPECT_TRUE(read.failed()) << name;
        EXPECT_EQ(read.getErrorMessage(), "nested deeper than 64 levels") << name;
        EXPECT_TRUE(result.isVoid()) << name;
        // The overload without a result argument reports the same refusal as a void value, with no
        // message.
        EXPECT_TRUE(OutsideJson::parse(text).isVoid()) << name;
    }
}

TEST(OutsideJson, BracketsInStringsAreNotCountedAndOrdinaryDocumentsRead)
{
    const struct
    {
        juce::String text;
        // An escaped quote does not end a string, so the brackets after it still belong to the
        // text. Single-quoted strings are read and written back with double quotes. The last row
        // has 30 digits after the point and is accepted, rounded to what a double holds; -3e2
        // comes back as the double -300.0.
        juce::String expected; // the document written back on one line
    } cases[] = {
        {"[\"" + repeated("[", 60000) + "\"]", "[\"" + repeated("[", 60000) + "\"]"},
        {"['" + repeated("{", 60000) + "']", "[\"" + repeated("{", 60000) + "\"]"},
        {"[\"\\\"" + repeated("[", 60000) + "\"]", "[\"\\\"" + repeated("[", 60000) + "\"]"},
        {repeated("[", OutsideJson::maxDepth) + repeated("]", OutsideJson::maxDepth),
         repeated("[", OutsideJson::maxDepth) + repeated("]", OutsideJson::maxDepth)},
        {R"({"a": [1, 2.5, -3e2, true, null], "b": {"c": "x]}"}, "t": 1767225600000})",
         R"({"a": [1, 2.5, -300.0, true, null], "b": {"c": "x]}"}, "t": 1767225600000})"},
        {"[0.123456789012345678901234567890]", "[0.1234567890123457]"},
    };
    for (const auto& c : cases)
    {
        juce::var result;
        const auto read = OutsideJson::parse(c.text, result);
        ASSERT_TRUE(read.wasOk()) << read.getErrorMessage() << " " << c.text.substring(0, 80);
        EXPECT_EQ(juce::JSON::toString(result, true), c.expected) << c.text.substring(0, 80);
    }
}

TEST(OutsideJson, NumbersTooLongForTheFrameworksReaderAreRefused)
{
    // Whole digits and exponents are limited separately: 19 digits before the point are refused
    // even with a fraction behind them, and so is a huge exponent of either sign, even where the
    // value would merely round to zero.
    for (const char* text : {"[12345678901234567890]", "[-99999999999999999999]", "[1234567890123456789.5]",
                             "[1e2147483648]", "[1E-99999]", "{\"a\": 99999999999999999999999}"})
    {
        juce::var result;
        const auto read = OutsideJson::parse(text, result);
        EXPECT_TRUE(read.failed()) << text;
        EXPECT_EQ(read.getErrorMessage(), "a number with too many digits") << text;
        EXPECT_TRUE(result.isVoid()) << text;
    }
    // The other side of the limits: 18 digits, an exponent of 308, and a long run of digits that
    // is text because it stands in quotes.
    for (const char* text : {"[123456789012345678]", "[1e308]", "[\"12345678901234567890123\"]"})
        EXPECT_TRUE(OutsideJson::parse(text).isArray()) << text;
}

TEST(OutsideJsonReaders, APadKitPresetOrLibraryNestedTooDeeplyIsRefusedAndNothingIsLost)
{
    TempFolder temp;

    // What each reader holds before it meets the document, kept when it is refused.
    SamplePads pads;
    pads.setPadName(2, "Snare");
    pads.setMidiChannel(10);
    const auto kitFile = temp.file("kit.vellkit");
    FxPresetData preset;
    preset.values = {0.25f, 0.5f};
    // A good preset in the same folder as the deep one, read again in each round to show that the
    // refusal does not affect its neighbour.
    ASSERT_TRUE(FxPresetFiles::writeFxPreset(temp.folder, "Gate", 3, "Kept", preset, {}).isEmpty());
    const auto libraryFolder = temp.folder.getChildFile("Player");
    libraryFolder.createDirectory();

    for (const auto& [name, text] : deepDocuments())
    {
        ASSERT_TRUE(kitFile.replaceWithText(text));
        juce::String error;
        EXPECT_FALSE(pads.loadKit(kitFile, error)) << name;
        EXPECT_EQ(error, "kit.vellkit is not a sample pad kit.") << name;
        EXPECT_EQ(pads.pad(2).name, "Snare") << name;
        EXPECT_EQ(pads.getMidiChannel(), 10) << name;

        const auto presetFile = FxPresetFiles::fxPresetFile(temp.folder, "Gate", "Deep");
        ASSERT_TRUE(presetFile.replaceWithText(text));
        // Filled with known values beforehand, so the comparison below would notice a refused read
        // that had cleared or partly overwritten them.
        FxPresetData read = preset;
        EXPECT_FALSE(FxPresetFiles::readFxPreset(temp.folder, "Gate", 3, "Deep", read)) << name;
        EXPECT_EQ(read.values, preset.values) << name;
        EXPECT_TRUE(FxPresetFiles::readFxPreset(temp.folder, "Gate", 3, "Kept", read)) << name;

        ASSERT_TRUE(libraryFolder.getChildFile("Library.json").replaceWithText(text));
        PlayerLib::Library library;
        library.load(libraryFolder);
        EXPECT_TRUE(library.songs.empty()) << name;
        EXPECT_EQ(library.recKbps, 256) << name;
        // What could not be read is kept beside the library, out of the way of its next save.
        const auto aside = libraryFolder.getChildFile("Library.json.unreadable");
        EXPECT_EQ(aside.loadFileAsString(), text) << name;
        // Removed so that the next round compares the copy made by its own load, not one left from
        // this round.
        aside.deleteFile();

        // The stored port names and application inputs: a refused text is one without any.
        IoNames names;
        // The text of an empty set of names is the yardstick: after both refused documents the
        // object must still write exactly that.
        const auto none = names.toJson();
        names.fromJson(text);
        names.appInputsFromJson(text);
        EXPECT_EQ(names.toJson(), none) << name;
    }
}

TEST(OutsideJson, EscapedSurrogatePairsAreOneCharacterAndLoneHalvesAreReplaced)
{
    // The escapes below spell this character: 0xd83c gives 0x3c << 10 = 0xf000, 0xdfa4 gives
    // 0x3a4, and with 0x10000 added the sum is U+1F3A4.
    const auto mic = juce::String::fromUTF8("\xf0\x9f\x8e\xa4");
    const auto replacement = juce::String::fromUTF8("\xef\xbf\xbd");
    // A lone half standing in the text itself, not as an escape. It goes in as UTF-32, and the 0
    // ends the string.
    const juce::juce_wchar rawHalf[] = {'a', 0xdfa4, 'b', 0};
    const struct
    {
        juce::String text;
        // A pair counts only as high half directly followed by low half. Reversed, or with an x
        // between them, each half becomes its own replacement character, and what follows a lone
        // half is kept, as the A shows.
        juce::String expected; // the first item of the array read
    } cases[] = {
        {R"(["Mic \ud83c\udfa4"])", "Mic " + mic},
        {R"(["\uD83C\uDFA4\ud83c\udfa4"])", mic + mic},
        {R"(["\ud83c"])", replacement},
        {R"(["\udfa4\ud83c"])", replacement + replacement},
        {R"(["\ud83c\u0041"])", replacement + "A"},
        {R"(["\ud83cx\udfa4"])", replacement + "x" + replacement},
        {R"(['\ud83c\udfa4'])", mic},
        // An escaped backslash before the letters: they are text, not an escape.
        {R"(["\\ud83c\\udfa4"])", "\\ud83c\\udfa4"},
        {R"(["\u00e9\\", "\ud83c"])", juce::String::fromUTF8("\xc3\xa9") + "\\"},
        {"[\"" + juce::String(juce::CharPointer_UTF32(rawHalf)) + "\"]", "a" + replacement + "b"},
    };
    for (const auto& c : cases)
    {
        juce::var result;
        const auto read = OutsideJson::parse(c.text, result);
        ASSERT_TRUE(read.wasOk()) << read.getErrorMessage() << " " << c.text;
        ASSERT_TRUE(result.isArray()) << c.text;
        EXPECT_EQ(result[0].toString(), c.expected) << c.text;
    }

    // What the framework's writer writes of such a string reads back as the same string.
    const auto written = juce::JSON::toString(juce::var(juce::Array<juce::var>{"Voz " + mic}), true);
    // Makes sure the writer really escapes the character as a pair; otherwise the reading below
    // would not exercise the joining of halves.
    EXPECT_TRUE(written.contains("\\ud83c\\udfa4")) << written;
    EXPECT_EQ(OutsideJson::parse(written)[0].toString(), "Voz " + mic);
}
