// The mixer model's running channels: one engine record per channel in the mixer's order, owned by the
// model, played by the view that shows the channel and out of the engine before it goes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "effects/dynamics-eq/Utility.h"
#include "effects/framework/EffectSwitches.h"
#include "effects/framework/EffectRegistry.h"
#include "effects/framework/EffectTypes.h"
#include "effects/framework/InsertEffect.h"
#include "engine/IoRouting.h"
#include "mixer/ChannelEngineRecord.h"
#include "mixer/InsertRecordWatch.h"
#include "mixer/MixerChannel.h"
#include "mixer/MixerModel.h"
#include "mixer/MixerUndoController.h"
#include "support/BlankChannelView.h"
#include "support/ChannelRecord.h"
#include "support/EngineRig.h"
#include "support/ModelSnapshots.h"
#include "support/RunningChannelView.h"
#include "support/Signals.h"
#include "support/UnityRecord.h"

namespace
{
using Key = MixerModel::ChannelKey;
constexpr int audio = (int) ChannelType::audio;
constexpr int aux = (int) ChannelType::aux;
constexpr int master = (int) ChannelType::master;

using PlayingView = RunningChannelView;

std::vector<Key> runningKeys(const MixerModel& model)
{
    // Keys are read off the running channels in the order the model lists them, so comparing with
    // channelKeys() checks the order as well as the set.
    std::vector<Key> keys;
    for (const auto* channel : model.runningChannels())
        keys.push_back(channel->key());
    return keys;
}

bool plays(const AudioEngine& engine, const MixerChannel& channel)
{
    // The record is looked up by address. Another record with the same type and number does not
    // count, which matters where two views play one channel through records of their own.
    const auto& list = engine.getChannels();
    return std::find(list.begin(), list.end(), &channel.engineChannel()) != list.end();
}

float peakOf(const std::vector<float>& signal)
{
    // Samples are compared by absolute value, so a negative swing counts too; an empty signal
    // gives 0.
    float peak = 0.0f;
    for (const float x : signal)
        peak = std::max(peak, std::abs(x));
    return peak;
}

juce::var stateOf(const std::vector<Key>& keys)
{
    // The records go into "strips" in the order of the keys given, and that order is what the
    // tests of applyState compare afterwards.
    juce::Array<juce::var> strips;
    for (const auto& [type, number] : keys)
        strips.add(channelRecord(type, number, "ch"));
    // The object is reference counted and the juce::var returned below holds it, so the plain new
    // needs no delete.
    auto* state = new juce::DynamicObject();
    state->setProperty("strips", strips);
    return juce::var(state);
}
} // namespace

TEST(MixerChannel, EveryHeldChannelHasARunningChannelNamedAfterItInTheMixersOrderPlayingNowhere)
{
    MixerModel model;
    for (const auto& key : {Key{audio, 2}, Key{master, 1}, Key{audio, 1}})
        ASSERT_TRUE(model.setChannelRecord(channelRecord(key.first, key.second, "held")));

    EXPECT_EQ(runningKeys(model), model.channelKeys());
    for (const auto* channel : model.runningChannels())
    {
        // Nothing here shows a channel or hands the model an engine, so the running channels exist
        // with their type and number set while no engine lists them.
        EXPECT_EQ(channel->engine(), nullptr) << "a channel without a strip is heard nowhere";
        EXPECT_EQ((int) channel->engineChannel().getType(), channel->key().first);
        EXPECT_EQ(channel->engineChannel().number.load(), channel->key().second);
        // The pointer must be the very one from the list: a lookup by key and a walk through the
        // list reach the same running channel.
        EXPECT_EQ(model.findChannel(channel->key().first, channel->key().second), channel);
    }
    EXPECT_EQ(model.findChannel(audio, 3), nullptr);
}

TEST(MixerChannel, AViewOfAHeldChannelPlaysThatChannelsRunningChannelAndTheListFollowsTheMixersOrder)
{
    EngineRig rig;
    MixerModel model;
    for (int n = 1; n <= 3; ++n)
        ASSERT_TRUE(model.setChannelRecord(channelRecord(audio, n, "held")));
    // Fetched before any view exists, so the comparison below shows that the view adopts the
    // existing running channel instead of getting a new one.
    auto* heldTwo = model.findChannel(audio, 2);
    ASSERT_NE(heldTwo, nullptr);

    PlayingView second(model, {audio, 2}, &rig.engine);
    EXPECT_EQ(&second.running, heldTwo) << "the channel keeps its running channel as a strip comes";
    EXPECT_EQ(model.channelOf(second), heldTwo);
    EXPECT_TRUE(plays(rig.engine, *heldTwo));
    PlayingView third(model, {audio, 3}, &rig.engine);
    EXPECT_EQ(runningKeys(model), (std::vector<Key>{{audio, 1}, {audio, 2}, {audio, 3}}))
        << "a channel that a view comes to show keeps its place";
    EXPECT_EQ(runningKeys(model), model.channelKeys());

    // The order names two of the three channels. Audio 1 is left out and is expected behind the
    // named ones, so the result is 3, 2, 1.
    ASSERT_TRUE(model.setChannelOrder({{audio, 3}, {audio, 2}}));
    EXPECT_EQ(runningKeys(model), (std::vector<Key>{{audio, 3}, {audio, 2}, {audio, 1}}));
    EXPECT_EQ(runningKeys(model), model.channelKeys());
}

TEST(MixerChannel, TheRecordPlaysInOneEngineAtATimeAndIsOutOfItBeforeItGoes)
{
    // The engines are declared before the model and the views, so they are destroyed last. A
    // running channel still registered when it goes can then take its record out of an engine that
    // exists.
    EngineRig first, second;
    MixerModel model;
    {
        PlayingView view(model, {audio, 1}, &first.engine);
        EXPECT_EQ(view.running.engine(), &first.engine);
        EXPECT_TRUE(plays(first.engine, view.running));

        // Playing in another engine moves the record: it must be gone from the first list as it
        // appears in the second. Two engines running one record would both work on its state.
        view.running.playIn(&second.engine);
        EXPECT_FALSE(plays(first.engine, view.running));
        EXPECT_TRUE(plays(second.engine, view.running));
        // Asking again for the engine it already plays in must not add a second entry, hence the
        // count of 1 below.
        view.running.playIn(&second.engine);
        EXPECT_EQ(std::count(second.engine.getChannels().begin(), second.engine.getChannels().end(),
                             &view.running.engineChannel()),
                  1)
            << "registered once";
    }
    EXPECT_TRUE(model.runningChannels().empty()) << "the channel went with its only view";
    EXPECT_EQ(model.findChannel(audio, 1), nullptr);
    EXPECT_TRUE(first.engine.getChannels().empty());
    EXPECT_TRUE(second.engine.getChannels().empty());

    // A view that lets go without taking its record out first: the running channel leaves the engine
    // itself as it goes.
    BlankChannelView careless(model, {audio, 4});
    // The view takes the running channel without joining the model through addView, and the engine
    // is set by hand. Releasing it is therefore the one event that can empty the engine's list
    // below.
    auto& taken = model.takeChannel(careless, {audio, 4});
    taken.playIn(&first.engine);
    ASSERT_TRUE(plays(first.engine, taken));
    model.releaseChannel(careless);
    EXPECT_TRUE(first.engine.getChannels().empty());
}

TEST(MixerChannel, ASecondViewOfAPlayedChannelPlaysARunningChannelOfItsOwn)
{
    EngineRig rig;
    MixerModel model;
    // The first view sits in a unique_ptr so that it can go while the second one stays, as when
    // one view of a channel replaces another.
    auto going = std::make_unique<PlayingView>(model, Key{audio, 1}, &rig.engine);
    PlayingView coming(model, {audio, 1}, &rig.engine);
    // Two views of one key get two running channels, and both records are in the engine, hence the
    // size of 2. Until the first view goes, the model's lookup keeps answering with the first
    // view's channel.
    EXPECT_NE(&going->running, &coming.running);
    EXPECT_EQ(model.findChannel(audio, 1), &going->running) << "the one the model's view of it plays";
    EXPECT_EQ(rig.engine.getChannels().size(), 2u);

    going.reset();
    // With the first view gone, the lookup by key moves on to the second view's running channel,
    // and the engine is left with that one record.
    EXPECT_EQ(model.findChannel(audio, 1), &coming.running);
    EXPECT_EQ(model.runningChannels(), std::vector<MixerChannel*>{&coming.running});
    EXPECT_TRUE(plays(rig.engine, coming.running));
    EXPECT_EQ(rig.engine.getChannels().size(), 1u);
}

TEST(MixerChannel, AHeldChannelThatGoesTakesItsRunningChannelAndAStateOrdersTheRest)
{
    MixerModel model;
    for (int n = 1; n <= 4; ++n)
        ASSERT_TRUE(model.setChannelRecord(channelRecord(audio, n, "held")));
    // Kept as a bare address to compare after the state is applied. The test does not read through
    // it, so a replaced channel would show as a failed comparison and not as a read of freed
    // memory.
    const auto* four = model.findChannel(audio, 4);

    ASSERT_TRUE(model.removeChannel(audio, 2));
    EXPECT_EQ(runningKeys(model), (std::vector<Key>{{audio, 1}, {audio, 3}, {audio, 4}}));

    // The state lists audio 4, master 1 and audio 1. Audio 3 is not in it and goes, master 1 is
    // new, and the order becomes that of the state instead of the order the channels were added
    // in.
    model.applyState(stateOf({{audio, 4}, {master, 1}, {audio, 1}}));
    EXPECT_EQ(runningKeys(model), (std::vector<Key>{{audio, 4}, {master, 1}, {audio, 1}}));
    EXPECT_EQ(runningKeys(model), model.channelKeys());
    EXPECT_EQ(model.findChannel(audio, 4), four) << "a channel the state keeps keeps its running channel";
}

TEST(MixerChannel, AnEffectThatLeavesItsSlotRingsOutOnlyWhenItIsAReverbOrDelayThatWasSounding)
{
    // A row names an effect type, whether its slot is bypassed, and whether the effect should be
    // kept as a tail on removal. The bypassed reverb and the sounding EQ each break one half of
    // the condition.
    struct Case
    {
        const char* what;
        int type;
        bool bypassed;
        bool ringsOut;
    } const cases[] = {
        {"a sounding reverb", EffectTypeId::reverb, false, true},
        {"a sounding delay", EffectTypeId::delay, false, true},
        {"a bypassed reverb", EffectTypeId::reverb, true, false},
        {"a sounding EQ", EffectTypeId::eq, false, false},
    };
    for (const auto& c : cases)
    {
        EngineRig rig;
        MixerModel model;
        PlayingView view(model, {audio, 1}, &rig.engine);
        auto& running = view.running;
        auto made = running.makeInsert(c.type);
        ASSERT_NE(made, nullptr) << c.what;
        // The address is saved before the unique_ptr is moved into the slot, since made is empty
        // after that.
        auto* effect = made.get();
        // The bypass is set while the slot is still empty, and placing the effect must leave it as
        // it is; the check on insertBypassed below would catch a placement that resets it.
        running.setInsertBypass(2, c.bypassed);
        running.placeInsert(2, std::move(made), &model.editHub());

        const auto& record = running.engineChannel();
        EXPECT_EQ(record.inserts[2].load(), effect) << c.what << ": the engine runs it from the next block";
        EXPECT_EQ(running.insertEffects()[2].get(), effect) << c.what;
        EXPECT_EQ(record.insertBypassed[2].load(), c.bypassed) << c.what;
        // Placing the effect also ties it to the engine's switches and to the edit hub passed in.
        // An effect put into the slot without these ties would not follow the engine's settings.
        EXPECT_EQ(effect->followedSwitches(), &rig.engine.effectSwitches()) << c.what;
        EXPECT_EQ(effect->editHub(), &model.editHub()) << c.what;

        // A baseline is taken because the check counts what this one removal adds, not what the
        // engine had retired before.
        const int retiredBefore = rig.engine.retiredCount();
        running.placeInsert(2, nullptr, &model.editHub());
        EXPECT_EQ(record.inserts[2].load(), nullptr) << c.what;
        EXPECT_EQ(running.insertEffects()[2], nullptr) << c.what;
        // The removed effect goes one of two ways: it counts as a pending tail with nothing newly
        // retired, or it is retired at once with no tail pending. The two checks together rule out
        // both and neither.
        EXPECT_EQ(rig.engine.pendingTailCount(), c.ringsOut ? 1 : 0) << c.what;
        EXPECT_EQ(rig.engine.retiredCount() - retiredBefore, c.ringsOut ? 0 : 1) << c.what;
    }
}

TEST(MixerChannel, AnEffectTakenOutOfItsSlotIsLetGoByTheEngineAndHandedBackWhole)
{
    EngineRig rig;
    MixerModel model;
    PlayingView view(model, {audio, 1}, &rig.engine);
    auto& running = view.running;
    running.placeInsert(0, running.makeInsert(EffectTypeId::eq), &model.editHub());
    auto* eq = running.insertEffects()[0].get();
    ASSERT_NE(eq, nullptr);

    // Taking an insert hands ownership back to the caller, unlike placing nullptr, which gives the
    // old effect to the engine to ring out or retire. That difference is what lets an effect move
    // between slots with its state.
    auto taken = running.takeInsert(0);
    EXPECT_EQ(taken.get(), eq);
    EXPECT_EQ(running.engineChannel().inserts[0].load(), nullptr);
    EXPECT_EQ(running.insertEffects()[0], nullptr);
    EXPECT_EQ(rig.engine.retiredCount(), 0) << "it is moved, not retired";

    // The same object goes into another slot. Comparing addresses proves that the effect moved and
    // was not made again with default values.
    running.placeInsert(3, std::move(taken), &model.editHub());
    EXPECT_EQ(running.engineChannel().inserts[3].load(), eq);
}

TEST(MixerChannel, TheModelsBypassOfAnInsertIsHeardFromTheNextBlockWithNoStrip)
{
    EngineRig rig;
    MixerModel model;
    PlayingView view(model, {audio, 1}, &rig.engine);
    auto& running = view.running;
    auto& record = running.engineChannel();
    playAtUnity(record);

    // Three steps are done by hand here: the record gets the effect's id, the running channel gets
    // the effect itself, and publishInserts carries the record's slot settings over.
    // setChannelInsert is not relied on to make the effect.
    ASSERT_TRUE(model.setChannelInsert(audio, 1, 0, {.id = EffectTypeId::testTone}));
    running.placeInsert(0, running.makeInsert(EffectTypeId::testTone), &model.editHub());
    running.publishInserts(model.shownValues(view).settings);
    // The rig is put in order after a change and before rendering. The first 1024 samples are
    // dropped, so the peak is read after the start; -18 dB is a peak of about 0.126.
    rig.order();
    rig.render({}, 1024);
    const auto sounding = rig.render({}, 1024);
    // The tone's -18 dB at the pan's unity gains.
    EXPECT_NEAR(peakOf(sounding[0]), std::pow(10.0f, -18.0f / 20.0f), 0.02f);

    ASSERT_TRUE(model.setChannelInsertBypass(audio, 1, 0, true));
    // Read straight after the model's call, with no publish and no render between, so the model's
    // operation itself must have written the flag.
    EXPECT_TRUE(record.insertBypassed[0].load()) << "written by the model's operation, before any tick";
    rig.order();
    // The slot crossfades out over the first block; after it the tone is gone.
    rig.render({}, 128);
    const auto bypassed = rig.render({}, 1024);
    EXPECT_LT(peakOf(bypassed[0]), 1.0e-4f);

    // A channel the model holds alone takes the bypass in its running channel too.
    ASSERT_TRUE(model.setChannelRecord(channelRecord(audio, 2, "held")));
    ASSERT_TRUE(model.setChannelInsert(audio, 2, 1, {.id = EffectTypeId::eq}));
    ASSERT_TRUE(model.setChannelInsertBypass(audio, 2, 1, true));
    auto* held = model.findChannel(audio, 2);
    ASSERT_NE(held, nullptr);
    // No view and no engine are involved for audio 2. The flag must be in its running channel
    // already, or the bypass would be missing when the channel comes to be played.
    EXPECT_TRUE(held->engineChannel().insertBypassed[1].load());
}

TEST(MixerChannel, AStateAppliedThroughTheModelIsHeardAtItsFaderLevelWithNoWindow)
{
    constexpr double rate = 48000.0, toneHz = 750.0; // whole cycles in every block
    constexpr float amplitude = 0.1f;
    constexpr int total = 8192;
    EngineRig rig(128, rate, 4, 4);
    MixerModel model;
    PlayingView view(model, {audio, 1}, &rig.engine);
    const auto tone = Signals::sine(toneHz, rate, total, amplitude);
    // Builds a state with the one channel at the given fader, applies it, publishes and measures
    // what comes out on the left. Model, view and engine stay the same between calls, so the
    // second call also tests a change of level and not just a first load.
    auto levelAfter = [&](double faderDb)
    {
        ChannelSettings settings;
        settings.inputId = IoRouting::inputPairId(1);
        settings.outputId = IoRouting::masterId(1);
        settings.fader = faderDb;
        juce::Array<juce::var> strips;
        strips.add(channelRecord(audio, 1, "Vocal", settings));
        auto* state = new juce::DynamicObject();
        state->setProperty("strips", strips);
        model.applyState(juce::var(state));
        // What a strip's tick does, with nothing shown: the model's values go to the engine.
        model.publishChannel(view);
        rig.order();
        const auto out = rig.render({tone, tone}, total);
        // Measuring starts at sample 4096, past any start-up ramp. At 48000 Hz a 750 Hz tone takes
        // 64 samples a cycle, so the 4096 measured samples hold 64 whole cycles and no partial one
        // skews the amplitude.
        const double a = Signals::amplitudeAt(out[0], toneHz, rate, total / 2, total / 2);
        // A vanishing amplitude is reported as -200 dB instead of taking the logarithm of a value
        // near zero, so the differences below stay finite.
        return a < 1e-6 ? -200.0 : Signals::db(a / amplitude);
    };

    // Whatever gain the routing and the pan add is in both measurements. Subtracting this one
    // leaves the fader's own share, which should be -12 dB.
    const double unity = levelAfter(0.0);
    ASSERT_GT(unity, -10.0) << "the state's routing plays the input tone to the main outputs";
    EXPECT_NEAR(levelAfter(-12.0) - unity, -12.0, 0.05);
    EXPECT_NEAR(model.shownValues(view).settings.fader, -12.0, 1e-9);
}

namespace
{
/** Two channels on one engine as strips play them: a member and a VCA head. */
struct PublishRig
{
    // The views below are members with initializers, so they exist by the time this body runs and
    // their shown values can be edited. Both channels start at 0 dB on the same input and output,
    // and the aux becomes the head of VCA 1.
    PublishRig()
    {
        for (auto* view : {&member, &head})
        {
            auto& values = model.editShownValues(*view);
            values.settings.inputId = IoRouting::inputPairId(1);
            values.settings.outputId = IoRouting::masterId(1);
            values.settings.fader = 0.0;
        }
        // The links are copied, changed and set as a whole, so the fields not named here keep the
        // values they had.
        auto links = model.shownValues(head).links;
        links.vcaHead = true;
        links.vcaNum = 1;
        model.setChannelLinks(aux, 1, links);
    }
    // Makes the audio channel follow the given VCA number. The number need not belong to any head,
    // and one of the cases relies on that.
    void follow(int vca)
    {
        auto links = model.shownValues(member).links;
        links.vcaOf = vca;
        model.setChannelLinks(audio, 1, links);
    }
    AudioEngine::Channel& engineOf(PlayingView& view) { return view.running.engineChannel(); }

    // The order of these members matters: the views are built from the model and the engine and
    // are destroyed before them, because members go in reverse order.
    EngineRig rig;
    MixerModel model;
    PlayingView member{model, {audio, 1}, &rig.engine};
    PlayingView head{model, {aux, 1}, &rig.engine};
};
} // namespace

TEST(MixerChannel, TheModelPublishesEachEditOfAChannelIntoItsEngineRecordWithTheHeadsAboveFromItsLinks)
{
    using Edit = std::function<void(PublishRig&)>;
    using Check = std::function<void(PublishRig&, const char*)>;
    // Expected values are stated in dB and turned into gains by the mixer's own conversion, so the
    // checks are about which levels are added up and not about the formula.
    const auto gain = [](double db) { return ChannelEngine::gainOf(db); };
    // A row pairs an edit of the model with a check of the engine records. The edits do not touch
    // the engine directly, so a passing check shows that the value went through the publish.
    struct Case
    {
        const char* what;
        Edit edit;
        Check check;
    } const cases[] = {
        {"a fader", [](PublishRig& r) { r.model.editShownValues(r.member).settings.fader = -6.0; },
         [&](PublishRig& r, const char* what)
         { EXPECT_FLOAT_EQ(r.engineOf(r.member).faderGain.load(), gain(-6.0)) << what; }},
        {"a pan to the right",
         [](PublishRig& r) { r.model.editShownValues(r.member).settings.panValue = 100.0; },
         [](PublishRig& r, const char* what)
         {
             // Fully right means that entry 0, the left side's gain, falls to 0 while entry 3, the
             // right side's, rises to 1.
             EXPECT_NEAR(r.engineOf(r.member).panMatrixA[0].load(), 0.0f, 1e-6f) << what;
             EXPECT_NEAR(r.engineOf(r.member).panMatrixA[3].load(), 1.0f, 1e-6f) << what;
         }},
        {"a send",
         [](PublishRig& r)
         {
             // Slot 1 is used instead of slot 0, so an implementation that writes to the first
             // slot regardless of the index would fail.
             auto& settings = r.model.editShownValues(r.member).settings;
             settings.sendId[1] = IoRouting::sendIdForBus(2);
             settings.sendLevel[1] = -10.0;
             settings.sendPre[1] = true;
         },
         [&](PublishRig& r, const char* what)
         {
             auto& engine = r.engineOf(r.member);
             EXPECT_EQ(engine.sendTargets[1].load(), IoRouting::sendIdForBus(2)) << what;
             EXPECT_FLOAT_EQ(engine.sendGains[1].load(), gain(-10.0)) << what;
             EXPECT_TRUE(engine.sendPre[1].load()) << what;
         }},
        {"the phase switch by the model's operation",
         [](PublishRig& r) { ASSERT_TRUE(r.model.setChannelPhase(audio, 1, true)); },
         [](PublishRig& r, const char* what) { EXPECT_TRUE(r.engineOf(r.member).polarity.load()) << what; }},
        {"a mute", [](PublishRig& r) { r.model.editShownValues(r.member).basics.mute = true; },
         [](PublishRig& r, const char* what) { EXPECT_TRUE(r.engineOf(r.member).mute.load()) << what; }},
        {"a member of a VCA whose head is down 4 dB",
         [](PublishRig& r)
         {
             // The levels add in dB: the member's -2 and the head's -4 give -6 in the member's
             // record. The head's own record stays at -4, so the sum is not written back to the
             // head.
             r.model.editShownValues(r.member).settings.fader = -2.0;
             r.model.editShownValues(r.head).settings.fader = -4.0;
             r.follow(1);
         },
         [&](PublishRig& r, const char* what)
         {
             EXPECT_FLOAT_EQ(r.engineOf(r.member).faderGain.load(), gain(-6.0)) << what;
             EXPECT_FLOAT_EQ(r.engineOf(r.head).faderGain.load(), gain(-4.0)) << what;
         }},
        {"a member of a VCA number no head has",
         [](PublishRig& r)
         {
             // The head has number 1 and the member follows number 2. Nobody answers to that
             // number, so the head's -4 dB must not leak in and the member stays at 0 dB.
             r.model.editShownValues(r.head).settings.fader = -4.0;
             r.follow(2);
         },
         [&](PublishRig& r, const char* what)
         { EXPECT_FLOAT_EQ(r.engineOf(r.member).faderGain.load(), gain(0.0)) << what; }},
        {"a member of a muted folder head",
         [](PublishRig& r)
         {
             // As a folder the head passes on its mute but not its level: the member stays at 0 dB
             // though the head stands at -4, and yet it is muted.
             auto links = r.model.shownValues(r.head).links;
             links.vcaFolder = true;
             r.model.setChannelLinks(aux, 1, links);
             r.model.editShownValues(r.head).settings.fader = -4.0;
             r.model.editShownValues(r.head).basics.mute = true;
             r.follow(1);
         },
         [&](PublishRig& r, const char* what)
         {
             EXPECT_FLOAT_EQ(r.engineOf(r.member).faderGain.load(), gain(0.0))
                 << what << ": a folder adds nothing";
             EXPECT_TRUE(r.engineOf(r.member).mute.load()) << what << ": its mute reaches down";
         }},
        {"a head off",
         [](PublishRig& r)
         {
             // The bottom of the fader means off. The member's gain must be exactly 0, not the
             // 0.0000158 or so that -96 dB would come to as a plain gain.
             r.model.editShownValues(r.head).settings.fader = -96.0;
             r.follow(1);
         },
         [](PublishRig& r, const char* what)
         { EXPECT_EQ(r.engineOf(r.member).faderGain.load(), 0.0f) << what; }},
        {"two heads that follow each other",
         [](PublishRig& r)
         {
             // Both channels are heads with number 1 and both follow number 1, so the walk up the
             // heads leads back to where it started. Each one's level counts once: -1 and -3 give
             // -4 dB for both, and the publish returns instead of looping.
             auto links = r.model.shownValues(r.head).links;
             links.vcaOf = 1;
             links.vcaNum = 1;
             r.model.setChannelLinks(aux, 1, links);
             auto own = r.model.shownValues(r.member).links;
             own.vcaHead = true;
             own.vcaNum = 1;
             own.vcaOf = 1;
             r.model.setChannelLinks(audio, 1, own);
             r.model.editShownValues(r.head).settings.fader = -3.0;
             r.model.editShownValues(r.member).settings.fader = -1.0;
         },
         [&](PublishRig& r, const char* what)
         {
             EXPECT_FLOAT_EQ(r.engineOf(r.member).faderGain.load(), gain(-4.0)) << what << ": the walk ends";
             EXPECT_FLOAT_EQ(r.engineOf(r.head).faderGain.load(), gain(-4.0)) << what;
         }},
    };
    for (const auto& c : cases)
    {
        // A rig of its own for every case keeps the links and levels of one from reaching the
        // next.
        PublishRig r;
        c.edit(r);
        for (auto* view : {&r.member, &r.head})
        {
            // Both channels are published before the check, because some checks read the head's
            // record as well as the member's. The first publish must also report that the record
            // moved and mark the channel ready.
            const auto done = r.model.publishChannel(*view);
            EXPECT_TRUE(done.recordMoved) << c.what;
            EXPECT_TRUE(r.engineOf(*view).ready.load()) << c.what;
        }
        c.check(r, c.what);
    }
}

TEST(MixerChannel, ARestingChannelIsNotWrittenAgainButAHeadsMoveOrThePanLawReachesIt)
{
    PublishRig r;
    // The member follows the head from the start, so a later move of the head changes the member's
    // level with no edit of the member's own record.
    r.follow(1);
    r.model.editShownValues(r.member).settings.panValue = -50.0;
    r.model.publishChannel(r.member);
    auto& engine = r.engineOf(r.member);
    // What the engine holds is left alone while nothing moved: a stray value stays.
    engine.setFaderGain(0.25f);
    // The planted 0.25 and 0.125 act as markers: neither belongs to the settings in use, so a
    // marker that is still there after a publish proves that this value was not written.
    engine.setPanMatrixA(0, 0.125f);
    EXPECT_FALSE(r.model.publishChannel(r.member).recordMoved);
    EXPECT_EQ(engine.faderGain.load(), 0.25f);
    EXPECT_EQ(engine.panMatrixA[0].load(), 0.125f);

    r.model.editShownValues(r.head).settings.fader = -6.0;
    // The result tells of the channel's own record, which did not move, while the gain is still
    // rewritten to 0 - 6 = -6 dB. Code that skips work on an unmoved record must therefore look at
    // the heads separately.
    EXPECT_FALSE(r.model.publishChannel(r.member).recordMoved) << "the member's own record rests";
    EXPECT_FLOAT_EQ(engine.faderGain.load(), ChannelEngine::gainOf(-6.0));
    // The pan marker survives the head's move, so the publish rewrote the level and left the pan
    // alone.
    EXPECT_EQ(engine.panMatrixA[0].load(), 0.125f);

    r.rig.engine.effectSwitches().panLawDb = -4.5f;
    // The pan law lives in the engine's switches and not in the channel's record. The publish has
    // to notice a change there too, or the channel would keep gains made with the old law.
    r.model.publishChannel(r.member);
    EXPECT_NE(engine.panMatrixA[0].load(), 0.125f) << "a new pan law is a new pan";
}

namespace
{
/** A view that shows its fader as a strip does, counting what the model asked it to show. */
struct FaderView : PlayingView
{
    using PlayingView::PlayingView;
    // Notes the level and nothing else. The view does not write it back into the model, so the
    // values checked later come from the model's operation.
    void showFader(double db) override { shown.push_back(db); }
    std::vector<double> shown;
};
} // namespace

TEST(MixerChannel, AFaderMoveSpreadsToTheSelectedAndGroupedChannelsAsTheModelsOperation)
{
    // Audio 2 to 4 start at -10, 2 and -95 dB. A move of 5.5 takes 2 up to the limit of 6, not
    // 7.5. A move of -2.04 gives -12.04, rounded to -12.0, then -0.04, rounded to 0.0, and -97.04,
    // held at -96.
    struct Case
    {
        const char* what;
        std::vector<int> selected;
        // A selection counts only if the moved channel is in it: with audio 2 and 3 selected and
        // audio 1 moved, nothing follows. The group works apart from the selection, and its off
        // switch stops it.
        bool grouped, groupOff;
        double delta;
        /** The levels of audio 2..4 after the move; audio 1 moved itself. */
        std::vector<double> levels;
    } const cases[] = {
        {"nothing selected, no group", {}, false, false, -3.0, {-10.0, 2.0, -95.0}},
        {"audio 1 alone selected", {1}, false, false, -3.0, {-10.0, 2.0, -95.0}},
        {"audio 1 and 2 selected", {1, 2}, false, false, -3.0, {-13.0, 2.0, -95.0}},
        {"audio 2 and 3 selected, 1 not", {2, 3}, false, false, -3.0, {-10.0, 2.0, -95.0}},
        {"a group of 1, 3 and 4", {}, true, false, 5.5, {-10.0, 6.0, -89.5}},
        {"a group switched off", {}, true, true, 5.5, {-10.0, 2.0, -95.0}},
        {"a selection and a group together", {1, 2}, true, false, -2.04, {-12.0, 0.0, -96.0}},
    };
    for (const auto& c : cases)
    {
        EngineRig rig;
        MixerModel model;
        std::vector<std::unique_ptr<FaderView>> views;
        const double start[] = {0.0, -10.0, 2.0, -95.0};
        for (int n = 1; n <= 4; ++n)
        {
            views.push_back(std::make_unique<FaderView>(model, Key{audio, n}, &rig.engine));
            // The levels are written straight into the model's shown values. That does not go
            // through showFader, so the views' notes hold just what the spread causes.
            model.editShownValues(*views.back()).settings.fader = start[n - 1];
        }
        if (c.grouped)
        {
            model.addTrackGroup({.id = 3, .name = "Drums", .disabled = c.groupOff});
            for (int n : {1, 3, 4})
            {
                // Audio 2 is left out of the group, so the group cases also show that a channel
                // outside it stays put.
                auto links = *model.channelLinks(audio, n);
                links.group = 3;
                model.setChannelLinks(audio, n, links);
            }
        }
        for (int n : c.selected)
            model.setSelected(audio, n, true);

        // The model is told how far audio 1 moved, not where it stands. Audio 1's own level is not
        // changed by the test and must still read 0 afterwards.
        model.spreadFaderMove(audio, 1, c.delta);
        EXPECT_EQ(model.shownValues(*views[0]).settings.fader, 0.0) << c.what << ": the channel moved itself";
        for (int n = 2; n <= 4; ++n)
        {
            // The two tables are offset: views start at audio 1 and are read at n - 1, while the
            // expected levels start at audio 2 and are read at n - 2.
            auto& view = *views[(size_t) n - 1];
            const double level = model.shownValues(view).settings.fader;
            const bool moved = level != start[n - 1];
            EXPECT_NEAR(level, c.levels[(size_t) n - 2], 1e-9) << c.what << ": audio " << n;
            // A channel that moved is shown its new level exactly once; one that stayed gets no
            // call at all. An extra call with an unchanged level fails here as well.
            EXPECT_EQ(view.shown, moved ? std::vector<double>{level} : std::vector<double>{})
                << c.what << ": audio " << n << " shows the level it was moved to";
            // No publish runs between the spread and this check, so the spread itself must have
            // written the new gain into the engine's record.
            if (moved)
                EXPECT_FLOAT_EQ(view.running.engineChannel().faderGain.load(),
                                ChannelEngine::faderGain(level))
                    << c.what << ": audio " << n << " is heard at it";
        }
    }
}

namespace
{
/** A view that writes nothing into the model and notes what the model asked it to show. */
struct ShowingView : PlayingView
{
    using PlayingView::PlayingView;
    void showFader(double db) override { shown.push_back({"fader", db}); }
    void showPan(double position) override { shown.push_back({"pan", position}); }
    void showInputGain(double db) override { shown.push_back({"gain", db}); }
    void showSendLevel(int slot, double db) override
    {
        shown.push_back({"send " + std::to_string(slot), db});
    }
    // One list for all the controls keeps their order too, so a call to the wrong control or an
    // extra one fails the comparison.
    std::vector<std::pair<std::string, double>> shown;
};
} // namespace

TEST(MixerChannel, ThePhonesLevelsAndPanAreWrittenByTheModelHeardAndOnlyShownByTheView)
{
    using Shown = std::vector<std::pair<std::string, double>>;
    const auto sendBus = IoRouting::sendIdForBus(1);
    // Values come in unrounded and are held on the control's steps: a fader at -12.04 becomes
    // -12.0, a pan at -33.6 becomes -34, an input gain at -6.04 becomes -6.0 and a send at -9.96
    // becomes -10.0. A fader at 40 stops at its upper end of 6.
    struct Case
    {
        const char* what;
        std::function<bool(MixerModel&)> edit;
        /** Whether the fader of the channel is a VCA folder head's. */
        bool folderHead;
        std::function<void(const ChannelSettings&, const char*)> holds;
        std::function<void(const AudioEngine::Channel&, const char*)> heard;
        // Empty where nothing should change: for a folder head's fader, and for a level the fader
        // already shows. The operation is still expected to return true in both cases.
        Shown shown;
    } const cases[] = {
        {"the fader, at once",
         [](MixerModel& m) { return m.setChannelFader(audio, 1, -12.04); },
         false,
         [](const ChannelSettings& s, const char* what) { EXPECT_NEAR(s.fader, -12.0, 1e-9) << what; },
         [](const AudioEngine::Channel& e, const char* what)
         { EXPECT_FLOAT_EQ(e.faderGain.load(), ChannelEngine::faderGain(-12.0)) << what; },
         {{"fader", -12.0}}},
        {"the fader above its end",
         [](MixerModel& m) { return m.setChannelFader(audio, 1, 40.0); },
         false,
         [](const ChannelSettings& s, const char* what) { EXPECT_EQ(s.fader, 6.0) << what; },
         [](const AudioEngine::Channel& e, const char* what)
         { EXPECT_FLOAT_EQ(e.faderGain.load(), ChannelEngine::faderGain(6.0)) << what; },
         {{"fader", 6.0}}},
        {"a folder head's fader",
         [](MixerModel& m) { return m.setChannelFader(audio, 1, -20.0); },
         true,
         [](const ChannelSettings& s, const char* what) { EXPECT_EQ(s.fader, -3.0) << what; },
         [](const AudioEngine::Channel& e, const char* what)
         { EXPECT_FLOAT_EQ(e.faderGain.load(), ChannelEngine::faderGain(-3.0)) << what; },
         {}},
        {"the fader on the step it shows already",
         [](MixerModel& m) { return m.setChannelFader(audio, 1, -3.0); },
         false,
         [](const ChannelSettings& s, const char* what) { EXPECT_EQ(s.fader, -3.0) << what; },
         [](const AudioEngine::Channel& e, const char* what)
         { EXPECT_FLOAT_EQ(e.faderGain.load(), ChannelEngine::faderGain(-3.0)) << what; },
         {}},
        {"the pan",
         [](MixerModel& m) { return m.setChannelPan(audio, 1, -33.6); },
         false,
         [](const ChannelSettings& s, const char* what) { EXPECT_EQ(s.panValue, -34.0) << what; },
         [](const AudioEngine::Channel& e, const char* what)
         { EXPECT_GT(e.panMatrixA[0].load(), e.panMatrixA[3].load()) << what << ": left of centre"; },
         {{"pan", -34.0}}},
        {"the input gain",
         [](MixerModel& m) { return m.setChannelInputGain(audio, 1, -6.04); },
         false,
         [](const ChannelSettings& s, const char* what) { EXPECT_EQ(s.inputGain, -6.0) << what; },
         [](const AudioEngine::Channel& e, const char* what)
         { EXPECT_FLOAT_EQ(e.inputGainTarget.load(), ChannelEngine::gainOf(-6.0)) << what; },
         {{"gain", -6.0}}},
        {"a send's level",
         [](MixerModel& m) { return m.setChannelSendLevel(audio, 1, 0, -9.96); },
         false,
         [](const ChannelSettings& s, const char* what) { EXPECT_EQ(s.sendLevel[0], -10.0) << what; },
         [](const AudioEngine::Channel& e, const char* what)
         { EXPECT_FLOAT_EQ(e.sendGains[0].load(), ChannelEngine::gainOf(-10.0)) << what; },
         {{"send 0", -10.0}}},
    };
    for (const auto& c : cases)
    {
        EngineRig rig;
        MixerModel model;
        ShowingView view(model, {audio, 1}, &rig.engine);
        {
            // The channel starts at -3 dB. The folder head's case asks for -20 and must stay here,
            // and the case of an unchanged step asks for exactly this level.
            auto& values = model.editShownValues(view);
            values.settings.inputId = IoRouting::inputPairId(1);
            values.settings.outputId = IoRouting::masterId(1);
            values.settings.fader = -3.0;
            values.settings.sendId[0] = sendBus;
            values.links.vcaHead = c.folderHead;
            values.links.vcaFolder = c.folderHead;
        }
        // Publishing first lets the engine take the starting values, so what it holds later can be
        // put down to the edit. The change count is read after this for the same reason.
        model.publishChannel(view);
        const auto changes = model.channelChangeCount(view);

        EXPECT_TRUE(c.edit(model)) << c.what;
        c.holds(model.shownValues(view).settings, c.what);
        EXPECT_EQ(view.shown, c.shown) << c.what << ": the view is only shown what the model holds";
        // The count must grow when a value moved. Cases that change nothing are left out, and no
        // claim is made about their count.
        if (!c.shown.empty())
            EXPECT_GT(model.channelChangeCount(view), changes) << c.what << ": the channel moved";
        // The fader is heard from the next block; the rest as the channel is published.
        if (c.shown.empty() || c.shown.front().first != "fader")
            model.publishChannel(view);
        // Where the fader moved, nothing was published since the edit, so this check proves that
        // the operation wrote the engine's gain by itself.
        c.heard(view.running.engineChannel(), c.what);
    }
}

TEST(MixerChannel, TheMeterPointAndTheCapturesMonoSwitchAreTheModelsToWriteIntoTheEngine)
{
    EngineRig rig;
    MixerModel model;
    PlayingView view(model, {audio, 1}, &rig.engine);
    model.publishChannel(view);
    auto& engine = view.running.engineChannel();
    // The meter point stands at 2 after a plain publish. The test then uses 0 and 1, so each of
    // its writes is a visible change.
    ASSERT_EQ(engine.meterSource.load(), 2);

    // A record shown or set as a whole carries its meter point to the engine with the next publish.
    model.editShownValues(view).settings.meterSrc = 0;
    model.publishChannel(view);
    EXPECT_EQ(engine.meterSource.load(), 0) << "the publish writes the record's meter point";

    // A choice between publishes is heard from the next block.
    model.editShownValues(view).settings.meterSrc = 1;
    // No full publish follows, so the new point can have reached the engine through this call
    // alone. The capture's mono switch is handled in the same way, on and then off.
    model.publishMeterSource(view);
    EXPECT_EQ(engine.meterSource.load(), 1);
    model.editShownValues(view).settings.appMono = true;
    model.publishCaptureMono(view);
    EXPECT_TRUE(engine.appMono.load());
    model.editShownValues(view).settings.appMono = false;
    model.publishCaptureMono(view);
    EXPECT_FALSE(engine.appMono.load());

    // A view that plays no channel has nothing to write.
    BlankChannelView alone(model, {audio, 2});
    // This view joins the model but takes no running channel, so both calls must cope with a view
    // that has none. The last check shows that they did not write into audio 1's record instead.
    model.addView(alone);
    model.publishMeterSource(alone);
    model.publishCaptureMono(alone);
    model.removeView(alone);
    EXPECT_EQ(engine.meterSource.load(), 1);
}

namespace
{
/** A view that notes the switches, pans and send levels the model asked it to show. */
struct SpreadView : PlayingView
{
    using PlayingView::PlayingView;
    void showSwitch(size_t which, bool on) override
    {
        // The switch state is stored as a number, 1.0 for on, so that it fits the same list as
        // pans and levels.
        shown.push_back({"switch " + std::to_string(which), on});
    }
    void showPan(double position) override { shown.push_back({"pan", position}); }
    void showSendLevel(int slot, double db) override
    {
        shown.push_back({"send " + std::to_string(slot), db});
    }
    std::vector<std::pair<std::string, double>> shown;
};
} // namespace

namespace
{
/** Puts the channels in one group, "Drums", switched off or not. */
void groupAsDrums(MixerModel& model, bool off, std::initializer_list<Key> keys)
{
    // Id 3 is the value that the links below refer to. A group that is switched off keeps its
    // members, so the cases can tell a disabled group from no group.
    model.addTrackGroup({.id = 3, .name = "Drums", .disabled = off});
    for (const Key key : keys)
    {
        // The links are dereferenced without a check, so every key passed in must name a channel
        // the model already has; callers add their channels and views first.
        auto links = *model.channelLinks(key.first, key.second);
        links.group = 3;
        // ASSERT_TRUE returns from this helper, not from the test that calls it. After a failure
        // the caller runs on with the remaining channels ungrouped.
        ASSERT_TRUE(model.setChannelLinks(key.first, key.second, links));
    }
}

/** Gives a table's channel its starting values: a shown channel's values are the model's own, a held
    one's record takes them. */
template <typename View>
void startWith(MixerModel& model, const std::map<Key, std::unique_ptr<View>>& views, Key key,
               const ChannelSettings& settings)
{
    if (const auto view = views.find(key); view != views.end())
    {
        // The shown values are edited in place, so the model has to be told afterwards through
        // viewRecordEdited. The held branch needs no such call because setChannelSettings goes
        // through the model.
        model.editShownValues(*view->second).settings = settings;
        model.viewRecordEdited(*view->second);
    }
    else
        ASSERT_TRUE(model.setChannelSettings(key.first, key.second, settings));
}

} // namespace

TEST(MixerChannel, ASwitchPanOrSendMoveSpreadsToTheSelectedAndGroupedChannelsAsTheModelsOperation)
{
    constexpr int group = (int) ChannelType::group;
    // Audio 4 is the one channel here without a view. It stands in the reached lists like the
    // others, so the spread has to cover held channels as well as shown ones.
    const Key a2{audio, 2}, a3{audio, 3}, g1{group, 1}, held{audio, 4};
    struct Case
    {
        const char* what;
        std::vector<Key> selected;
        bool grouped, groupOff;
        /** The channels the spread reaches; audio 1 is the one the user changed. */
        std::vector<Key> reached;
    } const cases[] = {
        {"nothing selected, no group", {}, false, false, {}},
        {"audio 1 alone selected", {{audio, 1}}, false, false, {}},
        {"audio 1 and 2 selected", {{audio, 1}, a2}, false, false, {a2}},
        {"audio 2 and 3 selected, 1 not", {a2, a3}, false, false, {}},
        {"audio 1 and a group channel selected", {{audio, 1}, g1}, false, false, {g1}},
        {"a group of audio 1, 3, 4 and the group channel", {}, true, false, {a3, g1, held}},
        {"that group switched off", {}, true, true, {}},
        {"a selection and the group together", {{audio, 1}, a2}, true, false, {a2, a3, g1, held}},
    };
    // Starts near the ends test the limits of a pan move of +30: 90 stops at 100 instead of 120,
    // while -100 becomes -70, -20 becomes 10 and 0 becomes 30.
    const std::map<Key, double> startPan{{a2, -20.0}, {a3, 90.0}, {g1, 0.0}, {held, -100.0}};
    // For the send's move of -6.5, -96 is already the floor and stays, while 8 becomes 1.5, -10
    // becomes -16.5 and -40 becomes -46.5.
    const std::map<Key, double> startSend{{a2, -10.0}, {a3, 8.0}, {g1, -96.0}, {held, -40.0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        EngineRig rig;
        MixerModel model;
        // The held channel comes first, as the starting values and the group links set below need
        // it in the model.
        ASSERT_TRUE(model.setChannelRecord(channelRecord(audio, 4, "held")));
        std::map<Key, std::unique_ptr<SpreadView>> views;
        for (const Key key : {Key{audio, 1}, a2, a3, g1})
            views[key] = std::make_unique<SpreadView>(model, key, &rig.engine);
        // Returns a copy, so a changed copy has no effect until startWith hands it back to the
        // model.
        auto settingsOf = [&](Key key) { return *model.channelSettings(key.first, key.second); };
        for (const auto& [key, pan] : startPan)
        {
            auto settings = settingsOf(key);
            settings.panValue = pan;
            settings.sendLevel[1] = startSend.at(key);
            startWith(model, views, key, settings);
        }
        if (c.grouped)
            groupAsDrums(model, c.groupOff, {Key{audio, 1}, a3, g1, held});
        for (const auto& [type, number] : c.selected)
            model.setSelected(type, number, true);
        for (auto& [key, view] : views)
        {
            model.publishChannel(*view);
            // Set-up may have shown values already. Clearing the notes leaves what the spread
            // causes, which is compared as a whole list further down.
            view->shown.clear();
        }

        // The four spreads run in this order and the expected list of each view follows it, so
        // reordering them means reordering that list too. Switch 0 is the mute, as the check of
        // state.mute shows.
        model.spreadSwitch(audio, 1, 0, true);
        model.spreadSwitch(audio, 1, MixerModel::polaritySwitch, true);
        model.spreadPanMove(audio, 1, 30.0);
        model.spreadSendMove(audio, 1, 1, -6.5);
        for (const Key key : {a2, a3, g1, held})
        {
            SCOPED_TRACE(std::to_string(key.first) + "/" + std::to_string(key.second));
            const bool reached = std::find(c.reached.begin(), c.reached.end(), key) != c.reached.end();
            // A group channel takes no polarity even when the spread reaches it, so g1 expects the
            // mute, pan and send but not the switch shown as number 4.
            const bool inverted = reached && key.first != group;
            const auto settings = settingsOf(key);
            const auto state = *model.channelState(key.first, key.second);
            EXPECT_EQ(state.mute, reached);
            EXPECT_EQ(settings.phase, inverted) << "only a channel with an input takes the polarity";
            // The limits are applied to the sum of start and move, and a channel out of reach
            // keeps its start. The same two values serve the checks of the record and of the
            // view's notes.
            const double pan =
                reached ? juce::jlimit(-100.0, 100.0, startPan.at(key) + 30.0) : startPan.at(key);
            const double send = reached ? juce::jmax(-96.0, startSend.at(key) - 6.5) : startSend.at(key);
            EXPECT_EQ(settings.panValue, pan);
            EXPECT_EQ(settings.sendLevel[1], send);
            // The held channel has no entry in views, so views.at() below would throw for it; its
            // record has been checked by now.
            if (key == held)
                continue;
            auto& view = *views.at(key);
            std::vector<std::pair<std::string, double>> shown;
            if (reached)
            {
                shown.push_back({"switch 0", 1.0});
                if (inverted)
                    shown.push_back({"switch 4", 1.0});
                shown.push_back({"pan", pan});
                shown.push_back({"send 1", send});
            }
            EXPECT_EQ(view.shown, shown) << "each reached view is shown what the model set";
            // The switches are checked in the engine after a publish here, so the test does not
            // say whether the spread alone would have carried them there.
            model.publishChannel(view);
            EXPECT_EQ(view.running.engineChannel().mute.load(), reached) << "heard from the next block";
            EXPECT_EQ(view.running.engineChannel().polarity.load(), inverted);
        }
        // Audio 1 was not muted by the test itself, so a mute found on it could only come from the
        // spread reaching its own source.
        EXPECT_FALSE(model.channelState(audio, 1)->mute)
            << "the spread leaves the channel itself to its own control";
    }
}

namespace
{
/** Counts the model's notices of each channel's change. */
struct ChangeCount : MixerModel::Listener
{
    // Registers itself with the model and leaves again in the destructor, so the model must
    // outlive the counter. Tests create it once their set-up is done, so that earlier changes are
    // not counted.
    explicit ChangeCount(MixerModel& m) : model(m) { model.addListener(this); }
    ~ChangeCount() override { model.removeListener(this); }
    void mixerChannelChanged(int type, int number) override { ++counts[{type, number}]; }
    // Looks before it reads, so a channel nobody reported gives 0; at() alone would throw for it.
    int of(Key key) const { return counts.count(key) != 0 ? counts.at(key) : 0; }
    MixerModel& model;
    std::map<Key, int> counts;
};

/** A view that notes the pan widths, send mutes and levels, input gains and filters the model asked
    it to show. */
struct ShapeView : PlayingView
{
    using PlayingView::PlayingView;
    // One call leaves two entries, the width and then the mode, and the expected lists below have
    // to name both in that order.
    void showPanWidth(double width, bool stereo) override
    {
        shown.push_back({"width", width});
        shown.push_back({"stereo", stereo ? 1.0 : 0.0});
    }
    void showSendMute(int slot, bool muted) override
    {
        shown.push_back({"send mute " + std::to_string(slot), muted ? 1.0 : 0.0});
    }
    void showSendLevel(int slot, double db) override
    {
        shown.push_back({"send " + std::to_string(slot), db});
    }
    void showSendPre(int slot, bool pre) override
    {
        shown.push_back({"send pre " + std::to_string(slot), pre ? 1.0 : 0.0});
    }
    void showMeterSource(int source) override { shown.push_back({"meter", source}); }
    void showInputGain(double db) override { shown.push_back({"gain", db}); }
    // Both filters come in one call, high-pass first. The expected lists therefore hold two
    // entries even where just one filter changed.
    void showFilters(double highPassHz, double lowPassHz) override
    {
        shown.push_back({"hpf", highPassHz});
        shown.push_back({"lpf", lowPassHz});
    }
    std::vector<std::pair<std::string, double>> shown;
};
} // namespace

TEST(MixerChannel, ResetsPanWidthsAndModesSendMutesGainsAndFiltersSpreadAsTheModelsOperations)
{
    constexpr int group = (int) ChannelType::group;
    const Key a1{audio, 1}, a2{audio, 2}, a3{audio, 3}, g1{group, 1}, held{audio, 4};
    struct Case
    {
        const char* what;
        std::vector<Key> selected;
        bool grouped, groupOff;
        /** The channels the spread reaches; audio 1 is the one the user changed. */
        std::vector<Key> reached;
    } const cases[] = {
        {"nothing selected, no group", {}, false, false, {}},
        {"audio 1 and 2 selected", {a1, a2}, false, false, {a2}},
        {"audio 2 and 3 selected, 1 not", {a2, a3}, false, false, {}},
        {"a group of audio 1, 3, 4 and the group channel", {}, true, false, {a3, g1, held}},
        {"that group switched off", {}, true, true, {}},
        {"a selection and the group together", {a1, a2}, true, false, {a2, a3, g1, held}},
    };
    /** Each channel's start: pan, Stereo Pan or not, width, input gain, send 2's level, the filters. */
    struct Start
    {
        double pan;
        bool stereo;
        double width, gain, send, hpf, lpf;
    };
    // The starts are picked to meet limits. With a width move of -30, 40 becomes 10 and 10 stops
    // at 0. With a gain move of 4.5, 4 stops at 6, -3 becomes 1.5 and -24 becomes -19.5. A
    // high-pass at 3000 pushes a2's low-pass from 2000 up to 3000.
    const std::map<Key, Start> starts{{a1, {10.0, false, 100.0, 0.0, -20.0, 20.0, 20000.0}},
                                      {a2, {-20.0, true, 40.0, -3.0, -5.0, 80.0, 2000.0}},
                                      {a3, {90.0, false, 100.0, 4.0, 0.0, 20.0, 20000.0}},
                                      {g1, {0.0, true, 10.0, 0.0, -30.0, 300.0, 8000.0}},
                                      {held, {-100.0, false, 100.0, -24.0, 12.0, 20.0, 12000.0}}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        EngineRig rig;
        MixerModel model;
        ASSERT_TRUE(model.setChannelRecord(channelRecord(audio, 4, "held")));
        std::map<Key, std::unique_ptr<ShapeView>> views;
        for (const Key key : {a1, a2, a3, g1})
            views[key] = std::make_unique<ShapeView>(model, key, &rig.engine);
        auto settingsOf = [&](Key key) { return *model.channelSettings(key.first, key.second); };
        for (const auto& [key, start] : starts)
        {
            auto settings = settingsOf(key);
            settings.panValue = start.pan;
            // Mode 1 stands for Stereo Pan and mode 0 for the plain pan, as the checks on panMode
            // below also read it.
            settings.panMode = start.stereo ? 1 : 0;
            settings.panWidth = start.width;
            settings.inputGain = start.gain;
            settings.sendLevel[2] = start.send;
            settings.hpf = start.hpf;
            settings.lpf = start.lpf;
            startWith(model, views, key, settings);
        }
        if (c.grouped)
            groupAsDrums(model, c.groupOff, {a1, a3, g1, held});
        for (const auto& [type, number] : c.selected)
            model.setSelected(type, number, true);
        for (auto& [key, view] : views)
        {
            model.publishChannel(*view);
            view->shown.clear();
        }

        model.spreadPanMode(audio, 1, true);
        // The mode is spread before the width on purpose: a3 and the held channel are not in
        // Stereo Pan at first, and the width move is worked out from the width that the switch
        // leaves behind.
        model.spreadPanWidthMove(audio, 1, -30.0);
        model.spreadSendMute(audio, 1, 1, true);
        // Mute, reset and pre go to slots 1, 2 and 3, so a write to the wrong slot cannot be
        // hidden by another of these operations.
        model.spreadSendReset(audio, 1, 2);
        model.spreadSendPre(audio, 1, 3, true);
        model.spreadMeterSource(audio, 1, 0);
        model.spreadInputGainMove(audio, 1, 4.5);
        model.spreadFilter(audio, 1, 0, 3000.0);
        for (const Key key : {a2, a3, g1, held})
        {
            SCOPED_TRACE(std::to_string(key.first) + "/" + std::to_string(key.second));
            const bool reached = std::find(c.reached.begin(), c.reached.end(), key) != c.reached.end();
            const bool input = key.first != group;
            const auto& start = starts.at(key);
            const auto settings = settingsOf(key);
            // Switching to Stereo Pan opens the width before the move takes it in.
            const double opened = start.stereo ? start.width : 100.0;
            // For a3 the width goes from 100 to 70. For a2, in Stereo Pan already, the switch
            // keeps 40 and the move makes it 10.
            const double width = reached ? juce::jmax(0.0, opened - 30.0) : start.width;
            const double gain = reached && input ? juce::jmin(6.0, start.gain + 4.5) : start.gain;
            const double send = reached ? -96.0 : start.send;
            const double hpf = reached ? 3000.0 : start.hpf;
            const double lpf = reached ? juce::jmax(3000.0, start.lpf) : start.lpf;
            // The condition groups as (reached || start.stereo) ? 1 : 0, so a channel that started
            // in Stereo Pan keeps mode 1 even when the spread passes it by.
            EXPECT_EQ(settings.panMode, reached || start.stereo ? 1 : 0);
            EXPECT_EQ(settings.panWidth, width);
            EXPECT_EQ(settings.sendMuted[1], reached);
            EXPECT_EQ(settings.sendLevel[2], send);
            EXPECT_EQ(settings.sendPre[3], reached);
            EXPECT_EQ(settings.meterSrc, reached ? 0 : 2) << "the meter point";
            EXPECT_EQ(settings.inputGain, gain) << "only a channel with an input takes the input gain";
            EXPECT_EQ(settings.hpf, hpf);
            EXPECT_EQ(settings.lpf, lpf) << "the low-pass never stands below the high-pass";
            EXPECT_EQ(settings.panValue, start.pan) << "the pan itself stays";
            if (key == held)
                continue;
            auto& view = *views.at(key);
            std::vector<std::pair<std::string, double>> shown;
            if (reached)
            {
                // Width and mode appear twice because two operations show them: the switch to
                // Stereo Pan with the opened width, then the move with the narrowed one. For a2
                // that is 40 and then 10.
                shown = {{"width", opened},    {"stereo", 1.0},   {"width", width},    {"stereo", 1.0},
                         {"send mute 1", 1.0}, {"send 2", -96.0}, {"send pre 3", 1.0}, {"meter", 0.0}};
                if (input)
                    shown.push_back({"gain", gain});
                shown.push_back({"hpf", hpf});
                shown.push_back({"lpf", lpf});
            }
            EXPECT_EQ(view.shown, shown) << "each reached view is shown what the model set";
            const auto& engine = view.running.engineChannel();
            // Read before the publish that follows, unlike the send mute, the gain and the
            // filters, which are checked after it.
            EXPECT_EQ(engine.meterSource.load(), reached ? 0 : 2) << "the meter point is heard at once";
            model.publishChannel(view);
            EXPECT_EQ(engine.sendMuted[1].load(), reached) << "heard as the channel is published";
            EXPECT_FLOAT_EQ(engine.inputGainTarget.load(), ChannelEngine::gainOf(gain));
            EXPECT_FLOAT_EQ(engine.highPassHz.load(), (float) hpf);
            EXPECT_FLOAT_EQ(engine.lowPassHz.load(), (float) lpf);
        }
        // Audio 1 is the source of every spread above. Its mode, high-pass and send mute must
        // still be at their starts, since the control the user moved looks after the source.
        const auto own = settingsOf(a1);
        EXPECT_EQ(own.panMode, 0) << "the spread leaves the channel itself to its own control";
        EXPECT_EQ(own.hpf, 20.0);
        EXPECT_FALSE(own.sendMuted[1]);

        // The resets, and a fader level that reaches the channel itself too.
        model.spreadPanReset(audio, 1, true);
        // Only channels with an input go back to 0 dB here; a group channel that is reached keeps
        // its starting gain.
        model.spreadInputGainReset(audio, 1);
        model.spreadFaderLevel(audio, 1, -12.04);
        // Here the source is included, unlike in the spreads above: -12.04 lands on the step of
        // -12.0 for audio 1 as well as for the reached channels. Its pan of 10 stays, so the pan
        // reset did leave it out.
        EXPECT_EQ(settingsOf(a1).fader, -12.0);
        EXPECT_EQ(settingsOf(a1).panValue, starts.at(a1).pan);
        for (const Key key : {a2, a3, g1, held})
        {
            SCOPED_TRACE(std::to_string(key.first) + "/" + std::to_string(key.second));
            const bool reached = std::find(c.reached.begin(), c.reached.end(), key) != c.reached.end();
            const auto& start = starts.at(key);
            const auto settings = settingsOf(key);
            EXPECT_EQ(settings.panValue, reached ? 0.0 : start.pan);
            // The pan reset was called with true, and with that a reached channel's width is
            // expected back at 100 along with its pan at 0.
            EXPECT_EQ(settings.panWidth, reached ? 100.0 : start.width);
            EXPECT_EQ(settings.inputGain, reached && key.first != group ? 0.0 : start.gain);
            EXPECT_EQ(settings.fader, reached ? -12.0 : 0.0);
        }
    }
}

TEST(MixerChannel, ALearnedValueIsTheModelsOperationOnThatChannelWithOrWithoutAView)
{
    // Controller values run from 0 to 127 over the control's range. For the gain, -24 + 30 * 64 /
    // 127 is -8.88, held as -8.9. The pan's centre is exact: 64 must give 0, where a straight -100
    // + 200 * 64 / 127 would round to 1.
    struct Case
    {
        const char* control;
        int value;
        /** What the channel holds then. */
        std::function<double(const ChannelSettings&)> read;
        double expected;
        /** What the view was shown, when it is one. */
        std::vector<std::pair<std::string, double>> shown;
        /** The notices the listeners have of it for a shown channel: a pan is its plain state as well
            as its record, and they hear of both; of a channel without a view they hear once. */
        int notices = 1;
    };
    const auto pan = [](const ChannelSettings& s) { return s.panValue; };
    const auto gain = [](const ChannelSettings& s) { return s.inputGain; };
    const auto send1 = [](const ChannelSettings& s) { return s.sendLevel[1]; };
    const auto hpf = [](const ChannelSettings& s) { return s.hpf; };
    const auto lpf = [](const ChannelSettings& s) { return s.lpf; };
    // The pan rows expect an empty list because ShapeView does not note pans, not because the pan
    // would go unshown. In the filter rows, one filter that passes the other takes it along: a
    // high-pass at 20000 lifts the low-pass from 10000, and a low-pass at 20 pulls the high-pass
    // down from 100.
    const std::vector<Case> cases{
        {"pan", 0, pan, -100.0, {}, 2},
        {"pan", 64, pan, 0.0, {}, 2},
        {"pan", 127, pan, 100.0, {}, 2},
        {"pan", 96, pan, 51.0, {}, 2},
        {"gain", 0, gain, -24.0, {{"gain", -24.0}}},
        {"gain", 127, gain, 6.0, {{"gain", 6.0}}},
        {"gain", 64, gain, -8.9, {{"gain", -8.9}}},
        {"send1", 127, send1, 12.0, {{"send 1", 12.0}}},
        {"send1", 0, send1, -96.0, {{"send 1", -96.0}}},
        {"hpf", 127, hpf, 20000.0, {{"hpf", 20000.0}, {"lpf", 20000.0}}},
        {"hpf", 64, hpf, 1034.0, {{"hpf", 1034.0}, {"lpf", 10000.0}}},
        {"lpf", 0, lpf, 20.0, {{"hpf", 20.0}, {"lpf", 20.0}}},
    };
    for (const bool shownChannel : {true, false})
        for (const auto& c : cases)
        {
            SCOPED_TRACE(std::string(c.control) + " " + std::to_string(c.value) +
                         (shownChannel ? ", shown" : ", no view"));
            EngineRig rig;
            MixerModel model;
            ModelSnapshots snapshots(model);
            // The undo controller is given the model and its snapshots, both declared before it,
            // so it is destroyed first.
            MixerUndoController undo(model, snapshots);
            // The history's clock is the test's, moved by hand.
            juce::uint32 now = 1000;
            auto& clock = undo.getHistory().clock;
            // The three clocks capture now by reference, so adding to now moves them together and
            // no real time has to pass.
            clock.millis = [&now] { return now; };
            clock.preciseMillis = [&now] { return (double) now; };
            clock.wallMillis = [&now] { return (juce::int64) 1'700'000'000'000 + now; };
            // Away from every value a case sets.
            ChannelSettings start;
            start.panValue = 30.0;
            start.inputGain = 3.0;
            start.sendLevel[1] = 0.0;
            start.hpf = 100.0;
            start.lpf = 10000.0;
            std::unique_ptr<ShapeView> view;
            if (shownChannel)
            {
                view = std::make_unique<ShapeView>(model, Key{audio, 1}, &rig.engine);
                model.editShownValues(*view).settings = start;
                model.viewRecordEdited(*view);
            }
            else
                ASSERT_TRUE(model.setChannelRecord(channelRecord(audio, 1, "held", start)));
            // The second one is selected with it: a learned value is its own channel's alone.
            ASSERT_TRUE(model.setChannelRecord(channelRecord(audio, 2, "other")));
            // Were the learned value spread like a fader move, the selection of both channels
            // would carry it to audio 2. That channel's settings and its count of notices are
            // checked for exactly this.
            model.setSelected(audio, 1, true);
            model.setSelected(audio, 2, true);
            const auto other = *model.channelSettings(audio, 2);
            // Pending notices from the set-up are delivered before the counter exists, and the
            // history is restarted from here. Without these two steps the set-up would show up in
            // the counts of notices and of undo steps.
            model.deliverChannelChanges();
            undo.resetMixerHistory();
            ChangeCount told(model);

            // As a learned control comes: an edit of the user's without a mouse press.
            now += 100;
            // Tells the history, by the test's own wall clock, that an edit came without the
            // mouse, before the value itself changes.
            undo.getHistory().noteEditWithoutMouse(clock.wallMillis());
            EXPECT_TRUE(model.setChannelLearnedValue(audio, 1, c.control, c.value));
            // Notices are counted after this delivery, so changes that wait in the model are
            // included in the count.
            model.deliverChannelChanges();
            EXPECT_NEAR(c.read(*model.channelSettings(audio, 1)), c.expected, 1e-9);
            EXPECT_EQ(*model.channelSettings(audio, 2), other) << "no spread";
            // A shown channel gives the row's number of notices, which is 2 for a pan. A held one
            // gives 1 whatever the control, so the row's number is not used for it.
            EXPECT_EQ(told.of({audio, 1}), shownChannel ? c.notices : 1) << "the listeners hear of it";
            EXPECT_EQ(told.of({audio, 2}), 0);
            if (view != nullptr)
                EXPECT_EQ(view->shown, c.shown) << "the view is only shown what the model holds";
            // Twenty checks 100 ms apart cover two seconds of the test's clock, which gives the
            // history time to take the change in and would also show a second step if one
            // followed.
            for (int check = 0; check < 20; ++check)
            {
                now += 100;
                undo.checkMixerChanges();
            }
            // The size is counted from the reset above: the starting state and the one step of the
            // learned value make 2.
            EXPECT_EQ(undo.getHistory().size(), 2) << "one step of the undo history";
        }

    // A fresh model for the names and numbers that do not fit. Unknown channels and controls
    // return false, whereas a send slot past the last returns true and must leave the settings
    // untouched.
    MixerModel model;
    ASSERT_TRUE(model.setChannelRecord(channelRecord(audio, 1, "held")));
    EXPECT_FALSE(model.setChannelLearnedValue(audio, 2, "pan", 64)) << "no such channel";
    EXPECT_FALSE(model.setChannelLearnedValue(audio, 1, "volume", 64)) << "no such control";
    EXPECT_FALSE(model.setChannelLearnedValue(audio, 1, "sendx", 64));
    const auto before = *model.channelSettings(audio, 1);
    EXPECT_TRUE(model.setChannelLearnedValue(audio, 1, "send4", 127)) << "a slot past the last is taken";
    EXPECT_EQ(*model.channelSettings(audio, 1), before) << "and ignored";
    EXPECT_FALSE(model.setChannelFilter(audio, 1, 2, 100.0));
    // Not-a-number compares false with everything, so ordinary limit checks can let it through; it
    // has to be refused outright.
    EXPECT_FALSE(model.setChannelFilter(audio, 1, 0, std::nan("")));
}

namespace
{
/** A view with no strip that plays its channel and notes what the model has it show of its slots:
    whether the old effect was still there as the model let the view go of it. */
struct ChoosingView : PlayingView
{
    using PlayingView::PlayingView;
    void showInsertLeaving(int slot) override
    {
        // Looks into the running channel at the moment of the call. This records the order of
        // events: true means that the old effect was still in its slot when the view was told.
        leaving.push_back({slot, running.insertEffects()[(size_t) slot] != nullptr});
    }
    void showInsertChoice(int slot, const MixerModel::InsertChoice& choice) override
    {
        shown.push_back({slot, choice.id});
    }
    std::vector<std::pair<int, bool>> leaving;
    std::vector<std::pair<int, int>> shown;
};

/** The left output's peak once the engine settled on what its channels hold now. */
float settledPeak(EngineRig& rig)
{
    // Puts the engine in order, renders 2048 samples that are thrown away, then takes the peak of
    // the next 1024. Crossfades after a slot change would otherwise end up in the reading.
    rig.order();
    rig.render({}, 2048);
    return peakOf(rig.render({}, 1024)[0]);
}

int typeIn(const MixerChannel& running, int slot)
{
    const auto* effect = running.insertEffects()[(size_t) slot].get();
    // An empty slot gives 0 here, while the record's insertId for an empty slot is 1. Do not
    // compare the two directly.
    return effect != nullptr ? effect->typeId() : 0;
}
} // namespace

TEST(MixerChannel, TheModelMakesTheChosenEffectOfASlotAndTheEngineRunsItWithNoStrip)
{
    EngineRig rig;
    MixerModel model;
    ChoosingView view(model, {audio, 1}, &rig.engine);
    auto& running = view.running;
    playAtUnity(running.engineChannel());
    // Hands the record's slot settings to the running channel and nothing else; the routing and
    // level come from playAtUnity above.
    const auto publish = [&] { running.publishInserts(model.shownValues(view).settings); };
    const float tone = std::pow(10.0f, -18.0f / 20.0f);

    ASSERT_TRUE(model.chooseChannelInsert(audio, 1, 0, EffectTypeId::testTone));
    EXPECT_EQ(typeIn(running, 0), EffectTypeId::testTone) << "made by the model, not by a view";
    EXPECT_EQ(running.engineChannel().inserts[0].load(), running.insertEffects()[0].get());
    EXPECT_EQ(model.shownValues(view).settings.insertId[0], EffectTypeId::testTone);
    EXPECT_EQ(view.shown, (std::vector<std::pair<int, int>>{{0, EffectTypeId::testTone}}));
    // The slot was empty, so the view is told with no effect present. The later change of slot 1
    // expects true, because an effect is leaving there.
    EXPECT_EQ(view.leaving, (std::vector<std::pair<int, bool>>{{0, false}}))
        << "the view is told before the effect comes";
    publish();
    EXPECT_NEAR(settledPeak(rig), tone, 0.02f);

    // A gain stage after the tone, set to -12 dB through the model.
    ASSERT_TRUE(model.chooseChannelInsert(audio, 1, 1, EffectTypeId::utility));
    ASSERT_EQ(typeIn(running, 1), EffectTypeId::utility);
    ASSERT_TRUE(model.setChannelInsertParam(audio, 1, 1, Utility::gain, -12.0));
    // The parameter was set through the model. The level is then compared with the bare tone, so
    // the reading is the gain stage's own -12 dB.
    publish();
    EXPECT_NEAR(20.0f * std::log10(settledPeak(rig) / tone), -12.0f, 0.3f);

    // Changed: the gain stage gives way to a meter, which leaves the level alone.
    auto* gainStage = running.insertEffects()[1].get();
    const int retired = rig.engine.retiredCount();
    view.leaving.clear();
    ASSERT_TRUE(model.chooseChannelInsert(audio, 1, 1, EffectTypeId::meter));
    EXPECT_EQ(typeIn(running, 1), EffectTypeId::meter);
    // The old address is just compared, not read through: by now the effect belongs to the engine,
    // which may let go of it.
    EXPECT_NE(running.insertEffects()[1].get(), gainStage);
    EXPECT_EQ(view.leaving, (std::vector<std::pair<int, bool>>{{1, true}}))
        << "the view is told while the old effect is still there";
    EXPECT_EQ(rig.engine.retiredCount() - retired, 1) << "the gain stage is retired by the engine";
    publish();
    EXPECT_NEAR(settledPeak(rig), tone, 0.02f);

    // The same choice again keeps the effect it has.
    auto* meter = running.insertEffects()[1].get();
    // Choosing what the slot already holds must not build a new effect, or its parameter values
    // and its sound would be lost on a repeated choice.
    ASSERT_TRUE(model.chooseChannelInsert(audio, 1, 1, EffectTypeId::meter));
    EXPECT_EQ(running.insertEffects()[1].get(), meter);

    // Cleared: the tone goes, and so does its slot's record.
    ASSERT_TRUE(model.clearChannelInsert(audio, 1, 0));
    EXPECT_EQ(running.insertEffects()[0], nullptr);
    EXPECT_EQ(running.engineChannel().inserts[0].load(), nullptr);
    // The record marks an empty slot with id 1. Both the running effect and the engine's pointer
    // must be gone too, as each of the three is read separately.
    EXPECT_EQ(model.shownValues(view).settings.insertId[0], 1);
    publish();
    EXPECT_LT(settledPeak(rig), 1.0e-4f);

    EXPECT_FALSE(model.chooseChannelInsert(audio, 1, 0, MixerModel::firstChooserCommandId))
        << "a chooser's command is never a slot's content";
    // The slots run from 0 to 3, so 4 is the first index outside.
    EXPECT_FALSE(model.chooseChannelInsert(audio, 1, 4, EffectTypeId::eq));
    EXPECT_FALSE(model.chooseChannelInsert(audio, 9, 0, EffectTypeId::eq)) << "no such channel";
}

TEST(MixerChannel, AChannelHeldAloneGetsItsChosenEffectWhichMovesWithItsSlotAndPlaysWhereItIsHeard)
{
    EngineRig rig;
    MixerModel model;
    ASSERT_TRUE(model.setChannelRecord(channelRecord(audio, 2, "held")));
    auto* held = model.findChannel(audio, 2);
    ASSERT_NE(held, nullptr);

    // The channel has no view and plays in no engine yet, and still the effect is made in its
    // running channel at once.
    ASSERT_TRUE(model.chooseChannelInsert(audio, 2, 0, EffectTypeId::testTone));
    EXPECT_EQ(typeIn(*held, 0), EffectTypeId::testTone);
    const auto state = model.channelState(audio, 2);
    ASSERT_TRUE(state.has_value());
    // Four slots exist but one entry is expected, so the state lists the filled slots and not the
    // empty ones.
    ASSERT_EQ(state->inserts.size(), 1u);
    EXPECT_EQ(state->inserts[0].typeId, EffectTypeId::testTone) << "the phone hears of the running effect";

    // Swapping with an empty slot amounts to a move. The engine's pointer must follow the owner's
    // slot, or the engine would look for the effect in the old place.
    ASSERT_TRUE(model.swapChannelInserts(audio, 2, 0, 3));
    EXPECT_EQ(typeIn(*held, 0), 0);
    EXPECT_EQ(typeIn(*held, 3), EffectTypeId::testTone) << "the effect moves with its slot";
    EXPECT_EQ(held->engineChannel().inserts[3].load(), held->insertEffects()[3].get());

    // Played in an engine, the effect made while the channel played nowhere is heard.
    held->playIn(&rig.engine);
    playAtUnity(held->engineChannel());
    // Needed after playIn, since the slots' settings are handed over from the record by this call
    // and no view does it for a held channel.
    held->publishInserts(*model.channelSettings(audio, 2));
    EXPECT_NEAR(settledPeak(rig), std::pow(10.0f, -18.0f / 20.0f), 0.02f);

    ASSERT_TRUE(model.clearChannelInsert(audio, 2, 3));
    EXPECT_EQ(held->insertEffects()[3], nullptr);
    // The record says empty as well, so a later load or undo of these settings would not bring the
    // tone back.
    EXPECT_EQ(model.channelSettings(audio, 2)->insertId[3], 1);
    held->publishInserts(*model.channelSettings(audio, 2));
    EXPECT_LT(settledPeak(rig), 1.0e-4f);

    // A hosted plug-in is only chosen: no host makes one for a channel held alone.
    ASSERT_TRUE(model.chooseChannelInsert(audio, 2, 1, EffectTypeId::firstHosted + 5));
    // The record keeps the choice although no effect was made. Code that reads slots must accept
    // an id with no running effect behind it.
    EXPECT_EQ(model.channelSettings(audio, 2)->insertId[1], EffectTypeId::firstHosted + 5);
    EXPECT_EQ(held->insertEffects()[1], nullptr);
    held->stop();
}

TEST(MixerChannel, AShownChannelsSlotsMovedInTheModelKeepTheirEffectsWholeAndAreHeardInTheNewOrder)
{
    EngineRig rig;
    MixerModel model;
    // A view whose showing of the new order does nothing: the effects move with no strip's help.
    PlayingView view(model, {audio, 1}, &rig.engine);
    auto& running = view.running;
    playAtUnity(running.engineChannel());
    // The tone's level through the channel as the model publishes it, in dB.
    const auto heardDb = [&]
    {
        // The whole channel is published here, so the level and routing come from the model too.
        // If nothing is heard the logarithm gives minus infinity, which the ASSERT_GT on unity
        // catches.
        model.publishChannel(view);
        return 20.0f * std::log10(settledPeak(rig));
    };

    // A gain stage at -12 dB ahead of the tone, which it therefore leaves alone; a meter after it.
    ASSERT_TRUE(model.chooseChannelInsert(audio, 1, 0, EffectTypeId::utility));
    ASSERT_TRUE(model.setChannelInsertParam(audio, 1, 0, Utility::gain, -12.0));
    ASSERT_TRUE(model.chooseChannelInsert(audio, 1, 1, EffectTypeId::testTone));
    ASSERT_TRUE(model.chooseChannelInsert(audio, 1, 2, EffectTypeId::meter));
    // The addresses identify the effects through the moves below. An effect made anew with the
    // same type would fail those checks.
    auto* gainStage = running.insertEffects()[0].get();
    auto* source = running.insertEffects()[1].get();
    ASSERT_NE(gainStage, nullptr);
    // The reference is taken with the gain stage ahead of the tone, where it has no effect. That
    // is why a later position behind the tone reads -12 dB against it.
    const float unity = heardDb();
    ASSERT_GT(unity, -40.0f) << "the tone is heard";

    struct Step
    {
        const char* what;
        std::function<bool()> edit;
        int gainAt, toneAt;
        float heard;
    };
    // Slots count from 0 in the calls. The move takes gain, tone, meter to tone, meter, gain, so
    // the gain now follows the tone: -12 dB. The swap of the ends gives gain, meter, tone, and the
    // level is back at 0 dB.
    const std::vector<Step> steps{
        {"moved from slot 1 to 3", [&] { return model.moveChannelInsert(audio, 1, 0, 2); }, 2, 0, -12.0f},
        {"swapped back with slot 1", [&] { return model.swapChannelInserts(audio, 1, 0, 2); }, 0, 2, 0.0f},
    };
    // The steps build on each other: the swap starts from the order that the move left, so they
    // cannot be reordered or run alone.
    for (const auto& step : steps)
    {
        ASSERT_TRUE(step.edit()) << step.what;
        EXPECT_EQ(running.insertEffects()[(size_t) step.gainAt].get(), gainStage) << step.what;
        EXPECT_EQ(running.insertEffects()[(size_t) step.toneAt].get(), source) << step.what;
        EXPECT_EQ(running.engineChannel().inserts[(size_t) step.gainAt].load(), gainStage) << step.what;
        EXPECT_FLOAT_EQ(gainStage->getParam(Utility::gain), -12.0f) << step.what << ": its values go with it";
        EXPECT_EQ(model.shownValues(view).settings.insertId[(size_t) step.gainAt], EffectTypeId::utility)
            << step.what;
        EXPECT_NEAR(heardDb() - unity, step.heard, 0.3f) << step.what;
    }

    // Taken out, the gain stage goes to the engine to be let go of; the tone closes up to slot 2.
    const int retired = rig.engine.retiredCount();
    ASSERT_TRUE(model.removeChannelInsert(audio, 1, 0));
    // Before the removal the order is gain, meter, tone. Taking out the first shifts the others
    // down by one, which puts the tone at index 1.
    EXPECT_EQ(running.insertEffects()[1].get(), source);
    EXPECT_EQ(running.insertEffects()[3], nullptr);
    // One effect more is retired, the gain stage. A tone that was retired and made again during
    // the shift would raise the count further.
    EXPECT_EQ(rig.engine.retiredCount() - retired, 1);
    EXPECT_NEAR(heardDb() - unity, 0.0f, 0.3f);
}

TEST(MixerChannel, TheSlotsBypassAndSoundReachTheEngineInTheModelsPublishWithNoStripTick)
{
    struct Case
    {
        const char* what;
        bool shown;
    };
    for (const auto& c : {Case{"a shown channel", true}, Case{"a channel held alone", false}})
    {
        EngineRig rig;
        MixerModel model;
        // With the engine given to the model, the held channel's running channel is put into it
        // without a view; the ASSERT_EQ on engine() below confirms that for both cases.
        model.useEngine(&rig.engine);
        std::unique_ptr<PlayingView> view;
        if (c.shown)
            view = std::make_unique<PlayingView>(model, Key{audio, 1}, &rig.engine);
        else
            ASSERT_TRUE(model.setChannelRecord(channelRecord(audio, 1, "held")));
        // A shown channel is published through its view, a held one by publishing the whole mixer.
        // The checks that follow are the same, so both ways must reach the same result.
        const auto publish = [&]
        {
            if (view != nullptr)
                model.publishChannel(*view);
            else
                model.publishChannels();
        };
        ASSERT_TRUE(model.chooseChannelInsert(audio, 1, 0, EffectTypeId::testTone)) << c.what;
        auto* running = model.findChannel(audio, 1);
        ASSERT_NE(running, nullptr) << c.what;
        ASSERT_EQ(running->engine(), &rig.engine) << c.what;
        auto& record = running->engineChannel();
        publish();
        EXPECT_TRUE(record.generatesSound.load()) << c.what << ": the tone makes sound of its own";

        // An engine record that strayed from the model's (the record's slot is not bypassed) is
        // set right by the next publish, though nothing in the model changed.
        record.setInsertBypassed(0, true);
        // Nothing changed in the model, yet the slot's bypass is put right. A resting channel's
        // fader gain, by contrast, is left as the engine has it, so the two must not share one
        // early return.
        publish();
        EXPECT_FALSE(record.insertBypassed[0].load()) << c.what;

        ASSERT_TRUE(model.setChannelInsertBypass(audio, 1, 0, true)) << c.what;
        publish();
        // Whether the channel makes sound of its own depends on the bypass as well as on the
        // effect in the slot, so the flag has to be worked out again when a bypass changes.
        EXPECT_FALSE(record.generatesSound.load()) << c.what << ": a bypassed tone is silent";
    }
}

// The session's tick is the one publish of the mixer: a shown channel whose view never ticks (a strip
// scrolled away, a window whose timers stall) is heard as a channel held alone is.
TEST(MixerChannel, OnePublishOfTheModelHandsTheEngineEveryChannelShownOrHeldWithNoViewTicking)
{
    // channel names the record that is listened to, which need not be the one edited: the VCA case
    // moves the aux head's fader and looks at audio 1.
    struct Case
    {
        const char* what;
        Key channel;
        std::function<bool(MixerModel&)> edit;
        std::function<bool(const AudioEngine::Channel&)> heard;
    };
    const Case cases[] = {
        {"a shown channel's mute",
         {audio, 1},
         [](MixerModel& m) { return m.setChannelMute(audio, 1, true); },
         [](const AudioEngine::Channel& e) { return e.mute.load(); }},
        {"a shown channel's input gain",
         {audio, 1},
         [](MixerModel& m) { return m.setChannelInputGain(audio, 1, -6.0); },
         [](const AudioEngine::Channel& e)
         { return std::abs(e.inputGainTarget.load() - ChannelEngine::gainOf(-6.0)) < 1e-6f; }},
        {"a shown VCA head's fader on its shown member",
         {audio, 1},
         [](MixerModel& m) { return m.setChannelFader(aux, 1, -6.0); },
         [](const AudioEngine::Channel& e)
         { return std::abs(e.faderGain.load() - ChannelEngine::faderGain(-6.0)) < 1e-6f; }},
        {"a held channel's mute",
         {audio, 2},
         [](MixerModel& m) { return m.setChannelMute(audio, 2, true); },
         [](const AudioEngine::Channel& e) { return e.mute.load(); }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        EngineRig rig;
        MixerModel model;
        model.useEngine(&rig.engine);
        ASSERT_TRUE(model.setChannelRecord(channelRecord(audio, 2, "held")));
        PlayingView member(model, {audio, 1}, &rig.engine);
        PlayingView head(model, {aux, 1}, &rig.engine);
        // The links are written into the shown values directly, so viewRecordEdited has to follow
        // for both views before the publish. Audio 1 then follows the aux as the head of VCA 1.
        model.editShownValues(member).links.vcaOf = 1;
        model.editShownValues(head).links.vcaHead = true;
        model.editShownValues(head).links.vcaNum = 1;
        model.viewRecordEdited(member);
        model.viewRecordEdited(head);
        // This first publish brings the engine to the starting values. The assertion after it
        // makes sure that the expected value is not there already, which would make the case prove
        // nothing.
        model.publishChannels();
        auto* running = model.findChannel(c.channel.first, c.channel.second);
        ASSERT_NE(running, nullptr);
        ASSERT_FALSE(c.heard(running->engineChannel())) << "the engine holds something else before";

        ASSERT_TRUE(c.edit(model));
        // One call for the whole mixer, without naming a view, must cover shown and held channels
        // and the members below a moved head.
        model.publishChannels();
        EXPECT_TRUE(c.heard(running->engineChannel())) << "heard after one publish, with no view's tick";
    }
}

TEST(MixerChannel, AnInsertChoiceAndItsEffectsValuesSpreadAsTheModelsOperationsToChannelsShownOrNot)
{
    constexpr int instrument = (int) ChannelType::instrument;
    EngineRig rig;
    MixerModel model;
    // The views get no engine: making, placing and spreading effects must work for running
    // channels that play nowhere.
    ChoosingView a1(model, {audio, 1}, nullptr), a2(model, {audio, 2}, nullptr),
        i1(model, {instrument, 1}, nullptr);
    for (const int number : {3, 4})
        ASSERT_TRUE(model.setChannelRecord(channelRecord(audio, number, "held")));
    // Selected with two shown channels and one held alone; the other held one is in its group.
    for (const Key key : {Key{audio, 1}, Key{audio, 2}, Key{instrument, 1}, Key{audio, 3}})
        ASSERT_TRUE(model.setSelected(key.first, key.second, true));
    // Audio 4 is not selected and is reached through the group alone, so the two ways of spreading
    // are both needed to get the counts below.
    groupAsDrums(model, false, {{audio, 1}, {audio, 4}});
    auto& held = *model.findChannel(audio, 3);
    auto& grouped = *model.findChannel(audio, 4);

    ASSERT_TRUE(model.chooseChannelInsert(audio, 1, 0, EffectTypeId::testTone));
    // Four channels follow audio 1: audio 2, audio 3 and the instrument by selection, audio 4 by
    // group. The instrument is left out for slot 0, which makes 3. The spread is a call of its own
    // after the choice.
    EXPECT_EQ(model.spreadInsertChoice(audio, 1, 0, EffectTypeId::testTone), 3)
        << "an instrument's first slot keeps its instrument";
    EXPECT_EQ(a2.shown, (std::vector<std::pair<int, int>>{{0, EffectTypeId::testTone}}));
    EXPECT_TRUE(i1.shown.empty());
    for (auto* running : {&a2.running, &held, &grouped})
        EXPECT_EQ(typeIn(*running, 0), EffectTypeId::testTone) << running->key().second;
    EXPECT_EQ(model.channelSettings(audio, 3)->insertId[0], EffectTypeId::testTone);
    // The return value counts channels that changed. A repeated spread finds the same effect
    // everywhere and gives 0.
    EXPECT_EQ(model.spreadInsertChoice(audio, 1, 0, EffectTypeId::testTone), 0) << "held already";

    ASSERT_TRUE(model.chooseChannelInsert(audio, 1, 1, EffectTypeId::utility));
    // In slot 1 the instrument takes part like the others, so the count is 4.
    EXPECT_EQ(model.spreadInsertChoice(audio, 1, 1, EffectTypeId::utility), 4);
    EXPECT_EQ(typeIn(i1.running, 1), EffectTypeId::utility) << "the instrument's other slots follow";
    ASSERT_TRUE(model.chooseChannelInsert(audio, 4, 1, EffectTypeId::compressor));
    auto& compressor = *grouped.insertEffects()[1];
    // Utility::gain serves here as a mere parameter index into another effect type. The
    // compressor's value at that index is noted so that a spread that ignored the type would show.
    const float compressorValue = compressor.getParam(Utility::gain);

    // The source's gain stage at -12 dB: each target's gain stage takes it, the compressor does not.
    auto& own = *a1.running.insertEffects()[1];
    // The source effect is written to directly and the spread gets the value as an argument, so
    // the spread does not depend on how the source came by it.
    EffectEdit::write(own, Utility::gain, -12.0f);
    model.spreadInsertParam(audio, 1, 1, Utility::gain, -12.0f);
    for (auto* running : {&a2.running, &i1.running, &held})
        EXPECT_FLOAT_EQ(running->insertEffects()[1]->getParam(Utility::gain), -12.0f)
            << running->key().first << running->key().second;
    EXPECT_FLOAT_EQ(compressor.getParam(Utility::gain), compressorValue) << "another effect in that slot";
    // Audio 3 has no view to read its effect back into the record, so the spread must write both
    // the running effect and the stored value.
    EXPECT_DOUBLE_EQ(model.channelSettings(audio, 3)->insertParams[1][(size_t) Utility::gain], -12.0)
        << "the held record follows its effect";

    // Heard where the held channel plays: the tone through its gain stage.
    const float tone = std::pow(10.0f, -18.0f / 20.0f);
    // Up to here the held channel played nowhere. Joining an engine now shows that the effects
    // made and set earlier are the ones heard.
    held.playIn(&rig.engine);
    playAtUnity(held.engineChannel());
    const auto publish = [&] { held.publishInserts(*model.channelSettings(audio, 3)); };
    publish();
    EXPECT_NEAR(20.0f * std::log10(settledPeak(rig) / tone), -12.0f, 0.3f);

    // A bypass of the gain stage reaches it as well, and so does its clearing.
    ASSERT_TRUE(model.setChannelInsertBypass(audio, 1, 1, true));
    // No spread call was made: setting the bypass on audio 1 reaches the selected channels by
    // itself, unlike a choice of effect, which needs spreadInsertChoice.
    EXPECT_TRUE(held.engineChannel().insertBypassed[1].load());
    publish();
    EXPECT_NEAR(settledPeak(rig), tone, 0.02f);
    ASSERT_TRUE(model.clearChannelInsert(audio, 1, 1));
    // Id 1 is the empty slot, so clearing spreads as a choice like any other. The grouped
    // channel's compressor goes too, although it is not the effect that the source had.
    EXPECT_EQ(model.spreadInsertChoice(audio, 1, 1, 1), 4);
    EXPECT_EQ(held.insertEffects()[1], nullptr);
    EXPECT_EQ(grouped.insertEffects()[1], nullptr);
    EXPECT_EQ(model.channelSettings(audio, 3)->insertId[1], 1);

    // A hosted plug-in is chosen for the channels held alone too, which only keep the choice; an
    // instrument's choice for its first slot reaches no other kind of channel.
    const int plugin = EffectTypeId::firstHosted + 2;
    ASSERT_TRUE(model.chooseChannelInsert(audio, 1, 2, plugin));
    // The count includes held channels that get no running plug-in, so it tells how many records
    // took the choice and not how many effects were made.
    EXPECT_EQ(model.spreadInsertChoice(audio, 1, 2, plugin), 4);
    EXPECT_EQ(model.channelSettings(audio, 3)->insertId[2], plugin);
    // Audio 1 and the others are still selected together with the instrument, yet an instrument's
    // first slot spreads to none of them. The tone in audio 3's slot 0 shows that nothing was
    // replaced.
    EXPECT_EQ(model.spreadInsertChoice(instrument, 1, 0, plugin + 1), 0);
    EXPECT_EQ(typeIn(held, 0), EffectTypeId::testTone);
    held.stop();
}

// Guards against a learned mute, bypass or effect parameter that only a strip takes: each is the
// model's operation on the channel, heard in the engine whether a view shows the channel or not.
TEST(MixerChannel, ALearnedOrPhonesEffectParameterMuteOrBypassIsHeardWithTheChannelShownOrNot)
{
    for (const bool shownChannel : {true, false})
    {
        SCOPED_TRACE(shownChannel ? "shown" : "no view");
        EngineRig rig;
        MixerModel model;
        std::unique_ptr<ChoosingView> view;
        if (shownChannel)
            view = std::make_unique<ChoosingView>(model, Key{audio, 1}, &rig.engine);
        else
            ASSERT_TRUE(model.setChannelRecord(channelRecord(audio, 1, "held")));
        // Valid in both branches: the view or the record set above has made the channel, and the
        // same running channel is used to the end.
        auto& running = *model.findChannel(audio, 1);
        // A view brings its channel into the engine by itself; a held channel has to be put there
        // by the test.
        if (!shownChannel)
            running.playIn(&rig.engine);
        ChannelSettings start;
        start.outputId = IoRouting::masterId(1);
        if (view != nullptr)
        {
            model.editShownValues(*view).settings = start;
            model.viewRecordEdited(*view);
        }
        else
            ASSERT_TRUE(model.setChannelSettings(audio, 1, start));
        // A tone of its own in slot 1, a gain stage after it in slot 2.
        ASSERT_TRUE(model.chooseChannelInsert(audio, 1, 0, EffectTypeId::testTone));
        ASSERT_TRUE(model.chooseChannelInsert(audio, 1, 1, EffectTypeId::utility));
        // What a strip's tick does, or the engine side of a channel held alone: the model's values go to
        // the engine.
        juce::uint64 publishes = 0;
        // Publishes the channel in the way that fits it, lets the engine settle and gives the
        // level in dB. Checks made through it are therefore about sound and not about stored
        // values.
        const auto levelDb = [&]
        {
            const auto settings = *model.channelSettings(audio, 1);
            if (view != nullptr)
                model.publishChannel(*view);
            else
                running.publish(settings, {model.channelState(audio, 1)->mute}, ++publishes, {},
                                EffectSwitches::panLawStartDb);
            // Carries the slots' settings over for both kinds of channel, since a held channel's
            // publish above is given the settings without a view to do the rest.
            running.publishInserts(settings);
            // The gain stage glides to a new value over some thousand samples.
            rig.render({}, 8192);
            // The peak is held at 1e-10 or more, which is -200 dB. Silence then gives a finite
            // number that the checks against -150 dB can compare.
            return Signals::db(std::max(settledPeak(rig), 1.0e-10f));
        };
        const double unity = levelDb();
        ASSERT_GT(unity, -30.0) << "the tone is heard";

        // A quarter of the controller's travel: -24 + 48 * 32 / 127 dB, on the parameter's tenths.
        EXPECT_TRUE(model.applyLearnedControl(audio, 1, "fx1/Gain", 32, false));
        EXPECT_NEAR(levelDb() - unity, -11.9, 0.3) << "the gain stage turned down";
        const auto held = model.channelSettings(audio, 1)->insertParams[1];
        // The size is asserted before the index is used, because a record that did not follow the
        // effect could hold fewer values and the read would go past the end.
        ASSERT_GT(held.size(), (size_t) Utility::gain) << "the channel's record holds the effect's values";
        EXPECT_NEAR(held[(size_t) Utility::gain], -11.9, 1e-5);
        // The phone's edit of the same parameter takes the same path.
        EXPECT_NE(model.channelInsertEffect(audio, 1, 1), nullptr) << "the phone's effect window shows it";
        EXPECT_TRUE(model.setChannelInsertParam(audio, 1, 1, Utility::gain, -6.0));
        EXPECT_NEAR(levelDb() - unity, -6.0, 0.3) << "the phone turned the gain stage to -6 dB";
        EXPECT_NEAR(model.channelSettings(audio, 1)->insertParams[1][(size_t) Utility::gain], -6.0, 1e-5);
        // A step of 0 resets the parameter to its default, here 0 dB, instead of leaving it where
        // it is.
        EXPECT_TRUE(model.stepLearnedControl(audio, 1, "fx1/Gain", 0));
        EXPECT_NEAR(levelDb() - unity, 0.0, 0.3) << "and back to its default";

        // The last argument tells a press from a repeat. A press flips the mute whatever value
        // comes with it, so the same 127 mutes here and unmutes two calls later.
        EXPECT_TRUE(model.applyLearnedControl(audio, 1, "mute", 127, true));
        EXPECT_LT(levelDb(), -150.0) << "muted";
        // Returns true because the control exists, but the mute must stay on. If a repeat counted
        // as a press, a held button would flicker.
        EXPECT_TRUE(model.applyLearnedControl(audio, 1, "mute", 127, false)) << "a repeat is no press";
        EXPECT_TRUE(model.channelState(audio, 1)->mute);
        EXPECT_TRUE(model.applyLearnedControl(audio, 1, "mute", 127, true));
        EXPECT_NEAR(levelDb() - unity, 0.0, 0.3);

        EXPECT_TRUE(model.applyLearnedControl(audio, 1, "bypass0", 127, true));
        EXPECT_LT(levelDb(), -150.0) << "the tone's slot bypassed";
        // "bypass0" and "fx0/__bypass" are two names for one switch: the first press turned the
        // bypass on and this one, through the other name, turns it off.
        EXPECT_TRUE(model.applyLearnedControl(audio, 1, "fx0/__bypass", 127, true));
        EXPECT_NEAR(levelDb() - unity, 0.0, 0.3);

        // A control that cannot be found gives false, be it for an empty slot, an unknown
        // parameter or a channel the model does not have.
        EXPECT_FALSE(model.applyLearnedControl(audio, 1, "fx2/Gain", 127, false)) << "an empty slot";
        EXPECT_FALSE(model.applyLearnedControl(audio, 1, "fx1/No such", 127, false));
        EXPECT_FALSE(model.applyLearnedControl(audio, 2, "mute", 127, true)) << "no such channel";
        EXPECT_FALSE(model.stepLearnedControl(audio, 1, "mute", 1)) << "a switch takes no step";
        if (view == nullptr)
            running.stop();
    }
}

namespace
{
/** A channel record's settings that play input pair 1 to the main outputs at 0 dB, with a gain stage at
    `db` stored in the insert slot (none for a negative slot). */
ChannelSettings inputToMain(int slot = -1, double db = 0.0, bool bypassed = false)
{
    auto settings = toMainAtUnity();
    settings.inputId = IoRouting::inputPairId(1);
    // The default slot of -1 gives plain routing without an insert, which the held-channel test
    // uses as its reference.
    if (slot < 0)
        return settings;
    // A temporary effect takes the value and is read back into the settings, so the stored
    // parameters have the layout of the real effect. The effect itself is dropped at the end; the
    // model has to make its own from the record.
    auto stage = createEffect(EffectTypeId::utility);
    EffectEdit::write(*stage, Utility::gain, (float) db);
    InsertRecordWatch::readInto(*stage, settings, slot);
    // The slot's id and bypass are set by hand after the values have been read, so the record
    // names the effect that the values belong to.
    settings.insertId[(size_t) slot] = EffectTypeId::utility;
    settings.insertBypassed[(size_t) slot] = bypassed;
    return settings;
}

juce::var stateWith(const juce::var& record)
{
    juce::Array<juce::var> strips;
    strips.add(record);
    // Handed to a reference-counted juce::var on return, which then owns it.
    auto* state = new juce::DynamicObject();
    state->setProperty("strips", strips);
    return juce::var(state);
}
} // namespace

// Guards against a channel without a strip whose record names a built-in insert playing without it:
// the model makes the effect with its stored values and places it as the record is set, with nothing
// that shows the channel and no tick of anything.
TEST(MixerChannel, AHeldChannelPlaysTheInsertItsRecordNamesWithItsStoredValuesAsTheRecordIsSet)
{
    constexpr double rate = 48000.0, toneHz = 750.0; // whole cycles in every block
    constexpr float amplitude = 0.1f;
    // Longer than in the fader test: half of it, 8192 samples, passes before measuring starts,
    // which leaves a gain stage time to reach its value.
    constexpr int total = 16384;
    const auto tone = Signals::sine(toneHz, rate, total, amplitude);
    const auto heldRecord = [](int number, const ChannelSettings& settings)
    { return channelRecord(audio, number, "held " + juce::String(number), settings); };
    struct Case
    {
        const char* what;
        /** Gives channel audio 1's record a gain stage at -12 dB, or one bypassed. */
        std::function<void(MixerModel&, MixerUndoController&)> give;
        int slot;
        // The level relative to the same channel without an insert: -12 where the gain stage
        // sounds, 0 where its slot is bypassed.
        double expectedDb;
    };
    // Each row is another way for a record to reach the model, and the slots differ so that a
    // fixed slot cannot pass them all. An ASSERT that fails inside one of these lambdas leaves the
    // lambda only; the test carries on to the checks below.
    const std::vector<Case> cases = {
        {"an opened state",
         [&](MixerModel& m, MixerUndoController&)
         { m.applyState(stateWith(heldRecord(1, inputToMain(1, -12.0)))); },
         1, -12.0},
        {"an opened state, bypassed",
         [&](MixerModel& m, MixerUndoController&)
         { m.applyState(stateWith(heldRecord(1, inputToMain(1, -12.0, true)))); },
         1, 0.0},
        {"its settings set",
         [](MixerModel& m, MixerUndoController&)
         { ASSERT_TRUE(m.setChannelSettings(audio, 1, inputToMain(2, -12.0))); },
         2, -12.0},
        {"an undo",
         [&](MixerModel& m, MixerUndoController& undo)
         {
             // The history is reset after the state with the gain stage is in, so the one step to
             // undo is the clearing of the slot. Undoing it must make the effect again, since the
             // cleared one has left the slot.
             m.applyState(stateWith(heldRecord(1, inputToMain(0, -12.0))));
             undo.resetMixerHistory();
             ASSERT_TRUE(m.clearChannelInsert(audio, 1, 0));
             undo.noteMixerChange();
             undo.undoMixer();
         },
         0, -12.0},
        {"a move of the slot",
         [&](MixerModel& m, MixerUndoController&)
         {
             // The record arrives with the effect in slot 2 and the move takes it to slot 0, so
             // this row covers a placement followed by a move.
             m.applyState(stateWith(heldRecord(1, inputToMain(2, -12.0))));
             ASSERT_TRUE(m.moveChannelInsert(audio, 1, 2, 0));
         },
         0, -12.0},
        {"a pasted channel",
         [&](MixerModel& m, MixerUndoController&)
         {
             // The clipboard's record is that of audio 2, but it is pasted onto audio 1. The
             // effect must appear in the running channel of audio 1.
             m.channelClipboard() = {heldRecord(2, inputToMain(3, -12.0)), audio, true};
             ASSERT_TRUE(m.pasteChannelClipboard(audio, 1));
         },
         3, -12.0},
        {"a copied insert",
         [&](MixerModel& m, MixerUndoController&)
         {
             // The copy has a real source this time: audio 2 is held with its own effect, and
             // audio 1 must get one of its own with the same stored value.
             ASSERT_TRUE(m.setChannelRecord(heldRecord(2, inputToMain(0, -12.0))));
             ASSERT_EQ(m.copyChannelInsert({audio, 2}, 0, {audio, 1}, 0, false), 0);
         },
         0, -12.0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        EngineRig rig(128, rate, 4, 4);
        MixerModel model;
        ModelSnapshots snapshots(model);
        MixerUndoController undo(model, snapshots);
        ASSERT_TRUE(model.setChannelRecord(heldRecord(1, inputToMain())));
        auto* held = model.findChannel(audio, 1);
        ASSERT_NE(held, nullptr);
        // Put into the engine before the record is given, so an effect that comes later has to be
        // placed into a channel that already plays.
        held->playIn(&rig.engine);
        // The routing and level of the record, as the engine side of a channel held alone hands them.
        playAtUnity(held->engineChannel(), inputToMain());
        // Orders the engine and measures the tone on the left, but publishes nothing. The effect
        // must be in place already when this is called.
        const auto levelDb = [&]
        {
            rig.order();
            const auto out = rig.render({tone, tone}, total);
            const double a = Signals::amplitudeAt(out[0], toneHz, rate, total / 2, total / 2);
            return a < 1e-6 ? -200.0 : Signals::db(a / amplitude);
        };
        // Measured before the case runs, with no insert in the record. Pan and routing gains are
        // the same in both readings and cancel out in the difference.
        const double unity = levelDb();
        ASSERT_GT(unity, -10.0) << "the input tone reaches the main outputs";

        c.give(model, undo);
        // The running channel must survive the change of its record. A new one would not be in the
        // engine and the output would fall silent.
        ASSERT_EQ(model.findChannel(audio, 1), held) << "the same running channel plays on";
        EXPECT_EQ(typeIn(*held, c.slot), EffectTypeId::utility) << "made by the model with no view";
        // The engine's pointer and the owning slot must name the same effect; otherwise the engine
        // would run an effect that the channel does not own.
        EXPECT_EQ(held->engineChannel().inserts[(size_t) c.slot].load(),
                  held->insertEffects()[(size_t) c.slot].get());
        EXPECT_NEAR(levelDb() - unity, c.expectedDb, 0.05) << "heard at once with its stored values";
        held->stop();
    }
}
