#pragma once

#include <array>
#include <cstdint>

/** One SHA-256 digest (FIPS 180-4), fed in pieces of any size and finished once.

    Thread: any (one record per digest, used by one thread)
*/
struct Sha256
{
    std::array<uint32_t, 8> words{0x6a09e667u, 0xbb67ae85u, 0x3c6ef372u, 0xa54ff53au,
                                  0x510e527fu, 0x9b05688cu, 0x1f83d9abu, 0x5be0cd19u};
    std::array<uint8_t, 64> block{};
    uint64_t waiting = 0;
    uint64_t total = 0;

    /** Appends length bytes. */
    void update(const char* data, uint64_t length) noexcept;
    /** Pads, and writes the digest; the record is spent afterwards. */
    void finish(uint8_t digest[32]) noexcept;

private:
    void compress() noexcept;
};
