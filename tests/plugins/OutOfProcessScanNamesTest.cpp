#include <gtest/gtest.h>

#include "plugins/OutOfProcessScanner.h"
#include "plugins/PluginCategories.h"

namespace
{
/** The child's reply listing one plug-in whose name is these bytes, as the coordinator receives it. */
juce::MemoryBlock replyNaming(const std::string& name)
{
    juce::PluginDescription d;
    d.name = "@";
    d.pluginFormatName = "VST3";
    d.fileOrIdentifier = "/x/Plug.vst3";
    d.manufacturerName = "Maker";
    juce::XmlElement list("LIST");
    list.addChildElement(d.createXml().release());
    auto text = list.toString(juce::XmlElement::TextFormat().singleLine().withoutHeader()).toStdString();
    text.replace(text.find("name=\"@\""), 8, "name=\"" + name + "\"");
    return {text.data(), text.size()};
}
} // namespace

TEST(OutOfProcessScanNames, MalformedUtf8InANameIsRepairedBeforeItBecomesText)
{
    const std::string bad = "\xEF\xBF\xBD", dash = "\xE2\x80\x94";
    const struct
    {
        std::string sent;
        std::string shown;
        std::string words; // what the category guess reads, one blank between
    } cases[] = {
        {"Comp\xE2\x82", "Comp" + bad + bad, "comp"},                   // cut inside a three-byte character
        {"Comp\xF0", "Comp" + bad, "comp"},                             // a four-byte lead at the very end
        {"\x80Gate\xBF", bad + "Gate" + bad, "gate"},                   // lone continuation bytes
        {"Echo\xC0\xAFVerb", "Echo" + bad + bad + "Verb", "echo verb"}, // an overlong '/'
        {"Echo\xE0\x80\xAF", "Echo" + bad + bad + bad, "echo"},         // a three-byte overlong '/'
        {"Hall\xED\xA0\x80", "Hall" + bad + bad + bad, "hall"},         // a surrogate
        {"Tape" + dash + "Echo", "Tape" + dash + "Echo", "tape echo"},  // well-formed stays as it is
    };
    for (const auto& c : cases)
    {
        Superprocess child;
        child.handleMessageFromWorker(replyNaming(c.sent));
        auto answer = child.getResponse();
        ASSERT_EQ(answer.state, Superprocess::State::result);
        juce::OwnedArray<juce::PluginDescription> found;
        ASSERT_TRUE(OutOfProcessScanner::readReply(answer.xml.get(), answer.malformed, found)) << c.shown;
        ASSERT_EQ(found.size(), 1);
        const auto& name = found[0]->name;
        EXPECT_EQ(name.toStdString(), c.shown);
        EXPECT_EQ(PluginCategories::splitNameWords(name).joinIntoString(" ").toStdString(), c.words)
            << c.shown;
        EXPECT_FALSE(PluginCategories::automaticCategory(name, "", false, "Maker").isEmpty());
    }
}
