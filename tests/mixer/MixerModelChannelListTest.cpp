// Channels made, copied and removed by the mixer model alone, with no window: their numbers, places,
// records and links, the inserts they play and the engine channels made and dropped with them.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "effects/framework/EffectTypes.h"
#include "effects/framework/InsertEffect.h"
#include "engine/IoRouting.h"
#include "mixer/MixerChannel.h"
#include "mixer/MixerModel.h"
#include "support/ChannelRecord.h"
#include "support/EngineRig.h"
#include "support/EnginePlaysModel.h"

namespace
{
// The numbers behind these types appear in the expected texts below: 0 is Audio, 2 Aux, 3 Group
// and 4 Master.
constexpr int audio = (int) ChannelType::audio, aux = (int) ChannelType::aux,
              group = (int) ChannelType::group, master = (int) ChannelType::master;
// The insert id that fill() puts in all four slots before a channel's own edits, so Vox's
// compressor is the only effect asked for.
constexpr int empty = 1;
using Key = MixerModel::ChannelKey;
using Keys = std::vector<std::string>;

// Writes a key as type and number, so Aux 7 is "2:7". The check for removed channels reads such a
// text back by its first and third characters, which works only while both numbers have one digit.
std::string text(Key key)
{
    return std::to_string(key.first) + ":" + std::to_string(key.second);
}

// Keeps the order of the keys, as the tests compare places as well as members. Strings also make a
// failed comparison readable.
Keys texts(const std::vector<Key>& keys)
{
    Keys list;
    for (const auto& key : keys)
        list.push_back(text(key));
    return list;
}

/** Master 1; Audio 1 "Vox" at -6 dB with a compressor in its first slot, in channel group 2; Audio 2
    into Group 1 and Master 1; Group 1; Aux 1 heading a stack on the first Sum bus; Aux 2 heading
    folder 1; Audio 4 in that folder. */
void fill(MixerModel& model)
{
    // Sets one channel. The callback may edit both the settings and the record, which holds links
    // such as groups and stacks beside the settings.
    const auto add = [&model](int type, int number, const juce::String& name,
                              const std::function<void(ChannelSettings&, juce::DynamicObject&)>& more)
    {
        ChannelSettings settings;
        settings.insertId = {empty, empty, empty, empty};
        auto record = channelRecord(type, number, name, settings);
        more(settings, *record.getDynamicObject());
        // The record was made from the settings before the callback edited them, so they must be
        // written into it again or the edits would be lost.
        record.getDynamicObject()->setProperty("settings", ChannelSettings::toVar(settings));
        // A failure here leaves only this lambda; fill() goes on with the next channel.
        ASSERT_TRUE(model.setChannelRecord(record)) << name;
    };
    // The order of these calls is the order of the channels in the mixer, which the tests spell
    // out in full.
    add(master, 1, "Master", [](ChannelSettings&, juce::DynamicObject&) {});
    add(audio, 1, "Vox",
        [](ChannelSettings& s, juce::DynamicObject& o)
        {
            s.fader = -6.0;
            s.insertId[0] = EffectTypeId::compressor;
            o.setProperty("group", 2);
        });
    add(audio, 2, "Keys",
        [](ChannelSettings& s, juce::DynamicObject&)
        {
            // Group 1 is made only after this channel, yet the output to it must be kept. The
            // extra output to Master 1 is what Keys falls back on when a case removes the group.
            s.outputId = IoRouting::groupId(1);
            s.outputExtra[0] = IoRouting::masterId(1);
        });
    add(group, 1, "Group", [](ChannelSettings&, juce::DynamicObject&) {});
    add(aux, 1, "Stack",
        [](ChannelSettings& s, juce::DynamicObject& o)
        {
            // The head listens to the same bus that stackOf names. A copy must change both
            // together.
            s.inputId = IoRouting::busSourceId(IoRouting::firstSumBus);
            o.setProperty("stackHead", true);
            o.setProperty("stackOf", IoRouting::firstSumBus);
        });
    add(aux, 2, "Drums",
        [](ChannelSettings&, juce::DynamicObject& o)
        {
            // Heads VCA number 1, which Kick joins below through vcaOf. It starts collapsed, so a
            // case can see that its copy does not.
            o.setProperty("vcaHead", true);
            o.setProperty("vcaNum", 1);
            o.setProperty("vcaCollapsed", true);
            o.setProperty("vcaFolder", true);
        });
    // Number 3 stays unused. A new Audio channel must therefore become 5, one above the highest,
    // and not fill the gap.
    add(audio, 4, "Kick", [](ChannelSettings&, juce::DynamicObject& o) { o.setProperty("vcaOf", 1); });
}

// Gives the type of the effect actually running in the slot, or 0 if none runs, rather than the id
// in the settings.
int insertTypeOf(const MixerModel& model, Key key, int slot)
{
    const auto* effect = model.runningInsertEffect(key.first, key.second, slot);
    return effect != nullptr ? effect->typeId() : 0;
}
} // namespace

// Each case changes a freshly filled mixer and states four things: the keys the call returns, the
// full channel order afterwards, any further checks, and the channels that must have gone from
// both the model and the engine.
TEST(MixerModelChannelList, ChannelsAddedCopiedAndRemovedWithNoWindowTakeTheirNumbersPlacesRecordsAndEngine)
{
    // The mixer as fill() leaves it. Cases in which the model refuses the change expect this order
    // again.
    const Keys filled{"4:1", "0:1", "0:2", "3:1", "2:1", "2:2", "0:4"};
    struct Case
    {
        const char* what;
        std::function<std::vector<Key>(MixerModel&)> change;
        /** What the operation gives back. */
        Keys made;
        Keys order;
        /** What else holds afterwards. */
        std::function<void(MixerModel&)> check;
        /** The channels no longer running anywhere. */
        Keys gone;
    };
    // A missing channel reads as "(none)", so a wrong number fails the comparison instead of
    // reading an empty optional.
    const auto name = [](MixerModel& m, int type, int number)
    { return m.channelName(type, number).value_or("(none)").toStdString(); };
    // A missing channel gives default links, so the checks that use this also expect values a
    // default would not have.
    const auto links = [](MixerModel& m, int type, int number)
    { return m.channelLinks(type, number).value_or(ChannelLinks{}); };
    const std::vector<Case> cases = {
        {"an Audio channel with no record, at the start",
         [](MixerModel& m) { return std::vector<Key>{*m.addChannel(audio, 0)}; },
         {"0:5"},
         {"0:5", "4:1", "0:1", "0:2", "3:1", "2:1", "2:2", "0:4"},
         [](MixerModel& m)
         {
             // Without a record the channel gets the default fader and is routed to Master 1.
             const auto settings = m.channelSettings(audio, 5);
             ASSERT_TRUE(settings.has_value());
             EXPECT_EQ(settings->outputId, IoRouting::masterOneId);
             EXPECT_DOUBLE_EQ(settings->fader, ChannelSettings{}.fader);
         },
         {}},
        {"a Group channel with a record, past the end",
         [](MixerModel& m)
         {
             ChannelSettings s;
             s.fader = -12.0;
             // Place 99 means the end of the list. The record says number 7, but the channel
             // becomes Group 2, the next after Group 1.
             return std::vector<Key>{*m.addChannel(group, 99, channelRecord(group, 7, "Bus", s))};
         },
         {"3:2"},
         {"4:1", "0:1", "0:2", "3:1", "2:1", "2:2", "0:4", "3:2"},
         [name](MixerModel& m)
         {
             EXPECT_EQ(name(m, group, 2), "Bus");
             EXPECT_DOUBLE_EQ(m.channelSettings(group, 2)->fader, -12.0);
             EXPECT_FALSE(m.channelName(group, 7).has_value()) << "the record's own number is not taken";
         },
         {}},
        {"a second master between two channels",
         [](MixerModel& m) { return std::vector<Key>{*m.addChannel(master, 2)}; },
         {"4:2"},
         {"4:1", "0:1", "4:2", "0:2", "3:1", "2:1", "2:2", "0:4"},
         {},
         {}},
        {"a type that is none",
         [](MixerModel& m)
         {
             // One type above the known ones and one below: neither makes a channel, so the order
             // stays as it was.
             EXPECT_FALSE(m.addChannel(5, 0).has_value());
             EXPECT_FALSE(m.addChannel(-1, 0).has_value());
             return std::vector<Key>{};
         },
         {},
         filled,
         {},
         {}},
        {"an Aux its maker numbers, before Group 1",
         [](MixerModel& m) { return std::vector<Key>{*m.insertChannel(aux, 7, 3)}; },
         {"2:7"},
         {"4:1", "0:1", "0:2", "2:7", "3:1", "2:1", "2:2", "0:4"},
         [](MixerModel& m)
         {
             // Numbering goes on above the highest, so 3 to 6 stay free although no Aux has them.
             EXPECT_EQ(m.nextChannelNumber(aux), 8) << "the number is taken from then on";
             ASSERT_TRUE(m.channelSettings(aux, 7).has_value());
             EXPECT_EQ(m.channelSettings(aux, 7)->outputId, IoRouting::masterOneId);
         },
         {}},
        {"a maker's number that is taken, below 1 or of a type that is none",
         [name](MixerModel& m)
         {
             // Aux 2 is already Drums, 0 is below the first number and 5 is no channel type. A
             // refusal must leave the mixer unchanged.
             EXPECT_FALSE(m.insertChannel(aux, 2, 0).has_value());
             EXPECT_FALSE(m.insertChannel(group, 0, 0).has_value());
             EXPECT_FALSE(m.insertChannel(5, 1, 0).has_value());
             EXPECT_EQ(name(m, aux, 2), "Drums") << "the channel that has the number keeps it";
             return std::vector<Key>{};
         },
         {},
         filled,
         {},
         {}},
        {"a copy of Vox and of Keys, asked for out of order",
         [](MixerModel& m) {
             // Keys is asked for before Vox, yet the copies are numbered in mixer order: Vox
             // becomes 5 and Keys 6. Each stands right after its source, and Audio 9, which does
             // not exist, is passed over.
             return m.duplicateChannels({{audio, 2}, {audio, 1}, {audio, 9}});
         },
         {"0:5", "0:6"},
         {"4:1", "0:1", "0:5", "0:2", "0:6", "3:1", "2:1", "2:2", "0:4"},
         [name](MixerModel& m)
         {
             EXPECT_EQ(name(m, audio, 5), "Vox copy");
             EXPECT_EQ(name(m, audio, 6), "Keys copy");
             EXPECT_DOUBLE_EQ(m.channelSettings(audio, 5)->fader, -6.0);
             EXPECT_EQ(m.channelLinks(audio, 5)->group, 0) << "a copy is in no channel group";
             EXPECT_EQ(m.channelLinks(audio, 1)->group, 2);
             EXPECT_EQ(insertTypeOf(m, {audio, 5}, 0), EffectTypeId::compressor)
                 << "the copy plays its insert";
             // The copy must run an effect of its own; sharing the instance would tie the two
             // channels' sound together.
             EXPECT_NE(m.runningInsertEffect(audio, 5, 0), m.runningInsertEffect(audio, 1, 0));
             EXPECT_EQ(m.channelSettings(audio, 6)->outputId, IoRouting::groupId(1));
         },
         {}},
        {"a copy of a stack head and of a VCA head",
         [](MixerModel& m) {
             // Neither head can be copied as it stands, because two heads would then claim the
             // same bus or the same VCA number.
             return m.duplicateChannels({{aux, 1}, {aux, 2}});
         },
         {"2:3", "2:4"},
         {"4:1", "0:1", "0:2", "3:1", "2:1", "2:3", "2:2", "2:4", "0:4"},
         [links](MixerModel& m)
         {
             const auto stack = links(m, aux, 3);
             EXPECT_TRUE(stack.stackHead);
             EXPECT_NE(stack.stackOf, IoRouting::firstSumBus) << "the copy sums a bus of its own";
             EXPECT_GE(stack.stackOf, IoRouting::firstSumBus);
             // The input has to follow the new bus, or the copy would listen to the first stack's
             // sum.
             EXPECT_EQ(m.channelSettings(aux, 3)->inputId, IoRouting::busSourceId(stack.stackOf));
             const auto vca = links(m, aux, 4);
             EXPECT_TRUE(vca.vcaHead);
             // Number 1 belongs to Drums, so the copy takes the next. Kick is tied to number 1 and
             // so stays with Drums.
             EXPECT_EQ(vca.vcaNum, 2);
             EXPECT_FALSE(vca.vcaCollapsed);
             EXPECT_EQ(m.vcaMembersOf({aux, 4}), std::vector<Key>{}) << "the copy takes no member";
             EXPECT_EQ(m.vcaMembersOf({aux, 2}), (std::vector<Key>{{audio, 4}}));
         },
         {}},
        {"Keys, the first master and one that is not there removed",
         [](MixerModel& m) {
             // Only Keys goes: the first master may not be removed, Audio 9 does not exist, and
             // the second mention of Keys has no effect. The call returns only what it removed.
             return m.removeChannels({{audio, 2}, {master, 1}, {audio, 9}, {audio, 2}});
         },
         {"0:2"},
         {"4:1", "0:1", "3:1", "2:1", "2:2", "0:4"},
         {},
         {"0:2"}},
        {"Group 1 removed: its sender keeps its other output",
         [](MixerModel& m) {
             return m.removeChannels({{group, 1}});
         },
         {"3:1"},
         {"4:1", "0:1", "0:2", "2:1", "2:2", "0:4"},
         [](MixerModel& m)
         {
             const auto settings = m.channelSettings(audio, 2);
             // Keys played to Group 1 with Master 1 as an extra. The extra moves up to be the main
             // output, which leaves its slot empty.
             EXPECT_EQ(settings->outputId, IoRouting::masterId(1));
             EXPECT_EQ(settings->outputExtra[0], 0);
         },
         {"3:1"}},
        {"the folder head removed: its member moves up to the top",
         [](MixerModel& m) {
             // Kick loses its link to the folder, its vcaOf going from 1 to 0, but keeps its place
             // in the order.
             return m.removeChannels({{aux, 2}});
         },
         {"2:2"},
         {"4:1", "0:1", "0:2", "3:1", "2:1", "0:4"},
         [links](MixerModel& m) { EXPECT_EQ(links(m, audio, 4).vcaOf, 0); },
         {"2:2"}},
        {"the highest Audio channel removed, then one added: numbered above those left",
         [](MixerModel& m)
         {
             // With Audio 4 gone the highest left is 2, so the new channel is 3. The number comes
             // from the channels present, not from the highest ever used.
             m.removeChannels({{audio, 4}});
             return std::vector<Key>{*m.addChannel(audio, 1)};
         },
         {"0:3"},
         {"4:1", "0:3", "0:1", "0:2", "3:1", "2:1", "2:2"},
         {},
         {"0:4"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Declared before the model so that the engine outlives it.
        EngineRig rig;
        MixerModel model;
        // Attached before the channels are filled in, so the case's change is made on a model that
        // already has its engine.
        model.useEngine(&rig.engine);
        fill(model);
        ASSERT_EQ(texts(model.channelKeys()), filled);
        EXPECT_EQ(texts(c.change(model)), c.made);
        EXPECT_EQ(texts(model.channelKeys()), c.order);
        // Some cases have nothing more to check and leave this empty; calling an empty
        // std::function would throw.
        if (c.check)
            c.check(model);
        // Covers the channels the case left alone as well as the new ones.
        for (const auto& key : model.channelKeys())
            EXPECT_NE(model.findChannel(key.first, key.second), nullptr) << text(key) << " plays";
        // Turns the text back into a key by its digits: "3:1" gives type 3, number 1. The inner
        // loop runs once and only gives that key a name.
        for (const auto& gone : c.gone)
            for (const auto& key : std::vector<Key>{{gone[0] - '0', gone[2] - '0'}})
            {
                EXPECT_EQ(model.findChannel(key.first, key.second), nullptr) << gone << " still runs";
                EXPECT_FALSE(model.channelName(key.first, key.second).has_value()) << gone;
            }
        expectEnginePlaysTheModelsChannels(rig.engine, model);
        // Comes after the checks, which look at the channels running on this engine.
        model.useEngine(nullptr);
    }
}

// Finds the pads' and the player's channel by what a channel listens to or by a mark set on it. No
// engine is attached, so the answers come from the model alone.
TEST(MixerModelChannelList, TheSamplePadAndMediaChannelsAreFoundAndMarkedWithNoWindow)
{
    struct Case
    {
        const char* what;
        std::function<void(MixerModel&)> change;
        /** The Sample Pad channel and the Media channel found afterwards; "" for none. */
        std::string pads, media;
    };
    // Reads the settings, edits them and sets them back whole, so the channel's other values stay
    // as fill() made them.
    const auto listen = [](MixerModel& m, Key key, const std::function<void(ChannelSettings&)>& edit)
    {
        auto settings = m.channelSettings(key.first, key.second);
        ASSERT_TRUE(settings.has_value());
        edit(*settings);
        m.setChannelSettings(key.first, key.second, *settings);
    };
    const std::vector<Case> cases = {
        {"nothing hears the pads or the player", [](MixerModel&) {}, "", ""},
        {"Keys takes the pads as an extra input, Vox the player as a captured source",
         [listen](MixerModel& m)
         {
             // The second extra input here and the third captured source below: the search has to
             // look past the first slot of either list.
             listen(m, {audio, 2}, [](ChannelSettings& s) { s.extraInputIds[1] = IoRouting::samplePadsId; });
             listen(m, {audio, 1},
                    [](ChannelSettings& s) { s.extraAppHashes[2] = IoRouting::extraCodeMediaPlayer; });
         },
         "0:2", "0:1"},
        {"Kick listens to the player as its input",
         [listen](MixerModel& m) {
             // The main input counts as well, and with no channel on the pads that answer stays
             // empty.
             listen(m, {audio, 4}, [](ChannelSettings& s) { s.inputId = IoRouting::mediaPlayerId; });
         },
         "", "0:4"},
        {"a new channel marked the pads' and Kick marked the player's: the marks hold past their inputs",
         [listen](MixerModel& m)
         {
             const auto made = m.addChannel(audio, 1);
             ASSERT_TRUE(made.has_value());
             // Marking does more than set a flag: the checks below find the channel renamed and
             // its input switched to the pads.
             EXPECT_TRUE(m.markSourceChannel(*made, true, "Sample Pad"));
             EXPECT_TRUE(m.markSourceChannel({audio, 4}, false, "Media"));
             EXPECT_FALSE(m.markSourceChannel({audio, 9}, true, "Sample Pad")) << "no such channel";
             const auto links = m.channelLinks(made->first, made->second);
             ASSERT_TRUE(links.has_value());
             EXPECT_TRUE(links->padsChannel);
             EXPECT_FALSE(links->mediaChannel);
             // The mark is also in the channel's record, not just in the links.
             EXPECT_TRUE((bool) m.channelRecord(made->first, made->second)["padsChannel"]);
             EXPECT_EQ(m.channelSettings(made->first, made->second)->inputId, IoRouting::samplePadsId);
             EXPECT_EQ(m.channelName(made->first, made->second).value_or(""), "Sample Pad");
             EXPECT_EQ(m.channelName(audio, 4).value_or(""), "Media");
             // Both channels are moved to an ordinary input pair. If they are still found
             // afterwards, the mark and not the input must have decided it.
             for (const auto& key : {*made, Key{audio, 4}})
                 listen(m, key, [](ChannelSettings& s) { s.inputId = IoRouting::inputPairId(1); });
         },
         "0:5", "0:4"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        MixerModel model;
        fill(model);
        c.change(model);
        // The argument picks the source: true asks for the pads' channel, false for the player's.
        const auto pads = model.sourceChannel(true), media = model.sourceChannel(false);
        EXPECT_EQ(pads.has_value() ? text(*pads) : "", c.pads);
        EXPECT_EQ(media.has_value() ? text(*media) : "", c.media);
    }
}

// A match needs the same instrument, the same output number and the same stereo or mono form, on
// an Aux channel. Of several matches, the one standing first in the mixer wins.
TEST(MixerModelChannelList, AnInstrumentOutputsAuxIsTheFirstThatTakesExactlyThatOutput)
{
    MixerModel model;
    fill(model);
    // This is an instrument's number, not a channel type.
    constexpr int instrument = 3;
    // Aux 5 and 6 take the same stereo output, so there is a choice to make. Aux 7 takes a mono
    // one, and Aux 8 belongs to the next instrument.
    for (const auto& [number, input] :
         {std::pair{5, IoRouting::instrumentOutputId(instrument, 3, true)},
          std::pair{6, IoRouting::instrumentOutputId(instrument, 3, true)},
          std::pair{7, IoRouting::instrumentOutputId(instrument, 5, false)},
          std::pair{8, IoRouting::instrumentOutputId(instrument + 1, 6, false)}})
    {
        ChannelSettings settings;
        settings.inputId = input;
        ASSERT_TRUE(model.setChannelRecord(channelRecord(aux, number, "Out", settings)));
    }
    // An Audio channel on the same output is no Aux of it.
    ChannelSettings onOutput;
    onOutput.inputId = IoRouting::instrumentOutputId(instrument, 6, false);
    ASSERT_TRUE(model.setChannelRecord(channelRecord(audio, 8, "Audio", onOutput)));
    // Puts Aux 6 ahead of Aux 5, so the expected answer shows that "first" means place in the
    // mixer and not the lower number.
    model.moveChannel({aux, 6}, 0);

    struct Case
    {
        int instrument, n;
        bool stereo;
        std::string aux;
    };
    // Output 3 gives Aux 6 in stereo but nothing in mono, and output 4 has no Aux. Output 6 gives
    // nothing on instrument 3, where only the Audio channel takes it, but Aux 8 on instrument 4.
    for (const auto& c : {Case{instrument, 3, true, "2:6"}, Case{instrument, 3, false, ""},
                          Case{instrument, 5, false, "2:7"}, Case{instrument, 4, true, ""},
                          Case{instrument, 6, false, ""}, Case{instrument + 1, 6, false, "2:8"}})
    {
        const auto found = model.auxOfInstrumentOutput(c.instrument, c.n, c.stereo);
        EXPECT_EQ(found.has_value() ? text(*found) : "", c.aux)
            << "instrument " << c.instrument << " output " << c.n << (c.stereo ? " stereo" : " mono");
    }
}
