#pragma once

#include "FakeRelay.h"

#include "jamroom/lib/relay/Base64.h"

#include <array>
#include <cstdint>
#include <string>
#include <utility>

namespace veyratest
{

/** One member of a room the fake relay carries: the token and key of its own relay credentials, made
    from its member index, and the credentials message that sends its transport to that relay. */
struct RelayMember
{
    RelayMember(std::string memberId, uint8_t memberIndex) : id(std::move(memberId)), index(memberIndex)
    {
        for (size_t i = 0; i < token.size(); ++i)
            token[i] = static_cast<uint8_t>(index * 31 + i);
        for (size_t i = 0; i < key.size(); ++i)
            key[i] = static_cast<uint8_t>(index * 17 + 3 * i + 1);
    }

    FakeRelay::RoomMember relayView() const { return {token, key, index, norvex::veyra::peerTag(id)}; }

    std::string credentials(const FakeRelay& relay) const
    {
        return R"({"type":"relay","token":")" + norvex::veyra::base64Encode(token.data(), token.size()) +
               R"(","key":")" + norvex::veyra::base64Encode(key.data(), key.size()) + R"(","relay":")" +
               relay.udpAddress() + "\"}";
    }

    std::string id;
    uint8_t index;
    std::array<uint8_t, 61> token{};
    std::array<uint8_t, 32> key{};
};

} // namespace veyratest
