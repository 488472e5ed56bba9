/*
 * Checks what a new aux strip reports as its identity and meter source.
 */
#include "strip/ChannelStrip.h"

#include "mainwindow/MainComponent.h"
#include "support/SessionMain.h"

#include <gtest/gtest.h>

TEST(ChannelStrip, KindAndNumberAndMeterSource)
{
    MixerStrips mixer;
    auto main = std::make_unique<SessionMain>();
    ChannelStrip aux(mixer, ChannelType::aux, 3);
    EXPECT_EQ(aux.kind(), 2);
    EXPECT_EQ(aux.kindIndex(), 3);
    EXPECT_EQ(aux.getMeterSource(), 2) << "a new strip meters post fader";
    // 0 differs from the initial 2, so a setter without effect would fail below.
    aux.setMeterSource(0);
    EXPECT_EQ(aux.getMeterSource(), 0);
}
