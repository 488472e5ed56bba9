/*
 * Exercises the meter strip in its two forms, a separate window and a pane docked in the main
 * window, and checks that only one exists at a time. Buttons and key commands drive the changes;
 * the results are read from the main component's getters and from the saved mixer settings. Button
 * clicks are delivered through the message loop and must be waited for, whereas the key commands
 * are checked straight after the call. The last test goes the other way, writing the settings
 * first and then starting a session from them.
 */
#include <gtest/gtest.h>

#include "effects/time-pitch-colour/MeterSuiteEffect.h"
#include "mainwindow/MainComponent.h"
#include "meters/ui/MeterStripContent.h"
#include "meters/ui/MeterStripParts.h"
#include "strip/ChannelStrip.h"
#include "support/Artefacts.h"
#include "support/MainWindowRig.h"
#include "support/MessagePump.h"
#include "support/MixerSettingsFile.h"
#include "support/SessionMain.h"
#include "support/WizardDriving.h"

TEST(MainComponentMeterStrip, TheMetersButtonOpensOneWindowOverTheMixersChannelsMeasuringTheLastMaster)
{
    MainWindowRig rig;
    auto* meters = WizardDriving::findButton(*rig.main, "Meters");
    ASSERT_NE(meters, nullptr);
    meters->triggerClick();
    ASSERT_TRUE(pumpMessagesUntil([&] { return rig.main->getMeterStripWindow() != nullptr; }));
    auto* window = rig.main->getMeterStripWindow();
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->getName(), "Meter Strip");
    meters->triggerClick();
    // The click is only posted by triggerClick, so without this pump the comparison would run
    // before the second click was handled and pass regardless.
    pumpPostedMessages();
    EXPECT_EQ(rig.main->getMeterStripWindow(), window) << "a second click brings the same window";

    // The columns are the mixer's strips, left to right; the Meter Suite listens to the last master.
    auto* content = window->content();
    ASSERT_NE(content, nullptr);
    const auto channels = content->host.channels();
    ASSERT_EQ(channels.size(), rig.main->getStrips().size());
    // A key is a pair of channel type, held as an int, and channel number, hence the cast back to
    // the enum for the lookup.
    auto stripOf = [&](MeterStripUi::ChannelKey key)
    {
        auto* strip = rig.main->findStrip((ChannelType) key.first, key.second);
        EXPECT_NE(strip, nullptr);
        return strip;
    };
    // Starts at 1 so that each strip is compared with its left neighbour; for three channels the
    // pairs are 0-1 and 1-2.
    for (size_t i = 1; i < channels.size(); ++i)
        EXPECT_LE(stripOf(channels[i - 1])->getX(), stripOf(channels[i])->getX());
    ASSERT_NE(content->host.meterSuite(), nullptr);
    const auto input = content->host.inputChannel();
    ASSERT_TRUE(input.has_value());
    EXPECT_EQ(input->first, (int) ChannelType::master);

    // A chosen input is stored for the next start.
    auto* audio = rig.main->findStrip(ChannelType::audio, 1);
    ASSERT_NE(audio, nullptr);
    const MeterStripUi::ChannelKey audioKey{(int) audio->getType(), audio->getNumber()};
    content->host.setInputChannel(audioKey);
    EXPECT_EQ(content->host.inputChannel(), audioKey);
    // The setting holds the text form of the key, so the expected value is built from the strip by
    // channelKey rather than written out.
    EXPECT_EQ(MixerSettingsFile::saved(rig.home, "meterSuiteSource"), MeterStripUi::channelKey(*audio));

    window->closeButtonPressed();
    // Closing is confirmed through the getter, and the window pointer taken earlier is not used
    // again.
    ASSERT_TRUE(pumpMessagesUntil([&] { return rig.main->getMeterStripWindow() == nullptr; }));
}

TEST(MainComponentMeterStrip, PinningDocksItUnderTheStripsAndTheKeysShowHideAndUnpinIt)
{
    MainWindowRig rig;
    // A fixed, roomy size is set before docking, so the height and position checks below do not
    // depend on a default window size.
    rig.main->setSize(1600, 1000);
    ASSERT_TRUE(rig.main->runKeyCommand("window.meters"));
    ASSERT_NE(rig.main->getMeterStripWindow(), nullptr);

    ASSERT_TRUE(rig.main->runKeyCommand("window.meterPin"));
    EXPECT_TRUE(rig.main->isMeterDocked());
    EXPECT_EQ(rig.main->getMeterStripWindow(), nullptr) << "one form at a time";
    auto* docked = rig.main->getDockedMeterStrip();
    ASSERT_NE(docked, nullptr);
    EXPECT_EQ(docked->getParentComponent(), rig.main.get());
    EXPECT_TRUE(docked->pinBottomButton.getToggleState());
    EXPECT_FALSE(docked->onTopButton.isVisible());
    EXPECT_GE(docked->getHeight(), 160);
    // Two settings describe the state: meterDocked records the form, and meterDockShown whether
    // the docked strip is visible.
    EXPECT_EQ(MixerSettingsFile::saved(rig.home, "meterDocked"), "1");
    EXPECT_EQ(MixerSettingsFile::saved(rig.home, "meterDockShown"), "1");
    // Under the strips, which keep the rest of the height.
    auto* strip = rig.main->findStrip(ChannelType::audio, 1);
    ASSERT_NE(strip, nullptr);
    // Screen coordinates let components with different parents be compared. One pixel of overlap
    // is tolerated: if the strips end at 700, a docked top of 699 passes and 698 fails.
    EXPECT_LE(strip->getParentComponent()->getScreenBounds().getBottom(),
              docked->getScreenBounds().getY() + 1);
    pumpMessages(200);
    saveArtefact(rig.main->createComponentSnapshot(rig.main->getLocalBounds()),
                 "mainwindow/meter-strip-docked");

    ASSERT_TRUE(rig.main->runKeyCommand("window.meters"));
    EXPECT_EQ(rig.main->getDockedMeterStrip(), nullptr) << "docked and shown, the key hides it";
    EXPECT_EQ(MixerSettingsFile::saved(rig.home, "meterDockShown"), "0");
    // Hiding keeps the strip pinned, so the same key brings back the docked form and not a window.
    ASSERT_TRUE(rig.main->runKeyCommand("window.meters"));
    ASSERT_NE(rig.main->getDockedMeterStrip(), nullptr);

    // Its own Pin Bottom button makes it a window again, through the message loop.
    rig.main->getDockedMeterStrip()->pinBottomButton.triggerClick();
    ASSERT_TRUE(pumpMessagesUntil([&] { return rig.main->getMeterStripWindow() != nullptr; }));
    EXPECT_FALSE(rig.main->isMeterDocked());
    EXPECT_EQ(rig.main->getDockedMeterStrip(), nullptr);
    EXPECT_EQ(MixerSettingsFile::saved(rig.home, "meterDocked"), "0");
}

TEST(MainComponentMeterStrip, ADockedMeterStripThatWasShownComesBackAtStart)
{
    TempHome home;
    juce::StringPairArray values;
    values.set("meterDocked", "1");
    values.set("meterDockShown", "1");
    // The settings must be on disk before the session is constructed, as they are what it starts
    // from.
    MixerSettingsFile::write(home, values);
    auto main = std::make_unique<SessionMain>();
    EXPECT_TRUE(main->isMeterDocked());
    // The docked flag is already set after construction, but the strip itself may appear only once
    // messages have run.
    ASSERT_TRUE(pumpMessagesUntil([&] { return main->getDockedMeterStrip() != nullptr; }));
    EXPECT_EQ(main->getMeterStripWindow(), nullptr);
}
