#pragma once

#include <juce_core/juce_core.h>

/** The categories of hosted plug-ins in the INSERT menu, the Plug-In Manager and the search panel, and
    the keyword rules that guess one from a plug-in's declared category and its name.
    Thread: any (pure functions) */
namespace PluginCategories
{
/** The 14 effect categories, in the order the Plug-In Manager offers them. */
const juce::StringArray& effectCategoryNames();
/** The 5 instrument categories. */
const juce::StringArray& instrumentCategoryNames();

/** Lower-case words of a name, split at non-alphanumerics and at case changes (SpaceVintageVerb is
    three words, EQ8 one). */
juce::StringArray splitNameWords(const juce::String& text);

/** The first effect rule the words match, or empty. */
juce::String guessEffectCategory(const juce::StringArray& words);
/** The first instrument rule the words match, or empty. */
juce::String guessInstrumentCategory(const juce::StringArray& words);

/** The category from the plug-in's own declaration first, then its name (without its maker's words);
    never empty. */
juce::String automaticCategory(const juce::String& name, const juce::String& declaredCategory,
                               bool instrument, const juce::String& manufacturer);
} // namespace PluginCategories
