#pragma once

#include "engine/AudioEngine.h"
#include "engine/EngineHost.h"
#include "jamroom/client/VeyraAudioBridge.h"

#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

/** An engine host of the test's own: each answer is a field the test fills, and it counts the changes it
    is told of. */
struct FakeEngineHost : EngineHost
{
    void ioNamesChanged() override { ++changes; }
    juce::String masterName(int master) override { return nameIn(masters, master); }
    juce::String auxName(int aux) override { return nameIn(auxes, aux); }
    std::vector<std::pair<int, juce::String>> sumBuses() override { return sums; }
    std::vector<int> jamPeers() override { return peerSlots; }
    juce::String jamPeerName(int slot) override { return nameIn(peers, slot); }
    juce::String deviceNameForChannel(bool isInput, int channel) override
    {
        return channelDevice ? channelDevice(isInput, channel) : juce::String();
    }
    juce::String deviceOutName(int output) override { return nameIn(deviceOuts, output); }

    static juce::String nameIn(const std::map<int, juce::String>& names, int n)
    {
        const auto found = names.find(n);
        return found != names.end() ? found->second : juce::String();
    }

    std::map<int, juce::String> masters, auxes, peers, deviceOuts;
    std::vector<std::pair<int, juce::String>> sums;
    std::vector<int> peerSlots;
    std::function<juce::String(bool isInput, int channel)> channelDevice;
    int changes = 0;
};

/** The host answers for the engine that plays while the scope lives; without one, the scope plays an
    engine of its own. The engine's previous host comes back at the end. */
class HostedEngineScope
{
public:
    explicit HostedEngineScope(EngineHost& host)
    {
        if (AudioEngine::instance() == nullptr)
        {
            bridge = std::make_unique<VeyraAudioBridge>();
            own = std::make_unique<AudioEngine>(*bridge);
            AudioEngine::setInstance(own.get());
        }
        engine = AudioEngine::instance();
        previous = engine->host();
        engine->setHost(&host);
    }
    ~HostedEngineScope()
    {
        engine->setHost(previous);
        if (own != nullptr)
            AudioEngine::setInstance(nullptr);
    }
    HostedEngineScope(const HostedEngineScope&) = delete;
    HostedEngineScope& operator=(const HostedEngineScope&) = delete;

private:
    std::unique_ptr<VeyraAudioBridge> bridge;
    std::unique_ptr<AudioEngine> own;
    AudioEngine* engine = nullptr;
    EngineHost* previous = nullptr;
};
