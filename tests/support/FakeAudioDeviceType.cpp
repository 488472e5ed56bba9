/*
 * Runs output devices that a test drives block by block and finds by name. A device enters a
 * process-wide registry when it opens and leaves it when it closes, so a test can reach one that
 * other code opened. Starting it launches a thread that sleeps until pump() asks for blocks, then
 * calls the callback, records the output and wakes the waiting pump. One mutex guards the
 * registry, and each device has another for what its thread shares with the test.
 */
#include "support/FakeAudioDeviceType.h"

#include <map>

namespace
{
std::mutex registryMutex;
std::map<juce::String, std::vector<PumpedOutputDevice*>> openDevices;
std::map<juce::String, int> openings;
} // namespace

PumpedOutputDevice::PumpedOutputDevice(const FakeDeviceSetup& s)
    : juce::AudioIODevice(s.name, "Fake"), setup(s)
{
}

// Closing joins the thread, which must happen before the std::thread member is destroyed.
PumpedOutputDevice::~PumpedOutputDevice()
{
    close();
}

juce::StringArray PumpedOutputDevice::getOutputChannelNames()
{
    juce::StringArray names;
    for (int i = 0; i < setup.outputs; ++i)
        names.add("Out " + juce::String(i + 1));
    return names;
}

juce::String PumpedOutputDevice::open(const juce::BigInteger&, const juce::BigInteger& outputs,
                                      double newRate, int newBufferSize)
{
    // Reopening unregisters the device first, so it is not listed twice. A refused opening leaves
    // it closed and uncounted.
    close();
    if (setup.refusesToOpen)
        return "The device is in use";

    activeOutputs = outputs;
    // Drops requested channels beyond those offered: with 2 outputs and bits 0 to 3 asked for, it
    // clears 2 bits from bit 2. A smaller request gives a length of 0 and stays as it is.
    activeOutputs.setRange(setup.outputs, juce::jmax(0, activeOutputs.getHighestBit() + 1 - setup.outputs),
                           false);
    rate = newRate;
    bufferSize = newBufferSize > 0 ? newBufferSize : setup.bufferSize;
    opened = true;

    const std::lock_guard<std::mutex> hold(registryMutex);
    // Compared before the count goes up: with unconnectedOpens at 1, the first opening sees 0 and
    // loses its channels, the second sees 1 and keeps them.
    if (openings[setup.name] < setup.unconnectedOpens)
        activeOutputs.clear();
    openDevices[setup.name].push_back(this);
    ++openings[setup.name];
    return {};
}

void PumpedOutputDevice::close()
{
    stop();
    if (!opened)
        return;
    opened = false;
    const std::lock_guard<std::mutex> hold(registryMutex);
    auto& list = openDevices[setup.name];
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

void PumpedOutputDevice::start(juce::AudioIODeviceCallback* newCallback)
{
    if (!opened || newCallback == nullptr || callback != nullptr)
        return;

    // Called before the thread exists, so the callback can prepare itself from this device's rate
    // and buffer size ahead of its first block.
    newCallback->audioDeviceAboutToStart(this);
    {
        const std::lock_guard<std::mutex> hold(mutex);
        callback = newCallback;
        quit = false;
        pendingBlocks = 0;
        recording.assign((size_t) numActiveOutputs(), {});
    }
    thread = std::thread([this] { run(); });
}

void PumpedOutputDevice::stop()
{
    if (!thread.joinable())
        return;
    {
        // Set under the mutex, so the thread cannot miss it between testing its wait condition and
        // falling asleep.
        const std::lock_guard<std::mutex> hold(mutex);
        quit = true;
    }
    wake.notify_all();
    // Joined without holding the mutex, which the thread needs to finish its current block. The
    // callback hears that it has stopped only after its last block.
    thread.join();

    juce::AudioIODeviceCallback* stopped = nullptr;
    {
        const std::lock_guard<std::mutex> hold(mutex);
        std::swap(stopped, callback);
    }
    if (stopped != nullptr)
        stopped->audioDeviceStopped();
}

void PumpedOutputDevice::pump(int blocks)
{
    std::unique_lock<std::mutex> hold(mutex);
    if (callback == nullptr)
        return;
    pendingBlocks += blocks;
    wake.notify_all();
    // Stopping the device ends this wait too, and the blocks still pending are dropped.
    done.wait(hold, [this] { return pendingBlocks == 0 || quit; });
}

void PumpedOutputDevice::run()
{
    const int channels = numActiveOutputs();
    const int frames = setup.callbackFrames > 0 ? setup.callbackFrames : bufferSize;
    std::vector<std::vector<float>> buffers;
    std::vector<float*> pointers;
    const juce::AudioIODeviceCallbackContext context{};

    std::unique_lock<std::mutex> hold(mutex);
    for (;;)
    {
        wake.wait(hold, [this] { return pendingBlocks > 0 || quit; });
        if (quit)
            break;

        auto* target = callback;
        // Released during the callback, so the test's thread can read the recording or ask for a
        // stop while a block runs.
        hold.unlock();
        if (buffers.empty())
        {
            buffers.assign((size_t) channels, std::vector<float>((size_t) frames));
            for (auto& b : buffers)
                pointers.push_back(b.data());
        }
        target->audioDeviceIOCallbackWithContext(nullptr, 0, pointers.data(), channels, frames, context);
        hold.lock();

        for (int ch = 0; ch < channels; ++ch)
            recording[(size_t) ch].insert(recording[(size_t) ch].end(), buffers[(size_t) ch].begin(),
                                          buffers[(size_t) ch].end());
        // Counted down after the samples are stored, so pump() returns to a complete recording:
        // pump(3) at 64 frames adds 192 samples per channel.
        --pendingBlocks;
        done.notify_all();
    }
    done.notify_all();
}

std::vector<float> PumpedOutputDevice::recorded(int activeChannel) const
{
    const std::lock_guard<std::mutex> hold(mutex);
    // The index counts active channels, not outputs; one past the last gives an empty result.
    return activeChannel < (int) recording.size() ? recording[(size_t) activeChannel] : std::vector<float>();
}

void PumpedOutputDevice::clearRecording()
{
    const std::lock_guard<std::mutex> hold(mutex);
    // Keeps one entry per channel, since run() indexes into the list.
    for (auto& r : recording)
        r.clear();
}

PumpedOutputDevice* PumpedOutputDevice::findOpen(const juce::String& name)
{
    const std::lock_guard<std::mutex> hold(registryMutex);
    auto found = openDevices.find(name);
    // The earliest opened of those still open. The pointer carries no ownership and lasts only as
    // long as the device.
    return found == openDevices.end() || found->second.empty() ? nullptr : found->second.front();
}

int PumpedOutputDevice::numOpen(const juce::String& name)
{
    const std::lock_guard<std::mutex> hold(registryMutex);
    auto found = openDevices.find(name);
    return found == openDevices.end() ? 0 : (int) found->second.size();
}

int PumpedOutputDevice::timesOpened(const juce::String& name)
{
    const std::lock_guard<std::mutex> hold(registryMutex);
    return openings[name];
}

void PumpedOutputDevice::resetCounts()
{
    const std::lock_guard<std::mutex> hold(registryMutex);
    // This also restarts the count that unconnectedOpens is compared with; open devices stay
    // registered.
    openings.clear();
}

//==============================================================================
FakeAudioDeviceType::FakeAudioDeviceType(std::vector<FakeDeviceSetup> s)
    : juce::AudioIODeviceType("Fake"), setups(std::move(s))
{
}

juce::StringArray FakeAudioDeviceType::getDeviceNames(bool wantInputNames) const
{
    juce::StringArray names;
    // No names appear until scanForDevices() has run, so getIndexOfDevice() gives -1 before then.
    if (scanned && !wantInputNames)
        for (const auto& s : setups)
            names.add(s.name);
    return names;
}

int FakeAudioDeviceType::getIndexOfDevice(juce::AudioIODevice* device, bool asInput) const
{
    return asInput || device == nullptr ? -1 : getDeviceNames(false).indexOf(device->getName());
}

juce::AudioIODevice* FakeAudioDeviceType::createDevice(const juce::String& outputName, const juce::String&)
{
    // The first setup of that name wins. The caller owns the new device, which is still closed.
    for (const auto& s : setups)
        if (s.name == outputName)
            return new PumpedOutputDevice(s);
    return nullptr;
}
