#pragma once

#include "effects/framework/ui/KeySearch.h"
#include "effects/framework/InsertEffect.h"

#include <vector>

/** The side-chain source chooser of an effect's "@key" parameter: a search combo for the main key source
    and, to its right, a small add button ("+", or "+" and the number of extra sources in use) that opens
    the tick list of extra sources. Closed, the combo holds only "Internal (input)" and the current source,
    so that an idle editor costs no look-up of the mixer's channels; the full list is fetched each time
    the combo opens. Picking a source stores it through the one write path.
    Thread: message
*/
class KeySourceBox : public juce::Component
{
public:
    /** The effect must outlive the box. */
    KeySourceBox(InsertEffect& effect, int keyParamIndex);
    ~KeySourceBox() override = default;

    /** Names what the box picks ("Chord source", already translated when needed): the combo's title,
        and the add button's title and help text in the plural. */
    void setLabel(const juce::String& text);
    /** The same as `setLabel`. */
    void setSourceLabel(const juce::String& text) { setLabel(text); }

    /** Brings the combo and the add button up to date with the effect. With rebuild the full source list
        is fetched; without it only the light list is shown, and nothing happens while the combo's list
        or search list is open. Editors call it without rebuild from their timers. */
    void refresh(bool rebuild);

    KeySearch::Combo& combo() noexcept { return box; }
    KeySearch::AddButton& addButton() noexcept { return add; }

    void resized() override;

private:
    InsertEffect& effect;
    const int keyParamIndex;
    KeySearch::Combo box;
    KeySearch::AddButton add;
    juce::String signature;
    std::vector<KeyOption> cache;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(KeySourceBox)
};
