/*
 * Checks that replacing a file's content is all or nothing: after a success the new bytes stand
 * under the old permissions, after a failure the old bytes are still whole. The tests write real
 * files into a TempFolder through writeText, whose last argument turns line-end conversion on, or
 * through write for raw bytes. Where a stray temporary file could remain, filesIn counts the
 * folder's files at the end, hidden ones included.
 */
#include "platform/FileReplace.h"

#include "support/FileSizeLimit.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <thread>
#include <vector>

namespace
{
// Two searches that must not overlap: the first skips hidden files, the second takes just the
// names that begin with a dot. Without the ignore flag a hidden file would match "*" as well and
// count twice.
int filesIn(const juce::File& folder)
{
    return folder.getNumberOfChildFiles(juce::File::findFiles | juce::File::ignoreHiddenFiles, "*") +
           folder.getNumberOfChildFiles(juce::File::findFiles, ".*");
}
} // namespace

TEST(FileReplace, NewContentReplacesTheOldAndKeepsItsPermissions)
{
    TempFolder temp;
    const auto file = temp.file("settings.xml");
    ASSERT_TRUE(FileReplace::writeText(file, "one\ntwo", true).wasOk());
    EXPECT_EQ(file.loadFileAsString(), "one\r\ntwo");
    // The mode is set between the two writes, so a replacement file created with the usual default
    // mode would show up below.
    ASSERT_EQ(::chmod(file.getFullPathName().toRawUTF8(), 0600), 0);

    ASSERT_TRUE(FileReplace::writeText(file, "three", false).wasOk());
    EXPECT_EQ(file.loadFileAsString(), "three");
    struct stat info;
    ASSERT_EQ(::stat(file.getFullPathName().toRawUTF8(), &info), 0);
    // st_mode also carries the file type, so the mask keeps just the nine permission bits.
    EXPECT_EQ(info.st_mode & 0777, 0600u) << "a private file stays private";
    EXPECT_EQ(filesIn(temp.folder), 1) << "no temporary file is left";
}

TEST(FileReplace, EveryLineEndBecomesOneCarriageReturnAndLineFeed)
{
    TempFolder temp;
    const auto file = temp.file("lines.txt");
    // The 10 bytes become 13: the existing pair stays one pair, and each of the three bare line
    // feeds gains a carriage return.
    ASSERT_TRUE(FileReplace::writeText(file, "a\r\nb\nc\rd\n\n", true).wasOk());
    juce::MemoryBlock bytes;
    file.loadFileAsData(bytes);
    EXPECT_EQ(bytes.toString(), "a\r\nb\r\nc\rd\r\n\r\n") << "a lone carriage return stays as it is";
}

TEST(FileReplace, ImpossibleTargetsAreReportedAndTouchNothing)
{
    TempFolder temp;
    const auto folder = temp.file("a folder");
    folder.createDirectory();
    // In turn: no path at all, a path taken by a directory, and a file whose parent folder does
    // not exist.
    for (const auto& target : {juce::File(), folder, temp.file("missing/inside.txt")})
    {
        const auto result = FileReplace::writeText(target, "x", false);
        EXPECT_TRUE(result.failed()) << target.getFullPathName();
        EXPECT_TRUE(result.getErrorMessage().isNotEmpty());
    }
    EXPECT_TRUE(folder.isDirectory());
}

// A write that fails half-way (here: the file-size limit, as a full disk would) leaves the old file
// whole. Run in a child process, so the limit binds nothing else.
TEST(FileReplace, AWriteThatFailsHalfWayLeavesTheOldFileWhole)
{
    TempFolder temp;
    const auto file = temp.file("project.tessaro");
    const juce::String old = juce::String::repeatedString("old content ", 100);
    ASSERT_TRUE(FileReplace::writeText(file, old, false).wasOk());

    // The old content is 12 * 100 = 1200 bytes and fits under the limit; the new 100000 bytes
    // cannot. The child works on the same folder, so the parent can look at the outcome
    // afterwards.
    EXPECT_TRUE(inChildWithFileSizeLimit(4096,
                                         [&]
                                         {
                                             std::string big(100000, 'n');
                                             const auto result =
                                                 FileReplace::write(file, big.data(), big.size());
                                             return result.failed() &&
                                                    result.getErrorMessage().contains(file.getFullPathName());
                                         }))
        << "the failed write must be reported, naming the file";
    EXPECT_EQ(file.loadFileAsString(), old);
    EXPECT_EQ(filesIn(temp.folder), 1) << "the half-written temporary file is removed";
}

// Guards against the temporary files being named from a generator that is not safe between threads (the
// message thread and the waveform workers replace files at the same time): built with the thread
// sanitizer, the race fails the test.
TEST(FileReplace, ThreadsReplacingFilesAtOnceEachGetTheirOwnTemporaryFile)
{
    TempFolder temp;
    constexpr int threads = 6, filesEach = 20;
    std::vector<std::thread> writers;
    // One slot per thread, so the counting itself needs no lock; the slots are read after the
    // joins.
    std::vector<int> failures(threads, 0);
    for (int t = 0; t < threads; ++t)
        writers.emplace_back(
            [&, t]
            {
                for (int i = 0; i < filesEach; ++i)
                {
                    // No two threads share a target, so temporary names are what could collide. A
                    // mix-up would leave one file with another's name as its content, which the
                    // read-back below notices.
                    const auto name = juce::String(t) + "-" + juce::String(i);
                    if (FileReplace::writeText(temp.file(name + ".txt"), name, false).failed())
                        ++failures[(size_t) t];
                }
            });
    for (auto& w : writers)
        w.join();
    for (int t = 0; t < threads; ++t)
        EXPECT_EQ(failures[(size_t) t], 0) << t;
    for (int t = 0; t < threads; ++t)
        for (int i = 0; i < filesEach; ++i)
        {
            const auto name = juce::String(t) + "-" + juce::String(i);
            EXPECT_EQ(temp.file(name + ".txt").loadFileAsString(), name);
        }
    EXPECT_EQ(filesIn(temp.folder), threads * filesEach) << "no temporary file is left";
}
