#include "strip/ChannelStrip.h"

#include "mainwindow/MainComponent.h"

#include <gtest/gtest.h>

TEST(ChannelStrip, KindAndNumberAndMeterSource)
{
    auto main = std::make_unique<MainComponent>();
    ChannelStrip aux(ChannelType::aux, 3);
    EXPECT_EQ(aux.kind(), 2);
    EXPECT_EQ(aux.kindIndex(), 3);
    EXPECT_EQ(aux.getMeterSource(), 0);
    aux.setMeterSource(2);
    EXPECT_EQ(aux.getMeterSource(), 2);
}
