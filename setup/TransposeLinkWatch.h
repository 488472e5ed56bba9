#pragma once

#include "effects/framework/EffectEdit.h"

#include <juce_core/juce_core.h>

class MixerModel;

/** Tells the toolbar key's link when the Transposers it follows may have changed, so that a mixer at
    rest is not walked slot by slot at every tick of the main window. What can link, unlink or move a
    Transposer is heard of: a channel added, removed or with another effect in a slot moves the mixer's
    change count, and a value written to an effect of the mixer's session, its state, or a move an
    effect made of its own reach the session's edit hub. An FX Chain hands a written value on to its
    inner effect only at its next audio block, so after a change it answers yes for a few more looks.
    Thread: message */
class TransposeLinkWatch : private EffectEdit::Listener
{
public:
    /** Looks that still answer yes after the last change: a third of a second at the window's 30 ticks,
        more than the longest audio block takes. */
    static constexpr int looksAfterChange = 10;

    explicit TransposeLinkWatch(MixerModel& mixer);
    ~TransposeLinkWatch() override;

    /** True when something that may have changed the linked Transposers happened within the last few
        looks (and at the first). */
    bool takeChange();
    /** The next looks answer yes whatever happened: the link forgot what it had seen. */
    void lookAgain() noexcept { pendingLooks = looksAfterChange; }

private:
    void parameterChanged(InsertEffect&, int, EffectEdit::Source) override { lookAgain(); }
    void extraKeyChanged(InsertEffect&, int, EffectEdit::Source) override { lookAgain(); }
    void stateChanged(InsertEffect&, EffectEdit::Source) override { lookAgain(); }
    void effectsMoved() override { lookAgain(); }

    MixerModel& mixer;
    EffectEdit::Membership membership{*this};
    juce::uint64 seenChanges = 0;
    int pendingLooks = looksAfterChange;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(TransposeLinkWatch)
};
