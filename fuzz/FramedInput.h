#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

/** Packets framed as the jam-room relay's stream leg frames them: two length bytes, low first, then the
    packet. Calls each(index, packet, length) for at most maxPackets of them; a length beyond the end
    takes what is left. The fuzz targets of packet readers take their input this way and FuzzSeeds writes
    their seeds so. */
template <typename Each> void forEachFramed(const uint8_t* data, size_t size, int maxPackets, Each each)
{
    int index = 0;
    for (size_t at = 0; size - at >= 2 && index < maxPackets; ++index)
    {
        const size_t length =
            std::min<size_t>(data[at] | static_cast<size_t>(data[at + 1]) << 8, size - at - 2);
        each(index, data + at + 2, length);
        at += 2 + length;
    }
}
