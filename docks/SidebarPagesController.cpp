#include "docks/SidebarPagesController.h"

#include "app/Lang.h"
#include "app/WindowLayout.h"
#include "docks/DocksController.h"
#include "docks/RightBar.h"
#include "player/ui/MediaChannel.h"
#include "pads/ui/PadDock.h"
#include "player/ui/MediaPage.h"
#include "strip/ChannelStrip.h"
#include "strip/MixerStrips.h"

SidebarPagesController::SidebarPagesController(DocksController& docksToUse, SideDocks::RightBar& bar,
                                               MixerStrips& mixerToRead, MediaChannel& mediaChannel,
                                               MediaPage& mediaPage, WindowLayout& layoutToUse,
                                               A11y::Announcer& announcerToUse,
                                               const StartupQuiet& startupToUse)
    : docks(docksToUse), rightBar(bar), mixer(mixerToRead), channel(mediaChannel), media(mediaPage),
      layout(layoutToUse), announcer(announcerToUse), startup(startupToUse)
{
    // The sidebar's page, its splits and its bottom tab are kept in the settings from the start, so the
    // page the stored layout restores is written back as the sidebar took it.
    rightBar.onPageChanged = [this](int page) { docks.storeSetting("rightBarPage", page); };
    rightBar.onSplitChanged = [this](int split, float position)
    { docks.storeSetting("rightBarSplit" + juce::String(split), position); };
    rightBar.onBottomTabChanged = [this](int tab) { docks.saveSetting("rightBottomTab", tab); };
}

SidebarPagesController::~SidebarPagesController()
{
    rightBar.onPageChanged = nullptr;
    rightBar.onSplitChanged = nullptr;
    rightBar.onBottomTabChanged = nullptr;
}

void SidebarPagesController::installSidebarHooks()
{
    auto& compact = rightBar.getMedia();
    compact.onOpenMediaWindow = [this] { media.showWindow(true); };
    compact.onUnpin = [this] { setMediaPinned(false); };
    media.wireCompact(compact);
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
    // window; built once the window is done, and only if the pin still stands then.
    if (rightBar.mediaPinned)
        juce::MessageManager::callAsync(
            [weak = juce::WeakReference<SidebarPagesController>(this)]
            {
                if (auto* controller = weak.get();
                    controller != nullptr && controller->docks.pins().mediaPinned)
                    controller->setMediaPinned(true, true);
            });
}

void SidebarPagesController::loadStoredLayout()
{
    auto* s = docks.settingsFile();
    if (s == nullptr)
        return;
    rightBar.setPage(s->getIntValue("rightBarPage", 0), false);
    for (int split = 0; split < 2; ++split)
        rightBar.setSplit(split, (float) s->getDoubleValue("rightBarSplit" + juce::String(split), 0.5));
    rightBar.setBottomTab(s->getIntValue("rightBottomTab", 0), false);
}

void SidebarPagesController::setMediaPinned(bool pinned, bool restoring)
{
    docks.setMediaPinned(pinned);
    rightBar.mediaPinned = pinned;
    if (pinned)
    {
        // The start-up restore pins within the quiet time: a channel the user removed stays removed.
        if (startup.over())
            channel.ensureMediaChannel(false);
        media.showWindow(false);
    }
    else
    {
        // Built only for the pinned player: nothing on screen goes with it.
        media.dropHiddenWindow();
    }
    media.followPin(pinned);
    rightBar.resized();
    if (rightBar.onLayoutChanged)
        rightBar.onLayoutChanged();
    if (restoring)
        return;
    if (pinned)
        rightBar.setPage(SideDocks::RightBar::mediaPage, true);
    announcer.announce(Lang::tr(pinned ? "Player pinned to the sidebar" : "Player unpinned"), false);
}

bool SidebarPagesController::mediaPinnedNow() const noexcept
{
    return docks.pins().mediaPinned;
}

void SidebarPagesController::pinMediaForSet()
{
    docks.setMediaPinned(true);
    rightBar.mediaPinned = true;
    media.showWindow(false);
    media.followPin(true);
    rightBar.resized();
    if (rightBar.onLayoutChanged)
        rightBar.onLayoutChanged();
}

void SidebarPagesController::meterSuitePinned()
{
    if (docks.sizes().rightBarCollapsed)
        docks.setRightBarCollapsed(false);
}

void SidebarPagesController::placePadDock(PadDock* dock)
{
    if (dock != nullptr)
    {
        rightBar.addAndMakeVisible(*dock);
        rightBar.padsPanel = dock;
        rightBar.padsPinned = true;
    }
    else
    {
        // The hidden listing leaves the sidebar; the object stays.
        rightBar.padsPinned = false;
        if (auto* shown = rightBar.padsPanel.getComponent())
            rightBar.removeChildComponent(shown);
    }
    // A width left over from a drag or a fold must not be the start of the next step.
    docks.sizes().padDockRequest = docks.sizes().padDockWidth;
    if (dock != nullptr)
        rightBar.setPage(SideDocks::RightBar::padsPage, true);
    layout.placeColumnsAgain();
}
