/*
 * Moves a channel's fader through the web remote's host and checks that strip, reported state and
 * undo history agree. Refused requests must leave the history untouched.
 */
#include <gtest/gtest.h>

#include "mainwindow/MainComponent.h"
#include "strip/ChannelStrip.h"
#include "support/MainWindowRig.h"

TEST(MainComponentRemoteChannels, TheRemoteFindsAChannelByTypeAndNumberAndMovesItsFaderThroughTheModel)
{
    MainWindowRig rig;
    auto& main = *rig.main;
    auto* strip = main.findStrip(ChannelType::audio, 2);
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(strip, main.mixerScreen().findStrip((int) ChannelType::audio, 2));

    // Zero marks "no edit yet", so any later value above it proves that the remote move was noted.
    main.getMixerHistory().noteEditWithoutMouse(0);
    struct Case
    {
        double asked, shown;
    };
    // Requests are rounded to tenths and held between -96 and 6 dB: -12.04 becomes -12.0, 9.0
    // becomes 6.0 and -120.0 becomes -96.0. The negative zero is harmless, as it compares equal to
    // 0.0.
    for (const auto& c : {Case{-12.04, -12.0}, Case{-0.05, -0.0}, Case{9.0, 6.0}, Case{-120.0, -96.0}})
    {
        EXPECT_TRUE(main.webRemoteHost().setChannelFader(ChannelType::audio, 2, c.asked));
        EXPECT_DOUBLE_EQ(strip->captureSettings().fader, c.shown) << c.asked;
        const auto state = main.webRemoteHost().channelState(ChannelType::audio, 2);
        ASSERT_TRUE(state.has_value());
        EXPECT_DOUBLE_EQ(state->faderDb, c.shown);
        EXPECT_EQ(state->name, strip->getName());
    }
    EXPECT_GT(main.getMixerHistory().lastEditWithoutMouse(), 0)
        << "the undo history sees a remote move as an edit";
    EXPECT_DOUBLE_EQ(main.findStrip(ChannelType::audio, 1)->captureSettings().fader, 0.0)
        << "one channel moves, not its neighbours";

    // Cleared again, since the accepted moves above have set it.
    main.getMixerHistory().noteEditWithoutMouse(0);
    EXPECT_FALSE(main.webRemoteHost().setChannelFader(ChannelType::audio, 99, -6.0));
    // NaN is refused even though the channel exists; it has no place in the fader's range.
    EXPECT_FALSE(main.webRemoteHost().setChannelFader(ChannelType::audio, 2, std::nan("")));
    EXPECT_FALSE(main.webRemoteHost().channelState(ChannelType::aux, 42).has_value());
    EXPECT_EQ(main.getMixerHistory().lastEditWithoutMouse(), 0) << "a refused move is no edit";

    const auto scene = main.getMixerState(false);
    ASSERT_TRUE(scene["strips"].isArray());
    EXPECT_EQ(scene["strips"].size(), (int) main.getStrips().size())
        << "the scene state lists the model's channels, one per strip";
}
