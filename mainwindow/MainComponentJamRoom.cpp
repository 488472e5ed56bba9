// The main window's part of the jam room: it makes the account record and the jam-room client on first
// use, joins the client to the audio bridge, follows the room's people in the strips' source lists and
// takes the client down in order when the window closes. The invitation banner and its bell, and the
// still-here card, come and go with the client.

#include "mainwindow/MainComponent.h"

#include "app/A11y.h"
#include "app/DialogUtil.h"
#include "app/Lang.h"
#include "engine/IoNames.h"
#include "jamroom/client/VeyraAudioBridge.h"
#include "jamroom/client/VeyraBell.h"
#include "jamroom/client/VeyraClient.h"
#include "jamroom/client/ui/VeyraBanner.h"
#include "jamroom/client/ui/VeyraStillHere.h"
#include "jamroom/client/auth/Account.h"
#include "jamroom/client/auth/SignIn.h"
#include "mainwindow/RemoteSession.h"
#include "mainwindow/AppSession.h"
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
    options.audioBridge = &session.jamBridge();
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
    veyraClient->blockedUnderControl = [this] { return session.remoteGuard().blockUnderControl(); };
    session.jamBridge().attach(veyraClient.get(), &VeyraClient::pushAudio, &VeyraClient::pullAudio);
    veyraClient->onChanged = [this] { veyraChanged(); };

    if (auto* s = settingsFile())
        VeyraUi::bellOn = s->getBoolValue("veyraBellOn", true);
    // The bell sounds on the mixer's own output: an extra callback whose block the device manager sums in.
    veyraBell = std::make_unique<VeyraUi::BellPlayer>();
    deviceManager.addAudioCallback(veyraBell.get());
    veyraBanner = std::make_unique<VeyraBanner>(*veyraClient, *veyraClient);
    veyraBanner->ringBell = [this] { veyraBell->ring(); };
    veyraBanner->onShowChange = [this] { resized(); };
    addChildComponent(*veyraBanner);

    veyraClient->onMirrorStarted = [this] { remoteMirrorStarted(); };
    // From now on the customer side follows the help state, session or not.
    if (ensureRemoteSession())
    {
        auto& customer = *remoteSession->customer;
        customer.keepRunning = true;
        customer.startTimer(VeyraHelp::Customer::tickMs);
    }

    veyra_reconnect(veyraClient->handle);
    return true;
}

int MainComponent::placeVeyraBanner(int top, int room)
{
    if (veyraBanner == nullptr || !veyraBanner->isVisible())
        return 0;
    const int h = juce::jlimit(0, 26, room);
    veyraBanner->setBounds(0, top, getWidth(), h);
    return h;
}

bool MainComponent::veyraBellOn()
{
    if (veyraClient == nullptr)
        if (auto* s = settingsFile())
            VeyraUi::bellOn = s->getBoolValue("veyraBellOn", true);
    return VeyraUi::bellOn.load();
}

void MainComponent::toggleVeyraBell()
{
    const bool on = !veyraBellOn();
    VeyraUi::bellOn = on;
    saveSetting("veyraBellOn", on);
    if (A11y::screenReaderActive())
        A11y::announce(
            on ? Lang::tr("Veyra notification sound on") : Lang::tr("Veyra notification sound off"), false);
}

void MainComponent::veyraStillHere()
{
    if (veyraClient == nullptr || stillHereCard != nullptr || veyraClient->state().checkDeadline == 0)
        return;
    auto card = std::make_unique<VeyraUi::StillHere>(*veyraClient);
    card->onClose = [weak = juce::Component::SafePointer<MainComponent>(this)]
    {
        if (weak != nullptr)
            weak->stillHereCard.reset();
    };
    addAndMakeVisible(*card);
    card->setBounds(getLocalBounds());
    card->toFront(true);
    card->grabKeyboardFocus();
    A11y::announce(Lang::tr("Still here?") + " " +
                       Lang::tr("You have been in this room for 5 hours. Press Continue to stay."),
                   false);
    stillHereCard = std::move(card);
    if (auto* top = getTopLevelComponent())
        top->toFront(true);
}

void MainComponent::veyraChanged()
{
    if (veyraClient == nullptr)
        return;
    const auto& model = veyraClient->state();
    session.jamBridge().privateRoom = model.inRoom && model.privateOn;
    veyraStillHere();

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

std::vector<int> MainComponent::jamPeers()
{
    std::vector<int> slots;
    if (veyraClient != nullptr && veyraClient->state().inRoom)
        for (const auto& p : veyraClient->peers())
            slots.push_back(p.slot);
    return slots;
}

juce::String MainComponent::jamPeerName(int slot)
{
    if (veyraClient != nullptr && veyraClient->state().inRoom)
        for (const auto& p : veyraClient->peers())
            if (p.slot == slot)
                return peerName(p);
    return {};
}

void MainComponent::closeVeyra()
{
    // The help windows act on the client, so they go first.
    closeRemoteHelp();
    auto& bridge = session.jamBridge();
    bridge.privateRoom = false;
    // Returns once no audio block uses the client any more, so it may go at once.
    bridge.attach(nullptr, nullptr, nullptr);
    // The views that read the client go before it.
    stillHereCard.reset();
    veyraBanner.reset();
    if (veyraBell != nullptr)
        deviceManager.removeAudioCallback(veyraBell.get());
    veyraBell.reset();
    veyraClient.reset();
    VeyraAuth::replaceAccount(veyraAccount, nullptr);
}
