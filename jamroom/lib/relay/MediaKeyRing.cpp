/*
 * Derives one AES key per epoch from a shared secret and uses it to seal and open media frames.
 * installKey fills the ring and decides which epoch is current; sealFrame uses that epoch, while
 * openFrame looks up the one named in the frame's clear header. Both build the nonce and the
 * authenticated data from that header and the sender's tag. The mutex covers the ring, salt and
 * counter, but the cipher runs outside it on a copied key.
 */
#include "jamroom/lib/relay/MediaKeyRing.h"

#include "remotehelp/lib/LittleEndian.h"
#include "jamroom/lib/relay/PacketProtection.h"

#include <array>
#include <cstring>

namespace norvex::veyra
{
namespace
{

// The label every member derives its frame keys with from the room's epoch secret.
constexpr char mediaKeyLabel[] = "tessaro room media key";

/** A sealed frame opens with the key's epoch and the nonce's first eight bytes, in the clear; the cipher
    text and the authentication tag follow. */
struct SealedHeader : le::Fields<uint8_t, uint32_t, uint32_t>
{
    enum : size_t
    {
        epoch,
        salt,
        counter
    };
};
/** The nonce: the header's salt and counter, then the sender's tag. */
struct NonceLayout : le::Fields<uint32_t, uint32_t, uint32_t>
{
    enum : size_t
    {
        salt,
        counter,
        tag
    };
};
/** What the cipher authenticates besides the cipher text: the clear header, then the sender's tag. */
struct AadLayout : le::Fields<uint8_t, uint32_t, uint32_t, uint32_t>
{
    enum : size_t
    {
        epoch,
        salt,
        counter,
        tag
    };
};
using H = SealedHeader;
using Nonce = std::array<uint8_t, NonceLayout::size>;
using Aad = std::array<uint8_t, AadLayout::size>;
constexpr size_t authTagBytes = 16;
/** What sealing adds to a frame. */
constexpr size_t overhead = H::size + authTagBytes;
// The clear header takes 1 + 4 + 4 = 9 bytes, which with the 16-byte authentication tag makes 25.
static_assert(overhead == MediaKeyRing::sealOverhead && Aad{}.size() == 13 && Nonce{}.size() == 12);

// The sender's tag is not sent in the frame. The opener supplies it, and a different value changes
// both the nonce and the authenticated data, so authentication fails.
void nonceAndAad(uint32_t tag, const uint8_t* header, Nonce& nonce, Aad& aad) noexcept
{
    using N = NonceLayout;
    using A = AadLayout;
    N::put<N::salt>(nonce.data(), H::get<H::salt>(header));
    N::put<N::counter>(nonce.data(), H::get<H::counter>(header));
    N::put<N::tag>(nonce.data(), tag);
    A::put<A::epoch>(aad.data(), H::get<H::epoch>(header));
    A::put<A::salt>(aad.data(), H::get<H::salt>(header));
    A::put<A::counter>(aad.data(), H::get<H::counter>(header));
    A::put<A::tag>(aad.data(), tag);
}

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
    // The remainder can be negative in C++, hence the added 256. With current 2 and epoch 255,
    // -253 becomes 3; with current 5 and epoch 6, the result 255 means one ahead.
    return ((current - epoch) % 256 + 256) % 256;
}

} // namespace

// A random salt keeps a new ring, whose counter starts over, from simply repeating the nonces of
// an earlier ring under the same key.
MediaKeyRing::MediaKeyRing() : salt(randomU32()) {}

bool MediaKeyRing::installKey(int epoch, const uint8_t secret[32], bool force)
{
    const auto key = relay::hmacSha256(
        secret, 32, {{reinterpret_cast<const uint8_t*>(mediaKeyLabel), sizeof(mediaKeyLabel) - 1}});
    std::lock_guard lock(mutex);
    // Stored even when the epoch does not become current, so that frames sealed under an older key
    // can be opened.
    keys[epoch] = key;
    if (!(current < 0 || current == epoch || behind(current, epoch) >= 128 || force))
        return false;
    current = epoch;
    // Drops the key farthest behind. The current one has distance 0 and stays, while a key ahead
    // of it, possible after a forced step back, has a distance of 128 or more and goes early.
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
        // Salt and counter are taken under the lock, so concurrent calls get different pairs. When
        // the counter wraps to 0, a fresh salt replaces the old one, since repeating a nonce under
        // one key breaks GCM.
        if (++counter == 0)
        {
            salt = randomU32();
            counter = 1;
        }
        H::put<H::epoch>(out, static_cast<uint8_t>(current));
        H::put<H::salt>(out, salt);
        H::put<H::counter>(out, counter);
    }
    Nonce nonce;
    Aad aad;
    nonceAndAad(tag, out, nonce, aad);
    // The plaintext may already lie at out + 9, but it must not overlap the first nine bytes of
    // out, where the header has just been written.
    if (length > 0)
        std::memmove(out + H::size, plaintext, length);
    if (!relay::gcmCrypt(true, key.data(), nonce.data(), aad.data(), aad.size(), out + H::size, length,
                         out + H::size + length))
        return 0;
    return length + overhead;
}

size_t MediaKeyRing::openFrame(uint32_t tag, const uint8_t* frame, size_t length, uint8_t* out) const
{
    // Since 0 means failure, a frame with empty plaintext is refused too; the shortest one
    // accepted has 26 bytes.
    if (length < overhead + 1)
        return 0;
    std::array<uint8_t, 32> key;
    {
        std::lock_guard lock(mutex);
        const auto it = keys.find(H::get<H::epoch>(frame));
        if (it == keys.end())
            return 0;
        key = it->second;
    }
    Nonce nonce;
    Aad aad;
    nonceAndAad(tag, frame, nonce, aad);
    uint8_t tagBytes[authTagBytes];
    std::memcpy(tagBytes, frame + length - authTagBytes, authTagBytes);
    const size_t plainLength = length - overhead;
    std::memmove(out, frame + H::size, plainLength);
    // Decryption works in place, so out has been overwritten even when this fails; only a nonzero
    // result makes its contents usable.
    if (!relay::gcmCrypt(false, key.data(), nonce.data(), aad.data(), aad.size(), out, plainLength, tagBytes))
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
