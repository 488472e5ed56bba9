// The built program started as the user starts it, each time on a home folder of its own.
#include "support/AppStart.h"
#include "support/ChildProgram.h"
#include "support/DisplayLock.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <juce_core/juce_core.h>

#include <optional>

namespace
{
juce::String run(const juce::StringArray& command)
{
    juce::ChildProcess process;
    return process.start(command) ? process.readAllProcessOutput() : juce::String();
}

// True when a top-level window of that title is mapped and viewable on the display.
/** A viewable window of that name; with `prefix`, one whose name starts with the text. */
bool windowShown(const juce::String& title, bool prefix = false)
{
    juce::StringArray lines;
    lines.addLines(run({"xwininfo", "-root", "-children"}));
    for (const auto& line : lines)
        if (line.contains("\"" + title + (prefix ? "" : "\":")))
        {
            const auto id = line.trim().upToFirstOccurrenceOf(" ", false, false);
            if (run({"xwininfo", "-id", id}).contains("IsViewable"))
                return true;
        }
    return false;
}

// True while the splash (an untitled 640 x 634 window) is mapped.
/** The main window, whose name is the title "Tessaro Nomi - " and the project's name. */
bool mainWindowShown()
{
    return windowShown("Tessaro Nomi - ", true);
}

bool splashShown()
{
    juce::StringArray lines;
    lines.addLines(run({"xwininfo", "-root", "-children"}));
    for (const auto& line : lines)
        if (line.contains("(has no name)") && line.contains("640x634"))
        {
            const auto id = line.trim().upToFirstOccurrenceOf(" ", false, false);
            if (run({"xwininfo", "-id", id}).contains("IsViewable"))
                return true;
        }
    return false;
}

// Each test holds the display's focus and has a home of its own.
class ApplicationStart : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (juce::SystemStats::getEnvironmentVariable("DISPLAY", {}).isEmpty())
            GTEST_SKIP() << "no display (ctest runs under xvfb-run)";
        displayLock.emplace();
        home.emplace();
    }

    /** Asks the program to quit as the desktop does and expects a clean end. */
    static void expectCleanQuit(ChildProgram& app)
    {
        ::kill(app.processId(), SIGINT);
        EXPECT_EQ(app.waitForExit(20000), 0) << "the application did not quit cleanly";
    }

    std::optional<DisplayLock> displayLock;
    std::optional<TempHome> home;
};
} // namespace

TEST_F(ApplicationStart, OpensItsWindowAfterTheSplashAndQuitsCleanly)
{
    chooseLanguage(*home, englishChosen);
    quietStart(*home);

    ChildProgram app;
    ASSERT_TRUE(app.start({TESSARO_APP_PATH}));
    ASSERT_TRUE(waitUntil(splashShown)) << "no splash";
    EXPECT_FALSE(mainWindowShown()) << "the main window waits until the splash is done";
    EXPECT_TRUE(waitUntil([] { return mainWindowShown(); })) << "no main window";
    EXPECT_TRUE(waitUntil([] { return !splashShown(); })) << "the splash fades out and goes";
    EXPECT_FALSE(windowShown("Language / Bahasa")) << "the language was chosen before";

    // The start left the user's folders in place.
    EXPECT_TRUE(home->music().getChildFile(".tessaro-data").existsAsFile());
    EXPECT_EQ(home->music().getChildFile("Presets").getNumberOfChildFiles(juce::File::findFiles, "*.plist"),
              15);
    EXPECT_TRUE(home->file("Music/Kestrow/Sample Pads").isDirectory());
    EXPECT_TRUE(home->file("Music/Kestrow/Recording").isDirectory());

    expectCleanQuit(app);
}

TEST_F(ApplicationStart, TheFirstStartAsksTheLanguageBeforeAnyOtherWindow)
{
    quietStart(*home);

    ChildProgram app;
    ASSERT_TRUE(app.start({TESSARO_APP_PATH}));
    EXPECT_TRUE(waitUntil([] { return windowShown("Language / Bahasa"); })) << "no language question";
    EXPECT_FALSE(mainWindowShown());
    EXPECT_FALSE(home->music().exists()) << "nothing is installed before the answer";
    expectCleanQuit(app);
}

// "helpLang" alone counts as a choice, whatever its value; only "id" means Indonesian.
TEST_F(ApplicationStart, AStoredLanguageKeyAloneSkipsTheQuestion)
{
    for (const char* value : {"id", "ID", "id "})
    {
        SCOPED_TRACE(value);
        home.emplace();
        chooseLanguage(*home, juce::String("<VALUE name=\"helpLang\" val=\"") + value + "\"/>");
        quietStart(*home);
        ChildProgram app;
        ASSERT_TRUE(app.start({TESSARO_APP_PATH}));
        EXPECT_TRUE(waitUntil([] { return mainWindowShown(); }));
        EXPECT_FALSE(windowShown("Language / Bahasa"));
        expectCleanQuit(app);
    }
}

// The second copy only hands its start to the running one and ends; one main window stays.
TEST_F(ApplicationStart, ASecondStartEndsAndLeavesTheRunningCopy)
{
    chooseLanguage(*home, englishChosen);
    quietStart(*home);

    ChildProgram first;
    ASSERT_TRUE(first.start({TESSARO_APP_PATH}));
    ASSERT_TRUE(waitUntil([] { return mainWindowShown(); }));

    ChildProgram second;
    ASSERT_TRUE(second.start({TESSARO_APP_PATH}));
    EXPECT_EQ(second.waitForExit(20000), 0) << "the second copy ends by itself";
    EXPECT_TRUE(first.running());
    EXPECT_TRUE(mainWindowShown());

    expectCleanQuit(first);
}
