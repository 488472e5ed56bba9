#pragma once

#include <juce_core/juce_core.h>

#include <vector>

/** The items of the plug-in search panel and how a query finds them. Thread: any (pure functions) */
namespace PluginSearch
{
/** Format codes of an entry. */
enum Format
{
    builtIn = 1,
    lv2 = 2,
    vst3 = 3
};

struct Entry
{
    int id = 0;
    juce::String name;
    /** Empty for built-in effects. */
    juce::String maker;
    /** Untranslated category name. */
    juce::String category;
    int format = vst3;

    /** True when every query word is empty, occurs in the name, maker or category (case ignored), or is
        one of the format's words exactly. */
    bool matches(const juce::StringArray& queryWords) const;
};

/** The words that name a format code in a query ("vst3", "au", "built-in" ...). */
juce::StringArray formatWords(int format);

/** The indices of the matching entries of the kind (0 every kind) in display order: those whose name
    starts with the first query word first, each group sorted by name without regard to case, ties in
    entry order. */
std::vector<int> findMatches(const std::vector<Entry>& entries, const juce::String& query, int kind);
} // namespace PluginSearch
