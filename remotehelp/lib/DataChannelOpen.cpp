/*
 * Writes and reads the message that opens a data channel, both through OpenLayout, so the two
 * directions share the same field offsets.
 */
#include "remotehelp/lib/DataChannelOpen.h"

#include "remotehelp/lib/LittleEndian.h"

#include <algorithm>

namespace norvex::veyra::rtc
{
namespace
{
/** The label's bytes follow, then the protocol's. */
struct OpenLayout
    : le::Fields<uint8_t, uint8_t, le::Big<uint16_t>, le::Big<uint32_t>, le::Big<uint16_t>, le::Big<uint16_t>>
{
    // These names index the type list above, so both must keep the same order.
    enum : size_t
    {
        type,
        channelType,
        priority,
        reliability,
        labelLength,
        protocolLength
    };
    static constexpr uint8_t reliableOrdered = 0x00;
};

// 1 + 1 + 2 + 4 + 2 + 2 bytes: the fields lie without padding.
static_assert(OpenLayout::size == 12);
} // namespace

std::vector<uint8_t> writeDataChannelOpen(const DataChannelOpen& m)
{
    using L = OpenLayout;
    // The zero fill also sets priority and reliability, which are not written below.
    std::vector<uint8_t> out(L::size + m.label.size() + m.protocol.size(), 0);
    L::put<L::type>(out.data(), dcep::open);
    L::put<L::channelType>(out.data(), L::reliableOrdered);
    L::put<L::labelLength>(out.data(), uint16_t(m.label.size()));
    L::put<L::protocolLength>(out.data(), uint16_t(m.protocol.size()));
    const auto label = std::copy(m.label.begin(), m.label.end(), out.begin() + L::size);
    std::copy(m.protocol.begin(), m.protocol.end(), label);
    return out;
}

std::optional<DataChannelOpen> readDataChannelOpen(const uint8_t* data, size_t size)
{
    using L = OpenLayout;
    if (data == nullptr || size < L::size || L::get<L::type>(data) != dcep::open)
        return std::nullopt;
    const size_t labelLength = L::get<L::labelLength>(data);
    const size_t protocolLength = L::get<L::protocolLength>(data);
    // Two 16-bit lengths cannot overflow this sum. A label of 4 and an empty protocol need 16
    // bytes: 15 are refused, while a 17th is ignored.
    if (L::size + labelLength + protocolLength > size)
        return std::nullopt;
    const auto* label = reinterpret_cast<const char*>(data + L::size);
    return DataChannelOpen{std::string(label, labelLength), std::string(label + labelLength, protocolLength)};
}

} // namespace norvex::veyra::rtc
