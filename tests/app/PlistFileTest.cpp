/*
 * Checks PlistFile from both ends: values written to text or disk and read back, and foreign or
 * damaged input given to the reader. Small helpers build juce objects and wrap a body in a plist
 * document, so each case states just the part that matters. Reading is expected to give either an
 * object or an error text, and a failed write is expected to leave the earlier file unchanged. The
 * writer's output is also read by a second, standard XML reader, so that writer and reader cannot
 * simply agree on a shared mistake.
 */
#include "app/PlistFile.h"

#include "platform/OutsideFile.h"
#include "support/HostileFiles.h"
#include "support/StandardPlistReader.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
// The returned var shares ownership of the new object, so no caller deletes it. Properties keep
// the order of the list, which the order checks rely on; a repeated name would replace the earlier
// value.
juce::var object(std::initializer_list<std::pair<const char*, juce::var>> properties)
{
    auto* o = new juce::DynamicObject();
    for (const auto& [name, value] : properties)
        o->setProperty(name, value);
    return juce::var(o);
}

juce::String document(const juce::String& body)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">" + body + "</plist>\n";
}

// Drops the error text, so a refused body shows up as a value that is not an object. Callers check
// isObject before they look at a key.
juce::var parsed(const juce::String& body)
{
    return PlistFile::parse(document(body)).value;
}
} // namespace

TEST(PlistFile, ValuesSurviveAFileWithTheirKindsAndOrder)
{
    TempFolder temp;
    const auto file = temp.file("nested/deeper/preset.plist");
    // The values cover each kind together with its edge: an integer beyond 32 bits, a negative
    // one, text with characters that XML must escape, empty containers, and a list with a void in
    // the middle.
    const auto value = object({{"zeta", 1},
                               {"b", 0.5},
                               {"c", "x"},
                               {"d", true},
                               {"e", juce::Array<juce::var>()},
                               {"f", object({})},
                               {"big", (juce::int64) 1 << 40},
                               {"neg", -7},
                               {"text", juce::String::fromUTF8("Gr\xc3\xbc\xc3\x9f <&> \"q\"")},
                               {"empty", ""},
                               {"list", juce::Array<juce::var>({"a", juce::var(), "b"})}});
    ASSERT_TRUE(PlistFile::write(file, value)) << "the missing folders are created";

    const auto back = PlistFile::read(file);
    ASSERT_TRUE(back.isObject());
    const auto& props = back.getDynamicObject()->getProperties();
    const char* order[] = {"zeta", "b", "c", "d", "e", "f", "big", "neg", "text", "empty", "list"};
    // Stops the test on a wrong count, because the loop below uses the same index for both
    // sequences.
    ASSERT_EQ(props.size(), (int) std::size(order));
    for (int i = 0; i < props.size(); ++i)
        EXPECT_EQ(props.getName(i).toString(), order[i]);

    // "zeta" went in as a plain int. The file does not record the width, so the kind that comes
    // back differs from the one written, while the number is the same.
    EXPECT_TRUE(back["zeta"].isInt64()) << "integers come back 64-bit";
    EXPECT_EQ((juce::int64) back["big"], (juce::int64) 1 << 40);
    EXPECT_EQ((int) back["neg"], -7);
    EXPECT_TRUE(back["b"].isDouble());
    EXPECT_EQ((double) back["b"], 0.5);
    EXPECT_TRUE(back["d"].isBool());
    EXPECT_TRUE((bool) back["d"]);
    EXPECT_EQ(back["text"].toString(), value["text"].toString());
    EXPECT_TRUE(back["empty"].isString());
    EXPECT_TRUE(back["e"].isArray());
    EXPECT_EQ(back["e"].size(), 0);
    EXPECT_TRUE(back["f"].isObject());
    // Leaving out the void moves later items forward: "b" was written at index 2 and is read at
    // index 1.
    ASSERT_EQ(back["list"].size(), 2) << "the void item is left out";
    EXPECT_EQ(back["list"][1].toString(), "b");
}

TEST(PlistFile, WrittenTextHasTheDeclarationDoctypeAndPlainLineEnds)
{
    // Three edges in one object: a whole double, an empty string and a void value.
    const auto text = PlistFile::toDocumentText(object({{"a", 2.0}, {"s", ""}, {"gone", juce::var()}}));
    EXPECT_TRUE(text.startsWith(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n<!DOCTYPE plist PUBLIC "
        "\"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
        "<plist version=\"1.0\">"))
        << text;
    EXPECT_TRUE(text.endsWith("</plist>\n"));
    EXPECT_FALSE(text.contains("\r"));
    EXPECT_TRUE(text.contains("<real>2</real>")) << "a whole double has no point";
    EXPECT_TRUE(text.contains("<string></string>")) << "an empty string keeps both tags";
    EXPECT_FALSE(text.contains("gone")) << "a void property goes with its key";
    // "2" alone would look like an integer; because it stands in a real element it is read back as
    // a double.
    EXPECT_TRUE(PlistFile::parse(text).value["a"].isDouble())
        << "the element, not the text, decides the kind";
}

TEST(PlistFile, RealsAreTheShortestTextThatReadsBackExactly)
{
    struct Case
    {
        double value;
        const char* text;
    };
    // One third needs 16 digits to read back exactly, while 0.1 needs one. Very small values
    // change to an exponent, and whole ones lose the point.
    const Case cases[] = {{0.1, "0.1"},       {1.0 / 3.0, "0.3333333333333333"},
                          {1.0, "1"},         {0.0000001, "1e-07"},
                          {48000.0, "48000"}, {-2.5, "-2.5"}};
    for (const auto& c : cases)
        EXPECT_EQ(PlistFile::formatReal(c.value), c.text);

    // The fixed seed gives the same 2000 numbers on each run, so a failure can be repeated.
    juce::Random random(42);
    for (int i = 0; i < 2000; ++i)
    {
        // A factor between -0.5 and 0.5 is scaled by a power of ten from -30 to 29, as the upper
        // end of the range is excluded. The comparison is exact, with no tolerance.
        const double x = (random.nextDouble() - 0.5) * std::pow(10.0, random.nextInt({-30, 30}));
        EXPECT_EQ(std::strtod(PlistFile::formatReal(x).toRawUTF8(), nullptr), x);
    }
}

TEST(PlistFile, ReaderTakesElementsAsTheFormatSays)
{
    struct Case
    {
        const char* body;
        const char* key;
        const char* expectedJson;
    };
    // Integers take their leading digits ("12abc" is 12, "abc" is 0) and stop at the largest
    // 64-bit value instead of wrapping round. White space is trimmed from keys and numbers but
    // kept in strings, unless the string is nothing else. Dates and data are read as void, and in
    // an array they keep their place, unlike a void that is written. A second key in a row
    // replaces the first, and a value without a key is dropped.
    const Case cases[] = {
        {"<dict><key>n</key><integer>12abc</integer></dict>", "n", "12"},
        {"<dict><key>n</key><integer>abc</integer></dict>", "n", "0"},
        {"<dict><key>n</key><integer>  42  </integer></dict>", "n", "42"},
        {"<dict><key>n</key><integer>99999999999999999999999</integer></dict>", "n", "9223372036854775807"},
        {"<dict><key>s</key><string>   </string></dict>", "s", "\"\""},
        {"<dict><key>s</key><string> a b </string></dict>", "s", "\" a b \""},
        {"<dict><key>  k  </key><true/></dict>", "k", "true"},
        {"<dict><string>lost</string><key>a</key><key>b</key><false/></dict>", "b", "false"},
        {"<dict><key>d</key><date>2024-01-01</date></dict>", "d", "null"},
        {"<dict><key>a</key><array><string>x</string><data>AA==</data></array></dict>", "a", "[\"x\", null]"},
        {"<dict><key>r</key><real> 2.5 </real></dict>", "r", "2.5"},
        {"<dict><key>t</key><string>&lt;&amp;&#233;</string></dict>", "t", "\"<&\\u00e9\""},
    };
    for (const auto& c : cases)
    {
        const auto v = parsed(c.body);
        ASSERT_TRUE(v.isObject()) << c.body;
        // Both sides pass through JSON text, which compares kind and content at once and does not
        // mind whether an integer is held in 32 or 64 bits.
        EXPECT_EQ(juce::JSON::toString(v[c.key], true),
                  juce::JSON::toString(juce::JSON::fromString(c.expectedJson), true))
            << c.body;
    }
    // A key followed by another key leaves no property behind, not even an empty one.
    EXPECT_FALSE(
        parsed("<dict><string>lost</string><key>a</key><key>b</key><false/></dict>").hasProperty("a"));
    EXPECT_TRUE(PlistFile::parse("<PLIST><dict/></PLIST>").ok()) << "the root's name is matched without case";
}

TEST(PlistFile, DamagedTruncatedOrHostileTextIsRefusedWithAReason)
{
    // The depth is far beyond what a recursive parser could be expected to survive on its stack,
    // so the refusal has to come before such a descent.
    const auto deep = juce::String::repeatedString("<array>", 100000);
    const auto deepDicts = "<plist><dict>" + juce::String::repeatedString("<key>k</key><dict>", 5000);

    // The entity cases include one that refers to itself and one that multiplies: "a" has 10
    // characters, "b" is ten of those and "c" ten of "b", so three uses of "c" would expand to
    // 3000 characters. Another names a local file as an external entity. The unterminated cases
    // end inside an attribute, a CDATA section and a comment.
    const juce::String cases[] = {
        "",
        "   \n  ",
        "not xml at all",
        "<?xml version=\"1.0\"?>",
        "<plist version=\"1.0\"><dict><key>a</key><integer>1</integer>", // truncated
        "<plist><dict><key>a</key><string>x</dict></plist>",             // crossed tags
        "<dict><key>a</key><true/></dict>",                              // no plist around it
        "<plist><array><string>x</string></array></plist>",              // no dict
        "<plist version=\"1.0\">" + deep,                                // a stack bomb
        deepDicts,                                                       // nested values
        "<!DOCTYPE plist [<!ENTITY a \"&a;\">]><plist><dict><key>x</key><string>&a;</string></dict></plist>",
        "<!DOCTYPE plist [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">"
        "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">]><plist><dict><key>x</key><string>&c;&c;&c;</string>"
        "</dict></plist>",
        "<!DOCTYPE plist SYSTEM \"/etc/passwd\" [<!ENTITY e SYSTEM "
        "\"/etc/passwd\">]><plist><dict><key>x</key>"
        "<string>&e;</string></dict></plist>",
        "<plist><dict><key>a</key><string attr=\"unterminated></string></dict></plist>",
        "<plist><dict><key>a</key><![CDATA[ unterminated",
        "<plist><dict><key>a</key><!-- unterminated comment",
        "<plist><dict><key>a</key><string>x</string><?pi?>text</dict></plist>", // a parser loop
    };
    for (const auto& text : cases)
    {
        const auto result = PlistFile::parse(text);
        // The nested cases are hundreds of thousands of characters long, so a failure message
        // shows the first 120.
        EXPECT_FALSE(result.ok()) << text.substring(0, 120);
        EXPECT_TRUE(result.error.isNotEmpty()) << text.substring(0, 120);
    }
}

TEST(PlistFile, BrokenFilesOnDiskAreRefusedWithAReason)
{
    TempFolder temp;
    const auto folder = temp.file("a folder.plist");
    folder.createDirectory();
    const auto binary = temp.file("binary.plist");
    // Begins like a binary property list and goes on with a zero byte and bytes that are not valid
    // UTF-8.
    const unsigned char bytes[] = {'b', 'p', 'l', 'i', 's', 't', '0', '0', 0, 0xff, 0x80, 0x01};
    binary.replaceWithData(bytes, sizeof(bytes));
    const auto invalidUtf8 = temp.file("latin1.plist");
    // 0xe9 is a letter in Latin-1, but in UTF-8 it opens a sequence that the following "<" breaks.
    // The size passed below leaves out the terminating zero.
    const char latin1[] = "<plist><dict><key>caf\xe9</key><true/></dict></plist>";
    invalidUtf8.replaceWithData(latin1, sizeof(latin1) - 1);

    // The default juce::File has no path at all and must give a reason like the others.
    for (const auto& file : {juce::File(), temp.file("missing.plist"), folder, binary, invalidUtf8})
    {
        const auto result = PlistFile::readWithReason(file);
        EXPECT_FALSE(result.ok()) << file.getFullPathName();
        EXPECT_TRUE(result.error.isNotEmpty()) << file.getFullPathName();
        EXPECT_TRUE(PlistFile::read(file).isVoid());
    }

    // A file with a byte-order mark is still text.
    const auto withBom = temp.file("bom.plist");
    // The mark is put in front as three raw bytes and written as data, so that the file holds
    // exactly these bytes.
    const auto body = "\xef\xbb\xbf" + document("<dict><key>a</key><true/></dict>").toStdString();
    withBom.replaceWithData(body.data(), body.size());
    EXPECT_TRUE(PlistFile::read(withBom).isObject());
}

TEST(PlistFile, AFailedWriteLeavesTheOldFileWhole)
{
    TempFolder temp;
    const auto file = temp.file("project.plist");
    ASSERT_TRUE(PlistFile::write(file, object({{"keep", "me"}})));
    const auto before = file.loadFileAsString();

    // A value that is not an object is refused before the old file is changed, which the
    // comparison with the earlier text shows.
    EXPECT_FALSE(PlistFile::write(file, juce::var("a string"))) << "only an object is a property list";
    EXPECT_FALSE(PlistFile::write(file, juce::Array<juce::var>({1, 2})));
    EXPECT_EQ(file.loadFileAsString(), before);

    // The file's folder is in fact a file: the folder cannot be made.
    const auto blocker = temp.file("blocker");
    // A regular file now stands where a folder would be needed, so creating the parent folder
    // fails whatever the user's rights are.
    blocker.replaceWithText("x");
    const auto result = PlistFile::writeWithReason(blocker.getChildFile("p.plist"), object({{"a", 1}}));
    EXPECT_TRUE(result.failed());
    EXPECT_TRUE(result.getErrorMessage().isNotEmpty());

    // The two files are project.plist and blocker; a third would be a leftover of one of the
    // failed writes.
    EXPECT_EQ(temp.folder.getNumberOfChildFiles(juce::File::findFiles, "*"), 2)
        << "no temporary file is left beside the target";
}

TEST(PlistFile, EveryCharacterWrittenReadsBackInAStandardXmlReader)
{
    TempFolder temp;
    const auto mic = juce::String::fromUTF8("Mic 🎤");
    const auto voice = juce::String::fromUTF8("Voz Ünïcødé 日本 🎤");
    const auto replacement = juce::String::fromUTF8("\xef\xbf\xbd");
    // Builds a string from raw code points, which allows lone surrogates and control characters
    // that a UTF-8 literal cannot carry. The zero added at the end is the terminator that
    // CharPointer_UTF32 reads up to.
    auto text = [](std::initializer_list<juce::juce_wchar> characters)
    {
        std::vector<juce::juce_wchar> all(characters);
        all.push_back(0);
        return juce::String(juce::CharPointer_UTF32(all.data()));
    };
    // Each character that XML 1.0 does not allow becomes one replacement character, so five
    // control characters give five. Tab and line feed are allowed and stay. A surrogate without
    // its partner is replaced, while the microphone, a complete character beyond 16 bits, is kept.
    const struct
    {
        juce::String written, read;
    } cases[] = {
        {mic, mic},
        {voice, voice},
        {"tab\tand\nline", "tab\tand\nline"},
        {text({'a', 0xd83c, 'b'}), "a" + replacement + "b"},
        {text({0xdfa4}), replacement},
        {text({'x', 0x1, 0x8, 0xb, 0xc, 0x1f, 'y'}),
         "x" + juce::String::repeatedString(replacement, 5) + "y"},
        {text({0xfffe, 0xffff}), replacement + replacement},
    };
    for (const auto& c : cases)
    {
        const auto file = temp.file("names.plist");
        const auto value = object({{"name", c.written}, {"list", juce::Array<juce::var>{c.written}}});
        // This is the same object that value holds, so the added property is written too. The text
        // is thus tried in three places: as a value, as an array item and as a key.
        auto* keyed = value.getDynamicObject();
        keyed->setProperty(c.written, 1);
        ASSERT_TRUE(PlistFile::write(file, value)) << c.read;

        const auto standard = readWithStandardXmlReader(file);
        ASSERT_TRUE(standard.isObject()) << "a standard XML reader refuses " << file.loadFileAsString();
        const auto own = PlistFile::read(file);
        ASSERT_TRUE(own.isObject()) << c.read;
        // The own reader must agree with the standard one on the whole document, not just on the
        // entries checked below.
        EXPECT_EQ(juce::JSON::toString(standard, true), juce::JSON::toString(own, true));
        EXPECT_EQ(own["name"].toString(), c.read);
        EXPECT_EQ(own["list"][0].toString(), c.read);
        EXPECT_TRUE(own.getDynamicObject()->hasProperty(c.read)) << c.read;
    }
}

TEST(PlistFile, AWriteWhoseFileWouldNotReadBackFailsAndKeepsTheOldFile)
{
    TempFolder temp;
    const auto file = temp.file("project.plist");
    ASSERT_TRUE(PlistFile::write(file, object({{"keep", "me"}})));
    const auto before = file.loadFileAsString();

    // Deeper than the reader takes: writing it would leave a file that no open can read.
    auto deep = object({{"leaf", 1}});
    // Each pass wraps the previous object in a new one, so the result has a few levels more than
    // maxNestingDepth allows.
    for (int level = 0; level < PlistFile::maxNestingDepth + 4; ++level)
        deep = object({{"inner", deep}});
    const auto result = PlistFile::writeWithReason(file, deep);
    EXPECT_TRUE(result.failed());
    // The message is checked as well, to tell this refusal apart from an ordinary disk error,
    // which would also return a failure.
    EXPECT_TRUE(result.getErrorMessage().contains("would not read back")) << result.getErrorMessage();
    EXPECT_EQ(file.loadFileAsString(), before);
    EXPECT_TRUE(PlistFile::read(file).isObject());
}

// Guards against a project, preset or template picked in a chooser that is a pipe blocking the window,
// or a link to an endless device filling the memory.
TEST(PlistFile, PipesDevicesAndOversizedFilesAreRefusedNamingTheFile)
{
    // The content is a valid document, so a refusal comes from the kind or size of the file and
    // not from its text.
    const auto body = PlistFile::toDocumentText(object({{"scenes", juce::Array<juce::var>()}}));
    HostileFiles files(".vellnomi", OutsideFile::maxBytes(OutsideFile::Kind::project), body);
    for (const auto& c : files.cases)
    {
        if (c.file.isDirectory())
            continue; // said as before: "is a folder, not a file"
        const auto read = PlistFile::readWithReason(c.file);
        EXPECT_FALSE(read.ok()) << c.file.getFileName();
        // The reason has to begin with the full path, so that the user learns which file was
        // refused.
        EXPECT_TRUE(read.error.startsWith(c.file.getFullPathName()) && read.error.contains(c.reason))
            << read.error;
    }
    // The counter-check: an ordinary file with the same extension and the same content is
    // accepted.
    const auto good = files.temp.file("Good.vellnomi");
    ASSERT_TRUE(PlistFile::write(good, object({{"scenes", juce::Array<juce::var>()}})));
    EXPECT_TRUE(PlistFile::readWithReason(good).ok());
}
