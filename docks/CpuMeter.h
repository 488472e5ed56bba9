#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>

/** The toolbar's CPU meter: the audio engine's load as a bar and a percentage, and the dropouts since
    the last reset. The main window feeds it twice a second; its right-click menu resets the dropout
    counters and shows or hides the details.
    Thread: message
*/
class CpuMeter : public juce::Component, public juce::SettableTooltipClient
{
public:
    /** What the CPU details ask for. */
    struct Snapshot
    {
        float load = 0.0f;
        /** Fraction of a block's time budget. */
        float worstBlock = 0.0f;
        int dropouts = 0;
        int helperCount = 0;
        /** Entry 0 is the audio thread's and stays 0; 1..helperCount the helpers'. */
        std::array<float, 256> helperLoads{};
        juce::int64 timeStamp = 0;
        juce::String statusLine;
        juce::String serialChannels;
        double blockTimingsMs[2] = {0.0, 0.0};
        double bufferMs = 0.0;
    };

    CpuMeter();

    /** Shows a load of 0..1 and the dropout count. */
    void setLoad(float load, int dropouts);
    float getLoad() const noexcept { return load; }
    int getDropouts() const noexcept { return dropouts; }

    std::function<Snapshot()> snapshotProvider;
    /** "Reset XR": the owner clears the engine's dropout counters. */
    std::function<void()> onReset;
    std::function<void(bool shown)> onDetailsChanged;

    bool detailsShown() const noexcept { return details; }
    void setDetailsShown(bool shown);

    /** The right-click menu's choice: 1 resets the dropouts, 2 flips the details. */
    void handleMenuResult(int result);

    void paint(juce::Graphics& g) override;
    void mouseUp(const juce::MouseEvent& e) override;

private:
    float load = 0.0f;
    int dropouts = 0;
    bool details = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(CpuMeter)
};
