// libFuzzer entry for the jam room's signalling as a member's transport receives it: each line of the
// input is one message from the service (greetings, member lists, room settings, members' own "veyra"
// messages, relay answers), handed to a transport that is built but not started, with a listener that
// takes every event. Nothing may crash or overflow; the member list and the tempo stay answerable.
#include "wire/Json.h"
#include "jamroom/lib/room/RoomTransport.h"

#include <cstddef>
#include <cstdint>
#include <string>

using namespace norvex::veyra;

namespace
{
class QuietChannel : public SignallingChannel
{
public:
    bool send(const std::string&) override { return true; }
    bool isOpen() override { return true; }
    void replayPending() override {}
    void setHandlers(MessageHandler, StateHandler) override {}
};

class TakingListener : public TransportListener
{
public:
    void onLinkState(Signalling, const std::string&) override {}
    void onPeerInfo(const PeerInfo&) override {}
    void onPeerGone(const std::string&, int) override {}
    void onPeerLinkState(const std::string&, int, LinkState) override {}
    void onPeerName(const std::string&, const std::string&) override {}
    void onRoomSettings(const std::string&, int, int) override {}
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Config config;
    config.roomId = "r1";
    config.localId = "me";
    config.displayName = "Me";
    config.channel = std::make_shared<QuietChannel>();
    TakingListener listener;
    RoomTransport transport(config, &listener);

    const std::string input(reinterpret_cast<const char*>(data), size);
    size_t at = 0;
    for (int lines = 0; at <= input.size() && lines < 64; ++lines)
    {
        const auto end = std::min(input.find('\n', at), input.size());
        const auto message = json::Value::parse(input.substr(at, end - at));
        transport.onSignallingMessage(message);
        at = end + 1;
    }
    (void) transport.peerList();
    (void) transport.owner();
    (void) transport.tempoState(steadyMicros());
    (void) transport.timeline();
    return 0;
}
