/*
 * Sorts the texts that reach the service socket: a bare pong feeds the round-trip report, room
 * signalling goes to the room channel, and the rest goes to the message hook. A copy of the room
 * hello is kept current as peers come and go, so a transport that starts late gets the present
 * room from replayPending. Once armRejoin has armed it, a stored join request can be sent again,
 * at most twice, before the service's answer is passed on. roomMutex covers the hello and the
 * pending texts, queueMutex the stored join.
 */
#include "jamroom/lib/service/ServiceSocket.h"
#include "jamroom/lib/service/SocketChannel.h"

#include <algorithm>

namespace norvex::veyra
{

namespace
{

// A hello counts as room signalling only with a peers array and a non-empty id; any other hello
// goes on to the message hook.
bool isRoomSignalling(const json::Value& message, const std::string& type)
{
    if (type == "hello")
        return message.get("peers").kind == json::Value::array &&
               message.get("id").kind == json::Value::string && !message.get("id").text.empty();
    return type == "peer-joined" || type == "peer-left" || type == "veyra" || type == "relay" ||
           type == "relayChal" || type == "key";
}

} // namespace

std::shared_ptr<SignallingChannel> ServiceSocket::channel()
{
    std::lock_guard<std::mutex> guard(channelMutex);
    if (!roomChannel)
        roomChannel = std::make_shared<Channel>(this);
    return roomChannel;
}

bool ServiceSocket::inRoom()
{
    std::lock_guard<std::recursive_mutex> guard(roomMutex);
    return roomHello.kind != json::Value::null;
}

void ServiceSocket::clearRoom()
{
    std::lock_guard<std::recursive_mutex> guard(roomMutex);
    roomHello = json::Value();
    pendingSignalling.clear();
}

void ServiceSocket::onText(const std::string& text)
{
    if (text == "pong")
    {
        onPong();
        return;
    }
    json::Value message = json::Value::parse(text);
    const std::string type = message.get("type").asString("");
    if (isRoomSignalling(message, type))
    {
        if (type == "hello")
        {
            rejoinArmed = false;
            rejoinAttempts = 0;
        }
        // Held over both calls, so replayPending on another thread cannot slip in between them.
        // The mutex is recursive, so a handler may call inRoom or replayPending from here.
        std::lock_guard<std::recursive_mutex> guard(roomMutex);
        track(message, type, text);
        deliver(text);
        return;
    }
    const std::string reason = message.get("reason").asString("");
    // When the repeated join goes out, the text stops here: the room is kept, and neither the
    // channel nor the message hook hears of the answer.
    if (type == "left" || (type == "refused" && (reason == "password" || reason == "not allowed")))
    {
        if (rejoin(type == "left" ? "left" : reason))
            return;
    }
    if (type == "refused")
    {
        std::string line = "service refused " + reason;
        const std::string what = message.get("for").asString("");
        const std::string detail = message.get("detail").asString("");
        if (!what.empty())
            line += " for " + what;
        if (!detail.empty())
            line += ": " + detail;
        log(line);
        // A rate refusal is kept from the transport but still reaches the message hook below.
        if (reason != "rate")
            channelState(3, reason);
    }
    if (type == "left" || (type == "refused" && (reason == "gone" || reason == "expired" ||
                                                 reason == "banned" || reason == "replaced")))
        clearRoom();
    if (hooks.onMessage)
        hooks.onMessage(text);
}

void ServiceSocket::track(json::Value& message, const std::string& type, const std::string& text)
{
    if (type == "hello")
    {
        roomHello = std::move(message);
        pendingSignalling.clear();
        return;
    }
    if (roomHello.kind == json::Value::null)
        return;
    if (type == "peer-joined" || type == "peer-left")
    {
        const std::string id = message.get("id").asString("");
        json::Value peers;
        peers.kind = json::Value::array;
        // The peer is taken out by id before a join adds it back, so a repeated peer-joined leaves
        // one entry: peers a and b plus a join of b give a and the new b.
        for (auto& peer : roomHello.get("peers").elements)
            if (peer.get("id").asString("") != id)
                peers.push(peer);
        if (type == "peer-joined")
        {
            json::Value joined;
            joined.set("id", id);
            joined.set("s", message.get("s").asString(""));
            peers.push(std::move(joined));
        }
        roomHello.set("peers", std::move(peers));
        if (message.get("mk").kind == json::Value::string)
        {
            roomHello.set("mk", message.get("mk").text);
            roomHello.set("mke", message.get("mke").asNumber(0));
        }
        // The change now lives in the hello, which replayPending sends first, so the text itself
        // need not wait as well.
        return;
    }
    std::shared_ptr<Channel> current;
    {
        std::lock_guard<std::mutex> guard(channelMutex);
        current = roomChannel;
    }
    if (current && current->currentMessageHandler())
        return;
    // Once 256 texts wait, later ones are dropped and the earliest are kept.
    if (pendingSignalling.size() < maxPendingSignalling)
        pendingSignalling.push_back(text);
}

void ServiceSocket::deliver(const std::string& text)
{
    std::shared_ptr<Channel> current;
    {
        // The pointer is copied and channelMutex let go before the handler runs, so a handler that
        // calls channel() does not lock the same mutex twice.
        std::lock_guard<std::mutex> guard(channelMutex);
        current = roomChannel;
    }
    if (!current)
        return;
    if (const auto handler = current->currentMessageHandler())
        handler(text);
}

void ServiceSocket::channelState(int state, const std::string& text)
{
    std::shared_ptr<Channel> current;
    {
        std::lock_guard<std::mutex> guard(channelMutex);
        current = roomChannel;
    }
    if (!current)
        return;
    if (const auto handler = current->currentStateHandler())
        handler(state, text);
}

void ServiceSocket::replayPending()
{
    std::lock_guard<std::recursive_mutex> guard(roomMutex);
    if (roomHello.kind == json::Value::null)
        return;
    deliver(roomHello.write());
    std::vector<std::string> taken;
    // Emptied before delivery, so a handler that asks for a replay again does not get the same
    // texts a second time.
    taken.swap(pendingSignalling);
    for (const auto& text : taken)
        deliver(text);
}

void ServiceSocket::onPong()
{
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - lastPingSent);
    // The lower bound of 1 keeps 0 free to mean that nothing has been reported yet.
    const int rtt = static_cast<int>(std::clamp<long long>(elapsed.count(), 1, 4999));
    // After 40 was reported, 49 is passed over and 50 is sent. The comparison is with the last
    // reported value, so a slow drift is reported once it adds up to 10 ms.
    if (reportedRtt != 0 && std::abs(rtt - reportedRtt) < 10)
        return;
    json::Value status;
    status.set("type", "status");
    status.set("rtt", rtt);
    if (sendNow(status.write()))
        reportedRtt = rtt;
}

void ServiceSocket::noteRequest(const std::string& text)
{
    // A cheap search spares most texts the parse; a type field written with a space after its
    // colon is not noted.
    if (text.size() <= 7 || text.find("\"type\":\"") == std::string::npos)
        return;
    const std::string type = json::Value::parse(text).get("type").asString("");
    if (type == "join" || type == "joinInvite")
    {
        std::lock_guard<std::mutex> guard(queueMutex);
        storedJoin = text;
        // The new join gets an answer of its own, which rejoin must not swallow.
        rejoinArmed = false;
    }
    else if (type == "leave" || type == "create")
    {
        std::lock_guard<std::mutex> guard(queueMutex);
        storedJoin.clear();
        rejoinArmed = false;
    }
}

void ServiceSocket::armRejoin()
{
    if (!inRoom() || stopRequested)
        return;
    std::lock_guard<std::mutex> guard(queueMutex);
    if (!storedJoin.empty())
    {
        rejoinArmed = true;
        rejoinAttempts = 0;
    }
}

bool ServiceSocket::rejoin(const std::string& why)
{
    std::string request;
    {
        std::lock_guard<std::mutex> guard(queueMutex);
        request = storedJoin;
    }
    // The count starts again with a room hello or the next armRejoin; a third answer in between
    // goes through onText as usual.
    if (!rejoinArmed || request.empty() || rejoinAttempts >= 2)
        return false;
    ++rejoinAttempts;
    log("back in the room after a dropped connection: asking to join again (" + why + ")");
    // A failed send returns false, so onText handles the answer normally, though the attempt has
    // been counted.
    return sendNow(request);
}

} // namespace norvex::veyra
