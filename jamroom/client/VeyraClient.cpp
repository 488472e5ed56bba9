/*
 * Wraps one handle of the veyra C library for the message thread: it fills the library's
 * configuration, creates and destroys the handle, and turns user actions into library calls. The
 * library calls back through static functions that find the object by the user pointer, for
 * example to fetch an access token from the account. What the windows show is kept in a model that
 * these actions update. Signing in runs on a thread held by the account, so its completion can
 * come after the client has gone and checks a flag first.
 */
#include "jamroom/client/VeyraClient.h"

#include "engine/EngineText.h"
#include "jamroom/client/VeyraLog.h"
#include "jamroom/client/auth/Account.h"
#include "jamroom/client/auth/SignIn.h"

#include <juce_events/juce_events.h>

#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

juce::String VeyraClient::clientIdFor(const juce::String& version)
{
    auto parts = juce::StringArray::fromTokens(version, ".", "");
    while (parts.size() < 3)
        parts.add("0");
    juce::StringArray numbers;
    for (int i = 0; i < 3; ++i)
    {
        const auto digits = parts[i].initialSectionContainingOnly("0123456789");
        numbers.add(juce::String(digits.isEmpty() ? 0 : digits.getLargeIntValue()));
    }
    return "tessaro-nomi/" + numbers.joinIntoString(".");
}

juce::String VeyraClient::deviceNameFor(const juce::String& hostName)
{
    // Trimming comes before the cut to 40 characters, so leading blanks do not use up the length;
    // a name of blanks alone falls back to the program's name.
    const auto name = hostName.substring(0, 127).trim().substring(0, 40);
    return name.isEmpty() ? juce::String("Tessaro") : name;
}

juce::String VeyraClient::systemName()
{
    return juce::SystemStats::getOperatingSystemName();
}

// Gives an empty text when there is nothing to report, which includes a key file that does not
// exist yet. lstat does not follow links, so a symbolic link is judged by its own owner and type.
// Ownership is tested first: another user's folder gets the ownership notice.
juce::String VeyraClient::deviceKeyNotice(const juce::String& path, const EngineText& tr)
{
    struct stat existing;
    if (path.isEmpty() || ::lstat(path.toRawUTF8(), &existing) != 0)
        return {};
    if (existing.st_uid != ::geteuid())
        return tr("The device key file belongs to another user, so rooms carry no sound. Remove it or make "
                  "it yours, then start Tessaro again: ") +
               path;
    if (S_ISDIR(existing.st_mode))
        return tr("The device key file is a folder, so rooms carry no sound. Remove it, then start Tessaro "
                  "again: ") +
               path;
    return {};
}

VeyraClient::VeyraClient(VeyraAuth::Account* a, const Options& options)
    : account(a), keyFilePath(VeyraLog::folder().getChildFile("veyra-device.key").getFullPathName()),
      clientId(clientIdFor(options.version)), deviceName(deviceNameFor(VeyraAuth::hostName())),
      library(options.library), helpLibrary(options.helpLibrary), serviceAddress(options.serviceAddress),
      audioBridge(options.audioBridge), tr(options.texts)
{
    VeyraLog::folder().createDirectory();
    std::memset(&config, 0, sizeof(config));
    config.size = 208;
    // The configuration holds raw pointers into this object's strings, here and for the device
    // name, key path and client id below. Those strings must stay unchanged for as long as the
    // configuration is read.
    config.service_url = serviceAddress.isEmpty() ? nullptr : serviceAddress.toRawUTF8();
    config.token_fn = &VeyraClient::tokenFn;
    // The callbacks receive this address, so the object must not move; start() therefore builds it
    // on the heap before it creates the handle.
    config.token_user = this;
    config.log_fn = &VeyraClient::logFn;
    config.log_user = this;
    config.wake_fn = &VeyraClient::wakeFn;
    config.wake_user = this;
    config.sample_rate = 48000.0;
    config.stats_period_ms = 0;
    config.help_roles = 3;
    config.device_id = deviceName.toRawUTF8();
    config.key_path = keyFilePath.toRawUTF8();
    config.client_id = clientId.toRawUTF8();
    config.picture_mode = 0;

    model.signedIn = account != nullptr && account->hasToken();
    model.service = 1;
}

std::unique_ptr<VeyraClient> VeyraClient::start(VeyraAuth::Account* account, const Options& options)
{
    std::unique_ptr<VeyraClient> client(new VeyraClient(account, options));
    {
        const juce::ScopedLock guard(VeyraLog::lock());
        VeyraLog::rotate();
    }
    VeyraLog::write("==== Tessaro " + options.version + " " + systemName() + " | libveyra " +
                    veyra_version() + " | " + client->clientId + " | config rate 48000");
    client->handle = veyra_create(&client->config);
    VeyraLog::write(client->handle != nullptr ? "veyra_create ok" : "veyra_create FAILED");
    // Returning null destroys the half-made client, whose destructor skips the library call
    // because there is no handle.
    if (client->handle == nullptr)
        return nullptr;
    // The library only logs a key file it refuses; the panel shows the user why rooms stay silent.
    client->model.keyProblem = deviceKeyNotice(client->keyFilePath, client->tr);
    if (client->model.keyProblem.isNotEmpty())
        VeyraLog::write("device key: " + client->model.keyProblem);
    return client;
}

VeyraClient::~VeyraClient()
{
    // Cleared before anything else, so a sign-in that completes from now on returns without
    // touching this object.
    alive->store(false);
    if (handle != nullptr)
    {
        VeyraLog::write("veyra_destroy");
        veyra_destroy(handle);
        handle = nullptr;
    }
}

void VeyraClient::say(const juce::String& text) const
{
    if (announce && text.isNotEmpty())
        announce(text);
}

bool VeyraClient::refused() const
{
    return blockedUnderControl && blockedUnderControl();
}

void VeyraClient::tick()
{
    const uint32_t now = juce::Time::getMillisecondCounter();
    // The unsigned difference stays right when the millisecond counter wraps: from 4294967200 to
    // 300 is 396 ms, so the token is not checked yet.
    if (now - lastAccountCheckMs >= 500)
    {
        lastAccountCheckMs = now;
        model.signedIn = account != nullptr && account->hasToken();
    }
    model.dropExpiredInvites(now);
    refreshLinks();
}

void VeyraClient::searchRooms(const juce::String& text)
{
    const auto trimmed = text.trim();
    if (trimmed.isEmpty())
    {
        // A blank search asks for the rooms with no filter at all instead of filtering by an empty
        // text.
        veyra_rooms(handle, nullptr);
        return;
    }
    // The JSON writer adds the quotes and escapes the text, so a quotation mark typed by the user
    // cannot break the filter.
    const juce::String filter = "{\"q\": " + juce::JSON::toString(juce::var(trimmed)) + "}";
    veyra_rooms(handle, filter.toRawUTF8());
}

int VeyraClient::createRoom(const juce::String& settingsJson)
{
    // Emptied before the call, as in the requests that follow, so an earlier message does not
    // linger and one set during the call is not wiped.
    model.notice = {};
    return veyra_create_room(handle, settingsJson.toRawUTF8());
}

int VeyraClient::joinRoom(const juce::String& roomId, const juce::String& password)
{
    model.notice = {};
    // An empty password is passed as null, meaning none was given.
    return veyra_join(handle, roomId.toRawUTF8(), password.isEmpty() ? nullptr : password.toRawUTF8());
}

int VeyraClient::joinInvite(const juce::String& link)
{
    model.notice = {};
    return veyra_join_invite(handle, link.toRawUTF8());
}

int VeyraClient::leaveRoom()
{
    model.notice = {};
    return veyra_leave(handle);
}

int VeyraClient::endRoom()
{
    model.notice = {};
    return veyra_end_room(handle);
}

int VeyraClient::setPrivate(bool on)
{
    model.notice = {};
    return veyra_set_private(handle, on ? 1 : 0);
}

int VeyraClient::setQuality(const juce::String& quality, const juce::String& scope)
{
    model.notice = {};
    return veyra_set_quality(handle, quality.toRawUTF8(), scope.toRawUTF8());
}

int VeyraClient::sendRequest(const juce::String& requestJson)
{
    model.notice = {};
    return veyra_send(handle, requestJson.toRawUTF8());
}

int VeyraClient::inviteFriend(const juce::String& friendId)
{
    model.notice = {};
    return veyra_invite(handle, friendId.toRawUTF8(), nullptr);
}

void VeyraClient::stillHere()
{
    veyra_continue(handle);
    model.checkDeadline = 0;
    VeyraLog::write("room continue (still here)");
}

void VeyraClient::mirrorStart(const juce::String& deviceId)
{
    if (refused())
        return;
    VeyraLog::write("mirror start");
    // Any result but zero counts as started; on zero no window is told.
    if (veyra_mirror_start(handle, deviceId.toRawUTF8()) != 0 && onMirrorStarted)
        onMirrorStarted();
}

int VeyraClient::mirrorRevoke(const juce::String& deviceId)
{
    VeyraLog::write("mirror revoke");
    return veyra_mirror_revoke(handle, deviceId.toRawUTF8());
}

void VeyraClient::clearAccountData()
{
    model.account = juce::var();
    model.friends = juce::var();
    model.rooms = juce::var();
    model.room = juce::var();
    model.invites.clear();
    model.devices.clear();
    // The reason of a failed sign-in outlives the clearing, so the user can still read it;
    // signOut() empties it first and so ends with no notice.
    model.notice = signInFailure;
}

juce::String VeyraClient::accountName() const
{
    return model.account["name"].toString();
}

juce::String VeyraClient::roomName() const
{
    return model.room["name"].toString();
}

int VeyraClient::tokenFn(void* user, char* buffer, size_t capacity)
{
    auto* client = static_cast<VeyraClient*>(user);
    // Without an account the library gets 0 and the buffer is left untouched.
    if (client->account == nullptr)
        return 0;
    return VeyraAuth::fetchAccessToken(*client->account, buffer, capacity);
}

void VeyraClient::logFn(void* user, const char* line)
{
    if (line != nullptr)
        VeyraLog::write("lib: " + juce::String::fromUTF8(line));
}

void VeyraClient::signIn()
{
    if (refused() || account == nullptr)
        return;
    model.signingIn = true;
    signInFailure = {};
    model.notice = tr("Waiting for the browser");
    if (account->signInThread != nullptr && account->signInThread->isThreadRunning())
        return; // one sign-in at a time: no second browser page

    // The completion carries its own copy of the flag, because reading a member to learn whether
    // the client still exists would already be too late.
    auto done = [this, flag = alive](bool ok, const juce::String& message)
    {
        if (!flag->load())
            return;
        model.signingIn = false;
        model.signedIn = account->hasToken();
        model.notice = ok ? juce::String() : tr(message);
        // Empty after a success, so later clearing of the account data brings back no old failure.
        signInFailure = model.notice;
        veyra_reconnect(handle);
        say(ok ? tr("Signed in") : model.notice);
    };
    // The check above leaves only a finished thread or none here, so destroying it does not cut
    // off a sign-in.
    account->signInThread.reset();
    account->signInThread = std::make_unique<VeyraAuth::SignInThread>(account, std::move(done));
    account->signInThread->startThread();
}

void VeyraClient::signOut()
{
    if (refused() || account == nullptr)
        return;
    juce::String given;
    {
        const juce::ScopedLock guard(account->lock);
        // Copied before the store is emptied and under the same lock, so the token to be revoked
        // is the very one removed. The lock is released before the revocation is handed over.
        given = account->refreshToken;
        account->storeTokenLocked({});
    }
    // The server is told on a thread of the account's own; the message thread never waits for it.
    account->revokeLater(given);
    signInFailure = {};
    clearAccountData();
    accountDataHeld = false;
    model.signedIn = false;
    // Comes after the token and the shown data are cleared, so a token request made while
    // reconnecting no longer finds the old sign-in stored.
    veyra_reconnect(handle);
    say(tr("Signed out"));
}
