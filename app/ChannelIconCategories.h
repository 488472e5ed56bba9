#pragma once

#include <juce_core/juce_core.h>

#include <vector>

/** The channel icons sorted for finding them: each icon's category and search words. The one table of
    both; the strip's icon catalogue reads it.
    Thread: any (the tables are function-local statics, built once on first use) */
namespace ChannelIcons
{
/** One category of icons: its English name and its icon numbers, ascending. */
struct Category
{
    juce::String name;
    std::vector<int> ids;
};

/** The English names of the 20 category indexes; "Other" (18) takes icons of no known category. */
const juce::StringArray& categoryNames();

/** The category index of icon 1..234; -1 for every other number. */
int categoryOf(int icon);

/** The icon's lower-case search words besides its name, separated by single blanks; may be empty. */
juce::String synonyms(int icon);

/** The text a search looks in: the name, a blank, the synonyms, a blank and the category's name. */
juce::String searchText(int icon);

/** The categories that hold icons, in index order. */
const std::vector<Category>& categories();
} // namespace ChannelIcons
