// The mixer model's order of its channels, with no window: moves, new and removed channels, held ones
// among shown ones, and a stored state's order, with views made for it and without.
#include <gtest/gtest.h>

#include "mixer/MixerChannel.h"
#include "mixer/MixerModel.h"
#include "support/ChannelRecord.h"
#include "support/MixerEvents.h"
#include "support/RunningChannelView.h"

#include <map>
#include <memory>

namespace
{
constexpr int audio = 0, aux = 2;
using Key = MixerModel::ChannelKey;

/** A channel shown by a view that plays its running channel, as a strip does, in no engine. */
struct ShownChannel : RunningChannelView
{
    ShownChannel(MixerModel& model, Key channel) : RunningChannelView(model, channel, nullptr) {}
};

/** The channels as "a1 x2": a for audio, x for aux, then the number. */
juce::String named(const std::vector<Key>& keys)
{
    juce::StringArray list;
    for (const auto& [type, number] : keys)
        list.add((type == audio ? "a" : type == aux ? "x" : "t" + juce::String(type)) + juce::String(number));
    return list.joinIntoString(" ");
}

/** The order as each reader of the model meets it: its keys, its records (which a stored state keeps),
    and its running channels (which play in that order); they differ when one of them is out of step. */
juce::String order(MixerModel& model)
{
    const auto keys = named(model.channelKeys());
    std::vector<Key> recorded;
    for (const auto& record : model.channelRecords())
        recorded.push_back({(int) record["type"], (int) record["index"]});
    std::vector<Key> playing;
    for (const auto* channel : model.runningChannels())
        playing.push_back(channel->key());
    if (named(recorded) != keys)
        return "records " + named(recorded) + " but keys " + keys;
    if (named(playing) != keys)
        return "running " + named(playing) + " but keys " + keys;
    return keys;
}

juce::var stateOf(const std::vector<Key>& keys)
{
    juce::Array<juce::var> records;
    for (const auto& [type, number] : keys)
        records.add(channelRecord(type, number, "Channel " + juce::String(number)));
    auto* state = new juce::DynamicObject();
    state->setProperty("strips", records);
    return juce::var(state);
}

/** A window of the test's own: it makes a view for each channel of a state and lets the others go, as
    the strips do. */
struct Views : MixerModel::StateViews
{
    explicit Views(MixerModel& model) : mixer(model) {}
    std::unordered_set<const MixerModel::ChannelView*>
    showStateChannels(const std::vector<Key>& keys) override
    {
        std::unordered_set<const MixerModel::ChannelView*> made;
        std::map<Key, std::unique_ptr<ShownChannel>> kept;
        for (auto& view : shown)
            kept.emplace(view->key, std::move(view));
        shown.clear();
        for (const auto& key : keys)
        {
            if (auto found = kept.find(key); found != kept.end())
            {
                shown.push_back(std::move(found->second));
                kept.erase(found);
                continue;
            }
            shown.push_back(std::make_unique<ShownChannel>(mixer, key));
            made.insert(shown.back().get());
        }
        // Asked while the views are made: the model holds the state's order already.
        orderWhileShowing = named(mixer.channelKeys());
        return made;
    }

    MixerModel& mixer;
    std::vector<std::unique_ptr<ShownChannel>> shown;
    juce::String orderWhileShowing;
};
} // namespace

TEST(MixerModelOrder, MovesNewAndRemovedChannelsKeepOneOrderOfHeldAndShownChannels)
{
    MixerModel model;
    MixerEvents events(model);
    for (int n = 1; n <= 3; ++n)
        ASSERT_TRUE(model.setChannelRecord(channelRecord(audio, n, "held")));
    EXPECT_EQ(order(model), "a1 a2 a3");

    auto two = std::make_unique<ShownChannel>(model, Key{audio, 2});
    EXPECT_EQ(order(model), "a1 a2 a3") << "a held channel that a view comes to show keeps its place";
    ShownChannel four(model, {audio, 4});
    EXPECT_EQ(order(model), "a1 a2 a3 a4") << "a new channel comes last";

    struct Move
    {
        const char* what;
        std::function<bool()> move;
        bool moves;
        const char* after;
    };
    const Move moves[] = {
        {"a shown channel to the front",
         [&] {
             return model.moveChannel({audio, 4}, 0);
         },
         true, "a4 a1 a2 a3"},
        {"a held channel between shown ones",
         [&] {
             return model.moveChannel({audio, 3}, 1);
         },
         true, "a4 a3 a1 a2"},
        {"to where it stands",
         [&] {
             return model.moveChannel({audio, 3}, 1);
         },
         false, "a4 a3 a1 a2"},
        {"beyond the end",
         [&] {
             return model.moveChannel({audio, 4}, 99);
         },
         true, "a3 a1 a2 a4"},
        {"before the start",
         [&] {
             return model.moveChannel({audio, 2}, -5);
         },
         true, "a2 a3 a1 a4"},
        {"a missing channel",
         [&] {
             return model.moveChannel({aux, 1}, 0);
         },
         false, "a2 a3 a1 a4"},
        {"several, in the listed order, among the others",
         [&] {
             return model.moveChannels({{audio, 4}, {aux, 1}, {audio, 2}, {audio, 4}}, 1);
         },
         true, "a3 a4 a2 a1"},
        {"several first",
         [&] {
             return model.setChannelOrder({{audio, 1}, {audio, 2}});
         },
         true, "a1 a2 a3 a4"},
        {"the same order again",
         [&] {
             return model.setChannelOrder({{audio, 1}});
         },
         false, "a1 a2 a3 a4"},
    };
    for (const auto& move : moves)
    {
        const int told = events.stripChanges;
        EXPECT_EQ(move.move(), move.moves) << move.what;
        EXPECT_EQ(order(model), move.after) << move.what;
        EXPECT_EQ(events.stripChanges - told, move.moves ? 1 : 0)
            << move.what << ": a change of the order is heard once (and so makes an undo step)";
    }
    EXPECT_EQ(model.channelIndex({audio, 3}), 2);
    EXPECT_EQ(model.channelIndex({aux, 1}), -1);

    ASSERT_TRUE(model.moveChannel({audio, 3}, 0));
    ASSERT_TRUE(model.removeChannel(audio, 1));
    EXPECT_EQ(order(model), "a3 a2 a4");
    ASSERT_TRUE(model.setChannelRecord(channelRecord(audio, 1, "again")));
    EXPECT_EQ(order(model), "a3 a2 a4 a1")
        << "a channel removed and made again comes last, not in its old place";
    two.reset();
    EXPECT_EQ(order(model), "a3 a4 a1") << "a shown channel goes with its view";
    ShownChannel twoAgain(model, {audio, 2});
    EXPECT_EQ(order(model), "a3 a4 a1 a2");
}

TEST(MixerModelOrder, AStateBringsItsOrderWithViewsMadeForItAndWithout)
{
    const std::vector<Key> stored{{aux, 1}, {audio, 3}, {audio, 1}, {audio, 2}};
    {
        MixerModel model;
        ASSERT_TRUE(model.setChannelRecord(channelRecord(audio, 1, "held")));
        ASSERT_TRUE(model.setChannelRecord(channelRecord(audio, 2, "held")));
        model.applyState(stateOf(stored));
        EXPECT_EQ(order(model), "x1 a3 a1 a2") << "held alone";
        model.applyState(stateOf({{audio, 2}, {aux, 1}}));
        EXPECT_EQ(order(model), "a2 x1");
    }
    MixerModel model;
    MixerEvents events(model);
    Views views(model);
    model.applyState(stateOf({{audio, 1}, {audio, 2}}), &views);
    ASSERT_EQ(order(model), "a1 a2");
    model.applyState(stateOf(stored), &views);
    EXPECT_EQ(views.orderWhileShowing, "x1 a3 a1 a2") << "the views made stand in their places as they join";
    EXPECT_EQ(order(model), "x1 a3 a1 a2");
    std::vector<MixerModel::ChannelView*> expected;
    for (const auto& key : stored)
        expected.push_back(model.findView(key.first, key.second));
    EXPECT_EQ(model.channelViews(), expected) << "the views stand in the mixer's order";

    // The state as the undo history keeps it: a move and its undo and redo.
    const auto before = model.captureState();
    ASSERT_TRUE(model.moveChannel({audio, 2}, 0));
    const auto after = model.captureState();
    const int told = events.stripChanges;
    model.applyState(before, &views);
    EXPECT_EQ(order(model), "x1 a3 a1 a2") << "undone";
    EXPECT_GT(events.stripChanges, told);
    model.applyState(after, &views);
    EXPECT_EQ(order(model), "a2 x1 a3 a1") << "redone";
    EXPECT_EQ(views.shown.size(), 4u) << "undo and redo keep the views";
}
