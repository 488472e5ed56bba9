#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <tuple>
#include <type_traits>
#include <vector>

namespace norvex::veyra::le
{

/** The relay wire, the media frames and remote help's channel messages store every multi-byte integer
    little-endian, and a float as the little-endian bits of its IEEE single. Thread: any. */
template <typename T> T get(const uint8_t* at) noexcept
{
    if constexpr (std::is_same_v<T, float>)
        return std::bit_cast<float>(get<uint32_t>(at));
    else
    {
        uint64_t value = 0;
        for (size_t i = 0; i < sizeof(T); ++i)
            value |= static_cast<uint64_t>(at[i]) << (8 * i);
        return static_cast<T>(value);
    }
}

template <typename T> void put(uint8_t* at, T value) noexcept
{
    if constexpr (std::is_same_v<T, float>)
        put<uint32_t>(at, std::bit_cast<uint32_t>(value));
    else
        for (size_t i = 0; i < sizeof(T); ++i)
            at[i] = static_cast<uint8_t>(static_cast<uint64_t>(value) >> (8 * i));
}

template <typename T> void append(std::vector<uint8_t>& out, T value)
{
    const size_t at = out.size();
    out.resize(at + sizeof(T));
    put<T>(out.data() + at, value);
}

/** N bytes of a message that carry no field: written as zeros, skipped when read. */
template <size_t N> struct Skip
{
};

template <typename T> inline constexpr size_t fieldWidth = sizeof(T);
template <size_t N> inline constexpr size_t fieldWidth<Skip<N>> = N;

/** The fixed part of a message, declared once as its fields in wire order: a field's offset is the sum
    of the widths before it and `size` the sum of all, so no codec writes an offset of its own. A
    message names its fields by an enum of their positions:

        struct Ping : le::Fields<uint8_t, int64_t> { enum : size_t { tag, time }; };
        Ping::put<Ping::time>(out, t);

    Readers check the length against `size` (or `end<I>` for a shorter form) before they read. */
template <typename... T> struct Fields
{
    template <size_t I> using Type = std::tuple_element_t<I, std::tuple<T...>>;

    /** Where the field at position I starts. */
    template <size_t I>
    static constexpr size_t offset = []
    {
        constexpr size_t widths[] = {fieldWidth<T>...};
        size_t at = 0;
        for (size_t i = 0; i < I; ++i)
            at += widths[i];
        return at;
    }();
    /** Where the field at position I ends: the length a message needs for the fields up to it. */
    template <size_t I> static constexpr size_t end = offset<I> + fieldWidth<Type<I>>;
    /** The bytes of every field. */
    static constexpr size_t size = (fieldWidth<T> + ... + size_t{0});

    template <size_t I> static Type<I> get(const uint8_t* message) noexcept
    {
        return le::get<Type<I>>(message + offset<I>);
    }
    template <size_t I> static void put(uint8_t* message, Type<I> value) noexcept
    {
        le::put<Type<I>>(message + offset<I>, value);
    }
};

} // namespace norvex::veyra::le
