/*
 * Checks the mapping between an integer id and a kind with an index, in both directions, for
 * sources, destinations, sends and recording sources. Tables written out by hand pin the actual
 * numbers, with ids just outside a range beside those at its ends. Round trips then build ids and
 * decode them back, and one test walks idRanges() itself. The two approaches need each other: a
 * round trip alone would not notice a builder and its decoder moving together. The remaining tests
 * cover helpers around the ids: ports, input sets, extra source codes and application codes.
 */
#include <gtest/gtest.h>

#include "engine/IoNames.h"
#include "engine/IoRouting.h"

using namespace IoRouting;

namespace
{
struct SourceCase
{
    int id;
    SourceKind kind;
    int index;
};

struct DestinationCase
{
    int id;
    DestinationKind kind;
    int index;
};
} // namespace

// Mono inputs, pairs and buses each have a low block for their first numbers and a high block for
// the rest, where the index is the id less a round base. Pair 4 is 12 and pair 5 is 2005. The id
// 2004 would name pair 4 a second time, so it must decode to none, as must 1008 and 5004 for the
// same reason.
TEST(IoRouting, DecodesSourceIdsAtTheEdgesOfEveryRange)
{
    // Jam peers are cut out of the middle of the application range. An application's index is its
    // id less 0x50000000, so 0x57FFFFFF gives 0x07FFFFFF, the next 17 ids are peers 0 to 16, and
    // 0x58000011 goes on as application 0x08000011. A decoder must therefore test for peers before
    // applications, or exclude them.
    const SourceCase cases[] = {
        {0, SourceKind::none, 0},
        {-5, SourceKind::none, 0},
        {1, SourceKind::inputMono, 1},
        {8, SourceKind::inputMono, 8},
        {9, SourceKind::inputPair, 1},
        {12, SourceKind::inputPair, 4},
        {13, SourceKind::bus, 1},
        {16, SourceKind::bus, 4},
        {17, SourceKind::none, 0},
        {1008, SourceKind::none, 0},
        {1009, SourceKind::inputMono, 9},
        {1999, SourceKind::inputMono, 999},
        {2004, SourceKind::none, 0},
        {2005, SourceKind::inputPair, 5},
        {2999, SourceKind::inputPair, 999},
        {3000, SourceKind::none, 0},
        {5004, SourceKind::none, 0},
        {5005, SourceKind::bus, 5},
        {5999, SourceKind::bus, 999},
        {6000, SourceKind::none, 0},
        {9000, SourceKind::none, 0},
        {9001, SourceKind::samplePads, 0},
        {9002, SourceKind::mediaPlayer, 0},
        {9003, SourceKind::none, 0},
        {0x4FFFFFFF, SourceKind::none, 0},
        {0x50000000, SourceKind::application, 0},
        {0x57FFFFFF, SourceKind::application, 0x07FFFFFF},
        {0x58000000, SourceKind::jamPeer, 0},
        {0x5800000F, SourceKind::jamPeer, 15},
        {0x58000010, SourceKind::jamPeer, 16},
        {0x58000011, SourceKind::application, 0x08000011},
        {0x5FFFFFFF, SourceKind::application, 0x0FFFFFFF},
        {0x60000000, SourceKind::none, 0},
        {0x61000000, SourceKind::none, 0},
        {0x61000001, SourceKind::auxChannel, 1},
        {0x6100FFFF, SourceKind::auxChannel, 65535},
        {0x61010000, SourceKind::none, 0},
    };
    for (const auto& c : cases)
    {
        // No row expects -77, so a decoder that leaves the index unwritten fails here, also for
        // none, where the index must be set to 0.
        int index = -77;
        EXPECT_EQ(decodeSource(c.id, index), c.kind) << "id " << c.id;
        EXPECT_EQ(index, c.index) << "id " << c.id;
    }
}

// Unlike a source, a destination id that fits no range is not none but master 1: this holds for 0,
// negative ids, the gaps at 3004 and 7000, and 9333, one past master 32. Silence has to be asked
// for by its own id, 26.
TEST(IoRouting, DecodesDestinationIdsAndFallsBackToMasterOne)
{
    // The low ids interleave the kinds: groups 1 to 4 are 2 to 5, mono outputs 6 to 9, pairs 10 to
    // 13, then groups again from 14, which is group 5, to 25, which is group 16. Buses have one
    // block only, so bus 1 is already 7001.
    const DestinationCase cases[] = {
        {0, DestinationKind::master, 1},          {-3, DestinationKind::master, 1},
        {1, DestinationKind::master, 1},          {9301, DestinationKind::master, 1},
        {9302, DestinationKind::master, 2},       {9332, DestinationKind::master, 32},
        {9333, DestinationKind::master, 1},       {3004, DestinationKind::master, 1},
        {7000, DestinationKind::master, 1},       {9450, DestinationKind::master, 1},
        {9459, DestinationKind::master, 1},       {2, DestinationKind::group, 1},
        {5, DestinationKind::group, 4},           {14, DestinationKind::group, 5},
        {25, DestinationKind::group, 16},         {6, DestinationKind::outputMono, 1},
        {9, DestinationKind::outputMono, 4},      {3005, DestinationKind::outputMono, 5},
        {3999, DestinationKind::outputMono, 999}, {10, DestinationKind::outputPair, 1},
        {13, DestinationKind::outputPair, 4},     {4005, DestinationKind::outputPair, 5},
        {4999, DestinationKind::outputPair, 999}, {7001, DestinationKind::bus, 1},
        {7999, DestinationKind::bus, 999},        {26, DestinationKind::none, 0},
        {9400, DestinationKind::jamSend, 0},      {9451, DestinationKind::outputRouter, 1},
        {9458, DestinationKind::outputRouter, 8},
    };
    for (const auto& c : cases)
    {
        int index = -77;
        EXPECT_EQ(decodeDestination(c.id, index), c.kind) << "id " << c.id;
        EXPECT_EQ(index, c.index) << "id " << c.id;
    }
}

TEST(IoRouting, BuiltIdsDecodeBackToTheirKindAndIndex)
{
    // The numbers sit on both sides of the seams between low and high blocks: 4 and 5 for pairs,
    // outputs and source buses, 8 and 9 for mono inputs and bus sends. 1 and 999 are the outer
    // ends.
    for (int n : {1, 4, 5, 8, 9, 999})
    {
        int index = 0;
        EXPECT_EQ(decodeSource(inputMonoId(n), index), SourceKind::inputMono);
        EXPECT_EQ(index, n);
        EXPECT_EQ(decodeSource(busSourceId(n), index), SourceKind::bus);
        EXPECT_EQ(index, n);
        EXPECT_EQ(decodeSource(inputPairId(n), index), SourceKind::inputPair);
        EXPECT_EQ(index, n);
        EXPECT_EQ(decodeDestination(outputMonoId(n), index), DestinationKind::outputMono);
        EXPECT_EQ(index, n);
        EXPECT_EQ(decodeDestination(outputPairId(n), index), DestinationKind::outputPair);
        EXPECT_EQ(index, n);
        EXPECT_EQ(decodeDestination(busDestinationId(n), index), DestinationKind::bus);
        EXPECT_EQ(index, n);
        EXPECT_EQ(busOfSend(sendIdForBus(n)), n);
    }
    // Ids 1 and 9301 both decode to master 1, so the trip starts from the number and holds
    // whichever id masterId gives.
    for (int n = 1; n <= 32; ++n)
    {
        int index = 0;
        EXPECT_EQ(decodeDestination(masterId(n), index), DestinationKind::master);
        EXPECT_EQ(index, n);
    }
    for (int n = 1; n <= 16; ++n)
    {
        int index = 0;
        EXPECT_EQ(decodeDestination(groupId(n), index), DestinationKind::group);
        EXPECT_EQ(index, n);
    }
    // Peers count from 0, while the other numbered kinds tried here count from 1.
    for (int s = 0; s <= 16; ++s)
    {
        int index = 0;
        EXPECT_EQ(decodeSource(jamPeerId(s), index), SourceKind::jamPeer);
        EXPECT_EQ(index, s);
    }
    // Fixed numbers, which the round trips above cannot pin. Pair 4 is the last of the low block,
    // and pair 5 the first of the high one, at 4000 + 5.
    EXPECT_EQ(outputPairId(4), 13);
    EXPECT_EQ(outputPairId(5), 4005);
    EXPECT_EQ(auxSourceId(7), 0x61000007);
    EXPECT_EQ(outputRouterId(8), 9458);
}

// These helpers answer 0 for an id of another kind, which cannot be mistaken for a bus or an aux
// because both count from 1. An id means something only within its family: 9 is bus 8 as a send
// but input pair 1 as a source.
TEST(IoRouting, BusHelpersAnswerOnlyForTheirKind)
{
    const std::pair<int, int> sends[] = {{1, 0},    {2, 1},    {9, 8},      {10, 0},
                                         {6008, 0}, {6009, 9}, {6999, 999}, {7000, 0}};
    for (auto [id, bus] : sends)
        EXPECT_EQ(busOfSend(id), bus) << "send id " << id;

    EXPECT_EQ(busOfSource(16), 4);
    EXPECT_EQ(busOfSource(9), 0);
    EXPECT_EQ(busOfDestination(7005), 5);
    EXPECT_EQ(busOfDestination(5), 0);
    // The ids just outside the aux range: they would be numbers 0 and 65536.
    EXPECT_EQ(auxOfSource(0x61000000), 0);
    EXPECT_EQ(auxOfSource(0x61000003), 3);
    EXPECT_EQ(auxOfSource(0x61010000), 0);
}

// Sends have two low blocks side by side, buses 1 to 8 at 2 to 9 and hardware pairs 1 and 2 at 10
// and 11. Higher numbers go to 6000 + bus and 8000 + pair, so 6008 and 8002, which would repeat
// bus 8 and pair 2, decode to none.
TEST(IoRouting, SendIdsFeedABusOrAHardwarePairAndNothingElse)
{
    struct Case
    {
        int id;
        SendKind kind;
        int index;
    };
    const Case cases[] = {
        {1, SendKind::none, 0},
        {2, SendKind::bus, 1},
        {9, SendKind::bus, 8},
        {10, SendKind::outputPair, 1},
        {11, SendKind::outputPair, 2},
        {12, SendKind::none, 0},
        {6008, SendKind::none, 0},
        {6009, SendKind::bus, 9},
        {6999, SendKind::bus, 999},
        {7000, SendKind::none, 0},
        {8002, SendKind::none, 0},
        {8003, SendKind::outputPair, 3},
        {8999, SendKind::outputPair, 999},
        {9000, SendKind::none, 0},
        {-1, SendKind::none, 0},
    };
    for (const auto& c : cases)
    {
        int index = -7;
        EXPECT_EQ(decodeSend(c.id, index), c.kind) << "send id " << c.id;
        EXPECT_EQ(index, c.index) << "send id " << c.id;
    }
    EXPECT_EQ(sendIdForOutputPair(2), 11);
    EXPECT_EQ(sendIdForOutputPair(3), 8003);
}

// Channel numbers count from 0 here, buses from 1. Below 100 the id is type * 100 + number + 1, so
// aux (type 2) number 2 is 203. From 100 it is 600 + type * 300 + number - 100, so aux number 134
// is 600 + 600 + 34 = 1234.
TEST(IoRouting, RecordingSourcesNameAChannelByTypeAndNumberOrABus)
{
    struct Case
    {
        int id;
        RecordingKind kind;
        ChannelType type;
        int number; // or the bus
    };
    const Case cases[] = {
        {0, RecordingKind::none, {}, 0},
        {-3, RecordingKind::none, {}, 0},
        {1, RecordingKind::channel, ChannelType::audio, 0},
        {2, RecordingKind::channel, ChannelType::audio, 1},
        {100, RecordingKind::channel, ChannelType::audio, 99},
        {101, RecordingKind::channel, ChannelType::instrument, 0},
        {203, RecordingKind::channel, ChannelType::aux, 2},
        {316, RecordingKind::channel, ChannelType::group, 15},
        {402, RecordingKind::channel, ChannelType::master, 1},
        // Numbers from 100 take the second form, the one the strips' key ids use.
        {600, RecordingKind::channel, ChannelType::audio, 100},
        {899, RecordingKind::channel, ChannelType::audio, 399},
        {900, RecordingKind::channel, ChannelType::instrument, 100},
        {1234, RecordingKind::channel, ChannelType::aux, 134},
        {5000, RecordingKind::none, {}, 0},
        {5001, RecordingKind::bus, {}, 1},
        {5384, RecordingKind::bus, {}, 384},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE("recording source " + std::to_string(c.id));
        int index = -7;
        EXPECT_EQ(decodeRecordingSource(c.id, index), c.kind);
        ChannelType type{};
        int number = -7;
        // Must return true for channels alone; for a bus or none the type and number are not
        // looked at. The index from decodeRecordingSource is compared below only for buses, since
        // for a channel it packs type and number together.
        EXPECT_EQ(recordingChannel(c.id, type, number), c.kind == RecordingKind::channel);
        if (c.kind == RecordingKind::channel)
        {
            EXPECT_EQ(type, c.type);
            EXPECT_EQ(number, c.number);
            EXPECT_EQ(recordingChannelId(c.type, c.number), c.id);
        }
        if (c.kind == RecordingKind::bus)
        {
            EXPECT_EQ(index, c.number);
            EXPECT_EQ(recordingBusId(c.number), c.id);
        }
    }
}

// Guards against a range that decodes one way and builds another: both ends of every range of the table
// decode to their kind and index, and the builders give the same ids back.
TEST(IoRouting, BothEndsOfEveryRangeDecodeAndBuildAlike)
{
    // Picks the builder that belongs to a range. The range holds its kind as a plain number whose
    // meaning depends on the family, hence the casts inside each family's case. Kinds with a
    // single id ignore the index. A source kind with no builder here yields 0 and so fails against
    // any other id, which makes a new kind show up until it is added.
    auto build = [](const IdRange& r, int index) -> int
    {
        switch (r.family)
        {
            case IdFamily::source:
                switch ((SourceKind) r.kind)
                {
                    case SourceKind::inputMono:
                        return inputMonoId(index);
                    case SourceKind::inputPair:
                        return inputPairId(index);
                    case SourceKind::bus:
                        return busSourceId(index);
                    case SourceKind::application:
                        return applicationSourceId(index);
                    case SourceKind::auxChannel:
                        return auxSourceId(index);
                    case SourceKind::jamPeer:
                        return jamPeerId(index);
                    case SourceKind::samplePads:
                        return samplePadsId;
                    case SourceKind::mediaPlayer:
                        return mediaPlayerId;
                    default:
                        return 0;
                }
            case IdFamily::destination:
                switch ((DestinationKind) r.kind)
                {
                    case DestinationKind::master:
                        return masterId(index);
                    case DestinationKind::group:
                        return groupId(index);
                    case DestinationKind::outputMono:
                        return outputMonoId(index);
                    case DestinationKind::outputPair:
                        return outputPairId(index);
                    case DestinationKind::bus:
                        return busDestinationId(index);
                    case DestinationKind::outputRouter:
                        return outputRouterId(index);
                    case DestinationKind::none:
                        return noOutputId;
                    case DestinationKind::jamSend:
                        return jamSendId;
                }
                return 0;
            case IdFamily::send:
                return (SendKind) r.kind == SendKind::bus ? sendIdForBus(index) : sendIdForOutputPair(index);
            case IdFamily::recording:
                // A channel's index is type * recordingChannelsPerType + number, so the division
                // gives back the type and the remainder the number.
                return (RecordingKind) r.kind == RecordingKind::bus
                           ? recordingBusId(index)
                           : recordingChannelId((ChannelType) (index / recordingChannelsPerType),
                                                index % recordingChannelsPerType);
        }
        return 0;
    };
    // Gives the four decoders one signature, with the kind as a number that can be compared with
    // the range's own.
    auto decodeKind = [](IdFamily family, int id, int& index) -> int
    {
        switch (family)
        {
            case IdFamily::source:
                return (int) decodeSource(id, index);
            case IdFamily::destination:
                return (int) decodeDestination(id, index);
            case IdFamily::send:
                return (int) decodeSend(id, index);
            case IdFamily::recording:
                return (int) decodeRecordingSource(id, index);
        }
        return -1;
    };
    // An empty table would let the loop below pass without checking anything.
    ASSERT_GT(idRanges().size(), 20u);
    for (const auto& r : idRanges())
        for (const int id : {r.firstId, r.lastId})
        {
            SCOPED_TRACE("id " + std::to_string(id) + " of family " + std::to_string((int) r.family));
            int index = -7;
            EXPECT_EQ(decodeKind(r.family, id, index), r.kind);
            // Within a range the index rises by one with each id: from 2005 with first index 5,
            // the last id 2999 expects 5 + 994 = 999.
            const int expectedIndex = r.firstIndex + (id - r.firstId);
            EXPECT_EQ(index, expectedIndex);
            // A builder gives one id per index, so two ranges of one kind in the table cannot
            // share an index at their ends: one of them would fail here.
            EXPECT_EQ(build(r, expectedIndex), id);
        }
}

// A bus has the same port kind as a source and as a destination; applications and masters have
// none.
TEST(IoRouting, PortsOfHardwareIdsBusesAndGroups)
{
    EXPECT_EQ(portOf(SourceKind::inputMono), IoNames::inputMono);
    EXPECT_EQ(portOf(SourceKind::inputPair), IoNames::inputPair);
    EXPECT_EQ(portOf(SourceKind::bus), IoNames::bus);
    EXPECT_EQ(portOf(SourceKind::application), IoNames::noPort);
    EXPECT_EQ(portOf(DestinationKind::outputMono), IoNames::outputMono);
    EXPECT_EQ(portOf(DestinationKind::outputPair), IoNames::outputPair);
    EXPECT_EQ(portOf(DestinationKind::group), IoNames::group);
    EXPECT_EQ(portOf(DestinationKind::bus), IoNames::bus);
    EXPECT_EQ(portOf(DestinationKind::master), IoNames::noPort);
}

TEST(IoRouting, SourceInputsOfMonoPairAndBus)
{
    std::set<int> inputs;
    // Pair n covers inputs 2n - 1 and 2n, so pair 3 adds 5 and 6. The set is carried through the
    // whole test, as the call adds to it and does not clear it.
    addSourceInputs(inputPairId(3), inputs);
    EXPECT_EQ(inputs, (std::set<int>{5, 6}));
    addSourceInputs(inputMonoId(12), inputs);
    EXPECT_EQ(inputs, (std::set<int>{5, 6, 12}));
    // Buses and sample pads take no hardware input, so the set must stay as it was.
    addSourceInputs(busSourceId(2), inputs);
    addSourceInputs(samplePadsId, inputs);
    EXPECT_EQ(inputs, (std::set<int>{5, 6, 12}));
}

// Two codes near the top of the 28-bit range stand for the pads and the player, -1 gives the
// source id 0, which decodes to none, and an ordinary code is added to 0x50000000.
TEST(IoRouting, ExtraSourceCodesTranslateToSourceIds)
{
    EXPECT_EQ(extraInputSource(-1), 0);
    EXPECT_EQ(extraInputSource(0x0FFFFFF1), samplePadsId);
    EXPECT_EQ(extraInputSource(0x0FFFFFF2), mediaPlayerId);
    EXPECT_EQ(extraInputSource(0x1234), 0x50001234);
}

TEST(IoRouting, ApplicationCodesHashTheKeyAndAvoidReservedValues)
{
    EXPECT_EQ(applicationCode(""), 1);
    // "a" = 97; "ab" = 97 * 101 + 98.
    EXPECT_EQ(applicationCode("a"), 97);
    EXPECT_EQ(applicationCode("ab"), 97 * 101 + 98);
    // Long enough for the plain hash to outgrow 28 bits, so this exercises the reduction. A larger
    // code would push the id past 0x5FFFFFFF, out of the application range.
    const int code = applicationCode("spotify.exe");
    EXPECT_GT(code, 0);
    EXPECT_LE(code, 0x0FFFFFFF);
    int index = 0;
    // The code must also miss 0x08000000 to 0x08000010, whose ids decode as jam peers.
    EXPECT_EQ(decodeSource(applicationSourceId(code), index), SourceKind::application);
    EXPECT_EQ(index, code);
}
