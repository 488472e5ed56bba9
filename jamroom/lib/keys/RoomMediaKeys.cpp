/*
 * Hands key messages to the ring and asks the room for a key when frames arrive under an epoch the
 * ring lacks. onMissingEpoch counts the frame, raises the pending flag and wakes the monitor;
 * requestRoomKey then lowers the flag and sends the request. onMediaKey lowers it too, once a key
 * has gone to the ring.
 */
#include "jamroom/lib/keys/RoomMediaKeys.h"

#include "jamroom/lib/relay/Base64.h"

#include <cmath>
#include <vector>

namespace norvex::veyra
{

RoomMediaKeys::RoomMediaKeys(MediaKeyRing& keyRing, Hooks keyHooks)
    : ring(keyRing), hooks(std::move(keyHooks))
{
}

void RoomMediaKeys::onMediaKey(const json::Value& message, bool force)
{
    std::vector<uint8_t> secret;
    if (!base64Decode(message.get("mk").asString({}), secret) || secret.size() != 32)
        return;
    const json::Value& number = message.get("mke");
    int epoch = 0;
    // Anything but a finite number means epoch 0; 259.7 gives 3 and -1 gives 255.
    if (number.kind == json::Value::number && std::isfinite(number.num))
        // The integer part's low 8 bits; fmod keeps huge values from overflowing the conversion.
        epoch = static_cast<int>(static_cast<int64_t>(std::fmod(std::trunc(number.num), 256.0)) & 0xFF);
    // held starts at -1, which no epoch of 0 to 255 equals, so the first key always reaches the
    // ring.
    const int before = held.load();
    if (epoch == before && ring.hasCurrent())
        return;
    std::string line;
    if (ring.installKey(epoch, secret.data(), force))
    {
        held.store(epoch);
        line = "media key: epoch " + std::to_string(epoch) + " is current (was " +
               (before < 0 ? std::string("none") : std::to_string(before)) + ")";
    }
    else
        line = "media key: epoch " + std::to_string(epoch) + " kept for late audio (current " +
               std::to_string(before) + ")";
    if (hooks.log)
        hooks.log(line);
    pending.store(false);
}

void RoomMediaKeys::onMissingEpoch(uint8_t epoch, int64_t now)
{
    missing.fetch_add(1);
    lastMissingEpoch.store(epoch);
    bool expected = false;
    // The interval is tested before the swap, so a frame that comes too soon leaves the flag down:
    // after a request at 5000000, 5999999 is too early and 6000000 is not.
    if (now - lastRequestAt.load() > requestIntervalUs && pending.compare_exchange_strong(expected, true) &&
        hooks.wakeMonitor)
        hooks.wakeMonitor();
}

void RoomMediaKeys::requestRoomKey(int64_t now)
{
    if (!pending.exchange(false) || now - lastRequestAt.load() <= requestIntervalUs)
        return;
    lastRequestAt.store(now);
    // Taking the count back to 0 makes each log line cover the frames since the previous request.
    const uint64_t n = missing.exchange(0);
    if (hooks.log)
        hooks.log("media key: " + std::to_string(n) + " frames under unknown epoch " +
                  std::to_string(lastMissingEpoch.load()) + " (we hold " + std::to_string(held.load()) +
                  "), asking for the room's key");
    if (hooks.sendSignal)
    {
        json::Value request;
        request.set("type", "key");
        hooks.sendSignal(request);
    }
}

} // namespace norvex::veyra
