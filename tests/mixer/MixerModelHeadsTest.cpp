// What a going channel heads opens up over the model's links, for channels held without a strip: no display.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <optional>
#include <vector>

#include "engine/ChannelType.h"
#include "engine/IoRouting.h"
#include "mixer/MixerModel.h"
#include "support/ChannelRecord.h"

namespace
{
constexpr int audio = (int) ChannelType::audio, aux = (int) ChannelType::aux;
constexpr int outer = IoRouting::numUserBuses + 1, inner = outer + 1;

/** Held alone: Aux 1 sums bus `outer` and plays to Master 2; Aux 2 sums bus `inner` inside it. Audio 1..3
    play into the outer stack (from Master 1 with an extra output, from Group 1, from nowhere remembered),
    Audio 4 into the inner one from the outer. Audio 6 heads VCA folder 3 inside folder 1; Audio 5 is in
    folder 3. */
struct Organised
{
    Organised()
    {
        // The Masters the channels play to: a channel's output to a Master the mixer lacks goes to Master 1.
        for (const int n : {2, 3})
            add((int) ChannelType::master, n, 0, IoRouting::outputPairId(1), [](ChannelLinks&) {});
        add(aux, 1, IoRouting::busSourceId(outer), IoRouting::masterId(2),
            [](ChannelLinks& l)
            {
                l.stackHead = true;
                l.stackOf = outer;
            });
        add(aux, 2, IoRouting::busSourceId(inner), IoRouting::busDestinationId(outer),
            [](ChannelLinks& l)
            {
                l.stackHead = true;
                l.stackOf = inner;
                l.stackParent = outer;
                l.stackPrevOut = IoRouting::masterOneId;
            });
        const int previous[] = {IoRouting::masterOneId, IoRouting::groupId(1), 0};
        for (int n = 1; n <= 3; ++n)
            add(audio, n, 0, IoRouting::busDestinationId(outer),
                [&previous, n](ChannelLinks& l)
                {
                    l.stackOf = outer;
                    l.stackPrevOut = previous[n - 1];
                    if (n == 1)
                        l.stackPrevExtra[0] = IoRouting::masterId(3);
                });
        add(audio, 4, 0, IoRouting::busDestinationId(inner),
            [](ChannelLinks& l)
            {
                l.stackOf = inner;
                l.stackPrevOut = IoRouting::busDestinationId(outer);
            });
        add(audio, 5, 0, IoRouting::masterOneId, [](ChannelLinks& l) { l.vcaOf = 3; });
        add(audio, 6, 0, IoRouting::masterOneId,
            [](ChannelLinks& l)
            {
                l.vcaHead = l.vcaFolder = true;
                l.vcaNum = 3;
                l.vcaOf = 1;
            });
    }
    void add(int type, int number, int input, int output, const std::function<void(ChannelLinks&)>& link)
    {
        ChannelSettings settings;
        settings.inputId = input;
        settings.outputId = output;
        ASSERT_TRUE(model.setChannelRecord(channelRecord(type, number, "Channel", settings)));
        auto links = *model.channelLinks(type, number);
        link(links);
        ASSERT_TRUE(model.setChannelLinks(type, number, links));
    }
    /** The channel's outputs, the main one first, and the stack it plays into. */
    std::vector<int> outputs(int type, int number)
    {
        const auto settings = *model.channelSettings(type, number);
        std::vector<int> ids{settings.outputId};
        for (int id : settings.outputExtra)
            if (id > 0)
                ids.push_back(id);
        return ids;
    }
    ChannelLinks links(int type, int number) { return *model.channelLinks(type, number); }

    MixerModel model;
};
} // namespace

// Guards against a going head held without a strip that left its members playing into a bus no one sums
// and in a folder that is gone: the opening walked the strips' links.
TEST(MixerModelHeads, GoingHeadsOpenTheirStacksAndFoldersOverTheModelsLinks)
{
    Organised m;
    m.model.openWhatChannelsHead({{aux, 1}, {aux, 2}, {audio, 6}});
    struct Case
    {
        int number;
        std::vector<int> outputs;
    };
    const Case cases[] = {
        {1, {IoRouting::masterOneId, IoRouting::masterId(3)}}, // the remembered outputs, extra too
        {2, {IoRouting::groupId(1)}},
        {3, {IoRouting::masterId(2)}}, // nothing remembered: the head's output
        {4, {IoRouting::masterId(2)}}, // past the inner and the outer head that go too
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.number);
        EXPECT_EQ(m.outputs(audio, c.number), c.outputs);
        const auto links = m.links(audio, c.number);
        EXPECT_EQ(links.stackOf, 0);
        EXPECT_EQ(links.stackPrevOut, 0);
        EXPECT_EQ(links.stackPrevExtra, (std::array<int, ChannelSettings::numExtraOutputs>{}));
    }
    EXPECT_EQ(m.links(audio, 5).vcaOf, 1) << "up into the going folder head's own folder";
    EXPECT_EQ(m.links(audio, 6).vcaOf, 1) << "the going head itself is left as it is";
}

TEST(MixerModelHeads, AMemberOfAGoingInnerStackRejoinsTheOuterOneThatStays)
{
    Organised m;
    m.model.openWhatChannelsHead({{aux, 2}});
    EXPECT_EQ(m.outputs(audio, 4), std::vector<int>{IoRouting::busDestinationId(outer)});
    EXPECT_EQ(m.links(audio, 4).stackOf, outer);
    EXPECT_EQ(m.links(audio, 4).stackPrevOut, 0);
    for (int n = 1; n <= 3; ++n)
    {
        EXPECT_EQ(m.links(audio, n).stackOf, outer) << n << " is in the stack that stays";
        EXPECT_EQ(m.outputs(audio, n), std::vector<int>{IoRouting::busDestinationId(outer)}) << n;
    }
    EXPECT_EQ(m.links(audio, 5).vcaOf, 3) << "no folder head goes";
}

/** The organised mixer with folder 1, which Audio 6 heads folder 3 inside of, headed by Audio 7. */
struct Foldered : Organised
{
    Foldered()
    {
        add(audio, 7, 0, IoRouting::masterOneId,
            [](ChannelLinks& l)
            {
                l.vcaHead = l.vcaFolder = true;
                l.vcaNum = 1;
            });
    }
};

TEST(MixerModelHeads, StacksAndFoldingAreFoundOverTheModelsLinksWithNoStrip)
{
    using Key = MixerModel::ChannelKey;
    using Keys = std::vector<Key>;
    Foldered m;
    EXPECT_EQ(m.model.stackHeadOf(outer), (std::optional<Key>{{aux, 1}}));
    EXPECT_EQ(m.model.stackHeadOf(inner), (std::optional<Key>{{aux, 2}}));
    EXPECT_EQ(m.model.stackHeadOf(inner + 1), std::nullopt);
    EXPECT_EQ(m.model.stackChainOf({audio, 4}), (Keys{{aux, 2}, {aux, 1}})) << "innermost first";
    EXPECT_EQ(m.model.stackChainOf({aux, 2}), (Keys{{aux, 2}, {aux, 1}})) << "a head first";
    EXPECT_EQ(m.model.stackChainOf({audio, 5}), Keys());

    struct Case
    {
        const char* what;
        Key collapsed;
        Keys folded;
    };
    const Key everyOne[] = {{aux, 1}, {aux, 2}, {audio, 1}, {audio, 4}, {audio, 5}, {audio, 6}, {audio, 7}};
    const Case cases[] = {
        {"nothing collapsed", {0, 0}, {}},
        {"the outer stack", {aux, 1}, {{aux, 2}, {audio, 1}, {audio, 4}}},
        {"the inner stack", {aux, 2}, {{audio, 4}}},
        {"the inner folder", {audio, 6}, {{audio, 5}}},
        {"the outer folder", {audio, 7}, {{audio, 5}, {audio, 6}}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        Foldered again;
        if (c.collapsed.second > 0)
        {
            auto links = again.links(c.collapsed.first, c.collapsed.second);
            (links.stackHead ? links.stackCollapsed : links.vcaCollapsed) = true;
            ASSERT_TRUE(again.model.setChannelLinks(c.collapsed.first, c.collapsed.second, links));
        }
        for (const auto& key : everyOne)
        {
            const bool folded = std::find(c.folded.begin(), c.folded.end(), key) != c.folded.end();
            EXPECT_EQ(again.model.channelFolded(key), folded) << key.first << ":" << key.second;
            EXPECT_EQ(again.model.channelShown(key.first, key.second), !folded)
                << key.first << ":" << key.second;
        }
    }
}
