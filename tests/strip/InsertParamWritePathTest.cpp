#include <gtest/gtest.h>

#include "effects/dynamics-eq/Utility.h"
#include "effects/framework/EffectEdit.h"
#include "effects/framework/PluginUndo.h"
#include "effects/framework/ui/EffectKnob.h"
#include "effects/editors/GenericEffectEditor.h"
#include "engine/IoRouting.h"
#include "strip/ChannelStrip.h"
#include "support/EditSession.h"
#include "support/EngineRig.h"
#include "support/Signals.h"

#include <functional>
#include <thread>

using namespace Signals;

namespace
{
/** A voice strip on input 1 with a Utility in its first slot, into a master on output pair 1, and an
    undo history of the Utility as its effect window keeps one. */
struct UtilityStrip
{
    UtilityStrip()
    {
        mixer.useEngine(&rig.engine);
        ChannelStrip::Settings m;
        m.outputId = IoRouting::outputPairId(1);
        master.applySettings(m);
        ChannelStrip::Settings s;
        s.inputId = IoRouting::inputMonoId(1);
        s.outputId = IoRouting::masterId(1);
        s.insertId[0] = EffectTypeId::utility;
        voice.applySettings(s);
        undo = std::make_unique<PluginUndo>(utility());
    }
    ~UtilityStrip()
    {
        undo.reset();
        mixer.model().deselectAll();
    }

    InsertEffect& utility() { return *voice.insertEffect(0); }

    /** The level a sine on input 1 reaches the output with, in dB against the same run at unity gain. */
    double playedGainDb()
    {
        mixer.model().publishChannels();
        voice.periodicUpdate();
        master.periodicUpdate();
        rig.order();
        const int total = 40 * rig.block;
        const auto tone = sine(1000.0, rig.sampleRate, total, 0.5f);
        const auto out = rig.render({tone}, total);
        return db(rms(out[0], total / 2, total / 2)) - db(rms(tone, total / 2, total / 2));
    }

    /** The history makes what it heard a step, as it does once the message loop is back. */
    void settle() { undo->commitPending(); }

    EngineRig rig;
    MixerStrips mixer;
    ChannelStrip master{mixer, ChannelType::master, 1};
    ChannelStrip voice{mixer, ChannelType::audio, 1};
    std::unique_ptr<PluginUndo> undo;
};

/** Counts the writes the write path reports, by source. */
struct WriteLog : JoinedListener
{
    explicit WriteLog(InsertEffect& effect) : JoinedListener(effect) {}
    void parameterChanged(InsertEffect&, int index, EffectEdit::Source source) override
    {
        writes.push_back({index, source});
    }
    std::vector<std::pair<int, EffectEdit::Source>> writes;
};

struct Route
{
    const char* name;
    EffectEdit::Source source;
    /** Moves the Utility's gain to about -12 dB the way a user of this route does. */
    std::function<void(UtilityStrip&)> move;
};
} // namespace

TEST(InsertParamWritePath, KnobRemoteAndLearnEachReachTheSoundAndTheEffectsUndoHistory)
{
    const Route routes[] = {
        {"knob", EffectEdit::Source::control,
         [](UtilityStrip& r)
         {
             GenericEffectEditor editor(r.utility());
             editor.control(Utility::gain).knob.setValue(-12.0, juce::sendNotificationSync);
         }},
        {"remote", EffectEdit::Source::remote,
         [](UtilityStrip& r) { r.voice.remoteSetInsertParam(0, Utility::gain, -12.0); }},
        // A controller at 32 of 127 over the gain's -24..24 dB.
        {"learn", EffectEdit::Source::learn,
         [](UtilityStrip& r) { ASSERT_TRUE(r.voice.applyLearnedValue("fx0/Gain", 32, false)); }},
    };
    for (const auto& route : routes)
    {
        SCOPED_TRACE(route.name);
        UtilityStrip r;
        const double unity = r.playedGainDb();
        EXPECT_NEAR(unity, -6.0, 0.2) << "a centred mono input at the pan law";

        WriteLog log{r.utility()};
        route.move(r);
        ASSERT_EQ(log.writes.size(), 1u) << "one write through the one path";
        EXPECT_EQ(log.writes[0].first, (int) Utility::gain);
        EXPECT_EQ(log.writes[0].second, route.source);

        const float gain = r.utility().getParam(Utility::gain);
        EXPECT_NEAR(gain, -12.0f, 0.2f);
        EXPECT_NEAR(r.playedGainDb() - unity, gain, 0.2) << "the audio thread plays the new value";

        r.settle();
        EXPECT_EQ(r.undo->undoCount(), 1u) << "the change is a step of the effect's history";
        ASSERT_TRUE(r.undo->step(false));
        EXPECT_EQ(r.utility().getParam(Utility::gain), 0.0f);
        EXPECT_NEAR(r.playedGainDb() - unity, 0.0, 0.2) << "undo is heard too";
    }
}

TEST(InsertParamWritePath, AChangeFromAnotherSourceMakesThePendingOneAStepOfItsOwn)
{
    // Guards against a learned move right after a knob drag folding both into one undo step.
    UtilityStrip r;
    {
        GenericEffectEditor editor(r.utility());
        editor.control(Utility::gain).knob.setValue(-6.0, juce::sendNotificationSync);
    }
    EXPECT_EQ(r.undo->undoCount(), 0u) << "the knob's change waits for the message loop";
    ASSERT_TRUE(r.voice.applyLearnedValue("fx0/Gain", 127, false));
    EXPECT_EQ(r.undo->undoCount(), 1u) << "the learned move first commits the knob's change";
    r.settle();
    EXPECT_EQ(r.undo->undoCount(), 2u);
    ASSERT_TRUE(r.undo->step(false));
    EXPECT_EQ(r.utility().getParam(Utility::gain), -6.0f);
    ASSERT_TRUE(r.undo->step(false));
    EXPECT_EQ(r.utility().getParam(Utility::gain), 0.0f);
}

namespace
{
/** Counts what the mixer model tells of one channel. */
struct ChannelHeard : MixerModel::Listener
{
    explicit ChannelHeard(MixerModel& m) : mixer(m) { mixer.addListener(this); }
    ~ChannelHeard() override { mixer.removeListener(this); }
    void mixerChannelChanged(int type, int number) override
    {
        if (type == (int) ChannelType::audio && number == 1)
            ++times;
    }
    MixerModel& mixer;
    int times = 0;
};
} // namespace

TEST(InsertParamWritePath, AChangeOfAnInsertFromAnywhereReachesTheMixerModelWithoutAStripTick)
{
    struct Case
    {
        const char* name;
        float expectedGain;
        /** Changes the Utility; the strip's periodic update is never run. */
        std::function<void(UtilityStrip&)> change;
    };
    const Case cases[] = {
        {"remote", -12.0f,
         [](UtilityStrip& r)
         { EffectEdit::write(r.utility(), Utility::gain, -12.0f, EffectEdit::Source::remote); }},
        {"effect window's undo", 0.0f,
         [](UtilityStrip& r)
         {
             EffectEdit::write(r.utility(), Utility::gain, -9.0f);
             r.settle();
             r.mixer.model().deliverChannelChanges();
             ASSERT_TRUE(r.undo->step(false));
         }},
        {"the effect's own move on another thread", -3.0f,
         [](UtilityStrip& r)
         {
             std::thread audio([&] { r.utility().setParam(Utility::gain, -3.0f); });
             audio.join();
             r.mixer.model().editHub().deliverMoves();
         }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        UtilityStrip r;
        r.mixer.model().editHub().deliverMoves();
        // Until the model has nothing left to tell: a strip that hears of its channel reads it once more.
        for (int i = 0; i < 3; ++i)
            r.mixer.model().deliverChannelChanges();
        ChannelHeard heard(r.mixer.model());
        c.change(r);
        const int before = heard.times;
        r.mixer.model().deliverChannelChanges();
        EXPECT_GT(heard.times, before) << "the model tells of the channel's change at once";
        EXPECT_FLOAT_EQ(r.utility().getParam(Utility::gain), c.expectedGain);
        const auto settings = r.mixer.model().channelSettings((int) ChannelType::audio, 1);
        ASSERT_TRUE(settings.has_value());
        ASSERT_GT(settings->insertParams[0].size(), (size_t) Utility::gain);
        EXPECT_FLOAT_EQ((float) settings->insertParams[0][(size_t) Utility::gain], c.expectedGain);
    }
}

namespace
{
/** Three selected voice strips: two with a Utility in the first slot, one with a gate there. */
struct LinkedStrips
{
    LinkedStrips()
    {
        for (auto* s : {&a, &b, &other})
        {
            ChannelStrip::Settings settings;
            settings.inputId = IoRouting::inputMonoId(1);
            settings.insertId[0] = s == &other ? EffectTypeId::gate : EffectTypeId::utility;
            s->applySettings(settings);
            s->setSelected(true);
        }
    }
    ~LinkedStrips() { mixer.model().deselectAll(); }

    InsertEffect& effectOf(ChannelStrip& s) { return *s.insertEffect(0); }

    EngineRig rig;
    MixerStrips mixer;
    ChannelStrip a{mixer, ChannelType::audio, 1}, b{mixer, ChannelType::audio, 2},
        other{mixer, ChannelType::audio, 3};
};
} // namespace

TEST(InsertParamWritePath, AnEditOnASelectedStripReachesTheSameEffectOnTheOthersWithoutAStripTick)
{
    struct Case
    {
        const char* name;
        /** Moves strip a's Utility gain to -12 dB; no strip's periodic update runs. */
        std::function<void(LinkedStrips&)> change;
        bool spread;
    };
    const Case cases[] = {
        {"knob", [](LinkedStrips& r) { EffectEdit::write(r.effectOf(r.a), Utility::gain, -12.0f); }, true},
        {"remote", [](LinkedStrips& r) { r.a.remoteSetInsertParam(0, Utility::gain, -12.0); }, true},
        {"learn",
         [](LinkedStrips& r)
         { EffectEdit::write(r.effectOf(r.a), Utility::gain, -12.0f, EffectEdit::Source::learn); },
         true},
        {"preset",
         [](LinkedStrips& r)
         { EffectEdit::write(r.effectOf(r.a), Utility::gain, -12.0f, EffectEdit::Source::preset); },
         true},
        {"the effect's own move on another thread",
         [](LinkedStrips& r)
         {
             std::thread audio([&] { r.effectOf(r.a).setParam(Utility::gain, -12.0f); });
             audio.join();
             r.mixer.model().editHub().deliverMoves();
         },
         true},
        // Stored values are the strip's own; a linked value is spread by the strip it came from.
        {"restore",
         [](LinkedStrips& r)
         { EffectEdit::write(r.effectOf(r.a), Utility::gain, -12.0f, EffectEdit::Source::restore); },
         false},
        {"linked",
         [](LinkedStrips& r)
         { EffectEdit::write(r.effectOf(r.a), Utility::gain, -12.0f, EffectEdit::Source::linked); },
         false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        LinkedStrips r;
        r.mixer.model().editHub().deliverMoves();
        const float gateValue = r.effectOf(r.other).getParam(Utility::gain);
        WriteLog log{r.effectOf(r.a)};
        c.change(r);
        EXPECT_FLOAT_EQ(r.effectOf(r.a).getParam(Utility::gain), -12.0f);
        EXPECT_FLOAT_EQ(r.effectOf(r.b).getParam(Utility::gain), c.spread ? -12.0f : 0.0f);
        EXPECT_EQ(r.effectOf(r.other).getParam(Utility::gain), gateValue)
            << "another effect type is left alone";
        const auto linkedWrites =
            std::count_if(log.writes.begin(), log.writes.end(),
                          [](const auto& w) { return w.second == EffectEdit::Source::linked; });
        EXPECT_EQ(linkedWrites, c.spread ? 1 : (c.name == std::string("linked") ? 1 : 0))
            << "one spread write, never spread back";

        // The next edit spreads only itself: b's spread value is not carried back to a.
        EffectEdit::write(r.effectOf(r.b), Utility::gain, 3.0f);
        EXPECT_FLOAT_EQ(r.effectOf(r.a).getParam(Utility::gain), 3.0f);
        EXPECT_FLOAT_EQ(r.effectOf(r.b).getParam(Utility::gain), 3.0f);
    }
}

TEST(InsertParamWritePath, AppliedSettingsAreNotSpreadToTheOtherSelectedStrips)
{
    LinkedStrips r;
    auto settings = r.a.captureSettings();
    settings.insertParams[0].assign((size_t) r.effectOf(r.a).numParams(), 0.0);
    settings.insertParams[0][(size_t) Utility::gain] = -18.0;
    settings.insertNp[0] = r.effectOf(r.a).numParams();
    r.a.applySettings(settings);
    r.mixer.model().editHub().deliverMoves();
    EXPECT_FLOAT_EQ(r.effectOf(r.a).getParam(Utility::gain), -18.0f);
    EXPECT_FLOAT_EQ(r.effectOf(r.b).getParam(Utility::gain), 0.0f);

    // Nor by the next edit of another parameter.
    EffectEdit::write(r.effectOf(r.a), Utility::gain + 1, r.effectOf(r.a).getParam(Utility::gain + 1));
    EXPECT_FLOAT_EQ(r.effectOf(r.b).getParam(Utility::gain), 0.0f);
}
