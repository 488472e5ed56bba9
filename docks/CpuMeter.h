#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <memory>

class CpuWindow;

/** The toolbar's CPU meter: the audio thread's load as a small vertical bar with its percentage, and
    the overruns and skipped blocks since the last reset ("XR"). The owner feeds it twice a second; a
    click opens the CPU panel in a window of its own, a right click offers the reset and the details.
    The meter never touches the engine: everything reaches it through the owner's hooks.
    Thread: message
*/
class CpuMeter : public juce::Component, public juce::SettableTooltipClient
{
public:
    /** The engine's figures at one moment, as the owner's producer reads them. */
    struct Snapshot
    {
        static constexpr int maxWorkers = 255;

        /** The audio thread's share of the block duration, 0..1. */
        float load = 0.0f;
        /** The longest block since the last reset, as a fraction of the block duration. */
        float worstBlock = 0.0f;
        /** Overruns and skipped blocks since the last reset. */
        int xrCount = 0;
        int workers = 0;
        /** Accumulated busy time of worker i (1..workers) in high-resolution ticks; entry 0 stays 0. */
        std::array<juce::int64, maxWorkers + 1> workerBusy{};
        /** The high-resolution tick count when the snapshot was taken. */
        juce::int64 takenAt = 0;
        juce::String statusText;
        /** The channels that must run serially; empty without workers. */
        juce::String serialText;
        float blockMs = 0.0f;
        float parallelMs = 0.0f;
        /** One block's duration; 0 without a device or with a rate of 0. */
        float budgetMs = 0.0f;
    };

    CpuMeter();
    ~CpuMeter() override;

    /** Shows a load (clamped to 0..1) and the XR count; repaints only when the load moved by more than
        0.004 or the count changed. */
    void setLoad(float load, int xrCount);
    float getLoad() const noexcept { return shownLoad; }
    int getDropouts() const noexcept { return shownXr; }
    void setDetailsShown(bool shown) noexcept { detailsShown = shown; }

    /** Opens the CPU window below the meter, or brings the open one to the front; nothing without a
        snapshot producer. */
    void openPanel();

    /** The right-click menu's choice: 1 resets the counters, 2 shows or hides the details. */
    void handleMenuResult(int result);

    /** The bar colour for a load: green, amber from 0.6, red from 0.85. */
    static juce::Colour loadColour(float load);
    /** Each of red, green and blue c becomes 255 - (255 - c) * keep; alpha unchanged. */
    static juce::Colour lightened(juce::Colour colour, float keep);
    /** Each of red, green and blue c becomes c * 0.8; alpha unchanged. */
    static juce::Colour darkened(juce::Colour colour);

    std::function<Snapshot()> getSnapshot;
    /** Sets the overrun count, the skipped-block count and the worst block back to zero. */
    std::function<void()> resetCounters;
    std::unique_ptr<CpuWindow> window;
    bool detailsShown = false;
    std::function<void(bool shown)> onDetailsChanged;
    float shownLoad = 0.0f;
    int shownXr = 0;
    /** The owner's status line ("XR 0  64  PDC"); the panel shows its mode words. */
    juce::String statusText;

    void paint(juce::Graphics& g) override;
    void mouseDown(const juce::MouseEvent& e) override;
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

private:
    void showMenu();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(CpuMeter)
};
