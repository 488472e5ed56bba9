// A channel the mixer model holds alone and one a view shows take the model's edits alike, and a channel
// keeps its values as it comes to be shown and goes back to being held.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <unordered_set>
#include <vector>

#include "effects/framework/EffectEdit.h"
#include "effects/framework/EffectTypes.h"
#include "effects/framework/InsertEffect.h"
#include "engine/IoRouting.h"
#include "mixer/ChannelKeyCommands.h"
#include "mixer/MixerChannel.h"
#include "mixer/MixerModel.h"
#include "support/EngineRig.h"
#include "support/MixerEvents.h"
#include "support/RunningChannelView.h"

namespace
{
using Key = MixerModel::ChannelKey;
constexpr int audio = (int) ChannelType::audio;
constexpr int instrument = (int) ChannelType::instrument;
constexpr int aux = (int) ChannelType::aux;
constexpr int group = (int) ChannelType::group;
constexpr int master = (int) ChannelType::master;
const Key edited{audio, 1};
const Key vcaHead{aux, 1};

/** A record as a strip stores it. */
juce::var storedRecord(Key key, const juce::String& name, const ChannelSettings& settings,
                       const ChannelLinks& links = {})
{
    MixerModel::ShownValues values;
    values.basics.name = name;
    values.links = links;
    return MixerModel::shownRecordOf(key, values, settings);
}

/** The mixer of every case: the edited channel at that fader level, playing its input to the first
    Master and sending to a bus, and a VCA head down 4 dB. */
juce::var startingState(double faderDb)
{
    ChannelSettings own;
    own.fader = faderDb;
    own.inputId = IoRouting::inputPairId(1);
    own.outputId = IoRouting::masterId(1);
    own.sendId[0] = IoRouting::sendIdForBus(2);
    own.sendLevel[0] = -20.0;
    ChannelSettings head;
    head.outputId = IoRouting::masterId(1);
    head.fader = -4.0;
    ChannelLinks headLinks;
    headLinks.vcaHead = true;
    headLinks.vcaNum = 1;
    juce::Array<juce::var> strips;
    strips.add(storedRecord(edited, "Vocal", own));
    strips.add(storedRecord(vcaHead, "VCA 1", head, headLinks));
    auto* state = new juce::DynamicObject();
    state->setProperty("strips", strips);
    return juce::var(state);
}

/** A record's text with every object's keys in one order, so that records written in different orders
    compare by what they say. */
juce::var sortedKeys(const juce::var& value)
{
    if (const auto* list = value.getArray())
    {
        juce::Array<juce::var> sorted;
        for (const auto& item : *list)
            sorted.add(sortedKeys(item));
        return sorted;
    }
    auto* object = value.getDynamicObject();
    if (object == nullptr)
        return value;
    std::vector<juce::Identifier> names;
    for (const auto& entry : object->getProperties())
        names.push_back(entry.name);
    std::sort(names.begin(), names.end(),
              [](const juce::Identifier& a, const juce::Identifier& b)
              { return a.toString() < b.toString(); });
    auto* copy = new juce::DynamicObject();
    for (const auto& name : names)
        copy->setProperty(name, sortedKeys(object->getProperty(name)));
    return juce::var(copy);
}

juce::String recordText(const juce::var& record)
{
    return juce::JSON::toString(sortedKeys(record), true);
}

/** What the engine plays of a channel, as text for a readable comparison. */
juce::String engineText(const MixerChannel& running)
{
    const auto& e = running.engineChannel();
    juce::String text;
    text << "in " << e.inputId.load() << " out " << e.outputId.load() << " fader " << e.faderGain.load()
         << " high-pass " << e.highPassHz.load() << " mute " << (int) e.mute.load() << " polarity "
         << (int) e.polarity.load() << " gain " << e.inputGainTarget.load() << " pan";
    for (const auto& p : e.panMatrixA)
        text << " " << p.load();
    for (size_t s = 0; s < e.sendTargets.size(); ++s)
        text << " send " << e.sendTargets[s].load() << "@" << e.sendGains[s].load();
    for (size_t s = 0; s < e.inserts.size(); ++s)
    {
        const auto* effect = e.inserts[s].load();
        text << " insert " << (effect != nullptr ? effect->typeId() : 0) << "/"
             << (int) e.insertBypassed[s].load();
    }
    return text;
}

/** A state's channels shown by views of the test's own, each playing its channel as a strip does. */
struct TestViews : MixerModel::StateViews
{
    TestViews(MixerModel& model, AudioEngine& engine) : mixer(model), playing(engine) {}
    std::unordered_set<const MixerModel::ChannelView*>
    showStateChannels(const std::vector<Key>& keys) override
    {
        std::unordered_set<const MixerModel::ChannelView*> made;
        for (const auto& key : keys)
            if (std::none_of(views.begin(), views.end(), [&key](const auto& v) { return v->key == key; }))
            {
                views.push_back(std::make_unique<RunningChannelView>(mixer, key, &playing));
                made.insert(views.back().get());
            }
        return made;
    }
    MixerModel& mixer;
    AudioEngine& playing;
    std::vector<std::unique_ptr<RunningChannelView>> views;
};

/** A mixer on an engine with the starting state, its channels held alone or shown by views. */
struct Mixer
{
    explicit Mixer(bool shown, double faderDb = 0.0) : Mixer(shown, startingState(faderDb)) {}
    Mixer(bool shown, const juce::var& state)
    {
        model.useEngine(&rig.engine);
        model.applyState(state, shown ? &views : nullptr);
    }
    ~Mixer()
    {
        views.views.clear();
        model.useEngine(nullptr);
    }
    /** What a strip's tick and the session's tick hand the engine. */
    void publish()
    {
        for (const auto& view : views.views)
            model.publishChannel(*view);
        model.publishChannels();
    }
    juce::String engineState(Key key = edited)
    {
        publish();
        const auto* running = model.findChannel(key.first, key.second);
        return running != nullptr ? engineText(*running) : juce::String("no running channel");
    }
    juce::String record(Key key = edited) { return recordText(model.channelRecord(key.first, key.second)); }
    /** The record as it is written, keys in its own order. */
    juce::String storedText()
    {
        return juce::JSON::toString(model.channelRecord(edited.first, edited.second));
    }

    EngineRig rig;
    MixerModel model;
    TestViews views{model, rig.engine};
};

/** A compressor as a record stores it, with every parameter. */
MixerModel::InsertChoice storedCompressor()
{
    return {.id = EffectTypeId::compressor,
            .params = {-24.0, 4.0, 6.0, 10.0, 120.0, 0.0, 100.0, 20.0, 0.0, 0.0},
            .np = 10};
}

using Edit = std::function<void(MixerModel&)>;
struct Case
{
    const char* what;
    Edit edit;
    /** Whether the engine plays the channel otherwise after the edit. */
    bool heard = true;
    /** Whether a shown channel takes it in the one place a held one does; the insert operations hand
        a shown channel's slots to its view on a way of their own. */
    bool onePath = true;
    /** The edited channel's fader level as the mixer starts. */
    double startingFader = 0.0;
};

const std::vector<Case>& edits()
{
    static const std::vector<Case> cases = {
        {"a fader", [](MixerModel& m) { EXPECT_TRUE(m.setChannelFader(audio, 1, -7.5)); }},
        {"a fader set to its tenth from a level between the fader's tenths",
         [](MixerModel& m)
         {
             EXPECT_TRUE(m.setChannelFader(audio, 1, -7.5));
             EXPECT_EQ(m.channelSettings(audio, 1)->fader, -7.5) << "the remote's level to the nearest tenth";
         },
         // A stored level need not be on the fader's steps: a typed one is only limited.
         true, true, -7.53},
        {"a pan", [](MixerModel& m) { EXPECT_TRUE(m.setChannelPan(audio, 1, -40.0)); }},
        {"a send's level", [](MixerModel& m) { EXPECT_TRUE(m.setChannelSendLevel(audio, 1, 0, -6.5)); }},
        {"a new built-in effect chosen with no stored values",
         [](MixerModel& m) { EXPECT_TRUE(m.chooseChannelInsert(audio, 1, 0, EffectTypeId::compressor)); },
         true, false},
        {"an insert choice with its values",
         [](MixerModel& m) { EXPECT_TRUE(m.setChannelInsert(audio, 1, 0, storedCompressor())); }, true,
         false},
        {"the same effect chosen again after an edit of it",
         [](MixerModel& m)
         {
             EXPECT_TRUE(m.chooseChannelInsert(audio, 1, 0, EffectTypeId::compressor));
             m.deliverChannelChanges();
             EXPECT_TRUE(m.setChannelInsertParam(audio, 1, 0, 0, -30.0));
             m.deliverChannelChanges();
             EXPECT_TRUE(m.chooseChannelInsert(audio, 1, 0, EffectTypeId::compressor));
         },
         true, false},
        {"a group link",
         [](MixerModel& m)
         {
             auto links = m.channelLinks(audio, 1).value_or(ChannelLinks{});
             links.group = 3;
             EXPECT_TRUE(m.setChannelLinks(audio, 1, links));
         },
         false},
        {"a VCA link",
         [](MixerModel& m)
         {
             auto links = m.channelLinks(audio, 1).value_or(ChannelLinks{});
             links.vcaOf = 1;
             EXPECT_TRUE(m.setChannelLinks(audio, 1, links));
         }},
        {"a name", [](MixerModel& m) { EXPECT_TRUE(m.setChannelName(audio, 1, "Lead")); }, false},
        {"a mute", [](MixerModel& m) { EXPECT_TRUE(m.setChannelMute(audio, 1, true)); }},
        {"the polarity", [](MixerModel& m) { EXPECT_TRUE(m.setChannelPhase(audio, 1, true)); }},
        {"an input gain", [](MixerModel& m) { EXPECT_TRUE(m.setChannelInputGain(audio, 1, -3.0)); }},
        {"a high-pass filter", [](MixerModel& m) { EXPECT_TRUE(m.setChannelFilter(audio, 1, 0, 120.0)); }},
        {"an insert bypassed",
         [](MixerModel& m)
         {
             EXPECT_TRUE(m.setChannelInsert(audio, 1, 1, storedCompressor()));
             m.deliverChannelChanges();
             EXPECT_TRUE(m.setChannelInsertBypass(audio, 1, 1, true));
         },
         true, false},
        {"an insert moved down",
         [](MixerModel& m)
         {
             EXPECT_TRUE(m.setChannelInsert(audio, 1, 0, storedCompressor()));
             EXPECT_TRUE(m.chooseChannelInsert(audio, 1, 1, EffectTypeId::gate));
             m.deliverChannelChanges();
             EXPECT_TRUE(m.moveChannelInsert(audio, 1, 0, 2));
         },
         true, false},
        {"two inserts swapped",
         [](MixerModel& m)
         {
             EXPECT_TRUE(m.setChannelInsert(audio, 1, 0, storedCompressor()));
             EXPECT_TRUE(m.chooseChannelInsert(audio, 1, 2, EffectTypeId::gate));
             m.deliverChannelChanges();
             EXPECT_TRUE(m.swapChannelInserts(audio, 1, 0, 2));
         },
         true, false},
        {"an insert cleared",
         [](MixerModel& m)
         {
             EXPECT_TRUE(m.setChannelInsert(audio, 1, 0, storedCompressor()));
             m.deliverChannelChanges();
             EXPECT_TRUE(m.clearChannelInsert(audio, 1, 0));
         },
         false, false},
        {"an insert choice spread from another selected channel",
         [](MixerModel& m)
         {
             m.selectAllChannels();
             m.spreadInsertChoice(vcaHead.first, vcaHead.second, 3, EffectTypeId::gate);
         },
         true, false},
        {"an effect's value spread from another selected channel",
         [](MixerModel& m)
         {
             m.selectAllChannels();
             EXPECT_TRUE(m.chooseChannelInsert(vcaHead.first, vcaHead.second, 3, EffectTypeId::gate));
             EXPECT_TRUE(m.chooseChannelInsert(audio, 1, 3, EffectTypeId::gate));
             m.deliverChannelChanges();
             m.spreadInsertParam(vcaHead.first, vcaHead.second, 3, 0, -31.0f);
         },
         true, false},
        {"an effect's value written through the edit hub, as its editor does",
         [](MixerModel& m)
         {
             EXPECT_TRUE(m.chooseChannelInsert(audio, 1, 0, EffectTypeId::compressor));
             m.deliverChannelChanges();
             EffectEdit::write(*m.runningInsertEffect(audio, 1, 0), 0, -31.0f, EffectEdit::Source::control);
         },
         true, false},
    };
    return cases;
}
} // namespace

TEST(MixerModelHeldShown, EachEditOfAHeldChannelGivesTheRecordAndEngineStateOfTheSameEditShown)
{
    for (const auto& c : edits())
    {
        Mixer held(false, c.startingFader), shown(true, c.startingFader);
        ASSERT_EQ(held.model.channelViews().size(), 0u);
        ASSERT_EQ(shown.model.channelViews().size(), 2u);
        ASSERT_EQ(held.record(), shown.record()) << "before " << c.what;
        const auto before = held.engineState();
        ASSERT_EQ(before, shown.engineState()) << "before " << c.what;
        c.edit(held.model);
        c.edit(shown.model);
        shown.model.deliverChannelChanges();
        EXPECT_EQ(held.record(), shown.record()) << c.what;
        const auto played = held.engineState();
        if (c.heard)
            EXPECT_NE(played, before) << c.what << " is heard";
        EXPECT_EQ(played, shown.engineState()) << c.what;
        // Both records are written by one writer from the values: the same text, key for key.
        EXPECT_EQ(held.storedText(), shown.storedText()) << c.what;

        // The channel edited while held, shown now, has the record of the edit made shown.
        held.model.applyState(held.model.captureState(), &held.views);
        ASSERT_EQ(held.model.channelViews().size(), 2u);
        EXPECT_EQ(held.storedText(), shown.storedText()) << c.what << ", then shown";
        EXPECT_EQ(held.engineState(), shown.engineState()) << c.what << ", then shown";
    }
}

TEST(MixerModelHeldShown, EachEditOfAShownChannelWritesTheModelAsOftenAsTheSameEditOfAHeldOne)
{
    // The model's count moves on every write of a channel's values and on every notice its listeners
    // hear: less the notices, a shown channel's edit that is written twice (once more as its view
    // shows it) moves it further than a held one's. A shown channel's listeners hear of its record
    // again once the change is over, and of its plain state at once, a held one's once at once.
    for (const auto& c : edits())
    {
        if (!c.onePath)
            continue;
        Mixer held(false, c.startingFader), shown(true, c.startingFader);
        MixerEvents heldNotices(held.model), shownNotices(shown.model);
        const auto heldBefore = held.model.changeCount();
        const auto shownBefore = shown.model.changeCount();
        c.edit(held.model);
        c.edit(shown.model);
        const auto heldWrites =
            held.model.changeCount() - heldBefore - (juce::uint64) heldNotices.channelChanges;
        const auto shownWrites =
            shown.model.changeCount() - shownBefore - (juce::uint64) shownNotices.channelChanges;
        EXPECT_GT(heldWrites, 0u) << c.what;
        EXPECT_EQ(shownWrites, heldWrites) << c.what;
    }
}

TEST(MixerModelHeldShown, AHeldChannelKeepsTheKeysItDoesNotReadThroughEditsAndStates)
{
    Mixer mixer(false);
    // A newer program's record: keys of its own at the top, beside the ones this one reads.
    auto record = mixer.model.channelRecord(edited.first, edited.second);
    ASSERT_TRUE(record.isObject());
    auto newer = juce::JSON::parse(R"({"lanes": [1, 2, {"x": "y"}], "note": "kept"})");
    for (const auto& entry : newer.getDynamicObject()->getProperties())
        record.getDynamicObject()->setProperty(entry.name, entry.value);
    ASSERT_TRUE(mixer.model.setChannelRecord(record));
    const auto expectKept = [](const juce::var& stored, const char* when)
    {
        EXPECT_EQ(juce::JSON::toString(stored["lanes"], true), R"([1, 2, {"x": "y"}])") << when;
        EXPECT_EQ(stored["note"].toString(), "kept") << when;
    };
    expectKept(mixer.model.channelRecord(edited.first, edited.second), "as set");

    // An edit of a value rewrites the record from the values and keeps the others.
    EXPECT_TRUE(mixer.model.setChannelFader(audio, 1, -12.0));
    const auto afterEdit = mixer.model.channelRecord(edited.first, edited.second);
    expectKept(afterEdit, "after an edit");
    EXPECT_EQ((double) afterEdit["settings"]["fader"], -12.0);

    // A state captured and applied again (undo, a scene, a project saved and opened) keeps them, and a
    // record of the same content changes nothing.
    const auto state = juce::JSON::parse(juce::JSON::toString(mixer.model.captureState()));
    const auto changes = mixer.model.changedRecords(*state["strips"].getArray());
    EXPECT_TRUE(changes.empty()) << "a state read back from its text is the mixer as it is";
    mixer.model.applyState(state);
    expectKept(mixer.model.channelRecord(edited.first, edited.second), "after a state");
    bool listed = false;
    for (const auto& stored : mixer.model.channelRecords())
        if ((int) stored["index"] == 1 && (int) stored["type"] == audio)
        {
            expectKept(stored, "in the mixer's records");
            listed = true;
        }
    EXPECT_TRUE(listed);

    // A record without them drops them, as the channel is what the record says.
    auto plain = mixer.model.channelRecord(edited.first, edited.second);
    plain.getDynamicObject()->removeProperty("lanes");
    plain.getDynamicObject()->removeProperty("note");
    ASSERT_TRUE(mixer.model.setChannelRecord(plain));
    EXPECT_FALSE(mixer.model.channelRecord(edited.first, edited.second).hasProperty("note"));
}

TEST(MixerModelHeldShown, AChannelShownAndHeldAgainKeepsEveryValueItWasGiven)
{
    Mixer mixer(false);
    for (const auto& c : edits())
        c.edit(mixer.model);
    const auto record = mixer.record();
    const auto played = mixer.engineState();

    // Shown: a view plays the channel the model held, with the values it held.
    mixer.model.applyState(mixer.model.captureState(), &mixer.views);
    ASSERT_EQ(mixer.model.channelViews().size(), 2u);
    EXPECT_EQ(mixer.record(), record) << "shown";
    EXPECT_EQ(mixer.engineState(), played) << "shown";

    // Held again, as a mixer whose views went takes its state back.
    const auto state = mixer.model.captureState();
    mixer.views.views.clear();
    ASSERT_TRUE(mixer.model.channelKeys().empty());
    mixer.model.applyState(state);
    EXPECT_EQ(mixer.record(), record) << "held again";
    EXPECT_EQ(mixer.engineState(), played) << "held again";
}

// Guards the model's count, which what watches the mixer (the undo history above all) compares instead of
// reading the whole mixer: an edit that leaves a channel's values as they were stores nothing new, shown
// or held, so the count stays where it was and no listener hears of the channel.
TEST(MixerModelHeldShown, AnEditThatStoresNothingNewLeavesTheCountAndTheListenersAlone)
{
    const std::pair<const char*, Edit> edits[] = {
        {"the fader at its level", [](MixerModel& m) { EXPECT_TRUE(m.setChannelFader(audio, 1, 0.0)); }},
        {"the pan where it stands", [](MixerModel& m) { EXPECT_TRUE(m.setChannelPan(audio, 1, 0.0)); }},
        {"the send at its level",
         [](MixerModel& m) { EXPECT_TRUE(m.setChannelSendLevel(audio, 1, 0, -20.0)); }},
        {"the mute off that is off", [](MixerModel& m) { EXPECT_TRUE(m.setChannelMute(audio, 1, false)); }},
        {"the polarity as it is", [](MixerModel& m) { EXPECT_TRUE(m.setChannelPhase(audio, 1, false)); }},
        {"the name it has", [](MixerModel& m) { EXPECT_TRUE(m.setChannelName(audio, 1, "Vocal")); }},
        {"the input gain it has", [](MixerModel& m) { EXPECT_TRUE(m.setChannelInputGain(audio, 1, 0.0)); }},
        {"the high-pass at its cutoff", [](MixerModel& m)
         { EXPECT_TRUE(m.setChannelFilter(audio, 1, 0, m.channelSettings(audio, 1)->hpf)); }},
        {"the meter point it has", [](MixerModel& m)
         { EXPECT_TRUE(m.setChannelMeterSource(audio, 1, m.channelSettings(audio, 1)->meterSrc)); }},
        {"the links it has",
         [](MixerModel& m) { EXPECT_TRUE(m.setChannelLinks(audio, 1, *m.channelLinks(audio, 1))); }},
        {"a fader and a pan moved by nothing from another selected channel",
         [](MixerModel& m)
         {
             m.spreadFaderMove(vcaHead.first, vcaHead.second, 0.0);
             m.spreadPanMove(vcaHead.first, vcaHead.second, 0.0);
         }},
    };
    for (const bool shown : {false, true})
        for (const auto& [what, edit] : edits)
        {
            SCOPED_TRACE(std::string(what) + (shown ? ", shown" : ", held"));
            Mixer mixer(shown);
            // Selected, so that a switch or a move would spread to the other channel.
            mixer.model.selectAllChannels();
            mixer.model.deliverChannelChanges();
            const auto record = mixer.record();
            const auto counted = mixer.model.changeCount();
            MixerEvents notices(mixer.model);
            edit(mixer.model);
            mixer.model.deliverChannelChanges();
            EXPECT_EQ(mixer.record(), record);
            EXPECT_EQ(mixer.model.changeCount(), counted) << "the count moved for nothing";
            EXPECT_EQ(notices.channelChanges, 0);
        }
}

// Guards the count on a set record as on an edit: a record that, laid over the channel and taken by its
// rules, is what the channel holds (the undo history, a paste or an import may hand one) stores nothing,
// so the model's count, the channel's own count and the listeners stay; a record that changes something
// moves them, once.
TEST(MixerModelHeldShown, ASetRecordThatStoresNothingNewLeavesTheCountsAndTheListenersAlone)
{
    using Record = std::function<juce::var(MixerModel&)>;
    const auto own = [](MixerModel& m) { return m.channelRecord(edited.first, edited.second); };
    const auto with = [own](std::function<void(juce::DynamicObject&)> change)
    {
        return [own, change](MixerModel& m)
        {
            auto record = own(m).clone();
            change(*record.getDynamicObject());
            return record;
        };
    };
    const auto partial = [](const juce::String& key, const juce::var& value)
    {
        return [key, value](MixerModel&)
        {
            auto* record = new juce::DynamicObject();
            record->setProperty("type", edited.first);
            record->setProperty("index", edited.second);
            record->setProperty("partial", true);
            record->setProperty(juce::Identifier(key), value);
            return juce::var(record);
        };
    };
    const struct
    {
        const char* what;
        Record record;
        bool changes;
    } cases[] = {
        {"the record it holds", own, false},
        {"its record with the keys in another order", [own](MixerModel& m) { return sortedKeys(own(m)); },
         false},
        {"its record without a name, as a paste gives it",
         with([](juce::DynamicObject& r) { r.removeProperty("name"); }), false},
        {"its record with a pan the rules round to where it stands",
         with([](juce::DynamicObject& r)
              { r.getProperty("settings").getDynamicObject()->setProperty("panValue", 0.3); }),
         false},
        {"a partial record of the mute it has", partial("mute", false), false},
        {"its record with another name", with([](juce::DynamicObject& r) { r.setProperty("name", "Lead"); }),
         true},
        {"a partial record of a mute", partial("mute", true), true},
    };
    for (const bool shown : {false, true})
        for (const auto& c : cases)
        {
            SCOPED_TRACE(std::string(c.what) + (shown ? ", shown" : ", held"));
            Mixer mixer(shown);
            mixer.model.deliverChannelChanges();
            const MixerModel::ChannelView* view = nullptr;
            for (const auto* v : mixer.model.channelViews())
                if (v->viewedChannel() == edited)
                    view = v;
            ASSERT_EQ(view != nullptr, shown);
            const auto ownCount = [&]
            { return view != nullptr ? mixer.model.channelChangeCount(*view) : 0u; };
            const auto record = mixer.record();
            const auto counted = mixer.model.changeCount();
            const auto ownCounted = ownCount();
            const auto given = c.record(mixer.model);
            MixerEvents notices(mixer.model);
            EXPECT_TRUE(mixer.model.setChannelRecord(given));
            mixer.model.deliverChannelChanges();
            EXPECT_EQ(mixer.record() != record, c.changes);
            EXPECT_EQ(mixer.model.changeCount() != counted, c.changes) << "the model's count";
            if (shown)
                EXPECT_EQ(ownCount() != ownCounted, c.changes) << "the channel's own count";
            EXPECT_EQ(notices.channelChanges, c.changes ? 1 : 0);
        }
}

namespace
{
/** An instrument, a group and a Master beside an audio channel, none with an input gain or a polarity. */
juce::var channelsOfEveryInput()
{
    juce::Array<juce::var> strips;
    for (const auto& [key, name] : {std::pair{Key{audio, 1}, "Vocal"}, std::pair{Key{instrument, 1}, "Keys"},
                                    std::pair{Key{group, 1}, "Drums"}, std::pair{Key{master, 1}, "Master"}})
        strips.add(storedRecord(key, name, {}));
    auto* state = new juce::DynamicObject();
    state->setProperty("strips", strips);
    return juce::var(state);
}
} // namespace

// Guards the channel's rules on the model's own edits, as on a set record: an instrument, a group and a
// Master take no input, so they have no input gain and no polarity. A key command on the selected
// channels, a learned control or the phone may still name one for them; the channel stays as it was,
// heard and stored, shown or held, while an audio channel takes the same edits.
TEST(MixerModelHeldShown, AnInputGainOrPolarityForAChannelWithoutAnInputLeavesItAsItWas)
{
    const auto plain = [](const char* words) { return juce::String(words); };
    const std::pair<const char*, std::function<void(MixerModel&, Key)>> edits[] = {
        {"an input gain", [](MixerModel& m, Key k) { m.setChannelInputGain(k.first, k.second, 6.0); }},
        {"the polarity", [](MixerModel& m, Key k) { m.setChannelPhase(k.first, k.second, true); }},
        {"the input gain key command",
         [plain](MixerModel& m, Key k) { ChannelKeyCommands::run(m, {k}, "gainUp", plain); }},
        {"the polarity key command",
         [plain](MixerModel& m, Key k) { ChannelKeyCommands::run(m, {k}, "phase", plain); }},
        {"a learned input gain",
         [](MixerModel& m, Key k) { m.applyLearnedControl(k.first, k.second, "gain", 127, true); }},
        {"a learned polarity",
         [](MixerModel& m, Key k) { m.applyLearnedControl(k.first, k.second, "inv", 127, true); }},
    };
    for (const bool shown : {false, true})
        for (const Key key : {Key{audio, 1}, Key{instrument, 1}, Key{group, 1}, Key{master, 1}})
            for (const auto& [what, edit] : edits)
            {
                SCOPED_TRACE(std::string(what) + " on channel type " + std::to_string(key.first) +
                             (shown ? ", shown" : ", held"));
                Mixer mixer(shown, channelsOfEveryInput());
                ASSERT_EQ(mixer.model.channelViews().size(), shown ? 4u : 0u);
                mixer.model.deliverChannelChanges();
                const auto record = mixer.record(key);
                const auto played = mixer.engineState(key);
                const auto counted = mixer.model.changeCount();
                edit(mixer.model, key);
                mixer.model.deliverChannelChanges();
                const auto settings = mixer.model.channelSettings(key.first, key.second);
                ASSERT_TRUE(settings.has_value());
                const bool takes = key.first == audio;
                EXPECT_EQ(settings->inputGain != 0.0 || settings->phase, takes);
                EXPECT_EQ(mixer.record(key) != record, takes);
                EXPECT_EQ(mixer.engineState(key) != played, takes);
                EXPECT_EQ(mixer.model.changeCount() != counted, takes);
            }
}
