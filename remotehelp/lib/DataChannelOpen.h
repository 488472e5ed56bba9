#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace norvex::veyra::rtc
{

/** The control messages that open a data channel on an SCTP stream: the opening side sends an open
    with the channel's label and protocol, the other side answers with a one-byte acknowledgement. */
namespace dcep
{
constexpr uint8_t open = 0x03, ack = 0x02;
} // namespace dcep

struct DataChannelOpen
{
    std::string label, protocol;
};

/** The open message of a reliable, ordered channel. Thread: any. */
std::vector<uint8_t> writeDataChannelOpen(const DataChannelOpen& m);
/** The label and protocol of an open message, or nothing when it is not one or its lengths run past
    its end. Thread: any. */
std::optional<DataChannelOpen> readDataChannelOpen(const uint8_t* data, size_t size);

} // namespace norvex::veyra::rtc
