#include "plugins/PluginCategories.h"

#include <initializer_list>
#include <vector>

namespace
{
using Keys = std::initializer_list<const char*>;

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
    return w.startsWith("eq") && w.substring(2).containsOnly("0123456789");
}
} // namespace

namespace PluginCategories
{
const juce::StringArray& effectCategoryNames()
{
    static const juce::StringArray names{
        "Amps and Pedals", "Delay",      "Distortion",    "Dynamics", "EQ",     "Filter",      "Imaging",
        "Metering",        "Modulation", "Multi Effects", "Pitch",    "Reverb", "Specialized", "Utility"};
    return names;
}

const juce::StringArray& instrumentCategoryNames()
{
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
        const auto p = i > 0 ? chars[i - 1] : (juce::juce_wchar) ' ';
        const auto n = i + 1 < length ? chars[i + 1] : (juce::juce_wchar) ' ';
        const bool upper = juce::CharacterFunctions::isUpperCase(c);
        if (upper && (juce::CharacterFunctions::isLowerCase(p) ||
                      (juce::CharacterFunctions::isUpperCase(p) && juce::CharacterFunctions::isLowerCase(n))))
            spaced << ' ';
        spaced << (juce::CharacterFunctions::isLetterOrDigit(c) ? c : (juce::juce_wchar) ' ');
    }
    juce::StringArray words;
    words.addTokens(spaced.toLowerCase(), " ", "");
    words.removeEmptyStrings();
    return words;
}

juce::String guessEffectCategory(const juce::StringArray& words)
{
    if (anyStartsWith(words, {"compress", "limit", "gate", "expand", "dynamic", "deess", "esser", "declip",
                              "clipper", "transient", "leveler", "leveller", "leveling", "duck", "multiband",
                              "maximi"}))
        return "Dynamics";
    for (const auto& w : words)
        if (isEqWord(w))
            return "EQ";
    if (anyStartsWith(words, {"reverb", "hall", "plate", "chamber", "convol"}))
        return "Reverb";
    for (const auto& w : words)
        if (w.endsWith("verb"))
            return "Reverb";
    if (anyStartsWith(words, {"delay", "echo", "slapback"}))
        return "Delay";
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
    if (anyIs(words, {"amp", "amps"}) || anyStartsWith(words, {"cab", "guitar", "pedal", "stomp", "rig"}))
        return "Amps and Pedals";
    if (anyIs(words, {"multi"}) || anyStartsWith(words, {"multieffect", "multifx", "strip"}))
        return "Multi Effects";
    if (anyStartsWith(words, {"utility", "gain", "trim", "mono", "mixer", "tool", "phase", "polarity",
                              "generator", "midi"}))
        return "Utility";
    return {};
}

juce::String guessInstrumentCategory(const juce::StringArray& words)
{
    if (anyStartsWith(words, {"drum", "kick", "snare", "beat", "perc", "808", "909"}))
        return "Drums";
    if (anyStartsWith(words, {"sampler", "sample", "kontakt", "sfz", "soundfont", "rompler"}))
        return "Sampler";
    if (anyStartsWith(words, {"orchestr", "string", "brass", "woodwind", "choir", "violin", "cello"}))
        return "Orchestral";
    if (anyStartsWith(words, {"synth", "wavetable", "modular", "analog", "poly"}) || anyIs(words, {"fm"}))
        return "Synth";
    return {};
}

juce::String automaticCategory(const juce::String& name, const juce::String& declaredCategory,
                               bool instrument, const juce::String& manufacturer)
{
    const auto categoryWords = splitNameWords(declaredCategory);
    const auto makerWords = splitNameWords(manufacturer);
    juce::StringArray nameWords;
    // A maker whose name holds "tape" does not make its compressor a distortion.
    for (const auto& w : splitNameWords(name))
        if (!makerWords.contains(w))
            nameWords.add(w);

    if (instrument)
    {
        if (auto c = guessInstrumentCategory(categoryWords); c.isNotEmpty())
            return c;
        if (auto c = guessInstrumentCategory(nameWords); c.isNotEmpty())
            return c;
        return "Other";
    }
    for (const auto& w : categoryWords)
    {
        if (w == "mastering" || w == "restoration")
            return "Specialized";
        if (w == "tools" || w == "generator" || w == "network" || w == "mono")
            return "Utility";
    }
    if (auto c = guessEffectCategory(categoryWords); c.isNotEmpty())
        return c;
    if (auto c = guessEffectCategory(nameWords); c.isNotEmpty())
        return c;
    return "Specialized";
}
} // namespace PluginCategories
