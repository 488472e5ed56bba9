#pragma once

#include <juce_core/juce_core.h>

#include <vector>

/** The built-in channel icons by kind, as the icon picker reads them: a category and search words per
    icon, and the categories that hold at least one icon. The rows themselves are the channel icon
    catalogue's (app/ChannelIconCategories); this is its view by icon number.
    Thread: any */
namespace IconCatalogue
{
struct Category
{
    juce::String name;
    /** Icon numbers, ascending. */
    std::vector<int> icons;
};

/** The category index of icon 1..234; -1 for 0 and numbers outside the catalogue. */
int categoryOf(int icon) noexcept;
/** Words the picker's search matches, e.g. "kick bass drum"; empty when the icon has none. */
juce::String searchWords(int icon);
/** The name of category 0..19; empty otherwise. */
juce::String categoryName(int index);
/** The non-empty categories in index order, built once per process. */
const std::vector<Category>& iconCategories();
} // namespace IconCatalogue
