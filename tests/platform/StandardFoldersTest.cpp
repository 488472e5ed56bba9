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
    const auto absolute = home.file("st").getFullPathName();
    for (const Case c : {Case{nullptr, ".local/state"}, Case{"relative/path", ".local/state"},
                         Case{absolute.toRawUTF8(), "st"}})
    {
        ScopedEnvironment env("XDG_STATE_HOME", c.value);
        EXPECT_EQ(StandardFolders::state(), home.file(c.expected))
            << (c.value != nullptr ? c.value : "unset");
    }
}

TEST(StandardFolders, MusicIsTheDesktopsMusicFolderElseTildeMusic)
{
    TempHome home;
    EXPECT_EQ(StandardFolders::music(), home.file("Music"));

    const auto dirs = home.file(".config/user-dirs.dirs");
    writeFile(dirs, "# written by the desktop\nXDG_MUSIC_DIR=\"$HOME/Musik\"\n");
    EXPECT_EQ(StandardFolders::music(), home.file("Music")) << "a folder that does not exist is not used";
    home.file("Musik").createDirectory();
    EXPECT_EQ(StandardFolders::music(), home.file("Musik"));

    home.file("abs/Songs").createDirectory();
    writeFile(dirs, "XDG_MUSIC_DIR=\"" + home.file("abs/Songs").getFullPathName() + "\"\n");
    EXPECT_EQ(StandardFolders::music(), home.file("abs/Songs"));
}
