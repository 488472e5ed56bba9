// The instrument channels' MIDI inputs of a mixer model on its own: records it holds alone, and channels
// shown by views of the test's own that play in engine records, with no strip anywhere.
#include <gtest/gtest.h>

#include "engine/AudioEngineChannel.h"
#include "mixer/ChannelMidiInputs.h"
#include "mixer/MixerChannel.h"
#include "mixer/MixerModel.h"
#include "support/PlayingChannelView.h"
#include "support/ChannelRecord.h"
#include "support/TestEffects.h"

namespace
{
constexpr int audio = 0, instrument = 1, aux = 2;

/** The channel's MIDI input as its menus would set it, through the model. */
void setMidiInput(MixerModel& mixer, int type, int number, const juce::String& port, int midiChannel)
{
    auto settings = mixer.channelSettings(type, number);
    ASSERT_TRUE(settings.has_value());
    settings->midiPort = port;
    settings->midiChannel = midiChannel;
    ASSERT_TRUE(mixer.setChannelSettings(type, number, *settings));
}

/** "type.number port/channel" of each listed input, in the list's order. */
juce::String listed(MixerModel& mixer)
{
    juce::StringArray list;
    for (const auto& input : ChannelMidiInputs::of(mixer))
        list.add(juce::String(input.channel.first) + "." + juce::String(input.channel.second) + " " +
                 input.port + "/" + juce::String(input.midiChannel));
    return list.joinIntoString(", ");
}
} // namespace

TEST(ChannelMidiInputs, AreTheInstrumentChannelsWithAnInputAsTheModelSetsThem)
{
    MixerModel mixer;
    ASSERT_TRUE(mixer.setChannelRecord(channelRecord(instrument, 1, "Held keys")));
    ASSERT_TRUE(mixer.setChannelRecord(channelRecord(audio, 1, "Vocal")));
    PlayingChannelView keys(mixer, instrument, 2);
    PlayingChannelView guitar(mixer, audio, 2);
    PlayingChannelView strings(mixer, instrument, 3);
    EXPECT_EQ(listed(mixer), "") << "no input is set yet";

    setMidiInput(mixer, instrument, 1, "20-0", 16);
    setMidiInput(mixer, audio, 1, "20-0", 1);
    setMidiInput(mixer, instrument, 2, "*", 0);
    setMidiInput(mixer, audio, 2, "*", 0);
    setMidiInput(mixer, instrument, 3, "24-0", 2);
    // The shown channels come first, as the mixer orders its shown channels before those it holds alone.
    EXPECT_EQ(listed(mixer), "1.2 */0, 1.3 24-0/2, 1.1 20-0/16") << "an audio channel listens to no input";

    setMidiInput(mixer, instrument, 2, "", 4);
    setMidiInput(mixer, instrument, 3, "28-0", 40);
    setMidiInput(mixer, instrument, 1, "20-0", -3);
    EXPECT_EQ(listed(mixer), "1.3 28-0/16, 1.1 20-0/0")
        << "no input is none; a channel out of range is held in";

    ASSERT_TRUE(mixer.setChannelRecord(channelRecord(aux, 1, "Aux")));
    setMidiInput(mixer, aux, 1, "20-0", 1);
    EXPECT_EQ(listed(mixer), "1.3 28-0/16, 1.1 20-0/0");
}

// Guards against the instrument that the inputs reach being looked for in a strip: what plays is in the
// channel's running engine record, whatever shows the channel, and a channel held alone plays too.
TEST(ChannelMidiInputs, NameTheEffectThatTheChannelsEngineRecordPlaysInItsFirstSlot)
{
    MixerModel mixer;
    TestEffects::Gain first, second;
    PlayingChannelView keys(mixer, instrument, 1);
    ASSERT_TRUE(mixer.setChannelRecord(channelRecord(instrument, 2, "Held keys")));
    setMidiInput(mixer, instrument, 1, "20-0", 0);
    setMidiInput(mixer, instrument, 2, "20-0", 0);
    auto* held = mixer.findChannel(instrument, 2);
    ASSERT_NE(held, nullptr);

    const std::pair<InsertEffect*, InsertEffect*> cases[] = {
        {nullptr, nullptr}, {&first, nullptr}, {nullptr, &second}, {&first, &second}};
    for (const auto& [inFirst, inSecond] : cases)
    {
        for (auto* record : {&keys.engine, &held->engineChannel()})
        {
            record->setInsert(0, inFirst);
            record->setInsert(1, inSecond);
        }
        const auto inputs = ChannelMidiInputs::of(mixer);
        ASSERT_EQ(inputs.size(), 2u);
        EXPECT_EQ(inputs[0].firstInsert, inFirst) << "the first slot only";
        EXPECT_EQ(inputs[1].firstInsert, inFirst) << "a channel held alone plays its own";
    }
    held->engineChannel().setInsert(0, nullptr);
    held->engineChannel().setInsert(1, nullptr);
}
