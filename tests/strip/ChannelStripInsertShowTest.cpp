// A channel's inserts changed through the mixer model alone reach its strip, which only shows them: the
// model writes each insert edit of a shown channel as often as the same edit of a channel held without a
// strip, and comes to the same record, so the strip's showing it wrote nothing of its own.
#include <gtest/gtest.h>

#include <array>
#include <functional>

#include "effects/framework/EffectTypes.h"
#include "effects/framework/InsertEffect.h"
#include "strip/ChannelStrip.h"
#include "strip/MixerStrips.h"
#include "strip/StripButtons.h"
#include "support/ShownAndHeldChannel.h"
#include "support/StripMixer.h"

namespace
{
constexpr int audio = (int) ChannelType::audio;
// Chooser id of a slot without an effect; the strip then has no effect object, and the last loop
// reads a null effect back as this id.
constexpr int empty = 1;
using Ids = std::array<int, ChannelSettings::numInsertSlots>;
using Bypassed = std::array<bool, ChannelSettings::numInsertSlots>;
} // namespace

TEST(ChannelStripInsertShow, AnInsertEditThroughTheModelIsShownByTheStripWhichWritesNothingOfIt)
{
    using namespace EffectTypeId;
    // edit returns whether the model took the change; ids and bypassed are the state expected
    // afterwards. Each case starts from a compressor, a gate that is bypassed and two empty slots.
    struct Case
    {
        const char* what;
        std::function<bool(MixerModel&)> edit;
        Ids ids;
        Bypassed bypassed;
    };
    // The compressor is already in slot 0, so this choice changes only the bypass, giving {true,
    // true, false, false}.
    MixerModel::InsertChoice bypassedAgain;
    bypassedAgain.id = compressor;
    bypassedAgain.bypassed = true;
    // Clearing slot 1 also drops its bypass and leaves the other slots in place, while removing
    // slot 0 closes the gap, so the gate arrives in slot 0 with its bypass. Moving 0 to 1 and
    // swapping 0 with 1 end alike, because the two slots are neighbours.
    const Case cases[] = {
        {"a choice for an empty slot",
         [](MixerModel& m) { return m.chooseChannelInsert(audio, 1, 2, eq); },
         {compressor, gate, eq, empty},
         {false, true, false, false}},
        {"another effect in a used slot",
         [](MixerModel& m) { return m.chooseChannelInsert(audio, 1, 0, eq); },
         {eq, gate, empty, empty},
         {false, true, false, false}},
        {"the same effect chosen again, bypassed",
         [bypassedAgain](MixerModel& m) { return m.setChannelInsert(audio, 1, 0, bypassedAgain); },
         {compressor, gate, empty, empty},
         {true, true, false, false}},
        {"a slot cleared",
         [](MixerModel& m) { return m.clearChannelInsert(audio, 1, 1); },
         {compressor, empty, empty, empty},
         {false, false, false, false}},
        {"a slot moved down",
         [](MixerModel& m) { return m.moveChannelInsert(audio, 1, 0, 1); },
         {gate, compressor, empty, empty},
         {true, false, false, false}},
        {"two slots swapped",
         [](MixerModel& m) { return m.swapChannelInserts(audio, 1, 0, 1); },
         {gate, compressor, empty, empty},
         {true, false, false, false}},
        {"a slot removed",
         [](MixerModel& m) { return m.removeChannelInsert(audio, 1, 0); },
         {gate, empty, empty, empty},
         {true, false, false, false}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        auto settings = StripMixer::onPairOne();
        settings.insertId = {compressor, gate, empty, empty};
        settings.insertBypassed[1] = true;
        // Built anew for each case, so no edit starts from the result of the one before.
        ShownAndHeldChannel channel(settings);
        ASSERT_TRUE(channel.heldTookTheRecord);
        auto& strip = channel.strip;
        auto& model = channel.shownModel();

        ShownAndHeldChannel::Writes writes;
        ASSERT_TRUE(channel.edit(c.edit, writes));
        // Rules out that the two counts agree merely because nothing was written.
        EXPECT_GT(writes.held, 0u);
        EXPECT_EQ(writes.shown, writes.held) << "the strip wrote what it was shown";
        EXPECT_EQ(channel.shownRecord(), channel.heldRecord());

        for (int slot = 0; slot < ChannelSettings::numInsertSlots; ++slot)
        {
            SCOPED_TRACE(slot);
            const auto s = (size_t) slot;
            EXPECT_EQ(strip.insertBox(slot).getSelectedId(), c.ids[s])
                << "the chooser shows the model's choice";
            EXPECT_EQ(strip.bypassButton(slot).getToggleState(), c.bypassed[s]);
            const auto* effect = strip.insertEffect(slot);
            EXPECT_EQ(effect != nullptr ? effect->typeId() : empty, c.ids[s]) << "the model's effect runs";
            // Comparing pointers shows that the strip uses the very effect the model runs, not a
            // second one of the same type.
            EXPECT_EQ(effect, model.runningInsertEffect(audio, 1, slot));
        }
    }
}
