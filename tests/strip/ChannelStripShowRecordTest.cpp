// A record set on a shown channel is applied by the mixer model; its strip only shows it: every control
// follows the model's values, and showing a record writes nothing to the model.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "effects/framework/EffectTypes.h"
#include "engine/IoRouting.h"
#include "strip/ChannelStrip.h"
#include "strip/PanKnob.h"
#include "strip/SendLevelKnob.h"
#include "strip/StripButtons.h"
#include "strip/StripControls.h"
#include "support/MessagePump.h"
#include "support/StripMixer.h"

using Settings = ChannelStrip::Settings;

namespace
{
// Spelled as an int because the listener callback and the record calls take the channel type as a
// plain number.
constexpr int audio = (int) ChannelType::audio;

/** Counts what the mixer's listeners hear of one channel. */
struct Heard : MixerModel::Listener
{
    // Changes of other channels reach this listener too and are left out, so the count covers only
    // audio channel 1, the voice.
    void mixerChannelChanged(int type, int number) override
    {
        if (type == audio && number == 1)
            ++changes;
    }
    int changes = 0;
};

// The member order matters: the mixer is built first because the other two take a reference to it,
// and it is destroyed last.
struct Desk
{
    // Runs once all three members exist, so changes left pending by building them are delivered
    // here, before a test adds its listener or reads a count.
    Desk() { mixer.model().deliverChannelChanges(); }

    MixerStrips mixer;
    StripMixer playing{mixer};
    ChannelStrip voice{mixer, ChannelType::audio, 1};
};

/** A record of the voice that sets every control a strip shows otherwise than a new strip does. */
juce::var everyControlRecord(const juce::String& name, double fader)
{
    Settings s;
    s.inputId = IoRouting::inputPairId(2);
    s.outputId = IoRouting::outputPairId(2);
    s.inputGain = -4.5;
    s.phase = true;
    s.hpf = 120.0;
    s.lpf = 9000.0;
    s.panMode = 1;
    s.panWidth = 40.0;
    s.panValue = 25.0;
    // The fader is a parameter so that a test can make a record that differs from the expected
    // table, such as -30.0 against the table's -8.5.
    s.fader = fader;
    s.insertId[0] = EffectTypeId::compressor;
    s.insertBypassed[0] = true;
    s.sendId[0] = IoRouting::sendIdForBus(2);
    s.sendLevel[0] = -6.0;
    s.sendPre[0] = true;
    // Pre is set on the first send and mute on the second, so a button that followed the wrong
    // flag or the wrong slot would not show as on.
    s.sendId[1] = IoRouting::sendIdForBus(3);
    s.sendLevel[1] = -10.0;
    s.sendMuted[1] = true;
    // The name and the channel mute are not part of Settings. They travel in the basics of the
    // shown values, and the record is put together from both.
    MixerModel::ShownValues values;
    values.basics.name = name;
    values.basics.mute = true;
    return MixerModel::shownRecordOf({audio, 1}, values, s);
}

// One row of the check. Ids, levels and toggle states are all read as double, with a toggle that
// is on as 1.0, so one loop can compare them all.
struct Shown
{
    const char* control;
    std::function<double(ChannelStrip&)> reads;
    double expected;
};

// The expected values repeat those of everyControlRecord with a fader of -8.5; a change in one
// place needs the same change in the other. The numbers are exact in float as well, so a knob that
// stores float still compares equal.
const std::vector<Shown>& shownControls()
{
    static const std::vector<Shown> table = {
        {"input", [](ChannelStrip& s) { return s.inputBox().getSelectedId(); },
         (double) IoRouting::inputPairId(2)},
        {"output", [](ChannelStrip& s) { return s.outputBox().getSelectedId(); },
         (double) IoRouting::outputPairId(2)},
        {"input gain", [](ChannelStrip& s) { return s.gainKnob().getValue(); }, -4.5},
        {"polarity", [](ChannelStrip& s) { return s.phaseButton().getToggleState(); }, 1.0},
        {"high-pass", [](ChannelStrip& s) { return s.highPassKnob().getValue(); }, 120.0},
        {"low-pass", [](ChannelStrip& s) { return s.lowPassKnob().getValue(); }, 9000.0},
        {"pan", [](ChannelStrip& s) { return s.panKnob().getPan(); }, 25.0},
        {"pan width", [](ChannelStrip& s) { return s.panKnob().getWidthPercent(); }, 40.0},
        {"pan mode", [](ChannelStrip& s) { return s.panKnob().isStereoPan(); }, 1.0},
        {"fader", [](ChannelStrip& s) { return s.faderSlider().getValue(); }, -8.5},
        {"insert chooser", [](ChannelStrip& s) { return s.insertBox(0).getSelectedId(); },
         EffectTypeId::compressor},
        {"insert bypass", [](ChannelStrip& s) { return s.bypassButton(0).getToggleState(); }, 1.0},
        {"send destination", [](ChannelStrip& s) { return s.sendBox(0).getSelectedId(); },
         (double) IoRouting::sendIdForBus(2)},
        {"send level", [](ChannelStrip& s) { return s.sendKnob(0).getValue(); }, -6.0},
        {"send position", [](ChannelStrip& s) { return s.prePostButton(0).getToggleState(); }, 1.0},
        {"second send level", [](ChannelStrip& s) { return s.sendKnob(1).getValue(); }, -10.0},
        {"send mute", [](ChannelStrip& s) { return s.sendMuteButton(1).getToggleState(); }, 1.0},
        {"mute", [](ChannelStrip& s) { return s.toggle(ChannelStrip::Toggle::mute).getToggleState(); }, 1.0},
    };
    return table;
}
} // namespace

TEST(ChannelStripShowRecord, ARecordSetThroughTheModelReachesEveryControlAndIsHeardOnce)
{
    Desk desk;
    auto& model = desk.mixer.model();
    Heard heard;
    model.addListener(&heard);
    ASSERT_TRUE(model.setChannelRecord(everyControlRecord("Lead", -8.5)));
    // Delivering and then pumping the message loop gives a late second notification time to
    // arrive, so it would be counted before the listener is removed.
    model.deliverChannelChanges();
    pumpMessages(50);
    model.removeListener(&heard);

    for (const auto& shown : shownControls())
        EXPECT_DOUBLE_EQ(shown.reads(desk.voice), shown.expected) << shown.control;
    EXPECT_EQ(desk.voice.getName(), "Lead");
    ASSERT_NE(desk.voice.insertEffect(0), nullptr) << "the model made the effect the record names";
    EXPECT_EQ(desk.voice.insertEffect(0)->typeId(), EffectTypeId::compressor);
    // The apply is one change of the channel: its strip showing it tells the listeners nothing more.
    EXPECT_EQ(heard.changes, 1);
}

TEST(ChannelStripShowRecord, ShowingARecordOrSettingsWritesNothingToTheModel)
{
    Desk desk;
    auto& model = desk.mixer.model();
    ASSERT_TRUE(model.setChannelRecord(everyControlRecord("Lead", -8.5)));
    model.deliverChannelChanges();
    pumpMessages(50);
    // The whole record is kept as text, so a change to any field it holds shows up in one
    // comparison. The two change counts are taken at the same settled moment.
    const auto record = juce::JSON::toString(model.channelRecord(audio, 1));
    const auto channelCount = model.channelChangeCount(desk.voice);
    const auto mixerCount = model.changeCount();

    // Another record and other settings shown to the strip, as only the model may after it took them:
    // the strip shows the model's values, which stay as they were.
    MixerModel::ChannelView& view = desk.voice;
    // The name "Other" and the fader of -30.0 differ from what the model holds, so a strip that
    // took its values from the argument would fail the table below.
    view.showRecord(everyControlRecord("Other", -30.0));
    Settings other;
    other.fader = -40.0;
    other.inputId = IoRouting::inputPairId(1);
    view.showSettings(other);
    // Gives a write that the strip might have put off the chance to happen before the counts are
    // compared.
    model.deliverChannelChanges();
    pumpMessages(50);

    EXPECT_EQ(model.channelChangeCount(desk.voice), channelCount);
    EXPECT_EQ(model.changeCount(), mixerCount);
    EXPECT_EQ(juce::JSON::toString(model.channelRecord(audio, 1)), record);
    // The table of the first record still applies: the fader must read -8.5, neither -30.0 from
    // the other record nor -40.0 from the other settings.
    for (const auto& shown : shownControls())
        EXPECT_DOUBLE_EQ(shown.reads(desk.voice), shown.expected) << shown.control;
    EXPECT_EQ(desk.voice.getName(), "Lead");
}
