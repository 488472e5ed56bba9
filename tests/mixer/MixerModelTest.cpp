// The mixer model on its own, as the engine library builds it: no display, no strips. Its channels are
// held records or shown by a plain view of the test's own.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/IoRouting.h"
#include "effects/framework/EffectTypes.h"
#include "mixer/ChannelEngine.h"
#include "mixer/ChannelEngineRecord.h"
#include "effects/framework/EffectEdit.h"
#include "effects/framework/EffectRegistry.h"
#include "effects/framework/InsertEffect.h"
#include "mixer/InsertRecordWatch.h"
#include "mixer/MixerHistory.h"
#include "mixer/MixerChannel.h"
#include "mixer/MixerModel.h"
#include "mixer/StoredInsertValues.h"
#include "support/ChannelRecord.h"
#include "support/MessagePump.h"
#include "support/MixerEvents.h"

namespace
{
// Channel types as the plain ints that a record stores under "type" and that a channel key pairs
// with a number: {audio, 2} is audio channel 2. They are written out here, not cast from
// ChannelType, so they have to be kept in step with that enum by hand.
constexpr int audio = 0, aux = 2;

// Wraps records in the form applyState reads: an object whose "strips" array holds them in the
// given order, which becomes the mixer's channel order. An empty list still gives an object with
// an empty array, which the scene test uses as a state that changes nothing.
juce::var stateOf(const std::vector<juce::var>& records)
{
    juce::Array<juce::var> list;
    for (const auto& record : records)
        list.add(record);
    // The DynamicObject is reference counted and the returned var takes it over, so it must not be
    // deleted here.
    auto* state = new juce::DynamicObject();
    state->setProperty("strips", list);
    return juce::var(state);
}

// The flag puts the text on one line. States are compared as text in these tests, so both sides of
// a comparison have to come through here to be formatted alike.
juce::String json(const juce::var& value)
{
    return juce::JSON::toString(value, true);
}

/** A model holding two audio channels and an aux, as a project without a window opens. */
struct HeldMixer
{
    // Applied to an empty model, so the three channels are held records with no view. Tests count
    // on their settings being equal to ChannelSettings{}, which lets them tell an edited channel
    // from an untouched one with a single comparison.
    HeldMixer()
    {
        mixer.applyState(stateOf({channelRecord(audio, 1, "Vocal"), channelRecord(audio, 2, "Guitar"),
                                  channelRecord(aux, 1, "Reverb")}));
    }
    MixerModel mixer;
};

/** What the project reopened from its stored text shows: a fresh model given the captured state. */
juce::String reopened(MixerModel& mixer)
{
    // The state goes out to text and is parsed back, not handed over as a var, so a value that
    // lives in memory but is lost or changed in the JSON makes the result differ from the caller's
    // own captureState.
    MixerModel again;
    again.applyState(juce::JSON::parse(json(mixer.captureState())));
    return json(again.captureState());
}
} // namespace

// Takes audio channel 2 of a fresh mixer through the same course for each row of the table: edit,
// compare the held settings, the other channel, the listeners, the record, a reopened copy and the
// engine's channel, then undo, redo and go back to the first state. A new settings field needs a
// row here to be covered.
TEST(MixerModel, EverySettingsFieldIsHeldToldStoredReopenedAndTakenBackByTheEarlierState)
{
    using Engine = AudioEngine::Channel;
    // A row with no operation is applied by handing over the settings that change produced. With
    // an operation, change does not make the edit at all: it writes down the result that the
    // operation is expected to reach on its own.
    struct Edit
    {
        const char* field;
        std::function<void(ChannelSettings&)> change;
        /** Whether the engine's channel, given the record by the mixer's engine side, holds the edit;
            null for a field that side does not write. */
        std::function<bool(const Engine&)> inEngine = nullptr;
        /** The model's own operation that makes the edit; null: the settings are set whole. */
        std::function<bool(MixerModel&)> operation = nullptr;
    };
    using Choice = MixerModel::InsertChoice;
    using namespace EffectTypeId;
    constexpr int plugin = 0x40000010;
    /** Gate, EQ bypassed and Delay in slots 0..2 of the channel, each by the model's operation. */
    const auto threeInserts = [](MixerModel& m)
    {
        // The calls are chained with && so that one refused step makes the whole operation false,
        // which the ASSERT_TRUE on the operation then reports. The bypassed EQ in the middle is
        // the marker that shows whether a bypass travels with its effect.
        return m.setChannelInsert(audio, 2, 0, {.id = gate}) &&
               m.setChannelInsert(audio, 2, 1, {.id = eq, .bypassed = true}) &&
               m.setChannelInsert(audio, 2, 2, {.id = delay});
    };
    // Writes the expected ids and bypasses of the four slots from left to right; 1 is the id of an
    // empty slot. The effects' values are left out here because storedFresh fills them in for the
    // built-in effects afterwards.
    const auto row = [](ChannelSettings& s, std::array<int, 4> ids, std::array<bool, 4> bypassed)
    {
        s.insertId = ids;
        s.insertBypassed = bypassed;
    };
    const Edit edits[] = {
        {"inputId", [](ChannelSettings& s) { s.inputId = 5; },
         [](const Engine& c) { return c.inputId == 5; }},
        {"extraAppHashes", [](ChannelSettings& s) { s.extraAppHashes[2] = 0xFFFFFF1; },
         [](const Engine& c) { return c.extraAppCodes[2] == 0xFFFFFF1; }},
        {"extraInputIds", [](ChannelSettings& s) { s.extraInputIds[3] = 7; },
         [](const Engine& c) { return c.extraInputIds[3] == 7; }},
        {"appMono", [](ChannelSettings& s) { s.appMono = true; },
         [](const Engine& c) { return c.appMono.load(); }},
        {"inputGain", [](ChannelSettings& s) { s.inputGain = -6.5; },
         [](const Engine& c)
         { return std::abs(c.inputGainTarget - std::pow(10.0f, -6.5f / 20.0f)) < 1e-6f; }},
        {"midiPort", [](ChannelSettings& s) { s.midiPort = "*"; }},
        {"midiChannel", [](ChannelSettings& s) { s.midiChannel = 3; }},
        {"phase", [](ChannelSettings& s) { s.phase = true; },
         [](const Engine& c) { return c.polarity.load(); }},
        {"hpf", [](ChannelSettings& s) { s.hpf = 120.0; },
         [](const Engine& c) { return c.highPassHz == 120.0f; }},
        {"lpf", [](ChannelSettings& s) { s.lpf = 9000.0; },
         [](const Engine& c) { return c.lowPassHz == 9000.0f; }},
        {"hpfSc",
         [](ChannelSettings& s)
         {
             // The high-pass filter's drive is index 0 in the engine and the low-pass filter's is
             // index 1. The amount is a percentage in the settings and a fraction in the engine,
             // so 40.0 has to arrive as 0.4, and the other filter must still have no source.
             s.hpfSc.src = 2;
             s.hpfSc.amount = 40.0;
         },
         [](const Engine& c)
         {
             const auto& sc = c.sidechainFilters[0];
             return sc.sourceId == 2 && std::abs(sc.amount - 0.4f) < 1e-6f &&
                    c.sidechainFilters[1].sourceId == 0;
         }},
        {"lpfSc",
         [](ChannelSettings& s)
         {
             // The source stays unset: range and threshold have to reach the engine without one.
             // The high-pass filter's range is checked to be still 3.0, so an edit written to the
             // wrong filter, or to both, fails.
             s.lpfSc.range = 2.0;
             s.lpfSc.thresh = -20.0;
         },
         [](const Engine& c)
         {
             const auto& sc = c.sidechainFilters[1];
             return sc.range == 2.0f && sc.thresholdDb == -20.0f && c.sidechainFilters[0].range == 3.0f;
         }},
        {"outputId", [](ChannelSettings& s) { s.outputId = 4; },
         [](const Engine& c) { return c.outputId == 4; }},
        // The kept extra outputs stand from the first slot, so the second is filled after the first.
        {"outputExtra",
         [](ChannelSettings& s)
         {
             s.outputExtra[0] = 5;
             s.outputExtra[1] = 6;
         },
         [](const Engine& c) { return c.extraOutputIds[0] == 5 && c.extraOutputIds[1] == 6; }},
        {"panValue", [](ChannelSettings& s) { s.panValue = -30.0; },
         [](const Engine& c) { return c.panMatrixB[3] < 0.95f * c.panMatrixB[0]; }},
        {"panWidth", [](ChannelSettings& s) { s.panWidth = 50.0; }},
        {"panMode", [](ChannelSettings& s) { s.panMode = 1; }},
        {"fader", [](ChannelSettings& s) { s.fader = -12.0; },
         [](const Engine& c) { return std::abs(c.faderGain - std::pow(10.0f, -12.0f / 20.0f)) < 1e-6f; }},
        {"meterSrc", [](ChannelSettings& s) { s.meterSrc = 0; },
         [](const Engine& c) { return c.meterSource == 0; }},
        {"insertBypassed", [](ChannelSettings& s) { s.insertBypassed[1] = true; },
         [](const Engine& c) { return c.insertBypassed[1] && !c.insertBypassed[0]; }},
        {"insertPresetName", [](ChannelSettings& s) { s.insertPresetName[0] = "Warm"; }},
        {"sendId", [](ChannelSettings& s) { s.sendId[0] = 3; },
         [](const Engine& c) { return c.sendTargets[0] == 3; }},
        {"sendLevel", [](ChannelSettings& s) { s.sendLevel[2] = -10.0; },
         [](const Engine& c) { return std::abs(c.sendGains[2] - std::pow(10.0f, -10.0f / 20.0f)) < 1e-6f; }},
        {"sendPre", [](ChannelSettings& s) { s.sendPre[3] = true; },
         [](const Engine& c) { return c.sendPre[3].load(); }},
        {"sendMuted", [](ChannelSettings& s) { s.sendMuted[1] = true; },
         [](const Engine& c) { return c.sendMuted[1].load(); }},
        {"insert choice",
         [](ChannelSettings& s)
         {
             // Only the id and bypass are named here; the compressor's default values are added by
             // storedFresh. The engine check looks at the bypass flags alone, since the settings
             // record does not put an effect object into the bare engine channel.
             s.insertId[2] = compressor;
             s.insertBypassed[2] = true;
         },
         [](const Engine& c) { return c.insertBypassed[2] && !c.insertBypassed[1]; },
         [](MixerModel& m) { return m.setChannelInsert(audio, 2, 2, {.id = compressor, .bypassed = true}); }},
        {"insert choice with stored values",
         [](ChannelSettings& s)
         {
             // Three values are given for an effect that may have more. storedFresh lays them over
             // a fresh reverb and reads its whole set back, so the expected settings hold the
             // three as the reverb took them, then its own defaults, with the count to match.
             s.insertId[0] = reverb;
             s.insertParams[0] = {0.25, 0.5, 0.75};
             s.insertNp[0] = 3;
             s.insertPresetName[0] = "Hall";
         },
         nullptr,
         [](MixerModel& m)
         {
             return m.setChannelInsert(
                 audio, 2, 0, {.id = reverb, .params = {0.25, 0.5, 0.75}, .np = 3, .presetName = "Hall"});
         }},
        {"hosted plug-in with its state",
         [](ChannelSettings& s)
         {
             // The state is an opaque text to the model. The row asks that it comes back character
             // for character through the record, the reopened copy, undo and redo, with the
             // plug-in's name beside it.
             s.insertId[1] = plugin;
             s.insertPluginState[1] = "c3RhdGU=";
             s.insertPluginName[1] = "Tape";
         },
         nullptr,
         [](MixerModel& m) {
             return m.setChannelInsert(audio, 2, 1,
                                       {.id = plugin, .pluginState = "c3RhdGU=", .pluginName = "Tape"});
         }},
        {"an emptied slot forgets its bypass and values",
         [row](ChannelSettings& s) {
             // From gate, bypassed EQ, delay: slot 1 is emptied by a choice that still asks for a
             // bypass, then the delay moves from slot 2 to slot 1 and the empty slot drops to 2.
             // If the emptied slot had kept the bypass, slot 2 would now show it; the expected
             // flags are all false.
             row(s, {gate, delay, 1, 1}, {});
         },
         nullptr,
         [threeInserts](MixerModel& m)
         {
             return threeInserts(m) && m.setChannelInsert(audio, 2, 1, {.id = 1, .bypassed = true}) &&
                    m.moveChannelInsert(audio, 2, 2, 1);
         }},
        {"insert moved down past the others",
         [row](ChannelSettings& s) {
             // Moving slot 0 to 2 turns gate, EQ, delay into EQ, delay, gate. The two that were
             // passed each go up one, and the EQ's bypass goes with it from slot 1 to slot 0.
             row(s, {eq, delay, gate, 1}, {true, false, false, false});
         },
         [](const Engine& c) { return c.insertBypassed[0] && !c.insertBypassed[1]; },
         [threeInserts](MixerModel& m) { return threeInserts(m) && m.moveChannelInsert(audio, 2, 0, 2); }},
        {"insert moved below the last leaves no gap",
         [row](ChannelSettings& s) {
             // The EQ is aimed at slot 3, but with it taken out only gate and delay remain in
             // front, so it comes to rest right after them in slot 2 and slot 3 stays empty.
             row(s, {gate, delay, eq, 1}, {false, false, true, false});
         },
         [](const Engine& c) { return c.insertBypassed[2] && !c.insertBypassed[1]; },
         [threeInserts](MixerModel& m) { return threeInserts(m) && m.moveChannelInsert(audio, 2, 1, 3); }},
        {"the last insert moved one down leaves its slot empty",
         [row](ChannelSettings& s) {
             // The counterpart of the row above: the delay is already the last insert, so a move
             // from slot 2 to slot 3 is taken as asked and slot 2 is left empty. Closing gaps on
             // each move would make this move do nothing.
             row(s, {gate, eq, 1, delay}, {false, true, false, false});
         },
         nullptr,
         [threeInserts](MixerModel& m) { return threeInserts(m) && m.moveChannelInsert(audio, 2, 2, 3); }},
        {"insert copied within the channel lands below the last without a gap",
         [row](ChannelSettings& s) {
             // The copy returns the slot it landed in. Gate and EQ fill slots 0 and 1, so a copy
             // of the EQ aimed at slot 3 lands in slot 2, and its bypass is copied with it.
             row(s, {gate, eq, eq, 1}, {false, true, true, false});
         },
         nullptr,
         [](MixerModel& m)
         {
             return m.setChannelInsert(audio, 2, 0, {.id = gate}) &&
                    m.setChannelInsert(audio, 2, 1, {.id = eq, .bypassed = true}) &&
                    m.copyChannelInsert({audio, 2}, 1, {audio, 2}, 3, false) == 2;
         }},
        {"insert copied into a full channel drops its last",
         [row](ChannelSettings& s) {
             // The channel starts full with gate, EQ, delay, compressor. Copying the delay from
             // slot 2 into slot 1 pushes EQ and the old delay down one, and the compressor falls
             // off the end: gate, delay, EQ, delay. The landing slot returned is 1.
             row(s, {gate, delay, eq, delay}, {false, false, true, false});
         },
         [](const Engine& c) { return c.insertBypassed[2] && !c.insertBypassed[1]; },
         [threeInserts](MixerModel& m)
         {
             return threeInserts(m) && m.setChannelInsert(audio, 2, 3, {.id = compressor}) &&
                    m.copyChannelInsert({audio, 2}, 2, {audio, 2}, 1, true) == 1;
         }},
        {"insert copied from another channel with its values",
         [](ChannelSettings& s)
         {
             // The source sits in slot 2 of audio 1, yet the expected slot is 0: audio 2 has no
             // inserts, so a copy aimed at its slot 2 lands in the first one.
             s.insertId[0] = reverb;
             s.insertParams[0] = {0.3, 0.6};
             s.insertNp[0] = 2;
         },
         nullptr,
         [](MixerModel& m)
         {
             // Copying the empty slot 0 of audio 1 must give -1. Audio 1 is then put back to
             // default settings and audio 2 is edited last, because the checks after the operation
             // expect audio 1 untouched and audio 2 as the last channel the listeners heard of.
             return m.setChannelInsert(audio, 1, 2, {.id = reverb, .params = {0.3, 0.6}, .np = 2}) &&
                    m.copyChannelInsert({audio, 1}, 2, {audio, 2}, 2, false) == 0 &&
                    m.copyChannelInsert({audio, 1}, 0, {audio, 2}, 0, false) == -1 &&
                    m.setChannelInsert(audio, 1, 2, {}) &&
                    m.setChannelSettings(audio, 1, ChannelSettings{}) &&
                    // The copy is the target's own: it stays as its source goes and takes a bypass alone.
                    m.setChannelInsertBypass(audio, 2, 0, true) &&
                    m.setChannelInsertBypass(audio, 2, 0, false);
         }},
        {"a hosted plug-in copied from another channel with its state and name and no stored values",
         [](ChannelSettings& s)
         {
             s.insertId[0] = plugin;
             s.insertPluginState[0] = "c3RhdGU=";
             s.insertPluginName[0] = "Synth";
         },
         nullptr,
         [](MixerModel& m)
         {
             // The source is given two parameter values that the expected settings of the copy do
             // not have, so values that came along with the hosted plug-in would fail the row. As
             // in the row above, audio 1 is reset and audio 2 edited last for the checks that
             // follow.
             return m.setChannelInsert(audio, 1, 1,
                                       {.id = plugin,
                                        .params = {0.2, 0.5},
                                        .np = 2,
                                        .pluginState = "c3RhdGU=",
                                        .pluginName = "Synth"}) &&
                    m.copyChannelInsert({audio, 1}, 1, {audio, 2}, 0, false) == 0 &&
                    m.setChannelSettings(audio, 1, ChannelSettings{}) &&
                    m.setChannelInsertBypass(audio, 2, 0, true) &&
                    m.setChannelInsertBypass(audio, 2, 0, false);
         }},
        {"inserts swapped",
         [row](ChannelSettings& s) {
             // Gate and delay trade places while the bypassed EQ between them stays where it is,
             // which tells a swap from a move: moving slot 0 to 2 would have put the EQ first.
             row(s, {delay, eq, gate, 1}, {false, true, false, false});
         },
         nullptr,
         [threeInserts](MixerModel& m) { return threeInserts(m) && m.swapChannelInserts(audio, 2, 0, 2); }},
        {"insert removed, the later ones closing up",
         [row](ChannelSettings& s) {
             // Removing slot 0 moves EQ and delay up one, bypass included. The two refusals after
             // it are an empty slot with nothing behind it (2) and an index past the four slots
             // (4).
             row(s, {eq, delay, 1, 1}, {true, false, false, false});
         },
         [](const Engine& c) { return c.insertBypassed[0] && !c.insertBypassed[1]; },
         [threeInserts](MixerModel& m)
         {
             return threeInserts(m) && m.removeChannelInsert(audio, 2, 0) &&
                    !m.removeChannelInsert(audio, 2, 2) && !m.removeChannelInsert(audio, 2, 4);
         }},
        {"an empty slot removed between used ones",
         [row](ChannelSettings& s) {
             // Slot 1 is emptied first, which leaves a gap: gate, empty, delay. Removing the empty
             // slot is still accepted because there is an insert after it to move up.
             row(s, {gate, delay, 1, 1}, {});
         },
         nullptr,
         [threeInserts](MixerModel& m) {
             return threeInserts(m) && m.setChannelInsert(audio, 2, 1, {}) &&
                    m.removeChannelInsert(audio, 2, 1);
         }},
        {"insert bypassed by its operation",
         [](ChannelSettings& s)
         {
             // A bypass needs an effect in the slot: the call on the empty slot 2 must be refused,
             // and the one on slot 3, where the gate was just put, taken.
             s.insertId[3] = gate;
             s.insertBypassed[3] = true;
         },
         [](const Engine& c) { return c.insertBypassed[3] && !c.insertBypassed[2]; },
         [](MixerModel& m)
         {
             return m.setChannelInsert(audio, 2, 3, {.id = gate}) &&
                    !m.setChannelInsertBypass(audio, 2, 2, true) &&
                    m.setChannelInsertBypass(audio, 2, 3, true);
         }},
    };
    /** A built-in effect is stored with the values it plays with, as on a channel that a strip shows: a
        fresh one's defaults where it was chosen without values, else the values it was given as it took
        them (each within its range, the rest its own). */
    const auto storedFresh = [](ChannelSettings& s)
    {
        // Empty slots (id 1) and hosted ids are passed over: no built-in effect stands behind
        // them, so their expected settings stay as the row wrote them.
        for (int slot = 0; slot < ChannelSettings::numInsertSlots; ++slot)
            if (const int id = s.insertId[(size_t) slot]; id > 1 && id < EffectRegistry::firstHostedTypeId)
                if (const auto fresh = createEffect(id))
                {
                    const auto at = (size_t) slot;
                    // The order counts. The row's values go into the fresh effect first, and the
                    // slot is then rewritten from the effect, count included: a row that gave 3
                    // values ends up with as many as the effect has. Reading first would expect
                    // plain defaults.
                    StoredInsertValues::restore(*fresh, s.insertParams[at], s.insertNp[at], s.insertKeys[at]);
                    fresh->presetName = s.insertPresetName[at];
                    InsertRecordWatch::readInto(*fresh, s, slot);
                }
    };
    // A new mixer for each row, so that no row can lean on what an earlier one left behind.
    for (const auto& edit : edits)
    {
        HeldMixer held;
        auto& mixer = held.mixer;
        // Subscribed once the channels exist, so what it reports comes from the row's edit and not
        // from setting the mixer up.
        MixerEvents events(mixer);
        const auto before = mixer.captureState();
        auto settings = *mixer.channelSettings(audio, 2);
        edit.change(settings);
        storedFresh(settings);
        // A row that leaves the settings at their defaults would pass the comparisons below
        // without testing anything, so it is stopped here.
        ASSERT_NE(settings, ChannelSettings{}) << edit.field << ": the edit changes something";

        // The history has no link to the mixer but these two functions: one gives it the state to
        // keep, the other a count by which it can see that something changed. Both hold the mixer
        // by reference, so the history has to go first, as the order of declaration ensures.
        MixerHistory history({.snapshot = [&mixer] { return mixer.captureState(); },
                              .changeCount = [&mixer] { return mixer.changeCount(); }});
        // Takes the state before the edit as the starting point. Without it there would be no
        // earlier state for stepBack to return.
        history.reset();

        if (edit.operation != nullptr)
            ASSERT_TRUE(edit.operation(mixer)) << edit.field;
        else
            ASSERT_TRUE(mixer.setChannelSettings(audio, 2, settings)) << edit.field;
        // The whole settings are compared, not the edited field alone, so an operation that
        // disturbs some other field fails too.
        EXPECT_EQ(*mixer.channelSettings(audio, 2), settings) << edit.field;
        EXPECT_EQ(*mixer.channelSettings(audio, 1), ChannelSettings{})
            << edit.field << ": the others keep theirs";
        // No deliverChannelChanges comes in between: for a channel without a view the listeners
        // have to be told by the time the operation returns.
        EXPECT_EQ(events.lastChannel, (std::pair<int, int>{audio, 2})) << edit.field;
        // Reads the settings back out of the record's "settings" var, which fails a field that the
        // model holds but that toVar or fromVar leaves out.
        EXPECT_EQ(ChannelSettings::fromVar(mixer.channelRecord(audio, 2)["settings"]), settings)
            << edit.field;
        EXPECT_EQ(reopened(mixer), json(mixer.captureState())) << edit.field << ": reopened as stored";
        if (edit.inEngine != nullptr)
        {
            // The predicate is run on two bare engine channels, one given default settings and one
            // the model's. It has to be false on the first, or it would prove nothing on the
            // second. This before hides the captured state of the same name, which is used again
            // further down.
            Engine before, after;
            ChannelEngine::applyRecord(ChannelSettings{}, -6.0f, before);
            EXPECT_FALSE(edit.inEngine(before)) << edit.field << ": the untouched record is not the edit";
            ChannelEngine::applyRecord(*mixer.channelSettings(audio, 2), -6.0f, after);
            EXPECT_TRUE(edit.inEngine(after)) << edit.field << ": the engine's channel takes the record";
        }

        // noteChange has to find a difference and make a step of it. After that the history only
        // hands out states: the test applies each one to the mixer itself and then calls
        // applied(), and keeps that order for undo and for redo.
        ASSERT_TRUE(history.noteChange()) << edit.field << ": a step of its own";
        const auto* undone = history.stepBack();
        ASSERT_NE(undone, nullptr) << edit.field;
        mixer.applyState(*undone);
        history.applied();
        EXPECT_EQ(*mixer.channelSettings(audio, 2), ChannelSettings{}) << edit.field << ": undone";
        const auto* redone = history.stepForward();
        ASSERT_NE(redone, nullptr) << edit.field;
        mixer.applyState(*redone);
        history.applied();
        EXPECT_EQ(*mixer.channelSettings(audio, 2), settings) << edit.field << ": redone";

        // The state captured at the start is applied directly, past the history, while the redone
        // edit is in force, so that applyState alone has to clear the field again.
        mixer.applyState(before);
        EXPECT_EQ(*mixer.channelSettings(audio, 2), ChannelSettings{}) << edit.field << ": taken back";
    }
}

// Each command runs against channel audio 1, "Vocal", of a new mixer. Values out of range are
// limited and taken, while values that cannot be used, empty slots and channels that do not exist
// are refused with nothing changed and nobody told.
TEST(MixerModel, TheRemotesCommandsChangeTheHeldRecordLimitedAndRefuseWhatTheyCannotTake)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Command
    {
        const char* what;
        std::function<bool(MixerModel&)> run;
        // Does double duty: it is the return value expected of the command and also whether the
        // listeners are to hear of a change.
        bool taken;
        // For a refused command this names the value the channel had before, such as a fader still
        // at 0.0 after NaN or the name still "Vocal".
        std::function<bool(const MixerModel::ChannelState&)> holds;
    };
    // The numbers show the steps and limits: a fader of -3.04 becomes -3.0 and 40.0 becomes 6.0, a
    // pan of -33.6 becomes -34 and 250 becomes 100, an input gain of -80 becomes -24.
    const Command commands[] = {
        {"fader rounds to a tenth", [](MixerModel& m) { return m.setChannelFader(audio, 1, -3.04); }, true,
         [](const auto& s) { return s.faderDb == -3.0; }},
        {"fader stops at +6", [](MixerModel& m) { return m.setChannelFader(audio, 1, 40.0); }, true,
         [](const auto& s) { return s.faderDb == 6.0; }},
        {"fader refuses NaN", [nan](MixerModel& m) { return m.setChannelFader(audio, 1, nan); }, false,
         [](const auto& s) { return s.faderDb == 0.0; }},
        {"mute", [](MixerModel& m) { return m.setChannelMute(audio, 1, true); }, true,
         [](const auto& s) { return s.mute; }},
        {"solo", [](MixerModel& m) { return m.setChannelSolo(audio, 1, true); }, true,
         [](const auto& s) { return s.solo; }},
        {"safe", [](MixerModel& m) { return m.setChannelSafe(audio, 1, true); }, true,
         [](const auto& s) { return s.safe; }},
        {"pan whole steps", [](MixerModel& m) { return m.setChannelPan(audio, 1, -33.6); }, true,
         [](const auto& s) { return s.pan == -34.0; }},
        {"pan stops at the side", [](MixerModel& m) { return m.setChannelPan(audio, 1, 250.0); }, true,
         [](const auto& s) { return s.pan == 100.0; }},
        {"name", [](MixerModel& m) { return m.setChannelName(audio, 1, "Lead"); }, true,
         [](const auto& s) { return s.name == "Lead"; }},
        {"an empty name", [](MixerModel& m) { return m.setChannelName(audio, 1, {}); }, false,
         [](const auto& s) { return s.name == "Vocal"; }},
        {"phase", [](MixerModel& m) { return m.setChannelPhase(audio, 1, true); }, true,
         [](const auto& s) { return s.phase; }},
        {"input gain stops at -24", [](MixerModel& m) { return m.setChannelInputGain(audio, 1, -80.0); },
         true, [](const auto& s) { return s.inputGainDb == -24.0; }},
        {"bypass of an empty slot", [](MixerModel& m) { return m.setChannelInsertBypass(audio, 1, 0, true); },
         false, [](const auto& s) { return s.inserts.empty(); }},
        {"level of an unused send", [](MixerModel& m) { return m.setChannelSendLevel(audio, 1, 0, -6.0); },
         false, [](const auto& s) { return s.sends.empty(); }},
        {"a channel the mixer lacks", [](MixerModel& m) { return m.setChannelMute(audio, 9, true); }, false,
         [](const auto& s) { return !s.mute; }},
        {"an insert parameter without an effect",
         [](MixerModel& m) { return m.setChannelInsertParam(audio, 1, 0, 0, 0.5); }, false,
         [](const auto& s) { return s.inserts.empty(); }},
    };
    for (const auto& command : commands)
    {
        HeldMixer held;
        MixerEvents events(held.mixer);
        EXPECT_EQ(command.run(held.mixer), command.taken) << command.what;
        const auto state = held.mixer.channelState(audio, 1);
        ASSERT_TRUE(state.has_value()) << command.what;
        EXPECT_TRUE(command.holds(*state)) << command.what;
        // Compared both ways round: a taken command that tells nobody fails, and so does a refused
        // one that reports a change.
        EXPECT_EQ(events.channelChanges > 0, command.taken) << command.what << ": told only when taken";
        if (command.taken)
            EXPECT_EQ(reopened(held.mixer), json(held.mixer.captureState())) << command.what;
    }
}

// The bypass and send level commands refuse slots that are not in use, so the record is first
// given an insert in slot 1 and a send in slot 2, and the commands are then run on those.
TEST(MixerModel, ASendAndAnInsertOfTheRecordTakeTheRemotesEditsThatTheyHaveRoomFor)
{
    HeldMixer held;
    auto settings = *held.mixer.channelSettings(audio, 1);
    settings.insertId[1] = 5;
    settings.sendId[2] = 3;
    ASSERT_TRUE(held.mixer.setChannelSettings(audio, 1, settings));

    EXPECT_TRUE(held.mixer.setChannelInsertBypass(audio, 1, 1, true));
    // 30 dB is past the top of a send and is limited rather than refused, so the call succeeds and
    // the state shows 12 dB.
    EXPECT_TRUE(held.mixer.setChannelSendLevel(audio, 1, 2, 30.0));
    EXPECT_FALSE(held.mixer.setChannelInsertBypass(audio, 1, 4, true)) << "there are four slots";

    const auto state = *held.mixer.channelState(audio, 1);
    // The state lists the used slots alone, so a position in the list is not a slot number: the
    // insert in slot 1 is entry 0 and the send in slot 2 is entry 0 of its own list. Code reading
    // the state has to go by the slot field.
    ASSERT_EQ(state.inserts.size(), 1u);
    EXPECT_EQ(state.inserts[0].slot, 1);
    EXPECT_TRUE(state.inserts[0].bypassed);
    ASSERT_EQ(state.sends.size(), 1u);
    EXPECT_EQ(state.sends[0].slot, 2);
    EXPECT_EQ(state.sends[0].levelDb, 12.0) << "a send stops at +12 dB";
}

// Builds a channel from stored settings only, with no effect object and no view, and reads the
// names a remote would show. Each name comes from a different place: the effect type, the stored
// plug-in name, the name book, or a numbered default.
TEST(MixerModel, AChannelWithoutAStripNamesItsInsertsAndTheDestinationsOfItsSendsToThePhone)
{
    HeldMixer held;
    IoNames names;
    names.setNameQuietly(IoNames::bus, 3, "Drums");
    names.setNameQuietly(IoNames::outputPair, 1, "Stage");
    // The model is given a pointer and the book stays the test's. The book is declared after the
    // mixer and so is destroyed before it, which is why the test takes it away again with
    // useNames(nullptr) while both still exist.
    held.mixer.useNames(&names);
    auto settings = *held.mixer.channelSettings(audio, 1);
    settings.insertId[0] = EffectTypeId::gate;
    // An id in the range of hosted plug-ins, for which no plug-in is loaded here, so its name can
    // only come from the insertPluginName stored with it.
    settings.insertId[2] = EffectRegistry::firstHostedTypeId + 0x123;
    settings.insertPluginName[2] = "Far Plug";
    settings.insertBypassed[2] = true;
    settings.sendId[0] = IoRouting::sendIdForBus(3);
    settings.sendId[1] = IoRouting::sendIdForOutputPair(1);
    settings.sendId[3] = IoRouting::sendIdForBus(2);
    settings.sendLevel[3] = -4.5;
    ASSERT_TRUE(held.mixer.setChannelSettings(audio, 1, settings));

    const auto state = *held.mixer.channelState(audio, 1);
    ASSERT_EQ(state.inserts.size(), 2u);
    EXPECT_EQ(state.inserts[0].name, "Gate") << "a built-in effect that is not made goes by its type";
    EXPECT_FALSE(state.inserts[0].hosted);
    EXPECT_EQ(state.inserts[1].slot, 2);
    EXPECT_EQ(state.inserts[1].name, "Far Plug");
    EXPECT_TRUE(state.inserts[1].hosted);
    EXPECT_TRUE(state.inserts[1].bypassed);
    // Slots 0, 1 and 3 are in use, so entry 2 of the list is slot 3. Bus 3 and output pair 1 were
    // named in the book; bus 2 was not and falls back to "Bus 2".
    ASSERT_EQ(state.sends.size(), 3u);
    EXPECT_EQ(state.sends[0].name, "Drums");
    EXPECT_EQ(state.sends[1].name, "Stage");
    EXPECT_EQ(state.sends[2].slot, 3);
    EXPECT_EQ(state.sends[2].name, "Bus 2");
    EXPECT_EQ(state.sends[2].levelDb, -4.5);

    // The book the model is handed names them; without it, the model's own does.
    held.mixer.useNames(nullptr);
    EXPECT_EQ(held.mixer.channelState(audio, 1)->sends[0].name, "Bus 3");
}

// Applies a scene that lists the channels in another order, leaves one out and brings a track
// group, to a mixer that already holds three channels. What the scene lists decides which channels
// remain, in which order, and which groups exist.
TEST(MixerModel, ASceneAppliedKeepsItsChannelsInItsOrderDropsTheRestAndTakesItsGroups)
{
    HeldMixer held;
    auto& mixer = held.mixer;
    auto guitar = channelRecord(audio, 2, "Guitar");
    // The channel's "group" refers to the track group by its "id", so the scene carries both sides
    // of the link: this 1 and the group with id 1 below.
    guitar.getDynamicObject()->setProperty("group", 1);
    auto scene = stateOf({channelRecord(aux, 1, "Reverb"), guitar});
    juce::Array<juce::var> groups;
    auto* group = new juce::DynamicObject();
    group->setProperty("id", 1);
    group->setProperty("name", "Band");
    group->setProperty("colour", "ff4a90e2");
    groups.add(juce::var(group));
    scene.getDynamicObject()->setProperty("trackGroups", groups);

    mixer.applyState(scene);

    // The mixer held audio 1, audio 2, aux 1. The scene names aux 1 and then audio 2, and the keys
    // have to come out in that order and without audio 1.
    EXPECT_EQ(mixer.channelKeys(), (std::vector<std::pair<int, int>>{{aux, 1}, {audio, 2}}));
    EXPECT_FALSE(mixer.channelRecord(audio, 1).isObject()) << "a channel the scene leaves out goes";
    ASSERT_EQ(mixer.trackGroups().size(), 1u);
    EXPECT_EQ(mixer.trackGroups()[0].name, "Band");
    EXPECT_EQ((int) mixer.channelRecord(audio, 2)["group"], 1);
    // Compared as text with the array that went in, so the captured group must have the same keys
    // in the same order and the colour in the same hexadecimal form.
    EXPECT_EQ(json(mixer.captureState()["trackGroups"]), json(groups));

    // An empty "strips" array is taken as no state at all, not as an order to remove the channels.
    // Both channels left by the scene have to survive it.
    mixer.applyState(stateOf({}));
    EXPECT_EQ(mixer.channelKeys().size(), 2u) << "a state without records changes nothing";
}

TEST(MixerModel, AStatesChannelNumbersUsedTwiceOrOutOfRangeAreMendedAsTheyAreApplied)
{
    MixerModel mixer;
    // The type number of a group channel, needed in this test alone.
    constexpr int group = 3;
    // The second audio 1 becomes audio 3, not 2: number 2 belongs to "Bass" further down the list,
    // so the numbers that later records use have to be known before a free one is given out. Group
    // 40 is out of range and becomes group 1.
    mixer.applyState(stateOf({channelRecord(audio, 1, "Vocal"), channelRecord(audio, 1, "Guitar"),
                              channelRecord(group, 40, "Drums"), channelRecord(audio, 2, "Bass")}));

    // Each channel keeps its record on a number of its own: none is dropped as a second of its key.
    const std::vector<std::pair<int, int>> expected{{audio, 1}, {audio, 3}, {group, 1}, {audio, 2}};
    EXPECT_EQ(mixer.channelKeys(), expected);
    EXPECT_EQ(mixer.channelRecord(audio, 1)["name"].toString(), "Vocal");
    EXPECT_EQ(mixer.channelRecord(audio, 3)["name"].toString(), "Guitar");
    EXPECT_EQ(mixer.channelRecord(group, 1)["name"].toString(), "Drums");
}

// Follows the selection through the listener rather than by asking at the end, since the order in
// which channels are deselected shows only in the steps between.
TEST(MixerModel, TheSelectionIsKeptByChannelKeyInItsOrderAndDeselectsTheLastFirst)
{
    HeldMixer held;
    auto& mixer = held.mixer;
    std::vector<std::vector<std::pair<int, int>>> heard;
    MixerEvents events(mixer);
    // Reads the selection from inside the callback, so the model must have changed its list before
    // it tells anyone.
    events.onSelection = [&] { heard.push_back(mixer.selectedChannels()); };

    EXPECT_TRUE(mixer.setSelected(aux, 1, true));
    EXPECT_TRUE(mixer.setSelected(audio, 1, true));
    EXPECT_FALSE(mixer.setSelected(audio, 1, true)) << "selected already";
    EXPECT_TRUE(mixer.isSelected(aux, 1));
    EXPECT_FALSE(mixer.isSelected(audio, 2));
    mixer.deselectAll();

    using Keys = std::vector<std::pair<int, int>>;
    // Four notifications: aux 1 alone, aux 1 with audio 1, then deselectAll taking audio 1 off
    // first and aux 1 after it, with a notification for each. The repeated selection of audio 1
    // adds none.
    EXPECT_EQ(heard, (std::vector<Keys>{{{aux, 1}}, {{aux, 1}, {audio, 1}}, {{aux, 1}}, {}}));

    mixer.setSelected(audio, 2, true);
    ASSERT_TRUE(mixer.removeChannel(audio, 2));
    EXPECT_TRUE(mixer.selectedChannels().empty()) << "a channel that goes leaves the selection";
}

// Guards against one mixer's default Master output being another's: two windows in one process
// overwrote each other's.
TEST(MixerModel, EachMixerKeepsItsOwnDefaultMasterOutputStartingAtOutputPairOne)
{
    MixerModel first, second;
    EXPECT_EQ(first.defaultMasterOut(), IoRouting::outputPairId(1));
    second.setDefaultMasterOut(IoRouting::outputPairId(4));
    EXPECT_EQ(first.defaultMasterOut(), IoRouting::outputPairId(1));
    EXPECT_EQ(second.defaultMasterOut(), IoRouting::outputPairId(4));
}

// Copies audio 1, muted and at -9 dB, onto audio 2 and aux 1. The sound settings and switches come
// from the clipboard, while what ties a channel to its place in the mixer stays the target's.
TEST(MixerModel, APasteKeepsTheTargetsNameGroupAndLinksAndReachesEverySelectedChannel)
{
    HeldMixer held;
    auto& mixer = held.mixer;
    // The target gets a group and two links of its own first, with values the source does not
    // have, so that a paste which carried the source's links over would be seen.
    auto linked = channelRecord(audio, 2, "Guitar");
    linked.getDynamicObject()->setProperty("group", 3);
    linked.getDynamicObject()->setProperty("vcaOf", 1);
    linked.getDynamicObject()->setProperty("stackOf", 4);
    ASSERT_TRUE(mixer.setChannelRecord(linked));
    ASSERT_TRUE(mixer.setChannelMute(audio, 1, true));
    ASSERT_TRUE(mixer.setChannelFader(audio, 1, -9.0));

    auto& clip = mixer.channelClipboard();
    // A paste asks for the clipboard's filled flag, which is not set yet. The clipboard is a
    // reference into the model, so the three assignments that follow fill the model's own.
    EXPECT_FALSE(mixer.pasteChannelClipboard(audio, 2)) << "nothing copied yet";
    clip.record = mixer.channelRecord(audio, 1);
    clip.type = audio;
    clip.filled = true;
    mixer.setSelected(audio, 2, true);
    // The aux is of another type than the copied audio channel, and the paste to the selection
    // still has to reach it.
    mixer.setSelected(aux, 1, true);
    mixer.pasteChannelClipboardToSelection();

    const auto guitar = mixer.channelRecord(audio, 2);
    EXPECT_EQ(guitar["name"].toString(), "Guitar");
    EXPECT_EQ((int) guitar["group"], 3);
    EXPECT_EQ((int) guitar["vcaOf"], 1);
    EXPECT_EQ((int) guitar["stackOf"], 4);
    EXPECT_TRUE((bool) guitar["mute"]);
    EXPECT_EQ(mixer.channelState(audio, 2)->faderDb, -9.0);
    EXPECT_EQ(mixer.channelState(aux, 1)->faderDb, -9.0);
    EXPECT_EQ(mixer.channelState(aux, 1)->name, "Reverb");
}

TEST(MixerModel, GroupsAndViewSettingsAreTheModelsAndToldToItsListeners)
{
    MixerModel mixer;
    MixerEvents events(mixer);
    // The ids come from the model: 1 for the first group and 2 for the second, which the rest of
    // the test uses. The colour follows from the id, not from the position in the list.
    mixer.addTrackGroup(mixer.nextTrackGroupId(), "Drums");
    mixer.addTrackGroup(mixer.nextTrackGroupId(), "Keys");
    EXPECT_EQ(mixer.trackGroups()[1].id, 2);
    EXPECT_EQ(mixer.trackGroups()[1].colour, MixerModel::trackGroupColour(2));
    EXPECT_TRUE(mixer.renameTrackGroup(2, "Synths"));
    EXPECT_TRUE(mixer.toggleTrackGroups({1, 2}));
    EXPECT_TRUE(mixer.findTrackGroup(1)->disabled);
    // The argument lists the groups to keep, not those to drop: group 1 goes and group 2, by now
    // "Synths", moves to the front of the list.
    mixer.pruneTrackGroups({2});
    ASSERT_EQ(mixer.trackGroups().size(), 1u);
    EXPECT_EQ(mixer.trackGroups()[0].name, "Synths");
    // Two additions, one rename, one toggle and one prune make five. Toggling groups 1 and 2
    // together counts once.
    EXPECT_EQ(events.groupChanges, 5);

    mixer.setElementShown(3, false);
    mixer.setElementShown(3, false);
    mixer.setFadersAsKnobs(true);
    mixer.setSectionSize(0, 40);
    mixer.setSectionSize(0, 40);
    // The target -1 puts the section at the end of the order, which the check on the last entry
    // confirms.
    mixer.moveSection(3, -1);
    EXPECT_FALSE(mixer.sectionVisible(3));
    EXPECT_TRUE(mixer.fadersAsKnobs());
    EXPECT_EQ(mixer.sectionSize(0), 40);
    EXPECT_EQ(mixer.sectionOrder().back(), 3);
    // Six calls but four notifications: hiding element 3, faders as knobs, the section size and
    // the move. The second setElementShown and the second setSectionSize repeat the value already
    // held.
    EXPECT_EQ(events.viewChanges, 4) << "a setting that does not change is not told";
}

// Guards against a section order taken from a text (a recalled window set's) that its listeners never
// hear of, so what shows or stores the order, and undo's change count, keep the old one.
TEST(MixerModel, ASectionOrderFromATextIsToldWhenItChangesTheOrder)
{
    MixerModel mixer;
    MixerEvents events(mixer);
    std::vector<juce::String> told;
    // Collects the order as the model gives it at the moment of telling, so a notification sent
    // before the order had changed would bring the old text. Other view settings are passed over.
    events.onView = [&](MixerModel::ViewSetting setting, int)
    {
        if (setting == MixerModel::ViewSetting::sectionOrder)
            told.push_back(mixer.sectionOrderText());
    };
    struct Case
    {
        const char* text;
        const char* toldOrder; // empty: nothing is told
    };
    // The rows share one mixer and build on each other: the fourth is a repeat only because of the
    // third, and the fifth changes something only because the order is not the default by then.
    // Adding or moving a row changes what the later ones test.
    const Case cases[] = {
        {"1,0,2,3,4,8,6,10,7,9,100,5", ""},                           // the order shown already
        {"", ""},                                                     // the default, shown already
        {"100,0,1,2,3,4,5,6,7,8,9,10", "100,0,1,2,3,4,5,6,7,8,9,10"}, // another order
        {"100,0,1,2,3,4,5,6,7,8,9,10", ""},                           // the same again
        {"1,0,2", "1,0,2,3,4,8,6,10,7,9,100,5"},                      // refused: back to the default
    };
    for (const auto& c : cases)
    {
        told.clear();
        // The change count is compared with the telling. It is what the history looks at, so an
        // order that is told but not counted would not become an undo step.
        const auto count = mixer.changeCount();
        mixer.setSectionOrderText(c.text);
        const juce::String expected(c.toldOrder);
        if (expected.isEmpty())
        {
            EXPECT_TRUE(told.empty()) << c.text;
            EXPECT_EQ(mixer.changeCount(), count) << c.text;
        }
        else
        {
            EXPECT_EQ(told, std::vector<juce::String>{expected}) << c.text;
            EXPECT_GT(mixer.changeCount(), count) << c.text;
        }
    }
}

namespace
{
/** A channel shown by something of the test's own: it keeps what the model has it show, and its
    "controls" hand the model what they show as a strip's do. */
struct PlainView : MixerModel::ChannelView
{
    // The view has to be added before anything else, because the two calls after it address the
    // model's values by this view. What handOver then puts in is the view's own fader of -4.0, a
    // value that shows in a test whether a record came from the view.
    PlainView(MixerModel& model, int type, int number) : mixer(model), key(type, number)
    {
        settings.fader = -4.0;
        mixer.addView(*this);
        // As a strip does as it is made: the model holds the channel's basics from then on.
        mixer.editShownValues(*this).basics.name = name;
        // Its record is made for the first time when it is first read: nothing to tell of yet.
        handOver(false);
    }
    // The model refers to the view for as long as it is added. In a derived view this runs after
    // the derived destructor, so the derived part can still talk to the model as a view it knows.
    ~PlainView() override { mixer.removeView(*this); }

    /** What the view's controls say of the channel. */
    virtual ChannelSettings told() const { return settings; }
    /** The controls' values become the model's as they change, all but what the inserts hold and the
        filters' side chains, which the model keeps itself. */
    void handOver(bool tell = true)
    {
        // A virtual call, with one exception to keep in mind: while the constructor runs it is
        // PlainView's own told(), even for an EffectsView, since the derived part is not made yet.
        auto next = told();
        const auto& held = mixer.shownValues(*this).settings;
        next.insertId = held.insertId;
        next.insertBypassed = held.insertBypassed;
        next.insertParams = held.insertParams;
        next.insertNp = held.insertNp;
        next.insertPluginState = held.insertPluginState;
        next.insertPluginName = held.insertPluginName;
        next.insertPresetName = held.insertPresetName;
        next.hpfSc = held.hpfSc;
        next.lpfSc = held.lpfSc;
        // Being shown what the model already holds ends here, so a value the model has the view
        // show does not go back to it as a fresh edit.
        if (next == held)
            return;
        // Written first and reported second, so that whoever hears of the edit finds the new
        // values. The tests that wait for the listeners run the message loop for it.
        mixer.editShownValues(*this).settings = next;
        if (tell)
            mixer.viewRecordEdited(*this);
    }

    MixerModel::ChannelKey viewedChannel() const override { return key; }
    void showState(const MixerModel::ChannelState& held) override
    {
        // Counted so that a test can tell a change that came as a state (name, switches) from one
        // that came as a record.
        ++statesShown;
        name = held.name;
        settings.fader = held.faderDb;
        settings.panValue = held.pan;
        handOver();
    }
    void showRecord(const juce::var& record) override
    {
        name = record["name"].toString();
        // A virtual call: in an EffectsView it arrives in the override, which also runs the
        // effects. That view's showRecord then runs them a second time, which finds the same types
        // in place and writes the same values.
        showSettings(ChannelSettings::fromVar(record["settings"]));
    }
    void showSettings(const ChannelSettings& shown) override
    {
        settings = shown;
        handOver();
        // As a strip shows a whole record: the drives are stored, and reach the engine with its next
        // refresh.
        mixer.setViewFilterScSettings(*this, 0, shown.hpfSc, false);
        mixer.setViewFilterScSettings(*this, 1, shown.lpfSc, false);
    }
    void showPhase(bool inverted) override
    {
        settings.phase = inverted;
        handOver();
    }
    void showInputGain(double db) override
    {
        settings.inputGain = db;
        handOver();
    }
    // Only kept and counted, not handed back: the side chains belong to the model's own values,
    // which handOver leaves alone.
    void showFilterSc(int filter, const ChannelSettings::FilterSc& shown) override
    {
        (filter == 0 ? settings.hpfSc : settings.lpfSc) = shown;
        ++filterScShown;
    }
    void showInsertBypass(int slot, bool bypassed) override
    {
        // No handOver here, as in the two insert functions below: the inserts are among the values
        // the model keeps itself, and this copy shows only what the view was told.
        settings.insertBypassed[(size_t) slot] = bypassed;
    }
    void showSendLevel(int slot, double db) override
    {
        // Unlike the bypass above, a send level counts as one of the view's controls, so it goes
        // through handOver like the fader.
        settings.sendLevel[(size_t) slot] = db;
        handOver();
    }
    void showInsertChoice(int slot, const MixerModel::InsertChoice& choice) override
    {
        MixerModel::putInsertChoice(settings, slot, choice);
    }
    void showInsertOrder(const MixerModel::InsertOrder& order) override
    {
        MixerModel::reorderInserts(settings, order);
    }

    MixerModel& mixer;
    MixerModel::ChannelKey key;
    juce::String name = "Shown";
    ChannelSettings settings;
    int statesShown = 0;
    int filterScShown = 0;
};

/** A partial record for the channel with the given keys laid over. */
juce::var partialRecord(int type, int number, const std::map<juce::String, juce::var>& keys)
{
    // The "partial" flag makes a missing key mean "leave as it is" and not "back to the default".
    // The given keys are written last, so one that repeats type, index or partial would win.
    auto* record = new juce::DynamicObject();
    record->setProperty("type", type);
    record->setProperty("index", number);
    record->setProperty("partial", true);
    for (const auto& [key, value] : keys)
        record->setProperty(key, value);
    return juce::var(record);
}
} // namespace

namespace
{
/** A shown channel whose view runs real effects in its insert slots, as a strip does: it makes the effect
    a choice names, brings a choice's stored values back through the effects' write path, and tells the
    model which effect runs where. What it says of its inserts itself is wrong on purpose: whatever the
    model's record holds of them must be the model's own. */
struct EffectsView : PlainView
{
    using PlainView::PlainView;
    ~EffectsView() override
    {
        // The body runs before the effects array is destroyed and before PlainView removes the
        // view, so the model is told to let go of each effect while the effect still exists and
        // the view is still known.
        for (int slot = 0; slot < ChannelSettings::numInsertSlots; ++slot)
            mixer.showInsert(*this, slot, nullptr);
    }

    ChannelSettings told() const override
    {
        // Each slot claims three values of 999 and a count of 3. handOver replaces them with what
        // the model holds; the test below searches the record for 999 to show that none got
        // through.
        auto wrong = settings;
        for (auto& values : wrong.insertParams)
            values.assign(3, 999.0);
        wrong.insertNp.fill(3);
        return wrong;
    }
    void showInsertChoice(int slot, const MixerModel::InsertChoice& choice) override
    {
        // The view's own settings take the choice first, so that runAll can later make the same
        // effects again from them.
        PlainView::showInsertChoice(slot, choice);
        run(slot, choice);
    }
    void showInsertOrder(const MixerModel::InsertOrder& order) override
    {
        PlainView::showInsertOrder(order);
        // Every slot is told of its new effect before those that dropped out go.
        auto was = std::move(effects);
        // order[slot] is the old slot whose effect now runs there, or negative for none. After
        // slot 0 is removed from three, {1, 2, -1, -1} moves old 1 and 2 up and leaves old 0
        // behind in was, which destroys it at the end of the function, after the model has been
        // told of the new slots.
        for (size_t slot = 0; slot < effects.size(); ++slot)
            effects[slot] = order[slot] >= 0 ? std::move(was[(size_t) order[slot]]) : nullptr;
        for (size_t slot = 0; slot < effects.size(); ++slot)
            mixer.showInsert(*this, (int) slot, effects[slot].get());
    }
    void showRecord(const juce::var& record) override
    {
        PlainView::showRecord(record);
        runAll();
    }
    void showSettings(const ChannelSettings& shown) override
    {
        PlainView::showSettings(shown);
        runAll();
    }

    /** The effects go, as a strip's do: the model hears of it before they are gone. */
    void dropEffects()
    {
        for (int slot = 0; slot < ChannelSettings::numInsertSlots; ++slot)
        {
            // Moved into a local that lives to the end of the loop's turn, so the effect outlasts
            // the call that tells the model its slot is empty.
            auto going = std::move(effects[(size_t) slot]);
            mixer.showInsert(*this, slot, nullptr);
        }
    }
    void runAll()
    {
        // Works from the view's settings alone, so after dropEffects it shows whether they hold
        // enough to bring the effects back.
        for (int slot = 0; slot < ChannelSettings::numInsertSlots; ++slot)
            run(slot, MixerModel::insertChoiceOf(settings, slot));
    }
    void run(int slot, const MixerModel::InsertChoice& choice)
    {
        // A reference to the owning slot: the exchange further down puts the new effect in the
        // array and hands the old one out in a single step.
        auto& effect = effects[(size_t) slot];
        // The model hears of the effect the slot runs before the one it replaces goes.
        std::unique_ptr<InsertEffect> going;
        // Ids up to 1 mean an empty slot. An effect of the right type keeps running and only has
        // its values written again; one of another type is replaced by a new one.
        if (choice.id <= 1)
            going = std::move(effect);
        else if (effect == nullptr || effect->typeId() != choice.id)
            going = std::exchange(effect, createEffect(choice.id));
        // Placed in the mixer's session, as a strip places the effects of its slots.
        if (effect != nullptr)
            effect->useEditHub(&mixer.editHub());
        // The model is given the new pointer, or null, before going lets the old effect be
        // destroyed. The other way round it would for a moment hold a pointer to an effect that is
        // gone.
        mixer.showInsert(*this, slot, effect.get());
        going.reset();
        // A choice that is only an id leaves the new effect at its defaults. The steps below would
        // otherwise write missing values over them.
        if (effect == nullptr || !choice.carriesState())
            return;
        // Limited by the stored count, by what the effect has and by what the list really holds,
        // so a short or foreign record cannot lead the loop past either end. With a count of 2, 12
        // parameters and 9 stored values it writes two.
        const int count = juce::jmin(choice.np, effect->numParams(), (int) choice.params.size());
        for (int j = 0; j < count; ++j)
            EffectEdit::write(*effect, j, (float) choice.params[(size_t) j], EffectEdit::Source::restore);
        // Reads what is stored after the parameters. With a count of 2 and the values {0.0, 1.0,
        // 5001}, tail(0) is 5001 and tail(1) is past the end and gives -1.0, which stands for
        // "nothing stored".
        const auto tail = [&choice](int i) {
            return choice.np + i < (int) choice.params.size() ? choice.params[(size_t) (choice.np + i)]
                                                              : -1.0;
        };
        // Key sources of their own come before any after the parameters, as the strip reads them.
        const bool extra = effect->extraStateSize() > 0;
        const auto key = [&choice, &tail, extra](int i)
        {
            // With no key list stored, the values after the parameters are key sources only if the
            // effect has no extra state; where it has, that room belongs to the extra state and
            // the key is -1. A stored list that is too short is filled up with -1 as well.
            if (choice.keys.empty())
                return extra ? -1 : (int) tail(i);
            return i < (int) choice.keys.size() ? choice.keys[(size_t) i] : -1;
        };
        // tail gives -1.0 for a value that is missing, and the jmax turns that into 0 before it
        // reaches the extra state.
        if (extra)
            for (int i = 0; i < effect->extraStateSize(); ++i)
                effect->setExtraState(i, juce::jmax(0.0, tail(i)));
        // An effect that has extra state but no key source parameter is left out: it has nothing
        // for these keys to apply to.
        if (!extra || effect->keySourceParamIndex() >= 0)
            for (int i = 0; i < InsertEffect::numExtraKeySources; ++i)
                EffectEdit::writeExtraKey(*effect, i, key(i), EffectEdit::Source::restore);
        // Preset name and extra state are set on the effect directly, not through the write path,
        // so noteStateChanged has to come last for the model to read a finished effect.
        effect->presetName = choice.presetName;
        EffectEdit::noteStateChanged(*effect, EffectEdit::Source::restore);
    }

    // The view owns the effects. The model is given plain pointers through showInsert, so whatever
    // empties or replaces an entry has to tell it first.
    std::array<std::unique_ptr<InsertEffect>, ChannelSettings::numInsertSlots> effects;
};
} // namespace

// Edits effects that really run behind a shown channel, through the write path or the model's
// operations, and asks that the model's record follows without the view's help. The view reports
// false insert values throughout, so a right value in the record cannot have come from it.
TEST(MixerModel, WhatAShownChannelsInsertsHoldIsTheModelsFromTheWritePathInItsRecordUndoAndReopened)
{
    using namespace EffectTypeId;
    using Choice = MixerModel::InsertChoice;
    struct Edit
    {
        const char* what;
        std::function<bool(MixerModel&, EffectsView&)> edit;
        /** Whether the captured record holds the edit. */
        std::function<bool(const ChannelSettings&)> holds;
    };
    // The position in the compressor's parameter list of the value these rows move.
    constexpr int ratio = 1;
    const Edit edits[] = {
        {"a parameter moved through the write path",
         [](MixerModel&, EffectsView& v)
         {
             EffectEdit::write(*v.effects[0], ratio, 6.0f);
             return true;
         },
         [](const ChannelSettings& s)
         { return s.insertParams[0].size() > ratio && s.insertParams[0][ratio] == 6.0; }},
        {"a parameter beyond its range, as the effect keeps it",
         [](MixerModel&, EffectsView& v)
         {
             EffectEdit::write(*v.effects[0], ratio, 1.0e6f, EffectEdit::Source::remote);
             return true;
         },
         [](const ChannelSettings& s)
         {
             // The exact limit is the effect's affair. The row asks only that the stored value was
             // brought below the one sent and still lies above the 6.0 that another row uses.
             return s.insertParams[0].size() > ratio && s.insertParams[0][ratio] < 1.0e6 &&
                    s.insertParams[0][ratio] > 6.0;
         }},
        {"an extra key source",
         [](MixerModel&, EffectsView& v)
         {
             EffectEdit::writeExtraKey(*v.effects[0], 2, 17);
             return true;
         },
         [](const ChannelSettings& s)
         {
             // The compressor has no extra state, so its seven extra keys are stored behind its
             // parameters: key 2 is at np + 2, and key 0, which was not set, reads -1. The size
             // check of np + 7 would catch anything stored beyond them.
             const auto np = (size_t) s.insertNp[0];
             return s.insertParams[0].size() == np + 7 && s.insertParams[0][np + 2] == 17.0 &&
                    s.insertParams[0][np] == -1.0;
         }},
        {"the extra state",
         [](MixerModel&, EffectsView& v)
         {
             // Set directly on the effect, which tells nobody. Without noteStateChanged the model
             // would not know that it has to read the effect again.
             v.effects[1]->setExtraState(1, 0.25);
             EffectEdit::noteStateChanged(*v.effects[1], EffectEdit::Source::control);
             return true;
         },
         [](const ChannelSettings& s)
         {
             // For an effect with extra state, entry i of it is stored at np + i, so the value set
             // at 1 is looked for at np + 1.
             const auto np = (size_t) s.insertNp[1];
             return s.insertParams[1].size() > np + 1 && s.insertParams[1][np + 1] == 0.25;
         }},
        {"an extra key source of an effect that keeps extra state too",
         [](MixerModel&, EffectsView& v)
         {
             // This effect needs both kinds of storage at once. Its extra state takes the room
             // behind the parameters, the last entry being the last value, so its key sources have
             // to go into the separate insertKeys list of seven.
             auto& chain = *v.effects[2];
             chain.setExtraState(chain.extraStateSize() - 1, 5.0);
             EffectEdit::noteStateChanged(chain, EffectEdit::Source::control);
             EffectEdit::writeExtraKey(chain, 1, 5002);
             return true;
         },
         [](const ChannelSettings& s)
         {
             const auto& keys = s.insertKeys[2];
             return s.insertParams[2].back() == 5.0 && keys.size() == 7 && keys[1] == 5002 && keys[0] == -1;
         }},
        {"the preset name",
         [](MixerModel&, EffectsView& v)
         {
             v.effects[0]->presetName = "Punch";
             EffectEdit::noteStateChanged(*v.effects[0], EffectEdit::Source::preset);
             return true;
         },
         [](const ChannelSettings& s) { return s.insertPresetName[0] == "Punch"; }},
        {"bypass", [](MixerModel& m, EffectsView&) { return m.setChannelInsertBypass(audio, 2, 0, true); },
         [](const ChannelSettings& s) { return s.insertBypassed[0] && !s.insertBypassed[1]; }},
        {"a choice, with its effect's values",
         [](MixerModel& m, EffectsView&) { return m.setChannelInsert(audio, 2, 2, {.id = gate}); },
         [](const ChannelSettings& s) {
             return s.insertId[2] == gate && s.insertNp[2] > 0 &&
                    (int) s.insertParams[2].size() >= s.insertNp[2];
         }},
        {"a copy, values and all",
         [](MixerModel& m, EffectsView& v)
         {
             // The parameter is moved before the copy is made, so a copy that started from the
             // effect's defaults would not show 6.0. Slots 0 to 2 are taken, hence the landing
             // slot 3.
             EffectEdit::write(*v.effects[0], ratio, 6.0f);
             return m.copyChannelInsert({audio, 2}, 0, {audio, 2}, 3, true) == 3;
         },
         [](const ChannelSettings& s)
         {
             return s.insertId[3] == compressor && s.insertParams[3] == s.insertParams[0] &&
                    s.insertParams[3][ratio] == 6.0;
         }},
    };
    for (const auto& edit : edits)
    {
        SCOPED_TRACE(edit.what);
        HeldMixer held;
        auto& mixer = held.mixer;
        EffectsView view(mixer, audio, 2);
        // Put in by the model's operation and made by the view in showInsertChoice. Slot 0 has a
        // key source, slot 1 extra state and slot 2 both, which are the three forms the rows write
        // to; the assertions below hold the effects to that.
        ASSERT_TRUE(mixer.setChannelInsert(audio, 2, 0, Choice{.id = compressor}));
        ASSERT_TRUE(mixer.setChannelInsert(audio, 2, 1, Choice{.id = voiceDenoise}));
        ASSERT_TRUE(mixer.setChannelInsert(audio, 2, 2, Choice{.id = fxChain}));
        ASSERT_NE(view.effects[0], nullptr);
        ASSERT_GE(view.effects[0]->keySourceParamIndex(), 0) << "the compressor has a key source";
        ASSERT_GT(view.effects[1]->extraStateSize(), 0) << "the denoiser keeps a profile";
        ASSERT_GT(view.effects[2]->extraStateSize(), 0) << "the chain keeps its inner effects' state";
        ASSERT_GE(view.effects[2]->keySourceParamIndex(), 0) << "and has a key source";
        // Delivers what setting up the inserts left waiting, before the listeners are attached, so
        // the count taken later belongs to the edit.
        mixer.deliverChannelChanges();
        const auto recorded = [&mixer]
        { return ChannelSettings::fromVar(mixer.channelRecord(audio, 2)["settings"]); };
        const auto before = mixer.captureState();
        // A row whose condition is already true could not show that its edit did anything.
        ASSERT_FALSE(edit.holds(recorded()));
        MixerHistory history({.snapshot = [&mixer] { return mixer.captureState(); },
                              .changeCount = [&mixer] { return mixer.changeCount(); }});
        history.reset();
        MixerEvents events(mixer);

        ASSERT_TRUE(edit.edit(mixer, view));
        // Asked before deliverChannelChanges, so reading the record has to bring in an effect's
        // change at once and not wait for the listeners' turn.
        EXPECT_TRUE(edit.holds(recorded()));
        EXPECT_TRUE(edit.holds(*mixer.channelSettings(audio, 2)));
        for (const auto& values : recorded().insertParams)
            EXPECT_EQ(std::count(values.begin(), values.end(), 999.0), 0) << "nothing of the view's own";
        mixer.deliverChannelChanges();
        EXPECT_GE(events.channelChanges, 1) << "the listeners hear of it";
        EXPECT_EQ(reopened(mixer), json(mixer.captureState())) << "reopened as stored";
        const auto edited = json(mixer.captureState());

        ASSERT_TRUE(history.noteChange()) << "a step of its own";
        const auto* undone = history.stepBack();
        ASSERT_NE(undone, nullptr);
        mixer.applyState(*undone);
        history.applied();
        EXPECT_FALSE(edit.holds(recorded())) << "undone";
        EXPECT_EQ(json(mixer.captureState()), json(before)) << "undone";
        const auto* redone = history.stepForward();
        ASSERT_NE(redone, nullptr);
        mixer.applyState(*redone);
        history.applied();
        EXPECT_TRUE(edit.holds(recorded())) << "redone";
        EXPECT_EQ(json(mixer.captureState()), edited) << "redone";
        // Redone into the running effects, not only into the record.
        view.dropEffects();
        // The effects made here know nothing but the view's settings, so the edit is found again
        // only if redo reached those settings too.
        view.runAll();
        EXPECT_TRUE(edit.holds(recorded())) << "the effects made again from the view's own settings";
    }
}

// Guards against the values of an older channel preset's insert taking the key sources of the effect it
// replaces along.
TEST(MixerModel, InsertValuesLaidOverARecordWithoutKeySourcesOfTheirOwnTakeNoneOfThoseTheyReplace)
{
    using namespace EffectTypeId;
    // Starts from an FX chain whose second key source is 5002 and lays partial settings with a
    // gate over it. The key sources left afterwards must be those of the new values, or none, and
    // stay the chain's only when the partial settings say nothing of inserts.
    HeldMixer held;
    auto& mixer = held.mixer;
    ChannelSettings chain;
    chain.insertId[0] = fxChain;
    chain.insertKeys[0] = {-1, 5002, -1, -1, -1, -1, -1};
    auto record = channelRecord(audio, 1, "Vocal");
    record.getDynamicObject()->setProperty("settings", ChannelSettings::toVar(chain));
    ASSERT_TRUE(mixer.setChannelRecord(record));
    ASSERT_EQ(mixer.channelSettings(audio, 1)->insertKeys[0], chain.insertKeys[0]);

    struct Case
    {
        const char* what;
        std::map<juce::String, juce::var> settings;
        // The list expected afterwards. Empty means that no separate list is kept; a list given
        // with one entry, 5003, is expected filled up to seven with -1.
        std::vector<int> keys;
    };
    const juce::Array<juce::var> gateValues{0.0, 1.0, 5001, -1, -1, -1, -1, -1, -1};
    const Case cases[] = {
        {"values in the older form, the key sources after the parameters",
         {{"insertId", juce::Array<juce::var>{gate}},
          {"insertParams", juce::Array<juce::var>{juce::var(gateValues)}}},
         {}},
        {"values with key sources of their own",
         {{"insertId", juce::Array<juce::var>{gate}},
          {"insertParams", juce::Array<juce::var>{juce::var(gateValues)}},
          {"insertKeys", juce::Array<juce::var>{juce::var(juce::Array<juce::var>{5003})}}},
         {5003, -1, -1, -1, -1, -1, -1}},
        {"no insert values at all", {{"fader", -6.0}}, chain.insertKeys[0]},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The full record goes in again for each row, since the row before may have replaced the
        // chain and its keys.
        mixer.setChannelRecord(record);
        ASSERT_EQ(mixer.channelSettings(audio, 1)->insertKeys[0], chain.insertKeys[0]);
        auto* part = new juce::DynamicObject();
        // The settings are marked as partial as well as the record around them, so that a row can
        // name a single field and have the rest of the settings stay.
        part->setProperty("partial", true);
        for (const auto& [key, value] : c.settings)
            part->setProperty(key, value);
        ASSERT_TRUE(mixer.setChannelRecord(partialRecord(audio, 1, {{"settings", juce::var(part)}})));
        EXPECT_EQ(mixer.channelSettings(audio, 1)->insertKeys[0], c.keys);
    }
}

// Makes each change on a shown channel and compares three readings of it: the model's values for
// the view, the record and the channel state. The last column tells how the view learned of it, as
// a state for a command or as a record.
TEST(MixerModel, TheNameColourIconAndSwitchesOfAShownChannelAreTheModelsInItsRecordAndItsState)
{
    using Basics = MixerModel::ChannelBasics;
    struct Case
    {
        const char* what;
        std::function<bool(MixerModel&)> edit;
        std::function<bool(const Basics&)> holds;
        /** The record key and the value it then holds. */
        const char* key;
        juce::var recorded;
        bool shownThroughState;
    };
    // Colours are stored as hexadecimal text, so the same text serves as the value put in and as
    // the one expected back.
    const juce::String blue = juce::String::toHexString((int) 0xff2080c0u);
    const Case cases[] = {
        {"rename", [](MixerModel& m) { return m.setChannelName(audio, 2, "Bass"); },
         [](const Basics& b) { return b.name == "Bass"; }, "name", "Bass", true},
        {"mute", [](MixerModel& m) { return m.setChannelMute(audio, 2, true); },
         [](const Basics& b) { return b.mute && !b.solo; }, "mute", true, true},
        {"solo", [](MixerModel& m) { return m.setChannelSolo(audio, 2, true); },
         [](const Basics& b) { return b.solo && !b.mute; }, "solo", true, true},
        {"safe", [](MixerModel& m) { return m.setChannelSafe(audio, 2, true); },
         [](const Basics& b) { return b.safe; }, "safe", true, true},
        {"colour from a partial record",
         [blue](MixerModel& m) {
             return m.setChannelRecord(partialRecord(audio, 2, {{"colour", blue}}));
         },
         [](const Basics& b) { return b.colour == 0xff2080c0u && b.name == "Shown"; }, "colour", blue, false},
        {"icon from a partial record",
         [](MixerModel& m) {
             return m.setChannelRecord(partialRecord(audio, 2, {{"icon", 7}}));
         },
         [](const Basics& b) { return b.icon == 7; }, "icon", 7, false},
        {"arm from a partial record with the switches",
         [](MixerModel& m) {
             return m.setChannelRecord(partialRecord(audio, 2, {{"mute", false}, {"arm", true}}));
         },
         [](const Basics& b) { return b.arm && !b.mute; }, "arm", true, false},
        {"a partial record without switches keeps them",
         [](MixerModel& m)
         {
             // The mute is a command and reaches the view as a state, which is why this row
             // expects one although its last step is a record. The record that follows names only
             // the icon and has to leave the mute on.
             m.setChannelMute(audio, 2, true);
             return m.setChannelRecord(partialRecord(audio, 2, {{"icon", 3}}));
         },
         [](const Basics& b) { return b.mute && b.icon == 3; }, "mute", true, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        HeldMixer held;
        auto& mixer = held.mixer;
        PlainView view(mixer, audio, 2);
        MixerEvents events(mixer);
        ASSERT_TRUE(c.edit(mixer));
        EXPECT_TRUE(c.holds(mixer.shownValues(view).basics));
        const auto record = mixer.channelRecord(audio, 2);
        EXPECT_TRUE(record[c.key].equals(c.recorded)) << "the record is made from the model's values, "
                                                         "whatever the view's own says";
        const auto state = mixer.channelState(audio, 2);
        ASSERT_TRUE(state.has_value());
        // Built from the state field by field so that the whole set can be compared at once with
        // the model's values, not just the field the row changed.
        const Basics fromState{.name = state->name,
                               .colour = state->colour,
                               .icon = state->icon,
                               .mute = state->mute,
                               .solo = state->solo,
                               .safe = state->safe,
                               .arm = state->arm};
        EXPECT_EQ(fromState, mixer.shownValues(view).basics);
        EXPECT_GE(events.channelChanges, 1);
        EXPECT_EQ(view.statesShown > 0, c.shownThroughState) << "a command has the view show the state";
        EXPECT_EQ(reopened(mixer), json(mixer.captureState()));
    }
}

// Follows one shown channel through its life: the view takes the place of the held record, gets
// each operation shown, hands over an edit of its own, and takes the channel and its selection
// along when it goes.
TEST(MixerModel, AShownChannelsRecordIsTheModelsAndItsViewShowsWhatIsSetUntilItGoes)
{
    HeldMixer held;
    auto& mixer = held.mixer;
    MixerEvents events(mixer);
    {
        PlainView view(mixer, audio, 2);
        EXPECT_EQ(mixer.channelKeys(), (std::vector<std::pair<int, int>>{{audio, 1}, {audio, 2}, {aux, 1}}))
            << "the view is the channel, in its place: its held record went";
        EXPECT_EQ(mixer.channelRecord(audio, 2)["name"].toString(), "Shown");
        EXPECT_EQ(mixer.channelSettings(audio, 2)->fader, -4.0);
        // Counts how often the model had to make the record. The reading before this line made it,
        // so another one with no change in between must not raise the number.
        const int reads = mixer.viewRecordReads();
        mixer.channelRecord(audio, 2);
        EXPECT_EQ(mixer.viewRecordReads(), reads) << "an unchanged record is not made again";

        EXPECT_TRUE(mixer.setChannelPhase(audio, 2, true));
        EXPECT_TRUE(mixer.setChannelInputGain(audio, 2, -3.0));
        EXPECT_TRUE(view.settings.phase);
        EXPECT_EQ(view.settings.inputGain, -3.0);

        // The insert slots' choices and their order reach the view, which makes the effects.
        const auto told = events.channelChanges;
        EXPECT_TRUE(mixer.setChannelInsert(audio, 2, 0, {.id = EffectTypeId::gate, .bypassed = true}));
        EXPECT_TRUE(mixer.setChannelInsert(audio, 2, 1, {.id = EffectTypeId::delay}));
        EXPECT_FALSE(mixer.setChannelInsert(audio, 2, 1, {.id = 0x3FFFFF04})) << "a chooser command";
        EXPECT_FALSE(mixer.setChannelInsert(audio, 2, 4, {.id = EffectTypeId::eq})) << "four slots";
        // Aimed at slot 3, the gate lands right behind the delay in slot 1, as on a channel
        // without a view: delay, gate, empty, empty, with the bypass still on the gate.
        EXPECT_TRUE(mixer.moveChannelInsert(audio, 2, 0, 3));
        EXPECT_EQ(view.settings.insertId,
                  (std::array<int, 4>{EffectTypeId::delay, EffectTypeId::gate, 1, 1}));
        EXPECT_EQ(view.settings.insertBypassed, (std::array<bool, 4>{false, true, false, false}));
        EXPECT_FALSE(mixer.moveChannelInsert(audio, 2, 1, 1)) << "nothing moves";
        EXPECT_FALSE(mixer.swapChannelInserts(audio, 2, 2, 3)) << "two empty slots";
        // Three operations changed something: the two choices and the move. The refused choices,
        // the move of a slot onto itself and the swap of two empty slots add nothing.
        EXPECT_EQ(events.channelChanges, told + 3) << "each operation that changed something is told";
        EXPECT_EQ(mixer.channelInsert(audio, 2, 1)->id, EffectTypeId::gate);

        auto record = channelRecord(audio, 2, "Bass");
        ASSERT_TRUE(mixer.setChannelRecord(record));
        EXPECT_EQ(view.name, "Bass");

        // As the view's filter knob hands its value to the model.
        view.settings.hpf = 80.0;
        const auto heard = events.channelChanges;
        view.handOver();
        EXPECT_EQ(mixer.channelSettings(audio, 2)->hpf, 80.0) << "an edit under way is read in";
        // The new value can be read at once, but the listeners hear of a view's own edit through
        // the message loop, so the test runs it until the count rises.
        ASSERT_TRUE(pumpMessagesUntil([&] { return events.channelChanges > heard; }));
        EXPECT_EQ(events.lastChannel, (std::pair<int, int>{audio, 2}));

        // Left selected on purpose: the selection has to be empty after the view's end without
        // anyone deselecting.
        mixer.setSelected(audio, 2, true);
    }
    EXPECT_FALSE(mixer.channelRecord(audio, 2).isObject()) << "a channel goes with its view";
    EXPECT_TRUE(mixer.selectedChannels().empty());
}

TEST(MixerModel, AShownChannelsInsertRemovalReachesItsViewAsAnOrderAndIsTold)
{
    HeldMixer held;
    auto& mixer = held.mixer;
    PlainView view(mixer, audio, 2);
    using namespace EffectTypeId;
    // Slot 2 is left empty, so the inserts are gate, EQ, empty, delay. This shows how a removal
    // treats a gap that lies further down.
    ASSERT_TRUE(mixer.setChannelInsert(audio, 2, 0, {.id = gate}));
    ASSERT_TRUE(mixer.setChannelInsert(audio, 2, 1, {.id = eq, .bypassed = true}));
    ASSERT_TRUE(mixer.setChannelInsert(audio, 2, 3, {.id = delay}));
    MixerEvents events(mixer);
    EXPECT_TRUE(mixer.removeChannelInsert(audio, 2, 0));
    // Each later slot moves up by one with the gap kept as it was: EQ, empty, delay, empty. Only
    // the removed slot is closed.
    EXPECT_EQ(view.settings.insertId, (std::array<int, 4>{eq, 1, delay, 1}));
    EXPECT_EQ(view.settings.insertBypassed, (std::array<bool, 4>{true, false, false, false}));
    EXPECT_FALSE(mixer.removeChannelInsert(audio, 2, 3)) << "nothing from there on";
    EXPECT_FALSE(mixer.removeChannelInsert(audio, 3, 0)) << "no such channel";
    // One removal succeeded; the two refused ones must not be told.
    EXPECT_EQ(events.channelChanges, 1);
    EXPECT_EQ(events.lastChannel, (std::pair<int, int>{audio, 2}));
    EXPECT_EQ(mixer.channelInsert(audio, 2, 2)->id, delay);
}

// Guards against a shown channel's filter side chains being its view's own, so that the record, undo and
// the engine's channel missed what the model was given.
TEST(MixerModel, TheFiltersSideChainsOfAShownChannelAreTheModelsInItsRecordItsEngineChannelAndUndo)
{
    using Sc = ChannelSettings::FilterSc;
    struct Edit
    {
        const char* what;
        std::function<bool(MixerModel&, PlainView&)> edit;
        /** The drives of the high-pass and the low-pass filter that the record then holds. */
        Sc hpf, lpf;
        /** Whether the engine's record of the channel takes them at once, not with the view's refresh. */
        bool published;
    };
    // Values inside the limits, which have to come back unchanged.
    const Sc voice{
        .src = 101, .amount = -60.0, .range = 2.0, .thresh = -30.0, .attack = 20.0, .release = 500.0};
    // What is expected of the out-of-range drive in the second row: amount 150 stops at 100, range
    // 0.2 at 0.5, threshold -80 at -60, attack 250 at 200 and release 5 at 10.
    const Sc limited{
        .src = 205, .amount = 100.0, .range = 0.5, .thresh = -60.0, .attack = 200.0, .release = 10.0};
    const Edit edits[] = {
        {"the high-pass filter's drive by the operation",
         [voice](MixerModel& m, PlainView&) { return m.setFilterScSettings(audio, 2, 0, voice); },
         voice,
         {},
         true},
        {"the low-pass filter's drive, limited",
         [](MixerModel& m, PlainView&)
         {
             return m.setFilterScSettings(audio, 2, 1,
                                          {.src = 205,
                                           .amount = 150.0,
                                           .range = 0.2,
                                           .thresh = -80.0,
                                           .attack = 250.0,
                                           .release = 5.0});
         },
         {},
         limited,
         true},
        {"the view's own control",
         [voice](MixerModel& m, PlainView& v)
         {
             // The last argument asks for the drive to go to the engine at once, as when the user
             // turns the view's control. PlainView passes false when it shows whole settings.
             m.setViewFilterScSettings(v, 1, voice, true);
             return true;
         },
         {},
         voice,
         true},
        {"whole settings, the drives waiting for the view's refresh",
         [voice](MixerModel& m, PlainView&)
         {
             auto settings = *m.channelSettings(audio, 2);
             settings.hpfSc = voice;
             return m.setChannelSettings(audio, 2, settings);
         },
         voice,
         {},
         false},
        {"a record",
         [limited](MixerModel& m, PlainView&)
         {
             auto record = m.channelRecord(audio, 2);
             auto settings = ChannelSettings::fromVar(record["settings"]);
             settings.lpfSc = limited;
             record.getDynamicObject()->setProperty("settings", ChannelSettings::toVar(settings));
             return m.setChannelRecord(record);
         },
         {},
         limited,
         false},
    };
    const auto inEngine = [](const MixerChannel& running, int filter, const Sc& sc)
    {
        // The engine keeps the amount as a fraction and the rest as floats under the same numbers.
        // Exact comparison works because the expected values go through the same conversion.
        const auto& e = running.engineChannel().sidechainFilters[filter];
        return e.sourceId == sc.src && e.amount == (float) sc.amount * 0.01f && e.range == (float) sc.range &&
               e.thresholdDb == (float) sc.thresh && e.attackMs == (float) sc.attack &&
               e.releaseMs == (float) sc.release;
    };
    const auto recorded = [](MixerModel& m)
    { return ChannelSettings::fromVar(m.channelRecord(audio, 2)["settings"]); };
    for (const auto& edit : edits)
    {
        SCOPED_TRACE(edit.what);
        HeldMixer held;
        auto& mixer = held.mixer;
        PlainView view(mixer, audio, 2);
        // Played as a strip plays its channel: the model writes its running channel's engine record.
        struct Playing
        {
            // The members stand in this order because running is initialised from the two before
            // it. The object is declared after the view and so releases the channel while the view
            // still exists, even when an assertion leaves the loop early.
            MixerModel& mixer;
            const PlainView& view;
            MixerChannel& running = mixer.takeChannel(view, {audio, 2});
            ~Playing() { mixer.releaseChannel(view); }
        } playing{mixer, view};
        const auto& running = playing.running;
        // Clears what taking the channel and adding the view left to tell, so that the history and
        // the listeners start from rest.
        mixer.deliverChannelChanges();
        const auto before = json(mixer.captureState());
        MixerHistory history({.snapshot = [&mixer] { return mixer.captureState(); },
                              .changeCount = [&mixer] { return mixer.changeCount(); }});
        history.reset();
        MixerEvents events(mixer);

        ASSERT_TRUE(edit.edit(mixer, view));
        EXPECT_EQ(recorded(mixer).hpfSc, edit.hpf) << "in the record";
        EXPECT_EQ(recorded(mixer).lpfSc, edit.lpf);
        EXPECT_EQ(mixer.channelSettings(audio, 2)->hpfSc, edit.hpf);
        EXPECT_EQ(mixer.channelSettings(audio, 2)->lpfSc, edit.lpf);
        EXPECT_EQ(view.settings.hpfSc, edit.hpf) << "the view shows it";
        EXPECT_EQ(view.settings.lpfSc, edit.lpf);
        EXPECT_GE(view.filterScShown, 1);
        // The filter that was not edited is at its defaults either way, so the two together are
        // equal to the expected drives exactly when the edited one has arrived.
        EXPECT_EQ(inEngine(running, 0, edit.hpf) && inEngine(running, 1, edit.lpf), edit.published)
            << "in the engine's channel at once";
        // Stands for the view's refresh. After it the engine's record must hold the drives,
        // whether they were published at once or had been waiting.
        mixer.publishFilterSc(view);
        EXPECT_TRUE(inEngine(running, 0, edit.hpf)) << "in the engine's channel";
        EXPECT_TRUE(inEngine(running, 1, edit.lpf));
        mixer.deliverChannelChanges();
        EXPECT_GE(events.channelChanges, 1) << "the listeners hear of it";
        EXPECT_EQ(reopened(mixer), json(mixer.captureState())) << "reopened as stored";

        ASSERT_TRUE(history.noteChange()) << "a step of its own";
        const auto* undone = history.stepBack();
        ASSERT_NE(undone, nullptr);
        mixer.applyState(*undone);
        history.applied();
        EXPECT_EQ(json(mixer.captureState()), before) << "undone";
        EXPECT_EQ(view.settings.hpfSc, Sc{}) << "the view shows the undone drives";
        EXPECT_EQ(view.settings.lpfSc, Sc{});
        // The undone state arrives as a record, and drives from a record wait for a refresh, so
        // one has to be made before looking at the engine.
        mixer.publishFilterSc(view);
        EXPECT_TRUE(inEngine(running, 0, Sc{}) && inEngine(running, 1, Sc{})) << "and so does the engine";
    }

    HeldMixer held;
    auto& mixer = held.mixer;
    EXPECT_TRUE(mixer.setFilterScSettings(audio, 1, 1, voice)) << "a channel without a view";
    EXPECT_EQ(mixer.channelSettings(audio, 1)->lpfSc, voice);
    EXPECT_EQ(mixer.channelSettings(audio, 1)->hpfSc, Sc{});
    // A second drive, on the other filter, that names only a source and an attack. The attack of
    // 0.0 is below the range and becomes 1.0, and the rest stay at the defaults of FilterSc.
    EXPECT_TRUE(mixer.setFilterScSettings(audio, 1, 0, {.src = 3, .attack = 0.0}));
    EXPECT_EQ(mixer.channelSettings(audio, 1)->hpfSc, (Sc{.src = 3, .attack = 1.0})) << "limited";
    EXPECT_FALSE(mixer.setFilterScSettings(audio, 9, 0, voice)) << "no such channel";
}

// Guards against a strip deleted mid-drag leaving its gesture open, so that no change became a step again.
TEST(MixerModel, AGestureOnAShownChannelEndsAsItsViewGoesUnlessAnotherViewShowsIt)
{
    HeldMixer held;
    auto& mixer = held.mixer;
    {
        PlainView view(mixer, audio, 2);
        // Two gestures are opened, on the shown channel and on one without a view, to show that
        // the end of a view closes its own channel's gesture and no other.
        mixer.beginGesture(audio, 2);
        mixer.beginGesture(audio, 1);
        {
            PlainView second(mixer, audio, 2);
        }
        EXPECT_TRUE(mixer.gestureOpen()) << "the first view still shows the channel";
        // Ending one of two open gestures leaves the model in a gesture, and gesturesEnded stays
        // 0: it counts when the last open one closes, not once for each channel.
        mixer.endGesture(audio, 1);
        EXPECT_TRUE(mixer.gestureOpen());
        EXPECT_EQ(mixer.gesturesEnded(), 0u);
    }
    EXPECT_FALSE(mixer.gestureOpen());
    EXPECT_EQ(mixer.gesturesEnded(), 1u);
    // The release of the mouse may come after the view is gone. Its gesture was already closed
    // then, so it must not be counted a second time.
    mixer.endGesture(audio, 2);
    EXPECT_EQ(mixer.gesturesEnded(), 1u) << "the release that comes after all changes nothing";
}

// The engine's gain is the channel's fader plus the sum of the heads above, turned from dB into a
// factor. The rows cover the sum being added, the sum being left out, and the cases in which the
// result is true silence.
TEST(MixerModel, TheEngineSideWorksTheVcaHeadsAboveIntoTheFadersGain)
{
    struct Case
    {
        const char* name;
        double faderDb;
        ChannelEngine::VcaOffset vca;
        double gainDb; // below -200: silence
    };
    // Followed through: -6 with a contributing 3 gives -3, without contributing it stays -6, and
    // -50 with -50 reaches -100, where the channel goes silent. 6 with 6 gives 12, so the sum is
    // not held to the fader's own top of +6.
    const Case cases[] = {
        {"alone", -6.0, {}, -6.0},
        {"at the bottom", -96.0, {}, -1000.0},
        {"a head above adds its fader", -6.0, {.sumDb = 3.0, .contributing = true}, -3.0},
        {"a folder's sum does not count", -6.0, {.sumDb = 3.0, .contributing = false}, -6.0},
        {"a head that is off silences",
         0.0,
         {.sumDb = -96.0, .contributing = true, .headOff = true},
         -1000.0},
        {"a sum at -100 dB silences", -50.0, {.sumDb = -50.0, .contributing = true}, -1000.0},
        {"above unity", 6.0, {.sumDb = 6.0, .contributing = true}, 12.0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        AudioEngine::Channel channel;
        ChannelEngine::applyFader(c.faderDb, channel, c.vca);
        // Silence has to be a gain of exactly 0, whose logarithm is minus infinity, so it is
        // compared as a factor and not in dB.
        if (c.gainDb < -200.0)
            EXPECT_EQ(channel.faderGain.load(), 0.0f);
        else
            EXPECT_NEAR(20.0 * std::log10((double) channel.faderGain.load()), c.gainDb, 1e-4);
    }
}

TEST(MixerModel, TheEngineSideLetsTheSwitchesOfTheHeadsAboveReachDown)
{
    struct Case
    {
        const char* name;
        bool mute, solo;
        ChannelEngine::VcaOffset vca;
        bool muted, soloed;
    };
    // A switch of a head is added to the channel's own. The last row has a head that does not
    // contribute to the fader and whose solo still reaches the channel, so the switches must not
    // hang on the contributing flag.
    const Case cases[] = {
        {"its own", true, true, {}, true, true},
        {"none", false, false, {}, false, false},
        {"a muted head", false, false, {.muted = true}, true, false},
        {"a soloed folder head", false, false, {.contributing = false, .soloed = true}, false, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        AudioEngine::Channel channel;
        // The two fixed true values are solo safe and mono monitoring. The first has to arrive;
        // the second is asked for on a channel that is not a master and has to be ignored.
        ChannelEngine::applySwitches(c.mute, c.solo, true, true, channel, c.vca);
        EXPECT_EQ(channel.mute.load(), c.muted);
        EXPECT_EQ(channel.solo.load(), c.soloed);
        EXPECT_TRUE(channel.soloSafe.load());
        EXPECT_FALSE(channel.monoMaster.load()) << "only the master monitors in mono";
    }
    // The other half of that rule: with the type set to master, the same mono request takes
    // effect. The call leaves out the heads' offset, so none applies.
    AudioEngine::Channel master;
    master.setType(ChannelType::master);
    ChannelEngine::applySwitches(false, false, false, true, master);
    EXPECT_TRUE(master.monoMaster.load());
}

TEST(MixerModel, TheEngineSideGivesThePanAsTheChannelsGainsForItsSourceAndMode)
{
    // Under a -3 dB law a centred mono source reaches each side at 10^(-3/20).
    const float law3 = std::pow(10.0f, -3.0f / 20.0f);
    // A balance 30 to the left leaves the left side at 1 and lowers the right along a cosine: 0.3
    // of a quarter turn gives about 0.891. The expected tables use it for the right channel's
    // gain.
    const float quarter = std::cos(0.3f * juce::MathConstants<float>::halfPi);
    struct Case
    {
        const char* name;
        ChannelType type;
        int inputId;
        double pan, width;
        int mode;
        float lawDb;
        /** The plain pan's gains, then the gains the engine reads while inserts run. */
        std::array<float, 4> plain, stereo;
    };
    const int pair = IoRouting::inputPairId(1), mono = IoRouting::inputMonoId(1);
    // With no width, both inputs go to both sides at the law's gain twice over, 0.708 times 0.708
    // or about 0.501. The group row gives a mono input id to a group and expects the stereo
    // result, since the type decides before the input does.
    const Case cases[] = {
        {"stereo source, balance left",
         ChannelType::audio,
         pair,
         -30.0,
         100.0,
         0,
         -3.0f,
         {1.0f, 0.0f, 0.0f, quarter},
         {1.0f, 0.0f, 0.0f, quarter}},
        {"stereo source, balance hard right",
         ChannelType::audio,
         pair,
         100.0,
         100.0,
         0,
         -3.0f,
         {0.0f, 0.0f, 0.0f, 1.0f},
         {0.0f, 0.0f, 0.0f, 1.0f}},
        {"stereo pan at full width passes the sides",
         ChannelType::audio,
         pair,
         0.0,
         100.0,
         1,
         -3.0f,
         {1.0f, 0.0f, 0.0f, 1.0f},
         {1.0f, 0.0f, 0.0f, 1.0f}},
        {"stereo pan at no width folds both sides into the middle",
         ChannelType::audio,
         pair,
         0.0,
         0.0,
         1,
         -3.0f,
         {law3 * law3, law3 * law3, law3 * law3, law3 * law3},
         {law3 * law3, law3 * law3, law3 * law3, law3 * law3}},
        {"mono source centred",
         ChannelType::audio,
         mono,
         0.0,
         100.0,
         0,
         -3.0f,
         {law3, 0.0f, 0.0f, law3},
         {law3, 0.0f, law3, 0.0f}},
        {"mono source hard right",
         ChannelType::audio,
         mono,
         100.0,
         100.0,
         0,
         -6.0f,
         {0.0f, 0.0f, 0.0f, 1.0f},
         {0.0f, 0.0f, 1.0f, 0.0f}},
        {"a group is stereo whatever its input says",
         ChannelType::group,
         mono,
         -30.0,
         100.0,
         0,
         -3.0f,
         {1.0f, 0.0f, 0.0f, quarter},
         {1.0f, 0.0f, 0.0f, quarter}},
    };
    for (const auto& c : cases)
    {
        ChannelSettings settings;
        settings.inputId = c.inputId;
        settings.panValue = c.pan;
        settings.panWidth = c.width;
        settings.panMode = c.mode;
        AudioEngine::Channel channel;
        channel.setType(c.type);
        ChannelEngine::applyPan(settings, c.lawDb, channel);
        // The tolerance of 0.002 is wide enough for a centre worked out as 10^(-3/20), about
        // 0.7079, or as the square root of one half, about 0.7071.
        for (size_t k = 0; k < 4; ++k)
        {
            EXPECT_NEAR(channel.panMatrixB[k], c.plain[k], 2e-3f) << c.name << " plain " << k;
            EXPECT_NEAR(channel.panMatrixA[k], c.stereo[k], 2e-3f) << c.name << " while inserts run " << k;
        }
    }
}

// Guards against a shown channel's links living in its view, where a change made through the model
// (the window's organisation, a scene) and the record the model gives out could part.
TEST(MixerModel, EveryLinkIsTheModelsForAHeldAndAShownChannelWrittenIntoItsRecordAndTakenBack)
{
    struct LinkEdit
    {
        const char* key;
        std::function<void(ChannelLinks&)> change;
        /** The record's value for the key once the edit is made. */
        juce::var stored;
    };
    // Links that mean something on a head alone are set together with the head's own flag,
    // stackHead or vcaHead. Without it the value would be dropped when the record is read back and
    // the row could not be stored or reopened.
    const LinkEdit edits[] = {
        {"group", [](ChannelLinks& l) { l.group = 3; }, 3},
        {"stackOf", [](ChannelLinks& l) { l.stackOf = 4; }, 4},
        {"stackHead", [](ChannelLinks& l) { l.stackHead = true; }, true},
        {"stackParent",
         [](ChannelLinks& l)
         {
             l.stackHead = true;
             l.stackParent = 2;
         },
         2},
        {"stackCollapsed", [](ChannelLinks& l) { l.stackCollapsed = true; }, true},
        {"vstiCollapsed", [](ChannelLinks& l) { l.vstiCollapsed = true; }, true},
        {"stackPrevOut", [](ChannelLinks& l) { l.stackPrevOut = 9; }, 9},
        {"stackPrevExtra", [](ChannelLinks& l) { l.stackPrevExtra[1] = 5; },
         juce::Array<juce::var>{0, 5, 0, 0, 0, 0, 0}},
        {"vcaHead", [](ChannelLinks& l) { l.vcaHead = true; }, true},
        {"vcaNum",
         [](ChannelLinks& l)
         {
             l.vcaHead = true;
             l.vcaNum = 2;
         },
         2},
        {"vcaOf", [](ChannelLinks& l) { l.vcaOf = 7; }, 7},
        {"vcaCollapsed",
         [](ChannelLinks& l)
         {
             l.vcaHead = true;
             l.vcaCollapsed = true;
         },
         true},
        {"vcaFolder",
         [](ChannelLinks& l)
         {
             l.vcaHead = true;
             l.vcaFolder = true;
         },
         true},
        {"hidden", [](ChannelLinks& l) { l.hidden = true; }, true},
        {"padsChannel", [](ChannelLinks& l) { l.padsChannel = true; }, true},
        {"mediaChannel", [](ChannelLinks& l) { l.mediaChannel = true; }, true},
        {"linkChannel", [](ChannelLinks& l) { l.linkChannel = true; }, true},
        {"fxWin",
         [](ChannelLinks& l)
         {
             l.fxWindowSizes[2] = 300;
             l.fxWindowSizes[3] = 200;
         },
         juce::Array<juce::var>{0, 0, 300, 200, 0, 0, 0, 0}},
    };
    // The whole table runs twice, on a channel without a view and on one shown by a PlainView. The
    // same expectations for both are what show that the links do not live in the view.
    for (const bool shown : {false, true})
        for (const auto& edit : edits)
        {
            const auto what = std::string(edit.key) + (shown ? " (shown)" : " (held)");
            HeldMixer held;
            auto& mixer = held.mixer;
            // An optional, because the view exists in one of the two passes only. It is declared
            // after the mixer and so leaves it before the mixer goes.
            std::optional<PlainView> view;
            if (shown)
                view.emplace(mixer, audio, 2);
            MixerEvents events(mixer);
            const auto before = mixer.captureState();
            ASSERT_EQ(mixer.channelLinks(audio, 2), ChannelLinks{}) << what;
            ChannelLinks links;
            edit.change(links);

            ASSERT_TRUE(mixer.setChannelLinks(audio, 2, links)) << what;
            EXPECT_EQ(mixer.channelLinks(audio, 2), links) << what;
            EXPECT_EQ(mixer.channelLinks(audio, 1), ChannelLinks{}) << what << ": the others keep theirs";
            // Compared as text, which covers numbers, flags and lists alike. The list rows also
            // fix the stored length: seven extra outputs and eight window sizes, with zeros for
            // those not set.
            EXPECT_EQ(json(mixer.channelRecord(audio, 2)[edit.key]), json(edit.stored)) << what;
            // The message loop is run because a change of a shown channel may be told later. Where
            // it has been told already the condition is true from the start.
            EXPECT_TRUE(pumpMessagesUntil([&] { return events.channelChanges > 0; })) << what;
            EXPECT_EQ(events.lastChannel, (std::pair<int, int>{audio, 2})) << what;
            if (!shown)
                EXPECT_EQ(reopened(mixer), json(mixer.captureState())) << what << ": reopened as stored";

            mixer.applyState(before);
            EXPECT_EQ(mixer.channelLinks(audio, 2), ChannelLinks{}) << what << ": taken back";
        }
    EXPECT_FALSE(MixerModel().setChannelLinks(audio, 1, {})) << "no such channel";
}

TEST(MixerModel, TheLinksReaderKeepsAHeadsValuesToHeadsAndAPartialRecordsWindowSizes)
{
    auto record = [](const char* text) { return juce::JSON::parse(juce::String(text)); };
    ChannelLinks sized;
    // Stands for the links the channel has before a record is read. fromRecord takes them as its
    // second argument to fall back on where a partial record is silent.
    sized.fxWindowSizes = {1, 2, 3, 4, 5, 6, 7, 8};
    // The record names values that belong to a head but has neither stackHead nor vcaHead, so they
    // must all be dropped. It is not partial either, so the missing "fxWin" clears the sizes
    // instead of keeping those of sized.
    const auto notHead = ChannelLinks::fromRecord(
        record(R"({"stackParent": 2, "vcaNum": 3, "vcaFolder": true, "vcaCollapsed": true,
                   "stackPrevExtra": [-1, 4]})"),
        sized);
    EXPECT_EQ(notHead.stackParent, 0);
    EXPECT_EQ(notHead.vcaNum, 0);
    EXPECT_FALSE(notHead.vcaFolder);
    EXPECT_FALSE(notHead.vcaCollapsed);
    EXPECT_EQ(notHead.stackPrevExtra[0], 0) << "no negative output";
    EXPECT_EQ(notHead.stackPrevExtra[1], 4);
    EXPECT_EQ(notHead.fxWindowSizes, (std::array<int, 8>{})) << "a whole record says there are none";
    // A partial record without "fxWin" keeps the sizes the channel had. One that has the key
    // replaces the whole list: [9, 8] is followed by zeros, not by the old 3 to 8.
    EXPECT_EQ(ChannelLinks::fromRecord(record(R"({"partial": true})"), sized).fxWindowSizes,
              sized.fxWindowSizes);
    EXPECT_EQ(ChannelLinks::fromRecord(record(R"({"partial": true, "fxWin": [9, 8]})"), sized).fxWindowSizes,
              (std::array<int, 8>{9, 8, 0, 0, 0, 0, 0, 0}));
}

namespace
{
/** A screen of the test's own over the model: it notes what the model has it do. */
struct NotingScreen : MixerModel::Presenter
{
    void relayoutViews() override { ++layouts; }
    void showFadersAsKnobs(bool shown) override { knobs = shown; }
    void showPanAsSlider(bool shown) override { slider = shown; }
    // An empty optional means that nothing has been laid out yet. The tests set a number to play
    // the part of a finished layout.
    std::optional<int> laidOutInsertSendsDelta() const override { return delta; }
    void announceChange(const juce::String& prefix, const char* text) override
    {
        told.add(prefix + juce::String(text));
    }
    bool isLeavingView(const MixerModel::ChannelView& view) const noexcept override
    {
        // Compared by address. With goingView null, as at the start, no view is on its way out.
        return &view == goingView;
    }

    int layouts = 0;
    std::optional<bool> knobs, slider;
    std::optional<int> delta;
    juce::StringArray told;
    const MixerModel::ChannelView* goingView = nullptr;
};
} // namespace

// Guards against the model's changes reaching a screen that let go of it, or none reaching the one set.
TEST(MixerModel, ThePresenterSetIsToldOfViewChangesUntilItClearsItself)
{
    MixerModel mixer;
    NotingScreen first, second;
    EXPECT_EQ(mixer.presenter(), nullptr);
    // The model keeps a pointer to the screen, which it does not own. The test clears the last one
    // that was set before the screens are destroyed.
    mixer.setPresenter(first);
    EXPECT_EQ(mixer.presenter(), &first);

    mixer.setFadersAsKnobs(true);
    mixer.setPanAsSlider(false);
    mixer.setElementShown(5, false);
    EXPECT_EQ(first.knobs, std::optional<bool>(true));
    EXPECT_EQ(first.slider, std::optional<bool>(false));
    // Of the three calls, only hiding an element asks for a new layout; the two display choices go
    // to functions of their own. Likewise two of the three are announced, and the pan display is
    // not.
    EXPECT_EQ(first.layouts, 1) << "a hidden element lays the views out again";
    EXPECT_EQ(first.told, juce::StringArray({"Faders shown as knobs", "Latency hidden"}));

    // The split keeps both areas 40 px wide around the fader balancing of the presenter's last layout.
    first.delta = 0;
    mixer.setInsertSendsSplit(200);
    EXPECT_EQ(mixer.currentInsertSendsSplit(), 66);
    first.delta = 40;
    // The same 200 is asked for with a delta of 40 instead of 0. Half of it shifts the limit, so
    // the split stops at 66 + 20 = 86.
    mixer.setInsertSendsSplit(200);
    EXPECT_EQ(mixer.currentInsertSendsSplit(), 86);

    // A view the presenter says is on its way out is no channel of the mixer's any more.
    PlainView shown(mixer, audio, 1), going(mixer, audio, 2);
    // The view is still added to the model, but the presenter names it as leaving. From here on
    // its channel is missing from the records and a record set on it is refused.
    first.goingView = &going;
    ASSERT_EQ(mixer.channelRecords().size(), 1);
    EXPECT_EQ(mixer.channelRecords()[0]["index"], juce::var(1));
    EXPECT_FALSE(mixer.setChannelRecord(partialRecord(audio, 2, {{"name", "Late"}})));

    mixer.setPresenter(second);
    // A late call from the screen that was replaced. It must not take away the one set since, so
    // the model has to compare before it clears.
    mixer.clearPresenter(first);
    EXPECT_EQ(mixer.presenter(), &second) << "a presenter that is no longer set clears none";
    mixer.setFadersAsKnobs(false);
    EXPECT_EQ(first.knobs, std::optional<bool>(true)) << "the one set before hears nothing more";
    EXPECT_EQ(second.knobs, std::optional<bool>(false));
    EXPECT_EQ(mixer.channelRecords().size(), 2) << "the presenter now set sees both views staying";

    mixer.clearPresenter(second);
    EXPECT_EQ(mixer.presenter(), nullptr);
    // With no screen set the model still takes the change; the value that second noted stays
    // false, which shows that the cleared screen is no longer called.
    mixer.setFadersAsKnobs(true);
    EXPECT_EQ(second.knobs, std::optional<bool>(false));
}

// Guards against a model without a screen failing its operations or losing its settings.
TEST(MixerModel, AModelWithoutAPresenterKeepsItsViewSettingsAndCountsEveryViewAsStaying)
{
    MixerModel mixer;
    MixerEvents events(mixer);
    using View = MixerModel::ViewSetting;
    std::vector<View> heard;
    events.onView = [&](View setting, int) { heard.push_back(setting); };

    // The same kinds of call as in the presenter test, now with no screen to call, followed by the
    // model's own values and by what its listeners heard, one notification for each setting in the
    // order of the calls.
    mixer.setFadersAsKnobs(true);
    mixer.setPanAsSlider(false);
    mixer.setElementShown(5, false);
    mixer.moveSection(9, -1);
    mixer.setInsertSendsSplit(200);
    EXPECT_TRUE(mixer.fadersAsKnobs());
    EXPECT_FALSE(mixer.panAsSlider());
    EXPECT_FALSE(mixer.sectionVisible(5));
    EXPECT_EQ(mixer.sectionOrder().back(), 9);
    EXPECT_EQ(mixer.currentInsertSendsSplit(), 66) << "without a layout the section sizes are the delta";
    EXPECT_EQ(heard, (std::vector<View>{View::fadersAsKnobs, View::panDisplay, View::elementsShown,
                                        View::sectionOrder, View::insertSendsSplit}));

    // Nobody is there to say that a view is leaving, so both have to count as channels and take
    // operations.
    PlainView one(mixer, audio, 1), two(mixer, audio, 2);
    EXPECT_EQ(mixer.channelRecords().size(), 2);
    EXPECT_TRUE(mixer.setChannelFader(audio, 2, -10.0));
    EXPECT_EQ(mixer.channelState(audio, 2)->faderDb, -10.0);
}
