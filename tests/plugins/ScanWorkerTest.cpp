#include "plugins/ScanWorker.h"

#include "mainwindow/TessaroApplication.h"
#include "platform/PrivateTempFolder.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <condition_variable>
#include <mutex>

namespace
{
/** The scanning mixer's side, reduced to what the test needs: it starts the program as a scan child
    and collects the replies. */
struct Parent : juce::ChildProcessCoordinator
{
    void handleMessageFromWorker(const juce::MemoryBlock& message) override
    {
        std::lock_guard<std::mutex> guard(lock);
        replies.push_back(message.toString());
        changed.notify_all();
    }
    void handleConnectionLost() override
    {
        std::lock_guard<std::mutex> guard(lock);
        lost = true;
        changed.notify_all();
    }

    template <typename Condition> bool waitFor(Condition condition)
    {
        std::unique_lock<std::mutex> guard(lock);
        return changed.wait_for(guard, std::chrono::seconds(30), condition);
    }

    std::mutex lock;
    std::condition_variable changed;
    std::vector<juce::String> replies;
    bool lost = false;
};

juce::MemoryBlock request(const juce::String& format, const juce::String& file)
{
    juce::MemoryOutputStream out;
    out.writeString(format);
    out.writeString(file);
    return out.getMemoryBlock();
}
} // namespace

TEST(ScanWorker, OnlyTheLeadingScanFormMakesAScanChild)
{
    const std::pair<const char*, bool> cases[] = {
        {"--tessaropluginscan:pipe123", true}, {"   --tessaropluginscan:pipe", true},
        {"tessaropluginscan", false},          {"--other --tessaropluginscan:pipe", false},
        {"--tessaropluginscan", false},        {"", false},
    };
    for (const auto& [line, child] : cases)
        EXPECT_EQ(TessaroApplication::isScanChildCommandLine(line), child) << line;
}

TEST(ScanWorker, TheProgramStartedAsScanChildAnswersEachRequestWithAList)
{
    Parent parent;
    ASSERT_TRUE(parent.launchWorkerProcess(juce::File(TESSARO_APP_PATH), ScanWorker::identifier, 20000));

    // A file that holds no plug-in: the reply is an empty list (the scan ran, nothing was found).
    ASSERT_TRUE(parent.sendMessageToWorker(request("VST3", "/nonexistent/NoSuch.vst3")));
    ASSERT_TRUE(parent.waitFor([&] { return !parent.replies.empty() || parent.lost; }));
    ASSERT_FALSE(parent.lost);
    auto xml = juce::parseXML(parent.replies.front());
    ASSERT_NE(xml, nullptr) << parent.replies.front();
    EXPECT_TRUE(xml->hasTagName("LIST"));
    EXPECT_EQ(xml->getNumChildElements(), 0);

    // An unknown format is no scan: also an empty list, and the child stays.
    ASSERT_TRUE(parent.sendMessageToWorker(request("NoFormat", "x")));
    ASSERT_TRUE(parent.waitFor([&] { return parent.replies.size() >= 2 || parent.lost; }));
    EXPECT_EQ(parent.replies.size(), 2u);
    EXPECT_EQ(juce::parseXML(parent.replies.back())->getNumChildElements(), 0);
}

TEST(ScanWorker, ResultsAreAListOfDescriptions)
{
    juce::OwnedArray<juce::PluginDescription> found;
    auto* d = found.add(new juce::PluginDescription());
    d->name = "Test Synth";
    d->pluginFormatName = "VST3";
    d->fileOrIdentifier = "/plugins/Test.vst3";
    const auto xml = juce::parseXML(ScanWorker::resultText(found));
    ASSERT_NE(xml, nullptr);
    ASSERT_EQ(xml->getNumChildElements(), 1);
    juce::PluginDescription back;
    ASSERT_TRUE(back.loadFromXml(*xml->getChildElement(0)));
    EXPECT_EQ(back.name, "Test Synth");
    EXPECT_EQ(back.fileOrIdentifier, "/plugins/Test.vst3");
}

namespace
{
/** True when the process of that id was started by this one. */
bool isOurChild(const juce::String& pid)
{
    juce::StringArray lines;
    juce::File("/proc/" + pid + "/status").readLines(lines);
    for (const auto& line : lines)
        if (line.startsWith("PPid:"))
            return line.fromFirstOccurrenceOf(":", false, false).trim().getIntValue() == (int) ::getpid();
    return false;
}
} // namespace

TEST(ScanWorker, AScanChildWhoseParentLeavesTakesItsTemporaryFilesWithIt)
{
    // Regression: the child left at once when its parent went, and the LV2 format's unpacked resources
    // (about 600 KB) stayed in the temporary folder after every scan.
    const auto root = PrivateTempFolder::get();
    ASSERT_NE(root, juce::File());
    auto processFolders = [&]
    {
        juce::StringArray names;
        for (const auto& f : root.findChildFiles(juce::File::findDirectories, false, "tessaro-process-*"))
            names.add(f.getFileName());
        return names;
    };
    const auto before = processFolders();
    juce::File childFolder;
    {
        Parent parent;
        ASSERT_TRUE(parent.launchWorkerProcess(juce::File(TESSARO_APP_PATH), ScanWorker::identifier, 20000));
        ASSERT_TRUE(parent.sendMessageToWorker(request("LV2", "file:///nonexistent/none.lv2")));
        ASSERT_TRUE(parent.waitFor([&] { return !parent.replies.empty() || parent.lost; }));
        // Other tests' children may make folders meanwhile: ours is the one of a process whose parent we are.
        for (const auto& name : processFolders())
            if (!before.contains(name) &&
                isOurChild(name.fromFirstOccurrenceOf("tessaro-process-", false, false)))
                childFolder = root.getChildFile(name);
        // The child reads LV2 bundles where they lie and unpacks no resources of the framework's LV2
        // format; the folder is still its own, for any library that writes temporary files.
        ASSERT_NE(childFolder, juce::File()) << "the child's libraries write into a folder of its own";
    }
    const auto deadline = juce::Time::getMillisecondCounter() + 20000;
    while (childFolder.exists() && juce::Time::getMillisecondCounter() < deadline)
        juce::Thread::sleep(20);
    EXPECT_FALSE(childFolder.exists()) << "the child removed its folder as it left";
}
