#pragma once

#include "projects/wizards/ChoiceCards.h"

/** The New Scene wizard's three start cards: Empty, Duplicate and Template, the chosen index being the
    request's start kind.

    Thread: message
*/
class StartCards : public ChoiceCards
{
public:
    static constexpr int empty = 0, duplicate = 1, fromTemplate = 2;

    StartCards();

    int getChosen() const noexcept { return chosen; }
    /** The card's title as written (titles are not translated). */
    static juce::String title(int i);
    /** The card's translated description, shown by the wizard under the title. */
    static juce::String description(int i);

    std::function<void(int)> onChange;

private:
    void picked(int i) override;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(StartCards)
};
