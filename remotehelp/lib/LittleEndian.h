#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <tuple>
#include <type_traits>
#include <utility>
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

/** A field of another protocol's message that keeps the high byte first (network order). */
template <typename T> struct Big
{
};

/** N bytes of a message that carry no field: written as zeros, skipped when read. */
template <size_t N> struct Skip
{
};

/** A field that carries one member of a record, so that the record's writer and reader are the same
    list: Wire is its type on the wire, the member's own type unless said (a flag is one byte). */
template <auto Member, typename Wire = void> struct Of
{
};

/** What a field type of a message is on the wire, and for a member-bound field how it moves. */
template <typename T> struct FieldTraits
{
    using Wire = T;
    static constexpr bool bound = false;
    static constexpr bool bigEndian = false;
};

template <typename T> struct FieldTraits<Big<T>>
{
    static_assert(std::is_integral_v<T>);
    using Wire = T;
    static constexpr bool bound = false;
    static constexpr bool bigEndian = true;
};

template <typename R, typename V, V R::*Member, typename W> struct FieldTraits<Of<Member, W>>
{
    using Wire =
        std::conditional_t<!std::is_void_v<W>, W, std::conditional_t<std::is_same_v<V, bool>, uint8_t, V>>;
    using Record = R;
    static constexpr bool bound = true;
    static constexpr bool bigEndian = false;

    static void put(uint8_t* at, const R& record) noexcept
    {
        le::put<Wire>(at, static_cast<Wire>(record.*Member));
    }
    static void get(const uint8_t* at, R& record) noexcept
    {
        record.*Member = static_cast<V>(le::get<Wire>(at));
    }
    static void copy(const R& from, R& to) { to.*Member = from.*Member; }
};

template <typename T> inline constexpr size_t fieldWidth = sizeof(typename FieldTraits<T>::Wire);
template <size_t N> inline constexpr size_t fieldWidth<Skip<N>> = N;

/** The fixed part of a message, declared once as its fields in wire order: a field's offset is the sum
    of the widths before it and `size` the sum of all, so no codec writes an offset of its own. A
    message names its fields by an enum of their positions, and a field that carries a member of the
    message's record as it stands says which, so that putMembers and getMembers move them all:

        struct PingLayout : le::Fields<uint8_t, le::Of<&Ping::time>> { enum : size_t { tag, time }; };
        PingLayout::put<PingLayout::tag>(out, 0x50);
        PingLayout::putMembers(out, ping);

    Readers check the length against `size` (or `end<I>` for a shorter form) before they read. */
template <typename... T> struct Fields
{
    /** What the field at position I is on the wire. */
    template <size_t I> using Type = typename FieldTraits<std::tuple_element_t<I, std::tuple<T...>>>::Wire;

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
        if constexpr (FieldTraits<Raw<I>>::bigEndian)
        {
            uint64_t value = 0;
            for (size_t i = 0; i < sizeof(Type<I>); ++i)
                value = value << 8 | message[offset<I> + i];
            return static_cast<Type<I>>(value);
        }
        else
            return le::get<Type<I>>(message + offset<I>);
    }
    template <size_t I> static void put(uint8_t* message, Type<I> value) noexcept
    {
        if constexpr (FieldTraits<Raw<I>>::bigEndian)
        {
            for (size_t i = 0; i < sizeof(Type<I>); ++i)
                message[offset<I> + i] =
                    static_cast<uint8_t>(static_cast<uint64_t>(value) >> (8 * (sizeof(Type<I>) - 1 - i)));
        }
        else
            le::put<Type<I>>(message + offset<I>, value);
    }

    /** Writes every member-bound field from the record; the other fields are the caller's. */
    template <typename R> static void putMembers(uint8_t* message, const R& record) noexcept
    {
        eachBound<R>([&]<size_t I>() { FieldTraits<Raw<I>>::put(message + offset<I>, record); });
    }
    /** Reads every member-bound field into the record; the other fields are the caller's. */
    template <typename R> static void getMembers(const uint8_t* message, R& record) noexcept
    {
        eachBound<R>([&]<size_t I>() { FieldTraits<Raw<I>>::get(message + offset<I>, record); });
    }

    /** Copies every member that a field carries from one record to another, as they stand (no trip
        through the wire's types), so that a record's header is the list's fields and no copy of its own. */
    template <typename R> static void copyMembers(const R& from, R& to)
    {
        eachBound<R>([&]<size_t I>() { FieldTraits<Raw<I>>::copy(from, to); });
    }
    /** How many fields carry a member of the record. */
    static constexpr size_t boundCount = (size_t{0} + ... + (FieldTraits<T>::bound ? size_t{1} : size_t{0}));

private:
    template <size_t I> using Raw = std::tuple_element_t<I, std::tuple<T...>>;

    template <typename R, typename F> static void eachBound(F&& f) noexcept
    {
        [&]<size_t... I>(std::index_sequence<I...>)
        {
            (
                [&]
                {
                    if constexpr (FieldTraits<Raw<I>>::bound)
                    {
                        static_assert(std::is_same_v<typename FieldTraits<Raw<I>>::Record, R>);
                        f.template operator()<I>();
                    }
                }(),
                ...);
        }
        (std::index_sequence_for<T...>{});
    }
};

} // namespace norvex::veyra::le
