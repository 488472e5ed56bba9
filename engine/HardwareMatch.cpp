/*
 * Looks for stored audio devices among those present now, and reduces device names to the part
 * that survives a re-plug. The matchers share one convention: given a text and a position, they
 * return the end of what they recognise there, or npos, so withoutAll can cut out any of them.
 * stablePart runs its steps in a fixed order, because removing a card id is what leaves a pair of
 * brackets empty. matchAvailableHardware tries exact name, display name and stable part in turn
 * for one stored device before it goes on to the next.
 */
#include "engine/HardwareMatch.h"

#include <algorithm>
#include <string>

namespace
{
bool isDigit(char c) noexcept
{
    return c >= '0' && c <= '9';
}

// Bytes of non-ASCII UTF-8 characters fall outside these ranges, so they count as a word boundary.
bool isWordChar(char c) noexcept
{
    return isDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

bool isSpace(char c) noexcept
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

char asciiLower(char c) noexcept
{
    return c >= 'A' && c <= 'Z' ? (char) (c - 'A' + 'a') : c;
}

size_t digitsEnd(const std::string& s, size_t at)
{
    while (at < s.size() && isDigit(s[at]))
        ++at;
    return at;
}

size_t spacesEnd(const std::string& s, size_t at)
{
    while (at < s.size() && isSpace(s[at]))
        ++at;
    return at;
}

/** The end of `word` at `at` in any case, or npos. */
size_t wordEnd(const std::string& s, size_t at, const char* word)
{
    // Only the text is lowered, so `word` has to be given in lower case.
    for (; *word != 0; ++word, ++at)
        if (at >= s.size() || asciiLower(s[at]) != *word)
            return std::string::npos;
    return at;
}

/** "card 3" or "dev 2" from `at`: the number a whole word, the name at a word's start, any case. */
size_t numberedWordAt(const std::string& s, size_t at, size_t afterName)
{
    if (afterName == std::string::npos || (at > 0 && isWordChar(s[at - 1])))
        return std::string::npos;
    // At most one space may stand before the number: "card 3" and "card3" match, "card  3" does
    // not. "discard 3" fails on the letter before the name, and "card 3rd" on the letter after the
    // digits.
    size_t end = afterName < s.size() && s[afterName] == ' ' ? afterName + 1 : afterName;
    const size_t digits = digitsEnd(s, end);
    if (digits == end || (digits < s.size() && isWordChar(s[digits])))
        return std::string::npos;
    return digits;
}

/** The end of an ALSA card or device number at `at` ("hw:2,0", "plughw:1", "card 3", "device 1"), or
    npos. */
size_t plugIdAt(const std::string& s, size_t at)
{
    size_t hw = wordEnd(s, at, "plug");
    hw = wordEnd(s, hw == std::string::npos ? at : hw, "hw:");
    if (hw != std::string::npos)
    {
        size_t end = digitsEnd(s, hw);
        if (end > hw)
        {
            // A comma is taken only when a digit follows: "hw:2,0" is consumed whole, while "hw:2,
            // USB" ends after the 2 and keeps its comma.
            while (end + 1 < s.size() && s[end] == ',' && isDigit(s[end + 1]))
                end = digitsEnd(s, end + 1);
            return end;
        }
    }
    if (const size_t card = numberedWordAt(s, at, wordEnd(s, at, "card")); card != std::string::npos)
        return card;
    // "ice" is optional, so "dev 2" and "device 2" both reach the number check with the right
    // start.
    size_t dev = wordEnd(s, at, "dev");
    if (dev != std::string::npos)
        if (const size_t device = wordEnd(s, dev, "ice"); device != std::string::npos)
            dev = device;
    return numberedWordAt(s, at, dev);
}

/** The end of a pair of brackets holding nothing but spaces and at most one ',' or ';' at `at`, or
    npos. */
size_t emptyBracketsAt(const std::string& s, size_t at)
{
    // Reads s[at] without a check; withoutAll calls it with `at` inside the text.
    const char open = s[at];
    if (open != '(' && open != '[')
        return std::string::npos;
    size_t end = spacesEnd(s, at + 1);
    if (end < s.size() && (s[end] == ',' || s[end] == ';'))
        end = spacesEnd(s, end + 1);
    return end < s.size() && s[end] == (open == '(' ? ')' : ']') ? end + 1 : std::string::npos;
}

/** The text without every match of `matchAt`, leftmost first. */
std::string withoutAll(const std::string& s, size_t (*matchAt)(const std::string&, size_t))
{
    // A matcher must return an end beyond `at`, or this loop would not advance. It sees the
    // original text, so its look back at the previous character may land in a part already cut
    // out.
    std::string out;
    out.reserve(s.size());
    for (size_t at = 0; at < s.size();)
    {
        if (const size_t end = matchAt(s, at); end != std::string::npos)
            at = end;
        else
            out += s[at++];
    }
    return out;
}

/** True when the text from `at` is nothing but duplicate counters (" #2", " (2)"), at least one. */
bool onlyCountersFrom(const std::string& s, size_t at)
{
    if (at >= s.size())
        return false;
    while (at < s.size())
    {
        if (at + 2 >= s.size() || s[at] != ' ')
            return false;
        const bool hash = s[at + 1] == '#';
        if (!hash && s[at + 1] != '(')
            return false;
        const size_t digits = digitsEnd(s, at + 2);
        if (digits == at + 2)
            return false;
        at = digits;
        if (!hash)
        {
            if (at >= s.size() || s[at] != ')')
                return false;
            ++at;
        }
    }
    return true;
}

std::string withoutTrailingCounters(const std::string& s)
{
    // Scanning from the left finds the longest run of counters: "USB #2 (3)" is cut at index 3,
    // which drops both at once.
    for (size_t at = 0; at < s.size(); ++at)
        if (onlyCountersFrom(s, at))
            return s.substr(0, at);
    return s;
}

std::string spacesJoined(const std::string& s)
{
    std::string out;
    out.reserve(s.size());
    for (size_t at = 0; at < s.size();)
    {
        if (isSpace(s[at]))
        {
            out += ' ';
            at = spacesEnd(s, at);
        }
        else
            out += s[at++];
    }
    return out;
}
} // namespace

namespace HardwareNames
{
juce::String stablePart(const juce::String& name)
{
    // On the UTF-8 bytes: the parts looked for are plain ASCII, other characters pass as they are.
    auto s = withoutAll(name.toStdString(), plugIdAt);
    s = withoutAll(s, emptyBracketsAt);
    // "USB Audio (hw:2,0) #2" has become "USB Audio  #2" here; the counter goes, and trimming and
    // lower case then give "usb audio".
    s = spacesJoined(withoutTrailingCounters(s));
    return juce::String(s).trimCharactersAtStart(" ,;:-").trimCharactersAtEnd(" ,;:-").toLowerCase();
}
} // namespace HardwareNames

HardwareMatch matchAvailableHardware(const HardwareSetup& stored,
                                     const std::vector<VellCables::Device>& present)
{
    HardwareMatch match;
    // A present device is handed out once, so two stored interfaces with the same stable part get
    // two different devices.
    std::vector<bool> taken(present.size(), false);
    auto findBy = [&](auto&& same) -> int
    {
        for (size_t i = 0; i < present.size(); ++i)
            if (!taken[i] && same(present[i]))
                return (int) i;
        return -1;
    };
    juce::String masterName;
    for (const auto& device : stored.devices)
    {
        int at = findBy([&](const VellCables::Device& d) { return d.name == device.name; });
        if (at < 0)
            at = findBy([&](const VellCables::Device& d)
                        { return d.displayName.isNotEmpty() && d.displayName == device.name; });
        if (at < 0)
        {
            // A name such as "hw:1,0" has nothing left after stripping. Without the check for
            // empty it would match any other device whose name also strips to nothing.
            const auto stable = HardwareNames::stablePart(device.name);
            if (stable.isNotEmpty())
                at = findBy([&](const VellCables::Device& d)
                            { return HardwareNames::stablePart(d.name) == stable; });
        }
        if (at < 0)
        {
            match.missing.add(device.name);
            continue;
        }
        taken[(size_t) at] = true;
        const auto& found = present[(size_t) at];
        match.usable.devices.push_back({found.name, found.numInputs, found.numOutputs});
        // The master is compared by its stored name but kept under the present one, which may
        // differ after a re-plug.
        if (device.name == stored.master)
            masterName = found.name;
    }
    if (!match.usable.devices.empty())
        match.usable.master = masterName.isNotEmpty() ? masterName : match.usable.devices.front().name;
    return match;
}
