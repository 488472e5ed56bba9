// The armed channels of a mixer model on its own: held records, and a channel shown by a view of the
// test's own.
#include <gtest/gtest.h>

#include "engine/IoRouting.h"
#include "mixer/ArmedChannels.h"
#include "mixer/MixerModel.h"
#include "support/BlankChannelView.h"
#include "support/ChannelRecord.h"

namespace
{
constexpr int audio = 0, aux = 2, master = 4;

/** A channel shown by a view that shows nothing: the model holds its values, as it does a strip's. */
struct BlankView : BlankChannelView
{
    BlankView(MixerModel& model, int type, int number, const juce::String& name)
        : BlankChannelView(model, MixerModel::ChannelKey(type, number))
    {
        mixer.addView(*this);
        mixer.editShownValues(*this).basics.name = name;
    }
    ~BlankView() override { mixer.removeView(*this); }
};

juce::var armedRecord(int type, int number, const juce::String& name)
{
    auto record = channelRecord(type, number, name);
    record.getDynamicObject()->setProperty("arm", true);
    return record;
}

/** "name=source id" of each armed channel, in the list's order. */
juce::String listed(MixerModel& mixer)
{
    juce::StringArray list;
    for (const auto& armed : ArmedChannels::of(mixer))
        list.add(armed.name + "=" + juce::String(armed.sourceId));
    return list.joinIntoString(", ");
}

juce::String entry(const char* name, ChannelType type, int number)
{
    return juce::String(name) + "=" + juce::String(IoRouting::recordingChannelId(type, number));
}
} // namespace

TEST(ArmedChannels, AreThoseWhoseRecordKeyIsOnInMixerOrderMastersAmongThemButNoVcaFolder)
{
    MixerModel mixer;
    ASSERT_TRUE(mixer.setChannelRecord(channelRecord(audio, 1, "Vocal")));
    ASSERT_TRUE(mixer.setChannelRecord(armedRecord(audio, 2, "Guitar")));
    ASSERT_TRUE(mixer.setChannelRecord(armedRecord(aux, 1, "Strings")));
    ASSERT_TRUE(mixer.setChannelRecord(armedRecord(master, 1, "Main")));
    BlankView shown(mixer, audio, 3, "Keys");
    EXPECT_EQ(listed(mixer), entry("Guitar", ChannelType::audio, 2) + ", " +
                                 entry("Strings", ChannelType::aux, 1) + ", " +
                                 entry("Main", ChannelType::master, 1))
        << "a shown channel whose key is off is left out";

    ChannelLinks folder;
    folder.vcaHead = true;
    folder.vcaFolder = true;
    ASSERT_TRUE(mixer.setChannelLinks(aux, 1, folder));
    mixer.editShownValues(shown).basics.arm = true;
    // The shown channel comes last, where it joined the mixer's order after the held ones.
    EXPECT_EQ(listed(mixer), entry("Guitar", ChannelType::audio, 2) + ", " +
                                 entry("Main", ChannelType::master, 1) + ", " +
                                 entry("Keys", ChannelType::audio, 3))
        << "a VCA folder records nothing of its own";

    folder.vcaFolder = false;
    ASSERT_TRUE(mixer.setChannelLinks(aux, 1, folder));
    EXPECT_TRUE(listed(mixer).contains(entry("Strings", ChannelType::aux, 1)))
        << "a VCA head that is no folder is a channel like any other";

    ChannelLinks shownFolder;
    shownFolder.vcaHead = true;
    shownFolder.vcaFolder = true;
    ASSERT_TRUE(mixer.setChannelLinks(audio, 3, shownFolder));
    EXPECT_FALSE(listed(mixer).contains("Keys=")) << "nor does a shown one";
}
