#pragma once

#include "effects/time-pitch-colour/MeterSuiteEffect.h"
#include "meters/MeterSuitePictures.h"
#include "meters/MeterSuiteView.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <vector>

/** A small self-updating view of one Meter Suite, drawn with the shared Meter Suite painters: in the
    side bar the suite whose "Pin to sidebar" is on, in the Meter Strip's panels one part of the suite
    the strip measures. It reads peak pair 1, so the suite's editor (pair 0) never takes its peaks.
    While it finds no suite it draws nothing and takes no clicks' effect.
    Thread: message
*/
class MeterSuiteCompact : public juce::Component, public juce::SettableTooltipClient, public juce::Timer
{
public:
    /** A view of the suites listed in `suites`, its session's, which outlive it. */
    explicit MeterSuiteCompact(const MeterSuiteRegistry& suites);
    ~MeterSuiteCompact() override;

    /** The chosen suite while it is listed (no fall-back); without a choice the first pinned suite. */
    MeterSuiteEffect* pinnedSuite() const;

    /** Which right-click menu a point opens: the spectrum's, the level meters', else the parts menu. */
    enum class Menu
    {
        spectrum,
        level,
        parts
    };
    Menu menuAt(juce::Point<int> position) const;

    /** Where its next paint sets every pixel to an opaque one, in its own coordinates: the screen's
        middle of a stereo field shown alone; empty for any other view. What lies behind it there
        needs no painting. */
    juce::Rectangle<int> coveredArea();

    void paint(juce::Graphics& g) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void timerCallback() override;
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

    /** Null: follow the pinned suite. */
    MeterSuiteEffect* suite = nullptr;
    /** The parts it may show: 1 loudness, 2 level, 4 spectrum, 8 stereo field. */
    int parts = 15;
    /** Alone and in LED style, level meters become vertical bars with a scale. */
    bool verticalLed = false;
    /** The plain dark frame instead of the panel frame behind the loudness and LED parts. */
    bool plainFrame = false;
    std::function<void()> onPresenceChanged;
    bool hadSuite = false;

    MeterSuiteView view;
    /** What its painters keep of the screens and dials it draws. */
    MeterSuitePictures pictures;
    MeterSuiteEffect::PeakLevels levels;
    std::vector<float> bandsCopy;
    std::vector<float> scopeLeft = std::vector<float>(512, 0.0f), scopeRight = std::vector<float>(512, 0.0f);
    int scopeCount = 0;
    int tickCount = 0;

    /** Hit areas of the last paint. */
    juce::Rectangle<int> spectrumArea, levelArea;
    std::array<juce::Rectangle<int>, 4> foldButtons, foldedHeaders;

private:
    const MeterSuiteRegistry& listed;

    void paintVerticalLed(juce::Graphics& g, juce::Rectangle<float> part);
    /** For a view of one part, as text: everything the loudness numbers or the level meters draw, and
        where the stereo field lies; empty for any other view. */
    juce::String partLook(const MeterSuiteEffect& s) const;

    /** The look of the last tick's repaint; a tick whose look is the same has nothing new to draw but,
        in a stereo field, its moving parts. */
    juce::String shownLook;
    /** Where a stereo field's moving parts lay at the last tick: the next one repaints them there too. */
    juce::RectangleList<int> fieldMoving;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(MeterSuiteCompact)
};
