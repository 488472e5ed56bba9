#pragma once

#include "pads/SamplePads.h"

/** Counts the change messages of a pads model into a test's counter while it lives. */
class PadChanges : private SamplePads::Listener
{
public:
    PadChanges(SamplePads& model, int& counter) : pads(model), count(counter) { pads.addListener(this); }
    ~PadChanges() override { pads.removeListener(this); }

private:
    void padsChanged() override { ++count; }

    SamplePads& pads;
    int& count;
};
