// The session's jam room: the account record and the client made on first use and joined to the audio
// bridge, the room's people and the private-room flag followed after every pump, and the windows that show
// it told of each step, so that the client outlives any one of them.
#include "jamroom/client/JamRoomSession.h"

#include "engine/PeerAudioLink.h"
#include "jamroom/client/VeyraClient.h"
#include "jamroom/client/auth/Account.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace
{

juce::String nameOf(const veyra_peer& p)
{
    return juce::String::fromUTF8(p.name, (int) strnlen(p.name, sizeof p.name));
}

} // namespace

JamRoomSession::JamRoomSession(PeerAudioLink& audioBridge, Setup given)
    : bridge(audioBridge), setup(std::move(given))
{
}

JamRoomSession::~JamRoomSession()
{
    close();
}

void JamRoomSession::loadAccountIfNone()
{
    if (veyraAccount == nullptr)
        VeyraAuth::replaceAccount(veyraAccount, VeyraAuth::loadAccount(servers));
}

bool JamRoomSession::ensureClient()
{
    loadAccountIfNone();
    if (veyraClient != nullptr)
        return true;

    VeyraClient::Options options;
    options.version = setup.version;
    options.serviceAddress = veyraAccount->servers.socket;
    options.audioBridge = &bridge;
    options.texts = setup.texts;
    auto started = VeyraClient::start(veyraAccount.get(), options);
    if (started == nullptr)
    {
        // Nothing is left behind: the next use starts again from a fresh account record.
        VeyraAuth::replaceAccount(veyraAccount, nullptr);
        return false;
    }

    veyraClient = std::move(started);
    // The hooks are the session's and reach a window only while it is attached.
    veyraClient->announce = [this](const juce::String& text)
    {
        if (auto* window = front())
            window->jamAnnounce(text);
    };
    veyraClient->blockedUnderControl = [this]
    { return setup.blockedUnderControl && setup.blockedUnderControl(); };
    bridge.attach(veyraClient.get(), &VeyraClient::pushAudio, &VeyraClient::pullAudio);
    veyraClient->onChanged = [this] { clientChanged(); };
    veyraClient->onMirrorStarted = [this]
    {
        if (auto* window = front())
            window->jamMirrorStarted();
    };

    auto& client = *veyraClient;
    tellListeners([&client](Listener& l) { l.jamClientStarted(client); });

    veyra_reconnect(veyraClient->handle);
    return true;
}

void JamRoomSession::addListener(Listener& listener)
{
    if (std::find(listeners.begin(), listeners.end(), &listener) == listeners.end())
        listeners.push_back(&listener);
}

void JamRoomSession::removeListener(Listener& listener)
{
    listeners.erase(std::remove(listeners.begin(), listeners.end(), &listener), listeners.end());
}

template <typename Call> void JamRoomSession::tellListeners(Call&& call)
{
    const auto now = listeners;
    for (auto* l : now)
        if (std::find(listeners.begin(), listeners.end(), l) != listeners.end())
            call(*l);
}

void JamRoomSession::clientChanged()
{
    if (veyraClient == nullptr)
        return;
    const auto& model = veyraClient->state();
    bridge.privateRoom = model.inRoom && model.privateOn;
    tellListeners([](Listener& l) { l.jamClientChanged(); });

    juce::String signature;
    for (const auto& p : veyraClient->peers())
        signature << p.slot << ":" << nameOf(p) << ";";
    if (model.inRoom != wasInRoom || signature != peerSignature)
    {
        wasInRoom = model.inRoom;
        peerSignature = signature;
        tellListeners([](Listener& l) { l.jamPeersChanged(); });
    }
}

std::vector<int> JamRoomSession::peers() const
{
    std::vector<int> slots;
    if (veyraClient != nullptr && veyraClient->state().inRoom)
        for (const auto& p : veyraClient->peers())
            slots.push_back(p.slot);
    return slots;
}

juce::String JamRoomSession::peerName(int slot) const
{
    if (veyraClient != nullptr && veyraClient->state().inRoom)
        for (const auto& p : veyraClient->peers())
            if (p.slot == slot)
                return nameOf(p);
    return {};
}

void JamRoomSession::requestHelp()
{
    if (veyraClient == nullptr)
        return;
    VeyraHelp::Actions& actions = *veyraClient;
    const int phase = actions.helpStatus().phase;
    if (phase == 9)
    {
        actions.closeHelp();
        actions.requestHelp();
    }
    else if (phase == 0)
        actions.requestHelp();
}

bool JamRoomSession::maySupport() const
{
    return veyraClient != nullptr && veyra_support_allowed(veyraClient->handle) != 0;
}

void JamRoomSession::close()
{
    if (veyraClient != nullptr)
        // The help pieces and the views of every window act on the client or read it, so they go first.
        tellListeners([](Listener& l) { l.jamClientClosing(); });
    bridge.privateRoom = false;
    // Returns once no audio block uses the client any more, so it may go at once.
    bridge.attach(nullptr, nullptr, nullptr);
    veyraClient.reset();
    VeyraAuth::replaceAccount(veyraAccount, nullptr);

    // The windows' jam-room names go with the room's people.
    const bool hadPeople = wasInRoom || peerSignature.isNotEmpty();
    wasInRoom = false;
    peerSignature.clear();
    if (hadPeople)
        tellListeners([](Listener& l) { l.jamPeersChanged(); });
}
