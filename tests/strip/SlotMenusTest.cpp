#include <gtest/gtest.h>

#include "engine/AudioEngineChannel.h"
#include "engine/IoNames.h"
#include "support/Signals.h"
#include "support/StripMixer.h"

namespace
{
const juce::PopupMenu::Item* itemWithId(const juce::PopupMenu& menu, int id)
{
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
        if (it.getItem().itemID == id)
            return &it.getItem();
    return nullptr;
}

juce::String header(const juce::PopupMenu& menu)
{
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
        if (it.getItem().isSectionHeader)
            return it.getItem().text;
    return {};
}
} // namespace

TEST(SlotMenus, TheInsertMenuBypassesTheEffectAndTheEngineLetsTheInputThrough)
{
    MixerModel mixer;
    StripMixer mix{mixer};
    ChannelStrip voice(mixer, ChannelType::audio, 1);
    voice.applySettings(StripMixer::onPairOne());
    EXPECT_FALSE(voice.showInsertSlotMenu(1)) << "an empty slot has no menu";

    ChannelStrip::Settings s = StripMixer::onPairOne();
    s.insertId[1] = 27; // a 1 kHz test tone in place of the input
    voice.applySettings(s);
    mix.tick({&voice});
    const auto menu = voice.insertSlotMenu(1);
    EXPECT_EQ(header(menu), "Insert 2");
    ASSERT_NE(itemWithId(menu, 1), nullptr);
    EXPECT_EQ(itemWithId(menu, 1)->text, "Bypass (mute this effect)");
    EXPECT_FALSE(itemWithId(menu, 1)->isTicked);

    voice.insertSlotMenuResult(1, 1);
    EXPECT_TRUE(voice.bypassButton(1).getToggleState());
    EXPECT_TRUE(itemWithId(voice.insertSlotMenu(1), 1)->isTicked);
    mix.tick({&voice});
    EXPECT_TRUE(voice.engineChannel().insertBypassed[1].load());
    const int n = 9600;
    const auto tone = Signals::sine(750.0, mix.rig.sampleRate, n, 0.5f);
    const auto out = mix.rig.render({tone, tone}, n);
    EXPECT_NEAR(Signals::amplitudeAt(out[0], 750.0, mix.rig.sampleRate, n - 4800, 4800), 0.5, 0.02);
    EXPECT_LT(Signals::amplitudeAt(out[0], 1000.0, mix.rig.sampleRate, n - 4800, 4800), 1e-4);
}

TEST(SlotMenus, TheSendMenuMutesTheSendAndNamesTheBusItGoesTo)
{
    MixerModel mixer;
    StripMixer mix{mixer};
    ChannelStrip voice(mixer, ChannelType::audio, 1);
    EXPECT_FALSE(voice.showSendSlotMenu(0)) << "a send without a destination has no menu";
    ChannelStrip::Settings s = StripMixer::onPairOne();
    s.sendId[0] = IoRouting::sendIdForBus(3);
    s.sendLevel[0] = 0.0;
    voice.applySettings(s);
    IoNames::rename(IoNames::bus, 3, {});

    auto menu = voice.sendSlotMenu(0);
    EXPECT_EQ(header(menu), "Send 1");
    EXPECT_EQ(itemWithId(menu, 1)->text, "Mute this send");
    EXPECT_EQ(itemWithId(menu, 2)->text, "Rename \"" + IoNames::portName(IoNames::bus, 3) + "\"");
    EXPECT_FALSE(itemWithId(menu, 3)->isEnabled) << "nothing to reset yet";

    IoNames::rename(IoNames::bus, 3, "Drums");
    menu = voice.sendSlotMenu(0);
    EXPECT_EQ(itemWithId(menu, 2)->text, "Rename \"Drums\"");
    EXPECT_TRUE(itemWithId(menu, 3)->isEnabled);
    voice.sendSlotMenuResult(0, 3);
    EXPECT_EQ(IoNames::customName(IoNames::bus, 3), "");

    voice.sendSlotMenuResult(0, 1);
    EXPECT_TRUE(voice.sendMutedFlag(0));
    mix.tick({&voice});
    EXPECT_TRUE(voice.engineChannel().sendMuted[0].load());

    s.sendId[0] = 1;
    s.sendId[1] = 10; // output pair 1
    voice.applySettings(s);
    EXPECT_EQ(itemWithId(voice.sendSlotMenu(1), 2)->text,
              "Rename \"" + IoNames::portName(IoNames::outputPair, 1) + "\"");
}
