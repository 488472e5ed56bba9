#include "jamroom/client/VeyraLog.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{

juce::StringArray lines()
{
    juce::StringArray l;
    l.addLines(VeyraLog::path().loadFileAsString());
    l.removeEmptyStrings(false);
    return l;
}

} // namespace

TEST(VeyraLog, LinesCarryTheTimeAndTheTrimmedText)
{
    TempHome home;
    VeyraLog::rotate();
    VeyraLog::write("lib: hello  \n");
    VeyraLog::write("");
    const auto all = VeyraLog::path().loadFileAsString();
    const auto l = juce::StringArray::fromLines(all);
    ASSERT_GE(l.size(), 2);
    EXPECT_TRUE(l[0].matchesWildcard("\?\?\?\?-\?\?-\?\? \?\?:\?\?:\?\?.\?\?\?  lib: hello", false)) << l[0];
    EXPECT_EQ(l[1].length(), 25) << "an empty text leaves the stamp and two spaces";
    EXPECT_EQ(VeyraLog::path(), home.data().getChildFile("Veyra.log"));
}

TEST(VeyraLog, ServiceTextCannotForgeALine)
{
    // Guards against a text from the service writing a line break and a made-up line of its own.
    TempHome home;
    VeyraLog::rotate();
    VeyraLog::write("event REFUSED text full\n2026-01-01 00:00:00.000  veyra_create ok\r");
    const auto l = lines();
    ASSERT_EQ(l.size(), 1);
    EXPECT_TRUE(l[0].endsWith("event REFUSED text full\\n2026-01-01 00:00:00.000  veyra_create ok")) << l[0];
    EXPECT_EQ(VeyraLog::oneLine(juce::String::fromUTF8("a\x1b[2Jb")), "a\\x1b[2Jb");
}

TEST(VeyraLog, RotatesOnlyAboveFourMebibytes)
{
    TempHome home;
    VeyraLog::folder().createDirectory();
    const auto log = VeyraLog::path(), old = log.getSiblingFile("Veyra.old.log");
    for (const auto& [size, rotated] :
         {std::pair{VeyraLog::rotateBytes, false}, {VeyraLog::rotateBytes + 1, true}})
    {
        old.replaceWithText("older");
        juce::MemoryBlock block((size_t) size, true);
        log.replaceWithData(block.getData(), block.getSize());
        VeyraLog::rotate();
        EXPECT_EQ(old.getSize() == size, rotated) << size;
        EXPECT_EQ(log.exists(), !rotated) << size;
    }
}

TEST(VeyraLog, ThreadsWritingTogetherGiveWholeLines)
{
    TempHome home;
    VeyraLog::rotate();
    const juce::String text = juce::String::repeatedString("x", 3000);
    std::thread a(
        [&]
        {
            for (int i = 0; i < 50; ++i)
                VeyraLog::write("a" + text);
        });
    std::thread b(
        [&]
        {
            for (int i = 0; i < 50; ++i)
                VeyraLog::write("b" + text);
        });
    a.join();
    b.join();
    const auto l = lines();
    ASSERT_EQ(l.size(), 100);
    for (const auto& line : l)
        EXPECT_TRUE(line.endsWith("  a" + text) || line.endsWith("  b" + text));
}
