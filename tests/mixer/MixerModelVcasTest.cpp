// Which VCA a channel follows, and what its engine hears of it, is found over the mixer model's links with
// no strip at all: a channel held alone and one a view shows follow their heads alike.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "engine/IoRouting.h"
#include "mixer/MixerChannel.h"
#include "mixer/MixerModel.h"
#include "support/ChannelRecord.h"
#include "support/EngineRig.h"
#include "support/RunningChannelView.h"

namespace
{
using Key = MixerModel::ChannelKey;
using Keys = std::vector<Key>;
constexpr int audio = (int) ChannelType::audio;
constexpr int aux = (int) ChannelType::aux;

/** The links a channel of the cases has: the VCA it follows, and the number it heads (0 none). */
struct Linked
{
    Key key;
    int vcaOf = 0, heads = 0;
    bool folder = false;
};

ChannelLinks linksOf(const Linked& c)
{
    ChannelLinks links;
    links.vcaOf = c.vcaOf;
    links.vcaHead = c.heads > 0;
    links.vcaNum = c.heads;
    links.vcaFolder = c.folder;
    return links;
}

/** A channel the model holds alone, with those links and playing its input to the first Master. */
void hold(MixerModel& model, const Linked& c)
{
    ChannelSettings settings;
    settings.inputId = c.heads > 0 ? IoRouting::noInputId : IoRouting::inputMonoId(c.key.second);
    settings.outputId = IoRouting::masterId(1);
    ASSERT_TRUE(model.setChannelRecord(channelRecord(c.key.first, c.key.second, "held", settings)));
    ASSERT_TRUE(model.setChannelLinks(c.key.first, c.key.second, linksOf(c)));
}

/** A channel shown by a view that plays it as a strip does, with those links. */
std::unique_ptr<RunningChannelView> show(MixerModel& model, AudioEngine& engine, const Linked& c)
{
    auto view = std::make_unique<RunningChannelView>(model, c.key, &engine);
    model.editShownValues(*view).links = linksOf(c);
    model.viewRecordEdited(*view);
    return view;
}

/** The channels in their order, those named shown by views and the others held alone. */
std::vector<std::unique_ptr<RunningChannelView>> place(MixerModel& model, AudioEngine& engine,
                                                       const std::vector<Linked>& channels,
                                                       const std::vector<Key>& shown)
{
    std::vector<std::unique_ptr<RunningChannelView>> views;
    for (const auto& linked : channels)
        if (std::find(shown.begin(), shown.end(), linked.key) != shown.end())
            views.push_back(show(model, engine, linked));
        else
            hold(model, linked);
    return views;
}

/** A mixer model on an engine with the channels placed in their order, those named shown by views and
    the others held alone; the views go before the model lets go of the engine. */
struct Desk
{
    Desk(const std::vector<Linked>& channels, const Keys& shown)
    {
        model.useEngine(&rig.engine);
        views = place(model, rig.engine, channels, shown);
    }
    ~Desk()
    {
        views.clear();
        model.useEngine(nullptr);
    }
    Desk(const Desk&) = delete;
    Desk& operator=(const Desk&) = delete;

    EngineRig rig;
    MixerModel model;
    std::vector<std::unique_ptr<RunningChannelView>> views;
};
} // namespace

// Guards against a walk over the views alone: a shown channel under a VCA head held without a view took
// nothing of the head's fader.
TEST(MixerModelVcas, AChannelsEngineGainFollowsItsHeadsFaderShownOrHeldAlone)
{
    const Key member{audio, 1}, head{aux, 1};
    struct Case
    {
        const char* what;
        bool memberShown, headShown;
    };
    const Case cases[] = {
        {"a held channel under a held head", false, false},
        {"a held channel under a shown head", false, true},
        {"a shown channel under a held head", true, false},
        {"a shown channel under a shown head", true, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        Keys shown;
        if (c.memberShown)
            shown.push_back(member);
        if (c.headShown)
            shown.push_back(head);
        Desk desk({{member, 1, 0}, {head, 0, 1}}, shown);
        auto& model = desk.model;
        model.publishChannels();
        auto* running = model.findChannel(member.first, member.second);
        ASSERT_NE(running, nullptr);
        EXPECT_FLOAT_EQ(running->engineChannel().faderGain.load(), ChannelEngine::faderGain(0.0));

        ASSERT_TRUE(model.setChannelFader(head.first, head.second, -6.0));
        model.publishChannels();
        EXPECT_NEAR(running->engineChannel().faderGain.load(), ChannelEngine::faderGain(-6.0), 1e-6f);
        EXPECT_EQ(model.vcaOffsetOf(member).sumDb, -6.0);
        EXPECT_EQ(model.vcaChainOf(member), Keys{head});
        EXPECT_EQ(model.vcaMembersOf(head), Keys{member});
    }
}

TEST(MixerModelVcas, TheHeadsAboveAChannelAreWalkedOverTheLinksOfEveryChannel)
{
    const Key voice{audio, 1}, drums{audio, 2}, folder{aux, 1}, vca{aux, 2}, other{aux, 3};
    struct Case
    {
        const char* what;
        std::vector<Linked> channels;
        Key asked;
        Keys chain;
        std::optional<Key> folderOf;
        Keys members;
    };
    const std::vector<Case> cases = {
        {"a folder inside a VCA",
         {{voice, 1}, {drums, 2}, {folder, 2, 1, true}, {vca, 0, 2}},
         voice,
         {folder, vca},
         folder,
         {}},
        {"a VCA head's direct members",
         {{voice, 1}, {drums, 2}, {folder, 2, 1, true}, {vca, 0, 2}},
         vca,
         {},
         std::nullopt,
         {drums, folder}},
        {"a VCA is no folder", {{voice, 2}, {vca, 0, 2}}, voice, {vca}, std::nullopt, {}},
        {"the last head of a number in the mixer's order",
         {{voice, 2}, {vca, 0, 2}, {other, 0, 2}},
         other,
         {},
         std::nullopt,
         {voice}},
        {"an earlier head of that number leads none",
         {{voice, 2}, {vca, 0, 2}, {other, 0, 2}},
         vca,
         {},
         std::nullopt,
         {}},
        {"two heads naming each other end the walk",
         {{voice, 1}, {folder, 2, 1, true}, {vca, 1, 2}},
         voice,
         {folder, vca},
         folder,
         {}},
        {"a number no head has", {{voice, 5}, {vca, 0, 2}}, voice, {}, std::nullopt, {}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        MixerModel model;
        for (const auto& linked : c.channels)
            hold(model, linked);
        EXPECT_EQ(model.vcaChainOf(c.asked), c.chain);
        EXPECT_EQ(model.folderOf(c.asked), c.folderOf);
        EXPECT_EQ(model.vcaMembersOf(c.asked), c.members);
    }
}

// What the drop into a folder and the folder's making weigh: which VCAs reach a channel, and whether a head
// lies above it, over every channel's links, a head held without a view too.
TEST(MixerModelVcas, TheVcasControllingAChannelAndItsChainAreTheModelsShownOrHeldAlone)
{
    const Key voice{audio, 1}, drums{audio, 2}, near{aux, 1}, folder{aux, 2}, far{aux, 3}, missing{audio, 9};
    struct Case
    {
        const char* what;
        std::vector<Linked> channels;
        /** The channels a view shows; the others are held. */
        Keys shown;
        Key asked;
        std::set<Key> controlling;
        /** The heads asked about, and whether each lies above the asked channel. */
        std::vector<std::pair<Key, bool>> inChain;
    };
    const std::vector<Case> cases = {
        {"a VCA inside a folder inside a VCA",
         {{voice, 1}, {near, 2, 1}, {folder, 3, 2, true}, {far, 0, 3}},
         {},
         voice,
         {near, far},
         {{near, true}, {folder, true}, {far, true}, {drums, false}}},
        {"nested VCAs, the channel shown under held heads",
         {{voice, 1}, {drums, 0}, {near, 3, 1}, {far, 0, 3}},
         {voice},
         voice,
         {near, far},
         {{near, true}, {far, true}, {voice, false}}},
        {"a folder alone controls nothing",
         {{voice, 2}, {folder, 0, 2, true}},
         {},
         voice,
         {},
         {{folder, true}}},
        {"a shown VCA over a held channel",
         {{voice, 1}, {near, 0, 1}},
         {near},
         voice,
         {near},
         {{near, true}}},
        {"two VCAs following each other end the walk",
         {{voice, 1}, {near, 2, 1}, {far, 1, 2}},
         {},
         voice,
         {near, far},
         {{near, true}, {far, true}}},
        {"a head follows none of its members", {{voice, 1}, {near, 0, 1}}, {}, near, {}, {{voice, false}}},
        {"a channel the mixer lacks", {{voice, 1}, {near, 0, 1}}, {}, missing, {}, {{near, false}}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        Desk desk(c.channels, c.shown);
        auto& model = desk.model;
        EXPECT_EQ(model.controllingVcas(c.asked), c.controlling);
        for (const auto& [head, above] : c.inChain)
            EXPECT_EQ(model.isInVcaChain(c.asked, head), above) << head.first << ":" << head.second;
    }
}

// Guards the direct members found in one pass against the walk each member's own chain takes: a member of
// a head is a channel whose nearest head it is, in the mixer's order.
TEST(MixerModelVcas, AHeadsMembersAreTheChannelsWhoseNearestHeadItIs)
{
    const Key voice{audio, 1}, drums{audio, 2}, bass{audio, 3}, folder{aux, 1}, vca{aux, 2}, other{aux, 3};
    struct Case
    {
        const char* what;
        std::vector<Linked> channels;
        /** Shown by views; the others are held alone. */
        std::vector<Key> shown;
    };
    const std::vector<Case> cases = {
        {"nested heads", {{voice, 1}, {drums, 2}, {folder, 2, 1, true}, {vca, 0, 2}, {bass, 1}}, {}},
        {"two heads of a number", {{voice, 2}, {vca, 0, 2}, {other, 0, 2}, {drums, 2}}, {}},
        {"the last head of a number follows its own number",
         {{voice, 2}, {vca, 0, 2}, {other, 2, 2}, {drums, 2}},
         {}},
        {"the last head follows its number, shown by a view",
         {{voice, 2}, {vca, 0, 2}, {other, 2, 2}, {drums, 2}},
         {other, voice}},
        {"two heads naming each other", {{voice, 1}, {folder, 2, 1, true}, {vca, 1, 2}, {drums, 2}}, {drums}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        Desk desk(c.channels, c.shown);
        auto& model = desk.model;
        for (const auto& head : c.channels)
        {
            if (head.heads == 0)
                continue;
            Keys nearest;
            for (const auto& key : model.channelKeys())
                if (const auto chain = model.vcaChainOf(key); !chain.empty() && chain.front() == head.key)
                    nearest.push_back(key);
            EXPECT_EQ(model.vcaMembersOf(head.key), nearest) << head.key.second;
        }
    }
}
