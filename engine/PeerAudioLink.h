#pragma once

#include <array>
#include <atomic>
#include <memory>

/** The engine's link to the musicians it plays with over the network: where it hands its send mix and
    takes each peer's audio, whoever carries them (today the jam-room client).

    The carrier installs its push and pull functions with `attach`; the engine calls them on the audio
    thread in every block, applies the 16 slot gains the carrier leaves here and raises the peaks that
    its meters read and clear. Every field is a single word read or written atomically: the audio thread
    never locks, waits or allocates here.
*/
class PeerAudioLink
{
public:
    static constexpr int numSlots = 16;

    /** Hands the local send mix (interleaved stereo) to the room. Thread: audio (no locks, no allocation). */
    using PushFunction = int (*)(void* userData, const float* interleaved, int frames, double sampleRate);
    /** Fetches one peer slot's audio (interleaved stereo); true when there was audio.
        Thread: audio (no locks, no allocation). */
    using PullFunction = bool (*)(void* userData, int slot, float* interleaved, int frames,
                                  double sampleRate);

    PeerAudioLink() noexcept;

    /** Every field back to its start: no carrier and no functions, gains 1.0, peaks 0. Thread: message. */
    void reset();

    /** A carrier with its two functions: they are swapped together, so a block never pairs one carrier's
        functions with another carrier. */
    struct Binding
    {
        /** Handed back to both functions as their `userData`. */
        void* user = nullptr;
        PushFunction push = nullptr;
        PullFunction pull = nullptr;
    };

    /** The audio thread's hold on the binding while it pushes or pulls: `attach` does not return, and so
        does not let the old carrier go, while a hold on the old binding lasts.
        Thread: audio (no locks, no allocation). */
    class Use
    {
    public:
        explicit Use(PeerAudioLink& bridge) noexcept;
        ~Use();
        /** The binding of this hold; null when no carrier is attached. */
        const Binding* binding() const noexcept { return held; }

    private:
        PeerAudioLink& owner;
        const Binding* held;
        Use(const Use&) = delete;
        Use& operator=(const Use&) = delete;
    };

    /** Installs a carrier with its functions, or detaches with nulls. Returns once no audio block uses the
        previous binding any more, so the caller may free the previous carrier at once. Thread: message. */
    void attach(void* newUser, PushFunction newPush, PullFunction newPull);

    /** Raises a held peak to the value when that is larger. A raise just after a reader cleared the peak
        may be lost; a meter then misses one block. Thread: audio (no locks, no allocation). */
    static void raisePeak(std::atomic<float>& peak, float value) noexcept
    {
        if (value > peak.load(std::memory_order_relaxed))
            peak.store(value, std::memory_order_relaxed);
    }

    /** The attached carrier and its functions; null when none is attached. */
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

    PeerAudioLink(const PeerAudioLink&) = delete;
    PeerAudioLink& operator=(const PeerAudioLink&) = delete;
};
