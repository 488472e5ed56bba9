/*
 * Builds the card list, the proxy titles and the text lookups from one constant table, so a row's
 * index is also the card index and the value passed to onChange.
 */
#include "projects/wizards/StartCards.h"

#include "app/ChannelIcons.h"
#include "app/Lang.h"

namespace
{
struct StartCard
{
    const char* title;
    const char* subtitle;
    const char* description;
    const char* icon;
};

// Rows follow the header's empty, duplicate and fromTemplate (0, 1, 2); the bound 3 in title and
// description must match the row count.
constexpr StartCard startCards[] = {
    {"Empty", "Fresh mixer", "A fresh scene with only the Master channel; nothing is carried over.", "Blank"},
    {"Duplicate", "Copy of this scene", "An identical copy of the scene on display, one step to the right",
     "Group"},
    {"Template", "Ready-made setup", "The default streaming mixer, or a template you saved", "Sampler"},
};

int iconNamed(const juce::String& name)
{
    for (int i = ChannelIcons::firstIcon; i <= ChannelIcons::lastIcon; ++i)
        if (ChannelIcons::name(i) == name)
            return i;
    // A name that no icon in the inclusive range carries yields 0.
    return 0;
}

std::vector<ChoiceCards::Card> cardList()
{
    std::vector<ChoiceCards::Card> cards;
    for (const auto& c : startCards)
        cards.push_back({c.title, Lang::tr(c.subtitle), iconNamed(c.icon)});
    return cards;
}

juce::StringArray proxyTitles()
{
    juce::StringArray titles;
    for (const auto& c : startCards)
        titles.add(juce::String(c.title) + ", " + Lang::tr(c.subtitle));
    return titles;
}
} // namespace

StartCards::StartCards() : ChoiceCards(cardList(), proxyTitles(), 31)
{
    setTitle(Lang::tr("Start the new scene from"));
}

juce::String StartCards::title(int i)
{
    // An index outside 0 to 2 gives an empty string instead of reading past the table.
    return juce::isPositiveAndBelow(i, 3) ? juce::String(startCards[i].title) : juce::String();
}

juce::String StartCards::description(int i)
{
    return juce::isPositiveAndBelow(i, 3) ? Lang::tr(startCards[i].description) : juce::String();
}

void StartCards::picked(int i)
{
    // Calling an empty std::function would throw, so an unset hook is skipped.
    if (onChange)
        onChange(i);
}
