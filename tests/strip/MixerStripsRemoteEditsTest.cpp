// The web remote's edits on a channel the model holds alone: each changes the held record and is told,
// values are limited as the strip's controls limit them, and what the channel cannot take is refused. A
// channel a strip shows takes the same edits as the held one, and its strip hands none of them back.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "effects/framework/EffectTypes.h"
#include "engine/IoRouting.h"
#include "strip/MixerStrips.h"
#include "strip/ChannelStrip.h"
#include "support/MixerEvents.h"
#include "support/ShownAndHeldChannel.h"
#include "support/StripMixer.h"

namespace
{
// The model's calls take the channel type as a plain number.
constexpr int audio = (int) ChannelType::audio;

/** A model holding audio 1 alone, with a gate in insert slot 0 and send 0 to bus 1. */
void holdChannel(MixerStrips& mixer)
{
    // Starts from a complete fresh record and changes only what the cases need. The settings are
    // unpacked, edited and packed again, because they sit as an object inside the record.
    auto record = ChannelStrip::freshChannelVar(ChannelType::audio, 1, IoRouting::outputPairId(1));
    auto settings = ChannelSettings::fromVar(record["settings"]);
    settings.insertId[0] = EffectTypeId::gate;
    settings.sendId[0] = IoRouting::sendIdForBus(1);
    // The var refers to a shared object, so setting the property through the pointer changes the
    // record itself.
    record.getDynamicObject()->setProperty("settings", ChannelSettings::toVar(settings));
    ASSERT_TRUE(mixer.model().setChannelRecord(record));
}
} // namespace

// No strip exists in this test, so limits, refusals and notices must all come from the model. Each
// case gets a new model, and its result is read back both as the channel's state and as its
// settings.
TEST(MixerStripsRemoteEdits, AHeldChannelTakesEachEditLimitedAndRefusesWhatItCannotTake)
{
    using State = MixerModel::ChannelState;
    // The edit returns whether the model took it, which must match "taken". The last check runs
    // for refused edits too and then shows that the old value is still there.
    struct Case
    {
        const char* what;
        std::function<bool(MixerStrips&)> edit;
        bool taken;
        std::function<bool(const State&, const ChannelSettings&)> holds;
    };
    const double nan = std::nan("");
    // Values are rounded to a tenth and then held within the control's range: a gain of -6.04
    // becomes -6.0 and a send level of -9.96 becomes -10.0, while 40 stops at 6 and 99 at 12. The
    // state lists only the slots in use, hence one insert and one send, whereas the settings are
    // indexed by slot.
    const Case cases[] = {
        {"safe", [](MixerStrips& m) { return m.model().setChannelSafe(audio, 1, true); }, true,
         [](const State& s, const ChannelSettings&) { return s.safe; }},
        {"polarity", [](MixerStrips& m) { return m.model().setChannelPhase(audio, 1, true); }, true,
         [](const State& s, const ChannelSettings& c) { return s.phase && c.phase; }},
        {"input gain", [](MixerStrips& m) { return m.model().setChannelInputGain(audio, 1, -6.04); }, true,
         [](const State& s, const ChannelSettings& c)
         { return s.inputGainDb == -6.0 && c.inputGain == -6.0; }},
        {"input gain above its end",
         [](MixerStrips& m) { return m.model().setChannelInputGain(audio, 1, 40.0); }, true,
         [](const State& s, const ChannelSettings&) { return s.inputGainDb == 6.0; }},
        {"input gain not a number",
         [nan](MixerStrips& m) { return m.model().setChannelInputGain(audio, 1, nan); }, false,
         [](const State& s, const ChannelSettings&) { return s.inputGainDb == 0.0; }},
        {"bypass of the gate",
         [](MixerStrips& m) { return m.model().setChannelInsertBypass(audio, 1, 0, true); }, true,
         [](const State& s, const ChannelSettings& c)
         { return s.inserts.size() == 1 && s.inserts[0].bypassed && c.insertBypassed[0]; }},
        {"bypass of an empty slot",
         [](MixerStrips& m) { return m.model().setChannelInsertBypass(audio, 1, 1, true); }, false,
         [](const State&, const ChannelSettings& c) { return !c.insertBypassed[1]; }},
        {"bypass of slot 4",
         [](MixerStrips& m) { return m.model().setChannelInsertBypass(audio, 1, 4, true); }, false,
         [](const State& s, const ChannelSettings&) { return !s.inserts[0].bypassed; }},
        {"send level", [](MixerStrips& m) { return m.model().setChannelSendLevel(audio, 1, 0, -9.96); }, true,
         [](const State& s, const ChannelSettings& c)
         { return s.sends.size() == 1 && s.sends[0].levelDb == -10.0 && c.sendLevel[0] == -10.0; }},
        {"send level above its end",
         [](MixerStrips& m) { return m.model().setChannelSendLevel(audio, 1, 0, 99.0); }, true,
         [](const State& s, const ChannelSettings&) { return s.sends[0].levelDb == 12.0; }},
        {"level of an unused send",
         [](MixerStrips& m) { return m.model().setChannelSendLevel(audio, 1, 1, -3.0); }, false,
         [](const State&, const ChannelSettings& c) { return c.sendLevel[1] == -96.0; }},
        {"effect parameter of the effect the model made for it",
         [](MixerStrips& m) { return m.model().setChannelInsertParam(audio, 1, 0, 0, -33.0); }, true,
         [](const State&, const ChannelSettings& c)
         { return !c.insertParams[0].empty() && c.insertParams[0][0] == -33.0; }},
        {"a channel the model does not have",
         [](MixerStrips& m) { return m.model().setChannelSafe(audio, 9, true); }, false,
         [](const State& s, const ChannelSettings&) { return !s.safe; }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        MixerStrips mixer;
        holdChannel(mixer);
        // Confirms that no strip is there to do the work for the model.
        ASSERT_TRUE(mixer.allStrips().empty());
        MixerEvents events(mixer.model());
        EXPECT_EQ(c.edit(mixer), c.taken);
        // No messages are pumped, so the listeners have to be told within the call. A taken edit
        // gives exactly one notice, even where the value was limited, and a refused one gives
        // none.
        EXPECT_EQ(events.channelChanges, c.taken ? 1 : 0) << "the listeners hear of a change only";
        // Channel 1 is read even when the edit named channel 9, which shows that a wrong number
        // does not touch another channel.
        const auto state = mixer.model().channelState(audio, 1);
        const auto settings = mixer.model().channelSettings(audio, 1);
        // Both results may be empty, so they are checked before being read.
        ASSERT_TRUE(state.has_value() && settings.has_value());
        EXPECT_TRUE(c.holds(*state, *settings));
        EXPECT_NE(mixer.model().channelInsertEffect(audio, 1, 0), nullptr)
            << "the model makes the effects a held channel's record names";
    }
}

// The same edit runs on a shown and on a held channel with equal settings, and the writes are
// counted. The held channel gives the number an edit needs, so a strip that sent its value back
// would raise the shown count above it.
TEST(MixerStripsRemoteEdits, AStripShowsEachEditOfItsChannelWithoutWritingItIntoTheModelAgain)
{
    // The edit takes only the model, so one function serves both channels.
    struct Case
    {
        const char* what;
        std::function<bool(MixerModel&)> edit;
    };
    // These values are captured by copy in the cases that use them.
    ChannelSettings::FilterSc drive;
    drive.amount = 40.0;
    ChannelLinks grouped;
    grouped.group = 2;
    const Case cases[] = {
        {"fader", [](MixerModel& m) { return m.setChannelFader(audio, 1, -12.3); }},
        {"pan", [](MixerModel& m) { return m.setChannelPan(audio, 1, -30.0); }},
        {"name", [](MixerModel& m) { return m.setChannelName(audio, 1, "Lead"); }},
        {"mute", [](MixerModel& m) { return m.setChannelMute(audio, 1, true); }},
        {"safe", [](MixerModel& m) { return m.setChannelSafe(audio, 1, true); }},
        {"polarity", [](MixerModel& m) { return m.setChannelPhase(audio, 1, true); }},
        {"input gain", [](MixerModel& m) { return m.setChannelInputGain(audio, 1, -6.0); }},
        {"send level", [](MixerModel& m) { return m.setChannelSendLevel(audio, 1, 0, -10.0); }},
        {"high-pass filter", [](MixerModel& m) { return m.setChannelFilter(audio, 1, 0, 150.0); }},
        {"meter point", [](MixerModel& m) { return m.setChannelMeterSource(audio, 1, 1); }},
        {"filter's side chain", [drive](MixerModel& m) { return m.setFilterScSettings(audio, 1, 0, drive); }},
        {"group link", [grouped](MixerModel& m) { return m.setChannelLinks(audio, 1, grouped); }},
        {"colour",
         [](MixerModel& m)
         {
             // The outcome of the colour call is not looked at; true is returned to fit the form
             // of the other cases. The final comparison of the records covers the result.
             m.setChannelsColour({{audio, 1}}, 0xff336699u);
             return true;
         }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        auto settings = StripMixer::onPairOne();
        // The send level case needs a send with a destination, as the model refuses a level for an
        // unused one.
        settings.sendId[0] = IoRouting::sendIdForBus(1);
        ShownAndHeldChannel channel(settings);
        // The setup reports through this flag whether the held side accepted its record. Without
        // that, the two sides could not be compared.
        ASSERT_TRUE(channel.heldTookTheRecord);

        // A control that hands the value it was shown back to the model writes it a second time. Only
        // the edit is counted: a shown channel's listeners hear of its record again once the change is
        // over.
        ShownAndHeldChannel::Writes writes;
        ASSERT_TRUE(channel.edit(c.edit, writes));
        // Rules out a pass with zero writes on both sides, where the equality below would say
        // nothing.
        EXPECT_GT(writes.held, 0u);
        EXPECT_EQ(writes.shown, writes.held);
        // Equal counts do not prove equal values, so the full records are compared as well.
        EXPECT_EQ(channel.shownRecord(), channel.heldRecord());
    }
}
