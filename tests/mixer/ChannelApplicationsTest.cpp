// The applications a mixer model's channels take, read from its records alone: channels it holds without
// a view and channels shown by views of the test's own, with no strip anywhere.
#include <gtest/gtest.h>

#include "engine/ChannelType.h"
#include "engine/IoRouting.h"
#include "mixer/ChannelApplications.h"
#include "mixer/MixerModel.h"
#include "support/ChannelRecord.h"
#include "support/PlayingChannelView.h"

namespace
{
constexpr int audio = (int) ChannelType::audio, instrument = (int) ChannelType::instrument,
              aux = (int) ChannelType::aux, group = (int) ChannelType::group,
              master = (int) ChannelType::master;

int codeOf(const char* key)
{
    return IoRouting::applicationCode(key);
}
} // namespace

TEST(ChannelApplications, AreTheMainInputsAndFurtherSourcesThatNameAnApplication)
{
    struct Case
    {
        const char* what;
        int type;
        int inputId;
        // Copied into the settings' further source slots from the first one on; the slots after
        // the last entry keep their defaults.
        std::vector<int> further;
        std::set<int> taken;
    };
    const int player = codeOf("player"), radio = codeOf("radio");
    // Only audio and aux rows with an application among their sources expect any. The -1 between
    // two applications checks that an entry naming none is passed over and the one after it still
    // read.
    const Case cases[] = {
        {"a hardware input", audio, IoRouting::inputMonoId(1), {}, {}},
        {"an application as input", audio, IoRouting::applicationSourceId(player), {}, {player}},
        {"a jam peer, inside the application range", audio, IoRouting::jamPeerId(2), {}, {}},
        {"applications as further sources",
         audio,
         IoRouting::inputMonoId(1),
         {radio, -1, player},
         {player, radio}},
        {"the pads and the player as further sources",
         audio,
         IoRouting::inputMonoId(1),
         {IoRouting::extraCodeSamplePads, IoRouting::extraCodeMediaPlayer},
         {}},
        {"an aux's further source", aux, IoRouting::noInputId, {radio}, {radio}},
        {"an aux takes buses as its input", aux, IoRouting::applicationSourceId(player), {}, {}},
        {"an instrument takes no sources", instrument, IoRouting::applicationSourceId(player), {radio}, {}},
        {"nor a group", group, IoRouting::applicationSourceId(player), {radio}, {}},
        {"nor a master", master, IoRouting::applicationSourceId(player), {radio}, {}},
    };
    for (const auto& c : cases)
    {
        ChannelSettings settings;
        settings.inputId = c.inputId;
        // The copy isn't bounded by its target, so a row may name no more sources than the
        // settings have slots.
        std::copy(c.further.begin(), c.further.end(), settings.extraAppHashes.begin());
        // Each row runs both ways, since the result must not depend on whether a view shows the
        // channel.
        for (const bool shown : {false, true})
        {
            MixerModel mixer;
            // Declared after the mixer, so it is destroyed before the model it was built on.
            std::optional<PlayingChannelView> view;
            if (shown)
            {
                // The view comes first: the settings are then set on the channel it shows, where
                // the held case hands over a whole record instead.
                view.emplace(mixer, c.type, 1);
                ASSERT_TRUE(mixer.setChannelSettings(c.type, 1, settings));
            }
            else
                ASSERT_TRUE(mixer.setChannelRecord(channelRecord(c.type, 1, "Channel", settings)));
            EXPECT_EQ(ChannelApplications::of(mixer), c.taken) << c.what << (shown ? ", shown" : ", held");
        }
    }
}

// Guards against the applications being collected from the strips: a channel the model holds alone takes
// its application too, beside the shown ones.
TEST(ChannelApplications, GatherEveryChannelOfTheMixerShownOrHeldAlone)
{
    MixerModel mixer;
    ChannelSettings held, shown;
    held.inputId = IoRouting::applicationSourceId(codeOf("player"));
    // The fourth slot, with the three before it left at their defaults, so a search that ends at
    // the first unused slot would miss it.
    shown.extraAppHashes[3] = codeOf("radio");
    ASSERT_TRUE(mixer.setChannelRecord(channelRecord(audio, 2, "Held", held)));
    PlayingChannelView view(mixer, audio, 1);
    ASSERT_TRUE(mixer.setChannelSettings(audio, 1, shown));
    EXPECT_EQ(ChannelApplications::of(mixer), (std::set<int>{codeOf("player"), codeOf("radio")}));

    // A hardware input replaces the application, so the set falls from player and radio to radio
    // alone; a result kept from the first call would fail here.
    held.inputId = IoRouting::inputMonoId(2);
    ASSERT_TRUE(mixer.setChannelSettings(audio, 2, held));
    EXPECT_EQ(ChannelApplications::of(mixer), (std::set<int>{codeOf("radio")})) << "as the model sets it";
}
