#pragma once

#include <array>
#include <atomic>
#include <memory>

class VeyraClient;

/** The record that joins an application session's audio engine to its jam-room client.

    The client installs its push and pull functions with `attach`; the engine calls them on the audio
    thread in every block, applies the 16 slot gains the client leaves here and raises the peaks that
    the client's meters read and clear. Every field is a single word read or written atomically: the
    audio thread never locks, waits or allocates here.
*/
class VeyraAudioBridge
{
public:
    static constexpr int numSlots = 16;

    /** Hands the local send mix (interleaved stereo) to the room. Thread: audio (no locks, no allocation). */
    using PushFunction = int (*)(void* userData, const float* interleaved, int frames, double sampleRate);
    /** Fetches one peer slot's audio (interleaved stereo); true when there was audio.
        Thread: audio (no locks, no allocation). */
    using PullFunction = bool (*)(void* userData, int slot, float* interleaved, int frames,
                                  double sampleRate);

    VeyraAudioBridge() noexcept;

    /** Every field back to its start: no client and no functions, gains 1.0, peaks 0. Thread: message. */
    void reset();

    /** A client with its two functions: they are swapped together, so a block never pairs one client's
        functions with another client. */
    struct Binding
    {
        VeyraClient* client = nullptr;
        PushFunction push = nullptr;
        PullFunction pull = nullptr;
    };

    /** The audio thread's hold on the binding while it pushes or pulls: `attach` does not return, and so
        does not let the old client go, while a hold on the old binding lasts.
        Thread: audio (no locks, no allocation). */
    class Use
    {
    public:
        explicit Use(VeyraAudioBridge& bridge) noexcept;
        ~Use();
        /** The binding of this hold; null when no client is attached. */
        const Binding* binding() const noexcept { return held; }

    private:
        VeyraAudioBridge& owner;
        const Binding* held;
        Use(const Use&) = delete;
        Use& operator=(const Use&) = delete;
    };

    /** Installs a client with its functions, or detaches with nulls. Returns once no audio block uses the
        previous binding any more, so the caller may free the previous client at once. Thread: message. */
    void attach(VeyraClient* newClient, PushFunction newPush, PullFunction newPull);

    /** Raises a held peak to the value when that is larger. A raise just after a reader cleared the peak
        may be lost; a meter then misses one block. Thread: audio (no locks, no allocation). */
    static void raisePeak(std::atomic<float>& peak, float value) noexcept
    {
        if (value > peak.load(std::memory_order_relaxed))
            peak.store(value, std::memory_order_relaxed);
    }

    /** The attached client and its functions; null when none is attached. */
    std::atomic<const Binding*> binding{nullptr};
    /** Holds of the audio thread that are in progress. */
    std::atomic<int> users{0};
    /** Set while in a room whose Private mode is on: the engine's recording rings take silence. */
    std::atomic<bool> privateRoom{false};
    /** Linear gain per peer slot. */
    std::array<std::atomic<float>, numSlots> gains;
    /** Largest absolute sample per slot, after gain, since the last read. */
    std::array<std::atomic<float>, numSlots> peaks;
    /** Largest absolute sample of the pushed blocks since the last read. */
    std::atomic<float> sendPeak{0.0f};

private:
    /** Waits, without sleeping, until no hold is in progress. */
    void waitForUsers() const noexcept;

    std::unique_ptr<Binding> owned; // message thread only

    VeyraAudioBridge(const VeyraAudioBridge&) = delete;
    VeyraAudioBridge& operator=(const VeyraAudioBridge&) = delete;
};
