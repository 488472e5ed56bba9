#pragma once

#include "meters/ui/MeterStripParts.h"
#include "meters/ui/MeterSuiteCompact.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

class MeterSuiteEffect;

namespace MeterStripUi
{
/** A Meter Suite panel of the Meter Strip: a dark framed box with an amber upper-case title, a small
    key that moves the panel between the channel meters and the spectrum, and a body. Where it goes and
    how big it is belongs to the Meter Strip; an unpinned box, or one with less than 30 px below its
    title strip, hides its body.
    Thread: message
*/
class PanelBox : public juce::Component
{
public:
    /** The triangle key; "up" means the panel sits next to the channel meters now. */
    class MoveKey : public juce::Button
    {
    public:
        MoveKey();
        void paintButton(juce::Graphics& g, bool highlighted, bool down) override;
        bool up = false;
    };

    PanelBox(const juce::String& title, std::unique_ptr<juce::Component> body, int weight, bool pinned);

    void setMoveKey(bool shown, bool up);
    bool moveKeyShown() const noexcept { return keyShown; }

    void resized() override;
    void paint(juce::Graphics& g) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;

    juce::String title;
    bool pinned = false;
    int weight = 0;
    std::unique_ptr<juce::Component> body;
    MoveKey moveKey;
    std::function<void(bool up)> onMove;

private:
    bool keyShown = false, dragLatch = false;
    FacePicture face;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(PanelBox)
};

/** One part of a Meter Suite (1 loudness, 2 level, 4 spectrum, 8 stereo field) in a compact view with
    the plain frame; it asks its source for the suite four times a second and hides the view while
    there is none. With no Meter Suite anywhere it says how to add one.
    Thread: message
*/
class PartBody : public juce::Component, public juce::Timer
{
public:
    /** `suites` is the session's list, which outlives the body. */
    PartBody(int part, std::function<MeterSuiteEffect*()> source, const MeterSuiteRegistry& suites);

    void timerCallback() override;
    void resized() override;
    void paint(juce::Graphics& g) override;

    const int part;
    std::function<MeterSuiteEffect*()> source;
    MeterSuiteEffect* lastSuite = nullptr;
    MeterSuiteCompact compact;

private:
    void follow();

    const MeterSuiteRegistry& listed;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(PartBody)
};
} // namespace MeterStripUi
