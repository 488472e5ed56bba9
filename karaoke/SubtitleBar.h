#pragma once

#include "karaoke/LyricsFeed.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace Karaoke
{
/** A one-line karaoke strip under a playing video or in a compact player: the line being sung, sized to
    the bar's height, with the words already reached in gold, or a short state text of the lyrics engine
    while the song has no lyric file. Silent for screen readers and mouse clicks. Its owner shows it only
    while `active` is true, so the bar follows the song while its owner is on screen, hidden or not itself,
    and keeps no timer running while the owner is not.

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

    /** True while the owner is on screen and the timer follows the song. */
    bool isFollowing() const noexcept { return isTimerRunning(); }

    int currentLine() const noexcept { return currentIndex; }
    const juce::String& stateText() const noexcept { return message; }

private:
    /** Hears of the bar's owners being shown, hidden, put on or taken off the screen. */
    class OwnerWatch : public juce::ComponentMovementWatcher
    {
    public:
        explicit OwnerWatch(SubtitleBar& watched) : juce::ComponentMovementWatcher(&watched), bar(watched) {}

        using juce::ComponentMovementWatcher::componentMovedOrResized;
        using juce::ComponentMovementWatcher::componentVisibilityChanged;
        void componentMovedOrResized(bool, bool) override {}
        void componentPeerChanged() override { bar.followOwner(); }
        void componentVisibilityChanged() override {}
        void componentVisibilityChanged(juce::Component& changed) override
        {
            juce::ComponentMovementWatcher::componentVisibilityChanged(changed);
            bar.followOwner();
        }
        void componentParentHierarchyChanged(juce::Component& changed) override
        {
            juce::ComponentMovementWatcher::componentParentHierarchyChanged(changed);
            bar.followOwner();
        }

    private:
        SubtitleBar& bar;
    };

    void timerCallback() override;
    /** Starts the timer, with a reading at once, when the owner comes on screen; stops it when it goes. */
    void followOwner();

    Feed feed;
    LyricFileWatch watch;
    juce::String message;
    double position = 0.0;
    int currentIndex = -2;
    OwnerWatch ownerWatch{*this};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(SubtitleBar)
};
} // namespace Karaoke
