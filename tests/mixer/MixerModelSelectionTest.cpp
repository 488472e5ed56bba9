// The model's actions on the selected channels, on channels it holds alone: no display, no strips.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "mixer/MixerModel.h"
#include "support/ChannelRecord.h"

namespace
{
constexpr int audio = 0, group = 3;
using Keys = std::vector<MixerModel::ChannelKey>;

/** Audio 1..3 at -3, -6 and -9 dB and Group 1, held alone. */
struct HeldMixer
{
    HeldMixer()
    {
        for (int n : {1, 2, 3})
        {
            ChannelSettings settings;
            settings.fader = -3.0 * n;
            model.setChannelRecord(channelRecord(audio, n, "Audio " + juce::String(n), settings));
        }
        model.setChannelRecord(channelRecord(group, 1, "Group 1"));
    }
    juce::String recordText(int type, int number)
    {
        return juce::JSON::toString(model.channelRecord(type, number));
    }

    MixerModel model;
};
} // namespace

TEST(MixerModelSelection, SelectAllTakesEveryChannelInTheMixersOrderTheHiddenOnesToo)
{
    HeldMixer m;
    auto links = *m.model.channelLinks(audio, 2);
    links.hidden = true;
    ASSERT_TRUE(m.model.setChannelLinks(audio, 2, links));
    ASSERT_FALSE(m.model.channelShown(audio, 2));
    m.model.setSelected(group, 1, true);

    m.model.selectAllChannels();
    EXPECT_EQ(m.model.selectedChannels(), (Keys{{audio, 1}, {audio, 2}, {audio, 3}, {group, 1}}))
        << "in the mixer's order, the selection made anew";
}

TEST(MixerModelSelection, ACopyTakesTheChannelsWholeRecordAndAPasteLaysItOnTheSelection)
{
    HeldMixer m;
    EXPECT_FALSE(m.model.copyChannelToClipboard(audio, 9));
    EXPECT_FALSE(m.model.channelClipboard().filled) << "nothing copied from a channel the mixer lacks";

    ASSERT_TRUE(m.model.copyChannelToClipboard(audio, 2));
    const auto& clip = m.model.channelClipboard();
    EXPECT_TRUE(clip.filled);
    EXPECT_EQ(clip.type, audio);
    EXPECT_EQ(juce::JSON::toString(clip.record), m.recordText(audio, 2));
    EXPECT_FALSE(m.model.capture().fullState) << "the full-state capture is put back";

    m.model.setSelected(audio, 1, true);
    m.model.setSelected(audio, 3, true);
    m.model.pasteChannelClipboardToSelection();
    for (int n : {1, 3})
    {
        EXPECT_DOUBLE_EQ(m.model.channelSettings(audio, n)->fader, -6.0) << n;
        EXPECT_EQ(*m.model.channelName(audio, n), "Audio " + juce::String(n)) << "each keeps its name";
    }
}

TEST(MixerModelSelection, TheGroupsOfTheChannelsSwitchTogetherEachOnce)
{
    HeldMixer m;
    // Joined first: a group no channel belongs to is dropped as a channel joins another.
    m.model.setChannelsGroup({{audio, 1}}, 3);
    m.model.setChannelsGroup({{audio, 2}}, 4);
    m.model.setChannelsGroup({{group, 1}}, 5);
    m.model.addTrackGroup(3, "Drums");
    m.model.addTrackGroup(4, "Keys");
    m.model.addTrackGroup(5, "Horns");
    const auto disabled = [&m]
    {
        juce::String text;
        for (const auto& g : m.model.trackGroups())
            text << (g.disabled ? "off " : "on ");
        return text.trim();
    };

    EXPECT_EQ(m.model.toggleGroupsOf({{audio, 3}}), std::nullopt) << "a channel in no group";
    EXPECT_EQ(disabled(), "on on on");
    EXPECT_EQ(m.model.toggleGroupsOf({{audio, 1}, {audio, 3}, {audio, 2}}), std::optional<bool>(true));
    EXPECT_EQ(disabled(), "off off on");
    // One of them on again: both go off, as any one on switches them all off.
    m.model.toggleGroupsOf({{audio, 2}});
    EXPECT_EQ(disabled(), "off on on");
    EXPECT_EQ(m.model.toggleGroupsOf({{audio, 1}, {audio, 2}}), std::optional<bool>(true));
    EXPECT_EQ(disabled(), "off off on");
    EXPECT_EQ(m.model.toggleGroupsOf({{audio, 2}, {audio, 1}}), std::optional<bool>(false));
    EXPECT_EQ(disabled(), "on on on");
}
