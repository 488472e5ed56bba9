#include <gtest/gtest.h>

#include "app/Lang.h"
#include "strip/StripButtons.h"
#include "support/MouseEvents.h"
#include "support/Signals.h"
#include "support/StripMixer.h"

#include <cmath>

using Settings = ChannelStrip::Settings;
using Toggle = ChannelStrip::Toggle;

namespace
{
constexpr double toneHz = 750.0;

Settings onPairOne()
{
    Settings s;
    s.inputId = IoRouting::inputPairId(1);
    s.outputId = IoRouting::masterId(1);
    return s;
}

juce::MouseEvent clickWith(ChannelStrip& strip, Toggle which, int modifier)
{
    return mouseEventOn(strip.toggle(which), {5.0f, 5.0f},
                        juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier | modifier));
}
} // namespace

TEST(StripControlCallbacks, ExclusiveMuteAndSoloStayWithChannelsOfTheSameKindInTheSameMixer)
{
    StripMixer mix;
    juce::Component mixer, otherMixer;
    ChannelStrip a1(ChannelType::audio, 1), a2(ChannelType::audio, 2), aux(ChannelType::aux, 1);
    ChannelStrip group(ChannelType::group, 1), elsewhere(ChannelType::audio, 3);
    for (auto* s : {&mix.master, &a1, &a2, &aux, &group})
        mixer.addAndMakeVisible(*s);
    otherMixer.addAndMakeVisible(elsewhere);
    a1.applySettings(onPairOne());
    a2.applySettings(onPairOne());

    // Ctrl: every other audio channel of this mixer on, this one off; nothing else moves.
    EXPECT_TRUE(
        a1.exclusiveToggle(Toggle::mute, clickWith(a1, Toggle::mute, juce::ModifierKeys::ctrlModifier)));
    EXPECT_FALSE(a1.toggle(Toggle::mute).getToggleState());
    EXPECT_TRUE(a2.toggle(Toggle::mute).getToggleState());
    for (auto* s : {&mix.master, &aux, &group, &elsewhere})
        EXPECT_FALSE(s->toggle(Toggle::mute).getToggleState()) << s->getName();

    // The main output still plays the channel left on.
    mix.tick({&a1, &a2, &aux, &group});
    const int n = 9600;
    const auto tone = Signals::sine(toneHz, mix.rig.sampleRate, n, 0.5f);
    const auto out = mix.rig.render({tone, tone}, n);
    EXPECT_NEAR(Signals::amplitudeAt(out[0], toneHz, mix.rig.sampleRate, n - 4800, 4800), 0.5, 0.02);

    // Alt: solo on here only, among the aux channels; a master or group strip only switches itself.
    aux.toggle(Toggle::solo).setToggleState(false, juce::dontSendNotification);
    a2.toggle(Toggle::solo).setToggleState(true, juce::dontSendNotification);
    EXPECT_TRUE(
        aux.exclusiveToggle(Toggle::solo, clickWith(aux, Toggle::solo, juce::ModifierKeys::altModifier)));
    EXPECT_TRUE(aux.toggle(Toggle::solo).getToggleState());
    EXPECT_TRUE(a2.toggle(Toggle::solo).getToggleState()) << "another kind is left alone";
    EXPECT_TRUE(mix.master.exclusiveToggle(
        Toggle::mute, clickWith(mix.master, Toggle::mute, juce::ModifierKeys::ctrlModifier)));
    EXPECT_FALSE(mix.master.toggle(Toggle::mute).getToggleState());
    EXPECT_FALSE(group.toggle(Toggle::mute).getToggleState());
    EXPECT_TRUE(a2.toggle(Toggle::mute).getToggleState());
    EXPECT_FALSE(a1.toggle(Toggle::mute).getToggleState());
}

TEST(StripControlCallbacks, LearnedSlotControlsKeepUntranslatedIdsInEveryLanguage)
{
    auto keys = []
    {
        ChannelStrip strip(ChannelType::audio, 1);
        juce::StringArray k;
        for (int i = 0; i < ChannelStrip::numInsertSlots; ++i)
            k.add(strip.learnKeyOf(strip.bypassButton(i)));
        for (int i = 0; i < ChannelStrip::numSendSlots; ++i)
            k.add(strip.learnKeyOf(strip.sendMuteButton(i)));
        return k;
    };
    const juce::StringArray expected{"bypass0",   "bypass1",   "bypass2",   "bypass3",
                                     "sendmute0", "sendmute1", "sendmute2", "sendmute3"};
    EXPECT_EQ(keys(), expected);
    Lang::uiLanguage = 1;
    const auto indonesian = keys();
    Lang::uiLanguage = 0;
    EXPECT_EQ(indonesian, expected) << "a mapping made in one language works in the other";
}
