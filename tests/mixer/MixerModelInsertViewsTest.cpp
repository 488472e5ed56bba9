// Every view of a channel, a second one too (as while the first is on its way out), is shown what the
// model's insert operations leave in its slots, and the listeners hear of an effect leaving only when
// one does: for a channel held alone, one shown once and one shown twice alike.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "effects/framework/EffectTypes.h"
#include "effects/framework/InsertEffect.h"
#include "mixer/MixerChannel.h"
#include "mixer/MixerModel.h"
#include "support/ChannelRecord.h"
#include "support/FakePluginMaker.h"
#include "support/InsertLeavingHeard.h"
#include "support/RunningChannelView.h"

namespace
{
using namespace FakePlugins;
constexpr int audio = (int) ChannelType::audio;

/** A view that plays its channel as a strip does and notes what the model shows it of the slots. */
struct SlotsView : RunningChannelView
{
    explicit SlotsView(MixerModel& model) : RunningChannelView(model, {audio, 1}, nullptr) {}
    void showInsertBypass(int slot, bool bypassed) override { bypasses.push_back({slot, bypassed}); }
    void showInsertLeaving(int slot) override { leavings.push_back(slot); }
    void showInsertChoice(int slot, const MixerModel::InsertChoice& choice) override
    {
        choices.push_back({slot, choice.id});
    }
    std::vector<std::pair<int, bool>> bypasses;
    std::vector<int> leavings;
    std::vector<std::pair<int, int>> choices;
};

/** Audio 1 with a compressor in slot 0, held alone or shown by that many views. */
struct Channel
{
    Channel(int viewCount, FakeMaker& maker)
    {
        model.usePluginMaker(&maker);
        for (int i = 0; i < viewCount; ++i)
            views.push_back(std::make_unique<SlotsView>(model));
        ChannelSettings settings;
        settings.insertId[0] = EffectTypeId::compressor;
        EXPECT_TRUE(model.setChannelRecord(channelRecord(audio, 1, "Vocal", settings)));
        model.deliverChannelChanges();
        for (auto& view : views)
            view->bypasses.clear(), view->leavings.clear(), view->choices.clear();
    }
    MixerModel model;
    std::vector<std::unique_ptr<SlotsView>> views;
};

struct Shape
{
    const char* what;
    int views;
};
constexpr Shape shapes[] = {{"held alone", 0}, {"shown", 1}, {"shown by a second view too", 2}};
} // namespace

// Guards against a bypass reaching only the view the model shows the channel through: a second one
// went on showing the slot as it was, and wrote its own values when it was bypassed through it.
TEST(MixerModelInsertViews, ABypassIsPlayedAndShownByEveryViewOfTheChannelHeldOrShownOnceOrTwice)
{
    for (const auto& shape : shapes)
    {
        SCOPED_TRACE(shape.what);
        FakeMaker maker;
        Channel channel(shape.views, maker);
        auto& model = channel.model;
        ASSERT_TRUE(model.setChannelInsertBypass(audio, 1, 0, true));
        EXPECT_TRUE(model.channelInsert(audio, 1, 0)->bypassed) << "the record holds it";
        EXPECT_TRUE(model.findChannel(audio, 1)->engineChannel().insertBypassed[0].load())
            << "the channel's effect is left out";
        for (size_t v = 0; v < channel.views.size(); ++v)
            EXPECT_EQ(channel.views[v]->bypasses, (std::vector<std::pair<int, bool>>{{0, true}}))
                << "view " << v << " is shown it once";
        EXPECT_FALSE(model.setChannelInsertBypass(audio, 1, 1, true)) << "an empty slot has no bypass";
        for (size_t v = 0; v < channel.views.size(); ++v)
            EXPECT_EQ(channel.views[v]->bypasses.size(), 1u) << "view " << v;
    }
}

// Guards against the plug-in arrival telling only the view the model shows the channel through that
// the slot changes (a second view kept showing the empty slot as it was), and against the listeners
// hearing of a leaving effect where an effect only fills an empty slot.
TEST(MixerModelInsertViews, AnEffectFillingAnEmptySlotIsToldToEveryViewAndNoEffectIsHeardLeaving)
{
    struct Change
    {
        const char* what;
        std::function<void(MixerModel&, FakeMaker&)> make;
        int chosen;
        /** What runs in slot 1 after it. */
        int running;
    };
    const Change changes[] = {
        {"a built-in effect chosen",
         [](MixerModel& m, FakeMaker&) { EXPECT_TRUE(m.chooseChannelInsert(audio, 1, 1, EffectTypeId::eq)); },
         EffectTypeId::eq, EffectTypeId::eq},
        {"a plug-in chosen and arriving",
         [](MixerModel& m, FakeMaker& maker)
         {
             EXPECT_TRUE(m.chooseChannelInsert(audio, 1, 1, halfGain));
             maker.answerOldest();
         },
         halfGain, halfGain},
    };
    for (const auto& change : changes)
        for (const auto& shape : shapes)
        {
            SCOPED_TRACE(juce::String(change.what) + ", " + shape.what);
            FakeMaker maker;
            Channel channel(shape.views, maker);
            auto& model = channel.model;
            InsertLeavingHeard listener(model);
            change.make(model, maker);
            const auto* effect = model.runningInsertEffect(audio, 1, 1);
            ASSERT_NE(effect, nullptr);
            EXPECT_EQ(effect->typeId(), change.running);
            EXPECT_EQ(listener.heard, (std::vector<std::pair<int, int>>{})) << "nothing left the slot";
            for (size_t v = 0; v < channel.views.size(); ++v)
            {
                const auto& view = *channel.views[v];
                EXPECT_EQ(view.leavings, (std::vector<int>{1}))
                    << "view " << v << " lets go of the slot once";
                ASSERT_FALSE(view.choices.empty()) << "view " << v;
                EXPECT_EQ(view.choices.back(), std::make_pair(1, change.chosen))
                    << "view " << v << " shows the slot as it is";
            }
        }
}

// Guards against an effect leaving untold: replaced or emptied, each playing effect is heard once,
// while it still runs, and every view lets go of it.
TEST(MixerModelInsertViews, AnEffectLeavingItsSlotIsHeardOnceWhileItRunsAndEveryViewLetsGoOfIt)
{
    for (const auto& shape : shapes)
    {
        SCOPED_TRACE(shape.what);
        FakeMaker maker;
        Channel channel(shape.views, maker);
        auto& model = channel.model;
        InsertLeavingHeard listener(model);
        ASSERT_TRUE(model.chooseChannelInsert(audio, 1, 0, EffectTypeId::gate));
        ASSERT_TRUE(model.clearChannelInsert(audio, 1, 0));
        EXPECT_EQ(listener.heard,
                  (std::vector<std::pair<int, int>>{{0, EffectTypeId::compressor}, {0, EffectTypeId::gate}}));
        EXPECT_EQ(model.runningInsertEffect(audio, 1, 0), nullptr);
        for (size_t v = 0; v < channel.views.size(); ++v)
            EXPECT_EQ(channel.views[v]->leavings, (std::vector<int>{0, 0})) << "view " << v;
    }
}
