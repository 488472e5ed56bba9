// The settings record's stored form: its writer and its reader, with the conversion of older data.
#include "mixer/ChannelSettings.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "effects/framework/EffectRegistry.h"
#include "effects/framework/InsertEffect.h"

namespace
{
constexpr int firstHostedId = EffectRegistry::firstHostedTypeId;
/** Older data numbered the note lengths without the two shortest ones, which now come first. */
constexpr const char* currentNoteChoicesStart = "1/128|1/64|";
// The highest note choice after conversion: an old 5 becomes 7, while an old 20 stops at 21
// instead of 22.
constexpr int lastNoteChoice = 21;
/** Levels at or below this in data written before the fader reached -96 dB were the old floor. */
constexpr double oldFloorDb = -59.95;

// Tests the stored type, not the value: a double of 3.0, a bool or a text such as "3" is refused,
// and the field concerned keeps its default.
bool isInteger(const juce::var& v) noexcept
{
    return v.isInt() || v.isInt64();
}

bool isNumber(const juce::var& v) noexcept
{
    // Infinity passes here, and the limits applied by the caller then bring it into range. NaN
    // must be stopped because comparing with it cannot.
    if (v.isDouble())
        return !std::isnan((double) v);
    return isInteger(v);
}

/** The framework's conversion to a 64-bit int, without its undefined cast of a huge or NaN double. */
juce::int64 toInt64(const juce::var& v) noexcept
{
    if (v.isDouble())
    {
        const double d = (double) v;
        if (std::isnan(d))
            return 0;
        // Just below 2^63, about 9.22e18, so the limited double still fits the target type.
        constexpr double lim = 9.0e18;
        return (juce::int64) juce::jlimit(-lim, lim, d);
    }
    if (v.isArray() || v.isObject() || v.isMethod() || v.isBinaryData())
        return 0;
    return (juce::int64) v;
}

int toInt(const juce::var& v) noexcept
{
    // Limits instead of cutting off the high bits: 4294967297 gives 2147483647, where a plain cast
    // would typically give 1 and pass for a valid id.
    return (int) std::clamp<juce::int64>(toInt64(v), std::numeric_limits<int>::min(),
                                         std::numeric_limits<int>::max());
}

/** The framework's conversion to double; NaN (typed or parsed) gives the fallback. */
double toDouble(const juce::var& v, double fallback) noexcept
{
    if (v.isArray() || v.isObject() || v.isMethod() || v.isBinaryData())
        return 0.0;
    const double d = (double) v;
    return std::isnan(d) ? fallback : d;
}

// Reads as many elements as both sides have. A missing key, or anything but an array, leaves out
// untouched, and a short array leaves its tail at the defaults. Callers name the template
// arguments because a lambda cannot be deduced as a std::function.
template <size_t n, typename Read>
void readArray(const juce::var& tree, const char* key, std::array<Read, n>& out,
               const std::function<void(const juce::var&, Read&)>& readElement)
{
    const auto* array = tree[key].getArray();
    if (array == nullptr)
        return;
    const int count = juce::jmin((int) n, array->size());
    for (int i = 0; i < count; ++i)
        readElement(array->getReference(i), out[(size_t) i]);
}

/** An extra key source as stored: a negative or unusable value is none (-1); ids end at 6000. */
int clampedKey(const juce::var& v) noexcept
{
    // Text is refused even when it holds digits, so "12" gives -1, while 7000 is lowered to 6000.
    if (!isNumber(v))
        return -1;
    const auto id = toInt64(v);
    return id < 0 ? -1 : (int) std::min<juce::int64>(id, 6000);
}

// Any value but an object leaves sc as it was. With an object every field is set, absent ones to
// the fallbacks given here.
void readFilterSc(const juce::var& value, ChannelSettings::FilterSc& sc)
{
    auto* object = value.getDynamicObject();
    if (object == nullptr)
        return;
    auto number = [object](const char* key, double fallback, double lo, double hi)
    {
        if (!object->hasProperty(key))
            return fallback;
        // The fallback replaces NaN before the limits apply. Other values outside the range move
        // to the nearest end, so an attack of 500 becomes 200.
        return juce::jlimit(lo, hi, toDouble(object->getProperty(key), fallback));
    };
    sc.src = object->hasProperty("src") ? juce::jlimit(0, 4999, toInt(object->getProperty("src"))) : 0;
    sc.amount = number("amount", 0.0, -100.0, 100.0);
    sc.range = number("range", 3.0, 0.5, 6.0);
    sc.thresh = number("thresh", -34.0, -60.0, 0.0);
    sc.attack = number("attack", 15.0, 1.0, 200.0);
    sc.release = number("release", 400.0, 10.0, 3000.0);
}

juce::var filterScToVar(const ChannelSettings::FilterSc& sc)
{
    auto* object = new juce::DynamicObject();
    object->setProperty("src", sc.src);
    object->setProperty("amount", sc.amount);
    object->setProperty("range", sc.range);
    object->setProperty("thresh", sc.thresh);
    object->setProperty("attack", sc.attack);
    object->setProperty("release", sc.release);
    // The var takes a counted reference to the new object, which is then freed with its last user.
    return juce::var(object);
}

template <typename T, size_t n> juce::var arrayToVar(const std::array<T, n>& values)
{
    juce::Array<juce::var> out;
    out.ensureStorageAllocated((int) n);
    for (const auto& v : values)
        out.add(juce::var(v));
    return juce::var(std::move(out));
}

// Shifts the stored note lengths of built-in effects past the two choices that now come first. Ids
// and parameters must both be read already, since the id tells which effect a slot's values belong
// to.
void convertNoteOrder(ChannelSettings& s, const ChannelSettings::EffectFactory& makeEffect)
{
    for (int slot = 0; slot < ChannelSettings::numInsertSlots; ++slot)
    {
        const int id = s.insertId[(size_t) slot];
        auto& stored = s.insertParams[(size_t) slot];
        // Skips slots with no built-in effect or no stored values, so no effect is built for them.
        if (id < 2 || id >= firstHostedId || stored.empty() || makeEffect == nullptr)
            continue;
        // Built only to ask which of its parameters are note choices. It is discarded at the end
        // of the turn.
        const auto scratch = makeEffect(id);
        if (scratch == nullptr)
            continue;
        // The stored list may be shorter or longer than the effect's parameters, so only positions
        // found in both are touched.
        const int count = juce::jmin(scratch->numParams(), (int) stored.size());
        for (int j = 0; j < count; ++j)
        {
            const auto& info = scratch->paramInfo(j);
            // The name alone is not enough: a choice list that does not begin with the two added
            // lengths kept its numbering, and shifting it would change the note.
            if (juce::String(info.name) == "Note" && info.choices != nullptr &&
                juce::String(info.choices).startsWith(currentNoteChoicesStart))
                stored[(size_t) j] = juce::jmin((double) lastNoteChoice, stored[(size_t) j] + 2.0);
        }
    }
}
} // namespace

// Writes every field, defaults included, in the form fromVar reads back. Slots and sends are
// stored by position, so empty ones are written too.
juce::var ChannelSettings::toVar(const ChannelSettings& s)
{
    auto* o = new juce::DynamicObject();
    o->setProperty("version", 1);
    // Tells fromVar that note choices are already in the current order. Without it each load would
    // move them up by two again.
    o->setProperty("noteOrder", 1);
    o->setProperty("inputId", s.inputId);
    o->setProperty("extraAppHashes", arrayToVar(s.extraAppHashes));
    o->setProperty("extraInputIds", arrayToVar(s.extraInputIds));
    o->setProperty("appMono", s.appMono);
    o->setProperty("inputGain", s.inputGain);
    o->setProperty("midiPort", s.midiPort);
    o->setProperty("midiChannel", s.midiChannel);
    o->setProperty("phase", s.phase);
    o->setProperty("hpf", s.hpf);
    o->setProperty("lpf", s.lpf);
    o->setProperty("hpfSc", filterScToVar(s.hpfSc));
    o->setProperty("lpfSc", filterScToVar(s.lpfSc));
    o->setProperty("outputId", s.outputId);
    o->setProperty("outputExtra", arrayToVar(s.outputExtra));
    o->setProperty("panValue", s.panValue);
    o->setProperty("panWidth", s.panWidth);
    o->setProperty("panMode", s.panMode);
    o->setProperty("fader", s.fader);
    // fromVar checks only that a number is here, not which one. Without it, a fader at -70 dB
    // would be taken for the old floor and become -96.
    o->setProperty("faderMin", -96.0);
    o->setProperty("meterSrc", s.meterSrc);
    o->setProperty("insertId", arrayToVar(s.insertId));
    o->setProperty("insertBypassed", arrayToVar(s.insertBypassed));
    juce::Array<juce::var> params;
    // An empty slot still adds an empty list, otherwise the lists after it would move to the wrong
    // slots.
    for (const auto& list : s.insertParams)
    {
        juce::Array<juce::var> values;
        values.ensureStorageAllocated((int) list.size());
        for (double v : list)
            values.add(v);
        params.add(juce::var(std::move(values)));
    }
    o->setProperty("insertParams", juce::var(std::move(params)));
    o->setProperty("insertNp", arrayToVar(s.insertNp));
    o->setProperty("fmt", 2);
    o->setProperty("insertPluginName", arrayToVar(s.insertPluginName));
    o->setProperty("insertPresetName", arrayToVar(s.insertPresetName));
    o->setProperty("insertPluginState", arrayToVar(s.insertPluginState));
    juce::Array<juce::var> keys;
    for (const auto& list : s.insertKeys)
    {
        juce::Array<juce::var> values;
        for (int k : list)
            values.add(k);
        keys.add(juce::var(std::move(values)));
    }
    o->setProperty("insertKeys", juce::var(std::move(keys)));
    o->setProperty("sendId", arrayToVar(s.sendId));
    o->setProperty("sendLevel", arrayToVar(s.sendLevel));
    o->setProperty("sendPre", arrayToVar(s.sendPre));
    o->setProperty("sendMuted", arrayToVar(s.sendMuted));
    return juce::var(o);
}

// Replaces whole top-level properties and keeps those the part does not name. Arrays are not
// merged, so a part with one send level replaces the entire list.
void ChannelSettings::layPartOver(juce::DynamicObject& stored, const juce::var& part)
{
    auto* given = part.getDynamicObject();
    if (given == nullptr)
        return;
    // Cloned so that nested arrays and objects are not shared, and a later change to the part
    // cannot reach the stored record.
    for (const auto& entry : given->getProperties())
        stored.setProperty(entry.name, entry.value.clone());
    // The stored keys went with the parameters just replaced. Once they are removed, fromVar
    // leaves the keys at their defaults instead of pairing them with the new values.
    if (given->hasProperty("insertParams") && !given->hasProperty("insertKeys"))
        stored.removeProperty("insertKeys");
}

ChannelSettings ChannelSettings::fromVar(const juce::var& tree)
{
    // Uses the registry's effects. The factory is called only for data without an integer
    // "noteOrder", so current data loads without building any effect.
    return fromVar(tree, [](int typeId) { return createEffect(typeId); });
}

// Starts from the defaults and replaces a field where the stored value is usable, so one bad entry
// does not cost the rest of the record. A value that is no object gives plain defaults.
ChannelSettings ChannelSettings::fromVar(const juce::var& v, const EffectFactory& makeEffect)
{
    ChannelSettings s;
    if (!v.isObject())
        return s;

    // Decided once, for the fader and the send levels alike.
    const bool oldFloor = !isNumber(v["faderMin"]);

    if (isInteger(v["inputId"]))
        s.inputId = toInt(v["inputId"]);
    // Read without a type check, so a missing value means false. The phase below needs a real bool
    // and otherwise keeps its default.
    s.appMono = (bool) v["appMono"];
    readArray<numExtraAppSources, int>(v, "extraAppHashes", s.extraAppHashes,
                                       [](const juce::var& e, int& out)
                                       {
                                           // An element that is no integer keeps its default and
                                           // still holds its place, so later ones do not move up.
                                           if (isInteger(e))
                                               out = toInt(e);
                                       });
    readArray<numExtraInputs, int>(v, "extraInputIds", s.extraInputIds,
                                   [](const juce::var& e, int& out)
                                   {
                                       if (isInteger(e))
                                           out = toInt(e);
                                   });
    if (v["phase"].isBool())
        s.phase = (bool) v["phase"];
    if (isNumber(v["hpf"]))
        s.hpf = juce::jlimit(20.0, 20000.0, (double) v["hpf"]);
    if (isNumber(v["lpf"]))
        s.lpf = juce::jlimit(20.0, 20000.0, (double) v["lpf"]);
    readFilterSc(v["hpfSc"], s.hpfSc);
    readFilterSc(v["lpfSc"], s.lpfSc);
    if (isInteger(v["outputId"]))
        s.outputId = toInt(v["outputId"]);
    // Negative ids become 0, the mark of an unused extra output.
    readArray<numExtraOutputs, int>(v, "outputExtra", s.outputExtra,
                                    [](const juce::var& e, int& out) { out = juce::jmax(0, toInt(e)); });
    if (isNumber(v["inputGain"]))
        s.inputGain = juce::jlimit(-24.0, 6.0, (double) v["inputGain"]);
    if (v["midiPort"].isString())
        s.midiPort = v["midiPort"].toString();
    if (isInteger(v["midiChannel"]))
        s.midiChannel = juce::jlimit(0, 16, toInt(v["midiChannel"]));
    if (isNumber(v["panValue"]))
        s.panValue = juce::jlimit(-100.0, 100.0, (double) v["panValue"]);
    if (isNumber(v["panWidth"]))
        s.panWidth = juce::jlimit(0.0, 100.0, (double) v["panWidth"]);
    if (isInteger(v["panMode"]))
        s.panMode = toInt64(v["panMode"]) > 0 ? 1 : 0;
    if (isNumber(v["fader"]))
        s.fader = juce::jlimit(-96.0, 6.0, (double) v["fader"]);
    // Comes after the limits: a stored -60 becomes -96, while -59.9 was a real setting and stays.
    if (oldFloor && s.fader <= oldFloorDb)
        s.fader = -96.0;
    if (isInteger(v["meterSrc"]))
        s.meterSrc = juce::jlimit(0, 2, toInt(v["meterSrc"]));

    readArray<numInsertSlots, int>(v, "insertId", s.insertId,
                                   [](const juce::var& e, int& out)
                                   {
                                       // Zero, negative and unreadable ids become 1, which lies
                                       // below the ids convertNoteOrder builds effects for. Huge
                                       // ones stop at the largest int instead of wrapping to a
                                       // negative.
                                       const auto id = toInt64(e);
                                       out = id > 0 ? (int) std::min<juce::int64>(id, 2147483647) : 1;
                                   });
    readArray<numInsertSlots, bool>(v, "insertBypassed", s.insertBypassed,
                                    [](const juce::var& e, bool& out) { out = (bool) e; });
    if (const auto* slots = v["insertParams"].getArray())
    {
        for (int i = 0; i < juce::jmin(numInsertSlots, slots->size()); ++i)
        {
            const auto* values = slots->getReference(i).getArray();
            // Skipping leaves this slot's list as it is, and the next list still goes to its own
            // slot.
            if (values == nullptr)
                continue;
            auto& list = s.insertParams[(size_t) i];
            // Limits how much a damaged or oversized record can make the reader allocate.
            const int count = juce::jmin(values->size(), maxStoredInsertValues);
            list.reserve((size_t) count);
            // NaN holds the place of a value that cannot be used. Leaving it out would move every
            // later value to the wrong parameter.
            for (int j = 0; j < count; ++j)
                list.push_back(toDouble(values->getReference(j), std::numeric_limits<double>::quiet_NaN()));
        }
    }
    readArray<numInsertSlots, int>(v, "insertNp", s.insertNp,
                                   [](const juce::var& e, int& out) { out = juce::jmax(0, toInt(e)); });
    // Has to follow the reading of both insertId and insertParams, which it combines.
    if (!isInteger(v["noteOrder"]))
        convertNoteOrder(s, makeEffect);

    auto readText = [](const juce::var& e, juce::String& out) { out = e.toString(); };
    readArray<numInsertSlots, juce::String>(v, "insertPluginName", s.insertPluginName, readText);
    readArray<numInsertSlots, juce::String>(v, "insertPresetName", s.insertPresetName, readText);
    readArray<numInsertSlots, juce::String>(v, "insertPluginState", s.insertPluginState, readText);
    readArray<numInsertSlots, std::vector<int>>(
        v, "insertKeys", s.insertKeys,
        [](const juce::var& e, std::vector<int>& out)
        {
            const auto* values = e.getArray();
            // No list and an empty list mean the same: the slot's keys stay at their default,
            // rather than becoming a full list of -1.
            if (values == nullptr || values->isEmpty())
                return;
            // A list that has entries is brought to full length, so a stored single 7 gives 7
            // followed by -1 for each remaining source.
            out.assign((size_t) InsertEffect::numExtraKeySources, -1);
            const int count = juce::jmin(values->size(), (int) InsertEffect::numExtraKeySources);
            for (int k = 0; k < count; ++k)
                out[(size_t) k] = clampedKey(values->getReference(k));
        });

    readArray<numSendSlots, int>(v, "sendId", s.sendId,
                                 [](const juce::var& e, int& out)
                                 {
                                     const auto id = toInt64(e);
                                     // The same rule as for insert ids, with 8999 as the upper
                                     // end: 0 gives 1, and 12000 gives 8999.
                                     out = id > 0 ? (int) std::min<juce::int64>(id, 8999) : 1;
                                 });
    readArray<numSendSlots, double>(v, "sendLevel", s.sendLevel,
                                    [](const juce::var& e, double& out)
                                    { out = juce::jlimit(-96.0, 12.0, toDouble(e, -96.0)); });
    // Must run after the levels are read. In older data a send at -60 meant silence, and it would
    // otherwise come back as a faint signal.
    if (oldFloor)
        for (auto& level : s.sendLevel)
            if (level <= oldFloorDb)
                level = -96.0;
    readArray<numSendSlots, bool>(v, "sendPre", s.sendPre,
                                  [](const juce::var& e, bool& out) { out = (bool) e; });
    readArray<numSendSlots, bool>(v, "sendMuted", s.sendMuted,
                                  [](const juce::var& e, bool& out) { out = (bool) e; });
    return s;
}
