#include "mixer/MixerHistory.h"

MixerHistory::MixerHistory(Mixer mixerToWatch) : mixer(std::move(mixerToWatch)) {}

void MixerHistory::reset()
{
    unchangedAtCount = false;
    entries.clear();
    auto state = mixer.snapshot();
    snapshotText = pendingText = mixer.text(state);
    entries.push_back(std::move(state));
    position = 0;
    resetTime = clock.wallMillis();
    settleDeadline = clock.millis() + settleWindowMs;
    pendingSince = clock.millis();
    gestureEndsSeen = gestureEnds();
    lastDiffered = false;
    undoAtCheck = redoAtCheck = false;
}

void MixerHistory::record(const juce::var& state, const juce::String& text)
{
    entries.erase(entries.begin() + juce::jmin((int) entries.size(), position + 1), entries.end());
    entries.push_back(state);
    if ((int) entries.size() > maxEntries)
        entries.erase(entries.begin());
    position = (int) entries.size() - 1;
    pendingText = snapshotText = text;
    unchangedAtCount = false;
}

bool MixerHistory::noteChange()
{
    auto state = mixer.snapshot();
    const auto text = mixer.text(state);
    if (!differs(text))
        return false;
    record(state, text);
    return true;
}

bool MixerHistory::canUndo()
{
    return position > 0 || differs(liveText());
}

bool MixerHistory::canRedo()
{
    return position + 1 < (int) entries.size() && !differs(liveText());
}

void MixerHistory::takeEndedGesture()
{
    if ((mixer.gestureOpen && mixer.gestureOpen()) || gestureEnds() == gestureEndsSeen)
        return;
    gestureEndsSeen = gestureEnds();
    noteChange();
}

const juce::var* MixerHistory::stepBack()
{
    if (entries.empty())
        return nullptr;
    // A gesture that ended before the timer looked is a step of its own, which redo offers again.
    takeEndedGesture();
    // An unrecorded change is thrown away: the entry it started from comes back, and redo never
    // offers it.
    if (differs(liveText()))
        return &entries[(size_t) position];
    if (position == 0)
        return nullptr;
    return &entries[(size_t) --position];
}

const juce::var* MixerHistory::stepForward()
{
    if (!canRedo())
        return nullptr;
    return &entries[(size_t) ++position];
}

void MixerHistory::applied()
{
    snapshotText = pendingText = liveText();
    unchangedAtCount = false;
}

juce::int64 MixerHistory::lastInputMillis() const
{
    const auto mouse = clock.lastMousePressMillis ? clock.lastMousePressMillis() : 0;
    return juce::jmax(mouse, lastEditWithoutMouse());
}

double MixerHistory::checkInterval() const
{
    auto interval = juce::jlimit(minIntervalMs, maxIntervalMs, 4.0 * checkCost);
    if (clock.wallMillis() - lastInputMillis() >= idleMouseMs && !lastDiffered)
        interval = juce::jmax(interval, idleIntervalMs);
    return interval;
}

MixerHistory::Outcome MixerHistory::check(juce::uint64 hash)
{
    // A drag that pauses is still one change: its values are the user's only once the hand lets go.
    if (mixer.gestureOpen && mixer.gestureOpen())
        return Outcome::gesture;
    const auto now = clock.millis();
    const auto ends = gestureEnds();
    const bool gestureEnded = ends != gestureEndsSeen;
    if (!gestureEnded && hash == stripHash && (double) (now - lastCheck) < checkInterval())
        return Outcome::skipped;
    const bool sameStrips = hash == stripHash;
    stripHash = hash;
    lastCheck = now;
    gestureEndsSeen = ends;

    // Nothing moved since a check found the mixer as the last step left it: it still is, and the
    // check costs one number instead of the whole mixer's text.
    const auto count = mixer.changeCount ? mixer.changeCount() : 0;
    if (mixer.changeCount && sameStrips && unchangedAtCount && count == countAtCheck)
        return Outcome::unchanged;

    const auto started = clock.preciseMillis();
    auto state = mixer.snapshot();
    const auto text = mixer.text(state);
    checkCost = clock.preciseMillis() - started;

    lastDiffered = differs(text);
    undoAtCheck = position > 0 || lastDiffered;
    redoAtCheck = position + 1 < (int) entries.size() && !lastDiffered;
    unchangedAtCount = !lastDiffered;
    countAtCheck = count;
    if (!lastDiffered)
    {
        pendingText = text;
        return Outcome::unchanged;
    }
    // A gesture that ended was the user's edit: it stands as it was let go, with no wait and no settling.
    if (!gestureEnded)
    {
        if (text != pendingText)
        {
            pendingText = text;
            pendingSince = now;
            return Outcome::moving;
        }
        if (now - pendingSince < holdMs)
            return Outcome::holding;

        // Right after a reset the mixer may still be settling (plug-ins loading, ports found): such
        // changes belong to the first entry. Any edit by the user, by mouse or otherwise, ends that.
        const bool settling = (juce::int32)(settleDeadline - now) > 0 && lastInputMillis() < resetTime;
        if (settling)
        {
            entries[(size_t) position] = std::move(state);
            snapshotText = pendingText;
            undoAtCheck = position > 0;
            redoAtCheck = position + 1 < (int) entries.size();
            return Outcome::settled;
        }
    }
    record(state, text);
    undoAtCheck = true;
    redoAtCheck = false;
    return Outcome::recorded;
}
