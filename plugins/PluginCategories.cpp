/*
 * Sorts a hosted plug-in into one menu category by matching words against ordered lists of
 * keywords. Text is first cut into lower-case words, which the guessing functions test rule by
 * rule, and the first rule that matches decides. `automaticCategory` ties this together:
 * instruments have rules of their own, a standard LV2 class is looked up in a table, and other
 * effects are judged by their declared category before their name. The functions keep no state
 * beyond constant tables built on first use, so the order of the rules is what a change has to
 * respect.
 */
#include "plugins/PluginCategories.h"

#include <initializer_list>

namespace
{
using Keys = std::initializer_list<const char*>;

// Matches beginnings of words, so "compress" covers "compressor" and "compression". The comparison
// is case-sensitive: keys have to be lower case, like the words from `splitNameWords`.
bool startsWithAny(const juce::String& word, Keys keys)
{
    for (const char* k : keys)
        if (word.startsWith(k))
            return true;
    return false;
}

bool anyStartsWith(const juce::StringArray& words, Keys keys)
{
    for (const auto& w : words)
        if (startsWithAny(w, keys))
            return true;
    return false;
}

// Whole words only, for keys too short to serve as beginnings: "amp" as a beginning would also
// take "ample".
bool anyIs(const juce::StringArray& words, Keys keys)
{
    for (const auto& w : words)
        for (const char* k : keys)
            if (w == k)
                return true;
    return false;
}

bool isEqWord(const juce::String& w)
{
    if (w.startsWith("equal") || w.startsWith("parametric"))
        return true;
    // Only digits may follow "eq": "eq8" leaves "8" and passes, plain "eq" leaves nothing and
    // passes too, but "equip" leaves "uip" and fails.
    return w.startsWith("eq") && w.substring(2).containsOnly("0123456789");
}
} // namespace

namespace PluginCategories
{
const juce::StringArray& effectCategoryNames()
{
    // The guessing rules and the LV2 table return these names as literals, so a name changed here
    // has to be changed there as well.
    static const juce::StringArray names{
        "Amps and Pedals", "Delay",      "Distortion",    "Dynamics", "EQ",     "Filter",      "Imaging",
        "Metering",        "Modulation", "Multi Effects", "Pitch",    "Reverb", "Specialized", "Utility"};
    return names;
}

const juce::StringArray& instrumentCategoryNames()
{
    // "Other" is matched by no keyword; it is what `automaticCategory` falls back to for an
    // instrument.
    static const juce::StringArray names{"Synth", "Sampler", "Drums", "Orchestral", "Other"};
    return names;
}

juce::StringArray splitNameWords(const juce::String& text)
{
    // The characters are taken in one walk that checks each continuation byte: indexing steps by the
    // lead byte's length alone, which a name cut inside a character takes past its end.
    std::vector<juce::juce_wchar> chars;
    for (auto p = text.getCharPointer(); !p.isEmpty();)
        chars.push_back(p.getAndAdvance());
    juce::String spaced;
    const auto length = chars.size();
    for (size_t i = 0; i < length; ++i)
    {
        const auto c = chars[i];
        // Beyond either end of the text the neighbour counts as a space, so the first character
        // opens no extra gap.
        const auto p = i > 0 ? chars[i - 1] : (juce::juce_wchar) ' ';
        const auto n = i + 1 < length ? chars[i + 1] : (juce::juce_wchar) ' ';
        const bool upper = juce::CharacterFunctions::isUpperCase(c);
        if (upper && (juce::CharacterFunctions::isLowerCase(p) ||
                      (juce::CharacterFunctions::isUpperCase(p) && juce::CharacterFunctions::isLowerCase(n))))
            spaced << ' ';
        spaced << (juce::CharacterFunctions::isLetterOrDigit(c) ? c : (juce::juce_wchar) ' ');
    }
    juce::StringArray words;
    // Lower-casing has to wait until here, because the capitals mark the splits. Neighbouring
    // separators, as in "A - B", leave empty tokens, which are removed.
    words.addTokens(spaced.toLowerCase(), " ", "");
    words.removeEmptyStrings();
    return words;
}

const std::vector<Lv2Class>& lv2Classes()
{
// Adjacent string literals are joined by the compiler, so each entry spells out only the end of
// its URI, and the table's pointers stay valid for the whole run.
#define TESSARO_LV2_CLASS(name) "http://lv2plug.in/ns/lv2core#" name
    // The tree of the LV2 core vocabulary: an amplifier changes the level and files as a utility, as
    // gain plug-ins do here, although the vocabulary places it under dynamics.
    static const std::vector<Lv2Class> classes{
        {TESSARO_LV2_CLASS("Plugin"), "Plugin", "", false, true},
        {TESSARO_LV2_CLASS("GeneratorPlugin"), "Generator Plugin", "Utility", true, false},
        {TESSARO_LV2_CLASS("InstrumentPlugin"), "Instrument Plugin", "Utility", true, false},
        {TESSARO_LV2_CLASS("OscillatorPlugin"), "Oscillator Plugin", "Utility", true, false},
        {TESSARO_LV2_CLASS("ConstantPlugin"), "Constant Plugin", "Utility", true, false},
        {TESSARO_LV2_CLASS("UtilityPlugin"), "Utility Plugin", "Utility", false, false},
        {TESSARO_LV2_CLASS("ConverterPlugin"), "Converter Plugin", "Utility", false, false},
        {TESSARO_LV2_CLASS("AnalyserPlugin"), "Analyser Plugin", "Metering", false, false},
        {TESSARO_LV2_CLASS("MixerPlugin"), "Mixer Plugin", "Utility", false, false},
        {TESSARO_LV2_CLASS("FunctionPlugin"), "Function Plugin", "Utility", false, false},
        {TESSARO_LV2_CLASS("SimulatorPlugin"), "Simulator Plugin", "", false, false},
        {TESSARO_LV2_CLASS("DelayPlugin"), "Delay Plugin", "Delay", false, false},
        {TESSARO_LV2_CLASS("ModulatorPlugin"), "Modulator Plugin", "Modulation", false, false},
        {TESSARO_LV2_CLASS("ReverbPlugin"), "Reverb Plugin", "Reverb", false, false},
        {TESSARO_LV2_CLASS("PhaserPlugin"), "Phaser Plugin", "Modulation", false, false},
        {TESSARO_LV2_CLASS("FlangerPlugin"), "Flanger Plugin", "Modulation", false, false},
        {TESSARO_LV2_CLASS("ChorusPlugin"), "Chorus Plugin", "Modulation", false, false},
        {TESSARO_LV2_CLASS("FilterPlugin"), "Filter Plugin", "Filter", false, false},
        {TESSARO_LV2_CLASS("LowpassPlugin"), "Lowpass Filter Plugin", "Filter", false, false},
        {TESSARO_LV2_CLASS("BandpassPlugin"), "Bandpass Filter Plugin", "Filter", false, false},
        {TESSARO_LV2_CLASS("HighpassPlugin"), "Highpass Filter Plugin", "Filter", false, false},
        {TESSARO_LV2_CLASS("CombPlugin"), "Comb FilterPlugin", "Filter", false, false},
        {TESSARO_LV2_CLASS("AllpassPlugin"), "Allpass Plugin", "Filter", false, false},
        {TESSARO_LV2_CLASS("EQPlugin"), "Equaliser Plugin", "EQ", false, false},
        {TESSARO_LV2_CLASS("ParaEQPlugin"), "Parametric EQ Plugin", "EQ", false, false},
        {TESSARO_LV2_CLASS("MultiEQPlugin"), "Multiband EQ Plugin", "EQ", false, false},
        {TESSARO_LV2_CLASS("SpatialPlugin"), "Spatial Plugin", "Imaging", false, false},
        {TESSARO_LV2_CLASS("SpectralPlugin"), "Spectral Plugin", "", false, false},
        {TESSARO_LV2_CLASS("PitchPlugin"), "Pitch Shifter Plugin", "Pitch", false, false},
        {TESSARO_LV2_CLASS("DynamicsPlugin"), "Dynamics Plugin", "Dynamics", false, false},
        {TESSARO_LV2_CLASS("AmplifierPlugin"), "Amplifier Plugin", "Utility", false, false},
        {TESSARO_LV2_CLASS("EnvelopePlugin"), "Envelope Plugin", "Dynamics", false, false},
        {TESSARO_LV2_CLASS("CompressorPlugin"), "Compressor Plugin", "Dynamics", false, false},
        {TESSARO_LV2_CLASS("ExpanderPlugin"), "Expander Plugin", "Dynamics", false, false},
        {TESSARO_LV2_CLASS("LimiterPlugin"), "Limiter Plugin", "Dynamics", false, false},
        {TESSARO_LV2_CLASS("GatePlugin"), "Gate Plugin", "Dynamics", false, false},
        {TESSARO_LV2_CLASS("DistortionPlugin"), "Distortion Plugin", "Distortion", false, false},
        {TESSARO_LV2_CLASS("WaveshaperPlugin"), "Waveshaper Plugin", "Distortion", false, false},
        {TESSARO_LV2_CLASS("MIDIPlugin"), "MIDI Plugin", "Utility", false, false}};
#undef TESSARO_LV2_CLASS
    return classes;
}

const Lv2Class* findLv2Class(const juce::String& uriOrLabel)
{
    // The match is exact, including case and spaces, so a label in the table has to be spelt just
    // as the description holds it. The returned pointer leads into the static table and must not
    // be deleted.
    for (const auto& c : lv2Classes())
        if (uriOrLabel == c.uri || uriOrLabel == c.label)
            return &c;
    return nullptr;
}

// The order of the rules decides, not the order of the words: "Tape Delay" and "Delay Tape" are
// both Delay, because that rule stands before Distortion. Moving a rule or adding a short key can
// refile plug-ins that a later rule takes now.
juce::String guessEffectCategory(const juce::StringArray& words)
{
    // "DeEsser" is split into "de" and "esser" and matches by "esser", while "Deesser" stays one
    // word and matches by "deess". "multiband" is taken here, well before the rule for "multi".
    if (anyStartsWith(words, {"compress", "limit", "gate", "expand", "dynamic", "deess", "esser", "declip",
                              "clipper", "transient", "leveler", "leveller", "leveling", "duck", "multiband",
                              "maximi"}))
        return "Dynamics";
    for (const auto& w : words)
        if (isEqWord(w))
            return "EQ";
    if (anyStartsWith(words, {"reverb", "hall", "plate", "chamber", "convol"}))
        return "Reverb";
    // Looks at the ends of words, which the beginnings above cannot catch: "SpaceVintageVerb"
    // gives "space", "vintage" and "verb", and the last one matches.
    for (const auto& w : words)
        if (w.endsWith("verb"))
            return "Reverb";
    if (anyStartsWith(words, {"delay", "echo", "slapback"}))
        return "Delay";
    // "phaser" has to be tested before the Utility rule, whose key "phase" would match it as well.
    if (anyStartsWith(
            words, {"chorus", "flang", "phaser", "trem", "vibrato", "modul", "rotary", "ensemble", "leslie"}))
        return "Modulation";
    if (anyStartsWith(words, {"distort", "saturat", "overdrive", "fuzz", "crush", "lofi", "drive", "tube",
                              "warm", "tape", "exciter"}))
        return "Distortion";
    if (anyStartsWith(words,
                      {"pitch", "tune", "harmoniz", "transpos", "octav", "formant", "whammy", "shift"}))
        return "Pitch";
    if (anyStartsWith(words, {"filter", "wah", "lowpass", "highpass", "bandpass", "sweep"}))
        return "Filter";
    if (anyStartsWith(words, {"stereo", "imag", "width", "widen", "pan", "surround", "spatial", "binaural"}))
        return "Imaging";
    if (anyStartsWith(
            words, {"meter", "analy", "spectr", "scope", "lufs", "loudness", "oscillo", "correlat", "tuner"}))
        return "Metering";
    // "GuitarAmp" gives "guitar" and "amp", either of which is enough.
    if (anyIs(words, {"amp", "amps"}) || anyStartsWith(words, {"cab", "guitar", "pedal", "stomp", "rig"}))
        return "Amps and Pedals";
    // "multi" counts only as a word of its own, while "strip" files a "Channel Strip" here.
    if (anyIs(words, {"multi"}) || anyStartsWith(words, {"multieffect", "multifx", "strip"}))
        return "Multi Effects";
    if (anyStartsWith(words, {"utility", "gain", "trim", "mono", "mixer", "tool", "phase", "polarity",
                              "generator", "midi"}))
        return "Utility";
    // Empty means that no rule matched, and the caller goes on to its next source.
    return {};
}

juce::String guessInstrumentCategory(const juce::StringArray& words)
{
    // Drums come first, so a "Drum Sampler" or a "Drum Synth" is filed by what it plays. Numbers
    // are words too: "TR-808" gives "tr" and "808".
    if (anyStartsWith(words, {"drum", "kick", "snare", "beat", "perc", "808", "909"}))
        return "Drums";
    if (anyStartsWith(words, {"sampler", "sample", "kontakt", "sfz", "soundfont", "rompler"}))
        return "Sampler";
    if (anyStartsWith(words, {"orchestr", "string", "brass", "woodwind", "choir", "violin", "cello"}))
        return "Orchestral";
    // "fm" has to be a whole word: "FM Synth" holds it, but "FM8" becomes the single word "fm8"
    // and does not match it.
    if (anyStartsWith(words, {"synth", "wavetable", "modular", "analog", "poly"}) || anyIs(words, {"fm"}))
        return "Synth";
    return {};
}

juce::String automaticCategory(const juce::String& name, const juce::String& declaredCategory,
                               bool instrument, const juce::String& manufacturer)
{
    const auto categoryWords = splitNameWords(declaredCategory);
    // The maker's words are taken out of the name only, not out of the declared category. A name
    // made up of nothing else leaves no words, so the name rules find nothing.
    const auto makerWords = splitNameWords(manufacturer);
    juce::StringArray nameWords;
    // A maker whose name holds "tape" does not make its compressor a distortion.
    for (const auto& w : splitNameWords(name))
        if (!makerWords.contains(w))
            nameWords.add(w);

    // Instruments are settled before the LV2 table is consulted, because its categories are those
    // of effects. "Instrument|Sampler" is split at the bar and gives Sampler; plain "Instrument"
    // matches no rule and leaves the choice to the name.
    if (instrument)
    {
        if (auto c = guessInstrumentCategory(categoryWords); c.isNotEmpty())
            return c;
        if (auto c = guessInstrumentCategory(nameWords); c.isNotEmpty())
            return c;
        return "Other";
    }
    // An LV2 plug-in declares a class of a fixed tree, whose labels read wrongly as keywords: a
    // "Multiband EQ Plugin" is no multiband compressor, a "Spectral Plugin" no meter.
    if (const auto* lv2 = findLv2Class(declaredCategory))
    {
        // Tests for an empty literal. "Delay Plugin" returns Delay whatever the name says, while
        // "Simulator Plugin" has no category, so one named "Guitar Cabinet" becomes Amps and
        // Pedals through its name.
        if (*lv2->category != 0)
            return lv2->category;
        if (auto c = guessEffectCategory(nameWords); c.isNotEmpty())
            return c;
        // Returning here keeps the class label away from the keyword rules below.
        return "Specialized";
    }
    // These whole words outrank the keyword rules: "Fx|Mastering|Dynamics" is Specialized,
    // although "dynamics" would match further down. When several are present, the first in the
    // declared text decides.
    for (const auto& w : categoryWords)
    {
        if (w == "mastering" || w == "restoration")
            return "Specialized";
        if (w == "tools" || w == "generator" || w == "network" || w == "mono")
            return "Utility";
    }
    // "Fx|Reverb" is decided here, but "Fx" alone matches nothing and passes the choice on to the
    // name.
    if (auto c = guessEffectCategory(categoryWords); c.isNotEmpty())
        return c;
    if (auto c = guessEffectCategory(nameWords); c.isNotEmpty())
        return c;
    return "Specialized";
}
} // namespace PluginCategories
