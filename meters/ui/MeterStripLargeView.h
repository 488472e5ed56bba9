#pragma once

#include "meters/RealFft.h"
#include "meters/ui/MeterStripHistoryPicture.h"
#include "meters/ui/MeterStripParts.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

class MeterSuiteEffect;

namespace MeterStripUi
{
/** The Meter Strip's big analyser of its Meter Suite's input: a fine spectrum (8192-point transform,
    320 bands from 20 Hz to 20 kHz) with a peak hold falling 6 dB per second, over a spectrogram of the
    last 10 seconds, newest on top. Each half folds away with its title key; a grab shares the height.
    It analyses only while it is showing and freezes when the source gives nothing.
    Thread: message
*/
class LargeView : public juce::Component, public juce::SettableTooltipClient, public juce::Timer
{
public:
    static constexpr int fftOrder = 13;
    static constexpr int fftSize = 1 << fftOrder;
    static constexpr int numBands = 320;
    static constexpr int historyRows = 300;

    /** A fold key: a triangle and the title in amber, brighter under the mouse or with focus. */
    class TitleKey : public juce::Button
    {
    public:
        explicit TitleKey(const juce::String& text);
        void setFolded(bool folded);
        void paintButton(juce::Graphics& g, bool highlighted, bool down) override;

        juce::String text;
        bool folded = false;
    };

    explicit LargeView(std::function<MeterSuiteEffect*()> source);
    ~LargeView() override;

    /** Sets both fold states, lays out and repaints; does not report through onFoldChanged. */
    void setFolded(bool spectrumFolded, bool spectrogramFolded);
    /** Stores the fraction limited to 0.15..0.85, lays out and repaints; does not report. */
    void setSplit(float fraction);

    void timerCallback() override;
    void resized() override;
    void paint(juce::Graphics& g) override;

    /** The spectrogram colour of a band level: black at -96 dB and below, the last stop from -6 dB. */
    static juce::Colour spectrogramColour(float bandDb);

    std::function<MeterSuiteEffect*()> source;
    TitleKey spectrumKey, spectrogramKey;
    SplitGrab splitGrab;
    RealFft fft{fftOrder};
    std::vector<float> window, samples, fftBuffer;
    std::vector<float> bands, peaks;
    juce::Image spectrogram;
    float splitFraction = 0.45f;
    float splitSpan = 100.0f;
    float dragStartHeight = 0.0f;
    juce::Rectangle<float> contentArea, hintRow, spectrumArea, spectrogramArea;
    std::function<void(float)> onSplitChanged;
    std::function<void(bool, bool)> onFoldChanged;

    /** The spectrogram as last drawn into its area. */
    HistoryPicture spectrogramPicture;

private:
    FacePicture face;
    void keyClicked(TitleKey& key, bool spectrumFolded, bool spectrogramFolded);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(LargeView)
};
} // namespace MeterStripUi
