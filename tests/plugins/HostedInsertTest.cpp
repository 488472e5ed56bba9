#include <gtest/gtest.h>

#include "effects/framework/EffectEdit.h"
#include "engine/IoRouting.h"
#include "plugins/HostedPluginEffect.h"
#include "plugins/PluginHost.h"
#include "plugins/PluginStateStore.h"
#include "plugins/TestPlugins.h"
#include "support/MessagePump.h"
#include "support/MixerEvents.h"
#include "support/Signals.h"
#include "support/StripMixer.h"
#include "support/TempFolder.h"
#include "support/WindowManagedTest.h"

#include <cmath>
#include <functional>

namespace
{

class HostedInsert : public WindowManagedTest
{
protected:
    /** The user puts the plug-in into the slot from its menu; true once it runs there. */
    bool load(ChannelStrip& strip, StripMixer& mix, int id)
    {
        StripMixer::chooseFromMenu(strip, 0, id);
        mix.tick({&strip});
        const bool loaded = pumpMessagesUntil([&] { return strip.insertEffect(0) != nullptr; }, 20000);
        strip.closeInsertEditor(0);
        return loaded;
    }

    static HostedPluginEffect& hosted(ChannelStrip& strip)
    {
        return *dynamic_cast<HostedPluginEffect*>(strip.insertEffect(0));
    }

    static void setParameter(HostedPluginEffect& effect, const juce::String& name, float normalised)
    {
        for (auto* p : effect.instance()->getParameters())
            if (p->getName(64) == name)
                p->setValueNotifyingHost(normalised);
    }

    /** A change as a plug-in's own editor makes it: inside a gesture. */
    static void editParameter(HostedPluginEffect& effect, const juce::String& name, float normalised)
    {
        for (auto* p : effect.instance()->getParameters())
            if (p->getName(64) == name)
            {
                p->beginChangeGesture();
                p->setValueNotifyingHost(normalised);
                p->endChangeGesture();
            }
    }

    /** Sample positions of the output's non-silent samples on the left channel. */
    static std::vector<int> clicks(const std::vector<float>& out)
    {
        std::vector<int> at;
        for (int i = 0; i < (int) out.size(); ++i)
            if (std::abs(out[(size_t) i]) > 1.0e-4f)
                at.push_back(i);
        return at;
    }

    static double toneDb(StripMixer& mix, const std::vector<std::vector<float>>& in, int n)
    {
        const auto out = mix.rig.render(in, n);
        return Signals::db(Signals::amplitudeAt(out[0], 750.0, mix.rig.sampleRate, n - 4800, 4800) / 0.5);
    }

    HostedInsert() { mixer.usePluginHost(&plugins.host); }

    TestPlugins::OwnHost plugins; // outlives the mixer, whose inserts it made
    MixerStrips mixer;
};
} // namespace

TEST_F(HostedInsert, APluginOnAStripIsCompensatedForItsLatencyAndKeyedByAnotherChannel)
{
    TestPlugins::ScannedGain gain{mixer.plugins()};
    ASSERT_NE(gain.id, 0);
    StripMixer mix{mixer};
    ChannelStrip a(mixer, ChannelType::audio, 1), b(mixer, ChannelType::audio, 2);
    juce::Component area; // strips side by side list each other as key sources
    for (auto* s : {&a, &b})
        area.addAndMakeVisible(*s);
    a.applySettings(StripMixer::onPairOne());
    auto second = StripMixer::onPairOne();
    second.inputId = IoRouting::inputPairId(2);
    b.applySettings(second);
    ASSERT_TRUE(load(a, mix, gain.id));
    EXPECT_EQ(a.insertEffect(0)->typeId(), gain.id);

    const int n = 8192;
    const auto click = Signals::impulse(n, 1000);
    for (const bool compensated : {true, false})
    {
        mix.rig.engine.effectSwitches().pdcEnabled = compensated;
        mix.tick({&a, &b});
        mix.rig.engine.updatePdc();
        const auto out = mix.rig.render({click, click, click, click}, n);
        const auto at = clicks(out[0]);
        if (compensated)
            EXPECT_EQ(at, std::vector<int>{1480}) << "both channels' clicks meet after the plug-in's 480";
        else
            EXPECT_EQ(at, (std::vector<int>{1000, 1480}));
    }
    mix.rig.engine.effectSwitches().pdcEnabled = false;

    // The plug-in passes only its key: channel 2's tone, while channel 2 itself is not heard.
    auto& effect = hosted(a);
    setParameter(effect, "Gain", 0.0f);
    setParameter(effect, "Key Mix", 1.0f);
    int keyId = 0;
    juce::StringArray labels;
    for (const auto& option : a.keySourceOptions(0))
    {
        labels.add(option.label);
        if (option.label == b.getName())
            keyId = option.id;
    }
    ASSERT_NE(keyId, 0) << labels.joinIntoString(", ") << " / " << b.getName();
    EffectEdit::write(effect, 0, (float) keyId);
    second.outputId = IoRouting::noOutputId;
    b.applySettings(second);
    mix.tick({&a, &b});
    const auto tone = Signals::sine(750.0, mix.rig.sampleRate, 9600, 0.5f);
    const std::vector<float> silence(9600, 0.0f);
    const double keyed = toneDb(mix, {silence, silence, tone, tone}, 9600);
    const double own = toneDb(mix, {tone, tone, silence, silence}, 9600);
    EXPECT_GT(keyed, -3.0) << "the key reaches the plug-in";
    EXPECT_LT(own, -80.0) << "the channel's own signal is gone at gain 0";
}

TEST_F(HostedInsert, APluginsStateTravelsInTheStoredSettingsAndIsHeardAgainAfterReloading)
{
    TestPlugins::ScannedGain gain{mixer.plugins()};
    ASSERT_NE(gain.id, 0);
    StripMixer mix{mixer};
    juce::String stored;
    const auto tone = Signals::sine(750.0, mix.rig.sampleRate, 9600, 0.5f);
    const double quarter = 20.0 * std::log10(0.25);
    double unity = 0.0;
    {
        ChannelStrip a(mixer, ChannelType::audio, 1);
        a.applySettings(StripMixer::onPairOne());
        ASSERT_TRUE(load(a, mix, gain.id));
        mix.tick({&a});
        unity = toneDb(mix, {tone, tone}, 9600);
        setParameter(hosted(a), "Gain", 0.125f); // 0.25: -12 dB
        EXPECT_NEAR(toneDb(mix, {tone, tone}, 9600), unity + quarter, 0.1);

        const auto inMemory = a.captureSettings();
        EXPECT_TRUE(PluginStateStore::isKey(inMemory.insertPluginState[0])) << "memory records hold the key";
        mixer.model().capture().fullState = true;
        const auto full = a.captureSettings();
        mixer.model().capture().fullState = false;
        EXPECT_FALSE(PluginStateStore::isKey(full.insertPluginState[0]));
        EXPECT_EQ(full.insertPluginName[0], "TessaroTestGain");
        stored = juce::JSON::toString(ChannelStrip::settingsToVar(full));
        a.applySettings(StripMixer::onPairOne());
        mix.tick({&a});
    }

    // A new strip from the stored text: the plug-in loads with the stored gain.
    ChannelStrip again(mixer, ChannelType::audio, 1);
    again.applySettings(ChannelStrip::settingsFromVar(juce::JSON::parse(stored)));
    mix.tick({&again});
    ASSERT_TRUE(pumpMessagesUntil([&] { return again.insertEffect(0) != nullptr; }, 20000));
    mix.tick({&again});
    EXPECT_NEAR(toneDb(mix, {tone, tone}, 9600), unity + quarter, 0.1);
    EXPECT_EQ(again.insertEditorWindow(0), nullptr) << "a stored plug-in comes back without its editor";

    // An in-memory record (an undo step) holds the key; applying it loads the plug-in with that state.
    setParameter(hosted(again), "Gain", 0.5f);
    mix.tick({&again});
    mix.rig.render({tone, tone}, 512); // the new value reaches the plug-in's processing
    const auto atUnity = again.captureSettings();
    EXPECT_TRUE(PluginStateStore::isKey(atUnity.insertPluginState[0]));
    again.applySettings(ChannelStrip::settingsFromVar(juce::JSON::parse(stored)));
    mix.tick({&again});
    ASSERT_TRUE(pumpMessagesUntil([&] { return again.insertEffect(0) != nullptr; }, 20000));
    mix.tick({&again});
    EXPECT_NEAR(toneDb(mix, {tone, tone}, 9600), unity + quarter, 0.1);
    again.applySettings(atUnity);
    mix.tick({&again});
    ASSERT_TRUE(pumpMessagesUntil([&] { return again.insertEffect(0) != nullptr; }, 20000));
    mix.tick({&again});
    EXPECT_NEAR(toneDb(mix, {tone, tone}, 9600), unity, 0.1) << "an undo step's key resolves";
}

// Guards against the mixer model's held record missing a change made inside a hosted plug-in.
TEST_F(HostedInsert, AChangeInsideThePluginReachesTheModelsRecordAndIsUndone)
{
    TestPlugins::ScannedGain gain{mixer.plugins()};
    ASSERT_NE(gain.id, 0);
    StripMixer mix{mixer};
    const auto tone = Signals::sine(750.0, mix.rig.sampleRate, 9600, 0.5f);
    ChannelStrip a(mixer, ChannelType::audio, 1);
    a.applySettings(StripMixer::onPairOne());
    ASSERT_TRUE(load(a, mix, gain.id));
    mix.tick({&a});
    const double unity = toneDb(mix, {tone, tone}, 9600);
    ASSERT_TRUE(pumpPostedMessages());
    mixer.model().deliverChannelChanges();
    const auto before = mixer.model().channelRecord(0, 1);
    const auto stateOf = [](const juce::var& record)
    { return record["settings"]["insertPluginState"][0].toString(); };

    MixerEvents events(mixer.model());
    editParameter(hosted(a), "Gain", 0.125f); // as the plug-in's own editor does
    mix.rig.render({tone, tone}, 512);        // the new value reaches the plug-in's processing
    mix.tick({&a});
    ASSERT_TRUE(pumpPostedMessages());
    mixer.model().deliverChannelChanges();
    EXPECT_GE(events.channelChanges, 1) << "the listeners hear the plug-in's change";
    const auto after = mixer.model().channelRecord(0, 1);
    EXPECT_NE(stateOf(after), stateOf(before)) << "the record holds the plug-in's new state";
    EXPECT_EQ(juce::JSON::toString(after), juce::JSON::toString(a.toChannelVar()));

    ASSERT_TRUE(mixer.model().setChannelRecord(before));
    mix.tick({&a});
    EXPECT_NEAR(toneDb(mix, {tone, tone}, 9600), unity, 0.1) << "undo brings the plug-in's state back";
    EXPECT_EQ(stateOf(mixer.model().channelRecord(0, 1)), stateOf(before));
}

// Guards against a change the plug-in makes of its own, without a gesture, reaching the model's record,
// its listeners and so the undo history only with the next gesture or a strip's tick.
TEST_F(HostedInsert, AChangeThePluginMakesWithoutAGestureReachesTheModelsRecordWithoutATick)
{
    TestPlugins::ScannedGain gain{mixer.plugins()};
    ASSERT_NE(gain.id, 0);
    StripMixer mix{mixer};
    const auto tone = Signals::sine(750.0, mix.rig.sampleRate, 9600, 0.5f);
    ChannelStrip a(mixer, ChannelType::audio, 1);
    a.applySettings(StripMixer::onPairOne());
    ASSERT_TRUE(load(a, mix, gain.id));
    mix.tick({&a});
    const double unity = toneDb(mix, {tone, tone}, 9600);
    // The strip has looked at the arrived plug-in once, so that only the change itself can tell.
    mixer.model().editHub().noteMovedElsewhere();
    mixer.model().editHub().deliverMoves();
    ASSERT_TRUE(pumpPostedMessages());
    mixer.model().deliverChannelChanges();
    const auto before = mixer.model().channelRecord(0, 1);
    const auto stateOf = [](const juce::var& record)
    { return record["settings"]["insertPluginState"][0].toString(); };

    MixerEvents events(mixer.model());
    setParameter(hosted(a), "Gain", 0.125f); // as the plug-in's own automation does: no gesture
    mix.rig.render({tone, tone}, 512);       // the new value reaches the plug-in's processing
    // Nothing here asks for the record: the model has to be told.
    EXPECT_TRUE(pumpMessagesUntil(
        [&]
        {
            mixer.model().deliverChannelChanges();
            return events.channelChanges >= 1;
        },
        5000))
        << "the listeners hear the plug-in's change";
    EXPECT_NE(stateOf(mixer.model().channelRecord(0, 1)), stateOf(before))
        << "the record holds the plug-in's new state";
    EXPECT_EQ(juce::JSON::toString(mixer.model().channelRecord(0, 1)),
              juce::JSON::toString(a.toChannelVar()));

    ASSERT_TRUE(mixer.model().setChannelRecord(before));
    mix.tick({&a});
    EXPECT_NEAR(toneDb(mix, {tone, tone}, 9600), unity, 0.1) << "undo brings the plug-in's state back";
}

// Guards against a copy of a running plug-in losing its state: the slot's stored texts are cleared once
// the plug-in runs, so the copy has to take the state the plug-in holds now.
TEST_F(HostedInsert, ACopyOfARunningPluginToAnotherStripLoadsThereWithTheStateItHasNow)
{
    TestPlugins::ScannedGain gain{mixer.plugins()};
    ASSERT_NE(gain.id, 0);
    StripMixer mix{mixer};
    ChannelStrip a(mixer, ChannelType::audio, 1), b(mixer, ChannelType::audio, 2);
    a.applySettings(StripMixer::onPairOne());
    auto second = StripMixer::onPairOne();
    second.inputId = IoRouting::inputPairId(2);
    b.applySettings(second);
    ASSERT_TRUE(load(a, mix, gain.id));
    mix.tick({&a, &b});
    const auto tone = Signals::sine(750.0, mix.rig.sampleRate, 9600, 0.5f);
    const std::vector<float> silence(9600, 0.0f);
    const double unity = toneDb(mix, {silence, silence, tone, tone}, 9600);
    setParameter(hosted(a), "Gain", 0.125f);             // 0.25: -12 dB
    mix.rig.render({tone, tone, silence, silence}, 512); // the new value reaches the plug-in's processing

    ASSERT_TRUE(b.copyInsertFrom(&a, 0, 0, false));
    mix.tick({&a, &b});
    ASSERT_TRUE(pumpMessagesUntil([&] { return b.insertEffect(0) != nullptr; }, 20000));
    mix.tick({&a, &b});
    EXPECT_NE(b.insertEffect(0), a.insertEffect(0)) << "the copy is a plug-in of its own";
    EXPECT_EQ(b.insertEditorWindow(0), nullptr) << "a copy opens no editor";
    EXPECT_NEAR(toneDb(mix, {silence, silence, tone, tone}, 9600), unity + 20.0 * std::log10(0.25), 0.1)
        << "the copy plays at the gain its source has now";
    EXPECT_EQ(mixer.model().channelInsert(0, 2, 0)->id, gain.id);
}

// A plug-in that arrives in its slot becomes the mixer model's choice of the slot, with its name and
// state, and the strip that holds it already does not load it again.
TEST_F(HostedInsert, APluginThatArrivesIsTheModelsChoiceWithItsNameAndStateAndIsNotLoadedAgain)
{
    TestPlugins::ScannedGain gain{mixer.plugins()};
    ASSERT_NE(gain.id, 0);
    StripMixer mix{mixer};
    ChannelStrip a(mixer, ChannelType::audio, 1);
    a.applySettings(StripMixer::onPairOne());
    MixerEvents events(mixer.model());
    juce::String nameHeard;
    events.onChannel = [&](int, int)
    {
        if (a.insertEffect(0) != nullptr)
            nameHeard = mixer.model().channelInsert(0, 1, 0)->pluginName;
    };
    ASSERT_TRUE(load(a, mix, gain.id));
    auto* arrived = a.insertEffect(0);
    const auto choice = mixer.model().channelInsert(0, 1, 0);
    EXPECT_EQ(choice->id, gain.id);
    EXPECT_EQ(choice->pluginName, "TessaroTestGain");
    EXPECT_TRUE(PluginStateStore::isKey(choice->pluginState)) << "the state it arrived with";
    EXPECT_EQ(nameHeard, "TessaroTestGain") << "the listeners heard of the plug-in in the slot";
    mix.tick({&a});
    ASSERT_TRUE(pumpPostedMessages());
    mix.tick({&a});
    EXPECT_EQ(a.insertEffect(0), arrived) << "the plug-in the strip holds is kept";
    EXPECT_EQ(a.engineChannel().inserts[0].load(), arrived);
}

// A plug-in the model puts into a shown channel's slot, and the changes it reports of its state, are the
// model's to keep: the strip shows the plug-in, and reading the strip's record hands the model nothing.
TEST_F(HostedInsert, APluginChosenAndChangedThroughTheModelIsShownByItsStripWhichWritesNoneOfItsState)
{
    TestPlugins::ScannedGain gain{mixer.plugins()};
    ASSERT_NE(gain.id, 0);
    StripMixer mix{mixer};
    ChannelStrip a(mixer, ChannelType::audio, 1);
    a.applySettings(StripMixer::onPairOne());
    auto& model = mixer.model();
    ASSERT_TRUE(model.chooseChannelInsert(0, 1, 0, gain.id));
    ASSERT_TRUE(pumpMessagesUntil([&] { return a.insertEffect(0) != nullptr; }, 20000));
    a.closeInsertEditor(0);
    EXPECT_EQ(a.insertBox(0).getSelectedId(), gain.id) << "the chooser shows the model's plug-in";
    EXPECT_EQ(a.insertBox(0).getText(), "TessaroTestGain");
    mix.tick({&a});
    ASSERT_TRUE(pumpPostedMessages());
    model.deliverChannelChanges();
    const auto stateOf = [](const juce::var& record)
    { return record["settings"]["insertPluginState"][0].toString(); };
    const auto arrived = model.channelRecord(0, 1);
    EXPECT_EQ(arrived["settings"]["insertPluginName"][0].toString(), "TessaroTestGain");
    EXPECT_TRUE(PluginStateStore::isKey(stateOf(arrived))) << "the model holds the state it arrived with";

    // A change inside the plug-in, as its own editor makes it: the model takes it as it is reported.
    MixerEvents events(model);
    const auto tone = Signals::sine(750.0, mix.rig.sampleRate, 512, 0.5f);
    editParameter(hosted(a), "Gain", 0.125f);
    mix.rig.render({tone, tone}, 512); // the new value reaches the plug-in's processing
    EXPECT_TRUE(pumpMessagesUntil(
        [&]
        {
            model.deliverChannelChanges();
            return events.channelChanges >= 1 && stateOf(model.channelRecord(0, 1)) != stateOf(arrived);
        },
        5000))
        << "the record holds the new state without the strip";

    const auto count = model.changeCount();
    const auto record = juce::JSON::toString(model.channelRecord(0, 1));
    const auto strips = juce::JSON::toString(a.toChannelVar());
    EXPECT_EQ(model.changeCount(), count) << "reading the strip's record wrote the model";
    EXPECT_EQ(strips, record);
    EXPECT_EQ(juce::JSON::toString(model.channelRecord(0, 1)), record);
}

// Guards against a stored plug-in id that now names another plug-in loading with the stored state.
TEST_F(HostedInsert, AStoredIdWhosePluginNameDiffersDoesNotLoad)
{
    TestPlugins::ScannedGain gain{mixer.plugins()};
    ASSERT_NE(gain.id, 0);
    StripMixer mix{mixer};
    ChannelStrip a(mixer, ChannelType::audio, 1);
    auto s = StripMixer::onPairOne();
    s.insertId[0] = gain.id;
    s.insertPluginName[0] = "Some Other Plug-In";
    s.insertPluginState[0] = "4.AAAAAA..";
    a.applySettings(s);
    mix.tick({&a});
    pumpMessages(200);
    EXPECT_EQ(a.insertEffect(0), nullptr);
    EXPECT_EQ(mixer.plugins().stateStore().resolve(a.captureSettings().insertPluginState[0]), "4.AAAAAA..")
        << "the stored state is kept as it was";
}

namespace
{
/** A mixer state of audio 1 alone, on input pair 1 to master 1, with those settings. */
juce::var stateOfAudioOne(ChannelStrip::Settings settings)
{
    settings.inputId = IoRouting::inputPairId(1);
    settings.outputId = IoRouting::masterId(1);
    auto* record = new juce::DynamicObject();
    record->setProperty("type", (int) ChannelType::audio);
    record->setProperty("index", 1);
    record->setProperty("name", "Vocal");
    record->setProperty("settings", ChannelStrip::settingsToVar(settings));
    auto* state = new juce::DynamicObject();
    state->setProperty("strips", juce::Array<juce::var>{juce::var(record)});
    return juce::var(state);
}

/** Audio 1 held without a strip, with the gain plug-in in its first slot: the plug-in once it runs there,
    null when the channel has a strip or the plug-in never came. */
HostedPluginEffect* heldGainOnAudioOne(MixerStrips& mixer, int gainId)
{
    auto settings = StripMixer::onPairOne();
    settings.insertId[0] = gainId;
    mixer.model().applyState(stateOfAudioOne(settings));
    if (mixer.model().findView(0, 1) != nullptr ||
        !pumpMessagesUntil([&] { return mixer.model().runningInsertEffect(0, 1, 0) != nullptr; }, 20000))
        return nullptr;
    return dynamic_cast<HostedPluginEffect*>(mixer.model().runningInsertEffect(0, 1, 0));
}
} // namespace

// Guards against a channel held without a strip playing without the plug-in its record names: opened
// from a project or recalled from a scene (the state in full) or undone (the state's key), it plays the
// plug-in with the state it was stored with.
TEST_F(HostedInsert, AChannelHeldWithoutAStripPlaysThePluginItsRecordNamesWithItsStoredState)
{
    TestPlugins::ScannedGain gain{mixer.plugins()};
    ASSERT_NE(gain.id, 0);
    StripMixer mix{mixer};
    const auto tone = Signals::sine(750.0, mix.rig.sampleRate, 9600, 0.5f);
    const double quarter = 20.0 * std::log10(0.25);
    ChannelStrip::Settings full, keyed;
    juce::String stored;
    {
        ChannelStrip a(mixer, ChannelType::audio, 1);
        a.applySettings(StripMixer::onPairOne());
        ASSERT_TRUE(load(a, mix, gain.id));
        setParameter(hosted(a), "Gain", 0.125f); // 0.25: -12 dB
        mix.rig.render({tone, tone}, 512);       // the new value reaches the plug-in's processing
        mix.tick({&a});
        stored = hosted(a).getStateText();
        keyed = a.captureSettings();
        mixer.model().capture().fullState = true;
        full = a.captureSettings();
        mixer.model().capture().fullState = false;
    }
    ASSERT_TRUE(PluginStateStore::isKey(keyed.insertPluginState[0]));
    ASSERT_FALSE(PluginStateStore::isKey(full.insertPluginState[0]));

    struct Case
    {
        const char* what;
        const ChannelStrip::Settings& settings;
    };
    for (const Case& c :
         {Case{"a project's or a scene's record", full}, Case{"an undo step's record", keyed}})
    {
        SCOPED_TRACE(c.what);
        // The channel is held, playing without the plug-in, before the record naming it is applied.
        mixer.model().applyState(stateOfAudioOne(StripMixer::onPairOne()));
        ASSERT_EQ(mixer.model().findView(0, 1), nullptr);
        ASSERT_EQ(mixer.model().runningInsertEffect(0, 1, 0), nullptr);
        mix.tick({});
        const double unity = toneDb(mix, {tone, tone}, 9600);

        mixer.model().applyState(stateOfAudioOne(c.settings));
        ASSERT_TRUE(
            pumpMessagesUntil([&] { return mixer.model().runningInsertEffect(0, 1, 0) != nullptr; }, 20000));
        auto* effect = dynamic_cast<HostedPluginEffect*>(mixer.model().runningInsertEffect(0, 1, 0));
        ASSERT_NE(effect, nullptr);
        EXPECT_EQ(effect->typeId(), gain.id);
        mix.tick({});
        EXPECT_NEAR(toneDb(mix, {tone, tone}, 9600), unity + quarter, 0.1) << "the stored gain is heard";
        EXPECT_EQ(effect->getStateText(), stored);
    }
}

// Guards against the plug-in of a channel held without a strip keeping the state it was loaded with in
// the channel's record after a read of its state (a save) came before it processed the change it
// reported: the model's tick reads it again.
TEST_F(HostedInsert, AHeldChannelsPluginStateReadBeforeItProcessedItsChangeIsReadAgainOnTheModelsTick)
{
    TestPlugins::ScannedGain gain{mixer.plugins()};
    ASSERT_NE(gain.id, 0);
    StripMixer mix{mixer};
    const auto tone = Signals::sine(750.0, mix.rig.sampleRate, 9600, 0.5f);
    auto* held = heldGainOnAudioOne(mixer, gain.id);
    ASSERT_NE(held, nullptr);
    auto& effect = *held;
    mix.tick({});
    editParameter(effect, "Gain", 0.5f);
    {
        // A save reads the plug-in's state before it processed the change.
        const juce::ScopedValueSetter<bool> saving(mixer.model().capture().fullState, true);
        mixer.model().channelRecords();
    }
    mix.rig.render({tone, tone}, 512);
    mix.tick({});
    const auto record = mixer.model().channelRecord(0, 1);
    EXPECT_EQ(mixer.plugins().stateStore().resolve(record["settings"]["insertPluginState"][0].toString()),
              effect.getStateText());
}

// Guards against a change the plug-in of a channel held without a strip makes of itself (in its own
// editor, by its automation) reaching the channel's record only at a save or an early read: the model
// takes it into the record at once, so the listeners hear of it and the snapshot undo keeps holds it.
TEST_F(HostedInsert, AHeldChannelsPluginChangingItselfIsInTheRecordThatUndoKeeps)
{
    TestPlugins::ScannedGain gain{mixer.plugins()};
    ASSERT_NE(gain.id, 0);
    StripMixer mix{mixer};
    const auto tone = Signals::sine(750.0, mix.rig.sampleRate, 9600, 0.5f);
    auto* held = heldGainOnAudioOne(mixer, gain.id);
    ASSERT_NE(held, nullptr);
    auto& effect = *held;
    mix.tick({});
    ASSERT_TRUE(pumpPostedMessages());
    const auto stateIn = [this](const juce::var& record)
    { return mixer.plugins().stateStore().resolve(record["settings"]["insertPluginState"][0].toString()); };

    struct Case
    {
        const char* what;
        std::function<void()> change;
    };
    const Case cases[] = {
        {"a change in its own editor", [&] { editParameter(effect, "Gain", 0.125f); }},
        {"a move of its own automation, without a gesture", [&] { setParameter(effect, "Gain", 0.75f); }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const auto before = stateIn(mixer.model().channelRecord(0, 1));
        const auto count = mixer.model().changeCount();
        MixerEvents events(mixer.model());
        c.change();
        mix.rig.render({tone, tone}, 512); // the new value reaches the plug-in's processing
        // No strip and no save asks for the state: the model has to be told.
        EXPECT_TRUE(pumpMessagesUntil([&] { return events.channelChanges >= 1; }, 5000))
            << "the listeners hear the plug-in's change";
        EXPECT_GT(mixer.model().changeCount(), count) << "undo's change check sees it";
        juce::var stored;
        const auto state = mixer.model().captureState();
        for (const auto& strip : *state["strips"].getArray())
            if ((int) strip["type"] == (int) ChannelType::audio && (int) strip["index"] == 1)
                stored = strip;
        ASSERT_TRUE(stored.isObject());
        const auto kept = stateIn(stored);
        EXPECT_NE(kept, before) << "the snapshot holds the plug-in's new state";
        EXPECT_EQ(kept, effect.getStateText());
    }
}
