// A record or settings set on a channel are applied by the mixer model alike whether a view shows the
// channel or the model holds it alone: the same values and the same engine record, under the same rules.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "effects/framework/EffectTypes.h"
#include "effects/framework/InsertEffect.h"
#include "engine/IoRouting.h"
#include "mixer/MixerChannel.h"
#include "mixer/MixerModel.h"
#include "support/EngineChannelText.h"
#include "support/EngineRig.h"
#include "support/RunningChannelView.h"

namespace
{
using Key = MixerModel::ChannelKey;
// The channel types are cast to plain ints because a ChannelKey pairs a type with a number and the
// model's calls take both as ints.
constexpr int audio = (int) ChannelType::audio;
constexpr int instrument = (int) ChannelType::instrument;
constexpr int master = (int) ChannelType::master;

/** A mixer on an engine with an audio channel, an instrument and a Master, each shown by a view that
    shows nothing, or each held by the model alone. */
struct Mixer
{
    // Builds the same three channels either way; only the views differ. The engine is attached
    // before the records go in, and the changes they cause are delivered at the end, so a test
    // starts from a settled mixer.
    explicit Mixer(bool shown)
    {
        model.useEngine(&rig.engine);
        for (const Key key : {Key{audio, 1}, Key{instrument, 1}, Key{master, 1}})
        {
            MixerModel::ShownValues values;
            values.basics.name = "Channel";
            // The Master plays to output pair 1 and the other two into Master 1. They name that
            // Master before the loop has made it, since its key comes last.
            values.settings.outputId =
                key.first == master ? IoRouting::outputPairId(1) : IoRouting::masterOneId;
            const auto record = MixerModel::shownRecordOf(key, values, values.settings);
            // The view is made before the record is set, so the record reaches a channel that is
            // already shown. The other order would test a view opened onto a channel the model
            // holds.
            if (shown)
                views.push_back(std::make_unique<RunningChannelView>(model, key, &rig.engine));
            EXPECT_TRUE(model.setChannelRecord(record));
        }
        model.deliverChannelChanges();
    }
    // The views go first because they were built on the model and the engine. The engine is
    // detached while the rig, declared before the model, still exists.
    ~Mixer()
    {
        views.clear();
        model.useEngine(nullptr);
    }
    // Publishes the channels and gives the running one as text for comparison. Shown channels are
    // published through their views first; in a held mixer that loop has nothing to do and
    // publishChannels() does all the work. The call therefore changes the engine side and is not a
    // mere read.
    juce::String engineState(Key key)
    {
        for (const auto& view : views)
            model.publishChannel(*view);
        model.publishChannels();
        const auto* running = model.findChannel(key.first, key.second);
        return running != nullptr ? engineChannelText(*running) : juce::String("no running channel");
    }
    // As text, two records compare whole, and a failed check prints both.
    juce::String record(Key key) { return juce::JSON::toString(model.channelRecord(key.first, key.second)); }

    // Members are destroyed in reverse order, so the engine must stay declared before the model
    // and the views that point to it.
    EngineRig rig;
    MixerModel model;
    // Held by pointer, so a view keeps its address when the vector grows.
    std::vector<std::unique_ptr<RunningChannelView>> views;
};

// One row of the test: an edit to a channel's settings and the check of what comes back. The edit
// runs once, on a copy of the held channel's settings, while the check runs on both mixers.
struct Field
{
    const char* what;
    Key channel;
    std::function<void(ChannelSettings&)> edit;
    /** What the model keeps of the edit: the rules of the channel laid over it. */
    std::function<void(const ChannelSettings&)> expect;
};

// The table is built on the first call and then shared, so the rows must not keep state between
// runs: the test goes through them once for each way of applying.
const std::vector<Field>& fields()
{
    static const std::vector<Field> table = {
        {"a fader",
         {audio, 1},
         [](ChannelSettings& s) { s.fader = -7.5; },
         [](const ChannelSettings& s) { EXPECT_DOUBLE_EQ(s.fader, -7.5); }},
        {"a pan, on its whole steps",
         {audio, 1},
         [](ChannelSettings& s) { s.panValue = -40.4; },
         [](const ChannelSettings& s) { EXPECT_DOUBLE_EQ(s.panValue, -40.0); }},
        {"a Stereo Pan's width",
         {audio, 1},
         [](ChannelSettings& s)
         {
             // The mode and the width are edited together, and both must come back unchanged.
             s.panMode = 1;
             s.panWidth = 35.0;
         },
         [](const ChannelSettings& s)
         {
             EXPECT_EQ(s.panMode, 1);
             EXPECT_DOUBLE_EQ(s.panWidth, 35.0);
         }},
        {"sends",
         {audio, 1},
         [](ChannelSettings& s)
         {
             // The two sends differ in bus, level and flags: the first is pre, the second muted. A
             // mix-up of the slots would therefore show.
             s.sendId[0] = IoRouting::sendIdForBus(2);
             s.sendLevel[0] = -6.5;
             s.sendPre[0] = true;
             s.sendId[1] = IoRouting::sendIdForBus(3);
             s.sendLevel[1] = -12.0;
             s.sendMuted[1] = true;
         },
         [](const ChannelSettings& s)
         {
             EXPECT_EQ(s.sendId[0], IoRouting::sendIdForBus(2));
             EXPECT_TRUE(s.sendPre[0]);
             EXPECT_TRUE(s.sendMuted[1]);
         }},
        {"a Master's send to a bus, which it never plays",
         {master, 1},
         [](ChannelSettings& s)
         {
             // The bus is not kept: the slot comes back with id 1 instead of the id of bus 2.
             s.sendId[0] = IoRouting::sendIdForBus(2);
             s.sendLevel[0] = -3.0;
         },
         [](const ChannelSettings& s) { EXPECT_EQ(s.sendId[0], 1); }},
        {"an insert with its stored values",
         {audio, 1},
         [](ChannelSettings& s)
         {
             s.insertId[1] = EffectTypeId::compressor;
             // Ten values, matching the count in insertNp below. The first, -24, is the one read
             // back.
             s.insertParams[1] = {-24.0, 4.0, 6.0, 10.0, 120.0, 0.0, 100.0, 20.0, 0.0, 0.0};
             s.insertNp[1] = 10;
             s.insertBypassed[1] = true;
         },
         [](const ChannelSettings& s)
         {
             EXPECT_EQ(s.insertId[1], EffectTypeId::compressor);
             EXPECT_TRUE(s.insertBypassed[1]);
             // Must stop here on an empty list, because the next line reads its first element.
             ASSERT_FALSE(s.insertParams[1].empty());
             EXPECT_DOUBLE_EQ(s.insertParams[1][0], -24.0);
         }},
        {"the routing",
         {audio, 1},
         [](ChannelSettings& s)
         {
             // Both ends move to pair 2. The output leaves Master 1, where the Mixer put it, so an
             // edit that was ignored would be noticed.
             s.inputId = IoRouting::inputPairId(2);
             s.outputId = IoRouting::outputPairId(2);
         },
         [](const ChannelSettings& s)
         {
             EXPECT_EQ(s.inputId, IoRouting::inputPairId(2));
             EXPECT_EQ(s.outputId, IoRouting::outputPairId(2));
         }},
        {"extra outputs and inputs",
         {audio, 1},
         [](ChannelSettings& s)
         {
             // Slot 1 is left untouched between the two outputs, which makes a list with a gap.
             s.outputExtra[0] = IoRouting::outputPairId(2);
             s.outputExtra[2] = IoRouting::outputMonoId(3);
             s.extraInputIds[0] = IoRouting::inputPairId(2);
             s.appMono = true;
         },
         [](const ChannelSettings& s)
         {
             // The gap between them closes up: the kept ones stand from the first slot.
             EXPECT_EQ(s.outputExtra[0], IoRouting::outputPairId(2));
             // The mono output was set in slot 2 and comes back in slot 1, leaving slot 2 at 0.
             EXPECT_EQ(s.outputExtra[1], IoRouting::outputMonoId(3));
             EXPECT_EQ(s.outputExtra[2], 0);
             EXPECT_EQ(s.extraInputIds[0], IoRouting::inputPairId(2));
             EXPECT_TRUE(s.appMono);
         }},
        {"extra outputs it may not keep among them, the kept ones moving up from the first",
         {audio, 1},
         [](ChannelSettings& s)
         {
             // Slot by slot: the Sum bus goes, pair 2 moves to slot 0, the channel's own main
             // output goes, the second pair 2 goes, the 0 is a gap, mono 3 moves from slot 5 to 1
             // and Group 1 from slot 6 to 2.
             s.outputExtra = {IoRouting::busDestinationId(IoRouting::firstSumBus + 3),
                              IoRouting::outputPairId(2),
                              s.outputId,
                              IoRouting::outputPairId(2),
                              0,
                              IoRouting::outputMonoId(3),
                              IoRouting::groupId(1)};
         },
         [](const ChannelSettings& s)
         {
             // Group 1 is kept although this mixer has no group channel, unlike a missing Master,
             // which the next row drops.
             const std::array<int, ChannelSettings::numExtraOutputs> kept = {
                 IoRouting::outputPairId(2), IoRouting::outputMonoId(3), IoRouting::groupId(1), 0, 0, 0, 0};
             EXPECT_EQ(s.outputExtra, kept) << "a Sum bus, the main output and a second pair 2 dropped";
         }},
        {"an extra output to a Master the mixer lacks, before one it keeps",
         {audio, 1},
         [](ChannelSettings& s) {
             // The mixer has only Master 1, so Master 3 is dropped and pair 2 moves from slot 1 to
             // slot 0.
             s.outputExtra = {IoRouting::masterId(3), IoRouting::outputPairId(2)};
         },
         [](const ChannelSettings& s)
         {
             // The slots not listed are set to 0 by the initialiser, so comparing whole arrays
             // also proves that nothing is left behind the kept output.
             const std::array<int, ChannelSettings::numExtraOutputs> kept = {IoRouting::outputPairId(2)};
             EXPECT_EQ(s.outputExtra, kept);
         }},
        {"a Master's extra outputs to a group and a Master, which it never plays, before a pair",
         {master, 1},
         [](ChannelSettings& s) {
             // Group 1 shows that the rule depends on the channel type: an Audio channel keeps the
             // same entry in a row above. Pair 3 moves from slot 2 to slot 0.
             s.outputExtra = {IoRouting::groupId(1), IoRouting::masterId(2), IoRouting::outputPairId(3)};
         },
         [](const ChannelSettings& s)
         {
             const std::array<int, ChannelSettings::numExtraOutputs> kept = {IoRouting::outputPairId(3)};
             EXPECT_EQ(s.outputExtra, kept);
         }},
        {"an instrument's inputs, which it has none of",
         {instrument, 1},
         [](ChannelSettings& s)
         {
             // All five get a value other than the neutral one, so a field that was not reset
             // would show.
             s.inputId = IoRouting::inputPairId(1);
             s.extraInputIds[0] = IoRouting::inputPairId(2);
             s.appMono = true;
             s.inputGain = -6.0;
             s.phase = true;
         },
         [](const ChannelSettings& s)
         {
             // The main input is cleared to noInputId, whereas an empty extra input is 0.
             EXPECT_EQ(s.inputId, IoRouting::noInputId);
             EXPECT_EQ(s.extraInputIds[0], 0);
             EXPECT_FALSE(s.appMono);
             EXPECT_DOUBLE_EQ(s.inputGain, 0.0);
             EXPECT_FALSE(s.phase);
         }},
        {"a MIDI port and channel",
         {instrument, 1},
         [](ChannelSettings& s)
         {
             s.midiPort = "port-b";
             s.midiChannel = 5;
         },
         [](const ChannelSettings& s)
         {
             EXPECT_EQ(s.midiPort, "port-b");
             EXPECT_EQ(s.midiChannel, 5);
         }},
        {"filters, the high-pass never above the low-pass",
         {audio, 1},
         [](ChannelSettings& s)
         {
             // The two are set crossed. The high-pass wins: it stays at 900 and the low-pass is
             // raised from 400 to meet it.
             s.hpf = 900.0;
             s.lpf = 400.0;
         },
         [](const ChannelSettings& s)
         {
             EXPECT_DOUBLE_EQ(s.hpf, 900.0);
             EXPECT_DOUBLE_EQ(s.lpf, 900.0);
         }},
        {"a meter point",
         {audio, 1},
         [](ChannelSettings& s) { s.meterSrc = 1; },
         [](const ChannelSettings& s) { EXPECT_EQ(s.meterSrc, 1); }},
    };
    return table;
}

using Apply = std::function<void(MixerModel&, Key, const ChannelSettings&)>;
// One way of handing edited settings to a model. It is called for the held and the shown mixer in
// turn with the same settings.
struct Way
{
    const char* how;
    Apply apply;
};

// The ways differ in how much they carry: a whole record, a record marked partial with only the
// settings, and the settings by themselves. All must give the same result.
const std::vector<Way>& ways()
{
    static const std::vector<Way> table = {
        {"a record",
         [](MixerModel& m, Key key, const ChannelSettings& s)
         {
             // The name repeats the one the Mixer gave its channels, so the full record changes
             // nothing but the settings.
             MixerModel::ShownValues values;
             values.basics.name = "Channel";
             EXPECT_TRUE(m.setChannelRecord(MixerModel::shownRecordOf(key, values, s)));
         }},
        {"a partial record",
         [](MixerModel& m, Key key, const ChannelSettings& s)
         {
             // The object is reference counted and the juce::var made from it below takes it over,
             // so it needs no delete.
             auto* record = new juce::DynamicObject();
             record->setProperty("type", key.first);
             record->setProperty("index", key.second);
             // Besides this mark the record has only its key and settings; it carries no name.
             record->setProperty("partial", true);
             record->setProperty("settings", ChannelSettings::toVar(s));
             EXPECT_TRUE(m.setChannelRecord(juce::var(record)));
         }},
        {"settings", [](MixerModel& m, Key key, const ChannelSettings& s)
         { EXPECT_TRUE(m.setChannelSettings(key.first, key.second, s)); }},
    };
    return table;
}
} // namespace

// Runs each row of fields() through each of the ways() and compares the two mixers before and
// after the edit.
TEST(MixerModelApply, ARecordOrSettingsGiveAShownAndAHeldChannelTheSameValuesAndEngineRecord)
{
    for (const auto& way : ways())
        for (const auto& field : fields())
        {
            SCOPED_TRACE(juce::String(field.what) + " as " + way.how);
            // A new pair for each combination, so no edit carries over into the next.
            Mixer held(false), shown(true);
            // Makes sure the two mixers really differ in their views; otherwise the comparisons
            // below would prove nothing.
            ASSERT_EQ(shown.model.channelViews().size(), 3u);
            ASSERT_EQ(held.model.channelViews().size(), 0u);
            const auto key = field.channel;
            ASSERT_EQ(held.record(key), shown.record(key));
            // Besides comparing the start, this publishes the channels once, so the edit has to
            // reach an engine that was set up before it.
            const auto before = held.engineState(key);
            ASSERT_EQ(before, shown.engineState(key));

            // A copy to edit. Taking it from the held mixer serves both, as their records were
            // just found equal.
            auto settings = *held.model.channelSettings(key.first, key.second);
            field.edit(settings);
            way.apply(held.model, key, settings);
            way.apply(shown.model, key, settings);
            // Both mixers deliver their changes before anything is read, so neither is compared
            // halfway.
            shown.model.deliverChannelChanges();
            held.model.deliverChannelChanges();

            // Each side is checked against the rule itself, since two mixers wrong in the same way
            // would still be equal.
            field.expect(*held.model.channelSettings(key.first, key.second));
            field.expect(*shown.model.channelSettings(key.first, key.second));
            EXPECT_EQ(held.record(key), shown.record(key));
            // Publishes again, so the text shows the channel after the edit.
            const auto played = held.engineState(key);
            EXPECT_EQ(played, shown.engineState(key));
        }
}

// Guards a project stored while extra outputs kept their slots when one went: it opens with the kept ones
// moved up from the first slot, plays them so, and is saved so, shown or held alike.
TEST(MixerModelApply, AStoredListOfExtraOutputsWithGapsOpensClosedUpAndIsSavedSo)
{
    using namespace IoRouting;
    const Key key{audio, 1};
    ChannelSettings stored;
    stored.outputId = masterOneId;
    // Slots 1, 4 and 6 are filled and must open as slots 0, 1 and 2, in the same order.
    stored.outputExtra = {0, outputPairId(2), 0, 0, outputMonoId(3), 0, groupId(2)};
    MixerModel::ShownValues values;
    values.basics.name = "Vocal";
    juce::Array<juce::var> strips{MixerModel::shownRecordOf(key, values, stored)};
    // The var named project takes the object over, and both rounds of the loop open that same
    // project.
    auto* state = new juce::DynamicObject();
    state->setProperty("strips", strips);
    const juce::var project(state);
    // Three outputs are named and the remaining slots are 0, so the loops below also check that
    // the tail is empty.
    const std::array<int, ChannelSettings::numExtraOutputs> kept = {outputPairId(2), outputMonoId(3),
                                                                    groupId(2)};

    for (const bool shown : {false, true})
    {
        SCOPED_TRACE(shown ? "shown" : "held");
        // The channels and any views are there before the project is applied, so its strip lands
        // on an Audio 1 that already has settings.
        Mixer m(shown);
        m.model.applyState(project);
        m.model.deliverChannelChanges();
        const auto settings = m.model.channelSettings(key.first, key.second);
        ASSERT_TRUE(settings.has_value());
        EXPECT_EQ(settings->outputExtra, kept);

        // Called only to publish the channels; the text it returns is not used.
        m.engineState(key);
        const auto* running = m.model.findChannel(key.first, key.second);
        ASSERT_NE(running, nullptr);
        // Reads the ids from the engine channel itself, slot by slot, because correct settings in
        // the model do not prove that the engine got them.
        for (size_t i = 0; i < kept.size(); ++i)
            EXPECT_EQ(running->engineChannel().extraOutputIds[i].load(), kept[i]) << "slot " << i;

        const auto saved = m.model.captureState()["strips"][0]["settings"]["outputExtra"];
        ASSERT_TRUE(saved.isArray());
        // The saved list keeps its full length, with empty slots written as 0 rather than left
        // off.
        ASSERT_EQ(saved.size(), (int) kept.size());
        for (int i = 0; i < saved.size(); ++i)
            EXPECT_EQ((int) saved[i], kept[(size_t) i]) << "saved slot " << i;
    }
}
