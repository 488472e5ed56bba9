#include <gtest/gtest.h>

#include "app/Theme.h"
#include "mainwindow/MainComponent.h"
#include "support/Alerts.h"
#include "support/MessagePump.h"
#include "support/SessionMain.h"
#include "support/TempHome.h"
#include "support/X11Support.h"

#include <sys/stat.h>

// Guards against a pipe in the Themes folder holding every start before the window shows, and a link to
// an endless device ending it for want of memory.
TEST(ThemeFilesAtStart, APipeADeviceAndAnOversizedThemeAreRefusedAndTheWindowStartsAndNamesThem)
{
    X11Support::tolerateXErrors();
    TempHome home;
    const auto themes = home.data().getChildFile("Themes");
    ASSERT_TRUE(themes.createDirectory().wasOk());
    const auto pipe = themes.getChildFile("Evil.tessarotheme");
    ASSERT_EQ(::mkfifo(pipe.getFullPathName().toRawUTF8(), 0600), 0);
    ASSERT_TRUE(juce::File("/dev/zero").createSymbolicLink(themes.getChildFile("Zero.tessarotheme"), true));
    // Valid text, only too large for a theme.
    ASSERT_TRUE(
        themes.getChildFile("Large.tessarotheme")
            .replaceWithText("{\"name\": \"Large\"" + juce::String::repeatedString(" ", 2 << 20) + "}"));
    ASSERT_TRUE(themes.getChildFile("Good.tessarotheme")
                    .replaceWithText("{\"name\": \"Good\", \"bodyBg\": \"FF010203\"}"));

    auto main = std::make_unique<SessionMain>();
    ASSERT_TRUE(Alerts::waitForCount(1));
    auto* alert = Alerts::top();
    EXPECT_EQ(alert->getName(), "Theme");
    const auto message = Alerts::message(*alert);
    for (const auto* expected :
         {"Evil.tessarotheme was not read: it is a pipe", "Zero.tessarotheme was not read: it is a device",
          "Large.tessarotheme was not read: it is larger than the 1 MB"})
        EXPECT_TRUE(message.contains(expected)) << expected << " in " << message;
    EXPECT_FALSE(message.contains("Good")) << message;
    EXPECT_TRUE(Alerts::press(*alert, "OK"));
    ASSERT_TRUE(pumpMessagesUntil([] { return Alerts::count() == 0; }, 5000));

    // The good theme is there to be chosen; the refused ones are listed and cannot be.
    int good = 0, refused = 0;
    for (const auto& entry : Theme::userThemes())
    {
        if (entry.name == "Good")
        {
            ++good;
            EXPECT_TRUE(entry.error.isEmpty());
            EXPECT_EQ(entry.values.at("bodyBg"), (int) 0xff010203u);
        }
        else
        {
            ++refused;
            EXPECT_TRUE(entry.refused) << entry.name;
            EXPECT_TRUE(entry.values.empty()) << entry.name;
        }
    }
    EXPECT_EQ(good, 1);
    EXPECT_EQ(refused, 3);
    Alerts::closeAll();
    main.reset();
}
