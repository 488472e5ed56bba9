// The event pump: the library's wake-ups post one call to the message thread, which takes every
// waiting event into the room model and the jam-room log.

#include "engine/EngineText.h"
#include "engine/OutsideJson.h"
#include "engine/OutsideText.h"
#include "jamroom/client/VeyraClient.h"
#include "jamroom/client/VeyraLog.h"
#include "jamroom/client/VeyraTexts.h"
#include "jamroom/client/auth/Account.h"

#include <juce_events/juce_events.h>

#include <cstring>
#include <utility>

namespace
{

// Names for the log only. A kind without a case here gives null, and logLine then prints its
// number.
const char* eventName(int kind)
{
    switch (kind)
    {
        case VEYRA_EVENT_SERVICE_STATE:
            return "SERVICE_STATE";
        case VEYRA_EVENT_LOBBY_MESSAGE:
            return "LOBBY_MESSAGE";
        case VEYRA_EVENT_ROOM_JOINED:
            return "ROOM_JOINED";
        case VEYRA_EVENT_ROOM_LEFT:
            return "ROOM_LEFT";
        case VEYRA_EVENT_ROOM_STATE:
            return "ROOM_STATE";
        case VEYRA_EVENT_PEER_JOINED:
            return "PEER_JOINED";
        case VEYRA_EVENT_PEER_LEFT:
            return "PEER_LEFT";
        case VEYRA_EVENT_LINK_STATE:
            return "LINK_STATE";
        case VEYRA_EVENT_LINK_STATS:
            return "LINK_STATS";
        case VEYRA_EVENT_REFUSED:
            return "REFUSED";
        case VEYRA_EVENT_HELP_STATE:
            return "HELP_STATE";
        case VEYRA_EVENT_HELP_INPUT:
            return "HELP_INPUT";
        case VEYRA_EVENT_HELP_PICTURE:
            return "HELP_PICTURE";
        case VEYRA_EVENT_HELP_STATS:
            return "HELP_STATS";
        case VEYRA_EVENT_ROOM_CHECK:
            return "ROOM_CHECK";
        case VEYRA_EVENT_ROOM_WARNING:
            return "ROOM_WARNING";
        case VEYRA_EVENT_HELP_ROLE:
            return "HELP_ROLE";
        case VEYRA_EVENT_ROOM_REQUEST:
            return "ROOM_REQUEST";
        case VEYRA_EVENT_ROOM_REQUEST_GONE:
            return "ROOM_REQUEST_GONE";
        case VEYRA_EVENT_ROOM_REQUEST_RESULT:
            return "ROOM_REQUEST_RESULT";
        case VEYRA_EVENT_ROOMS_FULL:
            return "ROOMS_FULL";
        case VEYRA_EVENT_HOST_CHANGED:
            return "HOST_CHANGED";
        case VEYRA_EVENT_ROOM_TEMPO:
            return "ROOM_TEMPO";
        case VEYRA_EVENT_FRIEND_LIVE:
            return "FRIEND_LIVE";
        case VEYRA_EVENT_TEMPO_SUGGESTION:
            return "TEMPO_SUGGESTION";
        default:
            return nullptr;
    }
}

juce::String linkStateName(int state)
{
    static const char* const names[] = {"CONNECTING", "CONNECTED", "DEGRADED", "FAILED", "CLOSED"};
    // The bounds must match the table above: state 2 reads DEGRADED, while 7 is printed as the
    // number 7.
    return state >= 0 && state <= 4 ? juce::String(names[state]) : juce::String(state);
}

// Builds the one line an event leaves in the log. Text is not always written out: a lobby message
// gives only its type, a service state only the fact that text came with it, and a help state
// nothing of it.
juce::String logLine(int kind, int peer, int value, const juce::String& text, const veyra_link_stats& stats)
{
    const char* name = eventName(kind);
    juce::String line = "event " + (name != nullptr ? juce::String(name) : "EVENT " + juce::String(kind)) +
                        " peer " + juce::String(peer) + " value " + juce::String(value);
    if (kind == VEYRA_EVENT_LINK_STATE)
        line << " (" << linkStateName(value) << ")";
    else if (kind == VEYRA_EVENT_LOBBY_MESSAGE)
    {
        const auto message = OutsideJson::parse(text);
        line << " type " << (message.isObject() ? message["type"].toString() : juce::String("?"));
    }
    else if (kind == VEYRA_EVENT_SERVICE_STATE)
    {
        if (text.isNotEmpty())
            line << " (signed in)";
    }
    else if (kind != VEYRA_EVENT_HELP_STATE && text.isNotEmpty())
        line << " text " << text;

    // The statistics are read from the event's data bytes, which are printed as such only for this
    // kind; for others the caller's stats record holds nothing to rely on.
    if (kind == VEYRA_EVENT_LINK_STATS)
    {
        const auto one = [](double x) { return juce::String(x, 1); };
        line << " | state " << linkStateName(stats.state) << " path " << stats.relayed << " verdict "
             << stats.verdict << " rtt " << one(stats.rtt_base_ms) << " jitter " << one(stats.jitter_ms)
             << " loss% " << one(stats.concealed_percent) << " oneway " << one(stats.oneway_ms) << " buffer "
             << one(stats.buffer_ms) << " send kbps " << one(stats.send_kbps) << " recv kbps "
             << one(stats.recv_kbps);
    }
    return line;
}

/** An event's text as a string, and whether its bytes were well-formed UTF-8. The library hands on what
    the service sent, and the framework's string would take a cut or false sequence as it stands and then
    step past its end: what is not well-formed is repaired (each such byte a U+FFFD) for the caller to
    refuse or show. */
std::pair<juce::String, bool> eventText(const char* text)
{
    // No text counts as well-formed and empty, so a caller that sees false knows the pointer was
    // not null.
    if (text == nullptr)
        return {{}, true};
    const size_t length = std::strlen(text);
    auto repaired = OutsideText::fromUtf8(text, length);
    // Unchanged length and bytes mean that nothing was repaired. An "a" followed by a lone FF byte
    // is 2 bytes long, but 4 after repair, because U+FFFD takes 3. The length is compared first,
    // so memcmp never runs past a shorter string.
    const bool wellFormed =
        repaired.getNumBytesAsUTF8() == length && std::memcmp(repaired.toRawUTF8(), text, length) == 0;
    // The check above has to be finished before this move empties the string.
    return {std::move(repaired), wellFormed};
}

} // namespace

void VeyraClient::wakeFn(void* user)
{
    auto* client = static_cast<VeyraClient*>(user);
    // A burst of wake-ups before the message thread gets to the pump posts one call: the pump takes
    // everything that waits.
    if (client->pumpPosted.exchange(true))
        return;
    // The posted call holds its own share of the alive flag, so the flag can be read even after
    // the client is gone; the client pointer is touched only when it still says true. This works
    // because the destructor and the posted call both run on the message thread and cannot
    // overlap.
    juce::MessageManager::callAsync(
        [client, flag = client->alive]
        {
            if (flag->load())
                client->pumpEvents();
        });
}

void VeyraClient::pumpEvents()
{
    if (!alive->load())
        return;
    // Cleared before the first poll, not after the last. A wake-up during the loop then posts
    // another pump; if the flag were cleared at the end, an event arriving just after the last
    // poll could wait with no call posted for it.
    pumpPosted = false;
    veyra_event event;
    std::memset(&event, 0, sizeof(event));
    while (handle != nullptr && library.poll(handle, &event) == 1)
    {
        const int kind = event.kind, peer = event.peer, value = event.value;
        // The text becomes a string of its own here, before the record is zeroed and used for the
        // next poll.
        const auto [text, wellFormed] = eventText(event.text);
        uint8_t data[200];
        // Copies 200 bytes, so the event's data field must hold at least that many, and
        // veyra_link_stats must fit within them for the copy further down.
        std::memcpy(data, event.data, sizeof data);
        // Only lobby messages are refused for bad bytes; other kinds go on with the repaired text.
        // The refused event is skipped, and the loop carries on with the next one.
        if (kind == VEYRA_EVENT_LOBBY_MESSAGE && !wellFormed)
        {
            // A lobby message is a document of the service's: one whose bytes are not text is no message.
            VeyraLog::write("event LOBBY_MESSAGE refused: not UTF-8 text (" +
                            juce::String((int) std::strlen(event.text)) + " bytes)");
            std::memset(&event, 0, sizeof(event));
            continue;
        }

        // Helper input and pictures are kept out of the log but still go through applyEvent like
        // the rest.
        if (kind != VEYRA_EVENT_HELP_INPUT && kind != VEYRA_EVENT_HELP_PICTURE)
        {
            veyra_link_stats stats;
            std::memcpy(&stats, data, sizeof stats);
            VeyraLog::write(logLine(kind, peer, value, text, stats));
        }
        applyEvent(kind, peer, value, text, data, juce::Time::getMillisecondCounter());
        std::memset(&event, 0, sizeof(event));
    }
    // Done once after the queue is empty, so a burst of peer and link events costs one rebuild,
    // and the links show the state after the last of them.
    if (model.inRoom)
        refreshLinks();
    audioReport();
    // Runs after each pump, even one that found no event, and comes last so that a listener sees
    // the finished model.
    if (onChanged)
        onChanged();
}

void VeyraClient::applyEvent(int kind, int peer, int value, const juce::String& text, const uint8_t* data,
                             uint32_t now)
{
    switch (kind)
    {
        case VEYRA_EVENT_SERVICE_STATE:
            model.service = value;
            // Signed in means that the account holds a token, whatever state number the service
            // reported.
            model.signedIn = account != nullptr && account->hasToken();
            if (value == 4)
            {
                model.serviceAccount = text;
                accountDataHeld = true;
            }
            if (value == 2)
            {
                model.serviceAccount = {};
                // The exchange runs only when no token is held. The first such report empties the
                // data and lowers the flag, and repeats do nothing until the flag is raised again
                // above.
                if (!model.signedIn && std::exchange(accountDataHeld, false))
                    clearAccountData();
            }
            break;

        case VEYRA_EVENT_LOBBY_MESSAGE:
        {
            const auto message = OutsideJson::parse(text);
            // Text that does not parse to a JSON object is dropped here without touching the
            // model.
            if (!message.isObject())
                break;
            // Kept to tell whether this message changed the notice: a new text is spoken, while
            // the same one arriving again, or a notice being cleared, is not.
            const auto before = model.notice;
            VeyraModel::readLobby(model, message, (int) now, tr);
            if (model.notice != before && model.notice.isNotEmpty())
                say(model.notice);
            if (message["type"].toString() == "invite")
                say(tr("An invitation to an Veyra room is waiting"));
            break;
        }

        case VEYRA_EVENT_ROOM_JOINED:
            model.inRoom = true;
            // A notice or countdown left from an earlier room would otherwise show in the new one.
            model.notice = {};
            model.checkDeadline = 0;
            model.closeSeconds = 0;
            say(tr("You are in the room"));
            // Without a device key the room carries no sound: the user hears why where it matters.
            say(model.keyProblem);
            break;

        case VEYRA_EVENT_ROOM_LEFT:
        {
            model.inRoom = false;
            model.privateOn = false;
            model.room = juce::var();
            // Cleared here because the pump refreshes the links only while in a room.
            model.links.clear();
            model.checkDeadline = 0;
            model.closeSeconds = 0;
            // The service's reason words and the English texts that tr looks up. "idle", for
            // example, sets the 15-minute notice; the table is static, but the translation happens
            // on each use.
            static const std::pair<const char*, const char*> reasons[] = {
                {"timeout", "You left the room after 5 hours."},
                {"idle", "The room closed because nobody played for 15 minutes."},
                {"ended", "The room was ended for everyone."},
                {"kicked", "You were removed from the room."},
                {"banned", "You were removed from the room."},
                {"replaced", "You joined this room from another place."},
            };
            for (const auto& [reason, words] : reasons)
                if (text == reason)
                    model.notice = tr(words);
            // A reason outside the table leaves model.notice as it was, so the plain words are
            // spoken only when there is no notice at all.
            say(model.notice.isNotEmpty() ? model.notice : tr("You left the room"));
            break;
        }

        case VEYRA_EVENT_ROOM_STATE:
        {
            // Only the lowest bit counts here: 3 means on and 2 means off. The change is spoken
            // only when it differs from the model, so a repeated state stays silent.
            const bool on = (value & 1) != 0;
            if (on != model.privateOn)
                say(on ? tr("Private mode is on") : tr("Private mode ended"));
            model.privateOn = on;
            break;
        }

        case VEYRA_EVENT_ROOM_CHECK:
        {
            // Seconds from now, at least one: a now of 10000 and a value of 30 give a deadline of
            // 40000.
            uint32_t deadline = now + (uint32_t) juce::jmax(value, 1) * 1000u;
            // 0 means that no check is pending, as joining and leaving set it, so a sum that wraps
            // round to 0 is moved to 1.
            if (deadline <= 1)
                deadline = 1;
            // The model keeps the counter value as an int, so a deadline above 2147483647 is
            // stored as a negative number, which is still a pending check.
            model.checkDeadline = (int) deadline;
            break;
        }

        case VEYRA_EVENT_ROOM_WARNING:
            model.closeSeconds = juce::jmax(value, 0);
            say(VeyraUi::closingText(model.closeSeconds, tr));
            break;

        case VEYRA_EVENT_DEVICES_CHANGED:
        {
            veyra_device records[16];
            std::memset(records, 0, sizeof records);
            // The upper limit keeps the loop inside the array; a negative count skips the loop and
            // leaves the list empty.
            const int count = juce::jmin(veyra_devices(handle, records, 16), 16);
            model.devices.clear();
            for (int i = 0; i < count; ++i)
            {
                const auto& r = records[i];
                // The values are given by position, so their order must match the fields of the
                // model's device type. A negative same_network is stored as 255, which keeps it
                // apart from 0 and 1.
                model.devices.push_back({juce::String::fromUTF8(r.id, (int) strnlen(r.id, sizeof r.id)),
                                         juce::String::fromUTF8(r.name, (int) strnlen(r.name, sizeof r.name)),
                                         r.is_this != 0, r.online != 0, r.can_control != 0,
                                         r.controls_me != 0, r.same_network < 0 ? 255 : r.same_network});
            }
            break;
        }

        default:
            break; // logged only
    }
    // No case reads these two. Peers reach the model through refreshLinks after the loop, not
    // through their own events.
    juce::ignoreUnused(peer, data);
}
