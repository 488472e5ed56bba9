#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <functional>
#include <vector>

/** The undo history of the mixer: whole-mixer snapshots compared by their JSON text, with the
    change check that turns a change held for half a second into a step. A user's gesture on a control
    (a press, its drag and its release) is one step whatever its pauses: nothing is taken while one is
    open, and the change it made is taken as it ends.

    Thread: message
*/
class MixerHistory
{
public:
    /** The clocks the history reads; tests replace them. */
    struct Clock
    {
        /** Monotonic milliseconds. */
        std::function<juce::uint32()> millis = &juce::Time::getMillisecondCounter;
        /** High-resolution milliseconds, for the cost of building the text. */
        std::function<double()> preciseMillis = &juce::Time::getMillisecondCounterHiRes;
        /** Wall-clock milliseconds. */
        std::function<juce::int64()> wallMillis = &juce::Time::currentTimeMillis;
        /** Wall-clock time of the last mouse-button press. */
        std::function<juce::int64()> lastMousePressMillis;
    };

    static constexpr int maxEntries = 100;
    static constexpr juce::uint32 holdMs = 500;
    static constexpr juce::uint32 settleWindowMs = 12000;
    static constexpr double minIntervalMs = 100.0, maxIntervalMs = 5000.0, idleIntervalMs = 3000.0;
    static constexpr juce::int64 idleMouseMs = 2500;

    /** What a change check did. */
    enum class Outcome
    {
        skipped,   ///< not due yet
        unchanged, ///< the mixer matches the last step
        moving,    ///< changed since the last check; waiting for it to hold
        holding,   ///< changed and holding, not yet for half a second
        settled,   ///< folded into the current entry
        recorded,  ///< became a new step
        gesture    ///< a gesture is open: nothing is looked at until it ends
    };

    /** The mixer the history watches. */
    struct Mixer
    {
        std::function<juce::var()> snapshot;
        /** A number that moves on every change of what the snapshot holds (and may move without one).
            While it stands still after a check that found the mixer as the last step left it, a check
            takes no snapshot. Unset: every check takes one. */
        std::function<juce::uint64()> changeCount;
        std::function<juce::String(const juce::var&)> text = [](const juce::var& state)
        { return juce::JSON::toString(state, true); };
        /** Whether a gesture is open (`MixerModel::gestureOpen`). Unset: never. */
        std::function<bool()> gestureOpen;
        /** A number that moves each time the last open gesture ends (`MixerModel::gesturesEnded`). */
        std::function<juce::uint64()> gesturesEnded;
    };

    explicit MixerHistory(Mixer mixerToWatch);

    Clock clock;

    /** An edit came without a mouse press (MIDI, keys, the web remote) at that wall-clock time: the
        history never folds a change made after it into its first entry. Each history keeps its own, so
        an edit in one session leaves another session's history settling. Thread: any (no locks, no
        allocation) */
    void noteEditWithoutMouse(juce::int64 wallMillis = juce::Time::currentTimeMillis()) noexcept
    {
        editWithoutMouseMs.store(wallMillis);
    }
    /** Wall-clock time of the last edit made without the mouse; 0 = none yet. Thread: any */
    juce::int64 lastEditWithoutMouse() const noexcept { return editWithoutMouseMs.load(); }

    /** Empties the history and starts it with the live mixer. */
    void reset();
    /** Appends a step; ends any redo and keeps the newest 100. Does not mark anything changed. */
    void record(const juce::var& state, const juce::String& text);
    /** Records the live mixer when it differs from the last step; true when it did. */
    bool noteChange();

    bool canUndo();
    bool canRedo();
    /** The entry that undo or redo would apply now (moving the index to it), or null. */
    const juce::var* stepBack();
    const juce::var* stepForward();
    /** The live mixer right after an entry was applied becomes the compared text. */
    void applied();

    /** The timer's change check. `stripHash` changes when strips are added, removed or reordered. The
        first check after a gesture ended runs at once and takes what the gesture changed as a step
        without waiting for it to hold. */
    Outcome check(juce::uint64 stripHash);
    /** Whether the last check that ran found a difference. */
    bool lastCheckDiffered() const noexcept { return lastDiffered; }
    /** Undo and redo as the last check saw them, for the toolbar. */
    bool undoAvailableAtCheck() const noexcept { return undoAtCheck; }
    bool redoAvailableAtCheck() const noexcept { return redoAtCheck; }

    int size() const noexcept { return (int) entries.size(); }
    int index() const noexcept { return position; }
    const juce::var& entry(int i) const { return entries[(size_t) i]; }

private:
    bool differs(const juce::String& text) const { return text != snapshotText; }
    juce::String liveText() { return mixer.text(mixer.snapshot()); }
    juce::int64 lastInputMillis() const;
    juce::uint64 gestureEnds() const { return mixer.gesturesEnded ? mixer.gesturesEnded() : 0; }
    /** Takes what a gesture that ended since the last check changed as a step, once. */
    void takeEndedGesture();
    double checkInterval() const;

    Mixer mixer;
    std::vector<juce::var> entries;
    int position = 0;
    juce::String snapshotText, pendingText;
    juce::uint32 pendingSince = 0;
    juce::uint64 stripHash = 0;
    juce::uint32 lastCheck = 0;
    double checkCost = 0.0;
    bool lastDiffered = false, undoAtCheck = false, redoAtCheck = false;
    /** The change count read before the last snapshot that matched the last step; valid while
        `unchangedAtCount` holds. */
    juce::uint64 countAtCheck = 0;
    bool unchangedAtCount = false;
    juce::int64 resetTime = 0;
    juce::uint32 settleDeadline = 0;
    /** The gesture count as the history last took it in. */
    juce::uint64 gestureEndsSeen = 0;
    std::atomic<juce::int64> editWithoutMouseMs{0};
};
