#pragma once

#include <juce_core/juce_core.h>

#include <utility>
#include <vector>

/** What the audio engine asks of the application that plays it: the names it cannot know itself (the
    names of masters and aux channels, the Sum buses of stacks, the jam room's people, the devices behind
    the virtual cables and the Output Router) and the word that the port names changed. A main window's
    `MixerEngineHost` answers; an engine without a host names everything itself and tells no one.

    Thread: message
*/
class EngineHost
{
public:
    virtual ~EngineHost() = default;

    /** After a custom port name, the names-follow-hardware switch or the hardware's names changed. */
    virtual void ioNamesChanged() = 0;
    /** The name of master n, empty for "Master" or "Master n". */
    virtual juce::String masterName(int master) = 0;
    /** The name of aux channel n; the answer stands, even when empty. */
    virtual juce::String auxName(int aux) = 0;
    /** The Sum buses in use, each with the name of its stack's head. */
    virtual std::vector<std::pair<int, juce::String>> sumBuses() = 0;
    /** The peer slots of the people in the jam room, empty outside a room. */
    virtual std::vector<int> jamPeers() = 0;
    /** The name of the person on a peer slot, empty when the slot has no one. */
    virtual juce::String jamPeerName(int slot) = 0;
    /** The virtual-cable device behind a hardware channel, empty for none. */
    virtual juce::String deviceNameForChannel(bool isInput, int channel) = 0;
    /** The device name of Output Router output n, empty for none. */
    virtual juce::String deviceOutName(int output) = 0;
    /** The English text of a name the engine made up, in the user-interface language. */
    virtual juce::String translate(const juce::String& english) = 0;
};
