/*
 * Checks how a plug-in gets its category from its declared class, name and maker, and how the
 * search orders its matches. The category tests start with the word splitter, go on to the
 * combined decision, and end with the rule order of the word guess that serves when the
 * declaration does not settle it. The search tests run on a small fixed list of entries.
 */
#include <gtest/gtest.h>

#include "plugins/PluginCategories.h"
#include "effects/framework/ui/PluginSearch.h"

using namespace PluginCategories;

TEST(PluginCategories, NamesSplitAtCaseChangesAndNonAlphanumerics)
{
    // A run of capitals stays one word up to the capital that starts the next, so ABCNova gives
    // abc and nova. Digits stay with their letters, and blanks alone give no words.
    const std::pair<const char*, juce::StringArray> cases[] = {
        {"SpaceVintageVerb", {"space", "vintage", "verb"}},
        {"ABCNova", {"abc", "nova"}},
        {"EQ8", {"eq8"}},
        {"Fx|Dynamics", {"fx", "dynamics"}},
        {"  ", {}},
    };
    for (const auto& [text, words] : cases)
        EXPECT_EQ(splitNameWords(text), words) << text;
}

TEST(PluginCategories, TheDeclarationIsAskedFirstThenTheNameWithoutTheMakersWords)
{
    struct Case
    {
        const char* name;
        const char* declared;
        bool instrument;
        const char* maker;
        const char* category;
    };
    // A declared part that names a category beats the name: Compressor with Fx|Tools is Utility. A
    // bare Fx settles nothing, so Bus Compressor is filed by its name. The maker's words are left
    // out of the guess, so Tape from Tape Works does not count. EQ10 passes as EQ while Eqx
    // matches nothing and ends as Specialized.
    const Case cases[] = {
        {"SpaceVintageVerb", "", false, "Space Labs", "Reverb"},
        {"Reverb Remover", "Fx|Restoration", false, "", "Specialized"},
        {"Anything", "Fx|EQ", false, "", "EQ"},
        {"EQ10", "", false, "", "EQ"},
        {"Equalizer One", "", false, "", "EQ"},
        {"Eqx", "", false, "", "Specialized"},
        {"Bus Compressor", "Fx", false, "Tape Works", "Dynamics"},
        {"Tape Compressor", "", false, "Tape Works", "Dynamics"},
        {"Tape Echo", "", false, "Tape Works", "Delay"},
        {"Signal Gen", "Fx|Generator", false, "", "Utility"},
        {"Compressor", "Fx|Tools", false, "", "Utility"},
        {"Whatever", "", true, "", "Other"},
        {"Kick Machine", "", true, "", "Drums"},
        {"Mystery", "Instrument|Synth", true, "", "Synth"},
        {"FM Thing", "", true, "", "Synth"},
        {"Amp Sim", "", false, "", "Amps and Pedals"},
        {"Gain Rider", "", false, "", "Utility"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(automaticCategory(c.name, c.declared, c.instrument, c.maker), c.category) << c.name;
}

// Guards against LV2 plug-ins filed by the words of their class's label: an LSP graphic equaliser
// ("Multiband EQ Plugin") under Dynamics, a spectral enhancer under Metering.
TEST(PluginCategories, AnLv2PluginIsFiledByItsClass)
{
    struct Case
    {
        const char* name;
        const char* declared;
        const char* category;
    };
    // Some classes leave room for the name: Spectral Plugin gives Specialized for an enhancer but
    // Distortion for an exciter. Others decide alone, as Comb FilterPlugin does against the word
    // Meter. The plain label Plugin leaves the choice to the name.
    const Case cases[] = {
        {"LSP Graphic Equalizer x32 Mono", "Multiband EQ Plugin", "EQ"},
        {"Anything", "http://lv2plug.in/ns/lv2core#MultiEQPlugin", "EQ"},
        {"LSP Multiband Compressor", "Compressor Plugin", "Dynamics"},
        {"Calf Bass Enhancer", "Spectral Plugin", "Specialized"},
        {"Calf Exciter", "Spectral Plugin", "Distortion"},
        {"Calf Rotary Speaker", "Simulator Plugin", "Modulation"},
        {"LSP Loudness Compensator", "Amplifier Plugin", "Utility"},
        {"Calf Transient Designer", "Envelope Plugin", "Dynamics"},
        {"x42 Stereo Balance", "Spatial Plugin", "Imaging"},
        {"Meter Thing", "Comb FilterPlugin", "Filter"},
        {"Shifter", "Pitch Shifter Plugin", "Pitch"},
        {"Note Router", "MIDI Plugin", "Utility"},
        {"Spectrum Analyser", "Analyser Plugin", "Metering"},
        {"Plain Delay", "Plugin", "Delay"},
        {"Nothing Known", "Plugin", "Specialized"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(automaticCategory(c.name, c.declared, false, ""), c.category) << c.name;

    // The addresses are compared, so the lookup must return the table's own entry, and no two
    // entries may share a URI or label. An entry with an empty category is allowed; any other must
    // be one of the effect categories.
    for (const auto& c : lv2Classes())
    {
        EXPECT_EQ(findLv2Class(c.uri), &c);
        EXPECT_EQ(findLv2Class(c.label), &c);
        EXPECT_TRUE(juce::String(c.category).isEmpty() || effectCategoryNames().contains(c.category))
            << c.label;
    }
    // A label has to match as a whole; its beginning is not enough.
    EXPECT_EQ(findLv2Class("Multiband EQ"), nullptr);
}

TEST(PluginCategories, AnEarlierRuleWinsWhateverTheWordOrder)
{
    EXPECT_EQ(guessEffectCategory({"delay", "compressor"}), "Dynamics");
    EXPECT_EQ(guessEffectCategory({"tape", "echo"}), "Delay");
    // The guess itself answers with empty text when no rule fits. The Specialized fallback is
    // added by automaticCategory.
    EXPECT_EQ(guessEffectCategory({"nothing"}), "");
    EXPECT_EQ(effectCategoryNames().size(), 14);
    EXPECT_EQ(instrumentCategoryNames().size(), 5);
}

namespace
{
std::vector<PluginSearch::Entry> entries()
{
    return {
        {10, "Bus Compressor", "Acme", "Dynamics", PluginSearch::vst3},
        {11, "Compressor X", "Beta", "Dynamics", PluginSearch::vst3},
        {12, "Reverb", "", "Reverb", PluginSearch::builtIn},
        {13, "Autumn Delay", "Gamma", "Delay", PluginSearch::lv2},
        {14, "compact", "Beta", "Utility", PluginSearch::lv2},
    };
}

// The search returns positions in the list. They are turned into ids here so that the expected
// results don't depend on where an entry stands.
std::vector<int> ids(const std::vector<PluginSearch::Entry>& list, const std::vector<int>& found)
{
    std::vector<int> out;
    for (int i : found)
        out.push_back(list[(size_t) i].id);
    return out;
}
} // namespace

TEST(PluginSearch, NamesStartingWithTheFirstWordComeFirstEachGroupByName)
{
    const auto list = entries();
    EXPECT_EQ(ids(list, PluginSearch::findMatches(list, "com", 0)), (std::vector<int>{14, 11, 10}))
        << "compact and Compressor X start with com, Bus Compressor only holds it";
    // An empty query keeps every entry, sorted by name without regard to case: compact stands
    // between Bus Compressor and Compressor X.
    EXPECT_EQ(ids(list, PluginSearch::findMatches(list, "", 0)), (std::vector<int>{13, 10, 14, 11, 12}));
    // A blank query counts as empty, and the filter 2 leaves just the LV2 entries.
    EXPECT_EQ(ids(list, PluginSearch::findMatches(list, "  ", 2)), (std::vector<int>{13, 14}));
    // Every word must match, so compact drops out here: it starts with comp but is an LV2 entry.
    EXPECT_EQ(ids(list, PluginSearch::findMatches(list, "comp vst", 0)), (std::vector<int>{11, 10}));
    EXPECT_EQ(ids(list, PluginSearch::findMatches(list, "lv2", 0)), (std::vector<int>{13, 14}))
        << "the format word";
    EXPECT_EQ(ids(list, PluginSearch::findMatches(list, "au", 0)), (std::vector<int>{13}))
        << "Autumn's own text";
    EXPECT_EQ(ids(list, PluginSearch::findMatches(list, "built-in", 0)), (std::vector<int>{12}));
    EXPECT_TRUE(PluginSearch::findMatches(list, "zzz", 0).empty());
}
