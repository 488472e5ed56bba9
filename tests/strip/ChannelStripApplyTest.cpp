/*
 * Applies ChannelStrip::Settings to strips and checks the outcome in four places: the sound a
 * headless engine renders, the settings captured back, the pickers, and the insert effects
 * themselves. StripRig connects a mixer to the engine and routes a master to the first output
 * pair; it is made after the mixer and before the strips under test, so it outlives them. Applying
 * a record reuses a running effect of the same type and does not spread to other strips, whereas
 * an edit through EffectEdit does. During a bulk change the choices hold at once and the picker
 * refills wait in a queue for the message loop.
 */
#include <gtest/gtest.h>

#include "effects/framework/EffectEdit.h"
#include "effects/framework/EffectTypes.h"

#include "effects/framework/InsertEffect.h"
#include "engine/IoNames.h"
#include "engine/IoRouting.h"
#include "plugins/PluginStateStore.h"
#include "strip/ChannelStrip.h"
#include "strip/StripButtons.h"
#include "strip/ListRebuildQueue.h"
#include "strip/SendLevelKnob.h"
#include "strip/StripControls.h"
#include "support/EngineRig.h"
#include "support/FakeEngineHost.h"
#include "support/MessagePump.h"
#include "support/Signals.h"

using Settings = ChannelStrip::Settings;
using namespace Signals;

namespace
{
// Effect types as insertId stores them. The spreading test needs two different ones to show that
// only equal effects follow each other.
constexpr int gateType = 2, eqType = 3;

/** A headless engine with master 1 on output pair 1 and the hardware set named as four inputs. */
/** Rows of an input list that name hardware channels or pairs. */
int hardwareRows(const juce::ComboBox& box)
{
    // Decides by the decoded item id and not by the text, so rows that stand for other kinds of
    // source are left out. Four inputs give 4 single channels and 2 pairs, 6 rows.
    int rows = 0;
    for (int i = 0; i < box.getNumItems(); ++i)
    {
        int n = 0;
        const auto kind = IoRouting::decodeSource(box.getItemId(i), n);
        rows += kind == IoRouting::SourceKind::inputMono || kind == IoRouting::SourceKind::inputPair ? 1 : 0;
    }
    return rows;
}

struct StripRig
{
    MixerStrips& mixer;
    explicit StripRig(MixerStrips& model) : mixer(model)
    {
        // The members are built before this body runs, so the master already exists when the
        // engine is attached and gets its routing only now.
        mixer.useEngine(&rig.engine);
        mixer.ioNames().hardwareInputNames = {"In 1", "In 2", "In 3", "In 4"};
        mixer.ioNames().hardwareOutputNames = {"Out 1", "Out 2", "Out 3", "Out 4"};
        Settings m;
        m.outputId = IoRouting::outputPairId(1);
        master.applySettings(m);
        master.periodicUpdate();
    }
    ~StripRig()
    {
        mixer.model().deselectAll();
        // The engine is a member and is destroyed after this body, while the mixer lives on. The
        // mixer has to let go of it first.
        mixer.useEngine(nullptr);
    }

    /** Plays a sine on input 1 through the graph and returns the left output's RMS in dB over the last
        half of the run. */
    double playedLevelDb(ChannelStrip& strip, int blocks = 40)
    {
        // The order matters: the channels are published and both strips updated before the graph
        // is ordered, and rendering comes last, so that it plays the settings just applied.
        mixer.model().publishChannels();
        strip.periodicUpdate();
        master.periodicUpdate();
        rig.order();
        const int total = blocks * rig.block;
        const auto tone = sine(1000.0, rig.sampleRate, total, 0.5f);
        const auto out = rig.render({tone}, total);
        // The first half is left out so that ramps and a closing gate have settled. Subtracting
        // the tone's own level makes the result a gain: 0 means unchanged and about -6 means half
        // the amplitude, whatever the tone's 0.5 is.
        return db(rms(out[0], total / 2, total / 2)) - db(rms(tone, total / 2, total / 2));
    }

    EngineRig rig;
    // Declared after mixer, which its initialiser uses, and after rig, so it is destroyed before
    // the engine.
    ChannelStrip master{mixer, ChannelType::master, 1};
};

// The common starting record: mono input 1 to master 1, with everything else at its default.
Settings voiceOnInput1()
{
    Settings s;
    s.inputId = IoRouting::inputMonoId(1);
    s.outputId = IoRouting::masterId(1);
    return s;
}
} // namespace

TEST(ChannelStripApply, TheAppliedFaderAndInsertChangeWhatTheEnginePlays)
{
    MixerStrips mixer;
    StripRig r{mixer};
    ChannelStrip voice(mixer, ChannelType::audio, 1);
    auto s = voiceOnInput1();
    voice.applySettings(s);
    // The reference for the later measurements. Taking it off leaves only the effect of the
    // changed setting, without the pan law.
    const double unity = r.playedLevelDb(voice);
    // A mono input at unity, panned to the centre, reaches each side at the pan law (-6 dB at start).
    EXPECT_NEAR(unity, -6.0, 0.2);

    s.fader = -12.0;
    voice.applySettings(s);
    EXPECT_NEAR(r.playedLevelDb(voice) - unity, -12.0, 0.2);

    // A gate whose threshold the tone never reaches, closing to -40 dB: the stored values, not the
    // effect's defaults, decide what is heard.
    s.fader = 0.0;
    s.insertId[0] = gateType;
    s.insertParams[0] = {0.0, -40.0};
    s.insertNp[0] = 0;
    voice.applySettings(s);
    ASSERT_NE(voice.insertEffect(0), nullptr);
    // The strip and the engine have to hold the same object; otherwise later edits would change an
    // effect that is not the one heard.
    EXPECT_EQ(voice.insertEffect(0), voice.engineChannel().inserts[0].load());
    // Twice the usual number of blocks gives the gate time to close before the measured half
    // starts, and the tolerance is wider than for a plain fader change.
    EXPECT_NEAR(r.playedLevelDb(voice, 80) - unity, -40.0, 1.5);

    // The gate stays in its slot and keeps its values; only the bypass brings the level back to
    // the reference.
    s.insertBypassed[0] = true;
    voice.applySettings(s);
    EXPECT_NEAR(r.playedLevelDb(voice) - unity, 0.0, 0.2);
}

TEST(ChannelStripApply, ApplyingACapturedRecordChangesNothing)
{
    MixerStrips mixer;
    StripRig r{mixer};
    ChannelStrip voice(mixer, ChannelType::audio, 2);
    // The values below differ from those of voiceOnInput1 and are ones the strip keeps as they
    // are. A value it had to limit would make the captured record differ from s.
    auto s = voiceOnInput1();
    s.inputId = IoRouting::inputPairId(2);
    s.extraInputIds[3] = 5;
    s.extraAppHashes[1] = 0x0FFFFFF1;
    s.appMono = true;
    s.inputGain = -3.0;
    s.phase = true;
    s.hpf = 80.0;
    s.lpf = 12000.0;
    s.hpfSc = {101, 50.0, 2.0, -30.0, 10.0, 200.0};
    s.outputExtra[0] = IoRouting::outputPairId(2);
    s.panValue = 30.0;
    s.panWidth = 60.0;
    s.panMode = 1;
    s.fader = -7.5;
    s.meterSrc = 1;
    s.insertId[1] = gateType;
    s.insertParams[1] = {-30.0, -60.0, 6.0, 1.0, 20.0, 300.0, 2.0, 100.0, 9000.0, 0.0, 0.0, 1.0};
    // As many as there are values, so none of the twelve is taken for a key source stored after
    // the parameters.
    s.insertNp[1] = 12;
    s.insertPresetName[1] = "Drums";
    s.sendId = {3, 1, 1, 4};
    s.sendLevel = {-10.0, -96.0, -96.0, 3.0};
    s.sendPre[0] = true;
    s.sendMuted[3] = true;
    voice.applySettings(s);
    const auto captured = voice.captureSettings();
    EXPECT_EQ(captured, s);
    // Applying its own capture must leave the strip as it is; otherwise a strip would drift a
    // little with each save and recall.
    voice.applySettings(captured);
    EXPECT_EQ(voice.captureSettings(), captured);
}

TEST(ChannelStripApply, InputsAndPickersFollowTheChannelType)
{
    MixerStrips mixer;
    StripRig r{mixer};
    ChannelStrip audio(mixer, ChannelType::audio, 3), group(mixer, ChannelType::group, 1),
        instrument(mixer, ChannelType::instrument, 1);
    // One record goes to three types of strip, and each takes only what it has a use for. The
    // group drops the input, the extra input and the phase, while the audio strip keeps the last
    // two.
    Settings s;
    s.inputId = 0;
    s.extraInputIds[0] = 7;
    s.phase = true;
    s.midiChannel = 99;
    s.midiPort = "hw:2";
    audio.applySettings(s);
    group.applySettings(s);
    instrument.applySettings(s);
    // 0 is not kept as an input: the audio strip falls back to 1, while the group, which takes no
    // input, reports noInputId.
    EXPECT_EQ(audio.inputId(), 1);
    EXPECT_EQ(audio.captureSettings().extraInputIds[0], 7);
    EXPECT_TRUE(audio.phaseButton().getToggleState());
    EXPECT_EQ(group.inputId(), IoRouting::noInputId);
    EXPECT_EQ(group.captureSettings().extraInputIds[0], 0);
    EXPECT_FALSE(group.phaseButton().getToggleState());
    EXPECT_EQ(instrument.midiChannelBox().getSelectedId(), 17);
    EXPECT_EQ(instrument.midiPortText(), "hw:2");
    EXPECT_EQ(audio.midiChannelBox().getSelectedId(), 1);

    // The item id is the stored channel plus one, limited to the list: -1 ends at item 1, 16 gives
    // 17, and the 99 above ended at 17 as well.
    for (auto [stored, item] : {std::pair{-1, 1}, {16, 17}})
    {
        s.midiChannel = stored;
        instrument.applySettings(s);
        EXPECT_EQ(instrument.midiChannelBox().getSelectedId(), item);
    }
    // Limited to 0 to 2 in the same way: -5 becomes 0 and 7 becomes 2.
    for (auto [stored, source] : {std::pair{-5, 0}, {1, 1}, {7, 2}})
    {
        s.meterSrc = stored;
        audio.applySettings(s);
        EXPECT_EQ(audio.getMeterSource(), source);
    }
}

TEST(ChannelStripApply, TheHighPassHandlerKeepsTheLowPassAboveIt)
{
    MixerStrips mixer;
    StripRig r{mixer};
    ChannelStrip voice(mixer, ChannelType::audio, 4);
    Settings s;
    s.hpf = 5000.0;
    s.lpf = 1000.0;
    voice.applySettings(s);
    EXPECT_EQ(voice.highPassKnob().getValue(), 5000.0);
    // The record contradicts itself, and the low-pass gives way: it is raised from 1000 to 5000
    // while the high-pass keeps its value.
    EXPECT_EQ(voice.lowPassKnob().getValue(), 5000.0);
}

TEST(ChannelStripApply, StoredParameterListsAreReadUpToTheEffectsOwnCount)
{
    MixerStrips mixer;
    StripRig r{mixer};
    ChannelStrip voice(mixer, ChannelType::audio, 5);
    // A second effect of the same type that is not put into a slot. It supplies the number of
    // parameters and their ranges without touching the one under test.
    auto probe = voice.createPreparedInsert(gateType);
    const int count = probe->numParams();

    // Fewer values than parameters and no recorded count: those present are set, the rest keep their
    // values, and the extra key sources are cleared.
    Settings s;
    s.insertId[0] = gateType;
    s.insertParams[0] = {-20.0, -50.0};
    voice.applySettings(s);
    auto* gate = voice.insertEffect(0);
    // Both values are planted on the running effect between two applies of the same record. The
    // key source is reset to -1, and parameter 4, for which the record has no value, keeps 123.
    gate->extraKeySources[0].store(3);
    gate->setParam(4, 123.0f);
    voice.applySettings(s);
    // The same object as before: a record with the same effect type sets values on the running
    // effect and does not replace it, so the pointer stays usable for the rest of the test.
    EXPECT_EQ(gate, voice.insertEffect(0));
    EXPECT_EQ(gate->getParam(0), -20.0f);
    EXPECT_EQ(gate->getParam(1), -50.0f);
    EXPECT_EQ(gate->getParam(4), 123.0f);
    EXPECT_EQ(gate->extraKeySources[0].load(), -1);

    // Two values beyond a recorded count of 10 are key sources, not parameters 10 and 11; an absurd
    // recorded count maps nothing beyond the effect's own parameters.
    std::vector<double> stored(12, 0.0);
    // Filled with each parameter's minimum, so the first ten values are valid and the two after
    // them are the ones of interest.
    for (int j = 0; j < 10; ++j)
        stored[(size_t) j] = probe->paramInfo(j).min;
    stored[10] = 7000.0;
    stored[11] = -3.0;
    s.insertParams[0] = stored;
    s.insertNp[0] = 10;
    // If 7000 were read as parameter 10, this 1 would be lost. Read as a key source it is limited
    // to 6000, and the -3 next to it becomes -1.
    gate->setParam(10, 1.0f);
    voice.applySettings(s);
    EXPECT_EQ(gate->getParam(10), 1.0f);
    EXPECT_EQ(gate->extraKeySources[0].load(), 6000);
    EXPECT_EQ(gate->extraKeySources[1].load(), -1);

    // Both the list and the recorded count are far longer than the effect's own parameters. The
    // reader has to stop at the effect's count, and each value of 1e9 ends at that parameter's
    // maximum.
    s.insertParams[0].assign(5000, 1e9);
    s.insertNp[0] = 5000;
    voice.applySettings(s);
    for (int j = 0; j < count; ++j)
        EXPECT_EQ(gate->getParam(j), probe->paramInfo(j).max) << j;
}

TEST(ChannelStripApply, KeySourcesStoredOnTheirOwnComeBeforeAnyAfterTheParameters)
{
    MixerStrips mixer;
    StripRig r{mixer};
    ChannelStrip voice(mixer, ChannelType::audio, 5);
    using Keys = std::array<int, InsertEffect::numExtraKeySources>;
    struct Case
    {
        const char* name;
        int type;
        /** Stored after the parameters in place of the effect's extra state, when it has none. */
        std::vector<double> afterParams;
        std::vector<int> ownKeys;
        Keys expected;
    };
    // A list shorter than seven is filled up with -1, 7000 is limited to 6000, and -5 becomes -1.
    // In the third case the strip's own list holds a single key, yet none of the 9s fills the
    // rest: the two sources are not mixed.
    const Case cases[] = {
        {"an effect with extra state takes them",
         EffectTypeId::fxChain,
         {},
         {-1, 5002, -1, -1, 7000, -1, -1},
         {-1, 5002, -1, -1, 6000, -1, -1}},
        {"an effect with extra state and none stored has none",
         EffectTypeId::fxChain,
         {},
         {},
         {-1, -1, -1, -1, -1, -1, -1}},
        {"they come before those after the parameters",
         gateType,
         {9, 9, 9, 9, 9, 9, 9},
         {5001},
         {5001, -1, -1, -1, -1, -1, -1}},
        {"a record in the older form has them after the parameters",
         gateType,
         {5001, -1, 7000, -5},
         {},
         {5001, -1, 6000, -1, -1, -1, -1}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const auto probe = voice.createPreparedInsert(c.type);
        Settings s;
        s.insertId[0] = c.type;
        // Builds the stored layout in its fixed order: parameters, then the effect's extra state,
        // then what the case adds. insertNp marks where the parameters end.
        for (int j = 0; j < probe->numParams(); ++j)
            s.insertParams[0].push_back(probe->getParam(j));
        for (int i = 0; i < probe->extraStateSize(); ++i)
            s.insertParams[0].push_back(probe->getExtraState(i));
        s.insertParams[0].insert(s.insertParams[0].end(), c.afterParams.begin(), c.afterParams.end());
        s.insertNp[0] = probe->numParams();
        s.insertKeys[0] = c.ownKeys;
        // Empties the slot first, so that each case starts with a new effect and not with the key
        // sources of the case before.
        voice.applySettings(Settings{});
        voice.applySettings(s);
        auto* effect = voice.insertEffect(0);
        ASSERT_NE(effect, nullptr);
        // Applied again over keys the running effect has meanwhile: the record's are what it keeps.
        effect->extraKeySources[0].store(3);
        voice.applySettings(s);
        // Shows that the values below were set on the running effect, the one that held the
        // planted key source.
        ASSERT_EQ(effect, voice.insertEffect(0));
        Keys keys{};
        for (int i = 0; i < InsertEffect::numExtraKeySources; ++i)
            keys[(size_t) i] = effect->extraKeySources[i].load();
        EXPECT_EQ(keys, c.expected);
    }
}

TEST(ChannelStripApply, AnEffectThatCannotBeHadIsShownMissingAndKeptForTheNextSave)
{
    MixerStrips mixer;
    StripRig r{mixer};
    ChannelStrip voice(mixer, ChannelType::audio, 6);
    Settings s;
    s.insertId = {58, 0x40000021, 1, 1}; // a built-in type this build does not make, a hosted plug-in
    s.insertParams[0] = {1.0, 2.0, 3.0};
    s.insertNp[0] = 3;
    s.insertPresetName[0] = "Big Hall";
    s.insertPluginName[1] = "Far Synth";
    s.insertPluginState[1] = "#ps:0123abcd"; // a key the store does not hold
    s.insertParams[1] = {0.5};
    voice.applySettings(s);

    for (int slot : {0, 1})
    {
        EXPECT_EQ(voice.insertEffect(slot), nullptr);
        EXPECT_TRUE(voice.insertMissing(slot));
        EXPECT_TRUE((bool) voice.insertBox(slot).getProperties()["missing"]);
        EXPECT_TRUE(voice.insertBox(slot).getText().contains("(missing)")) << voice.insertBox(slot).getText();
    }
    // The slot has no effect to ask for a name, so the text is made from the plug-in name kept in
    // the record.
    EXPECT_EQ(voice.insertBox(1).getText(), "(missing) Far Synth");

    // With no effect in the slot, the strip has to give back the stored values themselves. If it
    // did not, saving a session while a plug-in is absent would lose that plug-in's settings.
    const auto captured = voice.captureSettings();
    EXPECT_EQ(captured.insertId, s.insertId);
    EXPECT_EQ(captured.insertParams, s.insertParams);
    EXPECT_EQ(captured.insertNp, s.insertNp);
    EXPECT_EQ(captured.insertPresetName, s.insertPresetName);
    EXPECT_EQ(captured.insertPluginName, s.insertPluginName);
    EXPECT_EQ(captured.insertPluginState[1], "#ps:0123abcd");

    // A full state text survives both forms: a key in memory, the text itself in a stored file.
    s.insertPluginState[1] = "64.AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA";
    voice.applySettings(s);
    EXPECT_TRUE(voice.captureSettings().insertPluginState[1].startsWith("#ps:"));
    // A reference to a switch in the mixer's model, which applies to later captures as well, so it
    // is set back after the check.
    auto& full = mixer.model().capture().fullState;
    full = true;
    EXPECT_EQ(voice.captureSettings().insertPluginState[1], s.insertPluginState[1]);
    full = false;

    // A later record with an effect that exists clears the mark.
    s.insertId[0] = gateType;
    // The old values belonged to the missing effect and would otherwise be read as the gate's
    // first parameters.
    s.insertParams[0].clear();
    voice.applySettings(s);
    EXPECT_FALSE(voice.insertMissing(0));
    EXPECT_FALSE((bool) voice.insertBox(0).getProperties()["missing"]);
    EXPECT_NE(voice.insertEffect(0), nullptr);
}

TEST(ChannelStripApply, InsertEditsSpreadToTheSameEffectOfTheOtherSelectedStrips)
{
    MixerStrips mixer;
    StripRig r{mixer};
    ChannelStrip a(mixer, ChannelType::audio, 7), b(mixer, ChannelType::audio, 8),
        c(mixer, ChannelType::audio, 9);
    Settings s;
    s.insertId[0] = gateType;
    a.applySettings(s);
    b.applySettings(s);
    s.insertId[0] = eqType;
    c.applySettings(s);
    for (auto* strip : {&a, &b, &c})
        strip->setSelected(true);

    auto* gateA = a.insertEffect(0);
    auto* gateB = b.insertEffect(0);
    // Remembered because c has a different effect in the same slot, where parameter 0 means
    // something else and must not follow.
    const float eqBefore = c.insertEffect(0)->getParam(0);
    // Spread as each edit passes the write path: no tick is needed.
    EffectEdit::write(*gateA, 0, -12.0f);
    EffectEdit::write(*gateA, 10, 3.0f); // the key source is never spread
    EXPECT_EQ(gateB->getParam(0), -12.0f);
    EXPECT_EQ(gateB->getParam(10), 0.0f);
    EXPECT_EQ(c.insertEffect(0)->getParam(0), eqBefore);

    // The target does not spread the value back, and an applied record is not spread at all.
    b.periodicUpdate();
    mixer.model().editHub().deliverMoves();
    EXPECT_EQ(gateA->getParam(10), 3.0f);
    s.insertId[0] = gateType;
    // The record sets a's parameter to -33. b stays at the -12 it got from the edit, which shows
    // that recalling a strip does not drag the selected ones along.
    s.insertParams[0] = {-33.0};
    a.applySettings(s);
    a.periodicUpdate();
    mixer.model().editHub().deliverMoves();
    EXPECT_EQ(gateA->getParam(0), -33.0f);
    EXPECT_EQ(gateB->getParam(0), -12.0f);
}

TEST(ChannelStripApply, DuringABulkChangeThePickerRefillsWaitAndEachStripIsRefilledOnceAfterIt)
{
    MixerStrips mixer;
    StripRig r{mixer};
    // Held by pointer so that one of the strips can be destroyed while its refill is still
    // waiting.
    auto a = std::make_unique<ChannelStrip>(mixer, ChannelType::audio, 1);
    auto b = std::make_unique<ChannelStrip>(mixer, ChannelType::audio, 2);
    auto gone = std::make_unique<ChannelStrip>(mixer, ChannelType::aux, 1);
    ASSERT_EQ(hardwareRows(a->inputBox()), 6) << "4 mono inputs, 2 pairs";
    // The names change without a refill, so the pickers still show the old six rows. Only a later
    // rebuild can bring them to twelve.
    mixer.ioNames().hardwareInputNames = {"In 1", "In 2", "In 3", "In 4", "In 5", "In 6", "In 7", "In 8"};
    const int rowsBefore = mixer.model().visibleInsertRows();

    auto s = voiceOnInput1();
    // Pair 3 is inputs 5 and 6, which exist only in the new set of names, so the choice must hold
    // even though the old list has no row for it.
    s.inputId = IoRouting::inputPairId(3);
    s.insertId[2] = gateType;
    s.sendId[0] = IoRouting::sendIdForBus(2);
    {
        // The inner block limits the bulk change: it ends at the closing brace, and only then may
        // the queue run.
        const BulkChange::Scope bulk{mixer.model().bulkChange()};
        for (auto* strip : {a.get(), b.get(), gone.get()})
        {
            strip->applySettings(s);
            strip->applySettings(s);
        }
        // The choice holds at once, for captures and the engine, while the lists wait.
        EXPECT_EQ(a->inputId(), IoRouting::inputPairId(3));
        EXPECT_EQ(a->captureSettings().inputId, IoRouting::inputPairId(3));
        EXPECT_EQ(a->inputBox().getNumItems(), 1) << "only the chosen pair";
        EXPECT_EQ(mixer.model().visibleInsertRows(), rowsBefore) << "no all-strip refresh inside";
        auto& queue = mixer.listRebuilds();
        EXPECT_EQ(queue.pending(), 3) << "each strip once, however often it was applied";
        bool full = false;
        EXPECT_TRUE(queue.isQueued(*a, full));
        EXPECT_TRUE(full) << "the sends as well";
        // A strip removed before its turn is passed over.
        gone.reset();
        queue.flush();
        // The count still includes the destroyed strip, whose entry is passed over when its turn
        // comes.
        EXPECT_EQ(queue.pending(), 3) << "nothing is rebuilt while the bulk change runs";
    }
    // The refills are done from the message loop after the scope has ended, so the test pumps
    // messages until the queue is empty.
    ASSERT_TRUE(pumpMessagesUntil([&] { return mixer.listRebuilds().pending() == 0; }));
    for (auto* strip : {a.get(), b.get()})
    {
        EXPECT_EQ(hardwareRows(strip->inputBox()), 12) << "8 mono inputs, 4 pairs";
        EXPECT_EQ(strip->inputId(), IoRouting::inputPairId(3));
        EXPECT_EQ(strip->sendBox(0).getSelectedId(), IoRouting::sendIdForBus(2));
    }
}

// Regression: the depth was one for the whole process, so a scene applied in one mixer held back the
// pickers of every other mixer's strips.
TEST(ChannelStripApply, ABulkChangeOfOneMixerLeavesAnotherMixersPickersAlone)
{
    MixerStrips busy, other;
    StripRig busyRig{busy}, otherRig{other};
    ChannelStrip held(busy, ChannelType::audio, 1), free(other, ChannelType::audio, 1);
    auto s = voiceOnInput1();
    s.inputId = IoRouting::inputPairId(2);
    // Taken on one mixer only and declared after the strips, so it ends before they are destroyed.
    const BulkChange::Scope bulk{busy.model().bulkChange()};
    EXPECT_TRUE(busy.model().bulkChange().active());
    EXPECT_FALSE(other.model().bulkChange().active());
    for (auto* strip : {&held, &free})
        strip->applySettings(s);
    EXPECT_EQ(held.inputBox().getNumItems(), 1) << "the busy mixer's strip waits";
    EXPECT_EQ(busy.listRebuilds().pending(), 1);
    EXPECT_EQ(hardwareRows(free.inputBox()), 6) << "the other mixer's strip is refilled at once";
    EXPECT_EQ(other.listRebuilds().pending(), 0);
}

TEST(ChannelStripApply, StripsShowOneEmptySlotRowBelowTheLastUsedOne)
{
    MixerStrips mixer;
    StripRig r{mixer};
    ChannelStrip a(mixer, ChannelType::audio, 1), b(mixer, ChannelType::audio, 2);
    auto s = voiceOnInput1();
    a.applySettings(s);
    EXPECT_EQ(mixer.model().visibleInsertRows(), 1);
    EXPECT_EQ(mixer.model().visibleSendRows(), 1);
    EXPECT_TRUE(a.insertBox(0).isVisible());
    EXPECT_FALSE(a.insertBox(1).isVisible());

    // Slot index 1 is the second row. Rows 1 and 2 plus one empty row make 3, and one send plus an
    // empty row makes 2.
    s.insertId[1] = gateType;
    s.sendId[0] = IoRouting::sendIdForBus(1);
    b.applySettings(s);
    EXPECT_EQ(mixer.model().visibleInsertRows(), 3);
    EXPECT_EQ(mixer.model().visibleSendRows(), 2);
    // The number of rows belongs to the mixer, so strip a shows the same rows although it uses
    // none of them, and the sections line up across the strips.
    for (auto* strip : {&a, &b})
    {
        EXPECT_TRUE(strip->insertBox(2).isVisible());
        EXPECT_FALSE(strip->insertBox(3).isVisible());
        EXPECT_TRUE(strip->sendBox(1).isVisible());
        EXPECT_TRUE(strip->sendKnob(1).isVisible());
        EXPECT_FALSE(strip->sendBox(2).isVisible());
        EXPECT_FALSE(strip->prePostButton(0).isVisible());
    }
    // A send's mute button shows only on a row with a destination.
    EXPECT_TRUE(b.sendMuteButton(0).isVisible());
    EXPECT_FALSE(a.sendMuteButton(0).isVisible());

    // Index 3 is the fourth slot. One more row would make five, so the limit applies.
    s.insertId[3] = gateType;
    a.applySettings(s);
    EXPECT_EQ(mixer.model().visibleInsertRows(), 4) << "at most four";
    b.applySettings(voiceOnInput1());
    // The count follows the fullest strip, so it returns to 1 only after both strips have been
    // emptied.
    a.applySettings(voiceOnInput1());
    EXPECT_EQ(mixer.model().visibleInsertRows(), 1);
}

TEST(ChannelStripApply, RoutingListsAreRebuiltOnlyWhenSomeStripsRoutingChanged)
{
    MixerStrips mixer;
    StripRig r{mixer};
    ChannelStrip a(mixer, ChannelType::audio, 1), b(mixer, ChannelType::audio, 2);
    // This first call takes in the state left by building the strips, so that the next one really
    // finds nothing new.
    ChannelStrip::refreshRoutingListsIfChanged(mixer);
    // The stray item is a marker: a rebuild clears the list and fills it from the routing, which
    // does not contain it. Its absence therefore proves that a rebuild took place.
    auto stray = [&] { return a.outputBox().indexOfItemId(0x7777) >= 0; };
    a.outputBox().addItem("stray", 0x7777);
    ChannelStrip::refreshRoutingListsIfChanged(mixer);
    EXPECT_TRUE(stray()) << "nothing changed, nothing rebuilt";
    // The name changes on b, but the marker is in a's list: a change on one strip rebuilds the
    // pickers of the others.
    b.setName("Bass");
    ChannelStrip::refreshRoutingListsIfChanged(mixer);
    EXPECT_FALSE(stray()) << "a name the pickers show changed";

    a.outputBox().addItem("stray", 0x7777);
    {
        FakeEngineHost host;
        host.sums = {{501, "Drums"}};
        // The host's bus names count only while this object lives, so the refresh has to happen
        // inside the block.
        const HostedNamesScope hosted{mixer.ioNames(), host};
        ChannelStrip::refreshRoutingListsIfChanged(mixer);
    }
    EXPECT_FALSE(stray()) << "a new sum bus";

    // A send the model holds counts, whatever its picker shows yet.
    ChannelStrip::refreshRoutingListsIfChanged(mixer);
    // Planted after the refresh above, which has already taken in whatever the end of the host's
    // scope changed. Only the send set below can remove it.
    a.outputBox().addItem("stray", 0x7777);
    mixer.model().editShownValues(b).settings.sendId[0] = IoRouting::sendIdForBus(2);
    // The settings were written straight into the model and not through b's picker, so the model
    // has to be told of the edit.
    mixer.model().viewRecordEdited(b);
    ChannelStrip::refreshRoutingListsIfChanged(mixer);
    EXPECT_FALSE(stray()) << "a send set in the model";
}
