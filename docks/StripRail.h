#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

#include "docks/ArrowButton.h"

class ChannelStrip;
class MixerModel;

namespace SideDocks
{
/** The narrow bar left of the strips: one arrow box per strip section, at the height where that section
    stands in a reference strip. A box shows or hides its section in every strip of the mixer at once;
    the button at the bottom folds the bar away and brings it back.
    Thread: message
*/
class StripRail : public juce::Component, private juce::Timer
{
public:
    /** The rail changes the shared section flags of that mixer's strips. */
    explicit StripRail(MixerModel& mixer);
    ~StripRail() override;

    static constexpr int width = 24, foldedWidth = 10, gap = 2;

    /** Called after the folded state changed. */
    std::function<void()> onFoldedChanged;
    /** The strip whose section positions the boxes follow; may return null. */
    std::function<ChannelStrip*()> getReferenceStrip;

    /** Folds (true) or unfolds the rail; calls onFoldedChanged when that changed anything. */
    void setFolded(bool shouldFold);
    bool isFolded() const noexcept { return folded; }

    /** Places the fold button and the boxes; boxes move, show or hide only when a rectangle changed
        or when forced. */
    void layoutBoxes(bool force);

    /** Lays the boxes out without force while the rail is visible in a window on the desktop: what each
        of its looks at the strips does, ten times a second. */
    void followStrips();
    /** The rail looks at its strips on a timer of its own. An owner whose tick already runs stops that
        timer here and calls followStrips at the same pace, so the rail costs the framework's timer
        thread no wakes of its own. */
    void followOwnersTick();
    bool looksOnItsOwnTimer() const noexcept { return isTimerRunning(); }

    ArrowButton& getFoldButton() noexcept { return foldButton; }
    /** Box of strip element 0..10. */
    ArrowButton& getBox(int element) noexcept { return *boxes[element]; }
    /** The rectangle of element 0..10 in the last layout, empty when it had none. */
    juce::Rectangle<int> getBoxBounds(int element) const noexcept;

    void paint(juce::Graphics& g) override;
    void resized() override;

private:
    void timerCallback() override;
    void toggleElement(int element);

    MixerModel& mixer;
    bool folded = false;
    ArrowButton foldButton;
    juce::OwnedArray<ArrowButton> boxes;
    std::vector<juce::Rectangle<int>> boxBounds, lookBounds;
    /** The interface language the box texts were made in; -1 before the first layout. */
    int toldLanguage = -1;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(StripRail)
};
} // namespace SideDocks
