// The main window's application capture end to end: a program plays through a sound server of the
// test's own, and its sound reaches the strips that picked it in their pickers.
#include <gtest/gtest.h>

#include "engine/AppCaptureManager.h"
#include "engine/IoNames.h"
#include "engine/IoRouting.h"
#include "mainwindow/MainComponent.h"
#include "strip/ChannelStrip.h"
#include "support/BlockDriver.h"
#include "support/FakeAudioDevice.h"
#include "support/MainWindowRig.h"
#include "support/MessagePump.h"
#include "support/NoAudioDevice.h"
#include "support/PulseTestServer.h"
#include "support/ToneMeasure.h"

namespace
{
/** The loudest level a strip's meter shows over that many ticks of the main window's timer. */
float loudestShown(ChannelStrip& strip, int ticks)
{
    float loudest = -100.0f;
    for (int i = 0; i < ticks; ++i)
    {
        pumpMessages(1000 / ChannelStrip::ticksPerSecond);
        loudest = std::max({loudest, strip.displayedLevel(0), strip.displayedLevel(1)});
    }
    return loudest;
}

bool running(const IoNames& names, int code)
{
    const auto app = names.appInputs.find(code);
    return app != names.appInputs.end() && app->second.running;
}
} // namespace

TEST(MainComponentAppCapture, AToneAProgramPlaysReachesTheStripsThatPickedItAndNoOther)
{
    TESSARO_REQUIRE_PULSE_SERVER(server);
    MainWindowRig rig;
    auto& main = *rig.main;
    // The engine runs at the pace of a device of the test's own; no device of the machine calls it too.
    runWithoutAudioDevice(main);
    FakeAudioDevice device(256, 48000.0, 2, 2);
    main.getEngine().audioDeviceAboutToStart(&device);
    BlockDriver driver(main.getEngine(), std::vector<float>(256, 0.0f), 256, 60.0);

    constexpr float amplitude = 0.25f; // -12 dBFS peaks
    ASSERT_NE(
        server.play(server.writeTone("tone.wav", 440.0, amplitude, 60.0), server.playerCopy("toneplay")),
        nullptr);
    const int code = IoRouting::applicationCode("toneplay");
    ASSERT_TRUE(pumpMessagesUntil([&] { return running(main.getEngine().ioNames(), code); }, 20000))
        << "the window's lister never saw the playing program";

    // Audio 1 takes it through its APP picker, Audio 3 as its main input; Audio 2 picks nothing.
    auto* viaApp = main.findStrip(ChannelType::audio, 1);
    auto* bystander = main.findStrip(ChannelType::audio, 2);
    auto* viaInput = main.findStrip(ChannelType::audio, 3);
    const auto rows = viaApp->appCaptureRows();
    ASSERT_TRUE(std::any_of(rows.begin(), rows.end(),
                            [code](const auto& row) { return row.id == code && row.enabled; }))
        << "the APP picker does not offer the program";
    viaApp->chooseApplication(code);
    ASSERT_TRUE(viaApp->usesSource(IoRouting::applicationSourceId(code), code));
    const int sourceId = IoRouting::applicationSourceId(code);
    ASSERT_TRUE(pumpMessagesUntil([&] { return viaInput->inputBox().indexOfItemId(sourceId) >= 0; }, 5000))
        << "the input picker does not offer the program";
    viaInput->inputBox().setSelectedId(sourceId, juce::sendNotificationSync);
    ASSERT_EQ(viaInput->inputId(), sourceId);
    for (auto* strip : {viaApp, bystander, viaInput})
        strip->setMeterSource(0);

    // The capture starts on the window's next reconciliation, one slot for both strips.
    ASSERT_TRUE(pumpMessagesUntil([&] { return main.getAppCapture().slotOf(code) >= 0; }, 10000));
    ASSERT_TRUE(pumpMessagesUntil([&] { return viaApp->displayedLevel(0) > -40.0f; }, 10000))
        << "no sound reached the strip";
    const float expectedDb = juce::Decibels::gainToDecibels(amplitude);
    EXPECT_NEAR(loudestShown(*viaApp, 30), expectedDb, 0.5);
    EXPECT_NEAR(loudestShown(*viaInput, 30), expectedDb, 0.5);
    EXPECT_LT(loudestShown(*bystander, 30), -90.0f);

    // What the strips take is the program's tone, on its way to the master output.
    const auto heard = driver.output();
    ASSERT_GT(heard.size(), (size_t) 48000);
    const std::vector<float> lastSecond(heard.end() - 48000, heard.end());
    EXPECT_NEAR(ToneMeasure::frequency(lastSecond, 48000.0), 440.0, 2.2);

    driver.stop();
}
