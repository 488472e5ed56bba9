/*
 * Connects the service socket to the handle and turns lobby texts into events. The socket calls
 * the hooks made here: state changes go to onSocketState, and texts that its own routing did not
 * keep go to parseLobby. Most texts are first pushed whole as a lobby message and then, by type,
 * as a more specific event or a room change. The helper permission is shared by both paths: an
 * account text sets it, and losing the service or the sign-in withdraws it.
 */
#include "jamroom/lib/VeyraHandle.h"

#include <algorithm>
#include <cmath>

using norvex::veyra::ServiceSocket;
namespace json = norvex::veyra::json;

namespace
{

/** A number as an event value: toward zero, held inside the int range (a cast outside it is undefined). */
int eventValue(double x)
{
    // NaN passes through clamp unchanged, and casting it to int is undefined.
    if (std::isnan(x))
        return 0;
    return static_cast<int>(std::clamp(x, -2147483648.0, 2147483647.0));
}

// Drops the fraction: 2.9 gives 2 and -2.9 gives -2. A value that is no number gives def.
int truncated(const json::Value& v, double def)
{
    return eventValue(v.asNumber(def));
}

// Tested as a bit in helpRoles, so other roles may be set beside it.
constexpr int helperRole = 2;

} // namespace

// The hooks hold this handle's bare pointer, so the socket must be stopped before the handle goes
// away.
ServiceSocket::Hooks veyra::makeSocketHooks()
{
    ServiceSocket::Hooks hooks;
    hooks.token = [this] { return serviceToken(); };
    hooks.onState = [this](ServiceSocket::State state, const std::string& text)
    { onSocketState(static_cast<int>(state), text); };
    hooks.onMessage = [this](const std::string& text) { parseLobby(text); };
    hooks.log = [this](const std::string& line) { log(line); };
    // A request that the connection lost after accepting it is reported, never passed off as sent.
    hooks.onUnsent = [this](const std::string&) { pushEvent(VEYRA_EVENT_REFUSED, "send failed"); };
    if (config.device_id != nullptr && config.device_id[0] != '\0')
        hooks.deviceId = config.device_id;
    return hooks;
}

void veyra::setHelperAllowed(bool allowed)
{
    if ((helpRoles & helperRole) == 0)
        return;
    // The exchange stores and compares in one step, so repeating the same permission raises no
    // second event.
    if (helperAllowed.exchange(allowed) != allowed)
        pushEvent(VEYRA_EVENT_HELP_ROLE, {}, -1, allowed ? 1 : 0);
}

void veyra::onSocketState(int state, const std::string& text)
{
    // Unavailable and signed out end the room. Connecting and waiting leave it alone, so a brief
    // loss of connection can still be followed by a rejoin.
    if (state == 0 || state == 2)
    {
        leaveRoom("signed out");
        if ((helpRoles & helperRole) != 0 && helperAllowed.exchange(false))
            pushEvent(VEYRA_EVENT_HELP_ROLE, {}, -1, 0);
    }
    // A state outside 0 to 4 is reported as 3, waiting.
    const int value = state >= 0 && state <= 4 ? state : 3;
    pushEvent(VEYRA_EVENT_SERVICE_STATE, text, -1, value);
}

void veyra::parseLobby(const std::string& text)
{
    const json::Value message = json::Value::parse(text);
    const std::string type = message.get("type").asString("");

    // An account text does not stop here; it also goes out as a lobby message below.
    if (type == "account")
        setHelperAllowed(message.get("helper").asBool(false));

    if (type == "mirrorDevices")
    {
        std::vector<Device> list;
        for (const auto& d : message.get("devices").elements)
        {
            Device device;
            device.id = d.get("id").asString("");
            device.name = d.get("name").asString("");
            device.isThis = d.get("this").asBool(false);
            device.online = d.get("online").asBool(false);
            device.canControl = d.get("canControl").asBool(false);
            device.controlsMe = d.get("controlsMe").asBool(false);
            const json::Value& same = d.get("sameNetwork");
            // Three-valued: 1 and 0 repeat the service's answer, and -1 says that it gave none.
            device.sameNetwork =
                same.kind == json::Value::boolean ? static_cast<int8_t>(same.flag) : int8_t(-1);
            list.push_back(std::move(device));
        }
        {
            // The list is built before the lock is taken, so readers are held up for the move
            // alone, and the event follows once the new list is in place.
            std::lock_guard<std::mutex> guard(deviceMutex);
            devices = std::move(list);
        }
        pushEvent(VEYRA_EVENT_DEVICES_CHANGED, {});
        return;
    }
    if (type == "help" || type == "helpSig")
    {
        deliverHelp(text); // the remote-help sessions' own texts, never a lobby message
        return;
    }

    // Comes before the specific event, so one text can raise several: a rooms_full refusal gives
    // this one, the refusal and the rooms-full event with its limit.
    pushEvent(VEYRA_EVENT_LOBBY_MESSAGE, text);

    if (type == "check")
    {
        pushEvent(VEYRA_EVENT_ROOM_CHECK, message.get("kind").asString("here"), -1,
                  truncated(message.get("seconds"), 0));
    }
    else if (type == "warning")
    {
        pushEvent(VEYRA_EVENT_ROOM_WARNING, message.get("kind").asString("idle"), -1,
                  truncated(message.get("seconds"), 0));
    }
    else if (type == "room")
    {
        roomSnapshot(message.get("room"), text);
    }
    else if (type == "timeline")
    {
        const norvex::veyra::Timeline timeline = norvex::veyra::timelineFromJson(message);
        // Revision 0 is passed over: the transport keeps its timeline and no tempo event is
        // raised.
        if (timeline.rev != 0)
        {
            transportHost->setTimeline(timeline);
            pushEvent(VEYRA_EVENT_ROOM_TEMPO, text, -1, static_cast<int>(timeline.rev));
        }
    }
    else if (type == "left")
    {
        leaveRoom(message.get("reason").asString("left"));
    }
    else if (type == "request")
    {
        pushEvent(VEYRA_EVENT_ROOM_REQUEST, text, -1, truncated(message.get("seconds"), 60));
    }
    else if (type == "requestGone")
    {
        pushEvent(VEYRA_EVENT_ROOM_REQUEST_GONE, message.get("who").asString(""));
    }
    else if (type == "knock")
    {
        const std::string state = message.get("state").asString("");
        // Any other state, a missing one included, becomes 4.
        const int value = state == "asking" ? 1 : state == "allowed" ? 2 : state == "denied" ? 3 : 4;
        pushEvent(VEYRA_EVENT_ROOM_REQUEST_RESULT, message.get("room").asString(""), -1, value);
    }
    else if (type == "host")
    {
        pushEvent(VEYRA_EVENT_HOST_CHANGED, text);
    }
    else if (type == "tempoSuggest")
    {
        const double bpm = message.get("bpm").asNumber(0);
        // Rounded first because eventValue cuts toward zero: 119.6 is reported as 120, not 119.
        // The exact value stays in the text.
        pushEvent(VEYRA_EVENT_TEMPO_SUGGESTION, text, -1, eventValue(std::round(bpm)));
    }
    else if (type == "friendLive")
    {
        pushEvent(VEYRA_EVENT_FRIEND_LIVE, text);
    }
    else if (type == "refused")
    {
        const std::string reason = message.get("reason").asString("refused");
        pushEvent(VEYRA_EVENT_REFUSED, reason);
        if (reason == "rooms_full")
            pushEvent(VEYRA_EVENT_ROOMS_FULL, text, -1, truncated(message.get("max"), 0));
        // These two reasons end the room; after any other refusal it stays as it was.
        if (reason == "replaced" || reason == "banned")
            leaveRoom(reason);
    }
}
