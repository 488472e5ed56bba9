// The channels a mixer model offers its recorders, read from the model alone: channels it holds without a
// view and channels shown by views of the test's own, in the mixer's order.
#include <gtest/gtest.h>

#include "engine/ChannelType.h"
#include "engine/IoRouting.h"
#include "mixer/MixerModel.h"
#include "mixer/RecordableChannels.h"
#include "support/BlankChannelView.h"
#include "support/ChannelRecord.h"

namespace
{
constexpr int audio = (int) ChannelType::audio, instrument = (int) ChannelType::instrument,
              aux = (int) ChannelType::aux, group = (int) ChannelType::group,
              master = (int) ChannelType::master;

struct ShownChannel : BlankChannelView
{
    ShownChannel(MixerModel& model, int type, int number) : BlankChannelView(model, {type, number})
    {
        mixer.addView(*this);
    }
    ~ShownChannel() override { mixer.removeView(*this); }
};

/** "name id" of each listed channel, in the list's order. */
std::string listed(const std::vector<RecordableChannels::Channel>& channels)
{
    juce::StringArray list;
    for (const auto& channel : channels)
    {
        EXPECT_EQ(channel.sourceId,
                  IoRouting::recordingChannelId((ChannelType) channel.channel.first, channel.channel.second));
        list.add(channel.name + " " + juce::String(channel.sourceId));
    }
    return list.joinIntoString(", ").toStdString();
}
} // namespace

TEST(RecordableChannels, AreTheModelsChannelsInTheMixersOrderUnderTheirNames)
{
    MixerModel mixer;
    ShownChannel vocal(mixer, audio, 1), keys(mixer, instrument, 1), reverb(mixer, aux, 2),
        drums(mixer, group, 1), main(mixer, master, 1), wide(mixer, audio, 120);
    ASSERT_TRUE(mixer.setChannelRecord(channelRecord(audio, 3, "Held guitar")));
    for (auto [view, name] : {std::pair<ShownChannel*, const char*>{&vocal, "Vocal"},
                              {&keys, "Keys"},
                              {&reverb, "Reverb"},
                              {&drums, "Drums"},
                              {&main, "Main"},
                              {&wide, "Wide"}})
        ASSERT_TRUE(mixer.setChannelName(view->key.first, view->key.second, name));
    mixer.setChannelOrder({reverb.key, wide.key, drums.key, main.key, vocal.key});

    // Groups and masters sum the others; the pads' ids name no channel numbered 100 or more.
    EXPECT_EQ(listed(RecordableChannels::forPads(mixer)), "Reverb 203, Vocal 2, Keys 102, Held guitar 4");
    // Every channel but the masters, the held one too.
    EXPECT_EQ(listed(RecordableChannels::forRetro(mixer)),
              "Reverb 203, Wide 620, Drums 302, Vocal 2, Keys 102, Held guitar 4");

    ASSERT_TRUE(mixer.setChannelName(audio, 3, "Bass"));
    ASSERT_TRUE(mixer.setChannelName(audio, 1, "Lead"));
    EXPECT_EQ(listed(RecordableChannels::forPads(mixer)), "Reverb 203, Lead 2, Keys 102, Bass 4")
        << "as the model names them";
}
