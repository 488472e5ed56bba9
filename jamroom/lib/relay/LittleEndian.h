#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace norvex::veyra::le
{

/** The relay wire and the media frames store every multi-byte integer little-endian. Thread: any. */
template <typename T> T get(const uint8_t* at) noexcept
{
    uint64_t value = 0;
    for (size_t i = 0; i < sizeof(T); ++i)
        value |= static_cast<uint64_t>(at[i]) << (8 * i);
    return static_cast<T>(value);
}

template <typename T> void put(uint8_t* at, T value) noexcept
{
    for (size_t i = 0; i < sizeof(T); ++i)
        at[i] = static_cast<uint8_t>(static_cast<uint64_t>(value) >> (8 * i));
}

template <typename T> void append(std::vector<uint8_t>& out, T value)
{
    for (size_t i = 0; i < sizeof(T); ++i)
        out.push_back(static_cast<uint8_t>(static_cast<uint64_t>(value) >> (8 * i)));
}

} // namespace norvex::veyra::le
