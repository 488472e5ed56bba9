// The mixer screen's strips as the jam room's people change: every strip builds its routing lists again
// from the names the mixer has now.
#include "app/ArrowSafeComboBox.h"
#include "engine/IoNames.h"
#include "engine/IoRouting.h"
#include "jamroom/client/ui/JamPeerStrips.h"
#include "strip/ChannelStrip.h"
#include "strip/MixerStrips.h"

#include <gtest/gtest.h>

// Guards against people who come or go while the strips' pickers still offer the names of before, on any
// strip of the screen.
TEST(JamPeerStrips, EveryStripOfTheScreenShowsTheNamesOfNowOnceThePeopleChange)
{
    MixerStrips mixer;
    // Two hardware inputs, as a sound server names its ports.
    mixer.ioNames().hardwareInputNames = {"capture_1", "capture_2"};
    for (int n = 1; n <= 2; ++n)
    {
        mixer.ownedStrips().push_back(std::make_unique<ChannelStrip>(mixer, ChannelType::audio, n));
        mixer.ownedStrips().back()->rebuildIoLists(IoRouting::inputMonoId(2), -1);
    }
    // Renamed without telling anyone, as the room's names change under the strips.
    mixer.ioNames().setNameQuietly(IoNames::inputMono, 2, "Stage Left");
    for (auto& strip : mixer.ownedStrips())
        ASSERT_FALSE(strip->inputBox().getText().contains("Stage Left")) << "the lists are those of before";

    JamPeerStrips peers{mixer};
    peers.jamPeersChanged();
    for (auto& strip : mixer.ownedStrips())
    {
        EXPECT_EQ(strip->inputId(), IoRouting::inputMonoId(2)) << "the choice stays";
        EXPECT_TRUE(strip->inputBox().getText().contains("Stage Left")) << strip->inputBox().getText();
    }
}
