#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace RecorderUi
{
/** The media window's transport display: the time, what plays or records, the recording source and a
    progress bar, in the style of an LCD. The owner writes the members and repaints. Thread: message. */
class TransportLcd : public juce::Component, public juce::SettableTooltipClient
{
public:
    TransportLcd();
    ~TransportLcd() override = default;

    void paint(juce::Graphics& g) override;
    /** Reads as static text: the time, the detail, the title and the info. */
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

    /** Large, top left. */
    juce::String time;
    /** Small, right of the time: the length and the time left. */
    juce::String detail;
    /** Second row, left: what plays, or "Recording". */
    juce::String title;
    /** Second row, right: the recording source and format. */
    juce::String info;
    /** The red recording mark. */
    bool recording = false;
    /** 0..1 along the bottom. */
    double progress = 0.0;

private:
    /** The progress bar along the bottom. */
    void drawProgress(juce::Graphics& g, int w, int h) const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(TransportLcd)
};

/** The player's two level bars with the highest peak as a number; a click resets the number. The owner
    writes the levels. Thread: message. */
class StereoMeter : public juce::Component, public juce::SettableTooltipClient
{
public:
    StereoMeter();
    ~StereoMeter() override = default;

    void paint(juce::Graphics& g) override;
    void mouseDown(const juce::MouseEvent&) override;
    /** Reads as static text: both levels and the peak. */
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

    /** The levels the bars show and the highest peak since the last reset, in dBFS. */
    float leftDb = -100.0f, rightDb = -100.0f, heldDb = -100.0f;
    /** round(2 x left), round(2 x right), round(10 x held) as the owner last stored them. */
    int shownSteps[3] = {0, 0, 0};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(StereoMeter)
};
} // namespace RecorderUi
