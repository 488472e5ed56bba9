#include "strip/IconCatalogue.h"

#include "app/ChannelIconCategories.h"

namespace IconCatalogue
{
int categoryOf(int icon) noexcept
{
    return ChannelIcons::categoryOf(icon);
}

juce::String searchWords(int icon)
{
    return ChannelIcons::synonyms(icon);
}

juce::String categoryName(int index)
{
    const auto& names = ChannelIcons::categoryNames();
    return index >= 0 && index < names.size() ? names[index] : juce::String();
}

const std::vector<Category>& iconCategories()
{
    // A function-local static: built once, also when two threads ask first at the same time.
    static const std::vector<Category> list = []
    {
        std::vector<Category> result;
        for (const auto& category : ChannelIcons::categories())
            result.push_back({category.name, category.ids});
        return result;
    }();
    return list;
}
} // namespace IconCatalogue
