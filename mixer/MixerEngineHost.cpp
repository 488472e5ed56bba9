/*
 * Answers the engine's questions about names by looking each one up at the time of the call in the
 * mixer model, the hardware set-up, the room or the engine itself. It keeps no copy of a name, so
 * there is nothing here to refresh when one changes.
 */
#include "mixer/MixerEngineHost.h"

#include "engine/AudioEngine.h"
#include "engine/ChannelType.h"
#include "engine/EngineRecorders.h"
#include "engine/HardwareSetup.h"
#include "engine/VellCables.h"
#include "jamroom/client/JamRoomPeers.h"
#include "mixer/MixerModel.h"

MixerEngineHost::MixerEngineHost(MixerModel& mixerModel, const HardwareSetup& setup,
                                 const JamRoomPeers& peers, const AudioEngine& audioEngine, EngineText text,
                                 std::function<void()> namesChanged)
    : mixer(mixerModel), hardware(setup), room(peers), engine(audioEngine), tr(std::move(text)),
      onNamesChanged(std::move(namesChanged))
{
}

void MixerEngineHost::ioNamesChanged()
{
    // Calling an empty std::function would throw.
    if (onNamesChanged)
        onNamesChanged();
}

juce::String MixerEngineHost::masterName(int master)
{
    return mixer.channelName((int) ChannelType::master, master).value_or(juce::String());
}

juce::String MixerEngineHost::auxName(int aux)
{
    // The fallback is for an aux without a record only: a record whose name is empty gives that
    // empty name.
    if (auto name = mixer.channelName((int) ChannelType::aux, aux))
        return *name;
    return tr("Aux ") + juce::String(aux);
}

std::vector<std::pair<int, juce::String>> MixerEngineHost::sumBuses()
{
    // The routing pickers name a Sum bus after the head of its stack.
    std::vector<std::pair<int, juce::String>> heads;
    // The pair carries the head's `stackOf`, not its own channel number: a head with `stackOf` 3
    // named "Drums" gives {3, "Drums"}.
    for (const auto& [type, number] : mixer.channelKeys())
        if (const auto links = mixer.channelLinks(type, number);
            links && links->stackHead && links->stackOf > 0)
            heads.emplace_back(links->stackOf, mixer.channelName(type, number).value_or(juce::String()));
    return heads;
}

std::vector<int> MixerEngineHost::jamPeers()
{
    return room.peers();
}

juce::String MixerEngineHost::jamPeerName(int slot)
{
    return room.peerName(slot);
}

juce::String MixerEngineHost::deviceNameForChannel(bool isInput, int channel)
{
    return virtualCableDeviceName(hardware, isInput, channel);
}

juce::String MixerEngineHost::deviceOutName(int output)
{
    // Outputs count from 1 here but from 0 in the engine, so output 1 reads route 0.
    if (output < 1 || output > EngineRecorders::numDeviceOuts)
        return {};
    return engine.deviceOut(output - 1).deviceName;
}

juce::String MixerEngineHost::translate(const juce::String& english)
{
    return tr(english);
}

juce::String MixerEngineHost::virtualCableDeviceName(const HardwareSetup& setup, bool inputs, int channel)
{
    // Channels run on across the devices in set-up order: with 8 inputs on the first and 2 on the
    // second, channel 9 fails 9 < 1 + 8, `first` becomes 9, and the second device covers 9 and 10.
    // A device with no channels in this direction covers none and shifts nothing.
    int first = 1;
    for (const auto& device : setup.devices)
    {
        const int count = inputs ? device.ins : device.outs;
        if (channel >= first && channel < first + count)
            return VellCables::isNumberedCable(device.name) ? device.name : juce::String();
        first += count;
    }
    return {};
}
