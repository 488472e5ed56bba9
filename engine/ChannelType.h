#pragma once

/** The kind of a mixer channel. The numbers are stored in projects, presets and channel records, so
    they never change. A channel is named by its type and its number within that type. */
enum class ChannelType : int
{
    audio = 0,
    instrument = 1,
    aux = 2,
    group = 3,
    master = 4
};

/** Audio, instrument and aux channels: those that take an input of their own, where groups and masters
    sum what is routed to them. */
constexpr bool takesOwnInput(ChannelType type) noexcept
{
    return type == ChannelType::audio || type == ChannelType::instrument || type == ChannelType::aux;
}
