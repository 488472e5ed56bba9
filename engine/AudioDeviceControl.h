#pragma once

#include "engine/EngineText.h"
#include "engine/HardwareSetup.h"
#include "engine/VellCables.h"

#include <juce_audio_devices/juce_audio_devices.h>

#include <vector>

/** The changes the mixer makes to the open audio device (another device, rate, buffer, channels in
    use) and the figures the status bar and the menus show about it. A change the device manager
    refuses, or one after which no device runs, is undone: the device that ran before runs again, so the
    mixer never goes silent because a new choice failed, and the reason comes back to be shown.

    Thread: message.
*/
namespace AudioDeviceControl
{
/** Hands the set-up to the device manager as the chosen device. When it gives an error, or no device
    runs afterwards while one ran before, the previous set-up is put back and the reason returned
    (never empty then); empty on success. The reasons of its own are told through `tr`. */
juce::String applyOrRestore(juce::AudioDeviceManager& manager,
                            const juce::AudioDeviceManager::AudioDeviceSetup& wanted, const EngineText& tr);

/** The devices present as this platform knows them: the manager's open device with the names of its
    active channels and no display name, or none when no device is open. Each device manager answers
    for itself, so two mixers side by side each see their own device. */
std::vector<VellCables::Device> presentDevices(const juce::AudioDeviceManager& manager);

/** The reason a set-up cannot be opened before anything is tried: empty when it can; "Not available on
    this platform." for a set-up that would need several devices combined, which a device whose display
    name another present device shows as well would need too. The reasons are told through `tr`. */
juce::String refusalOf(const HardwareSetup& setup, const std::vector<VellCables::Device>& present,
                       const EngineText& tr);

/** Opens the one device of the set-up with every channel (input and output by its display name among
    the present devices; the side without channels left empty). Nothing is reopened when that device
    already runs. On failure the previous device keeps running and the reason is returned; empty on
    success. The reasons of its own are told through `tr`. */
juce::String openSetup(juce::AudioDeviceManager& manager, const HardwareSetup& setup,
                       const std::vector<VellCables::Device>& present, const EngineText& tr);

/** (input latency + output latency + 2 x buffer) x 1000 / rate; 0 when the rate is not above 0. */
double roundTripMs(int inputLatency, int outputLatency, int buffer, double rate);

/** A rate as the rate menu shows it, without the unit: 44.1, 48, 22.05; from 100 kHz on one decimal
    (176.4, 192.0). */
juce::String kiloHertzText(double rate);

/** The buffer sizes the buffer menu offers: in the device's order, up to 1024 (the list stops at the
    first larger one), powers of two and the current size. */
std::vector<int> offeredBufferSizes(const juce::Array<int>& available, int current);

/** The device's channel names, counted as the status bar does: a change of either count rebuilds the
    strips' pickers. */
struct ChannelCounts
{
    int inputs = 8;
    int outputs = 8;
    bool operator==(const ChannelCounts&) const = default;
};
} // namespace AudioDeviceControl
