#pragma once

#include "effects/framework/EffectEdit.h"

/** Counts the parameter writes of any source that reach the effects' one write path while it lives. */
struct WriteCounter : EffectEdit::Listener
{
    WriteCounter() { EffectEdit::addListener(*this); }
    ~WriteCounter() override { EffectEdit::removeListener(*this); }
    void parameterChanged(InsertEffect&, int, EffectEdit::Source) override { ++writes; }
    int writes = 0;
};
