#pragma once

#include <functional>

#include <juce_gui_basics/juce_gui_basics.h>

#include "player/Waveform.h"
#include "player/ui/WaveLcd.h"

namespace PlayerLib
{
/** The media window's waveform view: the song's waveform with the play head, or a hint while it has
    none. The wheel, a pinch and the + and - keys zoom at the mouse, Shift + wheel and the scroll bar at
    the foot move the view, a double click shows the whole song, a click seeks and a right click opens
    the colour menu. The waveform is drawn once into an image; the play head moves over it. It draws in
    its owner's waveform colour, its own until `useWaveColour` gives it the session's.
    Thread: message. */
class ZoomWave : public juce::Component, public juce::SettableTooltipClient, private WaveColour::Listener
{
public:
    ZoomWave();
    ~ZoomWave() override;

    /** Draws in `owner`'s colour from now on and repaints at its every change; `owner` outlives the
        view. */
    void useWaveColour(WaveColour& owner);
    /** The colour the view draws in, its colour menu changes. */
    WaveColour& waveColour() const noexcept { return *colour; }

    /** Takes the record over and shows the whole song. */
    void setWaveform(Waveform newWaveform);
    /** Shows a text in place of a waveform until the next waveform arrives; the view range stays. */
    void showText(const juce::String& text);

    /** Zooms by the factor (above 1: in) keeping the pair under x where it is; at most 8 pixels a
        pair. */
    void zoomAt(double factor, float x);
    void showWholeSong();
    /** The owner's timer: repaints the two thin strips the play head left and reached, only when it
        moved half a pixel or more. */
    void followPlayhead();
    /** The play head's x, or -10 when there is none. */
    float playheadX() const;
    /** The zoom label: "whole song", or x2.5, x12. */
    juce::String zoomText() const;

    void paint(juce::Graphics& g) override;
    void resized() override;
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
    /** The play position in seconds, for the play head. */
    std::function<double()> positionSeconds;
    /** Shown while there is no waveform. */
    juce::String hint;
    Waveform waveform;
    /** The pairs in view: from `viewStart` (fractional), `viewLength` of them. */
    double viewStart = 0.0, viewLength = 1.0;
    /** Counts every `setWaveform` and `showText`, so a copy of this view knows when to follow. */
    int generation = 0;

private:
    /** Into 0 .. pairs - `viewLength`. */
    double limited(double start) const;
    void changed();
    void renderImage();
    void waveColourChanged(juce::Colour colour) override;
    juce::Colour hintColour() const;

    WaveColour ownColour;
    WaveColour* colour = &ownColour;
    double dragStart = 0.0;
    bool barDrag = false;
    juce::Image image;
    int imageColourGeneration = -1;
    bool dirty = true;
    float lastPlayheadX = -10.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ZoomWave)
};
} // namespace PlayerLib
