// The jam room in the main window, over the session's client: the client started on first use with a
// warning when it cannot, the invitation banner with its bell and the still-here card coming and going with
// the client, the room's people passed on to the window. Remote help beside it: the customer side's capture
// of the program's windows and its controller, whose timer pumps the live session through the client, the
// session chip in the bottom bar and the helper's "Remote support" window.
#include "jamroom/client/ui/JamRoomController.h"

#include "app/A11y.h"
#include "app/DialogUtil.h"
#include "app/Lang.h"
#include "app/SettingsFile.h"
#include "app/WindowLayout.h"
#include "jamroom/client/ui/JamClientView.h"
#include "jamroom/client/VeyraBell.h"
#include "jamroom/client/VeyraClient.h"
#include "jamroom/client/ui/VeyraBanner.h"
#include "jamroom/client/ui/VeyraStillHere.h"
#include "remotehelp/HelpCustomer.h"
#include "remotehelp/RemoteGuard.h"
#include "remotehelp/RemoteView.h"
#include "remotehelp/SupportWindow.h"

JamRoomController::RemoteSession::RemoteSession(RemoteGuard& remoteGuard) : host(capture, remoteGuard) {}

JamRoomController::RemoteSession::~RemoteSession() = default;

JamRoomController::JamRoomController(JamRoomSession& session, RemoteGuard& remoteGuard,
                                     juce::AudioDeviceManager& deviceManager, SettingsFile& settingsFile,
                                     juce::Component& windowContentToUse, juce::Component& accountButtonToUse,
                                     WindowLayout& layoutToUse, PeerPorts& peerPortsToUse)
    : jamRoom(session), guard(remoteGuard), devices(deviceManager), settings(settingsFile),
      windowContent(windowContentToUse), accountButton(accountButtonToUse), layout(layoutToUse),
      peerPorts(peerPortsToUse)
{
    // Only heard of: the views of a client that runs already wait for `showRunningClient`, as the window
    // around may not be built yet.
    jamRoom.addListener(*this);
}

JamRoomController::~JamRoomController()
{
    close();
}

void JamRoomController::showRunningClient()
{
    if (!attached || veyraBanner != nullptr)
        return;
    if (auto* running = jamRoom.client())
        makeViews(*running);
}

bool JamRoomController::ensureClient(bool quiet)
{
    if (jamRoom.ensureClient())
    {
        // A client the session ran before this window was made shows here too.
        showRunningClient();
        return true;
    }
    if (!quiet)
        DialogUtil::showAsync(juce::MessageBoxOptions()
                                  .withIconType(juce::MessageBoxIconType::WarningIcon)
                                  .withTitle(Lang::tr("Veyra"))
                                  .withMessage(Lang::tr("Veyra could not start."))
                                  .withButton("OK")
                                  .withAssociatedComponent(&windowContent),
                              nullptr);
    return false;
}

void JamRoomController::jamClientStarted(VeyraClient& started)
{
    makeViews(started);
}

void JamRoomController::makeViews(VeyraClient& client)
{
    if (auto* s = settings.get())
        bellSwitch = s->getBoolValue("veyraBellOn", true);
    // The bell sounds on the mixer's own output, an extra callback of the device manager while it rings.
    veyraBell = std::make_unique<VeyraUi::BellPlayer>(&devices);
    veyraBell->setOn(bellSwitch);
    veyraBanner = std::make_unique<VeyraBanner>(client, client);
    veyraBanner->ringBell = [this] { veyraBell->ring(); };
    veyraBanner->onShowChange = [this] { layout.layOutAgain(); };
    windowContent.addChildComponent(*veyraBanner);

    // From now on the customer side follows the help state, session or not.
    if (ensureRemoteSession())
    {
        auto& customer = *helpSession->customer;
        customer.keepRunning = true;
        customer.startTimer(VeyraHelp::Customer::tickMs);
    }
}

void JamRoomController::jamAnnounce(const juce::String& text)
{
    A11y::announce(windowContent, text, false);
}

int JamRoomController::placeBanner(int top, int room)
{
    if (veyraBanner == nullptr || !veyraBanner->isVisible())
        return 0;
    const int h = juce::jlimit(0, 26, room);
    veyraBanner->setBounds(0, top, windowContent.getWidth(), h);
    return h;
}

bool JamRoomController::bellOn()
{
    if (veyraBell == nullptr)
        if (auto* s = settings.get())
            bellSwitch = s->getBoolValue("veyraBellOn", true);
    return bellSwitch;
}

void JamRoomController::toggleBell()
{
    const bool on = !bellOn();
    bellSwitch = on;
    if (veyraBell != nullptr)
        veyraBell->setOn(on);
    settings.save("veyraBellOn", on);
    if (A11y::screenReaderActive())
        A11y::announce(
            windowContent,
            on ? Lang::tr("Veyra notification sound on") : Lang::tr("Veyra notification sound off"), false);
}

void JamRoomController::showStillHere()
{
    auto* client = shownClient();
    if (client == nullptr || stillHere != nullptr || client->state().checkDeadline == 0)
        return;
    auto card = std::make_unique<VeyraUi::StillHere>(*client);
    // The card is the controller's, so the controller is there when it closes.
    card->onClose = [this] { stillHere.reset(); };
    auto& window = windowContent;
    window.addAndMakeVisible(*card);
    card->setBounds(window.getLocalBounds());
    card->toFront(true);
    card->grabKeyboardFocus();
    A11y::announce(windowContent,
                   Lang::tr("Still here?") + " " +
                       Lang::tr("You have been in this room for 5 hours. Press Continue to stay."),
                   false);
    stillHere = std::move(card);
    if (auto* top = window.getTopLevelComponent())
        top->toFront(true);
}

void JamRoomController::close()
{
    dropViews();
    // The session keeps the client and whatever room the user is in; this window hears nothing more of it.
    attached = false;
    jamRoom.removeListener(*this);
}

void JamRoomController::jamClientClosing()
{
    // The panel acts on the client as well; it goes first, as when the window goes.
    if (clientView != nullptr)
        clientView->jamClientGoing();
    dropViews();
}

void JamRoomController::dropViews()
{
    // The help windows act on the client, so they go first.
    closeRemoteHelp();
    // The views that read the client go before it.
    stillHere.reset();
    veyraBanner.reset();
    veyraBell.reset();
}

// Remote help ------------------------------------------------------------------------------------------

VeyraHelp::Customer* JamRoomController::helpCustomer() const noexcept
{
    return helpSession != nullptr ? helpSession->customer.get() : nullptr;
}

bool JamRoomController::ensureRemoteSession()
{
    auto* client = shownClient();
    if (client == nullptr)
        return false;
    if (helpSession != nullptr)
        return true;

    helpSession = std::make_unique<RemoteSession>(guard);
    VeyraHelp::Actions& actions = *client;
    helpSession->customer = std::make_unique<VeyraHelp::Customer>(actions, windowContent, guard);
    // The account pop-up signs in and out and gives support: a helper neither sees nor clicks it.
    RemoteView::exclude(accountButton);

    // The customer is the controller's: its hooks never outlive it.
    auto& customer = *helpSession->customer;
    customer.onLayoutChanged = [this] { layout.layOutAgain(); };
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
    auto* client = shownClient();
    if (helpSession == nullptr || client == nullptr)
        return;
    auto& window = windowContent;
    auto* root = window.getTopLevelComponent();
    const juce::Component::SafePointer<juce::Component> weak(&window);
    client->helpHostPump(*root, helpSession->host,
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
    jamRoom.requestHelp();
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
    if (shownClient() == nullptr)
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
    auto* client = shownClient();
    if (client == nullptr)
        return;
    if (supportWindow == nullptr)
    {
        VeyraSupport::Actions& actions = *client;
        supportWindow = std::make_unique<VeyraSupport::Window>(actions);
        A11y::announceThrough(*supportWindow, windowContent);
    }
    supportWindow->setVisible(true);
    supportWindow->toFront(true);
}

void JamRoomController::closeRemoteHelp()
{
    supportWindow.reset();
    helpSession.reset();
}
