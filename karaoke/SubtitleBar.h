#pragma once

#include "karaoke/LyricsFeed.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace Karaoke
{
/** A one-line karaoke strip under a playing video or in a compact player: the line being sung, sized to
    the bar's height, with the words already reached in gold, or a short state text of the lyrics engine
    while the song has no lyric file. Silent for screen readers and mouse clicks. Its owner shows it only
    while `active` is true.

    Thread: message
*/
class SubtitleBar : public juce::Component, private juce::Timer
{
public:
    SubtitleBar();
    ~SubtitleBar() override;

    /** Takes over the feed's callbacks; the bar uses songFile and playPosition. */
    void setFeed(Feed newFeed);

    void paint(juce::Graphics& g) override;
    /** Reads the feed and the engine once, as the timer does. */
    void update();

    /** Called whenever `active` changes. */
    std::function<void()> onActiveChanged;
    /** The current song has a lyric file or a status in the lyrics engine. */
    bool active = false;

    int currentLine() const noexcept { return currentIndex; }
    const juce::String& stateText() const noexcept { return message; }

private:
    void timerCallback() override;

    Feed feed;
    LyricFileWatch watch;
    juce::String message;
    double position = 0.0;
    int currentIndex = -2;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(SubtitleBar)
};
} // namespace Karaoke
