// A record or settings set on a channel, and a hosted plug-in's load, change a channel a view shows as
// they change one the model holds alone: one change of the model's values that its listeners hear of
// once, and a view that is only shown the result and is relied on to write nothing.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "effects/framework/EffectRegistry.h"
#include "effects/framework/EffectTypes.h"
#include "effects/framework/InsertEffect.h"
#include "engine/IoRouting.h"
#include "mixer/InsertRecordWatch.h"
#include "mixer/MixerChannel.h"
#include "mixer/MixerModel.h"
#include "support/EngineChannelText.h"
#include "support/EngineRig.h"
#include "support/FakePluginMaker.h"
#include "support/MixerEvents.h"
#include "support/RunningChannelView.h"

namespace
{
using namespace FakePlugins;
using Key = MixerModel::ChannelKey;
constexpr int audio = (int) ChannelType::audio;
const Key channel{audio, 1};

/** A view that plays its channel as a strip does and notes each call the model makes of it, with what
    it was shown; it writes nothing back, so whatever the model leaves for a view to write is missing
    from the shown channel. */
struct NotingView : RunningChannelView
{
    using RunningChannelView::RunningChannelView;

    void showRecord(const juce::var& record) override
    {
        note("record");
        shownRecord = juce::JSON::toString(record);
    }
    void showState(const MixerModel::ChannelState&) override { note("state"); }
    void showSettings(const ChannelSettings& settings) override
    {
        note("settings");
        shownSettings = settings;
    }
    void showPhase(bool) override { note("phase"); }
    void showInputGain(double) override { note("input gain"); }
    void showFilterSc(int, const ChannelSettings::FilterSc&) override { note("filter side chain"); }
    void showInsertBypass(int, bool) override { note("insert bypass"); }
    void showSendLevel(int, double) override { note("send level"); }
    void showInsertChoice(int slot, const MixerModel::InsertChoice& choice) override
    {
        note("insert choice");
        shownSlot = slot;
        shownChoice = choice;
    }
    void showInsertOrder(const MixerModel::InsertOrder&) override { note("insert order"); }
    void showInsertLeaving(int) override { note("insert leaving"); }
    void showFader(double) override { note("fader"); }
    void showPan(double) override { note("pan"); }
    void showSwitch(size_t, bool) override { note("switch"); }
    void showMonoMonitor(bool) override { note("mono"); }
    void showPanWidth(double, bool) override { note("pan width"); }
    void showSendMute(int, bool) override { note("send mute"); }
    void showSendPre(int, bool) override { note("send pre"); }
    void showMeterSource(int) override { note("meter source"); }
    void showFilters(double, double) override { note("filters"); }
    void showRouting(ChannelRouting::Part, const ChannelSettings&) override { note("routing"); }
    void showMidiInput(const juce::String&, int) override { note("midi input"); }

    void note(const char* what) { calls.add(what); }

    juce::StringArray calls;
    juce::String shownRecord;
    std::optional<ChannelSettings> shownSettings;
    int shownSlot = -1;
    MixerModel::InsertChoice shownChoice;
};

/** The channel as every case starts: an input pair to the first Master, a send to a bus, a gate in
    slot 0 with its values, in group 2. */
juce::var startingRecord()
{
    MixerModel::ShownValues values;
    values.basics.name = "Vocal";
    values.basics.colour = 0xff336699u;
    values.links.group = 2;
    auto& s = values.settings;
    s.inputId = IoRouting::inputPairId(1);
    s.outputId = IoRouting::masterId(1);
    s.sendId[0] = IoRouting::sendIdForBus(2);
    s.sendLevel[0] = -20.0;
    // Stored with a fresh gate's values, as a strip's record keeps the values of the effect that plays.
    s.insertId[0] = EffectTypeId::gate;
    InsertRecordWatch::readInto(*createEffect(EffectTypeId::gate), s, 0);
    return MixerModel::shownRecordOf(channel, values, s);
}

/** A mixer on an engine with the channel shown by a noting view, or held by the model alone, and a
    plug-in maker the test answers. */
struct Mixer
{
    explicit Mixer(bool shown)
    {
        model.useEngine(&rig.engine);
        model.usePluginMaker(&maker);
        if (shown)
            view = std::make_unique<NotingView>(model, channel, &rig.engine);
        EXPECT_TRUE(model.setChannelRecord(startingRecord()));
        model.deliverChannelChanges();
    }
    ~Mixer()
    {
        view.reset();
        model.useEngine(nullptr);
    }
    ChannelSettings settings() { return *model.channelSettings(channel.first, channel.second); }
    juce::String record() { return juce::JSON::toString(model.channelRecord(channel.first, channel.second)); }
    /** The record, and what a failed load left in slot 2. */
    juce::String channelText()
    {
        return record() + model.channelPluginFailure(channel.first, channel.second, 2).value_or("");
    }
    juce::String engineState()
    {
        if (view != nullptr)
            model.publishChannel(*view);
        model.publishChannels();
        const auto* running = model.findChannel(channel.first, channel.second);
        return running != nullptr ? engineChannelText(*running) : juce::String("no running channel");
    }
    GainPlugin* plugin(int slot) const
    {
        const auto* running = model.findChannel(channel.first, channel.second);
        return running != nullptr ? dynamic_cast<GainPlugin*>(running->insertEffects()[(size_t) slot].get())
                                  : nullptr;
    }

    EngineRig rig;
    FakeMaker maker;
    MixerModel model;
    std::unique_ptr<NotingView> view;
};

/** The starting settings with the half-gain plug-in in slot 2, stored with the state "#ps:7". */
ChannelSettings withPlugin(Mixer& m)
{
    auto s = m.settings();
    s.insertId[2] = halfGain;
    s.insertPluginName[2] = "Half Gain";
    s.insertPluginState[2] = "#ps:7";
    return s;
}

void loadPlugin(Mixer& m)
{
    ASSERT_TRUE(m.model.setChannelSettings(audio, 1, withPlugin(m)));
    m.model.deliverChannelChanges();
    m.maker.answerOldest();
}

struct Case
{
    const char* what;
    /** What comes before the change, not counted. */
    std::function<void(Mixer&)> before;
    std::function<void(Mixer&)> change;
    /** What the model shows the view of the change, call by call. */
    const char* shown;
};

const std::vector<Case>& cases()
{
    static const std::vector<Case> table = {
        {"settings under the rules", [](Mixer&) {},
         [](Mixer& m)
         {
             auto s = m.settings();
             s.fader = -7.5;
             s.panValue = -40.4;
             s.hpf = 900.0;
             s.lpf = 400.0;
             EXPECT_TRUE(m.model.setChannelSettings(audio, 1, s));
         },
         "settings"},
        {"settings that take the gate out and put a compressor in", [](Mixer&) {},
         [](Mixer& m)
         {
             auto s = m.settings();
             s.insertId[0] = 1;
             s.insertId[1] = EffectTypeId::compressor;
             s.insertParams[1] = {-24.0, 4.0, 6.0, 10.0, 120.0, 0.0, 100.0, 20.0, 0.0, 0.0};
             s.insertNp[1] = 10;
             EXPECT_TRUE(m.model.setChannelSettings(audio, 1, s));
         },
         "insert leaving,settings"},
        // Both below guard against a channel held alone keeping what a shown one does not, so that a
        // project saved without a window was another file than the same project saved with one.
        {"settings with an extra output to a Sum bus, which the engine never plays", [](Mixer&) {},
         [](Mixer& m)
         {
             auto s = m.settings();
             s.outputExtra[0] = IoRouting::busDestinationId(IoRouting::firstSumBus + 3);
             s.outputExtra[1] = IoRouting::outputPairId(2);
             EXPECT_TRUE(m.model.setChannelSettings(audio, 1, s));
             EXPECT_EQ(m.settings().outputExtra[0], IoRouting::outputPairId(2))
                 << "dropped, and the one after it moves up";
             EXPECT_EQ(m.settings().outputExtra[1], 0);
         },
         "settings"},
        {"settings storing a compressor's values short and beyond its ranges", [](Mixer&) {},
         [](Mixer& m)
         {
             auto s = m.settings();
             s.insertId[1] = EffectTypeId::compressor;
             s.insertParams[1] = {-500.0, 4.0};
             s.insertNp[1] = 2;
             EXPECT_TRUE(m.model.setChannelSettings(audio, 1, s));
             const auto* running = m.model.runningInsertEffect(audio, 1, 1);
             ASSERT_NE(running, nullptr);
             auto played = m.settings();
             InsertRecordWatch::readInto(*running, played, 1);
             EXPECT_EQ(m.settings().insertParams[1], played.insertParams[1])
                 << "the record holds the values the compressor plays with";
             EXPECT_EQ(m.settings().insertNp[1], running->numParams());
         },
         "settings"},
        {"a whole record", [](Mixer&) {},
         [](Mixer& m)
         {
             MixerModel::ShownValues values;
             values.basics.name = "Lead";
             values.basics.mute = true;
             values.settings = m.settings();
             values.settings.fader = -3.0;
             values.settings.panValue = 20.4;
             EXPECT_TRUE(
                 m.model.setChannelRecord(MixerModel::shownRecordOf(channel, values, values.settings)));
         },
         "record"},
        {"a partial record, which leaves the channel's links as they are", [](Mixer&) {},
         [](Mixer& m)
         {
             auto* settings = new juce::DynamicObject();
             settings->setProperty("fader", -12.0);
             auto* record = new juce::DynamicObject();
             record->setProperty("type", audio);
             record->setProperty("index", 1);
             record->setProperty("partial", true);
             record->setProperty("settings", juce::var(settings));
             EXPECT_TRUE(m.model.setChannelRecord(juce::var(record)));
         },
         "record"},
        {"a state applied, as undo and a recall apply one", [](Mixer&) {},
         [](Mixer& m)
         {
             auto record = juce::JSON::parse(m.record());
             record.getDynamicObject()->setProperty("name", "Choir");
             auto settings = record["settings"];
             settings.getDynamicObject()->setProperty("fader", -9.0);
             auto* state = new juce::DynamicObject();
             state->setProperty("strips", juce::Array<juce::var>{record});
             m.model.applyState(juce::var(state));
         },
         "record"},
        {"a record naming a plug-in, as the plug-in arrives",
         [](Mixer& m) { ASSERT_TRUE(m.model.setChannelSettings(audio, 1, withPlugin(m))); },
         [](Mixer& m) { m.maker.answerOldest(); }, "insert leaving,insert choice"},
        {"a plug-in that cannot be had",
         [](Mixer& m)
         {
             m.maker.failing = true;
             ASSERT_TRUE(m.model.setChannelSettings(audio, 1, withPlugin(m)));
         },
         [](Mixer& m) { m.maker.answerOldest(); }, "insert choice"},
        {"a stored plug-in loaded into its slot", loadPlugin,
         [](Mixer& m)
         {
             const MixerModel::InsertChoice stored{
                 .id = halfGain, .pluginState = "#ps:5", .pluginName = "Half Gain"};
             ASSERT_TRUE(m.model.loadChannelPlugin(audio, 1, 2, stored));
             m.maker.answerOldest();
         },
         "insert leaving,insert leaving,insert choice"},
        {"a plug-in's state read as it is now", loadPlugin,
         [](Mixer& m)
         {
             ASSERT_NE(m.plugin(2), nullptr);
             m.plugin(2)->state = "#ps:9";
             m.model.readPluginStates(audio, 1);
         },
         ""},
        {"a plug-in's state read early, read again on the model's tick", loadPlugin,
         [](Mixer& m)
         {
             ASSERT_NE(m.plugin(2), nullptr);
             m.plugin(2)->state = "#ps:9";
             m.plugin(2)->readEarly = true;
             m.model.publishChannels();
         },
         ""},
    };
    return table;
}
} // namespace

TEST(MixerModelSetRecord, AShownAndAHeldChannelTakeEachChangeAlikeHeardOnceAndTheViewIsOnlyShownIt)
{
    for (const auto& c : cases())
    {
        SCOPED_TRACE(c.what);
        Mixer held(false), shown(true);
        ASSERT_EQ(held.model.channelViews().size(), 0u);
        ASSERT_EQ(shown.model.channelViews().size(), 1u);
        c.before(held);
        c.before(shown);
        held.model.deliverChannelChanges();
        shown.model.deliverChannelChanges();
        ASSERT_EQ(held.record(), shown.record());
        const auto startedAs = held.engineState();
        ASSERT_EQ(startedAs, shown.engineState());
        shown.view->calls.clear();
        const auto heldBefore = held.channelText();

        MixerEvents heldHeard(held.model), shownHeard(shown.model);
        c.change(held);
        c.change(shown);
        held.model.deliverChannelChanges();
        shown.model.deliverChannelChanges();

        EXPECT_NE(held.channelText(), heldBefore) << "the change is made";
        EXPECT_EQ(held.record(), shown.record());
        EXPECT_EQ(held.engineState(), shown.engineState());
        EXPECT_EQ(heldHeard.channelChanges, 1) << "held";
        EXPECT_EQ(shownHeard.channelChanges, 1) << "shown";
        const auto& view = *shown.view;
        EXPECT_EQ(view.calls.joinIntoString(","), c.shown);
        // What the view was shown is what the model holds: it had nothing of its own to apply.
        if (view.calls.contains("record"))
            EXPECT_EQ(view.shownRecord, shown.record());
        if (view.calls.contains("settings"))
            EXPECT_TRUE(view.shownSettings == shown.settings());
        if (view.calls.contains("insert choice"))
        {
            const auto held = MixerModel::insertChoiceOf(shown.settings(), view.shownSlot);
            EXPECT_EQ(view.shownChoice.id, held.id);
            EXPECT_EQ(view.shownChoice.bypassed, held.bypassed);
        }
    }
}
