#pragma once

#include "jamroom/lib/DeviceKey.h"
#include "wire/Json.h"
#include "jamroom/lib/help/HelpHost.h"
#include "jamroom/lib/room/TransportHost.h"
#include "jamroom/lib/stats/LinkStats.h"
#include "jamroom/lib/service/ServiceSocket.h"
#include "jamroom/lib/veyra.h"

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

/** One jam-room library instance behind a `veyra*` handle.

    It owns the service socket, the transport host that runs the current room's transport, the device
    key, the lobby state the service's messages fill, the event queue the host drains with `veyra_poll`
    and the housekeeping thread; its job is wiring the components' reports into events.
*/
struct veyra
{
    static constexpr const char* version = "1.0.18";
    static constexpr const char* defaultServiceUrl = "wss://jam.tessaronomi.app/v1/ws";
    static constexpr size_t maxEvents = 2048;
    static constexpr size_t maxRequestBytes = 16384;
    static constexpr int tokenCapacity = 8192;

    struct Event
    {
        int kind = 0;
        int peer = -1;
        int value = 0;
        std::string text;
        std::array<uint8_t, 200> data{};
    };

    /** One room member as the room's state names it. */
    struct Member
    {
        std::string id;
        std::string name;
        bool you = false;
        bool muted = false;
        bool maySpeak = true;
        /** 0 standard, 1 high, 2 lossless. */
        int quality = 1;
    };

    /** One device of the signed-in account. */
    struct Device
    {
        std::string id;
        std::string name;
        bool isThis = false;
        bool online = false;
        bool canControl = false;
        bool controlsMe = false;
        int8_t sameNetwork = -1;
    };

    /** Builds and starts everything; throws when a part cannot start (`veyra_create` answers null). */
    explicit veyra(const veyra_config& config);
    /** As above with the service socket's timings given (tests shorten them). */
    veyra(const veyra_config& config, norvex::veyra::ServiceSocket::Timing socketTiming);
    ~veyra();

    /** Queues one event and wakes the host on the change from empty. Thread: any. */
    void pushEvent(int kind, std::string text, int peer = -1, int value = 0);
    /** Asks the host's token callback. Thread: the service socket's. */
    norvex::veyra::ServiceToken serviceToken();
    norvex::veyra::ServiceSocket::Hooks makeSocketHooks();
    /** What the room transport reports, turned into events and room state. */
    norvex::veyra::TransportHost::Hooks makeHooks();
    /** Marks the slots whose member the room mutes or denies speech; the previous mask. Thread: any but
        the audio thread. */
    uint32_t updateSilenced();
    /** Forgets the room and queues ROOM_LEFT when one was current. Thread: any. */
    void leaveRoom(const std::string& reason);
    /** Writes the request and hands it to the service socket; false when too long or not taken. */
    bool send(const norvex::veyra::json::Value& request);
    /** Hands a written text to the service socket. Thread: any. */
    bool sendText(const std::string& text);
    /** A help host with the handle's roles, events and log that sends through `send`. */
    std::unique_ptr<norvex::veyra::HelpHost> makeHelpHost(norvex::veyra::HelpHost::SendFunction send);
    /** Puts another help host in place (null: none) and destroys the old one once no incoming help text
        can reach it any more. Thread: host. */
    void replaceHelpHost(std::unique_ptr<norvex::veyra::HelpHost> host);
    /** Hands a "help" or "helpSig" text to the help host's listening session. Thread: the service socket's.
     */
    void deliverHelp(const std::string& text);

    // Lobby messages.
    void parseLobby(const std::string& text);
    void onSocketState(int state, const std::string& text);
    void setHelperAllowed(bool allowed);
    /** The service's description of the room the user is in: stores it, starts the room's transport
        when the room is new and keeps the running one in step. Thread: the service socket's. */
    void roomSnapshot(const norvex::veyra::json::Value& room, const std::string& text);
    /** Sends the timeline this member set for the room and tells the host. Thread: any. */
    void publishTimeline(const norvex::veyra::Timeline& timeline, bool publish);
    /** The C record of a member's link figures. Thread: any. */
    static veyra_link_stats linkStatsRecord(const norvex::veyra::LinkStats& stats);

    bool popEvent(Event& out);
    void log(const std::string& line);
    void housekeep();

    veyra_config config{};
    std::string serviceAddress;
    std::string clientId;
    std::shared_ptr<norvex::veyra::DeviceKey> deviceKey;
    int statsPeriodMs = 1000;
    int helpRoles = 0;
    int startingPictureMode = -1;

    std::mutex lobbyMutex;
    std::string roomId;
    std::string roomMessage;
    int roomFlags = 0;
    std::vector<Member> members;
    std::map<std::string, std::string> announcedNames;

    std::atomic<uint32_t> silencedMask{0};
    std::atomic<bool> localSilenced{false};
    int64_t lastActiveNs = 0;
    /** Written by the audio thread only. */
    double notedSampleRate = 48000.0;
    std::atomic<double> publishedSampleRate{0.0};
    /** Least time between two "active" messages. */
    int64_t activeIntervalNs = 30'000'000'000LL;

    std::mutex deviceMutex;
    std::vector<Device> devices;
    std::atomic<bool> helperAllowed{false};

    std::mutex eventMutex;
    std::deque<Event> events;
    std::string polledText;

    std::mutex housekeepingMutex;
    std::condition_variable housekeepingWake;
    bool stopHousekeeping = false;
    std::thread housekeeping;

    std::unique_ptr<norvex::veyra::TransportHost> transportHost;
    std::unique_ptr<norvex::veyra::ServiceSocket> socket;
    std::mutex helpHostMutex;
    /** Present when help roles are configured; changed only under helpHostMutex. Declared after the socket
        so that it goes first: its sessions send their last "helpEnd" through it. */
    std::unique_ptr<norvex::veyra::HelpHost> helpHost;

private:
    void queue(Event event);
    void reportLinkStats();

    veyra(const veyra&) = delete;
    veyra& operator=(const veyra&) = delete;
};
