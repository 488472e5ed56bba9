#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** A small bar meter of a level in dB: horizontal when more than twice as wide as high, else rising
    from the bottom. Its owner repaints it.
    Thread: message
*/
class LevelMeter : public juce::Component
{
public:
    explicit LevelMeter(std::function<float()> level);

    void paint(juce::Graphics& g) override;

    std::function<float()> levelDb;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(LevelMeter)
};
