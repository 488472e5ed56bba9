#pragma once

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_core/juce_core.h>
#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "engine/ResamplingFifo.h"

/** Extra output devices of the Output Router: streams that go to further output devices of the computer,
    each device opened once in the system's shared mode and shared by every stream that names it.
*/
namespace CableOut
{
class SharedDevice;
class Devices;

/** One stream into one named shared output device.

    The owner writes the FIFO on the engine's audio thread (setting its source rate and starting a new
    stream when it prepares for a rate); the device's own callback thread reads it at the device's rate.
    Connecting and disconnecting happen on the message thread.
*/
class Route
{
public:
    Route() = default;
    explicit Route(Devices* devices) noexcept : among(devices) {}
    /** Disconnects first, so the device never reads a FIFO that is gone. */
    ~Route();

    ResamplingFifo fifo;

    /** The devices this route connects among, handed in by the route's owner (who keeps them longer
        than the route); none given, every named device fails to connect. Thread: message. */
    void useDevices(Devices* devices) noexcept { among = devices; }
    Devices* getDevices() const noexcept { return among; }

    /** Connects to the named device, opening it when no route holds it yet. An empty name only
        disconnects and returns true; a name that is not listed, or a device that will not open, returns
        false and leaves the route unconnected. Thread: message. */
    bool connect(const juce::String& name);
    /** Leaves the device (the last route to leave closes it) and clears the name. Thread: message. */
    void disconnect();

    bool isConnected() const noexcept { return device != nullptr; }
    /** Connected and given one of the device's places, so that the device mixes this stream.
        Thread: message. */
    bool hasPlace() const noexcept { return device != nullptr && placed; }
    /** Whether the device really takes this stream now: the route has a place and the device is
        playing with its buffers. Thread: message. */
    bool takesAudio() const;
    /** The name the route is connected to; empty when not connected. Thread: message. */
    const juce::String& getDeviceName() const noexcept { return deviceName; }
    /** The shared device this route is registered with, or null. Thread: message. */
    SharedDevice* getDevice() const noexcept { return device; }
    /** Why the last connection failed, the route got no place, or the connected device plays nothing;
        empty while it works. Thread: message. */
    juce::String getDeviceError() const;

private:
    Devices* among = nullptr;
    SharedDevice* device = nullptr;
    bool placed = false;
    std::shared_ptr<SharedDevice> holder;
    juce::String deviceName;
    juce::String connectError;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(Route)
};

/** One opened output device that mixes the streams of up to 32 routes, each read through its own
    resampling FIFO at the device's rate and clock. It lives as long as some route holds it.

    A sound server's device connects its outputs when it opens, but may read back that none is connected
    when the server has not yet shown the new connections (JACK on a loaded machine), and it then never
    calls back: such a device is opened again a few times, until it finds its outputs connected.
*/
class SharedDevice : public juce::AudioIODeviceCallback, private juce::Timer
{
public:
    static constexpr int maxUsers = 32;
    static constexpr int minScratchFrames = 512;
    static constexpr double preferredRate = 48000.0;
    /** How often, and how many times at most, a device that found no output connected is opened again. */
    static constexpr int reopenIntervalMs = 500;
    static constexpr int maxReopens = 20;

    /** A device opened through the owner's device type. */
    explicit SharedDevice(Devices& owner) noexcept : devices(owner) {}
    /** Stops and closes the output device. Thread: message. */
    ~SharedDevice() override;

    /** Opens the named shared-mode output on channels 1 and 2 at 48000 Hz when offered (else its first
        rate) with its default buffer size, and starts it with this as its callback; one that finds no
        output connected is opened again later. Thread: message. */
    bool open(const juce::String& name);

    /** Puts the route into the first free slot; false when all 32 are taken. Thread: message. */
    bool addUser(Route& route);
    /** Clears every slot holding the route and returns once the device no longer reads it: when a mix is
        under way that may have seen the route, it waits for that one mix to end (the device never waits
        for this thread). Thread: message. */
    void removeUser(Route& route);

    /** Mixes every registered route into the outputs. It reads the slots as they are, so it never waits
        for connect and disconnect. Thread: audio (no locks, no allocation) */
    void audioDeviceIOCallbackWithContext(const float* const* inputChannelData, int numInputChannels,
                                          float* const* outputChannelData, int numOutputChannels,
                                          int numSamples,
                                          const juce::AudioIODeviceCallbackContext& context) override;
    /** Takes the device rate and sizes the scratch buffers. When they cannot be had, the device runs on
        in silence and getLastError says why; nothing is thrown into the device's thread. */
    void audioDeviceAboutToStart(juce::AudioIODevice* device) override;
    /** The device stopped or failed: it takes no audio until it starts again. */
    void audioDeviceStopped() override { playing.store(false); }
    void audioDeviceError(const juce::String&) override { playing.store(false); }

    /** The device is open, playing and has its buffers. Thread: message. */
    bool takesAudio() const;

    /** The device's current rate; 48000 until it starts. Thread: any. */
    double getRate() const noexcept { return rate.load(); }
    /** The opened output device, or null. Thread: message. */
    juce::AudioIODevice* getAudioDevice() const noexcept { return device.get(); }
    /** Why the device plays nothing, or empty. Thread: message. */
    juce::String getLastError() const;

private:
    void closeDevice();
    /** Opens the device, replacing the one open, and starts it; false leaves the open one as it was. */
    bool openDevice(const juce::String& name);
    /** Opens the device again while it finds no output connected, until it does or the tries run out. */
    void timerCallback() override;
    void watchOutputs();

    Devices& devices;
    juce::String openedName;
    int reopensLeft = 0;
    // The type stays while its device lives: some device types call back into their type.
    std::unique_ptr<juce::AudioIODeviceType> type;
    std::unique_ptr<juce::AudioIODevice> device;
    std::vector<float> left, right;
    int scratchFrames = 0;
    std::atomic<double> rate{preferredRate};
    // Written on the message thread only; the device reads them without a lock.
    std::atomic<Route*> users[maxUsers] = {};
    // Odd while the device mixes, so that removeUser knows whether a mix may still read a cleared slot.
    std::atomic<juce::uint32> mixPhase{0};
    std::atomic<int> failedScratchFrames{0};
    std::atomic<bool> playing{false};
    juce::String openError;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(SharedDevice)
};

/** Makes the device type that lists and opens shared devices. */
using DeviceTypeFactory = std::function<std::unique_ptr<juce::AudioIODeviceType>()>;

/** The shared output devices of one owner (the engine), by name, and the device type that lists and
    opens them. Routes that name one device share it only when they connect among the same devices.
    Thread: message (the devices' own callbacks never read it).
*/
class Devices
{
public:
    Devices() = default;

    /** The output device names of the device type, after a fresh scan. */
    juce::StringArray listOutputDevices() const;

    /** Replaces the system's shared-mode device type (tests use devices of their own); an empty factory
        restores the system's. */
    void setDeviceTypeFactory(DeviceTypeFactory factory);

    /** A new device type from the current factory. */
    std::unique_ptr<juce::AudioIODeviceType> createDeviceType() const;

    /** The live device of that name, or a newly opened one; null when it cannot be opened, with the
        reason in error. */
    std::shared_ptr<SharedDevice> share(const juce::String& name, juce::String& error);

private:
    juce::CriticalSection lock;
    DeviceTypeFactory factory;
    /** Entries outlive their devices; an expired one is replaced when the name is opened again. */
    std::map<juce::String, std::weak_ptr<SharedDevice>> byName;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(Devices)
};
} // namespace CableOut
