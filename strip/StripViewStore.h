#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include "mixer/MixerModel.h"

class MixerStrips;

/** The mixer's view of its strips as the settings keep it: the strip width, the peak hold, the pan
    display, the sections' sizes, order and shown elements, the faders drawn as knobs and the split of the
    insert and send slots, read at the window's start and each written at once as it changes. The window
    that shows the strips is reached only through `Frame`. Thread: message */
class StripViewStore : private MixerModel::Listener
{
public:
    /** What the store asks of the window it sits in. */
    class Frame
    {
    public:
        virtual ~Frame() = default;
        /** The mixer's settings file; null when it cannot be opened. */
        virtual juce::PropertiesFile* viewSettings() = 0;
        /** The strips take other widths (faders drawn as knobs size a strip by its sections): they are
            placed side by side again. */
        virtual void layOutViewStrips() = 0;
        /** The strips' sections take other heights: every strip and the window lay themselves out anew. */
        virtual void viewHeightsChanged() = 0;
    };

    StripViewStore(MixerStrips& mixer, Frame& frame);
    ~StripViewStore() override;

    /** Gives the mixer the view the settings keep (the defaults without a file) and from then on writes
        every change of it; once, at the window's start. */
    void load();
    /** Gives the mixer the user's strip width and writes it at once ("stripWidth"). */
    void setStripWidth(int width);
    /** Gives the mixer the user's peak hold time, never below 0 seconds, and writes it at once
        ("peakHoldSec"). */
    void setPeakHoldSeconds(int seconds);

private:
    void mixerViewSettingChanged(MixerModel::ViewSetting setting, int index) override;
    void save(const juce::String& key, const juce::var& value);

    MixerStrips& mixer;
    Frame& frame;
    bool listening = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(StripViewStore)
};
