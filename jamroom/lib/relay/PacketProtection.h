#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <utility>

namespace norvex::veyra::relay
{

/** One direction's keys of a relay session: the AEAD key, the key of the packet-number mask and the IV. */
struct PacketKeys
{
    std::array<uint8_t, 32> key{};
    std::array<uint8_t, 32> headerKey{};
    std::array<uint8_t, 12> iv{};
};

using Digest = std::array<uint8_t, 32>;

/** A byte range of a message that is hashed in pieces. */
using ByteRange = std::pair<const uint8_t*, size_t>;

/** HMAC-SHA256 keyed with the secret over the expansion prefix, the label, a blank and the name.
    Thread: any. */
Digest expandLabel(const uint8_t secret[32], const char* label, const char* name);

/** The key set of one direction: label "c2r" for what the client sends, "r2c" for what it receives.
    Thread: any. */
PacketKeys derivePacketKeys(const uint8_t secret[32], const char* label);

/** HMAC-SHA256 over the concatenation of the ranges; all zeros when OpenSSL fails. Thread: any. */
Digest hmacSha256(const uint8_t* key, size_t keyLength, std::initializer_list<ByteRange> parts);

/** AES-256-GCM in place with a 12-byte IV. Encrypting writes the tag; decrypting checks it. False when
    any step fails or the tag does not match. Thread: any. */
bool gcmCrypt(bool encrypt, const uint8_t key[32], const uint8_t iv[12], const uint8_t* aad, size_t aadLength,
              uint8_t* data, size_t length, uint8_t tag[16]);

/** The first four bytes of the AES-256-ECB encryption of the sample. Thread: any. */
bool headerMask(const uint8_t headerKey[32], const uint8_t sample[16], uint8_t mask[4]);

/** Seals a packet whose header (headerLength bytes) is filled and whose body starts at headerLength + 4:
    writes and masks the number, encrypts the body and appends the tag. Total length, or 0. Thread: any. */
size_t sealPacket(const PacketKeys& keys, uint8_t* packet, size_t headerLength, uint32_t number,
                  size_t bodyLength);

/** Opens a sealed packet in place; the ciphertext is only replaced when the tag matches, and the number
    bytes stay masked. Thread: any. */
bool openPacket(const PacketKeys& keys, uint8_t* packet, size_t length, size_t headerLength,
                uint32_t& number);

/** Writes and seals a data packet (every type but HELLO) into out, which holds 27 + length bytes.
    Total length (27 + length), or 0. Thread: any. */
size_t buildDataPacket(const PacketKeys& keys, uint8_t* out, uint32_t connectionId, uint32_t number,
                       uint8_t type, uint8_t byte9, uint8_t byte10, const uint8_t* payload, size_t length);

/** Writes and seals a HELLO into out (101 bytes). 101, or 0. Thread: any. */
size_t buildHello(const PacketKeys& keys, uint8_t* out, const uint8_t token[61], uint32_t number,
                  uint64_t sessionNonce, uint32_t connectionId);

/** What a data packet carried; payload points into the opened packet. */
struct DataPacket
{
    uint8_t type = 0;
    uint8_t byte9 = 0;
    uint8_t byte10 = 0;
    const uint8_t* payload = nullptr;
    size_t length = 0;
    uint32_t number = 0;
};

/** Opens a data packet in place; false for packets below 27 bytes or that do not open. Thread: any. */
bool parseDataPacket(const PacketKeys& keys, uint8_t* packet, size_t length, DataPacket& result);

/** OpenSSL's random generator. Thread: any. */
bool randomBytes(void* buffer, size_t n);

/** The packet numbers already accepted from the relay, so a replayed or far too old packet is refused. */
class ReplayWindow
{
public:
    /** True for a number not seen before and less than 64 behind the highest. Thread: any (the caller's
        lock). */
    bool accept(uint32_t number) noexcept;
    void clear() noexcept
    {
        highest = 0;
        bits = 0;
    }

    uint32_t highest = 0;
    uint64_t bits = 0;
};

} // namespace norvex::veyra::relay
