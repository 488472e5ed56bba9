// A mixer that plays with no window at all: the model decides which channels play in its engine, and
// hands each one held alone its record's values, so a tone reaches the outputs at the level the record
// says.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <vector>

#include "engine/IoRouting.h"
#include "mixer/MixerChannel.h"
#include "mixer/MixerModel.h"
#include "support/BlankChannelView.h"
#include "support/ChannelRecord.h"
#include "support/EngineRig.h"
#include "support/EnginePlaysModel.h"
#include "support/Signals.h"

namespace
{
constexpr int audio = (int) ChannelType::audio;
constexpr double rate = 48000.0;
constexpr float amplitude = 0.1f;
constexpr int total = 8192;
constexpr double silent = -std::numeric_limits<double>::infinity();
/** Each channel listens to its own mono input, which plays its own tone (whole cycles per block). */
constexpr double toneOf[] = {0.0, 750.0, 1500.0};

/** One channel of a state: its number and what its record says. */
struct Stored
{
    int number = 1;
    double fader = 0.0, pan = 0.0;
    bool mute = false;
    /** The VCA it follows (0 none); a head of VCA 1 when `head`. */
    int vcaOf = 0;
    bool head = false;
};

juce::var recordOf(const Stored& c)
{
    ChannelSettings s;
    s.inputId = c.head ? IoRouting::noInputId : IoRouting::inputMonoId(c.number);
    s.outputId = IoRouting::masterId(1);
    s.fader = c.fader;
    s.panValue = c.pan;
    s.panMode = 0;
    auto record = channelRecord(audio, c.number, "Audio " + juce::String(c.number), s);
    auto* o = record.getDynamicObject();
    o->setProperty("mute", c.mute);
    if (c.vcaOf > 0)
        o->setProperty("vcaOf", c.vcaOf);
    if (c.head)
    {
        o->setProperty("vcaHead", true);
        o->setProperty("vcaNum", 1);
    }
    return record;
}

juce::var stateOf(const std::vector<Stored>& channels)
{
    juce::Array<juce::var> records;
    for (const auto& c : channels)
        records.add(recordOf(c));
    auto* state = new juce::DynamicObject();
    state->setProperty("strips", records);
    return juce::var(state);
}

/** What the left main output carries of each channel's tone, in dB of the tone. */
std::vector<double> heardLevels(EngineRig& rig, MixerModel& model)
{
    model.publishChannels();
    rig.order();
    const auto one = Signals::sine(toneOf[1], rate, total, amplitude);
    const auto two = Signals::sine(toneOf[2], rate, total, amplitude);
    const auto out = rig.render({one, two}, total);
    std::vector<double> levels;
    for (const int n : {1, 2})
    {
        const double a = Signals::amplitudeAt(out[0], toneOf[n], rate, total / 2, total / 2);
        levels.push_back(a < 1e-6 ? silent : Signals::db(a / amplitude));
    }
    return levels;
}
} // namespace

TEST(MixerModelPlaying, AMixerWithNoWindowPlaysItsChannelsAtTheirLevelsAndADroppedOneGoesSilent)
{
    // A mono input panned by the -3 dB law: -3 dB at the centre, -0.685 dB on the near side at -50.
    struct Step
    {
        const char* what;
        std::vector<Stored> channels;
        std::vector<double> expected;
    };
    const std::vector<Step> steps = {
        {"made", {{1, -6.0}, {2, 0.0}}, {-9.0, -3.0}},
        {"recalled without audio 2", {{1, -12.0, -50.0}}, {-12.685, silent}},
        {"recalled muted", {{1, -12.0, 0.0, true}}, {silent, silent}},
        {"recalled under a VCA head",
         {{1, -12.0, 0.0, false, 1}, {3, -6.0, 0.0, false, 0, true}},
         {-21.0, silent}},
    };
    for (const bool opened : {false, true})
    {
        SCOPED_TRACE(opened ? "opened from a state" : "channels added one by one");
        EngineRig rig;
        rig.engine.effectSwitches().panLawDb.store(-3.0f);
        MixerModel model;
        model.useEngine(&rig.engine);
        for (size_t i = 0; i < steps.size(); ++i)
        {
            const auto& step = steps[i];
            SCOPED_TRACE(step.what);
            if (i == 0 && !opened)
                for (const auto& c : step.channels)
                    ASSERT_TRUE(model.setChannelRecord(recordOf(c)));
            else
                model.applyState(stateOf(step.channels));
            ASSERT_EQ(model.channelKeys().size(), step.channels.size());
            const auto levels = heardLevels(rig, model);
            for (size_t n = 0; n < levels.size(); ++n)
            {
                if (step.expected[n] == silent)
                    EXPECT_EQ(levels[n], silent) << "audio " << n + 1;
                else
                    EXPECT_NEAR(levels[n], step.expected[n], 0.05) << "audio " << n + 1;
            }
            expectEnginePlaysTheModelsChannels(rig.engine, model);
        }
        EXPECT_EQ(model.findChannel(audio, 2), nullptr) << "a dropped channel is freed";
        model.useEngine(nullptr);
        EXPECT_TRUE(rig.engine.getChannels().empty()) << "nothing plays in an engine the mixer left";
    }
}

// Guards against a channel held without a strip reporting a silent meter to the phones: the model reads
// the level of every channel it plays, with the ballistics a strip's meter shows.
TEST(MixerModelPlaying, AHeldChannelsStateCarriesItsMeterAtTheLevelItPlays)
{
    struct Case
    {
        const char* what;
        int meterSrc;
        double expectedDb;
    };
    // A tone peaking at -20 dBFS; after the fader (-6 dB) and the -3 dB pan law at the centre, -29 dB.
    const Case cases[] = {{"at the input", 0, -20.0}, {"after the fader", 2, -29.0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        EngineRig rig;
        rig.engine.effectSwitches().panLawDb.store(-3.0f);
        MixerModel model;
        model.useEngine(&rig.engine);
        auto record = recordOf({1, -6.0});
        auto settings = ChannelSettings::fromVar(record["settings"]);
        settings.meterSrc = c.meterSrc;
        record.getDynamicObject()->setProperty("settings", ChannelSettings::toVar(settings));
        ASSERT_TRUE(model.setChannelRecord(record));
        ASSERT_EQ(model.findView(audio, 1), nullptr);
        const auto meter = [&model]
        {
            const auto state = model.channelState(audio, 1);
            return state ? state->meterDb : std::array<float, 2>{{0.0f, 0.0f}};
        };

        ASSERT_EQ(heardLevels(rig, model).size(), 2u);
        model.publishChannels();
        for (const float side : meter())
            EXPECT_NEAR(side, c.expectedDb, 0.05) << "the level the tone plays at";

        // Silence: the reading falls as a strip's meter falls, 1.5 dB a reading.
        const std::vector<float> quiet((size_t) total, 0.0f);
        rig.render({quiet, quiet}, total);
        model.publishChannels();
        for (const float side : meter())
            EXPECT_NEAR(side, c.expectedDb - MixerChannel::meterFallDb, 0.05);
        model.useEngine(nullptr);
    }
}

// Guards against a meter point that only a strip can move: the model sets it on a channel held alone and
// on a shown one, and the engine meters there from the next block.
TEST(MixerModelPlaying, TheModelSetsAChannelsMeterPointShownOrHeldAlone)
{
    EngineRig rig;
    rig.engine.effectSwitches().panLawDb.store(-3.0f);
    MixerModel model;
    model.useEngine(&rig.engine);
    ASSERT_TRUE(model.setChannelRecord(recordOf({1, -6.0})));
    const auto meter = [&model]
    {
        const auto state = model.channelState(audio, 1);
        return state ? state->meterDb : std::array<float, 2>{{0.0f, 0.0f}};
    };
    // The tone peaks at -20 dBFS at the input, at -29 dB after the fader and the pan law.
    heardLevels(rig, model);
    model.publishChannels();
    EXPECT_NEAR(meter()[0], -29.0f, 0.05f) << "after the fader, as a record starts";

    ASSERT_TRUE(model.setChannelMeterSource(audio, 1, 0));
    EXPECT_EQ(model.channelSettings(audio, 1)->meterSrc, 0);
    heardLevels(rig, model);
    model.publishChannels();
    EXPECT_NEAR(meter()[0], -20.0f, 0.05f) << "at the input";
    EXPECT_FALSE(model.setChannelMeterSource(audio, 9, 0)) << "no such channel";

    struct MeterView : BlankChannelView
    {
        using BlankChannelView::BlankChannelView;
        void showMeterSource(int source) override { shown = source; }
        int shown = -1;
    } view(model, {audio, 2});
    model.takeChannel(view, {audio, 2});
    model.addView(view);
    ASSERT_TRUE(model.setChannelMeterSource(audio, 2, 7));
    EXPECT_EQ(model.shownValues(view).settings.meterSrc, 2) << "limited to the post-fader point";
    EXPECT_EQ(view.shown, 2);
    ASSERT_TRUE(model.setChannelMeterSource(audio, 2, 1));
    EXPECT_EQ(view.shown, 1);
    EXPECT_EQ(model.channelOf(view)->engineChannel().meterSource.load(), 1) << "heard from the next block";
    model.removeView(view);
    model.releaseChannel(view);
    model.useEngine(nullptr);
}

// Guards against a channel held alone that no meter shows, or a hidden one that shows all the same.
TEST(MixerModelPlaying, AChannelHeldAloneIsShownUnlessItIsMarkedHidden)
{
    MixerModel model;
    ASSERT_TRUE(model.setChannelRecord(recordOf({1})));
    auto hidden = recordOf({2});
    hidden.getDynamicObject()->setProperty("hidden", true);
    ASSERT_TRUE(model.setChannelRecord(hidden));
    BlankChannelView view(model, {audio, 3});
    model.addView(view);
    EXPECT_TRUE(model.channelShown(audio, 1));
    EXPECT_FALSE(model.channelShown(audio, 2));
    EXPECT_TRUE(model.channelShown(audio, 3)) << "without a screen every view counts as shown";
    EXPECT_FALSE(model.channelShown(audio, 4)) << "no such channel";
    model.removeView(view);
}
