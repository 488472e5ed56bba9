/*
 * Checks that the mixer model keeps its channels as records, whether or not a strip component
 * shows them. Setters, whole states and single records all go into the same model; where a channel
 * has a strip, reading and writing go through that strip, otherwise through the held record. A
 * channel is known by its type and number, and the order of the records is part of the state. The
 * history works on captured states alone, so undo can be tried here without any window.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/IoRouting.h"
#include "strip/MixerStrips.h"
#include "mixer/MixerHistory.h"
#include "strip/ChannelStrip.h"
#include "strip/StripControls.h"
#include "support/MixerEvents.h"

namespace
{
// The model's calls take the channel type as a plain int.
constexpr int audio = (int) ChannelType::audio, aux = (int) ChannelType::aux,
              master = (int) ChannelType::master;

// Builds a state as the model applies it. The returned var takes over the reference-counted
// object, so nothing has to be deleted.
juce::var sceneOf(std::initializer_list<juce::var> records, juce::var groups = juce::Array<juce::var>())
{
    auto* state = new juce::DynamicObject();
    state->setProperty("strips", juce::Array<juce::var>(records));
    state->setProperty("trackGroups", groups);
    return juce::var(state);
}

/** A just-made strip's record, in a mixer on the default Master output it starts with. */
juce::var fresh(ChannelType type, int number)
{
    return ChannelStrip::freshChannelVar(type, number, IoRouting::outputPairId(1));
}

// Keeps the order of the records, so comparing the result checks the channels' order as well as
// which ones exist.
std::vector<std::pair<int, int>> keysOf(const juce::Array<juce::var>& records)
{
    std::vector<std::pair<int, int>> keys;
    for (const auto& record : records)
        keys.emplace_back((int) record["type"], (int) record["index"]);
    return keys;
}

/** An undo history that watches a model and nothing else. */
std::unique_ptr<MixerHistory> historyOf(MixerStrips& mixer)
{
    MixerHistory::Mixer watched;
    // Holds the mixer by reference, so the mixer must outlive the history.
    watched.snapshot = [&mixer] { return mixer.model().captureState(); };
    auto history = std::make_unique<MixerHistory>(std::move(watched));
    // A fixed time of the last mouse press keeps real mouse use from influencing how changes are
    // noted.
    history->clock.lastMousePressMillis = [] { return (juce::int64) 0; };
    return history;
}
} // namespace

TEST(MixerStripsChannels, AModelWithoutStripsHoldsCapturesAppliesAndUndoesItsChannelRecords)
{
    MixerStrips mixer;
    MixerEvents events(mixer.model());
    mixer.model().applyState(
        sceneOf({fresh(ChannelType::audio, 1), fresh(ChannelType::aux, 1), fresh(ChannelType::master, 1)}));
    ASSERT_TRUE(mixer.allStrips().empty()) << "no strip component takes part";
    EXPECT_EQ(keysOf(mixer.model().channelRecords()),
              (std::vector<std::pair<int, int>>{{audio, 1}, {aux, 1}, {master, 1}}));
    // Taken before any setter runs; it is what undo must restore and what the first history entry
    // must still equal at the end.
    const auto sceneA = mixer.model().captureState();

    EXPECT_EQ(events.channelChanges, 3) << "each new channel is told";
    auto history = historyOf(mixer);
    // Makes the present state entry 0, the point that the first step back returns to.
    history->reset();
    // The fader is rounded to a tenth of a dB (-12.04 becomes -12.0) and the pan to a whole number
    // (33.6 becomes 34).
    EXPECT_TRUE(mixer.model().setChannelFader(audio, 1, -12.04));
    EXPECT_TRUE(mixer.model().setChannelMute(audio, 1, true));
    EXPECT_TRUE(mixer.model().setChannelSolo(aux, 1, true));
    EXPECT_TRUE(mixer.model().setChannelPan(audio, 1, 33.6));
    EXPECT_TRUE(mixer.model().setChannelName(audio, 1, "Vox"));
    // Three new channels and five setters, one event each.
    EXPECT_EQ(events.channelChanges, 8);
    EXPECT_EQ(events.lastChannel, std::make_pair(audio, 1));
    const auto changed = mixer.model().channelState(audio, 1);
    ASSERT_TRUE(changed.has_value());
    EXPECT_EQ(changed->name, "Vox");
    EXPECT_DOUBLE_EQ(changed->faderDb, -12.0);
    EXPECT_TRUE(changed->mute);
    EXPECT_FALSE(changed->solo);
    EXPECT_DOUBLE_EQ(changed->pan, 34.0);
    EXPECT_TRUE(mixer.model().channelState(aux, 1)->solo);
    // The state is compared only here, so the five changes above form a single step and one step
    // back undoes them all.
    EXPECT_TRUE(history->noteChange()) << "the history sees the model's change as a step";

    // The history only hands out the state to return to, or null when there is none. The caller
    // applies it and then reports that with applied().
    const auto* back = history->stepBack();
    ASSERT_NE(back, nullptr);
    mixer.model().applyState(*back);
    history->applied();
    // Compared as text because two vars holding different objects are not equal even when their
    // contents are.
    EXPECT_EQ(juce::JSON::toString(mixer.model().captureState(), true), juce::JSON::toString(sceneA, true))
        << "undo brings back the state before the step";
    EXPECT_EQ(mixer.model().channelState(audio, 1)->name, ChannelStrip::defaultName(ChannelType::audio, 1));
    EXPECT_FALSE(mixer.model().channelState(audio, 1)->mute);
    EXPECT_FALSE(mixer.model().channelState(aux, 1)->solo);

    const auto* forward = history->stepForward();
    ASSERT_NE(forward, nullptr);
    mixer.model().applyState(*forward);
    EXPECT_DOUBLE_EQ(mixer.model().channelState(audio, 1)->faderDb, -12.0) << "and redo the step again";
    // Copies of a var share one object, so a captured state must not hold objects that the model
    // goes on editing.
    EXPECT_EQ(juce::JSON::toString(sceneA, true), juce::JSON::toString(history->entry(0), true))
        << "changing the model later never changes a stored step";
}

TEST(MixerStripsChannels, ApplyingASceneKeepsItsChannelsInItsOrderDropsTheOthersAndTakesItsGroups)
{
    MixerStrips mixer;
    mixer.model().applyState(
        sceneOf({fresh(ChannelType::audio, 1), fresh(ChannelType::audio, 2), fresh(ChannelType::master, 1)}));
    auto grouped = fresh(ChannelType::audio, 2);
    // The record names its group by id; the group itself comes in the state's trackGroups under
    // the same id 4.
    grouped.getDynamicObject()->setProperty("group", 4);
    auto* group = new juce::DynamicObject();
    group->setProperty("id", 4);
    group->setProperty("name", "Drums");
    group->setProperty("colour", "ff00ff00");
    // Each channel named once: a second record of a channel takes a free number of its own
    // (`MixerModel.AStatesChannelNumbersUsedTwiceOrOutOfRangeAreMendedAsTheyAreApplied`).
    mixer.model().applyState(
        sceneOf({fresh(ChannelType::master, 1), grouped}, juce::Array<juce::var>{juce::var(group)}));
    // Master now stands first, as in the applied state, although it was last before.
    EXPECT_EQ(keysOf(mixer.model().channelRecords()),
              (std::vector<std::pair<int, int>>{{master, 1}, {audio, 2}}))
        << "Audio 1 is gone";
    // An unknown channel gives a var that is no object, and channelState gives an empty optional;
    // callers have to test for these.
    EXPECT_FALSE(mixer.model().channelRecord(audio, 1).isObject());
    EXPECT_FALSE(mixer.model().channelState(audio, 1).has_value());
    EXPECT_FALSE(mixer.model().setChannelFader(audio, 1, -3.0)) << "a channel the mixer has not is not made";
    const auto groups = mixer.model().captureState()["trackGroups"];
    ASSERT_EQ(groups.size(), 1);
    EXPECT_EQ(groups[0]["name"].toString(), "Drums");

    // An empty strips list is ignored and does not clear the mixer, so removing a channel takes an
    // explicit call.
    mixer.model().applyState(sceneOf({}));
    EXPECT_EQ(mixer.model().channelRecords().size(), 2) << "a state without channels changes nothing";
    EXPECT_TRUE(mixer.model().removeChannel(audio, 2));
    EXPECT_EQ(keysOf(mixer.model().channelRecords()), (std::vector<std::pair<int, int>>{{master, 1}}));
}

TEST(MixerStripsChannels, HeldRecordsAreLimitedLikeAStripsAndPartialRecordsAreLaidOver)
{
    MixerStrips mixer;
    auto record = fresh(ChannelType::audio, 1);
    // The nested settings object is shared with the record, so setting a property here changes the
    // record itself.
    record["settings"].getDynamicObject()->setProperty("fader", 40.0);
    record["settings"].getDynamicObject()->setProperty("panValue", -400.0);
    ASSERT_TRUE(mixer.model().setChannelRecord(record));
    // Values out of range are pulled to the nearest limit and the record is still accepted: 40
    // becomes 6 dB and -400 becomes a pan of -100.
    EXPECT_DOUBLE_EQ(mixer.model().channelState(audio, 1)->faderDb, 6.0);
    EXPECT_DOUBLE_EQ(mixer.model().channelState(audio, 1)->pan, -100.0);

    auto* partial = new juce::DynamicObject();
    partial->setProperty("type", audio);
    partial->setProperty("index", 1);
    // The mark is set on both levels, here for the record and below for its nested settings, and
    // each level then lists only the fields that change.
    partial->setProperty("partial", true);
    partial->setProperty("mute", true);
    auto* settings = new juce::DynamicObject();
    settings->setProperty("partial", true);
    settings->setProperty("fader", -20.0);
    partial->setProperty("settings", juce::var(settings));
    ASSERT_TRUE(mixer.model().setChannelRecord(juce::var(partial)));
    const auto state = mixer.model().channelState(audio, 1);
    EXPECT_DOUBLE_EQ(state->faderDb, -20.0);
    EXPECT_DOUBLE_EQ(state->pan, -100.0) << "what the partial record leaves out stays";
    EXPECT_TRUE(state->mute);
    // The mark says how to apply a record and is not kept as part of the channel.
    EXPECT_FALSE(mixer.model().channelRecord(audio, 1).hasProperty("partial"));

    EXPECT_FALSE(mixer.model().setChannelRecord(juce::var("not a record")));
    auto keyless = fresh(ChannelType::audio, 1);
    // A record whose type is not one of the channel types is refused, although its other fields
    // are valid.
    keyless.getDynamicObject()->setProperty("type", 5);
    EXPECT_FALSE(mixer.model().setChannelRecord(keyless));
    EXPECT_EQ(mixer.model().channelRecords().size(), 1);
}

TEST(MixerStripsChannels, FaderAndPanSettersRoundAndLimitAndRefuseWhatIsNotANumber)
{
    struct Case
    {
        double asked, fader;
    };
    // Rounded to tenths and limited to -96 to 6 dB. The tie at 0.05 goes down to 0.0, not up to
    // 0.1.
    const Case cases[] = {{-12.04, -12.0}, {-12.06, -12.1}, {20.0, 6.0}, {-200.0, -96.0}, {0.05, 0.0}};
    MixerStrips mixer;
    mixer.model().setChannelRecord(fresh(ChannelType::group, 2));
    for (const auto& c : cases)
    {
        EXPECT_TRUE(mixer.model().setChannelFader((int) ChannelType::group, 2, c.asked));
        EXPECT_DOUBLE_EQ(mixer.model().channelState((int) ChannelType::group, 2)->faderDb, c.fader)
            << c.asked;
    }
    // Infinity is refused like NaN and not pulled to the nearest limit, so both setters return
    // false and the last good value, 0.0 from the final case, stays.
    for (const double bad : {std::nan(""), (double) INFINITY, (double) -INFINITY})
    {
        EXPECT_FALSE(mixer.model().setChannelFader((int) ChannelType::group, 2, bad));
        EXPECT_FALSE(mixer.model().setChannelPan((int) ChannelType::group, 2, bad));
    }
    EXPECT_DOUBLE_EQ(mixer.model().channelState((int) ChannelType::group, 2)->faderDb, 0.0);
    // A limited value still counts as set, so the call returns true for 250 although 100 is
    // stored.
    EXPECT_TRUE(mixer.model().setChannelPan((int) ChannelType::group, 2, 250.0));
    EXPECT_DOUBLE_EQ(mixer.model().channelState((int) ChannelType::group, 2)->pan, 100.0);
    EXPECT_FALSE(mixer.model().setChannelName((int) ChannelType::group, 2, {})) << "an empty name is no name";
}

TEST(MixerStripsChannels, AStripShowsItsChannelsRecordAndTheModelReadsAndSetsItThroughTheStrip)
{
    MixerStrips mixer;
    mixer.model().setChannelRecord(fresh(ChannelType::audio, 1));
    mixer.model().setChannelRecord(fresh(ChannelType::audio, 2));
    // The model already holds Audio 1 when its strip is made. The strip takes over that place in
    // the order, and Audio 1 must not be listed twice.
    ChannelStrip strip(mixer, ChannelType::audio, 1);
    EXPECT_EQ(keysOf(mixer.model().channelRecords()),
              (std::vector<std::pair<int, int>>{{audio, 1}, {audio, 2}}))
        << "the strip is the channel now, the held record of Audio 1 went";
    EXPECT_EQ(mixer.findStrip(audio, 1), &strip);
    // Audio 2 exists in the model only as a held record, so there is no strip to find.
    EXPECT_EQ(mixer.findStrip(audio, 2), nullptr);

    // Set through the model and read from the strip: -7.46 arrives there rounded to -7.5.
    EXPECT_TRUE(mixer.model().setChannelFader(audio, 1, -7.46));
    EXPECT_DOUBLE_EQ(strip.captureSettings().fader, -7.5);
    EXPECT_TRUE(mixer.model().setChannelMute(audio, 1, true));
    EXPECT_TRUE(mixer.model().setChannelName(audio, 1, "Kick"));
    EXPECT_EQ(strip.getName(), "Kick");
    const auto state = mixer.model().channelState(audio, 1);
    EXPECT_TRUE(state->mute);
    EXPECT_DOUBLE_EQ(state->faderDb, -7.5);

    auto record = strip.toChannelVar();
    record.getDynamicObject()->setProperty("solo", true);
    record.getDynamicObject()->setProperty("name", "Snare");
    // Compares each record with the channel as it is now and returns those that differ, each with
    // the strip that shows it. The view is null for Aux 3, which does not exist yet.
    const auto changes =
        mixer.model().changedRecords({record, fresh(ChannelType::audio, 2), fresh(ChannelType::aux, 3)});
    ASSERT_EQ(changes.size(), 2u) << "the unchanged Audio 2 is left out";
    EXPECT_EQ(changes[0].view, &strip);
    EXPECT_EQ(changes[1].view, nullptr);
    // A change with a view goes to that strip, and one without becomes a held record, which is how
    // Aux 3 comes into being.
    mixer.model().applyRecordChanges(changes);
    EXPECT_EQ(strip.getName(), "Snare");
    EXPECT_TRUE(mixer.model().channelState(audio, 1)->solo);
    EXPECT_TRUE(mixer.model().channelState(aux, 3).has_value());

    // The strip object still exists here, but being on this list is enough for the model to leave
    // it out of reading and setting alike.
    mixer.leavingStrips().emplace_back(&strip);
    EXPECT_EQ(keysOf(mixer.model().channelRecords()),
              (std::vector<std::pair<int, int>>{{audio, 2}, {aux, 3}}))
        << "a strip on its way out is no channel of the mixer";
    EXPECT_FALSE(mixer.model().setChannelFader(audio, 1, 0.0));
    // Guards against a record set for a going channel turning up again as a second, held Audio 1.
    EXPECT_FALSE(mixer.model().setChannelRecord(fresh(ChannelType::audio, 1)));
    // The change is built by hand with a null view, which would otherwise add a held channel. The
    // model has to refuse it here too, so the count stays at 2.
    mixer.model().applyRecordChanges({{fresh(ChannelType::audio, 1), nullptr}});
    EXPECT_EQ(mixer.model().channelRecords().size(), 2);
}

TEST(MixerStripsChannels, TheSettingsRecordOfAChannelIsReadAndSetWithOrWithoutItsStrip)
{
    MixerStrips mixer;
    mixer.model().setChannelRecord(fresh(ChannelType::aux, 1));
    // A copy of the channel's settings: the edits below reach the model only through
    // setChannelSettings.
    auto settings = mixer.model().channelSettings(aux, 1);
    ASSERT_TRUE(settings.has_value());
    settings->outputId = 7;
    settings->sendLevel[2] = -18.5;
    EXPECT_TRUE(mixer.model().setChannelSettings(aux, 1, *settings));
    EXPECT_EQ(mixer.model().channelSettings(aux, 1), settings) << "held alone";
    // Audio 9 does not exist, so reading gives an empty optional, and setting fails without
    // creating the channel.
    EXPECT_FALSE(mixer.model().channelSettings(audio, 9).has_value());
    EXPECT_FALSE(mixer.model().setChannelSettings(audio, 9, *settings));

    // No record was held for Audio 3, so making the strip is what adds the channel.
    ChannelStrip strip(mixer, ChannelType::audio, 3);
    auto shown = mixer.model().channelSettings(audio, 3);
    ASSERT_TRUE(shown.has_value());
    shown->fader = -30.0;
    shown->panValue = 25.0;
    EXPECT_TRUE(mixer.model().setChannelSettings(audio, 3, *shown));
    // No separate refresh is needed, because setting through the model writes to the strip itself.
    EXPECT_DOUBLE_EQ(strip.captureSettings().fader, -30.0) << "shown by the strip";
    EXPECT_DOUBLE_EQ(strip.captureSettings().panValue, 25.0);
    EXPECT_EQ(mixer.model().channelKeys(), (std::vector<std::pair<int, int>>{{aux, 1}, {audio, 3}}))
        << "a strip made after a held channel stands after it";
}

TEST(MixerStripsChannels, AHeldChannelGivenItsStripKeepsEveryFieldOfItsRecordInTheModelAndTheStrip)
{
    // Guards against the strip that comes for a held channel starting from the type's defaults while the
    // model lets go of the record it held, which left a stack or VCA head the model made nameless and
    // unlinked once it was shown.
    MixerStrips mixer;
    auto& model = mixer.model();
    ChannelStrip::Settings settings;
    // None of the values set from here on is a default, so a strip that started from defaults
    // would show up in the checks below.
    settings.inputId = IoRouting::busSourceId(IoRouting::firstSumBus);
    settings.outputId = IoRouting::outputPairId(3);
    settings.fader = -7.5;
    auto record = ChannelStrip::freshChannelVar(ChannelType::aux, 4, IoRouting::outputPairId(1));
    record.getDynamicObject()->setProperty("name", "Drums Sum");
    // Replaces the whole nested settings object, so the default output pair 1 given to the fresh
    // record gives way to pair 3.
    record.getDynamicObject()->setProperty("settings", ChannelSettings::toVar(settings));
    ASSERT_TRUE(model.setChannelRecord(record));
    // Dereferenced without a check because the record was set just above. It is a copy, so the
    // links count only after setChannelLinks.
    auto links = *model.channelLinks(aux, 4);
    links.stackHead = links.stackCollapsed = true;
    links.stackOf = IoRouting::firstSumBus;
    links.vcaOf = 2;
    ASSERT_TRUE(model.setChannelLinks(aux, 4, links));
    model.setChannelsColour({{aux, 4}}, 0xff2080c0u);
    // Taken after the links and the colour are set, so the comparison below covers them as well as
    // the settings.
    const auto held = juce::JSON::toString(model.channelRecord(aux, 4));

    auto* strip = mixer.showHeldChannel({aux, 4});
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(model.findView(aux, 4), strip);
    // The record is now read through the strip, so equal text means that no field was lost or
    // reset on the way into it.
    EXPECT_EQ(juce::JSON::toString(model.channelRecord(aux, 4)), held) << "the model's record as it held it";
    EXPECT_EQ(strip->getName(), "Drums Sum");
    EXPECT_EQ(strip->getColour(), juce::Colour(0xff2080c0u));
    // Read from the slider itself, to show that the value reached the control and not just the
    // stored settings.
    EXPECT_DOUBLE_EQ(strip->faderSlider().getValue(), -7.5);
    EXPECT_EQ(strip->inputId(), settings.inputId);
    EXPECT_EQ(strip->outputId(), settings.outputId);
    EXPECT_TRUE(strip->stackHead);
    EXPECT_TRUE(strip->stackCollapsed);
    EXPECT_EQ(strip->stackOf, IoRouting::firstSumBus);
    EXPECT_EQ(strip->vcaOf, 2);
    // Calling again for a channel that already has a strip returns that same strip and makes no
    // second one.
    EXPECT_EQ(mixer.showHeldChannel({aux, 4}), strip) << "a shown channel keeps its strip";
    EXPECT_EQ(mixer.showHeldChannel({aux, 9}), nullptr) << "no such channel";
}
