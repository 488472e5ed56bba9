#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <utility>

class ChannelStrip;

/** The small shared pieces of the Meter Strip: its dark face, the drag handle between its areas, the
    "CHANNEL METERS" fold bar and the key by which a channel is remembered.
    Thread: message
*/
namespace MeterStripUi
{
/** The Meter Strip's own background, under its columns, panels and large view. */
inline constexpr juce::uint32 stripBackground = 0xff0a0b0d;

/** The dark face of the large view and the panel boxes: a top-lit gradient with a faint highlight. */
void paintFace(juce::Graphics& g, juce::Rectangle<float> area, float corner);

/** The face painted once into an opaque picture on the given background and kept: the boxes and the
    large view repaint under their meters 30 times a second, and a copy costs less than a gradient. The
    picture is made again when the size or the background changes. */
class FacePicture
{
public:
    void draw(juce::Graphics& g, juce::Rectangle<int> area, float corner, juce::Colour background);

private:
    juce::Image picture;
    juce::Rectangle<int> madeFor;
    float madeCorner = -1.0f;
    juce::Colour madeOn;
};

/** A channel of the mixer by its type (0 audio .. 4 master) and its number within the type, as the
    mixer's model names it. */
using ChannelKey = std::pair<int, int>;

/** The channel's type and number, "0:3" for audio channel 3; how the chosen input is stored. */
juce::String channelKey(ChannelKey channel);
juce::String channelKey(const ChannelStrip& strip);

/** A thin handle that changes a width (dragged left and right) or a height (up and down) beside it. It
    only reports drags, arrow-key steps of 20 px and double-click resets; its owner changes the sizes. */
class SplitGrab : public juce::Component, public juce::SettableTooltipClient
{
public:
    SplitGrab(const juce::String& title, bool widthMode);

    void paint(juce::Graphics& g) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void mouseDoubleClick(const juce::MouseEvent& e) override;
    void mouseEnter(const juce::MouseEvent&) override { repaint(); }
    void mouseExit(const juce::MouseEvent&) override { repaint(); }
    void focusGained(FocusChangeType) override { repaint(); }
    void focusLost(FocusChangeType) override { repaint(); }
    bool keyPressed(const juce::KeyPress& key) override;

    const bool widthMode;
    std::function<void()> onDragStart, onDragEnd, onReset;
    std::function<void(int)> onDrag, onStep;
    int pressPosition = 0;

private:
    int screenCoordinate(const juce::MouseEvent& e) const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(SplitGrab)
};

/** The "CHANNEL METERS" header that folds the meter columns away and brings them back. */
class FoldBar : public juce::Component, public juce::SettableTooltipClient
{
public:
    FoldBar();

    /** Mirrors the owner's state in the triangle, the title and the tooltip. */
    void setFolded(bool folded);

    void paint(juce::Graphics& g) override;
    void mouseUp(const juce::MouseEvent& e) override;
    bool keyPressed(const juce::KeyPress& key) override;
    void focusGained(FocusChangeType) override { repaint(); }
    void focusLost(FocusChangeType) override { repaint(); }
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

    bool folded = false;
    std::function<void()> onClick;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(FoldBar)
};
} // namespace MeterStripUi
