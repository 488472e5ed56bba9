// The channels the main window offers its recorders, the pads' and the retrospective one, as its mixer
// model holds them rather than as its strips stand.
#include <gtest/gtest.h>

#include "engine/IoRouting.h"
#include "support/ChannelRecord.h"
#include "support/MainWindowRig.h"

#include <algorithm>

namespace
{
template <typename Option> bool offers(const std::vector<Option>& options, int id)
{
    return std::any_of(options.begin(), options.end(),
                       [id](const Option& option) { return option.id == id; });
}
} // namespace

// Guards against the lists being read from the window's strips: a strip that a scene fades out was
// offered until it went, and a channel the model holds alone was never offered to the pads.
TEST(MainComponentRecordSources, AreTheMixerModelsChannels)
{
    MainWindowRig rig;
    auto& main = *rig.main;
    auto& pads = main.getEngine().samplePads();
    const int leaving = IoRouting::recordingChannelId(ChannelType::audio, 4);
    const int held = IoRouting::recordingChannelId(ChannelType::audio, 9);
    ASSERT_TRUE(offers(pads.recordSources(), leaving));
    ASSERT_TRUE(offers(main.recordSourceOptions(), leaving));

    main.fadeOutThenRemove({main.findStrip(ChannelType::audio, 4)}, nullptr);
    ASSERT_TRUE(main.mixerModel().setChannelRecord(channelRecord((int) ChannelType::audio, 9, "Held")));
    const auto padSources = pads.recordSources();
    EXPECT_FALSE(offers(padSources, leaving)) << "the channel is no longer the mixer's";
    EXPECT_FALSE(offers(main.recordSourceOptions(), leaving));
    const auto heldSource = std::find_if(padSources.begin(), padSources.end(),
                                         [held](const KeyOption& option) { return option.id == held; });
    ASSERT_TRUE(heldSource != padSources.end()) << "every channel of the mixer is offered to the pads";
    EXPECT_EQ(heldSource->label, "Held");
}
