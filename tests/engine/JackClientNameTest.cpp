// The framework's JACK device on a private JACK server on its dummy driver.
#include <gtest/gtest.h>

#include "support/JackTestServer.h"

#include <juce_audio_devices/juce_audio_devices.h>

namespace
{
/** The names of the ports whose full name matches the pattern, seen by a client of the test's own. */
juce::StringArray portsMatching(const char* pattern)
{
    juce::StringArray names;
    jack_status_t status{};
    auto* client = jack_client_open("tessaro-port-lister", JackNoStartServer, &status);
    if (client == nullptr)
        return names;
    if (const char** ports = jack_get_ports(client, pattern, nullptr, 0))
    {
        for (int i = 0; ports[i] != nullptr; ++i)
            names.add(ports[i]);
        jack_free(ports);
    }
    jack_client_close(client);
    return names;
}
} // namespace

TEST(JackClientName, TheMixersJackClientCarriesTheProgramsName)
{
    // Guards against the client showing up under the framework's default name in patchbays.
    JackTestServer server;
    ASSERT_TRUE(server.waitUntilReady()) << "jackd did not start";
    juce::AudioDeviceManager manager;
    // The type is chosen after the start: the start itself may settle on another type's default device.
    ASSERT_TRUE(manager.initialise(2, 2, nullptr, true).isEmpty());
    manager.setCurrentAudioDeviceType("JACK", true);
    ASSERT_NE(manager.getCurrentAudioDevice(), nullptr);
    ASSERT_EQ(manager.getCurrentAudioDevice()->getTypeName(), "JACK")
        << manager.getCurrentAudioDevice()->getName();

    // Another client may see new ports a little after the device reports itself open.
    juce::StringArray own;
    const auto end = juce::Time::getMillisecondCounter() + 20000;
    while ((own = portsMatching("^Tessaro Nomi:")).size() < 4 && juce::Time::getMillisecondCounter() < end)
        juce::Thread::yield();
    EXPECT_EQ(own.size(), 4) << portsMatching(".*").joinIntoString(", ");
    EXPECT_TRUE(portsMatching("^JUCEJack:").isEmpty()) << portsMatching(".*").joinIntoString(", ");
    manager.closeAudioDevice();
}
