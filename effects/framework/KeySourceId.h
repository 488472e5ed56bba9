#pragma once

/** Side-chain key-source ids below 5000 name a channel: 1..599 hold type (id - 1) / 100 and channel
    (id - 1) mod 100, 600..4999 type (id - 600) / 300 and channel 100 + (id - 600) mod 300.
    Thread: any */
namespace KeySourceId
{
/** The channel part of the id (remainders truncate toward zero). */
constexpr int channelIndex(int id) noexcept
{
    return id < 600 ? (id - 1) % 100 : 100 + (id - 600) % 300;
}
} // namespace KeySourceId
