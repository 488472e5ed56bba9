// The mixer end to end on a real sound server: a private JACK server on its dummy driver, a test client
// that plays a tone into the mixer's first input and records the mixer's first output.
#include <gtest/gtest.h>

#include "engine/IoRouting.h"
#include "mainwindow/MainComponent.h"
#include "strip/ChannelStrip.h"
#include "strip/StripControls.h"
#include "support/JackTestServer.h"
#include "support/MessagePump.h"
#include "support/TempHome.h"
#include "support/ToneMeasure.h"

TEST(MainComponentJack, ToneThroughAudio1ReachesTheMasterOutputAndFollowsTheFader)
{
    TempHome home;
    JackTestServer server;
    ASSERT_TRUE(server.waitUntilReady()) << "jackd did not start";

    auto main = std::make_unique<MainComponent>();
    auto& devices = main->getDeviceManager();
    ASSERT_EQ(devices.getCurrentAudioDeviceType(), "JACK");
    ASSERT_NE(devices.getCurrentAudioDevice(), nullptr);
    EXPECT_TRUE(main->getDeviceStatusText().contains("48.0 kHz")) << main->getDeviceStatusText();

    auto* master = main->findStrip(ChannelType::master, 1);
    ASSERT_NE(master, nullptr);
    for (int n = 1; n <= 4; ++n)
        EXPECT_EQ(main->findStrip(ChannelType::audio, n)->inputId(), IoRouting::inputMonoId(n)) << n;
    EXPECT_EQ(main->findStrip(ChannelType::aux, 1)->inputId(), IoRouting::noInputId);
    EXPECT_EQ(master->outputId(), IoRouting::outputPairId(1));

    JackToneProbe probe(1000.0, 0.25f);
    ASSERT_TRUE(probe.isOpen());
    const auto inputs = mixerPorts(probe.handle(), JackPortIsInput);
    const auto outputs = mixerPorts(probe.handle(), JackPortIsOutput);
    ASSERT_GE(inputs.size(), 1);
    ASSERT_GE(outputs.size(), 2);
    ASSERT_EQ(jack_connect(probe.handle(), probe.toneName().toRawUTF8(), inputs[0].toRawUTF8()), 0);
    ASSERT_EQ(jack_connect(probe.handle(), outputs[0].toRawUTF8(), probe.probeName().toRawUTF8()), 0);

    const int ticks = main->getTickCount();
    ASSERT_TRUE(pumpMessagesUntil([&] { return main->getTickCount() >= ticks + 3; }, 5000));

    double frequency = 0.0;
    const double inputDb = 20.0 * std::log10(0.25 / std::sqrt(2.0));
    const double unity = probe.settledLevelDb(frequency);
    EXPECT_NEAR(frequency, 1000.0, 1.0);
    // One mono source panned to the centre at unity faders: within the pan law's few dB of the input
    // (a second strip on the same input would be 6 dB louder).
    EXPECT_GT(unity, inputDb - 7.0);
    EXPECT_LT(unity, inputDb + 3.0);

    // The master fader moved the way its control moves it, then the timer carries it to the engine.
    master->faderSlider().setValue(-12.0, juce::sendNotificationSync);
    const int before = main->getTickCount();
    ASSERT_TRUE(pumpMessagesUntil([&] { return main->getTickCount() >= before + 3; }, 5000));
    const double lowered = probe.settledLevelDb(frequency);
    EXPECT_NEAR(frequency, 1000.0, 1.0);
    EXPECT_NEAR(lowered - unity, -12.0, 0.5);

    main.reset();
    // The mixer's client left the server with its device.
    EXPECT_TRUE(mixerPorts(probe.handle(), JackPortIsInput).isEmpty());
}
