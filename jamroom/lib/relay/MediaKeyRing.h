#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>

namespace norvex::veyra
{

/** The room's media keys by epoch, which seal audio frames end to end between members.

    Frames are sealed under the current epoch; every epoch still in the ring opens, so late frames sealed
    under the previous key stay readable while the senders switch. The ring keeps at most 8 keys after the
    current epoch changes. Thread: any (every operation takes the ring's mutex).
*/
class MediaKeyRing
{
public:
    /** What sealing adds to a frame: its clear header and the authentication tag. */
    static constexpr size_t sealOverhead = 25;

    MediaKeyRing();

    /** Stores the key of the epoch derived from the 32-byte secret; true when it became current (no
        current yet, the same epoch, one ahead in 8-bit serial order, or force). */
    bool installKey(int epoch, const uint8_t secret[32], bool force);
    bool hasKey(int epoch) const;
    bool hasCurrent() const;
    int currentEpoch() const;
    size_t keyCount() const;

    /** Seals the plaintext for the sender with that tag into out (length + 25 bytes); 0 when no key is
        current or encryption fails. */
    size_t sealFrame(uint32_t tag, const uint8_t* plaintext, size_t length, uint8_t* out);
    /** Opens a sealed frame of the sender with that tag into out (length − 25 bytes); 0 when it is too
        short, its epoch is unknown or the tag does not match. */
    size_t openFrame(uint32_t tag, const uint8_t* frame, size_t length, uint8_t* out) const;

    /** For tests of the counter's wrap: the next frame is sealed with the counter after this one. */
    void setCounterForTest(uint32_t value);
    uint32_t saltForTest() const;

private:
    mutable std::mutex mutex;
    std::map<int, std::array<uint8_t, 32>> keys;
    int current = -1;
    uint32_t salt = 0;
    uint32_t counter = 0;
};

} // namespace norvex::veyra
