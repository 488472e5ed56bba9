/*
 * Opens the chosen audio device, falls back to the earlier one on failure, and computes the
 * figures shown about it. Opening runs in stages: openSetup asks refusalOf first, returns early if
 * the device already runs, and otherwise leaves the switch to applyOrRestore. Nothing is stored
 * here; the device manager holds the state.
 */
#include "engine/AudioDeviceControl.h"

#include "engine/EngineText.h"

namespace AudioDeviceControl
{
namespace
{
// Bit i of the mask belongs to name i; bits beyond the last name are ignored.
juce::StringArray activeNames(const juce::StringArray& names, const juce::BigInteger& active)
{
    juce::StringArray result;
    for (int i = 0; i < names.size(); ++i)
        if (active[i])
            result.add(names[i]);
    return result;
}
} // namespace

std::vector<VellCables::Device> presentDevices(const juce::AudioDeviceManager& manager)
{
    std::vector<VellCables::Device> list;
    if (auto* device = manager.getCurrentAudioDevice())
    {
        VellCables::Device d;
        d.name = device->getName();
        d.inputNames = activeNames(device->getInputChannelNames(), device->getActiveInputChannels());
        d.outputNames = activeNames(device->getOutputChannelNames(), device->getActiveOutputChannels());
        d.numInputs = d.inputNames.size();
        d.numOutputs = d.outputNames.size();
        list.push_back(std::move(d));
    }
    return list;
}

juce::String applyOrRestore(juce::AudioDeviceManager& manager,
                            const juce::AudioDeviceManager::AudioDeviceSetup& wanted, const EngineText& tr)
{
    // Both are read before the change, since the call below replaces the set-up and may close the
    // device.
    const auto previous = manager.getAudioDeviceSetup();
    const bool ranBefore = manager.getCurrentAudioDevice() != nullptr;
    auto error = manager.setAudioDeviceSetup(wanted, true);
    const bool runsNow = manager.getCurrentAudioDevice() != nullptr;
    // Having no device afterwards counts as success if none ran before.
    if (error.isEmpty() && (runsNow || !ranBefore))
        return {};
    if (error.isEmpty())
        error = tr("The device did not start.");
    if (ranBefore)
    {
        // The framework closed the device it had before trying the new one; the old choice runs again.
        manager.setAudioDeviceSetup(previous, true);
    }
    // Still the reason the wanted set-up failed; the result of the restore is not reported.
    return error;
}

juce::String refusalOf(const HardwareSetup& setup, const std::vector<VellCables::Device>& present,
                       const EngineText& tr)
{
    if (setup.devices.empty())
        return tr("No device chosen.");
    if (setup.devices.size() > 1 || VellCables::hasDuplicateDisplayName(setup.devices.front().name, present))
        return "Not available on this platform.";
    return {};
}

juce::String openSetup(juce::AudioDeviceManager& manager, const HardwareSetup& setup,
                       const std::vector<VellCables::Device>& present, const EngineText& tr)
{
    if (auto refusal = refusalOf(setup, present, tr); refusal.isNotEmpty())
        return refusal;
    const auto& device = setup.devices.front();
    const auto shown = VellCables::displayName(device.name, present);
    auto wanted = manager.getAudioDeviceSetup();
    // With these flags JUCE picks the channels itself and does not follow the set-up's channel
    // masks.
    wanted.useDefaultInputChannels = wanted.useDefaultOutputChannels = true;
    // An empty name means no device on that side: 2 outs and 0 ins open for output only.
    const auto outputName = device.outs > 0 ? shown : juce::String();
    const auto inputName = device.ins > 0 ? shown : juce::String();
    // Matching names are not enough: a closed device keeps its names in the set-up and must still
    // be opened.
    if (manager.getCurrentAudioDevice() != nullptr && wanted.outputDeviceName == outputName &&
        wanted.inputDeviceName == inputName)
        return {};
    wanted.outputDeviceName = outputName;
    wanted.inputDeviceName = inputName;
    return applyOrRestore(manager, wanted, tr);
}

double roundTripMs(int inputLatency, int outputLatency, int buffer, double rate)
{
    // Latencies of 128 and 128 with a buffer of 256 at 48000 give 768 frames, so 16 ms.
    return rate > 0.0 ? (inputLatency + outputLatency + 2.0 * buffer) * 1000.0 / rate : 0.0;
}

juce::String kiloHertzText(double rate)
{
    const double k = rate / 1000.0;
    if (rate >= 100000.0)
        return juce::String(k, 1);
    // Six significant digits at most, no trailing zeros.
    auto text =
        juce::String(k, juce::jmax(0, 6 - (int) juce::String((int) std::floor(std::abs(k))).length()));
    // 44100 arrives as "44.1000" and leaves as "44.1"; 48000 goes from "48.0000" to "48". Zeros go
    // before the point, and only if there is one, so a whole number keeps its own zeros.
    if (text.containsChar('.'))
        text = text.trimCharactersAtEnd("0").trimCharactersAtEnd(".");
    return text;
}

std::vector<int> offeredBufferSizes(const juce::Array<int>& available, int current)
{
    std::vector<int> sizes;
    for (const int n : available)
    {
        // Relies on ascending order. With 64, 480, 512, 2048 and a current size of 480, the result
        // is 64, 480, 512; a current size of 2048 would not be listed.
        if (n > 1024)
            break;
        if (juce::isPowerOfTwo(n) || n == current)
            sizes.push_back(n);
    }
    return sizes;
}
} // namespace AudioDeviceControl
