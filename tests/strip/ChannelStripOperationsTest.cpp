/*
 * Drives channel strips without drawing them: a test builds a mixer, gives a strip its settings,
 * runs an operation and reads the result back through the strip or the mixer's model. The mixer is
 * the shared state, since the hardware names that decide which stereo pairs exist, the strip
 * widths, section sizes and the pending MIDI learn are reached through it. The input tests go
 * through applySettings, then toggleInputMonoStereo, then inputId or captureSettings. The last
 * test ends the strip's life inside the test body, because its subject is what the destructor
 * undoes.
 */
#include <gtest/gtest.h>

#include "engine/IoNames.h"
#include "engine/IoRouting.h"
#include "setup/FaderMidi.h"
#include "strip/ChannelStrip.h"
#include "support/EngineRig.h"

namespace
{
/** Names a hardware set of the given input count for the input lists of the mixer's strips. */
struct HardwareInputs
{
    HardwareInputs(MixerStrips& mixer, int count)
    {
        // Appends to the list rather than replacing it, so the device has exactly count inputs
        // only if the list was empty before.
        for (int n = 1; n <= count; ++n)
            mixer.ioNames().hardwareInputNames.add("In " + juce::String(n));
    }
};

// Applies otherwise default settings on each call, which overwrites the input left by the previous
// toggle, so one strip can serve many cases in turn.
int afterToggle(ChannelStrip& strip, int inputId)
{
    ChannelStrip::Settings s;
    s.inputId = inputId;
    strip.applySettings(s);
    strip.toggleInputMonoStereo();
    return strip.inputId();
}
} // namespace

TEST(ChannelStripOperations, MonoInputsSwitchToTheirPairAndPairsToTheirLeftChannel)
{
    MixerStrips mixer;
    EngineRig rig;
    HardwareInputs inputs(mixer, 12);
    ChannelStrip strip(mixer, ChannelType::audio, 1);
    // Low ids place the pairs after the mono channels: channel 7 gives 9 + (7 - 1) / 2 = 12, and
    // 12 leads back to 7. Higher ones are 1000 + channel and 2000 + pair, so 1009 and 1010 both
    // give 2005, which returns to the left channel, 1009.
    const std::pair<int, int> cases[] = {{7, 12}, {1009, 2005}, {1010, 2005}, {12, 7}, {2005, 1009}, {1, 9}};
    for (auto [from, to] : cases)
        EXPECT_EQ(afterToggle(strip, from), to) << from;

    // A bus or the media player is left alone; a pair the device does not offer leaves the input.
    EXPECT_EQ(afterToggle(strip, IoRouting::mediaPlayerId), IoRouting::mediaPlayerId);
    EXPECT_EQ(afterToggle(strip, IoRouting::busSourceId(3)), IoRouting::busSourceId(3));
    EXPECT_EQ(afterToggle(strip, 1011), 2006); // pair 6 needs channel 12, which the set has
}

TEST(ChannelStripOperations, APairTheDeviceLacksLeavesTheMonoInput)
{
    MixerStrips mixer;
    EngineRig rig;
    HardwareInputs inputs(mixer, 3);
    ChannelStrip strip(mixer, ChannelType::audio, 1);
    // Channel 3 would need channel 4 for its pair, and the set ends at 3. Channels 1 and 2 both
    // exist, so input 1 still moves to pair id 9.
    EXPECT_EQ(afterToggle(strip, 3), 3);
    EXPECT_EQ(afterToggle(strip, 1), 9);
}

TEST(ChannelStripOperations, AnApplicationCaptureTogglesItsMonoFlag)
{
    MixerStrips mixer;
    EngineRig rig;
    ChannelStrip strip(mixer, ChannelType::audio, 2);
    ChannelStrip::Settings s;
    s.inputId = IoRouting::applicationSourceId(1234);
    s.extraInputIds[2] = 44;
    strip.applySettings(s);
    EXPECT_FALSE(strip.isMonoInput());
    strip.toggleInputMonoStereo();
    EXPECT_TRUE(strip.isMonoInput());
    // The flag must reach the engine's channel too, not just the strip's own answer.
    EXPECT_TRUE(strip.engineChannel().appMono.load());
    // The switch keeps the channel's extra inputs.
    EXPECT_EQ(strip.captureSettings().extraInputIds[2], 44);
    strip.toggleInputMonoStereo();
    EXPECT_FALSE(strip.isMonoInput());
}

TEST(ChannelStripOperations, SwitchingAHardwareInputKeepsExtraInputsAndCaptures)
{
    MixerStrips mixer;
    EngineRig rig;
    HardwareInputs inputs(mixer, 4);
    ChannelStrip strip(mixer, ChannelType::audio, 3);
    ChannelStrip::Settings s;
    s.inputId = 1;
    s.extraInputIds[0] = 3;
    s.extraAppHashes[0] = 777;
    strip.applySettings(s);
    strip.toggleInputMonoStereo();
    const auto after = strip.captureSettings();
    EXPECT_EQ(after.inputId, 9);
    EXPECT_EQ(after.extraInputIds[0], 3);
    EXPECT_EQ(after.extraAppHashes[0], 777);
    // Either argument is enough for a match: 9 is the input after the toggle, 777 an extra
    // capture. Input 1 no longer counts, as the pair replaced it.
    EXPECT_TRUE(strip.usesSource(9, -5));
    EXPECT_TRUE(strip.usesSource(0, 777));
    EXPECT_FALSE(strip.usesSource(1, 778));
}

TEST(ChannelStripOperations, KeysWidthsAndSectionFlags)
{
    MixerStrips mixer;
    EngineRig rig;
    ChannelStrip audio(mixer, ChannelType::audio, 3), group(mixer, ChannelType::group, 2);
    EXPECT_EQ(audio.idKey(), "0:3");
    EXPECT_EQ(audio.learnTargetId("hpf"), "0:3/hpf");
    EXPECT_EQ(group.inputWidth(), 0);
    EXPECT_TRUE(group.groupOrMasterType());
    EXPECT_FALSE(audio.groupOrMasterType());
    EXPECT_EQ(audio.inputWidth(), 1);

    const int saved = mixer.model().stripWidth();
    // Widths are held to 52 to 180; one step outside either end lands on the limit.
    for (auto [asked, stored] : {std::pair{10, 52}, {181, 180}, {120, 120}, {51, 52}})
    {
        mixer.model().setStripWidth(asked);
        EXPECT_EQ(mixer.model().stripWidth(), stored);
    }
    mixer.model().setStripWidth(saved);

    // Section indices run from 0 to 10. One past either end must be ignored without hiding a real
    // section.
    mixer.model().setSectionVisible(11, false);
    mixer.model().setSectionVisible(-1, false);
    for (int i = 0; i < 11; ++i)
        EXPECT_TRUE(mixer.model().sectionVisible(i));
    mixer.model().setSectionVisible(4, false);
    EXPECT_FALSE(mixer.model().sectionVisible(4));
    mixer.model().setSectionVisible(4, true);
}

TEST(ChannelStripOperations, SectionSizesAreClampedToTheirRanges)
{
    MixerStrips mixer;
    EngineRig rig;
    ChannelStrip strip(mixer, ChannelType::audio, 4);
    mixer.model().setSectionSize(3, -4); // Preset may shrink
    EXPECT_EQ(mixer.model().sectionSize(3), -4);
    mixer.model().setSectionSize(3, 4); // but not grow beyond its basic height
    EXPECT_EQ(mixer.model().sectionSize(3), 0);
    // Pan's range ends at 120, but the send area would fall below 40 px there: 113 is the most.
    mixer.model().setSectionSize(0, 500);
    EXPECT_EQ(mixer.model().sectionSize(0), 113);
    mixer.model().setSectionSize(0, 0);
    // Section 9 takes no size offset, so the request for 5 leaves it at 0.
    mixer.model().setSectionSize(9, 5);
    EXPECT_EQ(mixer.model().sectionSize(9), 0);

    const int split = mixer.model().currentInsertSendsSplit();
    mixer.model().applyInsertSendsSplitToAll(1000);
    EXPECT_EQ(mixer.model().currentInsertSendsSplit(), 66);
    mixer.model().applyInsertSendsSplitToAll(-1000);
    EXPECT_EQ(mixer.model().currentInsertSendsSplit(), -66);
    mixer.model().applyInsertSendsSplitToAll(split);
}

TEST(ChannelStripOperations, TeardownCancelsOnlyItsOwnPendingLearnAndLeavesTheEngine)
{
    MixerStrips mixer;
    EngineRig rig;
    mixer.useEngine(&rig.engine);
    // The learn is pending for strip 3. Strip 33 has the key "0:33", which also starts with "0:3",
    // so a bare prefix comparison would cancel a learn that belongs to another strip.
    for (auto [number, cancelled] : {std::pair{3, true}, {33, false}})
    {
        std::vector<bool> told;
        FaderMidi::startLearn(mixer.commands(), "0:3/fader",
                              [&told](bool learning) { told.push_back(learning); });
        {
            ChannelStrip strip(mixer, ChannelType::audio, number);
            EXPECT_EQ(rig.engine.getChannels().size(), 1u);
        }
        EXPECT_EQ(FaderMidi::learningTarget(mixer.commands()).isEmpty(), cancelled) << number;
        EXPECT_EQ(told, (cancelled ? std::vector<bool>{true, false} : std::vector<bool>{true})) << number;
        EXPECT_TRUE(rig.engine.getChannels().empty());
        // For strip 33 the learn is still pending here. It has to end before the next pass and
        // while told, which the callback holds by reference, still exists.
        FaderMidi::endLearn(mixer.commands());
    }
}
