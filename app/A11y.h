#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "platform/ScreenReaderStatus.h"

#include <functional>

/** Accessibility support shared by every window: the cached screen-reader answer, spoken announcements,
    and the point where keyboard-opened pop-ups appear.

    Thread: message (the cache, the pop-up point and the time of the last simulated click are plain
    process-wide values without locks).
*/
namespace A11y
{
/** The remembered answer to "does a screen reader run?": asked of the system at most once per
    refreshIntervalMs, because several hundred places ask on every repaint or rebuild. */
class ScreenReaderCache
{
public:
    static constexpr juce::uint32 refreshIntervalMs = 2000;
    /** How soon a question is asked again after one left unanswered while no answer has come yet, for
        the first few such questions; a desktop that answers none of them is asked as seldom as ever. */
    static constexpr juce::uint32 firstRetryIntervalMs = 250;
    static constexpr int firstRetries = 4;

    /** The cached answer, or a fresh one from query when none exists or it is older than
        refreshIntervalMs at the millisecond-counter time now. A question left unanswered keeps the answer
        before it for another interval: a late answer of a loaded desktop must not silence a running
        screen reader. Before any answer it reads false and is asked again after firstRetryIntervalMs,
        so that a late first answer silences a screen reader's first announcements of a session no
        longer than that. */
    bool get(juce::uint32 now, const std::function<ScreenReaderStatus::Answer()>& query);

    /** Makes the next question ask the system again. */
    void invalidate() noexcept { askedAt = 0; }

    /** What `screenReaderActive` asks the system with; a test on a loaded machine lets it wait longer. */
    const ScreenReaderStatus& status() const noexcept { return asker; }
    void useStatus(const ScreenReaderStatus& status) noexcept { asker = status; }

private:
    ScreenReaderStatus asker;
    bool answer = false, answered = false;
    int unansweredFirst = 0;
    // 0 means not asked yet, so a question at counter time 0 is stored as 1.
    juce::uint32 askedAt = 0;
};

/** The process-wide cache behind screenReaderActive. */
ScreenReaderCache& screenReaderCache() noexcept;

/** True while a screen reader (or other assistive technology that reads the interface) runs. Cheap. */
bool screenReaderActive();

/** Speaks for the windows of one application session: the session offers it in the registry its main
    window holds, where a control of the session's windows finds it through `WindowServices`. */
class Announcer
{
public:
    virtual ~Announcer() = default;
    /** Passes the text on to the session's speech output. Never waits for the speech service. */
    virtual void announce(const juce::String& text, bool urgent) = 0;
};

/** Speaks a short text through the announcer of the session whose window `from` belongs to, when a
    screen reader runs and the text is not empty; urgent texts interrupt. A shown window of its own that
    reaches no session speaks through the one session window on the desktop, if there is only one. A
    component of no window, or of a window of no session, says nothing. Never waits for the speech service. */
void announce(const juce::Component& from, const juce::String& text, bool urgent);

/** Lets the announcements of a top-level window that was not opened through `WindowServices` reach the
    announcer of the window `owner` belongs to, looked up at each announcement, so either may go first. */
void announceThrough(juce::Component& window, juce::Component& owner);

/** Records the point (logical desktop pixels) where the next pop-up should open, together with the
    current mouse position. */
void setPopupPoint(juce::Point<float> point);

/** Where pop-up menus and dialogs should open: the recorded point while the mouse stays within 2 pixels
    of where it was when the point was recorded, otherwise the mouse position. */
juce::Point<float> popupPoint();

/** The part of the component's screen bounds that all its parents also cover; empty when nothing of it
    is left. */
juce::Rectangle<int> visibleScreenArea(const juce::Component& component);

/** Names a tabbed panel and its tab bar (title + " pages") for screen readers, and lets Tab reach
    every tab button without a mouse click focusing it. */
void setTabbedTitle(juce::TabbedComponent& tabs, const juce::String& title);
} // namespace A11y
