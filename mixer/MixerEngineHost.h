#pragma once

#include <juce_core/juce_core.h>

#include "engine/EngineHost.h"
#include "engine/EngineText.h"

#include <functional>
#include <utility>
#include <vector>

class AudioEngine;
class HardwareSetup;
class JamRoomPeers;
class MixerModel;

/** The host of the engine that plays one mixer. It names the masters, the aux channels and the Sum buses
    after the channel records of the mixer model, the virtual cables after the hardware set-up, the Output
    Router's outputs after the engine's routes and the jam-room sources after the room's people, puts the
    engine's own texts into the user-interface language, and passes the word that the port names changed
    on to whoever stores them and shows them again. It reads no view: a mixer whose channels have no strip
    is named just the same. Made by the window that shows the mixer and handed to its engine.
    Thread: message */
class MixerEngineHost : public EngineHost
{
public:
    /** Everything it answers from outlives it; `namesChanged` may be empty. */
    MixerEngineHost(MixerModel& mixer, const HardwareSetup& hardware, const JamRoomPeers& room,
                    const AudioEngine& engine, EngineText text, std::function<void()> namesChanged);

    void ioNamesChanged() override;
    /** The name of the channel record of master n; empty for a mixer without one. */
    juce::String masterName(int master) override;
    /** The name of the channel record of aux n; "Aux n" (translated) for a mixer without one. */
    juce::String auxName(int aux) override;
    /** The Sum bus of every stack head of the mixer, in the mixer's order, with the head's name. */
    std::vector<std::pair<int, juce::String>> sumBuses() override;
    std::vector<int> jamPeers() override;
    juce::String jamPeerName(int slot) override;
    juce::String deviceNameForChannel(bool isInput, int channel) override;
    /** The device of Output Router output n (1..4) while one is chosen; empty for any other n. */
    juce::String deviceOutName(int output) override;
    juce::String translate(const juce::String& english) override;

    /** The full name of a numbered virtual-cable device ("Vell - 2", "Vell Stream 3", "Vell-4") that covers
        the hardware channel (counted from 1) of the set-up; empty for any other device or channel. */
    static juce::String virtualCableDeviceName(const HardwareSetup& setup, bool inputs, int channel);

private:
    MixerModel& mixer;
    const HardwareSetup& hardware;
    const JamRoomPeers& room;
    const AudioEngine& engine;
    EngineText tr;
    std::function<void()> onNamesChanged;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(MixerEngineHost)
};
