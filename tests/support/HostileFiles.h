#pragma once

#include "support/TempFolder.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <sys/stat.h>

#include <vector>

/** The files a careless download or a prank brings under a name a reader takes: a pipe with no writer,
    links to endless devices, a folder, and a file one byte larger than the reader's limit (text that
    would otherwise be valid: `content` padded with spaces). Each refusal's expected reason is beside it. */
struct HostileFiles
{
    struct Case
    {
        juce::File file;
        const char* reason;
    };

    /** The files are made in `subfolder` of the temporary folder (made when missing). */
    HostileFiles(const juce::String& extension, juce::int64 limit, const juce::String& content = "{}",
                 const juce::String& subfolder = {})
    {
        const auto where = subfolder.isEmpty() ? temp.folder : temp.folder.getChildFile(subfolder);
        EXPECT_TRUE(where.createDirectory().wasOk());
        auto at = [&](const char* name) { return where.getChildFile(juce::String(name) + extension); };
        const auto pipe = at("Evil"), zero = at("Zero"), random = at("Random"), folder = at("Folder"),
                   large = at("Large");
        EXPECT_EQ(::mkfifo(pipe.getFullPathName().toRawUTF8(), 0600), 0);
        EXPECT_TRUE(juce::File("/dev/zero").createSymbolicLink(zero, true));
        EXPECT_TRUE(juce::File("/dev/urandom").createSymbolicLink(random, true));
        EXPECT_TRUE(folder.createDirectory().wasOk());
        const auto padding = (int) (limit + 1 - (juce::int64) content.getNumBytesAsUTF8());
        EXPECT_TRUE(large.replaceWithText(content + juce::String::repeatedString(" ", padding), false, false,
                                          nullptr));
        EXPECT_EQ(large.getSize(), limit + 1);
        cases = {{pipe, "it is a pipe, not a regular file"},
                 {zero, "it is a device, not a regular file"},
                 {random, "it is a device, not a regular file"},
                 {folder, "it is a folder, not a regular file"},
                 {large, "it is larger than the "}};
    }

    TempFolder temp;
    std::vector<Case> cases;
};
