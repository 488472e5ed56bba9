/*
 * Sets bypassAsked on one insert slot of the given strips and clears it on destruction, for just
 * those it set itself; the strips must outlive it.
 */
#include "strip/QuietInsertBypass.h"

#include "strip/ChannelStrip.h"
#include "strip/InsertSlotState.h"

QuietInsertBypass::QuietInsertBypass(const std::vector<ChannelStrip*>& strips, int insertSlot)
    : slot(insertSlot)
{
    // A slot out of range leaves hushed empty, so the destructor does nothing.
    if (slot < 0 || slot >= ChannelStrip::numInsertSlots)
        return;
    // A strip hushed already stays so until the outer one ends.
    for (auto* strip : strips)
        if (auto& state = strip->insertSlot(slot); !state.bypassAsked)
        {
            state.bypassAsked = true;
            hushed.push_back(strip);
        }
}

QuietInsertBypass::~QuietInsertBypass()
{
    for (auto* strip : hushed)
        strip->insertSlot(slot).bypassAsked = false;
}
