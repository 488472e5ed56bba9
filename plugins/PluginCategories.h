#pragma once

#include <juce_core/juce_core.h>

#include <vector>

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

/** A standard LV2 plug-in class (the classes of the LV2 core vocabulary). */
struct Lv2Class
{
    /** The class's URI. */
    const char* uri;
    /** The class's label, which an LV2 plug-in's description holds as its category. */
    const char* label;
    /** The effect category of the class; empty where the class says too little (the root class, a
        simulator, a spectral tool), so that the plug-in's name decides. */
    const char* category;
    /** The class or one above it makes sound of its own: its plug-ins are instruments. */
    bool generator;
    /** The root class, which every plug-in is. */
    bool root;
};

/** Every standard class, parents before their children. */
const std::vector<Lv2Class>& lv2Classes();
/** The standard class with this URI or label; null for any other text. */
const Lv2Class* findLv2Class(const juce::String& uriOrLabel);

/** The category from the plug-in's own declaration first, then its name (without its maker's words);
    never empty. */
juce::String automaticCategory(const juce::String& name, const juce::String& declaredCategory,
                               bool instrument, const juce::String& manufacturer);
} // namespace PluginCategories
