/*
 * Turns port numbers and routing ids into the text shown to the user, and keeps the user's own
 * names for ports. An id is first decoded by IoRouting into a kind and an index; hardware ports
 * and groups then go through namedPort, which prefers the custom name over the device's channel
 * name and that over a numbered one. Custom names live in one map under short text keys, which is
 * also the form written to JSON. The host, when set, translates words and supplies names of its
 * own, so each use of it is guarded. Loading from JSON does not notify the host, whereas setName
 * and rename do.
 */
#include "engine/IoNames.h"

#include "engine/EngineHost.h"
#include "engine/IoRouting.h"
#include "engine/OutsideJson.h"

namespace
{
// Trimming comes before cutting, so leading blanks use up none of the length. A name of blanks
// alone comes out empty, which the callers treat as a request to erase.
juce::String cut(const juce::String& name, int length)
{
    return name.trim().substring(0, length);
}
} // namespace

// Builds one name from the device's names for channels 2n-1 and 2n, trying the shortest form
// first. If either channel is unnamed, the pair falls back to its numbered name.
juce::String IoNames::pairName(int kind, int n) const
{
    const bool isInput = kind == inputPair;
    const auto left = hardwareChannelName(isInput, 2 * n - 1);
    const auto right = hardwareChannelName(isInput, 2 * n);
    if (left.isEmpty() || right.isEmpty())
        return numberedName(kind, n);
    if (left == right)
        return left;

    juce::String stemL, stemR;
    int numberL = 0, numberR = 0;
    // The stems must match and the numbers must follow each other: "capture_3" and "capture_4"
    // give "capture_3-4", while "capture_3" and "capture_5" go on to the forms below.
    if (trailingNumber(left, stemL, numberL) && trailingNumber(right, stemR, numberR) && stemL == stemR &&
        numberR == numberL + 1)
        return stemL + juce::String(numberL) + "-" + juce::String(numberR);

    const auto sideL = sideStem(left, "L");
    const auto sideR = sideStem(right, "R");
    // sideStem returns the name unchanged when it finds no side letter, so the last test demands
    // that one was really removed. "Mic" and "Mic R" share the stem "Mic" but still show as "Mic /
    // Mic R".
    if (sideL.isNotEmpty() && sideL == sideR && sideL != left)
        return sideL;
    return left + " / " + right;
}

juce::String IoNames::namedPort(int kind, int n) const
{
    const auto custom = customName(kind, n);
    return custom.isNotEmpty() ? custom : portName(kind, n);
}

// The prefix array is indexed by kind, so its order must follow the values of PortKind. These keys
// are saved with the names, so a changed prefix would leave names already stored unfound.
juce::String IoNames::key(int kind, int n)
{
    static const char* const prefixes[] = {"im", "ip", "om", "op", "b", "g"};
    if (kind < 0 || kind > 5)
        return {};
    return juce::String(prefixes[kind]) + ":" + juce::String(n);
}

// Uses find because operator[] would add an empty entry for every port asked about, and the map
// must hold no empty names.
juce::String IoNames::customName(int kind, int n) const
{
    const auto it = portNames.find(key(kind, n));
    return it != portNames.end() ? it->second : juce::String();
}

juce::String IoNames::tr(const juce::String& english) const
{
    return answerer != nullptr ? answerer->translate(english) : english;
}

void IoNames::notifyChanged()
{
    if (answerer != nullptr)
        answerer->ioNamesChanged();
}

// An empty result erases the entry instead of storing it, which lets customName use an empty
// string to mean that the port has no name.
void IoNames::setNameQuietly(int kind, int n, const juce::String& name)
{
    const auto k = key(kind, n);
    const auto v = cut(name, maxNameLength);
    if (v.isNotEmpty())
        portNames[k] = v;
    else
        portNames.erase(k);
}

void IoNames::setName(int kind, int n, const juce::String& name)
{
    setNameQuietly(kind, n, name);
    notifyChanged();
}

// Naming pair 2 "Drums" also names mono port 3 "Drums L" and mono port 4 "Drums R". The base is
// cut to 22 characters so that the two-character suffix still fits within 24. Kinds other than
// pairs are handled by setName alone.
void IoNames::rename(int kind, int n, const juce::String& name)
{
    if (kind != inputPair && kind != outputPair)
    {
        setName(kind, n, name);
        return;
    }

    // Must be read before the pair's new name is stored, since the clearing branch below needs the
    // old name to recognise the halves made from it.
    const auto old = customName(kind, n);
    const auto base = cut(name, maxPairBaseLength);
    // The host is told once, after the pair and both its halves are named.
    setNameQuietly(kind, n, name);
    const int monoKind = kind == inputPair ? inputMono : outputMono;
    const std::pair<int, const char*> halves[] = {{2 * n - 1, " L"}, {2 * n, " R"}};
    for (const auto& [m, suffix] : halves)
    {
        // On clearing, a half loses its name only if it still equals the old base plus its suffix.
        // The old name is cut to 22 characters here too, as a pair name may itself have 24.
        if (base.isNotEmpty())
            setNameQuietly(monoKind, m, base + suffix);
        else if (old.isNotEmpty() && customName(monoKind, m) == old.substring(0, maxPairBaseLength) + suffix)
            setNameQuietly(monoKind, m, {});
    }
    notifyChanged();
}

namespace
{
// Text that is not a JSON object gives an empty map, and empty values are dropped to keep the rule
// that stored names are never empty. Lengths are left as they are.
std::map<juce::String, juce::String> namesOf(const juce::String& text)
{
    std::map<juce::String, juce::String> names;
    const auto parsed = OutsideJson::parse(text);
    if (auto* o = parsed.getDynamicObject())
        for (const auto& p : o->getProperties())
        {
            const auto value = p.value.toString();
            if (value.isNotEmpty())
                names[p.name.toString()] = value;
        }
    return names;
}

juce::String jsonOf(const std::map<juce::String, juce::String>& names)
{
    // The var built from this pointer takes shared ownership of the object, so nothing has to
    // delete it.
    auto* o = new juce::DynamicObject();
    for (const auto& [k, v] : names)
        o->setProperty(k, v);
    return juce::JSON::toString(juce::var(o), true);
}
} // namespace

juce::String IoNames::toJson() const
{
    return jsonOf(portNames);
}

void IoNames::fromJson(const juce::String& text)
{
    portNames = namesOf(text);
}

// Only ports 1 to names.size() are touched. With the prefix "im" and the entries "Kick" and "",
// "im:1" is set, "im:2" is removed and "im:3" keeps what it had.
juce::String IoNames::jsonWithNames(const juce::String& text, int kind, const juce::StringArray& names)
{
    auto stored = namesOf(text);
    for (int n = 1; n <= names.size(); ++n)
    {
        const auto k = key(kind, n);
        if (const auto v = cut(names[n - 1], maxNameLength); v.isNotEmpty())
            stored[k] = v;
        else
            stored.erase(k);
    }
    return jsonOf(stored);
}

juce::String IoNames::hardwareChannelName(bool isInput, int n) const
{
    const auto& names = isInput ? hardwareInputNames : hardwareOutputNames;
    // Ports count from 1 and the array from 0. An empty result, whether from the switch being off
    // or a number out of range, sends callers to the numbered name.
    if (!namesFollowHardware || n < 1 || n > names.size())
        return {};
    return names[n - 1];
}

// Leaves custom names out on purpose of comparison: namedPort checks those first, and
// compactPortName needs the default name by itself.
juce::String IoNames::portName(int kind, int n) const
{
    switch (kind)
    {
        case inputMono:
        case outputMono:
        {
            const auto device = hardwareChannelName(kind == inputMono, n);
            return device.isNotEmpty() ? device : numberedName(kind, n);
        }
        case inputPair:
        case outputPair:
            return pairName(kind, n);
        case bus:
            return "Bus " + juce::String(n);
        case group:
            return "Group " + juce::String(n);
        default:
            return {};
    }
}

// A pair shows the channels it covers, so input pair 2 gives "In 3-4".
juce::String IoNames::numberedName(int kind, int n) const
{
    const bool isInput = kind == inputMono || kind == inputPair;
    const auto prefix = isInput ? juce::String("In ") : tr("Out ");
    switch (kind)
    {
        case inputMono:
        case outputMono:
            return prefix + juce::String(n);
        case inputPair:
        case outputPair:
            return prefix + juce::String(2 * n - 1) + "-" + juce::String(2 * n);
        default:
            return {};
    }
}

juce::String IoNames::compactPortName(int kind, int n) const
{
    // The range test relies on the four hardware kinds having neighbouring values from inputMono
    // to outputPair.
    if (kind < inputMono || kind > outputPair || customName(kind, n).isNotEmpty())
        return {};
    const auto numbered = numberedName(kind, n);
    return portName(kind, n) != numbered ? numbered : juce::String();
}

juce::String IoNames::compactSourceName(int sourceId) const
{
    int i = 0;
    const auto kind = IoRouting::decodeSource(sourceId, i);
    if (kind != IoRouting::SourceKind::inputMono && kind != IoRouting::SourceKind::inputPair)
        return {};
    return compactPortName(IoRouting::portOf(kind), i);
}

juce::String IoNames::compactDestinationName(int destinationId) const
{
    int i = 0;
    const auto kind = IoRouting::decodeDestination(destinationId, i);
    if (kind != IoRouting::DestinationKind::outputMono && kind != IoRouting::DestinationKind::outputPair)
        return {};
    return compactPortName(IoRouting::portOf(kind), i);
}

// Buses up to 256 can carry a custom name. Those above are sum buses, named by the host when its
// list holds the number; otherwise they count afresh, so bus 257 becomes "Sum 1".
juce::String IoNames::busName(int n) const
{
    if (n <= IoRouting::numUserBuses)
    {
        const auto custom = customName(bus, n);
        return custom.isNotEmpty() ? custom : tr("Bus ") + juce::String(n);
    }
    if (auto* h = answerer)
        for (const auto& [number, name] : h->sumBuses())
            if (number == n)
                return name;
    return "Sum " + juce::String(n - IoRouting::numUserBuses);
}

// An id that matches no range decodes as master 1, so it shows that master's name rather than an
// empty text.
juce::String IoNames::destinationName(int id) const
{
    int i = 0;
    const auto kind = IoRouting::decodeDestination(id, i);
    switch (kind)
    {
        case IoRouting::DestinationKind::master:
        {
            auto* h = answerer;
            const auto hosted = h != nullptr ? h->masterName(i) : juce::String();
            if (hosted.isNotEmpty())
                return hosted;
            return i == 1 ? tr("Master") : tr("Master ") + juce::String(i);
        }
        case IoRouting::DestinationKind::group:
        case IoRouting::DestinationKind::outputMono:
        case IoRouting::DestinationKind::outputPair:
            return namedPort(IoRouting::portOf(kind), i);
        case IoRouting::DestinationKind::bus:
            return busName(i);
        case IoRouting::DestinationKind::none:
            return "- None -";
        case IoRouting::DestinationKind::jamSend:
            return jamSendName;
        case IoRouting::DestinationKind::outputRouter:
        {
            auto name = tr("Output Router ") + juce::String(i);
            auto* h = answerer;
            const auto device = h != nullptr ? h->deviceOutName(i) : juce::String();
            if (device.isNotEmpty())
                name << ": " << device;
            return name;
        }
    }
    return {};
}

juce::String IoNames::sourceName(int id) const
{
    int i = 0;
    const auto kind = IoRouting::decodeSource(id, i);
    switch (kind)
    {
        case IoRouting::SourceKind::inputMono:
        case IoRouting::SourceKind::inputPair:
            return namedPort(IoRouting::portOf(kind), i);
        case IoRouting::SourceKind::bus:
            return busName(i);
        case IoRouting::SourceKind::samplePads:
            return "Sample Pads";
        case IoRouting::SourceKind::mediaPlayer:
            return "Media";
        case IoRouting::SourceKind::application:
            return appSourceName(i);
        case IoRouting::SourceKind::auxChannel:
        {
            auto* h = answerer;
            return h != nullptr ? h->auxName(i) : "Aux " + juce::String(i);
        }
        case IoRouting::SourceKind::jamPeer:
        {
            // Slots 0 to 15 are single people and 16 is the whole room. A person without a name is
            // counted from 1, so slot 0 reads "person 1".
            if (i >= 16)
                return tr("Veyra: Everyone");
            auto* h = answerer;
            const auto peer = h != nullptr ? h->jamPeerName(i) : juce::String();
            return tr("Veyra: ") + (peer.isNotEmpty() ? peer : tr("person ") + juce::String(i + 1));
        }
        case IoRouting::SourceKind::none:
            break;
    }
    return tr("None");
}

// The index decoded from an application id is the application code itself, because that range
// starts at index 0; it can therefore be looked up directly in appInputs.
juce::String IoNames::appSourceName(int code) const
{
    const auto it = appInputs.find(code);
    if (it == appInputs.end())
        return tr("Application (unknown)");
    return it->second.running ? it->second.name : it->second.name + tr(" (not running)");
}

juce::String IoNames::appInputsToJson() const
{
    auto* o = new juce::DynamicObject();
    for (const auto& [code, app] : appInputs)
    {
        auto* entry = new juce::DynamicObject();
        entry->setProperty("key", app.key);
        entry->setProperty("name", app.name);
        o->setProperty(juce::String(code), juce::var(entry));
    }
    return juce::JSON::toString(juce::var(o), true);
}

void IoNames::appInputsFromJson(const juce::String& text)
{
    const auto parsed = OutsideJson::parse(text);
    auto* o = parsed.getDynamicObject();
    // Unlike fromJson, unreadable text leaves the entries already known untouched.
    if (o == nullptr)
        return;
    for (const auto& p : o->getProperties())
    {
        const auto appKey = p.value["key"].toString();
        if (appKey.isEmpty())
            continue;
        // The code is worked out again from the key, and the code written as the property name is
        // ignored. An application already in the map is updated in place.
        auto& entry = appInputs[IoRouting::applicationCode(appKey)];
        entry.key = appKey;
        entry.name = p.value["name"].toString();
        entry.running = false;
    }
}

// Counts digits back from the end: "capture_12" gives "capture_" and 12. With no digits, or more
// than four, it returns false and leaves both outputs unchanged.
bool IoNames::trailingNumber(const juce::String& name, juce::String& stem, int& number)
{
    int digits = 0;
    const int length = name.length();
    while (digits < length && name[length - 1 - digits] >= '0' && name[length - 1 - digits] <= '9')
        ++digits;
    if (digits < 1 || digits > 4)
        return false;
    stem = name.dropLastCharacters(digits);
    number = name.getLastCharacters(digits).getIntValue();
    return true;
}

// The bare letter is tried last; tried first, it would turn "Mic-L" into "Mic-". The length test
// keeps a name that is only "L" from becoming empty. Any name ending in the letter matches, so
// pairName also requires the other side to give the same stem.
juce::String IoNames::sideStem(const juce::String& name, const juce::String& side)
{
    for (const char* separator : {" ", "-", "_", ""})
    {
        const auto ending = juce::String(separator) + side;
        if (name.endsWithIgnoreCase(ending) && name.length() > ending.length())
            return name.dropLastCharacters(ending.length()).trim();
    }
    return name;
}
