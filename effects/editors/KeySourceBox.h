#pragma once

#include "effects/editors/KeySearch.h"
#include "effects/framework/InsertEffect.h"

#include <vector>

/** The side-chain source chooser of a "@key" parameter: a search combo that lists the effect's key
    sources when it opens and otherwise keeps only "Internal (input)" and the current choice, so that a closed
    box costs no look-up of the mixer's channels. Picking a source stores it.
    Thread: message
*/
class KeySourceBox : public KeySearch::Combo
{
public:
    KeySourceBox();

    /** Ties the box to a parameter of the effect, which must outlive it, and fills it. */
    void bind(InsertEffect& effect, int paramIndex);
    /** Refills the items when they changed; full fetches the effect's whole source list. */
    void refreshChoices(bool full);

private:
    InsertEffect* effect = nullptr;
    int paramIndex = -1;
    std::vector<KeyOption> lastKeyList;
    juce::String signature;
};
