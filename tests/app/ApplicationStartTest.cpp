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

/** A project of one scene with a master channel, its stored device set-up the given text (escaped into
    its string). */
juce::String projectWithDeviceText(const juce::String& deviceText)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict><key>app</key>"
           "<string>Tessaro</string><key>version</key><integer>1</integer><key>activeScene</key>"
           "<integer>0</integer><key>scenes</key><array><dict><key>name</key><string>Stage</string>"
           "<key>state</key><dict><key>strips</key><array><dict><key>type</key><integer>4</integer>"
           "<key>index</key><integer>1</integer><key>name</key><string>Master</string></dict></array>"
           "<key>audioDevice</key><string>" +
           deviceText.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;") +
           "</string></dict></dict></array></dict></plist>\n";
}

/** The program's own settings as `quietStart` writes them, with a most recent project and more values. */
void startSettings(const TempHome& home, const juce::File& recent, const juce::String& values = {})
{
    writeFile(home.file(".config/TessaroNomi/Tessaro Nomi.settings"),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES><VALUE name=\"updateAuto\" val=\"0\"/>"
              "<VALUE name=\"recentFiles\" val=\"" +
                  recent.getFullPathName() + "\"/>" + values + "</PROPERTIES>\n");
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

// Guards against a project whose stored device text makes the framework's reader loop for ever: the start
// hung at its splash then, and so did every later one. The deadline makes a hang a failure.
TEST_F(ApplicationStart, AMostRecentProjectWhoseDeviceTextHangsAReaderOpens)
{
    chooseLanguage(*home, englishChosen);
    quietStart(*home);
    const auto project = home->file("Stage.vellnomi");
    writeFile(project, projectWithDeviceText(
                           "<DEVICESETUP deviceType=\"JACK\"><MIDIINPUT><?x?>t</MIDIINPUT></DEVICESETUP>"));
    startSettings(*home, project);

    ChildProgram app;
    ASSERT_TRUE(app.start({TESSARO_APP_PATH}));
    EXPECT_TRUE(waitUntil([] { return windowShown("Tessaro Nomi - Stage"); }, 60000)) << "the start hangs";
    expectCleanQuit(app);
}

// Guards against one broken most recent project greeting every start: it is set aside with its message,
// the default project opens, and the next start is an ordinary one.
TEST_F(ApplicationStart, AMostRecentProjectThatDoesNotOpenIsSetAsideOnce)
{
    chooseLanguage(*home, englishChosen);
    quietStart(*home);
    const auto project = home->file("Broken.vellnomi");
    writeFile(project, "not a project");
    startSettings(*home, project);

    ChildProgram app;
    ASSERT_TRUE(app.start({TESSARO_APP_PATH}));
    EXPECT_TRUE(waitUntil([] { return windowShown("Open Failed"); }));
    EXPECT_TRUE(waitUntil([] { return windowShown("Tessaro Nomi - My Preset"); }));
    expectCleanQuit(app);
    const auto settings = home->file(".config/TessaroNomi/Tessaro Nomi.settings").loadFileAsString();
    EXPECT_FALSE(settings.contains(project.getFullPathName())) << "off the recent list, so not tried again";
    EXPECT_TRUE(project.existsAsFile()) << "the file itself stays";
}

// A start that ended while opening its project (a hang the user ended, a crash) left a note: the next
// start opens the default project instead and says why.
TEST_F(ApplicationStart, AProjectWhoseOpeningNeverFinishedIsSetAside)
{
    chooseLanguage(*home, englishChosen);
    quietStart(*home);
    const auto project = home->file("Stage.vellnomi");
    writeFile(project, projectWithDeviceText("<DEVICESETUP/>"));
    startSettings(*home, project,
                  "<VALUE name=\"openingAtStart\" val=\"" + project.getFullPathName() + "\"/>");

    ChildProgram app;
    ASSERT_TRUE(app.start({TESSARO_APP_PATH}));
    EXPECT_TRUE(waitUntil([] { return windowShown("Project Set Aside"); }));
    EXPECT_TRUE(waitUntil([] { return windowShown("Tessaro Nomi - My Preset"); }));
    EXPECT_FALSE(windowShown("Tessaro Nomi - Stage"));
    expectCleanQuit(app);
    const auto settings = home->file(".config/TessaroNomi/Tessaro Nomi.settings").loadFileAsString();
    EXPECT_FALSE(settings.contains("openingAtStart"));
    EXPECT_FALSE(settings.contains(project.getFullPathName())) << "off the recent list";
}

// Guards against a settings file that the framework's reader loops on for ever: the program's and the
// edition's settings alike. The start goes on with what the file holds.
TEST_F(ApplicationStart, ASettingsFileThatWouldHangTheReaderDoesNotHangTheStart)
{
    const juce::String damaged =
        "<?xml version=\"1.0\"?><PROPERTIES><VALUE name=\"helpLang\" val=\"en\"/>"
        "<VALUE name=\"langChosen\" val=\"1\"><?x?>t</VALUE><VALUE name=\"updateAuto\" "
        "val=\"0\"/></PROPERTIES>";
    for (const char* name : {".config/Tessaro/Tessaro.settings", ".config/TessaroNomi/Tessaro Nomi.settings"})
    {
        SCOPED_TRACE(name);
        home.emplace();
        chooseLanguage(*home, englishChosen);
        quietStart(*home);
        writeFile(home->file(name), damaged);

        ChildProgram app;
        ASSERT_TRUE(app.start({TESSARO_APP_PATH}));
        EXPECT_TRUE(waitUntil([] { return mainWindowShown(); }, 60000)) << "the start hangs";
        EXPECT_FALSE(windowShown("Language / Bahasa")) << "the language chosen is still known";
        expectCleanQuit(app);
    }
}
