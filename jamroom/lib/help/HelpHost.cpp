/*
 * Runs remote help for one library handle: it owns the session, the picture sender and the picture
 * receiver, and turns what they report into events for the host. At most one session exists at a
 * time, because the customer session is dropped before a helper session is made, and the other way
 * round. Host calls change the session under helpMutex, while session threads come in through
 * refresh and read only the published copies. Where locks nest, helpMutex is taken first and the
 * copies, surfaces or stats mutex inside it.
 */
#include "jamroom/lib/help/HelpHost.h"

#include <algorithm>
#include <cstring>

namespace norvex::veyra
{

namespace
{

// makeCustomer and makeHelper both use these options, so a value changed here changes for both
// kinds of session.
help::Options sessionOptions()
{
    help::Options options;
    options.allowHostOnly = false;
    options.codeLifetime = 600;
    options.answerTime = 60;
    options.reconnectTime = 30;
    options.connectTime = 25;
    return options;
}

// Session counters below zero reach the host as 0, so it never has to handle a negative time.
int notBelowZero(int seconds)
{
    return std::max(seconds, 0);
}

/** The fields both sessions' statuses share. */
template <typename Status> void fillCommon(const Status& s, veyra_help_info& info, bool ended)
{
    // The end code is passed on only for an ended session; until then the host reads 0.
    info.end_code = ended ? s.endDetail : 0;
    info.connected_seconds = notBelowZero(s.connectedSeconds);
    info.reconnect_seconds = notBelowZero(s.reconnectSecondsLeft);
    HelpHost::copyText(info.end_reason, sizeof(info.end_reason), s.endReason);
    HelpHost::copyText(info.refusal, sizeof(info.refusal), s.refusedReason);
    HelpHost::copyText(info.detail, sizeof(info.detail), s.detailText);
    // A caller's record may be shorter than the current struct, so each later group is written
    // only when the size covers it. A record of 964 bytes gets the limit fields but not lan and
    // path, which need the full size.
    if (info.size >= HelpHost::limitInfoSize)
    {
        info.limit = s.limit;
        info.limit_active = s.limitWarning ? 1 : 0;
        info.limit_seconds = notBelowZero(s.limitSecondsLeft);
    }
    if (info.size >= sizeof(veyra_help_info))
    {
        info.lan = s.localOnly ? 1 : 0;
        HelpHost::copyText(info.path, sizeof(info.path), s.path);
    }
}

} // namespace

// The capacity counts the terminator and must be at least 1, since capacity - 1 would wrap for 0.
// When the text is too long, the cut moves back while the first byte left out is a UTF-8
// continuation byte. For example "abc" followed by a two-byte character is 5 bytes; with capacity
// 5 the cut starts at 4, steps back to 3, and only "abc" is copied.
void HelpHost::copyText(char* field, size_t capacity, const std::string& text)
{
    size_t n = std::min(text.size(), capacity - 1);
    if (n < text.size())
        while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80)
            --n;
    std::memcpy(field, text.data(), n);
    field[n] = '\0';
}

HelpHost::HelpHost(uint32_t roles, SendFunction send, EventFunction event, LogFunction log)
    : roleBits(roles), sendFunction(std::move(send)), eventFunction(std::move(event)),
      logFunction(std::move(log)), sender(help::Sender::Options{30, 85, 2})
{
    // The callbacks are in place before ensureCustomer makes the first session, so nothing that
    // session sets off finds them empty.
    sender.inputQueued = [this] { emit(VEYRA_EVENT_HELP_INPUT, {}, 0); };
    sender.windowCommandQueued = [this] { emit(VEYRA_EVENT_HELP_WINDOW_COMMAND, {}, 0); };
    sender.statsLine = [this](const std::string& line) { statsLine(line); };
    receiver.pictureReady = [this] { emit(VEYRA_EVENT_HELP_PICTURE, {}, 0); };
    receiver.statsLine = [this](const std::string& line) { statsLine(line); };

    std::lock_guard<std::mutex> guard(helpMutex);
    ensureCustomer();
}

HelpHost::~HelpHost()
{
    reporting = false;
    // A picture the host still holds is given back while the receiver exists.
    returnPicture();
    std::lock_guard<std::mutex> guard(helpMutex);
    // The sessions are dropped here and not left to the members' own destruction: copiesMutex is
    // declared after them and would be destroyed first, while a session thread could still be
    // waiting for it in refresh.
    dropCustomer();
    dropHelper();
}

// Without a send function every text counts as not sent.
bool HelpHost::send(const std::string& text)
{
    return sendFunction != nullptr && sendFunction(text);
}

help::Hooks HelpHost::hooks()
{
    help::Hooks h;
    h.changed = [this] { refresh(); };
    h.log = [this](const std::string& line)
    {
        if (logFunction != nullptr)
            logFunction(line);
    };
    return h;
}

void HelpHost::emit(int kind, const std::string& text, int value)
{
    if (reporting && eventFunction != nullptr)
        eventFunction(kind, text, value);
}

void HelpHost::statsLine(const std::string& line)
{
    {
        // The line is stored before the event goes out, so a host that reads the status on this
        // event finds this line or a later one. The mutex is released before emit, so the event
        // function does not run under it.
        std::lock_guard<std::mutex> guard(statsMutex);
        lastStats = line;
    }
    emit(VEYRA_EVENT_HELP_STATS, line, 0);
}

// Maps the customer session's own numbering to the phases shared by both roles. Customer phase 5
// and helper phase 4 both become 7, so code that tests the shared phase need not know the role. A
// number outside the table becomes 0.
int HelpHost::customerHelpPhase(int phase)
{
    static constexpr int table[] = {0, 1, 2, 3, 6, 7, 8, 9};
    return phase >= 0 && phase < 8 ? table[phase] : 0;
}

int HelpHost::helperHelpPhase(int phase)
{
    static constexpr int table[] = {0, 4, 5, 6, 7, 8, 9};
    return phase >= 0 && phase < 7 ? table[phase] : 0;
}

void HelpHost::refresh()
{
    statusSeen = true;
    // Stays -1 when no session is published, and then no state event is sent.
    int phase = -1;
    bool active = false;
    int seconds = 0;
    {
        // Held while the status is read: a session is unpublished under this lock before it is deleted.
        std::lock_guard<std::mutex> guard(copiesMutex);
        if (customerCopy != nullptr)
        {
            const auto s = customerCopy->status();
            phase = customerHelpPhase(s.phase);
            active = s.limitWarning;
            seconds = s.limitSecondsLeft;
        }
        else if (helperCopy != nullptr)
        {
            const auto s = helperCopy->status();
            phase = helperHelpPhase(s.phase);
            active = s.limitWarning;
            seconds = s.limitSecondsLeft;
        }
    }
    if (phase >= 0)
        emit(VEYRA_EVENT_HELP_STATE, {}, phase);
    // The exchange lets only a change through, so repeated reports of the same limit state send
    // one event. The value 0 means the limit went off, so an active limit with 0 seconds left is
    // sent as 1.
    if (limitActive.exchange(active) != active)
        emit(VEYRA_EVENT_HELP_LIMIT, {}, active ? std::max(seconds, 1) : 0);
}

// Call it with helpMutex held, as it reads the owning pointers. An idle or ended session does not
// count as busy and may be replaced or used again.
bool HelpHost::busy() const
{
    if (customer != nullptr)
    {
        const int p = customer->status().phase;
        if (p != help::CustomerSession::idle && p != help::CustomerSession::ended)
            return true;
    }
    if (helper != nullptr)
    {
        const int p = helper->status().phase;
        if (p != help::HelperSession::idle && p != help::HelperSession::ended)
            return true;
    }
    return false;
}

// Makes nothing while a helper session exists, which keeps the two kinds from living side by side.
void HelpHost::ensureCustomer()
{
    if ((roleBits & customerRole) != 0 && customer == nullptr && helper == nullptr)
        makeCustomer();
}

void HelpHost::makeCustomer()
{
    customer = std::make_unique<help::CustomerSession>(*this, sender, hooks(), sessionOptions());
    // Published only once fully built; a changed hook that runs during construction finds no copy
    // and sends no state.
    std::lock_guard<std::mutex> guard(copiesMutex);
    customerCopy = customer.get();
}

void HelpHost::makeHelper()
{
    helper = std::make_unique<help::HelperSession>(*this, receiver, hooks(), sessionOptions());
    std::lock_guard<std::mutex> guard(copiesMutex);
    helperCopy = helper.get();
}

void HelpHost::dropCustomer()
{
    {
        std::lock_guard<std::mutex> guard(copiesMutex);
        customerCopy = nullptr;
    }
    // Deleted without the copies mutex: its thread may be in the changed hook, waiting for that mutex.
    customer.reset();
}

void HelpHost::dropHelper()
{
    {
        std::lock_guard<std::mutex> guard(copiesMutex);
        helperCopy = nullptr;
    }
    helper.reset();
}

bool HelpHost::requestHelp()
{
    if ((roleBits & customerRole) == 0)
        return false;
    std::lock_guard<std::mutex> guard(helpMutex);
    if (busy())
        return false;
    // The helper session goes first, as only one session may exist. An existing idle or ended
    // customer session is kept and opened again.
    dropHelper();
    {
        std::lock_guard<std::mutex> surfacesGuard(surfacesMutex);
        // Windows offered before this call are forgotten, so the host has to offer them after it.
        surfaces.clear();
    }
    if (customer == nullptr)
        makeCustomer();
    customer->open();
    return true;
}

bool HelpHost::joinSupport(const std::string& code)
{
    return startHelping([&code](help::HelperSession& session) { session.join(code); });
}

bool HelpHost::mirrorStart(const std::string& device)
{
    if (device.empty())
        return false;
    return startHelping([&device](help::HelperSession& session) { session.mirrorStart(device); });
}

// Shared by joining with a code and by mirroring. start runs under helpMutex, so it must not call
// back into a method that takes that mutex. An ended helper session is reused.
bool HelpHost::startHelping(const std::function<void(help::HelperSession&)>& start)
{
    if ((roleBits & helperRole) == 0)
        return false;
    std::lock_guard<std::mutex> guard(helpMutex);
    if (busy())
        return false;
    dropCustomer();
    if (helper == nullptr)
        makeHelper();
    start(*helper);
    return true;
}

bool HelpHost::answer(bool accept)
{
    std::lock_guard<std::mutex> guard(helpMutex);
    if (customer == nullptr)
        return false;
    if (accept)
        customer->accept();
    else
        customer->decline();
    // True says only that a customer session took the answer, not that a helper was waiting for
    // one.
    return true;
}

bool HelpHost::setPaused(bool paused)
{
    std::lock_guard<std::mutex> guard(helpMutex);
    if (customer == nullptr)
        return false;
    customer->setPaused(paused);
    return true;
}

void HelpHost::end()
{
    std::lock_guard<std::mutex> guard(helpMutex);
    if (customer != nullptr)
        customer->end();
    if (helper != nullptr)
        helper->end();
}

void HelpHost::close()
{
    std::lock_guard<std::mutex> guard(helpMutex);
    if (customer != nullptr)
        customer->end();
    if (helper != nullptr)
    {
        helper->end();
        // This is the session's own reset, called through the pointer; deleting the session is
        // left to dropHelper, which unpublishes it first.
        helper->reset();
        dropHelper();
        // Brings back an idle customer session only with the customer role; a host that is only a
        // helper is left without a session.
        ensureCustomer();
    }
}

bool HelpHost::status(veyra_help_info* info)
{
    if (info == nullptr || info->size < minimumInfoSize)
        return false;
    // The caller's size is saved across the clearing, which covers no more than the caller's
    // record and no more than the struct known here.
    const uint32_t size = info->size;
    std::memset(info, 0, std::min<size_t>(size, sizeof(veyra_help_info)));
    info->size = size;

    std::lock_guard<std::mutex> guard(helpMutex);
    {
        std::lock_guard<std::mutex> statsGuard(statsMutex);
        copyText(info->stats, sizeof(info->stats), lastStats);
    }

    if (customer != nullptr && helper == nullptr)
    {
        const auto s = customer->status();
        // An idle customer session is reported only after some session has called the changed
        // hook. Until then the result is false, though the stats text is already filled in.
        if (statusSeen || s.phase != help::CustomerSession::idle)
        {
            info->role = 1;
            info->phase = customerHelpPhase(s.phase);
            info->paused = s.paused ? 1 : 0;
            info->code_seconds = notBelowZero(s.codeSecondsLeft);
            info->answer_seconds = notBelowZero(s.requestSecondsLeft);
            copyText(info->code, sizeof(info->code), s.code);
            copyText(info->peer_name, sizeof(info->peer_name), s.helperName);
            fillCommon(s, *info, s.phase == help::CustomerSession::ended);
            return true;
        }
    }
    if (helper == nullptr)
        return false;
    const auto s = helper->status();
    info->role = 2;
    info->phase = helperHelpPhase(s.phase);
    info->accept_seconds = notBelowZero(s.answerSecondsLeft);
    copyText(info->peer_name, sizeof(info->peer_name), s.peerName);
    fillCommon(s, *info, s.phase == help::HelperSession::ended);
    return true;
}

void HelpHost::offerSurface(int id, const char* title, uint32_t flags)
{
    std::lock_guard<std::mutex> guard(surfacesMutex);
    // A null title withdraws the window, while an empty one still offers it. Each offer replaces
    // title and permissions together: flags 3 allows closing and moving, flags 0 neither.
    if (title == nullptr)
    {
        surfaces.erase(id);
        return;
    }
    Surface& s = surfaces[id];
    s.present = true;
    s.mayClose = (flags & 1u) != 0;
    s.mayMove = (flags & 2u) != 0;
    s.title = title;
}

HelpHost::Surface HelpHost::offeredSurface(int id)
{
    std::lock_guard<std::mutex> guard(surfacesMutex);
    const auto it = surfaces.find(id);
    // Returns a copy, so the caller can use it after the lock is gone.
    return it != surfaces.end() ? it->second : Surface{};
}

int HelpHost::lendPicture(veyra_frame& out)
{
    returnPicture();
    const help::Receiver::Picture picture = receiver.lockPicture();
    // Set even when the picture has no surfaces, so a result of 0 still leaves a picture to give
    // back.
    pictureLocked = true;
    out.view_x = picture.left;
    out.view_y = picture.top;
    out.view_width = picture.width;
    out.view_height = picture.height;
    out.pointer_inside = picture.pointerInside ? 1 : 0;
    out.pointer_x = picture.pointerX;
    out.pointer_y = picture.pointerY;
    out.reconnecting = picture.held ? 1 : 0;
    constexpr size_t capacity = sizeof(out.surfaces) / sizeof(out.surfaces[0]);
    const size_t n = std::min(picture.entries.size(), capacity);
    for (size_t i = 0; i < n; ++i)
    {
        const auto& e = picture.entries[i];
        veyra_frame_surface& s = out.surfaces[i];
        s.surface = e.id;
        s.order = e.layer;
        s.x = e.x;
        s.y = e.y;
        s.width = e.width;
        s.height = e.height;
        // Only the pointer is handed out, not the pixels, so the host must stop reading them once
        // the picture is returned.
        s.pixels = e.pixels;
        s.stride = e.stride;
        s.serial = e.updates;
    }
    out.count = static_cast<int>(n);
    return out.count;
}

void HelpHost::returnPicture()
{
    // The exchange makes sure each lock is released once, however often this is called.
    if (pictureLocked.exchange(false))
        receiver.releasePicture();
}

} // namespace norvex::veyra
