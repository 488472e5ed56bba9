/*
 * Checks where StandardFolders puts settings, state, music and documents. Each test works in a
 * TempHome and changes one influence at a time, either an environment variable or the desktop's
 * user-dirs.dirs file, then asks again. The folders are expected to follow each change at once, so
 * an answer remembered from an earlier call would fail here.
 */
#include "platform/StandardFolders.h"

#include "support/ScopedEnvironment.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

TEST(StandardFolders, ApplicationDataFollowsXdgConfigHomeElseDotConfig)
{
    TempHome home;
    EXPECT_EQ(StandardFolders::applicationData(), home.file(".config"));
    {
        ScopedEnvironment relative("XDG_CONFIG_HOME", "relative/path");
        EXPECT_EQ(StandardFolders::applicationData(), home.file(".config")) << "only an absolute path counts";
    }
    {
        ScopedEnvironment unset("XDG_CONFIG_HOME", nullptr);
        EXPECT_EQ(StandardFolders::applicationData(), home.file(".config"));
    }
    // Nothing here creates "conf": an absolute path is expected back whether or not the folder
    // exists.
    ScopedEnvironment elsewhere("XDG_CONFIG_HOME", home.file("conf").getFullPathName().toRawUTF8());
    EXPECT_EQ(StandardFolders::applicationData(), home.file("conf"));
}

TEST(StandardFolders, StateFollowsXdgStateHomeElseDotLocalState)
{
    TempHome home;
    struct Case
    {
        const char* value;
        const char* expected;
    };
    // Held in a variable because the case below keeps only a pointer into its text, which must
    // stay valid through the loop.
    const auto absolute = home.file("st").getFullPathName();
    for (const Case c : {Case{nullptr, ".local/state"}, Case{"relative/path", ".local/state"},
                         Case{absolute.toRawUTF8(), "st"}})
    {
        ScopedEnvironment env("XDG_STATE_HOME", c.value);
        EXPECT_EQ(StandardFolders::state(), home.file(c.expected))
            << (c.value != nullptr ? c.value : "unset");
    }
}

TEST(StandardFolders, MusicAndDocumentsAreTheDesktopsFoldersElseTheHomesOwn)
{
    struct Case
    {
        const char* name;
        juce::File (*folder)();
        const char* key;
        const char* fallback;
    };
    for (const Case c : {Case{"music", &StandardFolders::music, "XDG_MUSIC_DIR", "Music"},
                         Case{"documents", &StandardFolders::documents, "XDG_DOCUMENTS_DIR", "Documents"}})
    {
        SCOPED_TRACE(c.name);
        // A new home for each round, so the file and folders made for music cannot influence
        // documents.
        TempHome home;
        EXPECT_EQ(c.folder(), home.file(c.fallback));

        const auto dirs = home.file(".config/user-dirs.dirs");
        // The comment line and the other key come first, so the reader has to find its line by key
        // and not by position. $HOME has to be replaced by the temporary home.
        writeFile(dirs, juce::String("# written by the desktop\nXDG_OTHER_DIR=\"$HOME/Other\"\n") + c.key +
                            "=\"$HOME/Eigen\"\n");
        // Only the other key's folder exists at this point, so a reader that took the wrong line
        // would return it.
        home.file("Other").createDirectory();
        EXPECT_EQ(c.folder(), home.file(c.fallback)) << "a folder that does not exist is not used";
        home.file("Eigen").createDirectory();
        EXPECT_EQ(c.folder(), home.file("Eigen"));

        home.file("abs/Own").createDirectory();
        writeFile(dirs, juce::String(c.key) + "=\"" + home.file("abs/Own").getFullPathName() + "\"\n");
        EXPECT_EQ(c.folder(), home.file("abs/Own"));

        // The desktop's folder names are a file of the user's config folder, wherever that lies.
        home.moveConfig("elsewhere");
        // "abs/Own" still exists, so falling back shows that the file in the former config folder
        // is no longer read.
        EXPECT_EQ(c.folder(), home.file(c.fallback));
        EXPECT_EQ(c.folder(), home.nameDesktopFolder(c.key, "Eigen"));
    }
}
