// A screen's strips follow its model's channel list as states change it, with no window and no
// controller: each channel of the state gets a strip (one on its way out is taken back), the strips of
// the channels the state leaves out go, and the strips stand in the state's order.
#include <gtest/gtest.h>

#include "strip/ChannelStrip.h"
#include "strip/MixerStrips.h"
#include "support/ChannelRecord.h"
#include "support/MessagePump.h"

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace
{
using Keys = std::vector<MixerModel::ChannelKey>;

juce::var stateOf(const Keys& keys)
{
    juce::Array<juce::var> records;
    for (const auto& key : keys)
        records.add(channelRecord(key.first, key.second,
                                  "Ch " + juce::String(key.first) + "." + juce::String(key.second)));
    auto* state = new juce::DynamicObject();
    state->setProperty("strips", records);
    return juce::var(state);
}

Keys ownedKeys(const MixerStrips& screen)
{
    Keys keys;
    for (const auto& strip : screen.ownedStrips())
        keys.emplace_back((int) strip->getType(), strip->getNumber());
    return keys;
}

constexpr int audio = 0, aux = 2, master = 4;
} // namespace

TEST(MixerStripsFollow, TheStripsFollowTheChannelsAStateGivesTheModelKeepingThoseThatStay)
{
    struct Step
    {
        const char* what;
        Keys state;
    };
    const std::vector<Step> steps{
        {"a first list", {{audio, 1}, {audio, 2}, {master, 1}}},
        {"a channel added in the middle", {{audio, 1}, {aux, 1}, {audio, 2}, {master, 1}}},
        {"the same channels in another order", {{master, 1}, {audio, 2}, {audio, 1}, {aux, 1}}},
        {"two channels gone, one new", {{audio, 2}, {audio, 3}, {master, 1}}},
        {"a channel back that went before", {{audio, 1}, {audio, 2}, {audio, 3}, {master, 1}}},
    };
    MixerStrips screen;
    std::map<MixerModel::ChannelKey, const ChannelStrip*> before;
    for (const auto& step : steps)
    {
        screen.model().applyState(stateOf(step.state), &screen);
        EXPECT_EQ(ownedKeys(screen), step.state) << step.what;
        EXPECT_EQ(screen.model().channelKeys(), step.state) << step.what;
        for (const auto& strip : screen.ownedStrips())
        {
            const MixerModel::ChannelKey key{(int) strip->getType(), strip->getNumber()};
            // A strip stands in the screen's area and shows its channel's record.
            EXPECT_EQ(strip->getParentComponent(), &screen.stripArea()) << step.what;
            EXPECT_TRUE(strip->isVisible()) << step.what;
            EXPECT_EQ(screen.findStrip(key.first, key.second), strip.get()) << step.what;
            EXPECT_EQ(strip->getName(), "Ch " + juce::String(key.first) + "." + juce::String(key.second))
                << step.what;
            // A channel that stays keeps its strip.
            if (const auto old = before.find(key); old != before.end())
                EXPECT_EQ(old->second, strip.get()) << step.what;
        }
        before.clear();
        for (const auto& strip : screen.ownedStrips())
            before[{(int) strip->getType(), strip->getNumber()}] = strip.get();
    }
}

TEST(MixerStripsFollow, AStripOnItsWayOutIsHandedToTheLeavingHookAndTakenBackWhenAStateNamesItAgain)
{
    MixerStrips screen;
    std::vector<ChannelStrip*> handed, takenBack;
    screen.onStateStripsLeaving = [&](const std::vector<ChannelStrip*>& going)
    {
        for (auto* strip : going)
        {
            handed.push_back(strip);
            strip->setVisible(false);
            screen.leavingStrips().emplace_back(strip);
        }
    };
    screen.onStateStripTakenBack = [&](ChannelStrip& strip) { takenBack.push_back(&strip); };

    screen.model().applyState(stateOf({{audio, 1}, {audio, 2}, {master, 1}}), &screen);
    auto* second = screen.findStrip(audio, 2);
    ASSERT_NE(second, nullptr);
    screen.model().applyState(stateOf({{audio, 1}, {master, 1}}), &screen);
    EXPECT_EQ(handed, std::vector<ChannelStrip*>{second});
    EXPECT_TRUE(screen.isLeaving(second));
    // Still owned until whoever faded it lets it go; the model's channels are the state's alone.
    EXPECT_EQ(ownedKeys(screen), (Keys{{audio, 1}, {master, 1}, {audio, 2}}));
    EXPECT_EQ(screen.model().channelKeys(), (Keys{{audio, 1}, {master, 1}}));

    screen.model().applyState(stateOf({{audio, 2}, {audio, 1}, {master, 1}}), &screen);
    EXPECT_EQ(takenBack, std::vector<ChannelStrip*>{second});
    EXPECT_FALSE(screen.isLeaving(second));
    EXPECT_TRUE(second->isVisible());
    EXPECT_EQ(ownedKeys(screen), (Keys{{audio, 2}, {audio, 1}, {master, 1}}));
    EXPECT_EQ(handed.size(), 1u);
}

// Guards the screen against channels made or removed by the model alone (the phone, a template): each
// one the model makes gets its strip at its place, each one it removes leaves through the same hook a
// state's do, and a channel the model holds alone stays without a strip.
TEST(MixerStripsFollow, AChannelTheModelMakesGetsItsStripInItsPlaceAndOneItRemovesLosesIt)
{
    struct Step
    {
        const char* what;
        std::function<void(MixerModel&)> change;
        Keys strips;
        /** The strips handed to the leaving hook by this step. */
        Keys leaving;
    };
    const std::vector<Step> steps{
        {"an Audio channel with a record, second",
         [](MixerModel& m) { m.addChannel(audio, 1, channelRecord(audio, 1, "Phone")); },
         {{audio, 1}, {audio, 3}, {audio, 2}, {master, 1}},
         {}},
        {"a master past the end",
         [](MixerModel& m) { m.addChannel(master, 99); },
         {{audio, 1}, {audio, 3}, {audio, 2}, {master, 1}, {master, 2}},
         {}},
        {"a copy of the first",
         [](MixerModel& m) {
             m.duplicateChannels({{audio, 1}});
         },
         {{audio, 1}, {audio, 4}, {audio, 3}, {audio, 2}, {master, 1}, {master, 2}},
         {}},
        {"two removed, the held one with them",
         [](MixerModel& m) {
             m.removeChannels({{audio, 3}, {aux, 5}, {master, 2}});
         },
         {{audio, 1}, {audio, 4}, {audio, 2}, {master, 1}},
         {{audio, 3}, {master, 2}}},
    };
    MixerStrips screen;
    auto& model = screen.model();
    Keys handed;
    screen.onStateStripsLeaving = [&](const std::vector<ChannelStrip*>& going)
    {
        for (auto* strip : going)
        {
            handed.emplace_back((int) strip->getType(), strip->getNumber());
            strip->setVisible(false);
            screen.leavingStrips().emplace_back(strip);
        }
    };
    int made = 0;
    screen.onStateStripMade = [&made](ChannelStrip&) { ++made; };
    model.applyState(stateOf({{audio, 1}, {audio, 2}, {master, 1}}), &screen);
    made = 0;
    ASSERT_TRUE(model.setChannelRecord(channelRecord(aux, 5, "Held")));
    ASSERT_EQ(screen.findStrip(aux, 5), nullptr);

    for (const auto& step : steps)
    {
        SCOPED_TRACE(step.what);
        const auto before = screen.ownedStrips().size() - screen.leavingStrips().size();
        handed.clear();
        step.change(model);
        EXPECT_EQ(handed, step.leaving);
        Keys live, modelShown;
        for (const auto& strip : screen.ownedStrips())
            if (!screen.isLeaving(strip.get()))
                live.emplace_back((int) strip->getType(), strip->getNumber());
        EXPECT_EQ(live, step.strips);
        for (const auto& key : model.channelKeys())
            if (key != MixerModel::ChannelKey{aux, 5})
                modelShown.push_back(key);
        EXPECT_EQ(modelShown, step.strips) << "the strips stand in the model's order";
        EXPECT_EQ(screen.findStrip(aux, 5), nullptr) << "a held channel gets no strip";
        if (live.size() > before)
        {
            EXPECT_EQ(made, (int) (live.size() - before)) << "every strip made is handed to the hook";
            // Placed once the message loop turns, side by side in the model's order.
            ASSERT_TRUE(pumpMessagesUntil(
                [&screen]
                {
                    return std::all_of(screen.ownedStrips().begin(), screen.ownedStrips().end(),
                                       [](const auto& s) { return s->getWidth() > 0; });
                }));
            int x = -1;
            for (const auto& key : step.strips)
            {
                const auto* strip = screen.findStrip(key.first, key.second);
                ASSERT_NE(strip, nullptr);
                EXPECT_EQ(strip->getParentComponent(), &screen.stripArea());
                EXPECT_GT(strip->getX(), x);
                x = strip->getX();
            }
        }
        made = 0;
    }
    EXPECT_EQ(screen.findStrip(audio, 3)->getName(), "Phone");
    EXPECT_EQ(screen.findStrip(audio, 4)->getName(), "Ch 0.1 copy");
}
