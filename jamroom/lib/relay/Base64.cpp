/*
 * Converts bytes to Base64 text and back in six-bit steps, and hashes text to a 32-bit tag; the
 * functions share no state.
 */
#include "jamroom/lib/relay/Base64.h"

namespace norvex::veyra
{

std::string base64Encode(const uint8_t* bytes, size_t n)
{
    static constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((n + 2) / 3 * 4);
    for (size_t i = 0; i < n; i += 3)
    {
        const size_t left = n - i;
        // Missing bytes count as zero bits: the single byte 0x4D gives the indices 19 and 16, so
        // the text is "TQ==".
        const uint32_t group = static_cast<uint32_t>(bytes[i]) << 16 |
                               (left > 1 ? static_cast<uint32_t>(bytes[i + 1]) << 8 : 0u) |
                               (left > 2 ? static_cast<uint32_t>(bytes[i + 2]) : 0u);
        out += alphabet[(group >> 18) & 63];
        out += alphabet[(group >> 12) & 63];
        out += left > 1 ? alphabet[(group >> 6) & 63] : '=';
        out += left > 2 ? alphabet[group & 63] : '=';
    }
    return out;
}

// When this returns false, out still holds the bytes decoded before the bad character.
bool base64Decode(const std::string& text, std::vector<uint8_t>& out)
{
    out.clear();
    uint32_t accumulator = 0;
    int bits = 0;
    for (const char c : text)
    {
        int value;
        if (c >= 'A' && c <= 'Z')
            value = c - 'A';
        else if (c >= 'a' && c <= 'z')
            value = c - 'a' + 26;
        else if (c >= '0' && c <= '9')
            value = c - '0' + 52;
        else if (c == '+' || c == '-')
            value = 62;
        else if (c == '/' || c == '_')
            value = 63;
        else if (c == '=')
            return true;
        else
            return false;
        accumulator = (accumulator << 6) | static_cast<uint32_t>(value);
        bits += 6;
        if (bits >= 8)
        {
            bits -= 8;
            out.push_back(static_cast<uint8_t>(accumulator >> bits));
            // Clears the bits just emitted, leaving at most four, so the accumulator cannot
            // overflow on long text.
            accumulator &= (1u << bits) - 1u;
        }
    }
    return true;
}

uint32_t peerTag(const std::string& text) noexcept
{
    uint32_t hash = 0x811C9DC5u;
    for (const char c : text)
    {
        // Without the cast, a byte from 0x80 up would be sign-extended where char is signed and
        // change the upper hash bits too.
        hash ^= static_cast<uint8_t>(c);
        hash *= 16777619u;
    }
    return hash;
}

} // namespace norvex::veyra
