#pragma once

#include "effects/framework/EffectEdit.h"

#include <utility>
#include <vector>

/** Records every parameter write that goes through the one write path while it lives, so a test can
    tell that an editor's control reached its effect that way and no other. */
struct EditorWrites : EffectEdit::Listener
{
    EditorWrites() { EffectEdit::addListener(*this); }
    ~EditorWrites() override { EffectEdit::removeListener(*this); }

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
