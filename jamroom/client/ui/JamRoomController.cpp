// The jam room in the main window: the account record and the client made on first use and joined to
// the audio bridge, the room's people followed, the invitation banner with its bell and the still-here
// card coming and going with the client. Remote help beside it: the customer side's capture of the
// program's windows and its controller, whose timer pumps the live session through the client, the
// session chip in the bottom bar and the helper's "Remote support" window.
#include "jamroom/client/ui/JamRoomController.h"

#include "app/A11y.h"
#include "app/DialogUtil.h"
#include "app/Lang.h"
#include "jamroom/client/VeyraAudioBridge.h"
#include "jamroom/client/VeyraBell.h"
#include "jamroom/client/VeyraClient.h"
#include "jamroom/client/auth/Account.h"
#include "jamroom/client/auth/SignIn.h"
#include "jamroom/client/ui/VeyraBanner.h"
#include "jamroom/client/ui/VeyraStillHere.h"
#include "remotehelp/HelpCustomer.h"
#include "remotehelp/RemoteGuard.h"
#include "remotehelp/RemoteView.h"
#include "remotehelp/SupportWindow.h"

#include <cstring>

namespace
{

juce::String nameOf(const veyra_peer& p)
{
    return juce::String::fromUTF8(p.name, (int) strnlen(p.name, sizeof p.name));
}

} // namespace

JamRoomController::RemoteSession::RemoteSession(RemoteGuard& remoteGuard) : host(capture, remoteGuard) {}

JamRoomController::RemoteSession::~RemoteSession() = default;

JamRoomController::JamRoomController(VeyraAudioBridge& audioBridge, RemoteGuard& remoteGuard,
                                     juce::AudioDeviceManager& deviceManager, Frame& owner)
    : bridge(audioBridge), guard(remoteGuard), devices(deviceManager), frame(owner)
{
}

JamRoomController::~JamRoomController()
{
    close();
}

void JamRoomController::loadAccountIfNone()
{
    if (veyraAccount == nullptr)
        VeyraAuth::replaceAccount(veyraAccount, VeyraAuth::loadAccount(servers));
}

bool JamRoomController::ensureClient(bool quiet)
{
    loadAccountIfNone();
    if (veyraClient != nullptr)
        return true;

    VeyraClient::Options options;
    options.version = TESSARO_VERSION;
    options.serviceAddress = veyraAccount->servers.socket;
    options.audioBridge = &bridge;
    options.texts = Lang::engineText();
    auto started = VeyraClient::start(veyraAccount.get(), options);
    if (started == nullptr)
    {
        // Nothing is left behind: the next use starts again from a fresh account record.
        VeyraAuth::replaceAccount(veyraAccount, nullptr);
        if (!quiet)
            DialogUtil::showAsync(juce::MessageBoxOptions()
                                      .withIconType(juce::MessageBoxIconType::WarningIcon)
                                      .withTitle(Lang::tr("Veyra"))
                                      .withMessage(Lang::tr("Veyra could not start."))
                                      .withButton("OK")
                                      .withAssociatedComponent(&frame.jamFrameComponent()),
                                  nullptr);
        return false;
    }

    veyraClient = std::move(started);
    veyraClient->announce = [this](const juce::String& text)
    { A11y::announce(frame.jamFrameComponent(), text, false); };
    veyraClient->blockedUnderControl = [this] { return guard.blockUnderControl(); };
    bridge.attach(veyraClient.get(), &VeyraClient::pushAudio, &VeyraClient::pullAudio);
    veyraClient->onChanged = [this] { clientChanged(); };

    if (auto* s = frame.jamSettings())
        bellSwitch = s->getBoolValue("veyraBellOn", true);
    // The bell sounds on the mixer's own output, an extra callback of the device manager while it rings.
    veyraBell = std::make_unique<VeyraUi::BellPlayer>(&devices);
    veyraBell->setOn(bellSwitch);
    veyraBanner = std::make_unique<VeyraBanner>(*veyraClient, *veyraClient);
    veyraBanner->ringBell = [this] { veyraBell->ring(); };
    veyraBanner->onShowChange = [this] { frame.jamLayoutChanged(); };
    frame.jamFrameComponent().addChildComponent(*veyraBanner);

    veyraClient->onMirrorStarted = [this] { remoteMirrorStarted(); };
    // From now on the customer side follows the help state, session or not.
    if (ensureRemoteSession())
    {
        auto& customer = *helpSession->customer;
        customer.keepRunning = true;
        customer.startTimer(VeyraHelp::Customer::tickMs);
    }

    veyra_reconnect(veyraClient->handle);
    return true;
}

int JamRoomController::placeBanner(int top, int room)
{
    if (veyraBanner == nullptr || !veyraBanner->isVisible())
        return 0;
    const int h = juce::jlimit(0, 26, room);
    veyraBanner->setBounds(0, top, frame.jamFrameComponent().getWidth(), h);
    return h;
}

bool JamRoomController::bellOn()
{
    if (veyraClient == nullptr)
        if (auto* s = frame.jamSettings())
            bellSwitch = s->getBoolValue("veyraBellOn", true);
    return bellSwitch;
}

void JamRoomController::toggleBell()
{
    const bool on = !bellOn();
    bellSwitch = on;
    if (veyraBell != nullptr)
        veyraBell->setOn(on);
    frame.saveJamSetting("veyraBellOn", on);
    if (A11y::screenReaderActive())
        A11y::announce(
            frame.jamFrameComponent(),
            on ? Lang::tr("Veyra notification sound on") : Lang::tr("Veyra notification sound off"), false);
}

void JamRoomController::showStillHere()
{
    if (veyraClient == nullptr || stillHere != nullptr || veyraClient->state().checkDeadline == 0)
        return;
    auto card = std::make_unique<VeyraUi::StillHere>(*veyraClient);
    // The card is the controller's, so the controller is there when it closes.
    card->onClose = [this] { stillHere.reset(); };
    auto& window = frame.jamFrameComponent();
    window.addAndMakeVisible(*card);
    card->setBounds(window.getLocalBounds());
    card->toFront(true);
    card->grabKeyboardFocus();
    A11y::announce(frame.jamFrameComponent(),
                   Lang::tr("Still here?") + " " +
                       Lang::tr("You have been in this room for 5 hours. Press Continue to stay."),
                   false);
    stillHere = std::move(card);
    if (auto* top = window.getTopLevelComponent())
        top->toFront(true);
}

void JamRoomController::clientChanged()
{
    if (veyraClient == nullptr)
        return;
    const auto& model = veyraClient->state();
    bridge.privateRoom = model.inRoom && model.privateOn;
    showStillHere();

    juce::String signature;
    for (const auto& p : veyraClient->peers())
        signature << p.slot << ":" << nameOf(p) << ";";
    if (model.inRoom != wasInRoom || signature != peerSignature)
    {
        wasInRoom = model.inRoom;
        peerSignature = signature;
        frame.jamPeersChanged();
    }
}

std::vector<int> JamRoomController::peers() const
{
    std::vector<int> slots;
    if (veyraClient != nullptr && veyraClient->state().inRoom)
        for (const auto& p : veyraClient->peers())
            slots.push_back(p.slot);
    return slots;
}

juce::String JamRoomController::peerName(int slot) const
{
    if (veyraClient != nullptr && veyraClient->state().inRoom)
        for (const auto& p : veyraClient->peers())
            if (p.slot == slot)
                return nameOf(p);
    return {};
}

void JamRoomController::close()
{
    // The help windows act on the client, so they go first.
    closeRemoteHelp();
    bridge.privateRoom = false;
    // Returns once no audio block uses the client any more, so it may go at once.
    bridge.attach(nullptr, nullptr, nullptr);
    // The views that read the client go before it.
    stillHere.reset();
    veyraBanner.reset();
    veyraBell.reset();
    veyraClient.reset();
    VeyraAuth::replaceAccount(veyraAccount, nullptr);
}

// Remote help ------------------------------------------------------------------------------------------

VeyraHelp::Customer* JamRoomController::helpCustomer() const noexcept
{
    return helpSession != nullptr ? helpSession->customer.get() : nullptr;
}

bool JamRoomController::ensureRemoteSession()
{
    if (veyraClient == nullptr)
        return false;
    if (helpSession != nullptr)
        return true;

    helpSession = std::make_unique<RemoteSession>(guard);
    VeyraHelp::Actions& actions = *veyraClient;
    helpSession->customer = std::make_unique<VeyraHelp::Customer>(actions, frame.jamFrameComponent(), guard);
    // The account pop-up signs in and out and gives support: a helper neither sees nor clicks it.
    RemoteView::exclude(frame.jamAccountButton());

    // The customer is the controller's: its hooks never outlive it.
    auto& customer = *helpSession->customer;
    customer.onLayoutChanged = [this] { frame.jamLayoutChanged(); };
    customer.onControlEnded = [this]
    {
        if (helpSession == nullptr)
            return;
        // A later session starts with whole pictures, fresh surface ids and no button held.
        auto& capture = helpSession->capture;
        capture.clear();
        capture.held = false;
        capture.blocked = false;
    };
    customer.onLiveTick = [this] { pumpRemoteHelp(); };
    return true;
}

void JamRoomController::pumpRemoteHelp()
{
    if (helpSession == nullptr || veyraClient == nullptr)
        return;
    auto& window = frame.jamFrameComponent();
    auto* root = window.getTopLevelComponent();
    const juce::Component::SafePointer<juce::Component> weak(&window);
    veyraClient->helpHostPump(*root, helpSession->host,
                              [this, weak](juce::Point<int> onScreen, bool held)
                              {
                                  auto* shown = weak.getComponent();
                                  if (shown == nullptr || helpSession == nullptr)
                                      return;
                                  helpSession->customer->placePointer(shown->getLocalPoint(nullptr, onScreen),
                                                                      held);
                              });
}

void JamRoomController::startRemoteHelp()
{
    if (!ensureClient(false) || !ensureRemoteSession())
        return;
    auto& customer = *helpSession->customer;
    customer.sheetWanted = true;
    VeyraHelp::Actions& actions = *veyraClient;
    const int phase = actions.helpStatus().phase;
    if (phase == 9)
    {
        actions.closeHelp();
        actions.requestHelp();
    }
    else if (phase == 0)
        actions.requestHelp();
    customer.startTimer(VeyraHelp::Customer::tickMs);
    customer.refresh();
}

void JamRoomController::placeHelpChip(juce::Rectangle<int>& bar)
{
    auto* customer = helpCustomer();
    if (customer == nullptr || !customer->chip.isVisible())
        return;
    const int r = juce::jmax(bar.getWidth(), 0);
    const int w = juce::jmin(juce::jmax(r - 40, 120), customer->chip.preferredWidth());
    const int slot = juce::jmin(r, w);
    const auto area = bar.removeFromRight(slot);
    customer->chip.setBounds(area.getX() + (slot - w) / 2, bar.getY() + (bar.getHeight() - 22) / 2, w, 22);
    bar.removeFromRight(juce::jmin(bar.getWidth(), 8));
}

bool JamRoomController::maySupport() const
{
    return veyraClient != nullptr && veyra_support_allowed(veyraClient->handle) != 0;
}

void JamRoomController::remoteSupportAction()
{
    if (!ensureClient(false))
        return;
    // Only accounts that may give support get the window this way.
    if (!maySupport())
        return;
    if (guard.blockUnderControl())
        return;
    openRemoteSupport();
}

void JamRoomController::remoteMirrorStarted()
{
    if (veyraClient == nullptr)
        return;
    if (guard.underControl)
    {
        if (guard.blockedHook)
            guard.blockedHook();
        return;
    }
    // Viewing one's own device needs no support right.
    openRemoteSupport();
}

void JamRoomController::openRemoteSupport()
{
    if (veyraClient == nullptr)
        return;
    if (supportWindow == nullptr)
    {
        VeyraSupport::Actions& actions = *veyraClient;
        supportWindow = std::make_unique<VeyraSupport::Window>(actions);
        A11y::announceThrough(*supportWindow, frame.jamFrameComponent());
    }
    supportWindow->setVisible(true);
    supportWindow->toFront(true);
}

void JamRoomController::closeRemoteHelp()
{
    supportWindow.reset();
    helpSession.reset();
}
