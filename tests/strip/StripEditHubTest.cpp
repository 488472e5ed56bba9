/*
 * Moves one mixer from no engine to a first, a second and back to none, editing the same insert
 * effect's gain twice at each stop: through EffectEdit::write, then by setParam on another thread.
 * Both values must reach the channel's recorded settings, while listeners on the two engines' hubs
 * count the writes they hear. Effect and counters carry over between cases, so the cases depend on
 * their order.
 */
#include <gtest/gtest.h>

#include "effects/dynamics-eq/Utility.h"
#include "effects/framework/EffectEdit.h"
#include "effects/framework/EffectTypes.h"
#include "strip/ChannelStrip.h"
#include "support/EditSession.h"
#include "support/EngineRig.h"

#include <cmath>
#include <thread>

namespace
{
/** Counts the writes one hub's listeners hear. */
struct HubWrites : EffectEdit::Listener
{
    explicit HubWrites(EffectEdit::Hub& hub) { membership.join(&hub); }
    void parameterChanged(InsertEffect&, int, EffectEdit::Source) override { ++writes; }
    int writes = 0;
    EffectEdit::Membership membership{*this};
};
} // namespace

TEST(StripEditHub, AStripsEffectAndItsChannelRecordFollowTheSessionTheMixerPlaysIn)
{
    // Locals are destroyed in reverse, so the listeners, strip and mixer go before these engines.
    EngineRig first, second;
    MixerStrips mixer;
    ChannelStrip voice(mixer, ChannelType::audio, 1);
    ChannelStrip::Settings s;
    s.insertId[0] = EffectTypeId::utility;
    voice.applySettings(s);
    auto* fx = voice.insertEffect(0);
    ASSERT_NE(fx, nullptr);
    HubWrites inFirst(first.engine.editHub()), inSecond(second.engine.editHub());
    const auto recordedGain = [&]
    {
        const auto settings = mixer.model().channelSettings((int) ChannelType::audio, 1);
        // A missing record or too short a parameter list gives NAN, which equals nothing, so the
        // comparison fails.
        return settings.has_value() && settings->insertParams[0].size() > (size_t) Utility::gain
                   ? (float) settings->insertParams[0][(size_t) Utility::gain]
                   : NAN;
    };

    struct Case
    {
        const char* name;
        AudioEngine* engine;
        // Every value differs, so one left over from an earlier step cannot pass.
        float written, moved;
        // Running totals: the first hub stays at 1 in the third case, as the -9 write adds only to
        // the second.
        int heardInFirst, heardInSecond;
    };
    const Case cases[] = {
        {"no engine yet: the mixer's own hub", nullptr, -3.0f, -4.0f, 0, 0},
        {"handed the first engine", &first.engine, -6.0f, -7.0f, 1, 0},
        {"handed the second engine", &second.engine, -9.0f, -10.0f, 1, 1},
        {"handed none again", nullptr, -12.0f, -13.0f, 1, 1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        mixer.useEngine(c.engine);
        EXPECT_EQ(fx->editHub(), c.engine != nullptr ? &c.engine->editHub() : &mixer.model().editHub());

        EffectEdit::write(*fx, Utility::gain, c.written);
        EXPECT_EQ(recordedGain(), c.written) << "the model's record hears the edit in its session";
        EXPECT_EQ(inFirst.writes, c.heardInFirst);
        EXPECT_EQ(inSecond.writes, c.heardInSecond) << "a session the mixer does not play in hears nothing";

        // The effect's own move on another thread reaches the record through the hub it now tells.
        std::thread audio([&] { fx->setParam(Utility::gain, c.moved); });
        // The join ensures setParam has finished before its move is delivered and the record read.
        audio.join();
        mixer.model().editHub().deliverMoves();
        EXPECT_EQ(recordedGain(), c.moved);
    }
}
