#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "app/WindowPlace.h"
#include "meters/ui/MeterDock.h"
#include "meters/ui/MeterStripContent.h"

#include <memory>
#include <vector>

class SettingsFile;

class AudioEngine;
class DocksController;
class MeterSuiteEffect;
class MixerModel;
class WindowLayout;
struct WindowSetMember;

/** The Meter Strip as the mixer hosts it: the host record it reads the mixer's model and its settings
    through, the engine's monitor Meter Suite and channel behind it, its own window with the window's stored
   place, its docked form under the strips, and the switch between the two. Where it lives ("meterDocked") is
    the docks controller's, whose divider sizes the docked form through this controller while it lives;
    of the window it sits in it is given only its content (the docked form's parent, the floating form
    opens over it), the toolbar's Meters button and its layout. Thread: message */
class MeterStripController : public MeterDock
{
public:
    /** The Meters button shows the Meter Strip from here on, until the controller goes. The Meter Strip
        shows the channels of that mixer, which outlives the controller. */
    MeterStripController(AudioEngine& engine, MixerModel& mixer, DocksController& docks,
                         SettingsFile& settings, juce::Component& windowContent, juce::Button& toolbarButton,
                         WindowLayout& layout);
    ~MeterStripController() override;

    /** The record the Meter Strip reads the mixer and its settings through. */
    MeterStripUi::Host makeMeterHost();
    /** The engine's monitor Meter Suite, made on first use; its input becomes the stored channel, else
        the last master, while none is monitored. */
    MeterSuiteEffect* monitorMeterSuite();
    /** Shows the Meter Strip in its chosen form; docked and shown, it hides it. */
    void showMeterStrip();
    /** Docks the Meter Strip under the strips, or makes it a window again ("meterDocked"). */
    void setMeterDocked(bool docked);
    /** Removes the docked Meter Strip, if shown ("meterDockShown" false). */
    void hideMeterDock();
    /** At start: a docked Meter Strip shown at the last quit is shown again once the window is built. */
    void restoreMeterDock();
    /** A window set is applied: both forms go, the docked one as `hideMeterDock` takes it. */
    void closeForLayout();
    /** The Meter Strip window as a window set saves and recalls it. */
    WindowSetMember windowSetMember();
    /** The window comes down: both forms go before the strips they read, a move of the window that waits
        to settle kept first; nothing else is stored. */
    void closeAll();

    /** Whether the docked form is shown under the strips, as a window set records it. */
    bool isDockShown() const noexcept { return dockedMeterStrip != nullptr; }
    /** The docked form's height as laid out; -1 while it is not shown. */
    int dockedHeight() const noexcept override;

    MeterStripUi::Window* getMeterStripWindow() const noexcept { return meterStripWindow.get(); }
    MeterStripUi::Content* getDockedMeterStrip() const noexcept { return dockedMeterStrip.get(); }
    /** The save of the window's bounds, which waits until a move settled. */
    WindowPlace::SettledSave& getMeterWindowPlace() noexcept { return meterWindowPlace; }

private:
    /** Posts `setMeterDocked`, dropped when the controller has gone by then. */
    void postMeterDocked(bool docked);
    juce::String settingText(const char* key);

    AudioEngine& engine;
    MixerModel& mixer;
    DocksController& docks;
    SettingsFile& settings;
    juce::Component& windowContent;
    juce::Button& toolbarButton;
    WindowLayout& layout;
    // The place is declared first: the window notes its bounds into it until it goes.
    WindowPlace::SettledSave meterWindowPlace;
    std::unique_ptr<MeterStripUi::Window> meterStripWindow;
    std::unique_ptr<MeterStripUi::Content> dockedMeterStrip;

    JUCE_DECLARE_WEAK_REFERENCEABLE(MeterStripController)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(MeterStripController)
};
