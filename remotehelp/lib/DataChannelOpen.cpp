#include "remotehelp/lib/DataChannelOpen.h"

#include <cstring>

namespace norvex::veyra::rtc
{

std::vector<uint8_t> writeDataChannelOpen(const DataChannelOpen& m)
{
    std::vector<uint8_t> open(12 + m.label.size() + m.protocol.size());
    auto* p = open.data();
    p[0] = dcep::open;
    p[1] = 0x00; // reliable, ordered
    p[8] = uint8_t(m.label.size() >> 8);
    p[9] = uint8_t(m.label.size());
    p[10] = uint8_t(m.protocol.size() >> 8);
    p[11] = uint8_t(m.protocol.size());
    std::memcpy(p + 12, m.label.data(), m.label.size());
    std::memcpy(p + 12 + m.label.size(), m.protocol.data(), m.protocol.size());
    return open;
}

std::optional<DataChannelOpen> readDataChannelOpen(const uint8_t* p, size_t size)
{
    if (p == nullptr || size < 12 || p[0] != dcep::open)
        return std::nullopt;
    const size_t labelLength = size_t(p[8]) << 8 | p[9];
    const size_t protocolLength = size_t(p[10]) << 8 | p[11];
    if (12 + labelLength + protocolLength > size)
        return std::nullopt;
    DataChannelOpen m;
    m.label.assign(reinterpret_cast<const char*>(p + 12), labelLength);
    m.protocol.assign(reinterpret_cast<const char*>(p + 12 + labelLength), protocolLength);
    return m;
}

} // namespace norvex::veyra::rtc
