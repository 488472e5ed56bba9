#include <gtest/gtest.h>

#include "plugins/OutOfProcessScanner.h"
#include "plugins/TestPlugins.h"
#include "support/TempFolder.h"
#include "support/WithinDeadline.h"

TEST(OutOfProcessScan, APluginThatCrashesOrHangsItsScanIsBlacklistedAndTheRestAreListed)
{
    // The hang limit is shortened to 3 s; the busy plug-in computes for 6 s, so only its heartbeat
    // keeps it from being taken for hung.
    TempFolder data, plugs;
    for (const char* name : {"AaaCrash", "BbbHang", "CccBusy", "DddGain"})
        TestPlugins::install(plugs.folder, name);
    PluginHost host(data.folder, TestPlugins::scanSettings(3.0));
    TestPlugins::scanFolder(host, plugs.folder, data.file("ScanDeadMans.txt"));

    auto blacklist = host.knownPlugins().getBlacklistedFiles();
    blacklist.sort(false);
    ASSERT_EQ(blacklist.size(), 2) << blacklist.joinIntoString("\n");
    EXPECT_TRUE(blacklist[0].endsWith("AaaCrash.vst3")) << blacklist[0];
    EXPECT_TRUE(blacklist[1].endsWith("BbbHang.vst3")) << blacklist[1];
    EXPECT_NE(TestPlugins::idOfBundle(host, "CccBusy"), 0) << "a long scan that keeps working is listed";
    EXPECT_NE(TestPlugins::idOfBundle(host, "DddGain"), 0) << "a new child scans the files after a crash";
    EXPECT_EQ(host.knownIds().size(), 2u);

    // The list and its blacklist are in the host's file, and a second scan leaves the blacklisted alone.
    auto xml = juce::parseXML(data.file("KnownPlugins.xml"));
    ASSERT_NE(xml, nullptr);
    EXPECT_EQ(xml->getNumChildElements(), 4);
    EXPECT_EQ(xml->getChildByName("BLACKLISTED")->getStringAttribute("id"), blacklist[0]);
    TestPlugins::scanFolder(host, plugs.folder, data.file("ScanDeadMans.txt"));
    EXPECT_EQ(host.knownPlugins().getBlacklistedFiles().size(), 2);
    EXPECT_EQ(host.knownIds().size(), 2u);
}

// Guards against a scan that keeps working, but is given little of the processor on a machine loaded far
// beyond its cores, being taken for a hung one and its good plug-in blacklisted.
TEST(OutOfProcessScan, AScanThatKeepsWorkingWithASliverOfTheProcessorIsListed)
{
    // The starved plug-in computes for 6 s at about a seventieth of one processor: far less processor
    // time in each half second than a scan that has it to itself, longer than the 3 s hang limit.
    TempFolder data, plugs;
    TestPlugins::install(plugs.folder, "EeeStarved");
    PluginHost host(data.folder, TestPlugins::scanSettings(3.0));
    TestPlugins::scanFolder(host, plugs.folder);

    EXPECT_TRUE(host.knownPlugins().getBlacklistedFiles().isEmpty())
        << host.knownPlugins().getBlacklistedFiles().joinIntoString("\n");
    EXPECT_NE(TestPlugins::idOfBundle(host, "EeeStarved"), 0);
}

// Guards against the framework's reader looping for ever on a reply with an instruction before text.
TEST(OutOfProcessScan, AReplyThatWouldHangAReaderIsAFailedScan)
{
    auto child = std::make_shared<Superprocess>();
    const juce::String reply("<LIST><?x?>t</LIST>");
    ASSERT_TRUE(finishesWithin(
        [child, reply] {
            child->handleMessageFromWorker(juce::MemoryBlock(reply.toRawUTF8(), reply.getNumBytesAsUTF8()));
        }));
    auto answer = child->getResponse();
    EXPECT_EQ(answer.state, Superprocess::State::result);
    juce::OwnedArray<juce::PluginDescription> found;
    EXPECT_TRUE(OutOfProcessScanner::readReply(answer.xml.get(), answer.malformed, found));
    EXPECT_EQ(found.size(), 0);
}

// Guards against a reply that is no list being taken for a scan that found nothing.
TEST(OutOfProcessScan, AReplyThatIsNoListIsAFailedScan)
{
    juce::OwnedArray<juce::PluginDescription> found;
    EXPECT_FALSE(OutOfProcessScanner::readReply(nullptr, true, found));
    const auto other = juce::parseXML("<OTHER/>");
    EXPECT_FALSE(OutOfProcessScanner::readReply(other.get(), false, found));

    juce::PluginDescription d;
    d.name = "One";
    d.pluginFormatName = "VST3";
    d.fileOrIdentifier = "/x/One.vst3";
    juce::XmlElement list("LIST");
    list.addChildElement(d.createXml().release());
    list.createNewChildElement("NOT_A_PLUGIN");
    EXPECT_TRUE(OutOfProcessScanner::readReply(&list, false, found));
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found[0]->name, "One");
    const auto empty = juce::parseXML("<LIST/>");
    EXPECT_TRUE(OutOfProcessScanner::readReply(empty.get(), false, found));

    // Through a coordinator: a text that does not parse arrives as a malformed result.
    Superprocess child;
    const juce::String garbage("HB but not a heartbeat {");
    child.handleMessageFromWorker(juce::MemoryBlock(garbage.toRawUTF8(), garbage.getNumBytesAsUTF8()));
    auto answer = child.getResponse();
    EXPECT_EQ(answer.state, Superprocess::State::result);
    EXPECT_TRUE(answer.malformed);
    EXPECT_FALSE(OutOfProcessScanner::readReply(answer.xml.get(), answer.malformed, found));
    child.handleMessageFromWorker(juce::MemoryBlock("HB", 2));
    EXPECT_TRUE(child.takeHeartbeat());
    EXPECT_FALSE(child.takeHeartbeat());
    EXPECT_EQ(child.getResponse().state, Superprocess::State::timeout);
}

TEST(OutOfProcessScan, EachHostScansWithinTheLimitsItWasGiven)
{
    TempFolder plugs, dataA, dataB;
    TestPlugins::install(plugs.folder, "TessaroTestGain");
    PluginHost patient(dataA.folder, TestPlugins::scanSettings());
    // A limit already passed when the child is asked: every file fails, however fast its scan.
    auto hasty = TestPlugins::scanSettings();
    hasty.limits.totalSeconds = -1.0;
    PluginHost impatient(dataB.folder, hasty);

    // The second host's settings come last and must not reach the first host's scan.
    patient.ensureLoaded();
    impatient.ensureLoaded();
    TestPlugins::scanFolder(patient, plugs.folder);
    TestPlugins::scanFolder(impatient, plugs.folder);
    EXPECT_NE(TestPlugins::idOfBundle(patient, "TessaroTestGain"), 0);
    EXPECT_TRUE(patient.knownPlugins().getBlacklistedFiles().isEmpty());
    EXPECT_EQ(TestPlugins::idOfBundle(impatient, "TessaroTestGain"), 0);
    EXPECT_EQ(impatient.knownPlugins().getBlacklistedFiles().size(), 1) << "its scan ran out of time";
}
