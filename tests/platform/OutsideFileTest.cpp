/*
 * Runs OutsideFile's readers over files they must refuse, then over files they must accept. The
 * refusals are the list HostileFiles supplies plus one missing file. After them come a plain file,
 * a link to it, a file one byte over the theme limit and an empty file. The later calls reuse one
 * string and one memory block, so some checks also depend on what the call before left there.
 */
#include <gtest/gtest.h>

#include "platform/OutsideFile.h"
#include "support/HostileFiles.h"

TEST(OutsideFile, OnlyRegularFilesWithinTheLimitAreReadAndEveryRefusalNamesTheFile)
{
    const auto limit = OutsideFile::maxBytes(OutsideFile::Kind::theme);
    HostileFiles files(".tessarotheme", limit);
    auto cases = files.cases;
    cases.push_back({files.temp.file("Missing.tessarotheme"), "does not exist"});
    for (const auto& c : cases)
    {
        // Filled beforehand, so the emptiness check below proves that a refused read clears the
        // caller's string.
        juce::String text = "left over";
        const auto read = OutsideFile::readText(c.file, OutsideFile::Kind::theme, text);
        EXPECT_TRUE(read.failed()) << c.file.getFileName();
        EXPECT_TRUE(read.getErrorMessage().startsWith(c.file.getFullPathName())) << read.getErrorMessage();
        EXPECT_TRUE(read.getErrorMessage().contains(c.reason)) << read.getErrorMessage();
        EXPECT_TRUE(text.isEmpty());
    }

    const auto plain = files.temp.file("Plain.tessarotheme");
    // Holds a character of four UTF-8 bytes, so the comparison would catch a decoder that handles
    // only shorter sequences.
    const auto content = juce::String::fromUTF8("{\"name\": \"Plain \xf0\x9f\x8e\xa4\"}");
    ASSERT_TRUE(plain.replaceWithText(content));
    juce::String text;
    ASSERT_TRUE(OutsideFile::readText(plain, OutsideFile::Kind::theme, text).wasOk());
    EXPECT_EQ(text, content);

    // A link to a regular file is read; a file of exactly the limit is read, one byte more only under a
    // kind that allows more.
    const auto link = files.temp.file("Link.tessarotheme");
    ASSERT_TRUE(plain.createSymbolicLink(link, true));
    EXPECT_TRUE(OutsideFile::readText(link, OutsideFile::Kind::theme, text).wasOk());
    EXPECT_EQ(text, content);
    const auto large = files.temp.file("Large.tessarotheme");
    juce::MemoryBlock bytes;
    ASSERT_TRUE(OutsideFile::read(large, OutsideFile::Kind::project, bytes).wasOk());
    EXPECT_EQ((juce::int64) bytes.getSize(), limit + 1);
    EXPECT_TRUE(OutsideFile::read(large, limit + 1, bytes).wasOk());
    EXPECT_TRUE(OutsideFile::read(large, limit, bytes).failed());
    // The read before this one filled the block, so a size of zero shows that a refusal empties
    // it.
    EXPECT_EQ(bytes.getSize(), 0u);

    const auto empty = files.temp.file("empty.m3u");
    ASSERT_TRUE(empty.create().wasOk());
    EXPECT_TRUE(OutsideFile::readText(empty, OutsideFile::Kind::playlist, text).wasOk());
    EXPECT_TRUE(text.isEmpty());
}
