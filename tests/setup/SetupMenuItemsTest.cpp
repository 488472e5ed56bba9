// Every Setup menu item opens its window or changes its preference; the maintenance menu with Alt held;
// the About box from the toolbar and the Help menu.
#include <gtest/gtest.h>

#include "app/KnobSteps.h"
#include "app/Lang.h"
#include "engine/MixSwitches.h"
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

namespace
{
/** Puts the process-wide preferences the menu changes back as they were. */
struct PreferencesGuard
{
    bool wheel = reverseWheel, knobs = knobDragVertical;
    int language = Lang::uiLanguage;
    float panLaw = MixSwitches::panLawDb().load();
    ~PreferencesGuard()
    {
        reverseWheel = wheel;
        knobDragVertical = knobs;
        Lang::uiLanguage = language;
        Lang::installJuceStrings();
        MixSwitches::panLawDb().store(panLaw);
    }
};

class SetupMenuItems : public ::testing::Test
{
protected:
    MainComponent& main() const { return *rig.main; }
    juce::String saved(const char* key) const { return MixerSettingsFile::saved(rig.home, key); }

    PreferencesGuard guard;
    MainWindowRig rig;
};
} // namespace

TEST_F(SetupMenuItems, WithAltHeldOnlyTheGlitchLogAndResetAreOffered)
{
    main().setupMenuAltHook = [] { return true; };
    const auto menu = main().setupMenu();
    EXPECT_EQ(MenuItems::topLevelTexts(menu),
              juce::StringArray({"Show Audio Glitch Log (clicks / pops)", "Reset"}));
    EXPECT_EQ(MenuItems::ids(menu), juce::Array<int>({4, 1950}));

    juce::File revealed;
    main().revealFileHook = [&](const juce::File& f) { revealed = f; };
    main().handleSetupMenuResult(MainComponent::setupGlitchLogItem);
    EXPECT_EQ(revealed, MainComponent::audioDiagnosticsFile());
    EXPECT_TRUE(revealed.getFullPathName().endsWith("TessaroNomi/AudioDiagnostics.txt"));
    EXPECT_TRUE(revealed.loadFileAsString().startsWith("Tessaro audio diagnostics\r\n"));

    main().handleSetupMenuResult(MainComponent::setupResetItem);
    ASSERT_NE(main().getResetWindow(), nullptr);
    EXPECT_TRUE(main().getResetWindow()->isVisible());

    main().setupMenuAltHook = [] { return false; };
    EXPECT_GT(main().setupMenu().getNumItems(), 10);
}

TEST_F(SetupMenuItems, TheWindowItemsOpenTheirWindows)
{
    main().handleSetupMenuResult(MainComponent::setupRecordingItem);
    ASSERT_NE(main().getRecordingSetupWindow(), nullptr);
    EXPECT_TRUE(main().getRecordingSetupWindow()->isVisible());

    main().handleSetupMenuResult(MainComponent::setupAudioDeviceItem);
    ASSERT_TRUE(pumpMessagesUntil([&] { return main().audioDeviceSelector != nullptr; }, 5000));
    ASSERT_TRUE(pumpMessagesUntil([&] { return main().audioDeviceSelector->isShowing(); }, 5000));
    auto* panel = dynamic_cast<AudioDevicePanel*>(main().audioDeviceSelector.getComponent());
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(panel->selector(), nullptr) << "the framework's selector, with its channel and MIDI lists";
    EXPECT_EQ(panel->getBounds().getWidth(), 500);
    EXPECT_EQ(panel->getBounds().getHeight(), 480);
    juce::StringArray captions;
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
    EXPECT_TRUE(saveArtefact(image, "setup/audio-device-panel").existsAsFile());

    main().handleSetupMenuResult(MainComponent::setupHardwareItem);
    ASSERT_NE(main().getHardwareWindow(), nullptr);
}

TEST_F(SetupMenuItems, WheelAndKnobPreferencesAreSwitchedTickedAndStored)
{
    reverseWheel = false;
    main().handleSetupMenuResult(MainComponent::setupReverseWheelItem);
    EXPECT_TRUE(reverseWheel);
    EXPECT_EQ(saved("reverseWheel"), "1");
    EXPECT_TRUE(MenuItems::find(main().setupMenu(), MainComponent::setupReverseWheelItem)->isTicked);

    main().handleSetupMenuResult(MainComponent::setupKnobsVerticalItem);
    EXPECT_TRUE(knobDragVertical);
    EXPECT_EQ(saved("knobDragVertical"), "1");
    auto menu = main().setupMenu();
    EXPECT_TRUE(MenuItems::find(menu, MainComponent::setupKnobsVerticalItem)->isTicked);
    EXPECT_FALSE(MenuItems::find(menu, MainComponent::setupKnobsHorizontalItem)->isTicked);
    main().handleSetupMenuResult(MainComponent::setupKnobsHorizontalItem);
    EXPECT_FALSE(knobDragVertical);
    EXPECT_EQ(saved("knobDragVertical"), "0");
}

TEST_F(SetupMenuItems, APanLawOfMinusFourAndAHalfTicksOneItem)
{
    main().handleSetupMenuResult(MainComponent::setupPanLawBase + 3);
    EXPECT_FLOAT_EQ(MixSwitches::panLawDb().load(), -4.5f);
    const auto menu = main().setupMenu();
    for (int id = 100; id <= 106; ++id)
        EXPECT_EQ(MenuItems::find(menu, id)->isTicked, id == 103) << id;
    EXPECT_EQ(MenuItems::find(menu, 103)->text, "-4.5 dB");
}

TEST_F(SetupMenuItems, TheLanguageInUseAsksNothingAndAnotherIsKeptAndAnnounced)
{
    Lang::uiLanguage = 0;
    main().handleSetupMenuResult(MainComponent::setupEnglishItem);
    pumpPostedMessages();
    EXPECT_EQ(Alerts::count(), 0);
    EXPECT_TRUE(MenuItems::find(main().setupMenu(), MainComponent::setupEnglishItem)->isTicked);

    main().handleSetupMenuResult(MainComponent::setupIndonesianItem);
    EXPECT_EQ(Lang::uiLanguage, 1);
    EXPECT_EQ(saved("helpLang"), "id");
    ASSERT_TRUE(Alerts::waitForCount(1));
    EXPECT_EQ(Alerts::top()->getName(), Lang::tr("Language changed"));
    EXPECT_TRUE(MenuItems::find(main().setupMenu(), MainComponent::setupIndonesianItem)->isTicked);
    Alerts::closeAll();
    main().handleSetupMenuResult(MainComponent::setupEnglishItem);
    EXPECT_EQ(saved("helpLang"), "en");
}

TEST_F(SetupMenuItems, TheAboutBoxOpensOnceFromTheToolbarAndTheHelpMenu)
{
    main().getMenuButton(5).triggerClick();
    ASSERT_TRUE(pumpMessagesUntil([&] { return main().getAboutBox() != nullptr; }, 5000));
    auto* box = main().getAboutBox();
    main().showAbout();
    EXPECT_EQ(main().getAboutBox(), box);
    ASSERT_TRUE(pumpMessagesUntil([&] { return box->isShowing(); }, 5000));
    const auto image = box->createComponentSnapshot(box->getLocalBounds(), true, 1.0f);
    EXPECT_TRUE(saveArtefact(image, "setup/about-box").existsAsFile());

    // A click closes it; the Help menu's item opens a new one.
    juce::Component::SafePointer<juce::Component> closing(box);
    box->mouseDown(mouseEventOn(*box, {20.0f, 20.0f}));
    ASSERT_TRUE(
        pumpMessagesUntil([&] { return main().getAboutBox() == nullptr && closing == nullptr; }, 10000));
    EXPECT_TRUE(main().handleHelpMenuResult(MainComponent::helpMenuAbout));
    EXPECT_NE(main().getAboutBox(), nullptr);
}
