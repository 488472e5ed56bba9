#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "app/A11y.h"
#include "app/StartupQuiet.h"
#include "docks/MediaPin.h"
#include "effects/time-pitch-colour/MeterSuiteEffect.h"
#include "pads/ui/PadListingPlace.h"

class DocksController;
class MediaChannel;
class MediaPage;
class MixerStrips;
class WindowLayout;

namespace SideDocks
{
class MediaCompact;
class RightBar;
} // namespace SideDocks

/** The right sidebar's pages: the media player pinned into the Media page or left to the Media window,
    its hooks (open the Media window, unpin, name an effect's channel), the pin restored as it was left,
    the pad listing placed on the Sample Pads page (`PadListingPlace`), and the sidebar unfolded for a
    Meter Suite pinned into it (its editor's `PinListener`). The pin itself is kept by the docks
    controller; the Media window is reached through the media player's `MediaPage`; the columns beside the
    sidebar are placed again through the window's layout, and its changes are said through the docks'
    voice. A pin within the start-up's quiet time adds no channel (`StartupQuiet`).
    Thread: message */
class SidebarPagesController : public MediaPin, public MeterSuiteEffect::PinListener, public PadListingPlace
{
public:
    /** A pin adds the Media channel through `channel` when there is none, once `startup` is over. */
    SidebarPagesController(DocksController& docks, SideDocks::RightBar& rightBar, MixerStrips& mixer,
                           MediaChannel& channel, MediaPage& media, WindowLayout& layout,
                           A11y::Announcer& announcer, const StartupQuiet& startup);
    ~SidebarPagesController() override;

    /** Fills the right sidebar's hooks and restores the media player's pin as it was left: the stored
        page, not the pin, says what shows, and the pinned player is built once the window is done, if the
        pin still stands then. Once, at start. */
    void installSidebarHooks();
    /** Turns the sidebar to the page, the splits and the bottom tab the settings keep ("rightBarPage",
        "rightBarSplit0", "rightBarSplit1", "rightBottomTab"), without announcing; nothing without a
        settings file. Once, at start. */
    void loadStoredLayout();
    /** Pins the media player into the right sidebar or unpins it, and keeps the pin (saved at once).
        `restoring` (the pin posted at start) keeps the stored page and announces nothing. */
    void setMediaPinned(bool pinned, bool restoring = false);
    bool mediaPinnedNow() const noexcept override;
    /** `setMediaPinned` as the user takes it: a pin with its Media channel, page and announcement. */
    void pinMedia(bool pinned) override { setMediaPinned(pinned); }
    /** Pins the media player back where a recalled window set had it: kept and saved as any pin, but no
        Media channel is added, the sidebar keeps the set's page and nothing is announced besides the
        set. */
    void pinMediaForSet();
    /** A Meter Suite was pinned into the right sidebar: a folded sidebar opens to show it. */
    void meterSuitePinned() override;
    /** The listing goes on the Sample Pads page, which turns to it, or (null) off the sidebar, the object
        kept; a width left from a drag or a fold is dropped, and the columns are placed again. */
    void placePadDock(PadDock* dock) override;

private:
    DocksController& docks;
    SideDocks::RightBar& rightBar;
    MixerStrips& mixer;
    MediaChannel& channel;
    MediaPage& media;
    WindowLayout& layout;
    A11y::Announcer& announcer;
    const StartupQuiet& startup;

    JUCE_DECLARE_WEAK_REFERENCEABLE(SidebarPagesController)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(SidebarPagesController)
};
