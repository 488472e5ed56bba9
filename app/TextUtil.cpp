/*
 * Turns all-capital headings into title case while leaving abbreviations from a fixed list alone;
 * it splits the text at blanks, tests each word and joins the result again.
 */
#include "app/TextUtil.h"

#include <array>
#include <string_view>

namespace
{
constexpr std::array<std::string_view, 49> keptCapitals = {
    "MIDI", "PDC", "LUFS", "REC", "M",   "S",     "EQ",   "FX",  "BPM",  "CPU", "RTT",  "USB", "DAW",
    "VCA",  "LFO", "RMS",  "PCM", "UI",  "VU",    "DB",   "HPF", "LPF",  "INV", "SC",   "GR",  "MS",
    "ASIO", "XR",  "CC",   "MTC", "MMC", "SPP",   "LRN",  "PAD", "VSTI", "VST", "VST3", "AU",  "OSC",
    "QR",   "PIN", "RTA",  "THD", "LTC", "SMPTE", "ADSR", "I",   "II",   "III",
};

bool isKeptCapital(const juce::String& word)
{
    const auto utf8 = word.toStdString();
    for (auto kept : keptCapitals)
        if (kept == utf8)
            return true;
    return false;
}

bool isCapitalWord(const juce::String& word)
{
    if (word.length() < 2)
        return false;
    // Only A to Z pass, so a digit, sign or accented capital leaves the whole word as it is.
    for (auto p = word.getCharPointer(); !p.isEmpty(); ++p)
        if (*p < 'A' || *p > 'Z')
            return false;
    return true;
}
} // namespace

juce::String TextUtil::headingCase(const juce::String& text)
{
    // Text equal to its own lower case has no letters to change, for example "12 / 4".
    if (text.isEmpty() || text != text.toUpperCase() || text == text.toLowerCase())
        return text;

    juce::StringArray words;
    words.addTokens(text, " ", "");

    for (auto& word : words)
        if (isCapitalWord(word) && !isKeptCapital(word))
            word = word.substring(0, 1) + word.substring(1).toLowerCase();

    return words.joinIntoString(" ");
}
