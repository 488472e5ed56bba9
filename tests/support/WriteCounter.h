#pragma once

#include "support/EditSession.h"

/** Counts the parameter writes of any source that reach the one write path of the effect's session while
    it lives. */
struct WriteCounter : JoinedListener
{
    explicit WriteCounter(InsertEffect& effect) : JoinedListener(effect) {}
    void parameterChanged(InsertEffect&, int, EffectEdit::Source) override { ++writes; }
    int writes = 0;
};
