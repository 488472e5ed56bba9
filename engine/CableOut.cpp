/*
 * Carries extra streams to output devices that several routes can share. A route asks its Devices
 * for a device by name, takes a slot in it and holds it through a shared pointer, so the device
 * closes when its last holder lets go. Connecting, disconnecting and reopening run on the message
 * thread, while the device's callback sums the routes' FIFOs into the outputs. The two threads
 * meet in the atomic slots and the mix phase, so a route must leave its slot before its FIFO may
 * be destroyed.
 */
#include "engine/CableOut.h"

#include "platform/SharedOutputDevices.h"

#include <thread>

namespace CableOut
{
//==============================================================================
Route::~Route()
{
    disconnect();
}

bool Route::connect(const juce::String& name)
{
    // Also runs when the name is unchanged: if this route was the only holder, the device closes
    // here and is opened afresh below. It clears the old error too, so any text found after a
    // failure belongs to this attempt.
    disconnect();
    if (name.isEmpty())
        return true;

    if (among == nullptr)
    {
        connectError = "No shared output devices on this system";
        return false;
    }
    auto shared = among->share(name, connectError);
    if (shared == nullptr)
        return false;

    // A route beyond the 32 slots still holds the device but is never mixed.
    placed = shared->addUser(*this);
    device = shared.get();
    holder = std::move(shared);
    deviceName = name;
    return true;
}

void Route::disconnect()
{
    if (device != nullptr)
    {
        // The slot goes first, because other routes may keep the device running after the holder
        // is released, and its callback would go on reading this FIFO.
        device->removeUser(*this);
        device = nullptr;
        placed = false;
        holder.reset();
    }
    deviceName = {};
    connectError = {};
}

bool Route::takesAudio() const
{
    return hasPlace() && device->takesAudio();
}

juce::String Route::getDeviceError() const
{
    // Without a holder there is no device to ask, so the text kept from the last connect is the
    // answer; it is empty after a plain disconnect.
    if (holder == nullptr)
        return connectError;
    if (!placed)
        return "All " + juce::String(SharedDevice::maxUsers) + " streams of \"" + deviceName +
               "\" are taken; this one is not heard";
    if (const auto error = holder->getLastError(); error.isNotEmpty())
        return error;
    return holder->takesAudio() ? juce::String() : "The device \"" + deviceName + "\" has stopped";
}

//==============================================================================
SharedDevice::~SharedDevice()
{
    stopTimer();
    closeDevice();
}

void SharedDevice::closeDevice()
{
    if (device != nullptr)
    {
        device->stop();
        device->close();
        device.reset();
    }
}

bool SharedDevice::open(const juce::String& name)
{
    // Refilled only here and not in openDevice, which the timer also calls; otherwise the retries
    // would never run out. With 20 tries at 500 ms, they span roughly ten seconds.
    reopensLeft = maxReopens;
    if (!openDevice(name))
        return false;
    openedName = name;
    watchOutputs();
    return true;
}

void SharedDevice::watchOutputs()
{
    if (device != nullptr && device->getActiveOutputChannels().isZero() && reopensLeft > 0)
        startTimer(reopenIntervalMs);
    else
        stopTimer();
}

void SharedDevice::timerCallback()
{
    if (device == nullptr || !device->getActiveOutputChannels().isZero() || reopensLeft <= 0)
    {
        stopTimer();
        return;
    }
    // Counted before the attempt, so a failed reopen uses up a try as well. A failure keeps the
    // old device, still without outputs, and watchOutputs then arms the timer for the next try.
    --reopensLeft;
    openDevice(openedName);
    watchOutputs();
}

bool SharedDevice::openDevice(const juce::String& name)
{
    auto newType = devices.createDeviceType();
    if (newType == nullptr)
    {
        openError = "No shared output devices on this system";
        return false;
    }

    newType->scanForDevices();
    if (!newType->getDeviceNames(false).contains(name))
    {
        openError = "The device \"" + name + "\" is not present";
        return false;
    }

    std::unique_ptr<juce::AudioIODevice> opened(newType->createDevice(name, {}));
    if (opened == nullptr)
    {
        openError = "The device \"" + name + "\" could not be created";
        return false;
    }

    const auto rates = opened->getAvailableSampleRates();
    // With 44100 and 96000 on offer the device opens at 44100, the first listed; with an empty
    // list 48000 is tried anyway.
    const double sampleRate =
        rates.contains(preferredRate) ? preferredRate : (rates.isEmpty() ? preferredRate : rates.getFirst());
    juce::BigInteger outputs;
    outputs.setRange(0, 2, true);

    const auto error = opened->open({}, outputs, sampleRate, opened->getDefaultBufferSize());
    if (error.isNotEmpty())
    {
        openError = error;
        return false;
    }

    // Reached only once the new device is open, so each failure above leaves the current one
    // running. The old device is destroyed before its type is replaced, and its callbacks have
    // stopped before start resizes the scratch buffers.
    closeDevice();
    type = std::move(newType);
    device = std::move(opened);
    openError = {};
    device->start(this);
    return true;
}

bool SharedDevice::takesAudio() const
{
    // A device that opened with no output connected plays into nothing, so it is not heard yet.
    return device != nullptr && device->isPlaying() && playing.load() && failedScratchFrames.load() == 0 &&
           !device->getActiveOutputChannels().isZero();
}

bool SharedDevice::addUser(Route& route)
{
    for (auto& slot : users)
    {
        if (slot.load() == nullptr)
        {
            slot.store(&route);
            return true;
        }
    }
    return false;
}

void SharedDevice::removeUser(Route& route)
{
    bool cleared = false;
    for (auto& slot : users)
    {
        if (slot.load() == &route)
        {
            slot.store(nullptr);
            cleared = true;
        }
    }
    if (!cleared)
        return;

    // The slot is cleared before the phase is read, and a mix moves the phase before it reads a slot (all
    // in one order, sequentially consistent): a mix that starts from now on cannot see the route, and one
    // under way ends within its block.
    const auto phase = mixPhase.load();
    // An even phase, say 6, means no mix is running and returns at once. At 7 the loop ends as
    // soon as the phase differs, even if it is already 9, since that later mix began after the
    // slot was cleared. Wrapping from the largest 32-bit value to 0 keeps odd and even
    // alternating.
    if ((phase & 1u) != 0)
        while (mixPhase.load() == phase)
            std::this_thread::yield();
}

void SharedDevice::audioDeviceAboutToStart(juce::AudioIODevice* startingDevice)
{
    const double deviceRate = startingDevice != nullptr ? startingDevice->getCurrentSampleRate() : 0.0;
    rate.store(deviceRate > 0.0 ? deviceRate : preferredRate);
    playing.store(true);

    const int wanted = juce::jmax(
        minScratchFrames, startingDevice != nullptr ? startingDevice->getCurrentBufferSizeSamples() : 0);
    try
    {
        left.assign((size_t) wanted, 0.0f);
        right.assign((size_t) wanted, 0.0f);
        scratchFrames = wanted;
        failedScratchFrames.store(0);
    }
    catch (const std::exception&)
    {
        // Runs without scratch, that is in silence. The text is made later: it would need memory too.
        std::vector<float>().swap(left);
        // Swapping with an empty vector frees the memory without allocating, including a left
        // buffer that succeeded before the right one failed.
        std::vector<float>().swap(right);
        scratchFrames = 0;
        failedScratchFrames.store(wanted);
    }
}

void SharedDevice::audioDeviceIOCallbackWithContext(const float* const*, int, float* const* outputChannelData,
                                                    int numOutputChannels, int numSamples,
                                                    const juce::AudioIODeviceCallbackContext&)
{
    if (numOutputChannels <= 0 || outputChannelData == nullptr || numSamples <= 0)
        return;

    // Cleared up front because routes are added on top, and because the early return below must
    // leave silence.
    for (int ch = 0; ch < numOutputChannels; ++ch)
        if (outputChannelData[ch] != nullptr)
            juce::FloatVectorOperations::clear(outputChannelData[ch], numSamples);

    if (scratchFrames <= 0)
        return;

    float* outLeft = outputChannelData[0];
    float* outRight = numOutputChannels >= 2 ? outputChannelData[1] : nullptr;
    const double deviceRate = rate.load();

    // The constructor makes the phase odd before any slot is read, and the destructor makes it
    // even again when the callback returns, which releases a waiting removeUser.
    struct Mixing
    {
        explicit Mixing(std::atomic<juce::uint32>& p) : phase(p) { phase.fetch_add(1); }
        ~Mixing() { phase.fetch_add(1); }
        std::atomic<juce::uint32>& phase;
    } mixing(mixPhase);

    for (auto& slot : users)
    {
        auto* user = slot.load();
        if (user == nullptr)
            continue;

        for (int done = 0; done < numSamples;)
        {
            // A block may exceed the scratch size: 1200 samples with 512 scratch frames are mixed
            // as 512, 512 and 176.
            const int chunk = juce::jmin(scratchFrames, numSamples - done);
            user->fifo.read(left.data(), right.data(), chunk, deviceRate);
            if (outLeft != nullptr)
                juce::FloatVectorOperations::add(outLeft + done, left.data(), chunk);
            if (outRight != nullptr)
                juce::FloatVectorOperations::add(outRight + done, right.data(), chunk);
            done += chunk;
        }
    }
}

juce::String SharedDevice::getLastError() const
{
    // Checked first, since a device without scratch buffers may have opened without any error.
    if (const int frames = failedScratchFrames.load(); frames > 0)
        return "Not enough memory for the output buffers (" + juce::String(frames) +
               " frames); the device plays silence";
    if (openError.isEmpty() && device != nullptr && device->getActiveOutputChannels().isZero())
        return "The device \"" + openedName + "\" has no output connected";
    return openError;
}

//==============================================================================
juce::StringArray Devices::listOutputDevices() const
{
    auto type = createDeviceType();
    if (type == nullptr)
        return {};
    type->scanForDevices();
    return type->getDeviceNames(false);
}

void Devices::setDeviceTypeFactory(DeviceTypeFactory newFactory)
{
    const juce::ScopedLock hold(lock);
    factory = std::move(newFactory);
}

std::unique_ptr<juce::AudioIODeviceType> Devices::createDeviceType() const
{
    DeviceTypeFactory current;
    {
        // The factory is copied under the lock and called after it is released, so creating a type
        // does not hold up setDeviceTypeFactory.
        const juce::ScopedLock hold(lock);
        current = factory;
    }
    return current ? current() : SharedOutputDevices::createDeviceType();
}

std::shared_ptr<SharedDevice> Devices::share(const juce::String& name, juce::String& error)
{
    {
        const juce::ScopedLock hold(lock);
        if (auto found = byName.find(name); found != byName.end())
            if (auto live = found->second.lock())
                return live;
    }

    auto opened = std::make_shared<SharedDevice>(*this);
    if (!opened->open(name))
    {
        error = opened->getLastError();
        return nullptr;
    }
    const juce::ScopedLock hold(lock);
    // Stored only after a successful open, and as a weak pointer, so the map never keeps a device
    // open by itself.
    byName[name] = opened;
    return opened;
}
} // namespace CableOut
