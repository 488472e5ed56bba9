/*
 * Exercises the visualiser's content component and its window through their own controls, checking
 * what they show, store and draw. Settings reach the content through the callbacks of a Host: a
 * test leaves them unset to see the defaults, backs them with a properties file to imitate a
 * restart, or sets single lambdas that capture what is stored. List and slider changes are sent
 * synchronously, but triggerClick only posts its click, so a test has to pump messages before it
 * looks at the result. The window tests need a display, and the last one also reads back a picture
 * of the screen.
 */
#include "engine/BeatClock.h"
#include "support/BeatClockGuard.h"
#include "support/MessagePump.h"
#include "support/MixerSettingsFile.h"
#include "support/TempHome.h"
#include "support/X11Support.h"
#include "visualiser/ui/VisualiserCanvas.h"
#include "visualiser/ui/VisualiserContent.h"
#include "visualiser/ui/VisualiserModes.h"

#include <gtest/gtest.h>

#include <memory>

using VisualiserUi::Content;
using VisualiserUi::Host;
using VisualiserUi::Window;

namespace
{
/** A host that keeps every setting in a properties file in a temporary home, saved at each change, as
    the main window keeps the mixer's settings. */
struct FileHost
{
    // Keeps a reference to the home, so the home has to outlive this host.
    explicit FileHost(const TempHome& home) : home(home) { reopen(); }

    // Replaces the file object by one freshly read from the same path. A Host made earlier still
    // points at the old object and must not be used after this.
    void reopen()
    {
        MixerSettingsFile::location(home).getParentDirectory().createDirectory();
        file = std::make_unique<juce::PropertiesFile>(MixerSettingsFile::location(home),
                                                      MixerSettingsFile::options());
    }

    // The callbacks hold a plain pointer to the current file, so this object must outlive the
    // content that uses them. The tests get that by declaring the FileHost before the Content,
    // which is then destroyed first.
    Host make()
    {
        Host h;
        auto* f = file.get();
        // Copied into each save callback, so it may outlive this call. The key is kept as a bare
        // pointer, which works because the callers pass string literals.
        auto store = [f](const char* key, const juce::var& value)
        {
            f->setValue(key, value);
            f->saveIfNeeded();
        };
        // The second argument of each getter is what a first run sees while the key is absent.
        h.loadMode = [f] { return f->getIntValue("visMode", 0); };
        h.saveMode = [store](int m) { store("visMode", m); };
        h.loadFollowBpm = [f] { return f->getBoolValue("visFollowBpm", false); };
        h.saveFollowBpm = [store](bool on) { store("visFollowBpm", on); };
        h.loadTempoSource = [f] { return f->getIntValue("visTempoSource", 0); };
        h.saveTempoSource = [store](int s) { store("visTempoSource", s); };
        // Properties hold doubles, not floats. The value is narrowed here, so 1.6 comes back as
        // 1.6f and the restart test compares it within a tolerance.
        h.loadIntensity = [f] { return (float) f->getDoubleValue("visIntensity", 1.0); };
        h.saveIntensity = [store](float v) { store("visIntensity", v); };
        h.loadAutoCycle = [f] { return f->getBoolValue("visAuto", false); };
        h.saveAutoCycle = [store](bool on) { store("visAuto", on); };
        h.loadAutoEvery = [f] { return f->getIntValue("visAutoEvery", 1); };
        h.saveAutoEvery = [store](int e) { store("visAutoEvery", e); };
        return h;
    }

    const TempHome& home;
    std::unique_ptr<juce::PropertiesFile> file;
};

} // namespace

TEST(VisualiserContent, WithNoSettingsItOpensOnAuroraWithAutoCycleOffEvery15sAndIntensityOne)
{
    // No callback is set, so the content must manage without any of them and fall back on its own
    // defaults.
    Content content(Host{});
    EXPECT_EQ(content.canvas().getMode(), 0);
    EXPECT_EQ(content.modeList.getText(), "Aurora");
    EXPECT_FALSE(content.autoButton.getToggleState());
    EXPECT_EQ(content.intervalList.getText(), "Every 15 s");
    EXPECT_FALSE(content.followButton.getToggleState());
    EXPECT_FALSE(content.canvas().getFollowBpm());
    EXPECT_EQ(content.tempoSourceList.getText(), "Tempo: Tessaro");
    EXPECT_DOUBLE_EQ(content.intensitySlider.getValue(), 1.0);
    EXPECT_FLOAT_EQ(content.canvas().getIntensity(), 1.0f);
    // The readout stays empty until the first tick, which the test calls itself instead of waiting
    // for a timer.
    EXPECT_TRUE(content.tempoLabel.getText().isEmpty());
    content.tick();
    // Built from the tempo the canvas holds, so the check does not depend on what that tempo is;
    // only the one decimal and the unit are fixed.
    EXPECT_EQ(content.tempoLabel.getText(),
              juce::String(content.canvas().getAnalysis().tempoBpm.load(), 1) + " BPM");
    EXPECT_EQ(content.getWidth(), 760);
    EXPECT_EQ(content.getHeight(), 500);
}

TEST(VisualiserContent, ModeAutoCycleFollowBpmIntensityAndTempoSourceAreKeptAcrossARestart)
{
    TempHome home;
    {
        // The inner scope is the first run: leaving it destroys the content and then the file
        // object, so only what reached the disk is left.
        FileHost files(home);
        Content content(files.make());
        // List ids start at 1 and modes at 0: id 8 is mode 7, which is the "7" looked for in the
        // file below.
        content.modeList.setSelectedId(8, juce::sendNotificationSync); // Particle Fountain
        content.followButton.triggerClick();
        content.intensitySlider.setValue(1.6, juce::sendNotificationSync);
        content.intervalList.setSelectedId(4, juce::sendNotificationSync);
        content.tempoSourceList.setSelectedId(2, juce::sendNotificationSync);
        // Comes after the mode choice, because choosing a mode switches Auto-cycle off again.
        content.autoButton.triggerClick();
        // Both clicks are still queued here; without this they would not have been handled before
        // the first run ends.
        pumpPostedMessages();
        EXPECT_TRUE(content.autoButton.getToggleState());
        EXPECT_TRUE(content.followButton.getToggleState());
    }
    // A new start reads the file from disk.
    FileHost files(home);
    // Reads the raw text, so the stored form itself is checked and not only that loading undoes
    // saving.
    EXPECT_EQ(files.file->getValue("visMode"), "7");
    Content content(files.make());
    EXPECT_EQ(content.canvas().getMode(), 7);
    EXPECT_EQ(content.modeList.getText(), "Particle Fountain");
    EXPECT_TRUE(content.autoButton.getToggleState());
    EXPECT_EQ(content.intervalList.getText(), "Every 16 beats");
    EXPECT_TRUE(content.followButton.getToggleState());
    EXPECT_TRUE(content.canvas().getFollowBpm());
    EXPECT_NEAR(content.intensitySlider.getValue(), 1.6, 1e-6);
    EXPECT_NEAR(content.canvas().getIntensity(), 1.6f, 1e-6f);
    // The tempo source is shifted like the mode: list id 2 is source 1.
    EXPECT_EQ(content.canvas().getTempoSource(), 1);
    EXPECT_EQ(content.tempoSourceList.getText(), "Tempo: from source");
}

TEST(VisualiserContent, ChoosingAutoCycleInTheListSwitchesItOnAndChoosingAModeSwitchesItOffAndStoresIt)
{
    TempHome home;
    FileHost files(home);
    Content content(files.make());
    // Ids 1 to 16 are the modes; 17 is the Auto-cycle entry behind them, which is an action and
    // not a mode.
    content.modeList.setSelectedId(17, juce::sendNotificationSync);
    EXPECT_TRUE(content.autoButton.getToggleState());
    EXPECT_EQ(content.modeList.getSelectedId(), 1); // back to showing the current mode
    EXPECT_TRUE(files.file->getBoolValue("visAuto"));
    content.modeList.setSelectedId(13, juce::sendNotificationSync);
    EXPECT_FALSE(content.autoButton.getToggleState());
    // The default is true on purpose: if the key were missing this would fail, so it proves that
    // false was written.
    EXPECT_FALSE(files.file->getBoolValue("visAuto", true));
    EXPECT_EQ(files.file->getIntValue("visMode"), 12);
    EXPECT_EQ(content.canvas().getMode(), 12);
    // "<" from Aurora wraps to Mandala.
    content.modeList.setSelectedId(1, juce::sendNotificationSync);
    // From mode 0 one step back has to give 15, not -1.
    content.previousButton.triggerClick();
    pumpPostedMessages();
    EXPECT_EQ(content.canvas().getMode(), 15);
    EXPECT_EQ(files.file->getIntValue("visMode"), 15);
}

TEST(VisualiserContent, AutoCycleEvery16BeatsAtATempoAbove300StepsEvery3200MsAndANextPressRestartsIt)
{
    BeatClockGuard guard;
    BeatClock::bpm().store(400.0f); // limited to 300 BPM: 16 beats last 3.2 s
    Host host;
    // Starts on the last mode, so that one press of Next also shows the wrap to mode 0.
    host.loadMode = [] { return 15; };
    host.loadAutoEvery = [] { return 3; };
    host.loadAutoCycle = [] { return true; };
    // Shared because the host is moved into the content while the test still reads the value; -1
    // stands for nothing stored yet.
    auto stored = std::make_shared<int>(-1);
    host.saveMode = [stored](int m) { *stored = m; };
    Content content(std::move(host));
    // Brings the tempo into the analysis at once. The timing below rests on the limited 300 BPM
    // (16 x 60 / 300 = 3.2 s), hence the ASSERT after it.
    content.canvas().analyseNow();
    ASSERT_FLOAT_EQ(content.canvas().getAnalysis().tempoBpm.load(), 300.0f);
    // Uses up 1.5 s of the 3.2 s. Had the press below not restarted the interval, the next step
    // would follow after about 1.7 s and miss the 3150 ms bound.
    pumpMessages(1500);
    EXPECT_EQ(content.canvas().getMode(), 15);
    content.nextButton.triggerClick(); // Mandala to Aurora, and the 3.2 s start again
    ASSERT_TRUE(pumpMessagesUntil([&] { return content.canvas().getMode() == 0; }, 2000));
    // Taken once the pump has noticed the new mode, slightly after the interval really restarted,
    // so the bound is 50 ms short of 3200.
    const double pressed = juce::Time::getMillisecondCounterHiRes();
    ASSERT_TRUE(pumpMessagesUntil([&] { return content.canvas().getMode() == 1; }, 10000));
    EXPECT_GE(juce::Time::getMillisecondCounterHiRes() - pressed, 3150.0);
    EXPECT_EQ(content.modeList.getText(), "Nebula");
    // The 0 comes from the Next press; a stored Auto-cycle step would have replaced it by 1.
    EXPECT_EQ(*stored, 0) << "an Auto-cycle step is not stored";
}

TEST(VisualiserContent, TheTempoReadoutSaysLockOrFindingWhenTheTempoComesFromTheSource)
{
    Host host;
    host.loadTempoSource = [] { return 1; };
    // Shared with the callback, so the lock can be switched on later without building a new
    // content.
    auto locked = std::make_shared<bool>(false);
    host.monitorTempo = [locked]
    {
        AudioEngine::MonitorTempo t;
        t.bpm = 123.4f;
        t.locked = *locked;
        return t;
    };
    Content content(std::move(host));
    // The order matters: the analysis fetches the tempo from the host, and the tick then writes it
    // to the label.
    content.canvas().analyseNow();
    content.tick();
    EXPECT_EQ(content.tempoLabel.getText(), "123.4 BPM, finding");
    *locked = true;
    content.canvas().analyseNow();
    content.tick();
    EXPECT_EQ(content.tempoLabel.getText(), "123.4 BPM, lock");
    // The description is what assistive technology reads, so it has to follow the visible text.
    EXPECT_EQ(content.tempoLabel.getDescription(), "123.4 BPM, lock");
}

// A content width and whether it is wide enough for the two-row layout; false means the four
// stacked rows.
struct LayoutCase
{
    int width;
    bool twoRows;
};

class VisualiserContentLayout : public ::testing::TestWithParam<LayoutCase>
{
};

TEST_P(VisualiserContentLayout, NarrowerThan640StacksFourRowsAndHidesFollowFullScreenAndIntensity)
{
    const auto [width, twoRows] = GetParam();
    Content content(Host{});
    content.setSize(width, 480);
    EXPECT_EQ(content.followButton.isVisible(), twoRows);
    EXPECT_EQ(content.fullScreenButton.isVisible(), twoRows);
    EXPECT_EQ(content.intensityLabel.isVisible(), twoRows);
    EXPECT_TRUE(content.modeList.isVisible());
    // The slider stays at either width; of the intensity controls only its label goes.
    EXPECT_TRUE(content.intensitySlider.isVisible());
    const int canvasTop = content.canvas().getY();
    // Two rows: the second starts at 43 and is 28 high, so it ends at 71, and 5 more give 76. Four
    // rows of 30 each give 120.
    EXPECT_EQ(canvasTop, twoRows ? 76 : 120);
    EXPECT_EQ(content.canvas().getBottom(), 480);
    if (twoRows)
    {
        EXPECT_EQ(content.pinButton.getBounds(), juce::Rectangle<int>(width - 60, 5, 52, 28));
        EXPECT_EQ(content.autoButton.getBounds(), juce::Rectangle<int>(8, 43, 100, 28));
        EXPECT_EQ(content.modeList.getBounds(), juce::Rectangle<int>(42, 5, 190, 28));
    }
    else
    {
        EXPECT_EQ(content.pinButton.getBounds(), juce::Rectangle<int>(width - 54, 2, 50, 26));
        EXPECT_EQ(content.sourceList.getY(), 32);
        EXPECT_EQ(content.intervalList.getBounds(), juce::Rectangle<int>(4, 62, 124, 26));
        EXPECT_EQ(content.intensitySlider.getY(), 92);
    }
    // Hiding the controls must hand their space to the picture in both layouts.
    content.setControlsShown(false);
    EXPECT_EQ(content.canvas().getBounds(), content.getLocalBounds());
    EXPECT_FALSE(content.modeList.isVisible());
}

// 639 and 640 lie on either side of the switch, so a comparison off by one fails here.
INSTANTIATE_TEST_SUITE_P(Widths, VisualiserContentLayout,
                         ::testing::Values(LayoutCase{639, false}, LayoutCase{640, true},
                                           LayoutCase{900, true}, LayoutCase{400, false}));

TEST(VisualiserContent, EscapeLeavesFullScreenOnlyWhileTheControlsAreHidden)
{
    Content content(Host{});
    int toggles = 0;
    content.onToggleFullScreen = [&toggles] { ++toggles; };
    // An unhandled key returns false, which leaves Escape to others while the controls are shown.
    EXPECT_FALSE(content.keyPressed(juce::KeyPress(juce::KeyPress::escapeKey)));
    content.setControlsShown(false);
    EXPECT_FALSE(
        content.keyPressed(juce::KeyPress(juce::KeyPress::escapeKey, juce::ModifierKeys::shiftModifier, 0)));
    // Only the plain key counts: the press with Shift just before left the counter alone, so it
    // stands at 1.
    EXPECT_TRUE(content.keyPressed(juce::KeyPress(juce::KeyPress::escapeKey)));
    EXPECT_EQ(toggles, 1);
}

TEST(VisualiserWindow, StoredBoundsTextIsSplitAtCommasSemicolonsAndWhiteSpace)
{
    EXPECT_EQ(Window::parseBounds("10 20 300 400"), juce::Rectangle<int>(10, 20, 300, 400));
    EXPECT_EQ(Window::parseBounds("10,20;300\t400\n"), juce::Rectangle<int>(10, 20, 300, 400));
    // Missing numbers become 0, which leaves a rectangle without a size.
    EXPECT_EQ(Window::parseBounds("5 6"), juce::Rectangle<int>(5, 6, 0, 0));
    EXPECT_EQ(Window::parseBounds(""), juce::Rectangle<int>());
}

TEST(VisualiserWindow, WithoutStoredBoundsItOpens720By480AndFullScreenLeavesTheStoredBoundsAlone)
{
    auto saved = std::make_shared<juce::Rectangle<int>>();
    Host host;
    host.saveBounds = [saved](juce::Rectangle<int> r) { *saved = r; };
    X11Support::tolerateXErrors();
    // "5 6" has no width or height, so it counts as no stored bounds and the default size is used.
    Window window(std::move(host), "5 6");
    EXPECT_EQ(window.getName(), "No input - Visualiser");
    EXPECT_EQ(window.getWidth(), 720);
    EXPECT_EQ(window.getHeight(), 480);
    EXPECT_TRUE(window.isVisible());
    window.setBounds(100, 120, 800, 520);
    // The move must have been stored before full screen starts, or a late save of it would look
    // like one caused by full screen.
    ASSERT_TRUE(pumpMessagesUntil([&] { return saved->getWidth() == 800; }, 5000));
    const auto before = *saved;
    window.toggleFullScreen();
    EXPECT_TRUE(window.content()->fullScreenButton.getToggleState());
    EXPECT_FALSE(window.content()->areControlsShown());
    // Gives a wrongly posted save of the full-screen bounds time to arrive before the comparison.
    pumpMessages(300);
    EXPECT_EQ(*saved, before);
    window.toggleFullScreen();
    EXPECT_TRUE(window.content()->areControlsShown());
    EXPECT_FALSE(window.content()->fullScreenButton.getToggleState());
}

TEST(VisualiserWindow, ItsCanvasDrawsThroughOpenGLOnTheDisplay)
{
    Host host;
    host.loadMode = [] { return 12; };
    X11Support::tolerateXErrors();
    Window window(std::move(host), "80 80 720 480");
    auto& canvas = window.content()->canvas();
    ASSERT_TRUE(pumpMessagesUntil([&] { return canvas.framesDrawn() >= 3; }, 30000))
        << "no frame drawn through OpenGL";
    // The window as the display server shows it, picture and all: the picture is drawn by OpenGL, so
    // only the server's copy of the screen holds it.
    ASSERT_TRUE(pumpMessagesUntil([&] { return window.content()->tempoLabel.getText().isNotEmpty(); }, 5000));
    // The label's repaint reaches the server while messages are handled: some frames later it shows.
    const int drawn = canvas.framesDrawn();
    ASSERT_TRUE(pumpMessagesUntil([&] { return canvas.framesDrawn() >= drawn + 10; }, 30000));
    const auto area = window.getScreenBounds();
    // Written to the artefact folder and not deleted by the test, so the picture can be looked at
    // after a failure.
    const auto file = juce::File(TESSARO_ARTEFACT_DIR).getChildFile("visualiser/window-cybergrid.png");
    file.getParentDirectory().createDirectory();
    juce::ChildProcess grab;
    // Grabs the root window cropped to this window's area, given as width x height + x + y, for
    // example 720x480+80+80.
    ASSERT_TRUE(
        grab.start(juce::StringArray{"import", "-window", "root", "-crop",
                                     juce::String(area.getWidth()) + "x" + juce::String(area.getHeight()) +
                                         "+" + juce::String(area.getX()) + "+" + juce::String(area.getY()),
                                     "png:" + file.getFullPathName()}));
    ASSERT_TRUE(grab.waitForProcessToFinish(30000));
    const auto shot = juce::ImageFileFormat::loadFrom(file);
    ASSERT_TRUE(shot.isValid());
    // The sun of the Cyber Grid stands in the upper middle of the picture, the neon floor below it.
    const int pictureTop = 76, pictureHeight = shot.getHeight() - pictureTop;
    // For a shot of 720 by 480 this is the point (360, 197): the picture is 404 high, 30 percent
    // of it is 121, and 76 is added for the controls.
    const auto sun = shot.getPixelAt(shot.getWidth() / 2, pictureTop + pictureHeight * 30 / 100);
    EXPECT_GT(sun.getRed(), 200) << sun.toDisplayString(false);
    EXPECT_GT(sun.getGreen(), 120) << sun.toDisplayString(false);
    // Just inside the picture's top left corner, away from the sun: dark, and more blue than
    // green.
    const auto sky = shot.getPixelAt(8, pictureTop + 8);
    EXPECT_LT(sky.getGreen(), 60) << sky.toDisplayString(false);
    EXPECT_GT(sky.getBlue(), sky.getGreen()) << sky.toDisplayString(false);
}
