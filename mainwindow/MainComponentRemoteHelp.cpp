// Remote help in the main window. The customer side: the remote session with the capture of the
// program's windows and the customer help controller, whose timer pumps the live session through the
// jam-room client, the session chip in the bottom bar and the Get Help action. The helper side: the
// "Remote support" window, opened from the account panel or when a mirror of one's own device starts.

#include "mainwindow/RemoteSession.h"

#include "jamroom/client/VeyraClient.h"
#include "mainwindow/AppSession.h"
#include "remotehelp/RemoteView.h"

VeyraHelp::Customer* MainComponent::getHelpCustomer() const noexcept
{
    return remoteSession != nullptr ? remoteSession->customer.get() : nullptr;
}

bool MainComponent::ensureRemoteSession()
{
    if (veyraClient == nullptr)
        return false;
    if (remoteSession != nullptr)
        return true;

    remoteSession = std::make_unique<RemoteSession>(session.remoteGuard());
    VeyraHelp::Actions& actions = *veyraClient;
    remoteSession->customer = std::make_unique<VeyraHelp::Customer>(actions, *this, session.remoteGuard());
    // The account pop-up signs in and out and gives support: a helper neither sees nor clicks it.
    RemoteView::exclude(accountButton);

    auto& customer = *remoteSession->customer;
    const juce::Component::SafePointer<MainComponent> weak(this);
    customer.onLayoutChanged = [weak]
    {
        if (auto* main = weak.getComponent())
            main->resized();
    };
    customer.onControlEnded = [weak]
    {
        auto* main = weak.getComponent();
        if (main == nullptr || main->remoteSession == nullptr)
            return;
        // A later session starts with whole pictures, fresh surface ids and no button held.
        auto& capture = main->remoteSession->capture;
        capture.clear();
        capture.held = false;
        capture.blocked = false;
    };
    customer.onLiveTick = [weak]
    {
        if (auto* main = weak.getComponent())
            main->pumpRemoteHelp();
    };
    return true;
}

void MainComponent::pumpRemoteHelp()
{
    if (remoteSession == nullptr || veyraClient == nullptr)
        return;
    auto* root = getTopLevelComponent();
    const juce::Component::SafePointer<MainComponent> weak(this);
    veyraClient->helpHostPump(*root, remoteSession->host,
                              [weak](juce::Point<int> onScreen, bool held)
                              {
                                  auto* main = weak.getComponent();
                                  if (main == nullptr || main->remoteSession == nullptr)
                                      return;
                                  main->remoteSession->customer->placePointer(
                                      main->getLocalPoint(nullptr, onScreen), held);
                              });
}

void MainComponent::startRemoteHelp()
{
    if (!ensureVeyraClient(false) || !ensureRemoteSession())
        return;
    auto& customer = *remoteSession->customer;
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

void MainComponent::placeHelpChip(juce::Rectangle<int>& bar)
{
    auto* customer = getHelpCustomer();
    if (customer == nullptr || !customer->chip.isVisible())
        return;
    const int r = juce::jmax(bar.getWidth(), 0);
    const int w = juce::jmin(juce::jmax(r - 40, 120), customer->chip.preferredWidth());
    const int slot = juce::jmin(r, w);
    const auto area = bar.removeFromRight(slot);
    customer->chip.setBounds(area.getX() + (slot - w) / 2, bar.getY() + (bar.getHeight() - 22) / 2, w, 22);
    bar.removeFromRight(juce::jmin(bar.getWidth(), 8));
}

void MainComponent::remoteSupportAction()
{
    if (!ensureVeyraClient(false))
        return;
    // Only accounts that may give support get the window this way.
    if (veyra_support_allowed(veyraClient->handle) == 0)
        return;
    if (session.remoteGuard().blockUnderControl())
        return;
    openRemoteSupport();
}

void MainComponent::remoteMirrorStarted()
{
    if (veyraClient == nullptr)
        return;
    auto& guard = session.remoteGuard();
    if (guard.underControl)
    {
        if (guard.blockedHook)
            guard.blockedHook();
        return;
    }
    // Viewing one's own device needs no support right.
    openRemoteSupport();
}

void MainComponent::openRemoteSupport()
{
    if (veyraClient == nullptr)
        return;
    if (remoteSupportWindow == nullptr)
    {
        VeyraSupport::Actions& actions = *veyraClient;
        remoteSupportWindow = std::make_unique<VeyraSupport::Window>(actions);
    }
    remoteSupportWindow->setVisible(true);
    remoteSupportWindow->toFront(true);
}

void MainComponent::closeRemoteHelp()
{
    remoteSupportWindow.reset();
    remoteSession.reset();
}
