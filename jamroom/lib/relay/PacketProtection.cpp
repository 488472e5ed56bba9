/*
 * Derives packet keys from a secret, builds and opens protected relay packets, and filters
 * repeated packet numbers. sealPacket authenticates the clear header and number, encrypts the
 * body, then masks the number with bytes computed from the cipher text; openPacket must unmask the
 * number before it can form the nonce. The data and hello builders lay out their fields and leave
 * the protection to sealPacket. ReplayWindow is separate state that the parsing here does not
 * consult.
 */
#include "jamroom/lib/relay/PacketProtection.h"

#include "remotehelp/lib/LittleEndian.h"

#include <cstring>
#include <memory>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>
#include <string>
#include <vector>

namespace norvex::veyra::relay
{
namespace
{

// Every member and every relay expands its keys from the same prefix, which names the protocol version.
constexpr char expansionPrefix[] = "tessaro relay 2 ";

/** A data packet: the connection id in the clear, the masked packet number, then the sealed type, the
    two bytes whose meaning the type gives and the payload, and the authentication tag. */
struct DataLayout : le::Fields<uint32_t, uint32_t, uint8_t, uint8_t, uint8_t>
{
    enum : size_t
    {
        connectionId,
        number,
        type,
        byte9,
        byte10
    };
};
constexpr size_t authTagBytes = 16;
/** A data packet without payload. */
constexpr size_t minimumDataPacket = DataLayout::size + authTagBytes;

/** The hello: fresh random bytes and the credential token in the clear, the masked packet number, then
    the sealed type, the session nonce, the version and the current connection id. */
struct HelloLayout
    : le::Fields<le::Skip<4>, le::Skip<61>, uint32_t, uint8_t, le::Skip<2>, uint64_t, uint8_t, uint32_t>
{
    enum : size_t
    {
        random,
        token,
        number,
        type,
        zero,
        sessionNonce,
        version,
        connectionId
    };
};
// Data fields take 4 + 4 + 3 = 11 bytes and hello fields 85; the authentication tag adds 16 to
// each.
static_assert(minimumDataPacket == 27 && HelloLayout::size + authTagBytes == 101);

struct CipherContextFree
{
    void operator()(EVP_CIPHER_CTX* context) const noexcept { EVP_CIPHER_CTX_free(context); }
};
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, CipherContextFree>;

void packetNonce(const PacketKeys& keys, uint32_t number, uint8_t nonce[12]) noexcept
{
    std::memcpy(nonce, keys.iv.data(), 12);
    // Mixes the number into the last four nonce bytes, lowest byte first: 0x0102 changes nonce[8]
    // by 0x02 and nonce[9] by 0x01. A number must therefore not be used twice for sealing with the
    // same keys.
    for (int i = 0; i < 4; ++i)
        nonce[8 + i] ^= static_cast<uint8_t>(number >> (8 * i));
}

} // namespace

Digest hmacSha256(const uint8_t* key, size_t keyLength, std::initializer_list<ByteRange> parts)
{
    Digest out{};
    EVP_MAC* mac = EVP_MAC_fetch(nullptr, "HMAC", nullptr);
    if (mac == nullptr)
        return out;
    EVP_MAC_CTX* context = EVP_MAC_CTX_new(mac);
    bool ok = context != nullptr;
    if (ok)
    {
        char digestName[] = "SHA256";
        OSSL_PARAM params[] = {OSSL_PARAM_construct_utf8_string("digest", digestName, 0),
                               OSSL_PARAM_construct_end()};
        ok = EVP_MAC_init(context, key, keyLength, params) == 1;
        // The parts are hashed as one run of bytes without separators, so "ab" then "c" gives the
        // same digest as "a" then "bc".
        for (const auto& [data, length] : parts)
            if (ok && length > 0)
                ok = EVP_MAC_update(context, data, length) == 1;
        size_t written = 0;
        if (ok)
            ok = EVP_MAC_final(context, out.data(), &written, out.size()) == 1 && written == out.size();
    }
    if (!ok)
        out.fill(0);
    // The context is null here if its creation failed; OpenSSL's free functions accept that.
    EVP_MAC_CTX_free(context);
    EVP_MAC_free(mac);
    return out;
}

Digest expandLabel(const uint8_t secret[32], const char* label, const char* name)
{
    // The prefix already ends in a space, so label "x" and name "iv" expand "tessaro relay 2 x
    // iv". The differing names keep the three values of one secret apart.
    std::string text = expansionPrefix;
    text += label;
    text += ' ';
    text += name;
    return hmacSha256(secret, 32, {{reinterpret_cast<const uint8_t*>(text.data()), text.size()}});
}

PacketKeys derivePacketKeys(const uint8_t secret[32], const char* label)
{
    PacketKeys keys;
    keys.key = expandLabel(secret, label, "key");
    keys.headerKey = expandLabel(secret, label, "hp");
    const Digest iv = expandLabel(secret, label, "iv");
    std::memcpy(keys.iv.data(), iv.data(), keys.iv.size());
    return keys;
}

// Encrypts or decrypts data in place. The tag is written when encrypting and read when decrypting;
// after a failed decryption data may already be changed, so callers must discard it.
bool gcmCrypt(bool encrypt, const uint8_t key[32], const uint8_t iv[12], const uint8_t* aad, size_t aadLength,
              uint8_t* data, size_t length, uint8_t tag[16])
{
    CipherContext context(EVP_CIPHER_CTX_new());
    if (!context)
        return false;
    EVP_CIPHER_CTX* c = context.get();
    // The cipher is selected first, without key or nonce, so that the nonce length is set before
    // the nonce itself is passed.
    if (EVP_CipherInit_ex(c, EVP_aes_256_gcm(), nullptr, nullptr, nullptr, encrypt ? 1 : 0) != 1 ||
        EVP_CIPHER_CTX_ctrl(c, EVP_CTRL_GCM_SET_IVLEN, 12, nullptr) != 1 ||
        EVP_CipherInit_ex(c, nullptr, nullptr, key, iv, encrypt ? 1 : 0) != 1)
        return false;
    int written = 0;
    // A null output buffer tells OpenSSL that these bytes are authenticated only, not encrypted.
    if (aadLength > 0 && EVP_CipherUpdate(c, nullptr, &written, aad, static_cast<int>(aadLength)) != 1)
        return false;
    if (length > 0 && EVP_CipherUpdate(c, data, &written, data, static_cast<int>(length)) != 1)
        return false;
    // The expected tag has to be set before the final call, which is where the comparison happens
    // and a mismatch is reported.
    if (!encrypt && EVP_CIPHER_CTX_ctrl(c, EVP_CTRL_GCM_SET_TAG, 16, tag) != 1)
        return false;
    uint8_t rest[16];
    if (EVP_CipherFinal_ex(c, rest, &written) != 1)
        return false;
    if (encrypt && EVP_CIPHER_CTX_ctrl(c, EVP_CTRL_GCM_GET_TAG, 16, tag) != 1)
        return false;
    return true;
}

bool headerMask(const uint8_t headerKey[32], const uint8_t sample[16], uint8_t mask[4])
{
    CipherContext context(EVP_CIPHER_CTX_new());
    if (!context)
        return false;
    EVP_CIPHER_CTX* c = context.get();
    // Encrypts exactly one 16-byte block. With padding left on, the final call would add a second
    // block and the length check below would fail.
    if (EVP_EncryptInit_ex(c, EVP_aes_256_ecb(), nullptr, headerKey, nullptr) != 1 ||
        EVP_CIPHER_CTX_set_padding(c, 0) != 1)
        return false;
    uint8_t out[32];
    int written = 0, tail = 0;
    if (EVP_EncryptUpdate(c, out, &written, sample, 16) != 1 ||
        EVP_EncryptFinal_ex(c, out + written, &tail) != 1)
        return false;
    if (written + tail != 16)
        return false;
    std::memcpy(mask, out, 4);
    return true;
}

// Expects the plaintext body at headerLength + 4 and 16 writable bytes after it for the tag.
// Returns the whole packet length, or 0 on failure, when the buffer may be partly changed.
size_t sealPacket(const PacketKeys& keys, uint8_t* packet, size_t headerLength, uint32_t number,
                  size_t bodyLength)
{
    le::put<uint32_t>(packet + headerLength, number);
    uint8_t nonce[12];
    packetNonce(keys, number, nonce);
    uint8_t* body = packet + headerLength + 4;
    if (!gcmCrypt(true, keys.key.data(), nonce, packet, headerLength + 4, body, bodyLength,
                  body + bodyLength))
        return 0;
    // The sample is the first 16 bytes after the number, so masking must follow encryption. Even
    // an empty body supplies enough, because the tag then fills the sample. The number was
    // authenticated unmasked, so it is masked last.
    uint8_t mask[4];
    if (!headerMask(keys.headerKey.data(), body, mask))
        return 0;
    for (int i = 0; i < 4; ++i)
        packet[headerLength + i] ^= mask[i];
    return headerLength + 4 + bodyLength + 16;
}

bool openPacket(const PacketKeys& keys, uint8_t* packet, size_t length, size_t headerLength, uint32_t& number)
{
    // 21 bytes are the 4-byte number, at least one sealed byte and the 16-byte tag.
    if (length < headerLength + 21)
        return false;
    uint8_t mask[4];
    if (!headerMask(keys.headerKey.data(), packet + headerLength + 4, mask))
        return false;
    // Unmasks and decrypts in copies, so a packet that fails to open stays as it arrived. On
    // success only the body is replaced: the number in the packet remains masked, and the caller
    // gets it through the reference, which is meaningful only when true is returned.
    std::vector<uint8_t> aad(packet, packet + headerLength + 4);
    for (int i = 0; i < 4; ++i)
        aad[headerLength + i] ^= mask[i];
    number = le::get<uint32_t>(aad.data() + headerLength);
    uint8_t nonce[12];
    packetNonce(keys, number, nonce);
    const size_t cipherLength = length - headerLength - 4 - 16;
    std::vector<uint8_t> plain(packet + headerLength + 4, packet + headerLength + 4 + cipherLength);
    uint8_t tag[16];
    std::memcpy(tag, packet + length - 16, 16);
    if (!gcmCrypt(false, keys.key.data(), nonce, aad.data(), aad.size(), plain.data(), plain.size(), tag))
        return false;
    std::memcpy(packet + headerLength + 4, plain.data(), plain.size());
    return true;
}

size_t buildDataPacket(const PacketKeys& keys, uint8_t* out, uint32_t connectionId, uint32_t number,
                       uint8_t type, uint8_t byte9, uint8_t byte10, const uint8_t* payload, size_t length)
{
    using D = DataLayout;
    D::put<D::connectionId>(out, connectionId);
    D::put<D::type>(out, type);
    D::put<D::byte9>(out, byte9);
    D::put<D::byte10>(out, byte10);
    if (length > 0)
        std::memmove(out + D::size, payload, length);
    // The sealed body starts after the number, so it covers the three single-byte fields and the
    // payload. A 100-byte payload gives a body of 103 and a packet of 4 + 4 + 103 + 16 = 127
    // bytes.
    return sealPacket(keys, out, D::offset<D::number>, number, D::size - D::end<D::number> + length);
}

size_t buildHello(const PacketKeys& keys, uint8_t* out, const uint8_t token[61], uint32_t number,
                  uint64_t sessionNonce, uint32_t connectionId)
{
    using H = HelloLayout;
    if (!randomBytes(out + H::offset<H::random>, H::end<H::random> - H::offset<H::random>))
        return 0;
    std::memcpy(out + H::offset<H::token>, token, H::end<H::token> - H::offset<H::token>);
    H::put<H::type>(out, 1);
    // These two bytes are sealed with the rest, so they are cleared rather than left with whatever
    // the buffer held.
    std::memset(out + H::offset<H::zero>, 0, H::end<H::zero> - H::offset<H::zero>);
    H::put<H::sessionNonce>(out, sessionNonce);
    H::put<H::version>(out, 2);
    H::put<H::connectionId>(out, connectionId);
    return sealPacket(keys, out, H::offset<H::number>, number, H::size - H::end<H::number>);
}

// The payload in result points into packet, so it lasts only as long as that buffer. On false,
// result is untouched.
bool parseDataPacket(const PacketKeys& keys, uint8_t* packet, size_t length, DataPacket& result)
{
    if (length < minimumDataPacket)
        return false;
    uint32_t number = 0;
    if (!openPacket(keys, packet, length, DataLayout::offset<DataLayout::number>, number))
        return false;
    using D = DataLayout;
    result.type = D::get<D::type>(packet);
    result.byte9 = D::get<D::byte9>(packet);
    result.byte10 = D::get<D::byte10>(packet);
    result.payload = packet + D::size;
    result.length = length - minimumDataPacket;
    result.number = number;
    return true;
}

bool randomBytes(void* buffer, size_t n)
{
    return RAND_bytes(static_cast<unsigned char*>(buffer), static_cast<int>(n)) == 1;
}

// Bit k of bits records whether highest - k was seen. After 10, accepting 13 shifts the bits by 3,
// so a second 10 finds bit 3 set and is refused. Each accepted number changes the window, so pass
// only numbers from packets that opened.
bool ReplayWindow::accept(uint32_t n) noexcept
{
    if (n == 0)
        return false;
    if (n > highest)
    {
        const uint32_t shift = n - highest;
        // A jump of 64 or more leaves nothing of the old window, and shifting a 64-bit value that
        // far is undefined.
        bits = shift < 64 ? (bits << shift) | 1u : 1u;
        highest = n;
        return true;
    }
    const uint32_t behind = highest - n;
    // Too old to tell whether it was seen, so it is refused: with highest 100, 37 can still be
    // accepted but 36 cannot.
    if (behind >= 64)
        return false;
    const uint64_t bit = uint64_t{1} << behind;
    if ((bits & bit) != 0)
        return false;
    bits |= bit;
    return true;
}

} // namespace norvex::veyra::relay
