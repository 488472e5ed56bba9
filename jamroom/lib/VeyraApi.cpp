/*
 * Forms the C boundary of the library: it checks the pointers it is given, builds JSON requests
 * from plain arguments and passes them to the instance behind the handle. Built requests go
 * through sent() to the handle's send, which applies the size limit, while veyra_send passes on
 * the caller's own text after checks of its own. A request's return value says only whether its
 * text was handed on; later happenings reach the host as events, taken one at a time with
 * veyra_poll.
 */
#include "jamroom/lib/VeyraHandle.h"
#include "jamroom/lib/veyra.h"

#include <algorithm>
#include <cstring>

namespace json = norvex::veyra::json;

namespace
{

/** Request types that the library sends itself or that belong to room signalling and remote help. */
bool reservedType(const std::string& type)
{
    // The match is exact and case-sensitive. Only veyra_send consults this list, so veyra_continue
    // can still send "continue" and the housekeeping thread "active".
    static const char* const reserved[] = {"veyra",   "offer",       "answer",    "ice",        "candidate",
                                           "hello",   "peer-joined", "peer-left", "active",     "continue",
                                           "help",    "helpOpen",    "helpJoin",  "helpAccept", "helpDecline",
                                           "helpEnd", "helpExtend",  "helpSig"};
    return std::any_of(std::begin(reserved), std::end(reserved), [&](const char* r) { return type == r; });
}

json::Value typed(const char* type)
{
    json::Value v;
    v.set("type", type);
    return v;
}

// Here 1 means that the socket took the text, not that the service agreed to the request.
int sent(veyra* h, const json::Value& request)
{
    return h->send(request) ? 1 : 0;
}

} // namespace

extern "C"
{

    const char* veyra_version(void)
    {
        return veyra::version;
    }

    veyra* veyra_create(const veyra_config* config)
    {
        if (config == nullptr || config->size < 64 || config->token_fn == nullptr)
            return nullptr;
        veyra_config copy;
        std::memset(&copy, 0, sizeof(copy));
        // Bytes that the caller's struct lacks stay zero, and bytes beyond this struct are
        // dropped. With size 104, key_path at offset 96 is copied and sign_fn at 104 reads null;
        // with size 300, 208 bytes are copied. The copy keeps the caller's size, which the
        // constructor consults again for picture_mode.
        std::memcpy(&copy, config, std::min<size_t>(config->size, sizeof(copy)));
        try
        {
            return new veyra(copy);
        }
        catch (...)
        {
            // No exception may cross into C callers, so a constructor that throws is reported as
            // null.
            return nullptr;
        }
    }

    void veyra_destroy(veyra* handle)
    {
        delete handle;
    }

    int veyra_poll(veyra* handle, veyra_event* out)
    {
        if (handle == nullptr || out == nullptr)
            return 0;
        veyra::Event event;
        if (!handle->popEvent(event))
            return 0;
        // The handle keeps the string so that out->text outlives this call. The next poll that
        // yields an event replaces it, so the host must copy the text before then; a poll of an
        // empty queue returns earlier and leaves it alone.
        handle->polledText = std::move(event.text);
        out->kind = event.kind;
        out->peer = event.peer;
        out->value = event.value;
        out->reserved = 0;
        out->text = handle->polledText.c_str();
        std::memcpy(out->data, event.data.data(), sizeof(out->data));
        return 1;
    }

    void veyra_reconnect(veyra* handle)
    {
        if (handle != nullptr)
            handle->socket->reconnect();
    }

    int veyra_create_room(veyra* handle, const char* settings)
    {
        if (handle == nullptr || settings == nullptr)
            return 0;
        json::Value request = json::Value::parse(settings);
        if (request.kind != json::Value::object)
            return 0;
        // Set after the parse, so the request type is written last, on top of whatever the
        // settings held.
        request.set("type", "create");
        return sent(handle, request);
    }

    int veyra_invite(veyra* handle, const char* friend_id, const char* room_id)
    {
        if (handle == nullptr || friend_id == nullptr)
            return 0;
        json::Value request = typed("invite");
        request.set("friend", friend_id);
        if (room_id != nullptr)
            request.set("room", room_id);
        return sent(handle, request);
    }

    int veyra_join_invite(veyra* handle, const char* link)
    {
        if (handle == nullptr || link == nullptr)
            return 0;
        json::Value request = typed("joinInvite");
        request.set("link", link);
        return sent(handle, request);
    }

    int veyra_join(veyra* handle, const char* room_id, const char* password)
    {
        if (handle == nullptr || room_id == nullptr)
            return 0;
        json::Value request = typed("join");
        request.set("room", room_id);
        request.set("password", password != nullptr ? password : "");
        return sent(handle, request);
    }

    int veyra_leave(veyra* handle)
    {
        return handle != nullptr ? sent(handle, typed("leave")) : 0;
    }

    int veyra_end_room(veyra* handle)
    {
        return handle != nullptr ? sent(handle, typed("end")) : 0;
    }

    int veyra_continue(veyra* handle)
    {
        return handle != nullptr ? sent(handle, typed("continue")) : 0;
    }

    int veyra_rooms(veyra* handle, const char* filter)
    {
        if (handle == nullptr)
            return 0;
        // The filter is optional: null, or text that is not a JSON object, ends in an unfiltered
        // request instead of a refusal, unlike the settings of veyra_create_room.
        json::Value request = filter != nullptr ? json::Value::parse(filter) : json::Value();
        if (request.kind != json::Value::object)
            request = json::Value();
        request.set("type", "rooms");
        return sent(handle, request);
    }

    int veyra_set_private(veyra* handle, int on)
    {
        if (handle == nullptr)
            return 0;
        json::Value request = typed("private");
        request.set("on", on != 0);
        return sent(handle, request);
    }

    int veyra_set_quality(veyra* handle, const char* quality, const char* scope)
    {
        if (handle == nullptr || quality == nullptr)
            return 0;
        const std::string q = quality;
        // A null scope means "room". Values must match exactly, so "High" returns 0 and nothing is
        // sent.
        const std::string s = scope != nullptr ? scope : "room";
        if ((q != "standard" && q != "high" && q != "lossless") || (s != "room" && s != "each"))
            return 0;
        json::Value request = typed("set");
        request.set("quality", q);
        request.set("scope", s);
        return sent(handle, request);
    }

    int veyra_mirror_revoke(veyra* handle, const char* device_id)
    {
        if (handle == nullptr || device_id == nullptr || device_id[0] == '\0')
            return 0;
        json::Value request = typed("mirrorRevoke");
        request.set("device", device_id);
        return sent(handle, request);
    }

    int veyra_mirror_start(veyra* handle, const char* device_id)
    {
        if (handle == nullptr || handle->helpHost == nullptr || device_id == nullptr)
            return 0;
        return handle->helpHost->mirrorStart(device_id) ? 1 : 0;
    }

    int veyra_send(veyra* handle, const char* text)
    {
        if (handle == nullptr || text == nullptr)
            return 0;
        const std::string message = text;
        if (message.size() > veyra::maxRequestBytes)
            return 0;
        // The parse serves the checks only; the caller's text itself is sent, unchanged.
        const json::Value parsed = json::Value::parse(message);
        if (parsed.kind != json::Value::object || parsed.get("type").kind != json::Value::string)
            return 0;
        if (reservedType(parsed.get("type").text))
            return 0;
        return handle->sendText(message) ? 1 : 0;
    }

} // extern "C"
