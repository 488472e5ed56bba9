#pragma once

#include "wire/Json.h"
#include "jamroom/lib/relay/MediaKeyRing.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

namespace norvex::veyra
{

/** How the room transport follows the room's media key epochs: which messages install a key, when an
    epoch becomes the one it seals under, and how frames under an epoch it does not hold make it ask the
    room for the key, at most once a second. Thread: any (atomics and the ring's own mutex).
*/
class RoomMediaKeys
{
public:
    struct Hooks
    {
        std::function<void(const std::string&)> log;
        /** Wakes the monitor thread, which then runs requestRoomKey. */
        std::function<void()> wakeMonitor;
        /** Sends one room signalling message. */
        std::function<void(const json::Value&)> sendSignal;
    };

    RoomMediaKeys(MediaKeyRing& ring, Hooks hooks);

    /** Applies the "mk" and "mke" fields of a message; force makes the epoch current even when it lies
        behind. A secret that is not Base64 of exactly 32 bytes changes nothing. Thread: the signalling
        path. */
    void onMediaKey(const json::Value& message, bool force);
    /** A frame failed to open because its epoch is not in the ring. Thread: the relay thread. */
    void onMissingEpoch(uint8_t epoch, int64_t now);
    /** Asks the room for its key when frames under a missing epoch called for it. Thread: the monitor. */
    void requestRoomKey(int64_t now);

    int heldEpoch() const noexcept { return held.load(); }
    uint64_t missingFrames() const noexcept { return missing.load(); }
    bool requestPending() const noexcept { return pending.load(); }

    RoomMediaKeys(const RoomMediaKeys&) = delete;
    RoomMediaKeys& operator=(const RoomMediaKeys&) = delete;

private:
    static constexpr int64_t requestIntervalUs = 999999;

    MediaKeyRing& ring;
    Hooks hooks;
    std::atomic<int32_t> held{-1};
    std::atomic<uint64_t> missing{0};
    std::atomic<int32_t> lastMissingEpoch{-1};
    std::atomic<int64_t> lastRequestAt{0};
    std::atomic<bool> pending{false};
};

} // namespace norvex::veyra
