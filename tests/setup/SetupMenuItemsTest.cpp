// Every Setup menu item opens its window or changes its preference; the maintenance menu with Alt held;
// the About box from the toolbar and the Help menu.
#include <gtest/gtest.h>

#include "app/Lang.h"
#include "mainwindow/MainComponent.h"
#include "setup/AudioDevicePanel.h"
#include "setup/FaderMidi.h"
#include "support/Alerts.h"
#include "support/Artefacts.h"
#include "support/MainWindowRig.h"
#include "support/MenuItems.h"
#include "support/MessagePump.h"
#include "support/MixerSettingsFile.h"
#include "support/MouseEvents.h"
#include "support/ScopedEnvironment.h"
#include "support/SessionMain.h"
#include "support/SetupPlatformStandIn.h"
#include "support/TempHome.h"
#include "support/X11Support.h"
#include "setup/GlitchLogWindow.h"

namespace
{
/** Puts the interface language the menu changes back as it was. */
struct PreferencesGuard
{
    // Read when the guard is made, so the guard has to exist before a test touches the language,
    // which is process-wide and would otherwise carry over into later tests.
    int language = Lang::uiLanguage;
    ~PreferencesGuard()
    {
        Lang::uiLanguage = language;
        // Takes no language argument, so it comes after the index has been put back.
        Lang::installJuceStrings();
    }
};

// GoogleTest makes a new fixture for each test, so each one starts with a window and a home of its
// own.
class SetupMenuItems : public ::testing::Test
{
protected:
    MainComponent& main() const { return *rig.main; }
    // Looks the key up under the rig's home instead of asking the window, so a choice that changed
    // only in memory fails the check.
    juce::String saved(const char* key) const { return MixerSettingsFile::saved(rig.home, key); }
    /** The window's set-up asks this desktop from here on. */
    SetupPlatformStandIn& standInDesktop()
    {
        main().setupControl().usePlatform(desktop);
        return desktop;
    }

    // Members go in reverse order: the window first, then the desktop it may still refer to, and
    // the language is put back last, when no window is left.
    PreferencesGuard guard;
    SetupPlatformStandIn desktop;
    MainWindowRig rig;
};
} // namespace

TEST_F(SetupMenuItems, WithAltHeldOnlyTheGlitchLogAndResetAreOffered)
{
    auto& desk = standInDesktop();
    desk.alt = true;
    const auto menu = main().setupMenu();
    EXPECT_EQ(MenuItems::topLevelTexts(menu),
              juce::StringArray({"Show Audio Glitch Log (clicks / pops)", "Reset"}));
    // The same ids in the same order as the texts above: 4 is the glitch log and 1950 the reset.
    EXPECT_EQ(MenuItems::ids(menu), juce::Array<int>({4, 1950}));

    main().handleSetupMenuResult(MainComponent::setupGlitchLogItem);
    const auto revealed = desk.revealed;
    EXPECT_EQ(revealed, MainComponent::audioDiagnosticsFile());
    EXPECT_TRUE(revealed.getFullPathName().endsWith("TessaroNomi/AudioDiagnostics.txt"));
    EXPECT_TRUE(revealed.loadFileAsString().startsWith("Tessaro audio diagnostics\r\n"));

    main().handleSetupMenuResult(MainComponent::setupResetItem);
    ASSERT_NE(main().getResetWindow(), nullptr);
    EXPECT_TRUE(main().getResetWindow()->isVisible());

    // The menu is built anew at each call, so letting go of Alt takes effect at the next one. Any
    // count above 10 tells the full menu from the two-item one.
    desk.alt = false;
    EXPECT_GT(main().setupMenu().getNumItems(), 10);
}

TEST_F(SetupMenuItems, TheWindowItemsOpenTheirWindows)
{
    main().handleSetupMenuResult(MainComponent::setupRecordingItem);
    ASSERT_NE(main().getRecordingSetupWindow(), nullptr);
    EXPECT_TRUE(main().getRecordingSetupWindow()->isVisible());

    main().handleSetupMenuResult(MainComponent::setupAudioDeviceItem);
    // Asks for the component afresh at each poll. The first wait must succeed before the second,
    // which calls through the pointer; a failed ASSERT leaves the test before that.
    auto selector = [&] { return main().setupControl().audioDeviceSelector(); };
    ASSERT_TRUE(pumpMessagesUntil([&] { return selector() != nullptr; }, 5000));
    ASSERT_TRUE(pumpMessagesUntil([&] { return selector()->isShowing(); }, 5000));
    auto* panel = dynamic_cast<AudioDevicePanel*>(selector());
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(panel->selector(), nullptr) << "the framework's selector, with its channel and MIDI lists";
    EXPECT_EQ(panel->getBounds().getWidth(), 500);
    EXPECT_EQ(panel->getBounds().getHeight(), 480);
    juce::StringArray captions;
    // A std::function, because the lambda calls itself by name to go down through the children. It
    // gathers the text of every label at any depth, as the captions sit inside the selector and
    // not directly in the panel.
    std::function<void(juce::Component&)> collect = [&](juce::Component& c)
    {
        if (auto* label = dynamic_cast<juce::Label*>(&c))
            captions.add(label->getText());
        for (auto* child : c.getChildren())
            collect(*child);
    };
    collect(*panel);
    EXPECT_TRUE(captions.contains("Active MIDI inputs:")) << captions.joinIntoString("|");
    EXPECT_TRUE(captions.contains("MIDI Output:")) << captions.joinIntoString("|");
    const auto image = panel->createComponentSnapshot(panel->getLocalBounds(), true, 1.0f);
    // Checks only that the picture was written; its pixels are compared with nothing.
    EXPECT_TRUE(saveArtefact(image, "setup/audio-device-panel").existsAsFile());

    main().handleSetupMenuResult(MainComponent::setupHardwareItem);
    ASSERT_NE(main().getHardwareWindow(), nullptr);
}

TEST_F(SetupMenuItems, WheelAndKnobPreferencesAreSwitchedTickedAndStored)
{
    const auto& preferences = main().userPreferences();
    // The item flips the value, so the test must start from false: from true the same click would
    // store "0".
    ASSERT_FALSE(preferences.reverseWheel());
    main().handleSetupMenuResult(MainComponent::setupReverseWheelItem);
    EXPECT_TRUE(preferences.reverseWheel());
    EXPECT_EQ(saved("reverseWheel"), "1");
    EXPECT_TRUE(MenuItems::find(main().setupMenu(), MainComponent::setupReverseWheelItem)->isTicked);

    main().handleSetupMenuResult(MainComponent::setupKnobsVerticalItem);
    EXPECT_TRUE(preferences.knobDragVertical());
    EXPECT_EQ(saved("knobDragVertical"), "1");
    auto menu = main().setupMenu();
    EXPECT_TRUE(MenuItems::find(menu, MainComponent::setupKnobsVerticalItem)->isTicked);
    EXPECT_FALSE(MenuItems::find(menu, MainComponent::setupKnobsHorizontalItem)->isTicked);
    // The two knob items set one boolean between them: vertical stores "1" and horizontal "0".
    // Choosing the one therefore has to untick the other.
    main().handleSetupMenuResult(MainComponent::setupKnobsHorizontalItem);
    EXPECT_FALSE(preferences.knobDragVertical());
    EXPECT_EQ(saved("knobDragVertical"), "0");
}

// Guards against one window's wheel choice turning the controls of another window round, and against a
// control already open keeping the direction it had when it was made.
TEST(SetupMenuWindows, TheWheelChoiceOfOneWindowTurnsOnlyItsOwnControlsAndComesBackAtTheNextStart)
{
    PreferencesGuard guard;
    X11Support::tolerateXErrors();
    // Declared before the windows, so it outlives all three of them.
    TempHome home;
    auto first = std::make_unique<SessionMain>();
    auto second = std::make_unique<SessionMain>();
    // Sets the pan to 0 first, so each call returns the effect of a single wheel move, 4 or -4,
    // whatever earlier calls left behind.
    const auto turn = [](MainComponent& main)
    {
        auto& pan = main.getStrips().front()->panKnob();
        pan.setPan(0.0);
        // The braces zero the other fields, so deltaY alone decides the direction.
        juce::MouseWheelDetails wheel{};
        wheel.deltaY = -0.25f;
        pan.mouseWheelMove(
            mouseEventOn(pan, {pan.getWidth() / 2.0f, 2.0f}, juce::ModifierKeys::shiftModifier), wheel);
        return pan.getPan();
    };
    ASSERT_EQ(turn(*first), 4.0) << "a negative delta moves the pan right";
    ASSERT_EQ(turn(*second), 4.0);

    first->handleSetupMenuResult(MainComponent::setupReverseWheelItem);
    EXPECT_EQ(turn(*first), -4.0) << "the open window's knob turns the other way at once";
    EXPECT_EQ(turn(*second), 4.0) << "the other window keeps its own choice";
    EXPECT_FALSE(MenuItems::find(second->setupMenu(), MainComponent::setupReverseWheelItem)->isTicked);

    // Both windows are gone before the next one starts. The second closes last with its own choice
    // still unreversed, and that must not replace what the first one stored.
    first.reset();
    second.reset();
    auto next = std::make_unique<SessionMain>();
    EXPECT_TRUE(next->userPreferences().reverseWheel()) << "the stored choice comes back";
    EXPECT_EQ(turn(*next), -4.0);
}

TEST_F(SetupMenuItems, APanLawOfMinusFourAndAHalfTicksOneItem)
{
    // The offset counts from the first pan law item, so 3 gives id 103 and -4.5 dB. The loop then
    // goes through all seven ids, 100 to 106, and expects a tick at 103 alone.
    main().handleSetupMenuResult(MainComponent::setupPanLawBase + 3);
    EXPECT_FLOAT_EQ(main().getEngine().effectSwitches().panLawDb.load(), -4.5f);
    const auto menu = main().setupMenu();
    for (int id = 100; id <= 106; ++id)
        EXPECT_EQ(MenuItems::find(menu, id)->isTicked, id == 103) << id;
    EXPECT_EQ(MenuItems::find(menu, 103)->text, "-4.5 dB");
}

TEST_F(SetupMenuItems, TheLanguageInUseAsksNothingAndAnotherIsKeptAndAnnounced)
{
    // Set directly and not through the menu, so that English is already in use when its item is
    // chosen.
    Lang::uiLanguage = 0;
    main().handleSetupMenuResult(MainComponent::setupEnglishItem);
    // An alert that was only posted would not be counted yet, so the queue is run before checking
    // that there is none.
    pumpPostedMessages();
    EXPECT_EQ(Alerts::count(), 0);
    EXPECT_TRUE(MenuItems::find(main().setupMenu(), MainComponent::setupEnglishItem)->isTicked);

    main().handleSetupMenuResult(MainComponent::setupIndonesianItem);
    EXPECT_EQ(Lang::uiLanguage, 1);
    EXPECT_EQ(saved("helpLang"), "id");
    ASSERT_TRUE(Alerts::waitForCount(1));
    // The language has already changed here, so the expected title goes through the same
    // translation instead of being the English text.
    EXPECT_EQ(Alerts::top()->getName(), Lang::tr("Language changed"));
    EXPECT_TRUE(MenuItems::find(main().setupMenu(), MainComponent::setupIndonesianItem)->isTicked);
    Alerts::closeAll();
    main().handleSetupMenuResult(MainComponent::setupEnglishItem);
    EXPECT_EQ(saved("helpLang"), "en");
}

TEST_F(SetupMenuItems, TheAboutBoxOpensOnceFromTheToolbarAndTheHelpMenu)
{
    // triggerClick only posts the click, so the box appears once messages have been pumped.
    main().getMenuButton(5).triggerClick();
    ASSERT_TRUE(pumpMessagesUntil([&] { return main().getAboutBox() != nullptr; }, 5000));
    auto* box = main().getAboutBox();
    // Asking again while the box is open must keep the same one, hence the comparison of pointers.
    main().showAbout();
    EXPECT_EQ(main().getAboutBox(), box);
    ASSERT_TRUE(pumpMessagesUntil([&] { return box->isShowing(); }, 5000));
    const auto image = box->createComponentSnapshot(box->getLocalBounds(), true, 1.0f);
    EXPECT_TRUE(saveArtefact(image, "setup/about-box").existsAsFile());

    // A click closes it; the Help menu's item opens a new one.
    juce::Component::SafePointer<juce::Component> closing(box);
    box->mouseDown(mouseEventOn(*box, {20.0f, 20.0f}));
    // Waits for two things: the window no longer names the box, and the component itself has been
    // deleted, which clears the SafePointer. The raw pointer must not be used from here on.
    ASSERT_TRUE(
        pumpMessagesUntil([&] { return main().getAboutBox() == nullptr && closing == nullptr; }, 10000));
    EXPECT_TRUE(main().handleHelpMenuResult(MainComponent::helpMenuAbout));
    EXPECT_NE(main().getAboutBox(), nullptr);

    // Esc at the mixer closes it at once, wherever the keyboard focus is; with Shift it is not the close key.
    EXPECT_FALSE(
        main().keyPressed(juce::KeyPress(juce::KeyPress::escapeKey, juce::ModifierKeys::shiftModifier, 0)));
    EXPECT_NE(main().getAboutBox(), nullptr);
    // The key goes to the main component and not to the box, and no messages are pumped before the
    // next check.
    EXPECT_TRUE(main().keyPressed(juce::KeyPress(juce::KeyPress::escapeKey)));
    EXPECT_EQ(main().getAboutBox(), nullptr);
}

namespace
{
/** An `xdg-open` of the test's own, first on the search path: it notes what it was given and ends with
    the exit status given. */
struct FakeOpener
{
    explicit FakeOpener(int exitStatus)
    {
        // createTempFile only picks an unused name, so the folder has to be made before the script
        // can be written.
        folder.createDirectory();
        // The script writes to a ".part" file and then renames it, so a test waiting for the final
        // name never reads half a text. The last argument asks for plain "\n" line ends: JUCE's
        // default "\r\n" would leave a carriage return after /bin/sh and the script would not
        // start.
        script.replaceWithText("#!/bin/sh\nprintf '%s' \"$1\" > \"" + given.getFullPathName() +
                                   ".part\"\nmv \"" + given.getFullPathName() + ".part\" \"" +
                                   given.getFullPathName() + "\"\nexit " + juce::String(exitStatus) + "\n",
                               false, false, "\n");
        script.setExecutePermission(true);
    }
    // The body runs before the members are destroyed, so the folder is deleted first and the
    // search path put back after it.
    ~FakeOpener() { folder.deleteRecursively(); }

    juce::File folder = juce::File::createTempFile("opener");
    juce::File script = folder.getChildFile("xdg-open");
    // Inside the folder, so that it goes with it.
    juce::File given = folder.getChildFile("given");
    // The folder comes first, so this xdg-open is found before an installed one. The system
    // folders stay on the path because the script itself needs mv.
    std::unique_ptr<ScopedEnvironment> path = std::make_unique<ScopedEnvironment>(
        "PATH", (folder.getFullPathName() + ":/usr/bin:/bin").toRawUTF8());
};

// Returns the first visible log window among the desktop's top-level components, or null. Hidden
// ones are passed over, and the caller does not own the result.
GlitchLogWindow* shownGlitchLog()
{
    for (int i = 0; i < juce::Desktop::getInstance().getNumComponents(); ++i)
        if (auto* w = dynamic_cast<GlitchLogWindow*>(juce::Desktop::getInstance().getComponent(i)))
            if (w->isVisible())
                return w;
    return nullptr;
}
} // namespace

// Guards against the glitch log being written and then shown nowhere when the desktop opens no file
// manager.
TEST_F(SetupMenuItems, TheGlitchLogShowsInAWindowOfItsOwnWhenTheDesktopCannotOpenIt)
{
    juce::Array<juce::File> openersFiles;
    {
        FakeOpener opener(0);
        ASSERT_TRUE(opener.script.existsAsFile()) << opener.script.getFullPathName();
        main().handleSetupMenuResult(MainComponent::setupGlitchLogItem);
        // The opener runs as a process of its own, so its note may come some time after the item
        // was handled.
        ASSERT_TRUE(pumpMessagesUntil([&] { return opener.given.existsAsFile(); }, 20000));
        EXPECT_EQ(opener.given.loadFileAsString(),
                  MainComponent::audioDiagnosticsFile().getParentDirectory().getFullPathName());
        // Copies of the paths, as the opener and its folder end with this block and the loop below
        // checks that nothing stayed behind.
        openersFiles = {opener.folder, opener.given};
    }
    for (const auto& file : openersFiles)
        EXPECT_FALSE(file.exists()) << "the opener left " << file.getFullPathName();
    // Two different failing statuses, so that the window does not hang on one particular number.
    for (const int status : {3, 4})
    {
        FakeOpener opener(status);
        main().handleSetupMenuResult(MainComponent::setupGlitchLogItem);
        ASSERT_TRUE(pumpMessagesUntil([&] { return shownGlitchLog() != nullptr; }, 20000)) << status;
        auto* window = shownGlitchLog();
        EXPECT_EQ(window->getName(), "Audio Glitch Log");
        EXPECT_TRUE(window->logText().getText().startsWith("Tessaro audio diagnostics"));
        EXPECT_TRUE(window->logText().isReadOnly());
        EXPECT_EQ(window->pathLabel().getText(),
                  "Saved as: " + MainComponent::audioDiagnosticsFile().getFullPathName());
        saveArtefact(window->getContentComponent()->createComponentSnapshot(
                         window->getContentComponent()->getLocalBounds()),
                     "setup/glitch-log-window");
        // The window must be gone before the next round, or that round's wait would end at once on
        // the old one.
        window->closeButtonPressed();
        EXPECT_EQ(shownGlitchLog(), nullptr);
    }
    // No opener at all on the search path.
    const auto empty = juce::File::createTempFile("no-opener");
    empty.createDirectory();
    {
        ScopedEnvironment path("PATH", empty.getFullPathName().toRawUTF8());
        main().handleSetupMenuResult(MainComponent::setupGlitchLogItem);
    }
    // EXPECT and not ASSERT, so the empty folder is still deleted when no window appears.
    EXPECT_TRUE(pumpMessagesUntil([&] { return shownGlitchLog() != nullptr; }, 20000));
    empty.deleteRecursively();
}
