#pragma once

#include "pads/ui/PadListingPlace.h"
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

#include "docks/PadPin.h"
#include "effects/framework/InsertEffect.h"
#include "pads/SamplePads.h"

class SettingsFile;

class IoNames;
class MixerModel;
class PadChannel;
class PadDock;
class PadWindow;
struct WindowSetMember;

/** The sample pads in the main window: the kit kept in the settings, the floating pad window with its
    zoom, the pad listing of the sidebar, the pinning that moves the pads between the two, and the sources
    a pad recording can take (the mixer's channels, then the buses). It works on the session's pads; the
    pin is kept with the docks' pins and the channel the pads play through is the channels controller's;
    the window it sits in gives it its content and the Pads button, and the sidebar's owner places the
    listing (`PadListingPlace`).
    Thread: message */
class PadsController : private SamplePads::Listener
{
public:
    /** The Pads button shows the pads from here on, until the controller goes. */
    /** The pads' pin is kept by `pin`; `channel` gives the mixer the channel they play through; a pad
        recording takes the channels of `mixer` and the buses `names` names. */
    PadsController(SamplePads& pads, PadPin& pin, PadChannel& channel, MixerModel& mixer,
                   const IoNames& names, SettingsFile& settings, juce::Component& windowContent,
                   juce::Button& toolbarButton, PadListingPlace& listingPlace);
    ~PadsController() override;

    /** The recording folder, the sources, the kit ("samplePads"), the window's zoom ("padWinScale") and the
        recording format ("rec32Float") from the settings; shows the listing when the pads are pinned and
        it was shown ("padDockShown"). */
    void loadSettings();
    /** Every tick: releases retired samples, sends a change left by a MIDI learn, tells of refused samples
        in a message box and, while a pad sounds, makes sure a channel plays the pads (a recalled scene may
        have taken it away); once a second the recording format is read again and, after the pads told of
        a change, a changed kit is stored. */
    void tick(int n);

    /** Shows (making it on first use) or hides the pad listing in the sidebar; keeps the choice as
        "padDockShown". The listing object stays when hidden. */
    void showDock(bool show);
    /** Pins the pads to the sidebar (the listing) or lets them float again (the pad window). */
    void setPinned(bool pinned);
    /** Shows the pads where they live: the listing while pinned, else the pad window. */
    void showPads();
    /** The Pads button and its key command: the pads' channel revealed, then the pads shown. */
    void showWithChannel();
    /** The pad window as a window set saves and recalls it; a set's layout takes the pad listing down. */
    WindowSetMember windowSetMember();
    /** Shows the pad window, making it on first use at the stored zoom, and brings it to the front. */
    void showEditorWindow();

    bool isPinned() const { return pin.padsPinned(); }
    bool isDockShown() const noexcept { return dockShown; }
    float windowScale() const noexcept { return scale; }
    /** The listing; null until first shown. */
    PadDock* dock() const noexcept { return padDock.get(); }
    /** The pad window; null until first shown. */
    PadWindow* window() const noexcept { return padWindow.get(); }

    /** Takes the window and the listing down, before the pads they show go. */
    void close();

private:
    void padsChanged() override;
    /** Every channel the engine can record from, in the mixer's order, then the buses. */
    std::vector<KeyOption> recordSources();

    SamplePads& pads;
    PadPin& pin;
    PadChannel& channel;
    MixerModel& mixer;
    const IoNames& names;
    SettingsFile& settings;
    juce::Component& windowContent;
    juce::Button& toolbarButton;
    PadListingPlace& listingPlace;
    std::unique_ptr<PadWindow> padWindow;
    std::unique_ptr<PadDock> padDock;
    juce::String savedKit;
    /** Set by the pads' change message; the kit is written out and compared only then. It starts set, so
        the first check stores a kit the settings did not hold yet. */
    bool kitMayDiffer = true;
    /** A pad sounded at the last tick: the channel is looked for when one starts. */
    bool padsSounded = false;
    float scale = 1.0f;
    bool dockShown = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(PadsController)
};
