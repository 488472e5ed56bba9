#pragma once

#include <functional>

#include <juce_gui_basics/juce_gui_basics.h>

#include "player/Waveform.h"

namespace PlayerLib
{
/** The media window's waveform view: the song's waveform with the play head, or a hint while it has
    none. The wheel, a pinch and the + and - keys zoom at the mouse, Shift + wheel and the scroll bar at
    the foot move the view, a double click shows the whole song and a click seeks. Thread: message. */
class ZoomWave : public juce::Component
{
public:
    ZoomWave() = default;
    ~ZoomWave() override = default;

    void setWaveform(Waveform newWaveform);
    void clear();
    /** Shows a text in place of a waveform until the next waveform arrives. */
    void showText(const juce::String& text);
    /** Back to the whole song. */
    void resetZoom();

    /** Zooms by the factor (above 1: in) keeping the pair under x where it is; at most 8 pixels a
        pair. */
    void zoomAt(double factor, float x);
    void showWholeSong();

    void paint(juce::Graphics& g) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseDoubleClick(const juce::MouseEvent& e) override;
    void mouseWheelMove(const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    void mouseMagnify(const juce::MouseEvent& e, float scaleFactor) override;
    bool keyPressed(const juce::KeyPress& key) override;

    /** Height of the scroll bar at the foot. */
    static constexpr int barHeight = 10;

    /** Called with the time in seconds that a click chose. */
    std::function<void(double)> onSeek;
    /** The play position in seconds; below 0 for none. */
    std::function<double()> positionSource;
    juce::String emptyText;
    /** Shown in place of `emptyText` while set. */
    juce::String messageText;
    Waveform waveform;
    bool hasWaveform = false;
    /** The pairs in view: from `viewStart` (fractional), `viewLength` of them. */
    double viewStart = 0.0, viewLength = 1.0;

private:
    /** Into 0 .. pairs - `viewLength`. */
    double limited(double start) const;
    double dragStart = 0.0;
    bool barDrag = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ZoomWave)
};
} // namespace PlayerLib
