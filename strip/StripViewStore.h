#pragma once

#include <juce_data_structures/juce_data_structures.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "mixer/MixerModel.h"
#include "setup/ViewCommands.h"

#include <array>

class MixerStrips;
class SettingsFile;

/** The mixer's view of its strips as the settings keep it: the strip width, the peak hold, the pan
    display, the sections' sizes, order and shown elements, the faders drawn as knobs and the split of the
    insert and send slots, read at the window's start and each written at once as it changes, with the
    View menu's strip width and peak hold items that show and set the two the user picks. The window that
    lays out the strips is reached only through `Frame`. Thread: message */
class StripViewStore : public ViewCommands, private MixerModel::Listener
{
public:
    /** What the store asks of the window that lays out the strips. */
    class Frame
    {
    public:
        virtual ~Frame() = default;
        /** The strips take other widths (faders drawn as knobs size a strip by its sections): they are
            placed side by side again. */
        virtual void layOutViewStrips() = 0;
        /** The strips' sections take other heights: every strip and the window lay themselves out anew. */
        virtual void viewHeightsChanged() = 0;
    };

    /** The view is kept in `settings`. */
    StripViewStore(MixerStrips& mixer, SettingsFile& settings, Frame& frame);
    ~StripViewStore() override;

    /** The strip-width presets in order. */
    static constexpr std::array<int, 9> widthPresets{52, 64, 76, 88, 100, 116, 134, 156, 180};
    /** The View menu's ids: a width preset at base + width, the width steps, and a hold time at its base
        + seconds. */
    static constexpr int menuWidthBase = 100, menuWidthIn = 10, menuWidthOut = 11, menuWidthReset = 12,
                         menuWidthMin = 13, menuWidthMax = 14, menuPeakHoldBase = 600;

    /** Gives the mixer the view the settings keep (the defaults without a file) and from then on writes
        every change of it; once, at the window's start. */
    void load();
    /** Gives the mixer the user's strip width, limited to 52..180, writes it at once ("stripWidth") and
        has the strips placed side by side again at it. */
    void setStripWidth(int width);
    /** Gives the mixer the user's peak hold time, never below 0 seconds, and writes it at once
        ("peakHoldSec"). */
    void setPeakHoldSeconds(int seconds);
    /** The preset one step wider (+1) or narrower (-1) than the width; a width between presets counts as
        the lower one. */
    static int widthStep(int width, int direction) noexcept;
    /** One preset wider (+1) or narrower (-1) than the mixer's width, as `setStripWidth` sets it. */
    void stepStripWidth(int direction);

    /** The View menu's "Peak Hold" submenu: until reset, then 5, 10, 30 and 60 seconds, the mixer's
        time ticked. */
    juce::PopupMenu peakHoldMenu() const;
    /** The View menu's "Strip Width" items: the presets, the mixer's width ticked, a separator, then
        zoom in, zoom out, reset, smallest and largest with their shortcuts. */
    void addWidthMenuItems(juce::PopupMenu& menu) const;
    /** Carries out a width id (base + 52..180, 10..14) or a hold id (base + 0..60); false, untouched, for
        any other id. */
    bool handleViewMenuItem(int id);
    /** The width keys: "mixer.zoomIn" and "mixer.zoomOut" step a preset, "mixer.zoomReset",
        "mixer.zoomMin" and "mixer.zoomMax" set 100, 52 and 180. */
    bool runViewCommand(const juce::String& id) override;
    /** A whole view was set at once (a window set): every strip lays itself out and repaints. */
    void relayoutStrips();

private:
    void mixerViewSettingChanged(MixerModel::ViewSetting setting, int index) override;
    void save(const juce::String& key, const juce::var& value);

    MixerStrips& mixer;
    SettingsFile& settings;
    Frame& frame;
    bool listening = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(StripViewStore)
};
