#pragma once

#include "engine/EngineHost.h"
#include "engine/IoNames.h"

#include <functional>
#include <map>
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
    juce::String translate(const juce::String& english) override
    {
        return translation ? translation(english) : english;
    }

    static juce::String nameIn(const std::map<int, juce::String>& names, int n)
    {
        const auto found = names.find(n);
        return found != names.end() ? found->second : juce::String();
    }

    std::map<int, juce::String> masters, auxes, peers, deviceOuts;
    std::vector<std::pair<int, juce::String>> sums;
    std::vector<int> peerSlots;
    std::function<juce::String(bool isInput, int channel)> channelDevice;
    std::function<juce::String(const juce::String& english)> translation;
    int changes = 0;
};

/** The host answers for a names book (an engine's, a mixer's) while the scope lives; the book's previous
    host comes back at the end. */
class HostedNamesScope
{
public:
    HostedNamesScope(IoNames& book, EngineHost& host) : names(book), previous(book.host())
    {
        names.setHost(&host);
    }
    ~HostedNamesScope() { names.setHost(previous); }
    HostedNamesScope(const HostedNamesScope&) = delete;
    HostedNamesScope& operator=(const HostedNamesScope&) = delete;

private:
    IoNames& names;
    EngineHost* previous = nullptr;
};
