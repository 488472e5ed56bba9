/*
 * Moves files to a trash inside a temporary data folder and checks both halves of each entry: the
 * content under "files" and the matching note under "info". TrashHome redirects XDG_DATA_HOME for
 * as long as it lives and makes the files to throw away. The failing cases check that an item
 * which cannot be moved stays in place, and the last test checks only the path chosen when the
 * variable is relative.
 */
#include <gtest/gtest.h>

#include "platform/Trash.h"
#include "support/ScopedEnvironment.h"
#include "support/TempFolder.h"

namespace
{
/** A private data folder for the trash, with a file to throw away in a folder beside it. */
struct TrashHome
{
    // Must stay declared before `data`, whose initializer uses it; in reverse, the variable is
    // restored before the folder goes.
    TempFolder temp;
    ScopedEnvironment data{"XDG_DATA_HOME", temp.file("data").getFullPathName().toRawUTF8()};
    juce::File make(const juce::String& name, const juce::String& text)
    {
        auto file = temp.file("presets").getChildFile(name);
        file.getParentDirectory().createDirectory();
        file.replaceWithText(text);
        return file;
    }
};

// Returns what follows the first "=", so a value may hold more of them: "Path=/a=b" gives "/a=b".
// A missing key gives an empty string.
juce::String noteLine(const juce::File& note, const juce::String& key)
{
    juce::StringArray lines;
    lines.addLines(note.loadFileAsString());
    for (const auto& line : lines)
        if (line.startsWith(key + "="))
            return line.fromFirstOccurrenceOf("=", false, false);
    return {};
}
} // namespace

TEST(Trash, TrashedFilesKeepTheirContentAndANoteOfWhereTheyCameFrom)
{
    TrashHome home;
    // The blank and the accented letter must be escaped in the note's path, as %20 and %C3%A9, yet
    // stay as they are in the trashed file's name.
    const auto name = juce::String::fromUTF8("Lead Vox \xc3\xa9");
    EXPECT_EQ(Trash::folder(), home.temp.file("data").getChildFile("Trash"));
    const auto first = home.make(name + ".tnp", "one");
    ASSERT_TRUE(Trash::moveToTrash(first).wasOk());
    EXPECT_FALSE(first.exists());
    const auto files = Trash::folder().getChildFile("files"), info = Trash::folder().getChildFile("info");
    EXPECT_EQ(files.getChildFile(name + ".tnp").loadFileAsString(), "one");
    const auto note = info.getChildFile(name + ".tnp.trashinfo");
    EXPECT_TRUE(note.loadFileAsString().startsWith("[Trash Info]\n"));
    const auto path = noteLine(note, "Path");
    EXPECT_TRUE(path.endsWith("/presets/Lead%20Vox%20%C3%A9.tnp")) << path;
    EXPECT_EQ(juce::URL::removeEscapeChars(path), first.getFullPathName());
    const auto date = noteLine(note, "DeletionDate");
    EXPECT_TRUE(date.matchesWildcard("???\?-?\?-??T??:??:??", false)) << date;
    EXPECT_FALSE(date.containsAnyOf("Zz+")) << "local time without a zone";

    // A second item of the same name gets a name of its own; neither is overwritten.
    const auto second = home.make(name + ".tnp", "two");
    ASSERT_TRUE(Trash::moveToTrash(second).wasOk());
    EXPECT_EQ(files.getChildFile(name + ".tnp").loadFileAsString(), "one");
    // The number goes before the extension, so the trashed file keeps its type.
    EXPECT_EQ(files.getChildFile(name + ".2.tnp").loadFileAsString(), "two");
    EXPECT_TRUE(info.getChildFile(name + ".2.tnp.trashinfo").existsAsFile());
}

TEST(Trash, AFailureLeavesTheItemWhereItWas)
{
    TrashHome home;
    EXPECT_TRUE(Trash::moveToTrash(home.temp.file("missing.tnp")).failed());

    // The data folder is a plain file, so no trash can be made in it.
    home.temp.file("data").replaceWithText("not a folder");
    // The item lies in "presets", beside the blocked data path, so only making the trash can fail.
    const auto item = home.make("Keep.tnp", "kept");
    const auto result = Trash::moveToTrash(item);
    EXPECT_TRUE(result.failed());
    EXPECT_TRUE(result.getErrorMessage().contains("Trash")) << result.getErrorMessage();
    EXPECT_EQ(item.loadFileAsString(), "kept");
}

TEST(Trash, ARelativeDataFolderIsIgnored)
{
    ScopedEnvironment data{"XDG_DATA_HOME", "relative/data"};
    // No temporary home is set up here, so the expected path is built from the home folder the
    // process has.
    EXPECT_EQ(
        Trash::folder(),
        juce::File::getSpecialLocation(juce::File::userHomeDirectory).getChildFile(".local/share/Trash"));
}
