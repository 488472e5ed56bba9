// The main window's right sidebar: its Media and Sample Pads pages, the room it leaves the strips when the
// jam-room tab comes or goes, and the toolbar's account button, whose hooks the jam-room tab fills.
#include "mainwindow/MainComponent.h"

#include "app/A11y.h"
#include "app/Lang.h"
#include "effects/time-pitch-colour/MeterSuiteEffect.h"
#include "strip/ChannelStrip.h"

namespace
{
using Weak = juce::Component::SafePointer<MainComponent>;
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

void MainComponent::jamTabLayoutChanged()
{
    if (stripArea.getWidth() > 0)
    {
        layoutColumns();
        layoutStrips(false);
    }
}

void MainComponent::setupAccountButton()
{
    jamRoomTab.setupAccountButton();
    addAndMakeVisible(accountButton);
}

void MainComponent::meterSuitePinned()
{
    if (isRightBarCollapsed())
        setRightBarCollapsed(false);
}
