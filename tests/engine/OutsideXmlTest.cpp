/*
 * Runs XML text and files through OutsideXml and checks both what it accepts and the reason it
 * gives for a refusal. Reading returns an element or an error, and ok() is asserted before the
 * element is used. Trees the framework writes must come back equal, while deep nesting, declared
 * entities and malformed text are turned away. The last case covers prepareForFramework(), which
 * works on the file itself ahead of the framework's own reader.
 */
#include "engine/OutsideXml.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

namespace
{
// Puts `inner` inside the deepest of `levels` elements, with each element closed, so depth is the
// only thing that can be wrong with the result.
juce::String nested(int levels, const juce::String& inner = {})
{
    return juce::String::repeatedString("<a>", levels) + inner + juce::String::repeatedString("</a>", levels);
}
} // namespace

TEST(OutsideXml, ReadsWhatTheFrameworkWritesAsItWasWritten)
{
    juce::XmlElement setup("DEVICESETUP");
    setup.setAttribute("deviceType", "JACK");
    setup.setAttribute("audioDeviceRate", 48000.0);
    setup.setAttribute("name", juce::String::fromUTF8("Kitchen & \"Hall\" <2> \xc3\xbc"));
    // Control characters, which the framework writes as references that XML 1.0 does not allow.
    setup.setAttribute("plugin", "X" + juce::String::charToString(21) + juce::String::charToString(1));
    auto* child = setup.createNewChildElement("MIDIINPUT");
    child->setAttribute("name", "Keys");
    child->addTextElement("a < b & c" + juce::String::charToString(31));
    setup.createNewChildElement("EMPTY");

    const auto read = OutsideXml::read(setup.toString());
    ASSERT_TRUE(read.ok()) << read.error;
    // Passing false makes the order of the attributes count as well, not only their names and
    // values.
    EXPECT_TRUE(read.element->isEquivalentTo(&setup, false)) << read.element->toString();
}

TEST(OutsideXml, TakesTextSectionsAndSkipsCommentsAndInstructions)
{
    // The declared encoding does not matter here, because the text is already decoded.
    const auto read = OutsideXml::read("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<!-- c -->\n"
                                       "<dict>\n  <?x?>t<![CDATA[<raw>]]>&amp;<!-- <b/> -->\n  <b/></dict>");
    ASSERT_TRUE(read.ok()) << read.error;
    EXPECT_EQ(read.element->getTagName(), "dict");
    // The loose text, the CDATA section and the entity form one text element, although an
    // instruction and a comment stand around them. With the real b that makes two children; the b
    // inside the comment is not counted, and the CDATA's <raw> stays text.
    EXPECT_EQ(read.element->getNumChildElements(), 2);
    EXPECT_EQ(read.element->getFirstChildElement()->getText().trim(), "t<raw>&");
    EXPECT_TRUE(read.element->getChildElement(1)->hasTagName("b"));
}

// Guards against nesting or declared entities that make reading, freeing or walking the tree unbounded.
TEST(OutsideXml, RefusesWhatWouldMakeReadingUnbounded)
{
    // This would expand to only six times "lol", 18 characters: the declaration itself is what
    // gets refused, not the size it reaches.
    const juce::String laughs =
        "<!DOCTYPE a [<!ENTITY l \"lol\"><!ENTITY l2 \"&l;&l;&l;&l;&l;&l;\">]><a>&l2;</a>";
    const juce::String outsideFile = "<!DOCTYPE a [<!ENTITY e SYSTEM \"file:///etc/passwd\">]><a>&e;</a>";
    const struct
    {
        juce::String text;
        const char* why;
    } cases[] = {
        {nested(60000), "nested more than 256 levels deep"},
        {nested(OutsideXml::maxDepth + 1), "nested more than 256 levels deep"},
        {laughs, "declares entities of its own"},
        {outsideFile, "declares entities of its own"},
        {"<a><b></a></b>", "not well-formed"},
        {"<a>", "not well-formed"},
        {"", "not well-formed"},
        {"just text", "not well-formed"},
        {"<a/><b/>", "not well-formed"},
        {"<a>&undeclared;</a>", "not well-formed"},
    };
    for (const auto& c : cases)
    {
        const auto read = OutsideXml::read(c.text);
        EXPECT_FALSE(read.ok()) << c.text.substring(0, 80);
        EXPECT_TRUE(read.error.contains(c.why)) << read.error;
    }
    // Exactly 256 levels are still read, and the text in the innermost element does not count as a
    // further level.
    EXPECT_TRUE(OutsideXml::read(nested(OutsideXml::maxDepth, "x")).ok());
}

TEST(OutsideXml, ReadsFilesInUtf8OrUtf16AndRefusesOtherBytes)
{
    TempFolder temp;
    const auto utf16 = temp.file("utf16.xml");
    // The two flags make JUCE write UTF-16 with a byte order mark in front.
    ASSERT_TRUE(utf16.replaceWithText(juce::String::fromUTF8("<a n=\"\xc3\xbc\"/>"), true, true, "\n"));
    const auto bom = temp.file("bom.xml");
    const char bomBytes[] = "\xef\xbb\xbf<a n=\"\xc3\xbc\"/>";
    // One less than the array size, to leave the string's closing zero out of the file.
    ASSERT_TRUE(bom.replaceWithData(bomBytes, sizeof(bomBytes) - 1));
    for (const auto& file : {utf16, bom})
    {
        const auto read = OutsideXml::readFile(file);
        ASSERT_TRUE(read.ok()) << read.error;
        EXPECT_EQ(read.element->getStringAttribute("n"), juce::String::fromUTF8("\xc3\xbc"));
    }

    const auto latin = temp.file("latin.xml");
    // A lone 0xfc byte is a u with two dots in Latin-1 but never valid in UTF-8, so the file is
    // refused and not read with a wrong letter.
    const char latinBytes[] = "<a n=\"\xfc\"/>";
    ASSERT_TRUE(latin.replaceWithData(latinBytes, sizeof(latinBytes) - 1));
    EXPECT_TRUE(OutsideXml::readFile(latin).error.contains("not UTF-8"));
    // The same file was read above, so only the limit of 4 bytes can refuse it.
    EXPECT_FALSE(OutsideXml::readFile(bom, 4).ok()) << "larger than the limit";
    EXPECT_FALSE(OutsideXml::readFile(temp.file("missing.xml")).ok());
}

// Guards against settings files that hang the framework's own reader, which reads them itself.
TEST(OutsideXml, AFileForTheFrameworksReaderIsMadeSafeForIt)
{
    TempFolder temp;
    const auto good = temp.file("good.settings"), hanging = temp.file("hanging.settings"),
               broken = temp.file("broken.settings");
    const juce::String goodText = "<PROPERTIES><VALUE name=\"a\" val=\"1\"/></PROPERTIES>";
    ASSERT_TRUE(good.replaceWithText(goodText));
    ASSERT_TRUE(
        hanging.replaceWithText("<PROPERTIES><VALUE name=\"a\" val=\"1\"><?x?>t</VALUE></PROPERTIES>"));
    ASSERT_TRUE(broken.replaceWithText("<PROPERTIES><VALUE name=\"a\" val=\"1\">"));

    // The return value tells whether the file was changed: false leaves it exactly as it was, as
    // the comparison of the text shows.
    EXPECT_FALSE(OutsideXml::prepareForFramework(good));
    EXPECT_EQ(good.loadFileAsString(), goodText);
    EXPECT_TRUE(OutsideXml::prepareForFramework(hanging));
    EXPECT_FALSE(hanging.loadFileAsString().contains("<?x?>")) << hanging.loadFileAsString();
    // The framework's reader gets this file only after it has been rewritten without the
    // instruction; the stored value must have survived that.
    const auto read = juce::parseXML(hanging);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->getChildByName("VALUE")->getStringAttribute("val"), "1");
    // What cannot be parsed is moved aside under another name, so the framework finds no file here
    // while the content remains on disk.
    EXPECT_TRUE(OutsideXml::prepareForFramework(broken));
    EXPECT_FALSE(broken.existsAsFile());
    EXPECT_TRUE(temp.file("broken.settings.unreadable").existsAsFile()) << "kept for the user";
    // A missing file needs no preparation and counts as unchanged.
    EXPECT_FALSE(OutsideXml::prepareForFramework(temp.file("missing.settings")));
}
