/*
 * Filters and ranks the search entries. The query is trimmed, lowercased and split at spaces, and
 * Entry::matches tests each entry of the wanted kind against those words. The matches fall into
 * two groups that are sorted by name and joined, and the result holds indices into the caller's
 * list, so it is valid only while that list stays unchanged.
 */
#include "effects/framework/ui/PluginSearch.h"

#include <algorithm>

namespace PluginSearch
{
juce::StringArray formatWords(int format)
{
    if (format == builtIn)
        return {"default", "built-in", "builtin", "bawaan"};
    if (format == lv2)
        return {"lv2"};
    return {"vst3", "vst"};
}

bool Entry::matches(const juce::StringArray& queryWords) const
{
    // The spaces between the fields keep a word from matching across the end of one and the start
    // of the next.
    const auto haystack = (name + " " + maker + " " + category).toLowerCase();
    const auto words = formatWords(format);
    // Two spaces in a row in the query leave an empty word, which must not reject anything.
    for (const auto& w : queryWords)
        if (w.isNotEmpty() && !haystack.contains(w) && !words.contains(w))
            return false;
    return true;
}

std::vector<int> findMatches(const std::vector<Entry>& entries, const juce::String& query, int kind)
{
    const auto trimmed = query.trim().toLowerCase();
    juce::StringArray words;
    if (trimmed.isNotEmpty())
        words.addTokens(trimmed, " ", "");
    std::vector<int> first, second;
    for (int i = 0; i < (int) entries.size(); ++i)
    {
        const auto& e = entries[(size_t) i];
        if ((kind != 0 && kind != e.format) || !e.matches(words))
            continue;
        // An empty query puts every match in the first group, which gives one list sorted by name.
        if (words.isEmpty() || e.name.toLowerCase().startsWith(words[0]))
            first.push_back(i);
        else
            second.push_back(i);
    }
    const auto byName = [&](int a, int b)
    { return entries[(size_t) a].name.compareIgnoreCase(entries[(size_t) b].name) < 0; };
    std::stable_sort(first.begin(), first.end(), byName);
    std::stable_sort(second.begin(), second.end(), byName);
    first.insert(first.end(), second.begin(), second.end());
    return first;
}
} // namespace PluginSearch
