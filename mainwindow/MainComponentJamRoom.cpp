// The main window's part of the jam room: it makes the account record and the jam-room client on first
// use, joins the client to the audio bridge, follows the room's people in the strips' source lists and
// takes the client down in order when the window closes.

#include "mainwindow/MainComponent.h"

#include "app/A11y.h"
#include "app/DialogUtil.h"
#include "app/Lang.h"
#include "engine/IoNames.h"
#include "jamroom/client/VeyraAudioBridge.h"
#include "jamroom/client/VeyraClient.h"
#include "jamroom/client/auth/Account.h"
#include "jamroom/client/auth/SignIn.h"
#include "remotehelp/RemoteGuard.h"
#include "strip/ChannelStrip.h"

namespace
{

juce::String peerName(const veyra_peer& p)
{
    return juce::String::fromUTF8(p.name, (int) strnlen(p.name, sizeof p.name));
}

} // namespace

bool MainComponent::ensureVeyraClient(bool quiet)
{
    if (veyraAccount == nullptr)
        VeyraAuth::replaceAccount(veyraAccount, VeyraAuth::loadAccount());
    if (veyraClient != nullptr)
        return true;

    VeyraClient::Options options;
    options.version = TESSARO_VERSION;
    options.serviceAddress = VeyraAuth::servers().socket;
    auto client = VeyraClient::start(veyraAccount.get(), options);
    if (client == nullptr)
    {
        // Nothing is left behind: the next use starts again from a fresh account record.
        VeyraAuth::replaceAccount(veyraAccount, nullptr);
        if (!quiet)
            DialogUtil::showAsync(juce::MessageBoxOptions()
                                      .withIconType(juce::MessageBoxIconType::WarningIcon)
                                      .withTitle(Lang::tr("Veyra"))
                                      .withMessage(Lang::tr("Veyra could not start."))
                                      .withButton("OK")
                                      .withAssociatedComponent(this),
                                  nullptr);
        return false;
    }

    veyraClient = std::move(client);
    veyraClient->announce = [](const juce::String& text) { A11y::announce(text, false); };
    veyraClient->blockedUnderControl = []
    {
        auto& guard = RemoteGuard::get();
        if (!guard.underControl.load())
            return false;
        if (guard.blockedAction)
            guard.blockedAction();
        return true;
    };
    VeyraAudioBridge::get().attach(veyraClient.get(), &VeyraClient::pushAudio, &VeyraClient::pullAudio);
    veyraClient->onChanged = [this] { veyraChanged(); };
    veyra_reconnect(veyraClient->handle);
    return true;
}

void MainComponent::veyraChanged()
{
    if (veyraClient == nullptr)
        return;
    const auto& model = veyraClient->state();
    VeyraAudioBridge::get().privateRoom = model.inRoom && model.privateOn;

    juce::String signature;
    for (const auto& p : veyraClient->peers())
        signature << p.slot << ":" << peerName(p) << ";";
    if (model.inRoom != veyraWasInRoom || signature != veyraPeerSignature)
    {
        veyraWasInRoom = model.inRoom;
        veyraPeerSignature = signature;
        // The jam-room source and destination names follow the room's people.
        for (auto& strip : strips)
            strip->rebuildIoLists(-1, -1, false);
    }
}

void MainComponent::installVeyraHooks()
{
    IoNames::jamPeersHook = [this]
    {
        std::vector<int> slots;
        if (veyraClient != nullptr && veyraClient->state().inRoom)
            for (const auto& p : veyraClient->peers())
                slots.push_back(p.slot);
        return slots;
    };
    IoNames::jamPeerNameHook = [this](int slot)
    {
        if (veyraClient != nullptr && veyraClient->state().inRoom)
            for (const auto& p : veyraClient->peers())
                if (p.slot == slot)
                    return peerName(p);
        return juce::String();
    };
}

void MainComponent::closeVeyra()
{
    IoNames::jamPeersHook = nullptr;
    IoNames::jamPeerNameHook = nullptr;
    auto& bridge = VeyraAudioBridge::get();
    bridge.privateRoom = false;
    // Returns once no audio block uses the client any more, so it may go at once.
    bridge.attach(nullptr, nullptr, nullptr);
    veyraClient.reset();
    VeyraAuth::replaceAccount(veyraAccount, nullptr);
}
