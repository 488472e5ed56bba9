/*
 * Computes SHA-256 by gathering the input into a 64-byte block and folding each full block into
 * eight running words. The update method calls compress whenever the block is full; finish pads
 * through the same update and then reads the words out. Words, block and counters carry over from
 * call to call, so a record serves one digest and takes no input after finish.
 */
#include "jamroom/client/auth/Sha256.h"

#include <cstddef>

namespace
{

constexpr uint32_t roundConstants[64] = {
    0x428a2f98u, 0x71374491u, 0xb5c0fbcfu, 0xe9b5dba5u, 0x3956c25bu, 0x59f111f1u, 0x923f82a4u, 0xab1c5ed5u,
    0xd807aa98u, 0x12835b01u, 0x243185beu, 0x550c7dc3u, 0x72be5d74u, 0x80deb1feu, 0x9bdc06a7u, 0xc19bf174u,
    0xe49b69c1u, 0xefbe4786u, 0x0fc19dc6u, 0x240ca1ccu, 0x2de92c6fu, 0x4a7484aau, 0x5cb0a9dcu, 0x76f988dau,
    0x983e5152u, 0xa831c66du, 0xb00327c8u, 0xbf597fc7u, 0xc6e00bf3u, 0xd5a79147u, 0x06ca6351u, 0x14292967u,
    0x27b70a85u, 0x2e1b2138u, 0x4d2c6dfcu, 0x53380d13u, 0x650a7354u, 0x766a0abbu, 0x81c2c92eu, 0x92722c85u,
    0xa2bfe8a1u, 0xa81a664bu, 0xc24b8b70u, 0xc76c51a3u, 0xd192e819u, 0xd6990624u, 0xf40e3585u, 0x106aa070u,
    0x19a4c116u, 0x1e376c08u, 0x2748774cu, 0x34b0bcb5u, 0x391c0cb3u, 0x4ed8aa4au, 0x5b9cca4fu, 0x682e6ff3u,
    0x748f82eeu, 0x78a5636fu, 0x84c87814u, 0x8cc70208u, 0x90befffau, 0xa4506cebu, 0xbef9a3f7u, 0xc67178f2u};

// n must lie between 1 and 31, as in the calls below: shifting a 32-bit value by 32 is undefined.
constexpr uint32_t rotr(uint32_t x, int n) noexcept
{
    return (x >> n) | (x << (32 - n));
}

} // namespace

void Sha256::compress() noexcept
{
    uint32_t w[64];
    for (int t = 0; t < 16; ++t)
        w[t] = (uint32_t) block[(std::size_t)(4 * t)] << 24 |
               (uint32_t) block[(std::size_t)(4 * t + 1)] << 16 |
               (uint32_t) block[(std::size_t)(4 * t + 2)] << 8 | (uint32_t) block[(std::size_t)(4 * t + 3)];
    for (int t = 16; t < 64; ++t)
    {
        const uint32_t s0 = rotr(w[t - 15], 7) ^ rotr(w[t - 15], 18) ^ (w[t - 15] >> 3);
        const uint32_t s1 = rotr(w[t - 2], 17) ^ rotr(w[t - 2], 19) ^ (w[t - 2] >> 10);
        // Unsigned sums wrap modulo 2^32 here and in the rounds below, which the algorithm relies
        // on.
        w[t] = w[t - 16] + s0 + w[t - 7] + s1;
    }
    uint32_t a = words[0], b = words[1], c = words[2], d = words[3];
    uint32_t e = words[4], f = words[5], g = words[6], h = words[7];
    for (int t = 0; t < 64; ++t)
    {
        const uint32_t t1 =
            h + (rotr(e, 6) ^ rotr(e, 11) ^ rotr(e, 25)) + ((e & f) ^ (~e & g)) + roundConstants[t] + w[t];
        const uint32_t t2 = (rotr(a, 2) ^ rotr(a, 13) ^ rotr(a, 22)) + ((a & b) ^ (a & c) ^ (b & c));
        // The shift runs from h down to a, so that each variable takes its neighbour's old value
        // before that is overwritten.
        h = g;
        g = f;
        f = e;
        e = d + t1;
        d = c;
        c = b;
        b = a;
        a = t1 + t2;
    }
    words[0] += a;
    words[1] += b;
    words[2] += c;
    words[3] += d;
    words[4] += e;
    words[5] += f;
    words[6] += g;
    words[7] += h;
}

void Sha256::update(const char* data, uint64_t length) noexcept
{
    total += length;
    for (uint64_t i = 0; i < length; ++i)
    {
        block[(std::size_t) waiting++] = (uint8_t) data[i];
        if (waiting == 64)
        {
            compress();
            waiting = 0;
        }
    }
}

void Sha256::finish(uint8_t digest[32]) noexcept
{
    // Taken before the padding, because the update calls below add to total as well.
    const uint64_t bits = total * 8;
    const char one = (char) 0x80, zero = 0;
    update(&one, 1);
    // Zeros run up to byte 56, leaving 8 for the length. A 3-byte message has 4 bytes waiting
    // after the 0x80 and takes 52 zeros; one of 56 bytes has 57 waiting, so the zeros first fill
    // and compress that block and go on in a new one.
    while (waiting != 56)
        update(&zero, 1);
    char length[8];
    for (int i = 0; i < 8; ++i)
        length[i] = (char) (uint8_t) (bits >> (56 - 8 * i));
    // These 8 bytes fill the block, so the last compress happens inside this call and the words
    // are final after it.
    update(length, 8);
    for (int i = 0; i < 8; ++i)
        for (int j = 0; j < 4; ++j)
            digest[4 * i + j] = (uint8_t) (words[(std::size_t) i] >> (24 - 8 * j));
}
