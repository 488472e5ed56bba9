// How the room transport obtains, renews and loses its relay credentials.

#include "jamroom/lib/DeviceKey.h"
#include "jamroom/lib/relay/Base64.h"
#include "jamroom/lib/room/RoomTransport.h"

#include <chrono>
#include <cmath>

namespace norvex::veyra
{

namespace
{

// The credentials' expiry is kept in wall clock seconds, while the request schedule runs on
// steadyMicros, so values of the two must not be compared with each other.
int64_t wallSeconds()
{
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

constexpr int64_t secondUs = 1000000;

} // namespace

// Both the order of the four parts and the newlines between them are covered by the signature, so
// any change here yields a different proof. The room and client ids tie a signature to this room
// and client as well as to the challenge.
std::string RoomTransport::proofText(const std::string& challenge) const
{
    return std::string(proofLabel) + "\n" + challenge + "\n" + config.roomId + "\n" + config.clientId;
}

void RoomTransport::requestRelay()
{
    // The challenge is copied out so that signing and sending run without the lock. The request
    // time is noted here too, because a challenge message leads straight to this method without
    // passing relayRequestDue.
    std::string challenge;
    {
        std::lock_guard<std::mutex> guard(credentialLock);
        challenge = relayChallenge;
        lastRequestAt = steadyMicros();
    }
    json::Value request;
    request.set("type", "relay");
    request.set("rp", 2);
    request.set("build", config.clientId);
    // The request goes out with or without a proof. With no challenge stored it is sent bare, and
    // a relayChal answer then makes onRelayMessage call this method again, this time with
    // something to sign.
    if (!config.deviceKey)
        log("relay: no device key, relay access is not possible");
    else if (!challenge.empty())
    {
        uint8_t publicKey[65];
        uint8_t signature[64];
        if (config.deviceKey->publicKey(publicKey) && config.deviceKey->sign(proofText(challenge), signature))
        {
            request.set("chal", challenge);
            request.set("pub", base64Encode(publicKey, sizeof(publicKey)));
            request.set("sig", base64Encode(signature, sizeof(signature)));
        }
        else
            log("relay: this device's key could not sign");
    }
    sendSignal(request);
}

void RoomTransport::onRelayMessage(const json::Value& message)
{
    const int64_t now = steadyMicros();
    // Stored before the type is looked at, so the requestRelay call below already signs the new
    // challenge. The inner scope ends first because requestRelay takes the same non-recursive
    // lock.
    if (message.get("chal").kind == json::Value::string)
    {
        std::lock_guard<std::mutex> guard(credentialLock);
        relayChallenge = message.get("chal").text;
    }
    if (message.get("type").asString({}) == "relayChal")
    {
        requestRelay();
        return;
    }
    if (message.get("error").kind == json::Value::string)
    {
        const std::string error = message.get("error").text;
        log("relay: the service refused credentials (" + error + ")");
        std::lock_guard<std::mutex> guard(credentialLock);
        // A refusal for "version" or "device" waits 300 seconds, any other 30. lastRequestAt stays
        // set, so relayRequestDue still applies its spacing as well.
        nextRequestAt = now + (error == "version" || error == "device" ? 300 : 30) * secondUs;
        return;
    }
    if (message.get("mk").kind == json::Value::string)
        onMediaKey(message, false);
    std::vector<uint8_t> token, key;
    const std::string address = message.get("relay").asString({});
    // The exact sizes matter: the copies below fill arrays of 61 and 32 bytes. A malformed message
    // leaves the schedule untouched, so the request counts as unanswered and can be repeated.
    if (!base64Decode(message.get("token").asString({}), token) || token.size() != 61 ||
        !base64Decode(message.get("key").asString({}), key) || key.size() != 32 || address.empty())
    {
        log("relay: credentials malformed");
        return;
    }
    relay::Credentials credentials;
    credentials.relayAddress = address;
    credentials.streamAddress = message.get("tcp").asString({});
    std::copy(token.begin(), token.end(), credentials.token.begin());
    std::copy(key.begin(), key.end(), credentials.relayKey.begin());
    const json::Value& ttlValue = message.get("ttl");
    // The clamp comes before the cast because converting a double outside the int64_t range is
    // undefined. A missing or non-finite ttl counts as 900 seconds, and anything up to 60,
    // negative values included, becomes 60.
    int64_t ttl = ttlValue.kind == json::Value::number && std::isfinite(ttlValue.num)
                      ? static_cast<int64_t>(std::clamp(ttlValue.num, -1.0e9, 1.0e9))
                      : 900;
    if (ttl <= 60)
        ttl = 60;
    credentials.expiry = wallSeconds() + ttl;
    {
        std::lock_guard<std::mutex> guard(credentialLock);
        credentialsExpireAt = credentials.expiry;
        // Renewal comes well before expiry: a ttl of 900 renews after 600 seconds, 600 after 300,
        // and 60 after 30.
        const int64_t renew = ttl <= 600 ? ttl / 2 : ttl - 300;
        nextRequestAt = now + std::max<int64_t>(renew, 30) * secondUs;
        lastRequestAt = 0;
    }
    relay->configure(credentials);
}

void RoomTransport::onRelayClose(uint8_t code)
{
    if (code == 2 || code == 3 || code == 8)
    {
        const int64_t now = steadyMicros();
        std::lock_guard<std::mutex> guard(credentialLock);
        // Brings the next request forward, unless one is unanswered and the next is due within two
        // seconds anyway. lastRequestAt is kept, so a request sent 4 seconds ago still holds the
        // next one back for about 6 more.
        if (nextRequestAt > now + 2 * secondUs || lastRequestAt == 0)
            nextRequestAt = 0;
    }
    switch (code)
    {
        case 3:
            log("relay: credentials expired, asking for new ones");
            break;
        case 4:
            log("relay: the room is full");
            break;
        case 5:
            log("relay: the relay does not speak this version");
            break;
        case 7:
            log("relay: this room continues on another device");
            break;
        case 8:
            break;
        default:
            log("relay: credentials refused, asking for new ones");
            break;
    }
    wakeMonitor();
}

// Dropping the challenge makes the next request go out bare and fetch a fresh one. Credentials
// with at least 300 seconds left keep their schedule; otherwise both times are cleared, which also
// lifts the 10 second spacing.
void RoomTransport::rearmCredentials()
{
    std::lock_guard<std::mutex> guard(credentialLock);
    relayChallenge.clear();
    if (credentialsExpireAt == 0 || credentialsExpireAt - wallSeconds() < 300)
    {
        nextRequestAt = 0;
        lastRequestAt = 0;
    }
}

// A true result also claims the request: the time is set under the same lock, so a second caller
// gets false. Without an answer the request falls due again after more than 10 seconds.
bool RoomTransport::relayRequestDue(int64_t now)
{
    std::lock_guard<std::mutex> guard(credentialLock);
    if (now < nextRequestAt || (lastRequestAt != 0 && now - lastRequestAt <= 10 * secondUs))
        return false;
    lastRequestAt = now;
    return true;
}

} // namespace norvex::veyra
