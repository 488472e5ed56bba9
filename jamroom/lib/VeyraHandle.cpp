/*
 * Runs one library instance, from its start through its background work to an ordered shutdown.
 * The constructor builds the transport host, the socket, the device key and, when roles ask for
 * it, the help host, and starts the threads last. Reports from those parts become events in a
 * bounded queue, which the host is woken to drain. Room state, events, the help host and the stop
 * flag each have a mutex of their own, and callbacks into the host's log and wake functions run
 * without the event mutex held.
 */
#include "jamroom/lib/VeyraHandle.h"

#include "jamroom/lib/room/RoomTransport.h"

#include <chrono>
#include <cstddef>
#include <cstring>

using norvex::veyra::ServiceSocket;
using norvex::veyra::ServiceToken;
namespace json = norvex::veyra::json;

// These checks pin the layout that C callers share. If a field moved, callers built with the
// earlier layout would have their values read from the wrong place, so the build stops instead.
// The event's data starts at 24 and runs for the 200 bytes up to 224, the same length as
// Event::data.
static_assert(sizeof(veyra_config) == 208);
static_assert(offsetof(veyra_config, service_url) == 8);
static_assert(offsetof(veyra_config, sample_rate) == 64);
static_assert(offsetof(veyra_config, stats_period_ms) == 72);
static_assert(offsetof(veyra_config, help_roles) == 76);
static_assert(offsetof(veyra_config, device_id) == 88);
static_assert(offsetof(veyra_config, key_path) == 96);
static_assert(offsetof(veyra_config, sign_fn) == 104);
static_assert(offsetof(veyra_config, public_key) == 120);
static_assert(offsetof(veyra_config, client_id) == 192);
static_assert(offsetof(veyra_config, picture_mode) == 200);
static_assert(sizeof(veyra_event) == 224);
static_assert(offsetof(veyra_event, text) == 16);
static_assert(offsetof(veyra_event, data) == 24);

namespace
{

bool filled(const char* text)
{
    return text != nullptr && text[0] != '\0';
}

int64_t steadyNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

veyra::veyra(const veyra_config& c) : veyra(c, ServiceSocket::Timing{}) {}

veyra::veyra(const veyra_config& c, ServiceSocket::Timing socketTiming) : config(c)
{
    serviceAddress = filled(config.service_url) ? config.service_url : defaultServiceUrl;
    transportHost = std::make_unique<norvex::veyra::TransportHost>(
        [](const norvex::veyra::Config& room, norvex::veyra::TransportListener* listener)
        { return std::make_unique<norvex::veyra::RoomTransport>(room, listener); },
        makeHooks(), config.sample_rate > 0 ? config.sample_rate : 48000.0);
    // Built after the transport host, whose hooks therefore exist before there is a socket;
    // sendText checks for null.
    socket = std::make_unique<ServiceSocket>(serviceAddress, makeSocketHooks(), std::move(socketTiming));
    notedSampleRate = transportHost->sampleRateNow();

    // A host-kept key wins over key_path, but only when its public point starts with 4, the mark
    // of an uncompressed point. Otherwise the key file is tried, and with neither the device key
    // stays null.
    if (config.sign_fn != nullptr && config.public_key[0] == 4)
    {
        // The callback and its user pointer are copied into the lambda instead of capturing this,
        // because the key is shared and may be held beyond the handle's own pointer to it.
        const veyra_sign_fn signer = config.sign_fn;
        void* const user = config.sign_user;
        deviceKey = std::make_shared<norvex::veyra::CallbackKey>(
            config.public_key, [signer, user](const std::string& text, uint8_t out[64])
            { return signer(user, text.data(), text.size(), out) == 1; });
    }
    else if (filled(config.key_path))
    {
        auto fileKey = std::make_shared<norvex::veyra::FileKey>(config.key_path);
        // A key file another user owns is reported and left alone; the library then works without a
        // device identity. A damaged key file of the user's own is replaced, and that is reported too.
        if (fileKey->loadOrCreate())
        {
            deviceKey = fileKey;
            if (const std::string problem = fileKey->problem(); !problem.empty())
                log("veyra: " + problem);
        }
        else
        {
            log("veyra: " + fileKey->problem());
        }
    }

    clientId = filled(config.client_id) ? config.client_id : std::string("libveyra/") + version;
    // Zero or a negative period means the default of 1000 ms, and a short one is raised: 100
    // becomes 250.
    statsPeriodMs = config.stats_period_ms >= 1 ? config.stats_period_ms : 1000;
    statsPeriodMs = std::max(statsPeriodMs, 250);
    helpRoles = config.help_roles & 3;
    // picture_mode starts at offset 200, so with a size below 204 its zero comes from the cleared
    // copy and not from the caller. startingPictureMode then stays -1, which keeps "not given"
    // apart from a chosen 0.
    if (helpRoles != 0 && config.size >= 204 && config.picture_mode <= 2)
        startingPictureMode = static_cast<int>(config.picture_mode);

    if (helpRoles != 0)
        helpHost = makeHelpHost([this](const std::string& text) { return sendText(text); });

    log(std::string("veyra: libveyra ") + version +
        " started (VEYRA_LOG_LEVEL=debug in the environment adds the WebSocket layer's own lines)");

    if (!socket->start())
        throw std::runtime_error("the service socket's thread could not start");
    try
    {
        housekeeping = std::thread([this] { housekeep(); });
    }
    catch (...)
    {
        // The destructor does not run for a constructor that throws, so the parts already running
        // are stopped here before the exception goes on.
        socket->stop();
        transportHost->stop();
        throw;
    }
}

veyra::~veyra()
{
    // First, while the socket still carries the sessions' last "helpEnd".
    replaceHelpHost(nullptr);
    socket->stop();
    // After the socket: no room message can start a transport any more once this stop returns.
    transportHost->stop();
    {
        // The flag is set under the mutex so that the housekeeping thread cannot miss the wake-up
        // between testing the flag and starting to wait.
        std::lock_guard<std::mutex> guard(housekeepingMutex);
        stopHousekeeping = true;
    }
    housekeepingWake.notify_all();
    if (housekeeping.joinable())
        housekeeping.join();
}

void veyra::log(const std::string& line)
{
    if (config.log_fn != nullptr)
        config.log_fn(config.log_user, line.c_str());
}

void veyra::pushEvent(int kind, std::string text, int peer, int value)
{
    Event event;
    event.kind = kind;
    event.text = std::move(text);
    event.peer = peer;
    event.value = value;
    queue(std::move(event));
}

void veyra::queue(Event event)
{
    bool wasEmpty = false;
    {
        std::lock_guard<std::mutex> guard(eventMutex);
        // A full queue loses its oldest link statistics, or its oldest event when it holds none,
        // so the size never passes maxEvents.
        if (events.size() >= maxEvents)
        {
            // Statistics are the cheapest to lose: the next period brings new ones.
            auto drop = std::find_if(events.begin(), events.end(),
                                     [](const Event& e) { return e.kind == VEYRA_EVENT_LINK_STATS; });
            events.erase(drop != events.end() ? drop : events.begin());
        }
        wasEmpty = events.empty();
        events.push_back(std::move(event));
    }
    // The host is woken only when the queue goes from empty to filled, so it must poll until
    // veyra_poll returns 0; events left behind bring no further wake-up. The call is made after
    // the mutex is released, so wake_fn may itself poll without a deadlock.
    if (wasEmpty && config.wake_fn != nullptr)
        config.wake_fn(config.wake_user);
}

bool veyra::popEvent(Event& out)
{
    std::lock_guard<std::mutex> guard(eventMutex);
    if (events.empty())
        return false;
    out = std::move(events.front());
    events.pop_front();
    return true;
}

ServiceToken veyra::serviceToken()
{
    ServiceToken result;
    std::vector<char> buffer(tokenCapacity + 1, '\0');
    const int n =
        config.token_fn != nullptr ? config.token_fn(config.token_user, buffer.data(), tokenCapacity) : -1;
    // The callback is told 8192 bytes, but the longest token taken is 8191; an answer of 8192 or
    // more is refused with a detail text instead of being cut.
    if (n >= 1 && n <= tokenCapacity - 1)
    {
        result.status = 0;
        result.token.assign(buffer.data(), static_cast<size_t>(n));
    }
    else if (n == 0)
    {
        result.status = 1;
    }
    else if (n < 0)
    {
        result.detail = "the token callback returned " + std::to_string(n) +
                        " (a token is 1 or more bytes; 0 means signed out)";
    }
    else
    {
        result.detail = "the token callback returned " + std::to_string(n) + " bytes: more than the " +
                        std::to_string(tokenCapacity - 1) + " the library takes";
    }
    return result;
}

void veyra::leaveRoom(const std::string& reason)
{
    bool hadRoom = false;
    {
        std::lock_guard<std::mutex> guard(lobbyMutex);
        // Read before the clearing below, so a second call finds no room and queues no second
        // ROOM_LEFT, though it still stops the transport.
        hadRoom = !roomId.empty();
        roomId.clear();
        roomMessage.clear();
        roomFlags = 0;
        members.clear();
        announcedNames.clear();
    }
    transportHost->stop();
    silencedMask = 0;
    localSilenced = false;
    if (hadRoom)
        pushEvent(VEYRA_EVENT_ROOM_LEFT, reason);
}

bool veyra::send(const json::Value& request)
{
    const std::string text = request.write();
    if (text.size() > maxRequestBytes)
        return false;
    return sendText(text);
}

bool veyra::sendText(const std::string& text)
{
    return socket != nullptr && socket->send(text);
}

std::unique_ptr<norvex::veyra::HelpHost> veyra::makeHelpHost(norvex::veyra::HelpHost::SendFunction send)
{
    return std::make_unique<norvex::veyra::HelpHost>(
        static_cast<uint32_t>(helpRoles), std::move(send),
        [this](int kind, const std::string& text, int value) { pushEvent(kind, text, -1, value); },
        [this](const std::string& line) { log(line); });
}

void veyra::replaceHelpHost(std::unique_ptr<norvex::veyra::HelpHost> host)
{
    {
        // deliverHelp holds this mutex throughout receive, so the swap waits for a text being
        // delivered, and later texts see only the new host.
        std::lock_guard<std::mutex> guard(helpHostMutex);
        std::swap(helpHost, host);
    }
    // The old host goes outside the lock: the service socket's thread is no longer inside it.
    host.reset();
}

void veyra::deliverHelp(const std::string& text)
{
    std::lock_guard<std::mutex> guard(helpHostMutex);
    if (helpHost != nullptr)
        helpHost->receive(text);
}

void veyra::housekeep()
{
    const auto period = std::chrono::milliseconds(statsPeriodMs);
    auto next = std::chrono::steady_clock::now() + period;
    std::unique_lock<std::mutex> lock(housekeepingMutex);
    while (!stopHousekeeping)
    {
        // Waking at least every 250 ms keeps sample rate and activity prompt even with a long
        // statistics period. With a period of 1000 ms, about four passes go by for each report.
        const auto until = std::min(std::chrono::steady_clock::now() + std::chrono::milliseconds(250), next);
        housekeepingWake.wait_until(lock, until);
        if (stopHousekeeping)
            break;
        // The mutex is free during the work, so the destructor can set the stop flag without
        // waiting for a pass to end.
        lock.unlock();

        // The exchange takes a published rate once and leaves 0, which means nothing new.
        const double rate = publishedSampleRate.exchange(0.0);
        if (rate > 0 && rate != transportHost->sampleRateNow())
            transportHost->setSampleRate(rate);

        if (transportHost->takeActivity())
        {
            bool inRoom = false;
            {
                std::lock_guard<std::mutex> guard(lobbyMutex);
                inRoom = !roomId.empty();
            }
            const int64_t now = steadyNs();
            // A lastActiveNs of 0 means none sent yet, so the first activity in a room is reported
            // at once. After that, activity 10 s later sends nothing and activity 30 s later does.
            if (inRoom && (lastActiveNs == 0 || now - lastActiveNs >= activeIntervalNs))
            {
                lastActiveNs = now;
                sendText("{\"type\":\"active\"}");
            }
        }

        if (std::chrono::steady_clock::now() >= next)
        {
            // Advancing from the planned time, not from now, keeps reports from drifting; after a
            // long delay, the overdue ones follow in quick succession, one a pass.
            next += period;
            reportLinkStats();
        }

        lock.lock();
    }
}
