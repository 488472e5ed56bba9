/*
 * Turns channel, effect and pad state into trees of short-keyed objects that can be written as
 * JSON. Every builder only reads what it is handed and returns a new object, so nothing is shared
 * between calls. An effect's bypass comes from the channel state and is not asked of the effect,
 * which is why insertObject takes it as an argument and insertBypassed finds it by slot.
 */
#include "webremote/ui/RemoteStateDocument.h"

#include "app/Lang.h"
#include "effects/framework/InsertEffect.h"
#include "pads/PadState.h"

#include <cmath>

namespace
{
/** Ties to even, as the control page expects. */
double roundTenth(double x)
{
    // Only exact halves are ties: 0.25 becomes 2.5, then 2, giving 0.2, while 0.75 becomes 7.5,
    // then 8, giving 0.8.
    return std::nearbyint(x * 10.0) / 10.0;
}

/** The pad palette by colour number, and the default number for each place of a bank. */
constexpr const char* padColours[] = {"C0392B", "E67E22", "D4AC0D", "27AE60",
                                      "16A085", "2980B9", "8E44AD", "C2185B"};
constexpr int padPlaceColour[] = {0, 1, 2, 3, 4, 5, 6, 7, 0, 2, 4, 6, 1, 3, 5, 7};

/** Effects with this many parameters or more are too big for a phone's list. */
constexpr int firstBigParamCount = 91;
} // namespace

juce::var RemoteStateDocument::channelObject(const MixerModel::ChannelState& state)
{
    auto* o = new juce::DynamicObject();
    // The var takes its reference at once and owns the object; the raw pointer only fills it.
    juce::var result(o);
    o->setProperty("t", state.type);
    o->setProperty("i", state.number);
    o->setProperty("n", state.name);
    o->setProperty("mute", state.mute);
    o->setProperty("solo", state.solo);
    o->setProperty("fader", state.faderDb);
    o->setProperty("pan", juce::roundToInt(state.pan));
    o->setProperty("gn", roundTenth(state.inputGainDb));
    o->setProperty("sf", state.safe);
    o->setProperty("ph", state.phase);
    // Rounded meters give the same text while a level stays within one tenth, and
    // WebRemote::setStateJson raises its version only for a text that differs.
    o->setProperty("m0", roundTenth(state.meterDb[0]));
    o->setProperty("m1", roundTenth(state.meterDb[1]));
    juce::Array<juce::var> inserts, sends;
    for (const auto& insert : state.inserts)
    {
        auto* item = new juce::DynamicObject();
        // The slot travels with the item, since empty slots are left out and the list position
        // does not tell it.
        item->setProperty("s", insert.slot);
        item->setProperty("n", insert.missing ? Lang::tr("(missing) ") + insert.name : insert.name);
        item->setProperty("id", insert.typeId);
        item->setProperty("by", insert.bypassed);
        inserts.add(juce::var(item));
    }
    for (const auto& send : state.sends)
    {
        auto* item = new juce::DynamicObject();
        item->setProperty("s", send.slot);
        item->setProperty("n", send.name);
        item->setProperty("db", roundTenth(send.levelDb));
        sends.add(juce::var(item));
    }
    o->setProperty("ins", inserts);
    o->setProperty("sd", sends);
    return result;
}

juce::var RemoteStateDocument::insertObject(const InsertEffect* effect, bool bypassed)
{
    auto* o = new juce::DynamicObject();
    juce::var result(o);
    // No effect gives an object without properties, not a void value.
    if (effect == nullptr)
        return result;
    o->setProperty("n", effect->name());
    o->setProperty("id", effect->typeId());
    o->setProperty("by", bypassed);
    if (effect->numParams() >= firstBigParamCount)
    {
        o->setProperty("big", true);
        return result;
    }
    juce::Array<juce::var> params;
    for (int i = 0; i < effect->numParams(); ++i)
    {
        const auto& info = effect->paramInfo(i);
        // The skipped parameter still uses up its index, so "i" stays the effect's own number:
        // with it at 3, the list runs 2, 4.
        if (juce::String(info.name) == "Toolbar")
            continue;
        auto* p = new juce::DynamicObject();
        p->setProperty("i", i);
        p->setProperty("n", juce::String(info.name));
        p->setProperty("lo", (double) info.min);
        p->setProperty("hi", (double) info.max);
        p->setProperty("u", juce::String(info.unit != nullptr ? info.unit : ""));
        p->setProperty("dc", info.decimals);
        p->setProperty("st", (double) info.step);
        p->setProperty("v", (double) effect->getParam(i));
        if (info.choices != nullptr)
            p->setProperty("ch", juce::String(info.choices));
        if (info.centre > 0.0f)
            p->setProperty("c", (double) info.centre);
        params.add(juce::var(p));
    }
    o->setProperty("ps", params);
    return result;
}

juce::var RemoteStateDocument::padObject(const PadState& state, int index)
{
    auto* o = new juce::DynamicObject();
    juce::var result(o);
    o->setProperty("n", state.name);
    o->setProperty("k", state.key);
    // Pad 25 has place 9, whose colour number 2 is D4AC0D. The index must not be negative, as the
    // remainder would be too.
    o->setProperty("c", "#" + juce::String(padColours[padPlaceColour[index % 16]]));
    o->setProperty("p", state.playing ? 1 : 0);
    o->setProperty("e", state.loaded ? 0 : 1);
    return result;
}

bool RemoteStateDocument::insertBypassed(const MixerModel::ChannelState& state, int slot)
{
    for (const auto& insert : state.inserts)
        if (insert.slot == slot)
            return insert.bypassed;
    return false;
}
