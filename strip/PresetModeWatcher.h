#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class MixerStrips;

/** Ends a strip's keyboard preset mode on a mouse press outside that strip's preset row. It listens to
    every press of the program only while a strip of its mixer is in preset mode: a global mouse listener
    makes the framework look at the mouse ten times a second, which a mixer at rest should not pay for.
    One per mixer; it takes the mixer's `onPresetModeChanged` for as long as it lives. Thread: message */
class PresetModeWatcher : public juce::MouseListener
{
public:
    explicit PresetModeWatcher(MixerStrips& mixer);
    ~PresetModeWatcher() override;

    /** True while it listens to the program's mouse presses. */
    bool isWatching() const noexcept { return watching; }

    void mouseDown(const juce::MouseEvent& e) override;

private:
    void watch(bool on);

    MixerStrips& mixer;
    bool watching = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(PresetModeWatcher)
};
