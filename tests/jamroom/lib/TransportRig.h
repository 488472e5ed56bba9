#pragma once

#include "Recorder.h"

#include "jamroom/lib/relay/Base64.h"
#include "jamroom/lib/room/RoomTransport.h"

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace veyratest
{

using norvex::veyra::Config;
using norvex::veyra::LinkState;
using norvex::veyra::PeerInfo;
using norvex::veyra::RoomTransport;
using norvex::veyra::SignallingChannel;
using norvex::veyra::TransportListener;

/** The relay key and token the tests' relays and credentials share. */
inline std::array<uint8_t, 32> relayKey()
{
    std::array<uint8_t, 32> key{};
    for (size_t i = 0; i < key.size(); ++i)
        key[i] = static_cast<uint8_t>(11 + 5 * i);
    return key;
}

inline std::array<uint8_t, 61> relayToken()
{
    std::array<uint8_t, 61> token{};
    for (size_t i = 0; i < token.size(); ++i)
        token[i] = static_cast<uint8_t>(3 * i + 1);
    return token;
}

/** The relay credentials message that sends a transport to the relay at that address with the shared
    key and token. */
inline std::string relayCredentials(const std::string& relayAddress)
{
    const auto token = relayToken();
    const auto key = relayKey();
    return R"({"type":"relay","token":")" + norvex::veyra::base64Encode(token.data(), token.size()) +
           R"(","key":")" + norvex::veyra::base64Encode(key.data(), key.size()) + R"(","relay":")" +
           relayAddress + "\"}";
}

/** A signalling path of the test's own: what the transport sends is recorded, and the test delivers
    messages and states through the installed handlers as the service socket would. */
class TestChannel : public SignallingChannel
{
public:
    explicit TestChannel(Recorder& r) : recorder(r) {}

    bool send(const std::string& text) override
    {
        recorder.message(text);
        return true;
    }
    bool isOpen() override { return open; }
    void replayPending() override
    {
        for (const std::string& text : pending)
            deliver(text);
    }
    void setHandlers(MessageHandler onMessage, StateHandler onState) override
    {
        std::lock_guard<std::mutex> guard(lock);
        messageHandler = std::move(onMessage);
        stateHandler = std::move(onState);
    }

    void deliver(const std::string& text)
    {
        std::lock_guard<std::mutex> guard(lock);
        if (messageHandler)
            messageHandler(text);
    }
    void state(int s, const std::string& detail = {})
    {
        std::lock_guard<std::mutex> guard(lock);
        if (stateHandler)
            stateHandler(s, detail);
    }
    bool installed()
    {
        std::lock_guard<std::mutex> guard(lock);
        return static_cast<bool>(messageHandler);
    }

    bool open = false;
    std::vector<std::string> pending;

private:
    Recorder& recorder;
    std::mutex lock;
    MessageHandler messageHandler;
    StateHandler stateHandler;
};

/** Writes every listener call as one line into the recorder's states, in the order it came. */
class TestListener : public TransportListener
{
public:
    explicit TestListener(Recorder& r) : recorder(r) {}
    void onLinkState(Signalling state, const std::string& detail) override
    {
        recorder.add(recorder.states, "link " + std::to_string(static_cast<int>(state)) + " " + detail);
    }
    void onPeerInfo(const PeerInfo& info) override
    {
        recorder.add(recorder.states, "info " + info.id + " " + info.joinTag + " " +
                                          std::to_string(info.slot) + (info.owner ? " owner" : ""));
    }
    void onPeerGone(const std::string& id, int slot) override
    {
        recorder.add(recorder.states, "gone " + id + " " + std::to_string(slot));
    }
    void onPeerLinkState(const std::string& id, int slot, LinkState state) override
    {
        recorder.add(recorder.states, "peerlink " + id + " " + std::to_string(static_cast<int>(state)));
    }
    void onPeerName(const std::string& id, const std::string& name) override
    {
        recorder.add(recorder.states, "name " + id + " " + name);
    }
    void onRoomSettings(const std::string& owner, int roomValue, int memberValue) override
    {
        recorder.add(recorder.states, "settings " + owner + " " + std::to_string(roomValue) + " " +
                                          std::to_string(memberValue));
    }
    void onTimeline(const norvex::veyra::Timeline& timeline, bool publish) override
    {
        recorder.add(recorder.states,
                     "timeline " + std::to_string(timeline.rev) + (publish ? " publish" : ""));
    }

private:
    Recorder& recorder;
};

struct TransportRig
{
    TransportRig()
    {
        channel = std::make_shared<TestChannel>(recorder);
        config.roomId = "room-1";
        config.localId = "me-local";
        config.displayName = "Local Player";
        config.channel = channel;
        config.log = [this](const std::string& line) { recorder.line(line); };
    }

    RoomTransport& make()
    {
        transport = std::make_unique<RoomTransport>(config, &listener);
        return *transport;
    }

    size_t count(const std::string& part) { return Recorder::countIn(recorder.copy(recorder.states), part); }
    bool waitState(const std::string& part)
    {
        return recorder.waitFor([&] { return Recorder::countIn(recorder.states, part) > 0; });
    }

    Recorder recorder;
    std::shared_ptr<TestChannel> channel;
    TestListener listener{recorder};
    Config config;
    std::unique_ptr<RoomTransport> transport;
};

} // namespace veyratest
