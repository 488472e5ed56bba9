#include "jamroom/lib/relay/MediaKeyRing.h"

#include "jamroom/lib/relay/LittleEndian.h"
#include "jamroom/lib/relay/PacketProtection.h"

#include <cstring>

namespace norvex::veyra
{
namespace
{

// The label every member derives its frame keys with from the room's epoch secret.
constexpr char mediaKeyLabel[] = "tessaro room media key";

uint32_t randomU32()
{
    uint8_t bytes[4] = {};
    relay::randomBytes(bytes, 4);
    return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
           static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

/** How far the epoch lies behind the current one in 8-bit serial arithmetic. */
int behind(int current, int epoch) noexcept
{
    return ((current - epoch) % 256 + 256) % 256;
}

} // namespace

MediaKeyRing::MediaKeyRing() : salt(randomU32()) {}

bool MediaKeyRing::installKey(int epoch, const uint8_t secret[32], bool force)
{
    const auto key = relay::hmacSha256(
        secret, 32, {{reinterpret_cast<const uint8_t*>(mediaKeyLabel), sizeof(mediaKeyLabel) - 1}});
    std::lock_guard lock(mutex);
    keys[epoch] = key;
    if (!(current < 0 || current == epoch || behind(current, epoch) >= 128 || force))
        return false;
    current = epoch;
    while (keys.size() > 8)
    {
        auto farthest = keys.begin();
        for (auto it = keys.begin(); it != keys.end(); ++it)
            if (behind(current, it->first) > behind(current, farthest->first))
                farthest = it;
        keys.erase(farthest);
    }
    return true;
}

bool MediaKeyRing::hasKey(int epoch) const
{
    std::lock_guard lock(mutex);
    return keys.count(epoch) != 0;
}

bool MediaKeyRing::hasCurrent() const
{
    std::lock_guard lock(mutex);
    return current >= 0;
}

int MediaKeyRing::currentEpoch() const
{
    std::lock_guard lock(mutex);
    return current;
}

size_t MediaKeyRing::keyCount() const
{
    std::lock_guard lock(mutex);
    return keys.size();
}

size_t MediaKeyRing::sealFrame(uint32_t tag, const uint8_t* plaintext, size_t length, uint8_t* out)
{
    std::array<uint8_t, 32> key;
    {
        std::lock_guard lock(mutex);
        if (current < 0)
            return 0;
        key = keys[current];
        if (++counter == 0)
        {
            salt = randomU32();
            counter = 1;
        }
        out[0] = static_cast<uint8_t>(current);
        le::put<uint32_t>(out + 1, salt);
        le::put<uint32_t>(out + 5, counter);
    }
    uint8_t nonce[12], aad[13];
    std::memcpy(nonce, out + 1, 8);
    le::put<uint32_t>(nonce + 8, tag);
    std::memcpy(aad, out, 9);
    le::put<uint32_t>(aad + 9, tag);
    if (length > 0)
        std::memmove(out + 9, plaintext, length);
    if (!relay::gcmCrypt(true, key.data(), nonce, aad, sizeof(aad), out + 9, length, out + 9 + length))
        return 0;
    return length + 25;
}

size_t MediaKeyRing::openFrame(uint32_t tag, const uint8_t* frame, size_t length, uint8_t* out) const
{
    if (length < 26)
        return 0;
    std::array<uint8_t, 32> key;
    {
        std::lock_guard lock(mutex);
        const auto it = keys.find(frame[0]);
        if (it == keys.end())
            return 0;
        key = it->second;
    }
    uint8_t nonce[12], aad[13], tagBytes[16];
    std::memcpy(nonce, frame + 1, 8);
    le::put<uint32_t>(nonce + 8, tag);
    std::memcpy(aad, frame, 9);
    le::put<uint32_t>(aad + 9, tag);
    std::memcpy(tagBytes, frame + length - 16, 16);
    const size_t plainLength = length - 25;
    std::memmove(out, frame + 9, plainLength);
    if (!relay::gcmCrypt(false, key.data(), nonce, aad, sizeof(aad), out, plainLength, tagBytes))
        return 0;
    return plainLength;
}

void MediaKeyRing::setCounterForTest(uint32_t value)
{
    std::lock_guard lock(mutex);
    counter = value;
}

uint32_t MediaKeyRing::saltForTest() const
{
    std::lock_guard lock(mutex);
    return salt;
}

} // namespace norvex::veyra
