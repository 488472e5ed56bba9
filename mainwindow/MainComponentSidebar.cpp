// The main window's right sidebar: its Media, Sample Pads and jam-room pages, the settings that keep
// them, the Setup menu's jam-room item and the toolbar's account button with its hooks.
#include "mainwindow/MainComponent.h"

#include "app/A11y.h"
#include "app/DelayedCall.h"
#include "app/Lang.h"
#include "app/Ota.h"
#include "effects/time-pitch-colour/MeterSuiteEffect.h"
#include "jamroom/client/VeyraClient.h"
#include "jamroom/client/auth/Account.h"
#include "jamroom/client/ui/VeyraPanel.h"
#include "strip/ChannelStrip.h"

namespace
{
using Weak = juce::Component::SafePointer<MainComponent>;

/** Milliseconds after the account button is set up at which the jam room starts on its own. */
constexpr int deferredStartMs = 2000;
} // namespace

void MainComponent::installSidebarHooks()
{
    auto& media = rightBar.getMedia();
    media.onOpenMediaWindow = [this] { showRecorder(true); };
    media.onUnpin = [this] { setMediaPinned(false); };
    mediaController.wireCompact(media);
    rightBar.channelNameOf = [this](const InsertEffect* effect)
    {
        for (auto* strip : mixer.allStrips())
            if (strip != nullptr)
                for (int slot = 0; slot < ChannelStrip::numInsertSlots; ++slot)
                    if (strip->insertEffect(slot) == effect)
                        return strip->getName();
        return juce::String();
    };
    // Restored as it was left: the stored page, not the pin, says what shows.
    rightBar.mediaPinned = docks.pins().mediaPinned;
    rightBar.resized();
    // The pinned player needs the Media window's content behind it before the user ever opens that
    // window; built once the constructor is done, and only if the pin still stands then.
    if (rightBar.mediaPinned)
        juce::MessageManager::callAsync(
            [weak = Weak(this)]
            {
                if (auto* main = weak.getComponent(); main != nullptr && main->isMediaPinned())
                    main->setMediaPinned(true, true);
            });
    setupAccountButton();
}

void MainComponent::setMediaPinned(bool pinned, bool restoring)
{
    docks.setMediaPinned(pinned);
    rightBar.mediaPinned = pinned;
    if (pinned)
    {
        // The start-up restore pins within the quiet time: a channel the user removed stays removed.
        if (uptimeClock() - createdAtMs >= mediaChannelQuietMs)
            ensureMediaChannel(false);
        showRecorder(false);
    }
    else
    {
        // Built only for the pinned player: nothing on screen goes with it.
        mediaController.dropHiddenWindow();
    }
    mediaController.followPin(pinned);
    rightBar.resized();
    if (rightBar.onLayoutChanged)
        rightBar.onLayoutChanged();
    if (restoring)
        return;
    if (pinned)
        rightBar.setPage(SideDocks::RightBar::mediaPage, true);
    A11y::announce(Lang::tr(pinned ? "Player pinned to the sidebar" : "Player unpinned"), false);
}

std::vector<int> MainComponent::jamPeers()
{
    return jamRoomController.peers();
}

juce::String MainComponent::jamPeerName(int slot)
{
    return jamRoomController.peerName(slot);
}

void MainComponent::jamPeersChanged()
{
    // The jam-room source and destination names follow the room's people.
    for (auto& strip : strips)
        strip->rebuildIoLists(-1, -1, false);
}

void MainComponent::setVeyraDock(bool show, bool quiet)
{
    if (show)
    {
        if (!ensureVeyraClient(quiet))
            return;
        if (veyraPanel == nullptr)
        {
            veyraPanel = std::make_unique<VeyraUi::Panel>(*jamRoomController.client());
            veyraPanel->onInviteBadge = [weak = Weak(this)](bool waiting)
            {
                if (auto* main = weak.getComponent())
                    main->rightBar.setInviteBadge(waiting);
            };
        }
        veyraDockShown = true;
        if (rightBar.veyraPanel != nullptr && rightBar.veyraPanel != veyraPanel.get() &&
            rightBar.getIndexOfChildComponent(rightBar.veyraPanel) >= 0)
            rightBar.removeChildComponent(rightBar.veyraPanel);
        rightBar.veyraPanel = veyraPanel.get();
        if (veyraPanel->getParentComponent() != &rightBar)
            rightBar.addChildComponent(*veyraPanel);
        rightBar.resized();
        if (rightBar.onLayoutChanged)
            rightBar.onLayoutChanged();
        if (!quiet)
        {
            rightBar.setPage(SideDocks::RightBar::jamRoomPage, false);
            docks.unfoldRightBarQuietly();
        }
    }
    else
    {
        veyraDockShown = false;
        rightBar.setInviteBadge(false);
        dropVeyraPanel();
    }
    storeSetting("veyraDockShown", veyraDockShown);
    if (stripArea.getWidth() > 0)
    {
        layoutColumns();
        layoutStrips(false);
    }
    if (!quiet && A11y::screenReaderActive())
        A11y::announce(Lang::tr(veyraDockShown ? "Veyra tab shown" : "Veyra tab hidden"), false);
}

void MainComponent::dropVeyraPanel()
{
    if (rightBar.veyraPanel != nullptr && rightBar.getIndexOfChildComponent(rightBar.veyraPanel) >= 0)
        rightBar.removeChildComponent(rightBar.veyraPanel);
    rightBar.veyraPanel = nullptr;
    rightBar.resized();
    if (rightBar.onLayoutChanged)
        rightBar.onLayoutChanged();
    veyraPanel.reset();
}

void MainComponent::addVeyraMenuItems(juce::PopupMenu& menu)
{
    menu.addItem(setupVeyraItem, Lang::tr("Veyra"), true, veyraDockShown);
}

bool MainComponent::handleVeyraMenuItem(int itemId)
{
    if (itemId != setupVeyraItem)
        return false;
    setVeyraDock(!veyraDockShown, false);
    return true;
}

void MainComponent::setupAccountButton()
{
    auto& host = accountButton.host;
    const auto weak = Weak(this);
    // Every hook looks the account and the client up when it runs: both come and go.
    host.isSignedIn = [weak]
    {
        auto* main = weak.getComponent();
        return main != nullptr && main->jamRoom().account() != nullptr &&
               main->jamRoom().account()->hasToken();
    };
    host.displayName = [weak]
    {
        auto* main = weak.getComponent();
        return main != nullptr && main->jamRoom().client() != nullptr
                   ? main->jamRoom().client()->accountName()
                   : juce::String();
    };
    host.accountLine = [weak]
    {
        auto* main = weak.getComponent();
        return main != nullptr && main->jamRoom().client() != nullptr
                   ? main->jamRoom().client()->state().serviceAccount
                   : juce::String();
    };
    host.jamState = [weak]
    {
        auto* main = weak.getComponent();
        if (main == nullptr || main->jamRoom().account() == nullptr || !main->jamRoom().account()->hasToken())
            return 0;
        if (main->jamRoom().client() == nullptr)
            return 1;
        const auto& model = main->jamRoom().client()->state();
        return model.inRoom ? 3 : model.service == 4 ? 2 : 1;
    };
    host.roomName = [weak]
    {
        auto* main = weak.getComponent();
        return main != nullptr && main->jamRoom().client() != nullptr ? main->jamRoom().client()->roomName()
                                                                      : juce::String();
    };
    host.updateStatus = [weak]
    {
        auto* main = weak.getComponent();
        if (main == nullptr)
            return juce::String();
        if (main->updates.foundVersion().isNotEmpty())
            return Lang::tr("Update ") + main->updates.foundVersion() + Lang::tr(" available");
        juce::String suffix;
        if (auto* s = main->settingsFile())
            if (const auto found = s->getValue("updateFound");
                found.isNotEmpty() && Ota::compareVersions(found, TESSARO_VERSION) <= 0)
                suffix = Lang::tr(" - up to date");
        return Lang::tr("Version ") + TESSARO_VERSION + suffix;
    };
    auto openTab = [weak]
    {
        if (auto* main = weak.getComponent())
            main->setVeyraDock(true, false);
    };
    host.signIn = openTab;
    host.openJamRoom = openTab;
    host.showDevices = openTab;
    host.checkForUpdates = [weak]
    {
        if (auto* main = weak.getComponent())
            main->checkForUpdates(true);
    };
    host.getHelp = [weak]
    {
        if (auto* main = weak.getComponent())
            main->jamRoom().startRemoteHelp();
    };
    host.mayGiveSupport = [weak]
    {
        auto* main = weak.getComponent();
        return main != nullptr && main->jamRoom().maySupport();
    };
    host.openRemoteSupport = [weak]
    {
        if (auto* main = weak.getComponent())
            main->jamRoom().remoteSupportAction();
    };
    host.onlineDevices = [weak]
    {
        auto* main = weak.getComponent();
        if (main == nullptr || main->jamRoom().client() == nullptr)
            return 0;
        int online = 0;
        for (const auto& device : main->jamRoom().client()->state().devices)
            online += !device.isThis && device.online ? 1 : 0;
        return online;
    };
    accountButton.onLayoutChanged = [weak]
    {
        if (auto* main = weak.getComponent())
            main->resized();
    };
    addAndMakeVisible(accountButton);

    // A user who had the jam-room tab open, or signed in at an earlier run, is connected again shortly
    // after the window is up; a call still waiting when the program ends goes with the framework.
    DelayedCall::after(deferredStartMs,
                       [weak]
                       {
                           auto* main = weak.getComponent();
                           if (main == nullptr)
                               return;
                           main->jamRoom().loadAccountIfNone();
                           auto* s = main->settingsFile();
                           if (s != nullptr && s->getBoolValue("veyraDockShown", false))
                               main->setVeyraDock(true, true);
                           else if (main->jamRoom().account()->hasToken())
                               main->ensureVeyraClient(true);
                       });
}

void MainComponent::meterSuitePinned()
{
    if (isRightBarCollapsed())
        setRightBarCollapsed(false);
}
