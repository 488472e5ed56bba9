#pragma once

#include "effects/editors/ElapsedClock.h"
#include "effects/editors/KnobBank.h"
#include "effects/framework/EffectEdit.h"
#include "support/EditSession.h"

#include <stdexcept>
#include <utility>
#include <vector>

/** Records every parameter write that goes through the one write path of the effect's session while it
    lives, so a test can tell that an editor's control reached its effect that way and no other. */
struct EditorWrites : JoinedListener
{
    explicit EditorWrites(InsertEffect& effect) : JoinedListener(effect) {}

    void parameterChanged(InsertEffect& effect, int index, EffectEdit::Source source) override
    {
        if (source == EffectEdit::Source::control)
            writes.push_back({&effect, index});
    }

    /** Whether a control wrote the parameter of the effect since the last `clear`. */
    bool wrote(const InsertEffect& effect, int index) const
    {
        for (const auto& [fx, i] : writes)
            if (fx == &effect && i == index)
                return true;
        return false;
    }

    void clear() { writes.clear(); }

    std::vector<std::pair<const InsertEffect*, int>> writes;
};

/** The bank's knob cell of the parameter; throws when the bank has none. */
inline KnobBank::Cell& knobCell(KnobBank& bank, int paramIndex)
{
    for (int i = 0; i < bank.size(); ++i)
        if (bank.cell(i).paramIndex == paramIndex)
            return bank.cell(i);
    throw std::runtime_error("no knob for the parameter");
}

/** Ticks of an editor's timer with its clock stepped by hand, each `seconds` after the one before;
    `now` holds the hand-kept time and must outlive the editor's clock use. */
template <typename Editor> void tickEditor(Editor& editor, double& now, int count, double seconds)
{
    editor.clock.now = [&now] { return now; };
    editor.clock.advance();
    for (int i = 0; i < count; ++i)
    {
        now += seconds;
        editor.timerCallback();
    }
}
