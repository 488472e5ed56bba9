#pragma once

#include <vector>

class InsertEffect;

/** A built-in effect takes the values an insert slot of a channel record stored for it: its parameters
    (in the order of the layout they were stored with, `np` of them; 0: as many as the list gives, an
    older layout when it is shorter), then its extra state or the key sources of its side chain, which
    `keys` gives on its own when not empty. Every value is limited to its parameter's range; what the
    list does not give stays as it is. Written through the effects' one write path as a restore, so the
    edit hub hears it. Thread: message. */
namespace StoredInsertValues
{
void restore(InsertEffect& effect, const std::vector<double>& stored, int np, const std::vector<int>& keys);
}
