#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

#include "docks/CpuMeter.h"

/** The CPU window's content: one bar per thread (the audio thread, then each audio worker) with a
    percentage scale, the XR count, block timing and worst block, the Reset XR and Details buttons and,
    while the details are shown, the block timing, the mode words and the serial channels. It polls
    the owner's snapshot ten times a second; a worker's load is its busy time between two snapshots.
    Thread: message
*/
class CpuPanel : public juce::Component, private juce::Timer
{
public:
    CpuPanel(std::function<CpuMeter::Snapshot()> snapshots, std::function<void()> reset, bool showDetails);
    ~CpuPanel() override;

    /** Sets the lane count (workers + 1), the bar geometry for it and the panel's size. */
    void setThreadCount(int lanes);
    void updateLayout();
    void updateDetailsButton();
    /** Shows or hides the details, as a click on the Details button does. */
    void toggleDetails();
    /** One poll of the snapshot, as the timer runs it. */
    void tick();

    /** The mean load of the worker lanes; 0 without workers. */
    float averageWorkerLoad() const;
    /** x * 100 to the nearest integer, then "%". */
    static juce::String percentText(float x);
    /** The lines of the details area, top to bottom. */
    juce::StringArray detailLines() const;
    /** The text screen readers hear for the current figures. */
    juce::String describe() const;
    int barsWidth() const noexcept { return (barWidth + barGap) * lanes - barGap; }

    std::function<CpuMeter::Snapshot()> getSnapshot;
    std::function<void()> resetCounters;
    std::function<void(bool shown)> onDetailsChanged;
    CpuMeter::Snapshot previous;
    /** One load 0..1 per lane: lane 0 the audio thread, 1..workers the workers. */
    std::vector<float> values;
    bool details = false;
    int lanes = 1;
    int barWidth = 26;
    int barGap = 9;
    juce::TextButton resetButton, detailsButton;

    void paint(juce::Graphics& g) override;

private:
    void timerCallback() override { tick(); }
    void paintBars(juce::Graphics& g, int x0);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(CpuPanel)
};
