/*
 * Converts between plain integer ids and a kind with an index, in both directions, from a single
 * constant table of ranges. Decoding searches the rows of one family and returns a fallback kind
 * when none fits; encoding searches the same table for the row that holds the index. The public
 * functions are mostly thin wrappers that choose the family and kind. The same number can mean
 * different things in different families: 13 is bus 1 as a source but output pair 4 as a
 * destination. Since ids are stored, changing a range changes what saved ids mean.
 */
#include "engine/IoRouting.h"

#include <iterator>
#include <limits>

namespace IoRouting
{
namespace
{
using Family = IdFamily;
using Src = SourceKind;
using Dst = DestinationKind;

// The enum type of the first argument selects the overload and so the family, which keeps a kind
// from being entered under the wrong family.
constexpr IdRange row(Src kind, int first, int last, int index, IoPorts::PortKind port = IoPorts::noPort)
{
    return {Family::source, (int) kind, first, last, index, port};
}
constexpr IdRange row(Dst kind, int first, int last, int index, IoPorts::PortKind port = IoPorts::noPort)
{
    return {Family::destination, (int) kind, first, last, index, port};
}
constexpr IdRange row(SendKind kind, int first, int last, int index)
{
    return {Family::send, (int) kind, first, last, index};
}
constexpr IdRange row(RecordingKind kind, int first, int last, int index)
{
    return {Family::recording, (int) kind, first, last, index};
}
} // namespace

namespace
{
// Each row gives kind, first id, last id, the index of the first id and, for some, the port kind.
// Many kinds have a short low range and a later one that carries the index on: input pairs 1 to 4
// are ids 9 to 12, and pair 5 is id 2005. A second row must start at the index after the first
// row's last.
constexpr IdRange table[] = {
    // Sources. The jam room lies inside the application range and is tested first.
    row(Src::jamPeer, jamPeerBase, jamRoomId, 0),
    row(Src::application, applicationBase, 0x5FFFFFFF, 0),
    row(Src::inputMono, 1, 8, 1, IoPorts::inputMono),
    row(Src::inputMono, 1009, 1999, 9, IoPorts::inputMono),
    row(Src::inputPair, 9, 12, 1, IoPorts::inputPair),
    row(Src::inputPair, 2005, 2999, 5, IoPorts::inputPair),
    row(Src::bus, 13, 16, 1, IoPorts::bus),
    row(Src::bus, 5005, 5999, 5, IoPorts::bus),
    row(Src::samplePads, samplePadsId, samplePadsId, 0),
    row(Src::mediaPlayer, mediaPlayerId, mediaPlayerId, 0),
    row(Src::auxChannel, auxBase + 1, auxBase + 0xFFFF, 1),
    // Destinations; an id that names nothing routes to master 1.
    row(Dst::master, masterOneId, masterOneId, 1),
    row(Dst::master, 9302, 9332, 2),
    row(Dst::group, 2, 5, 1, IoPorts::group),
    row(Dst::group, 14, 25, 5, IoPorts::group),
    row(Dst::outputMono, 6, 9, 1, IoPorts::outputMono),
    row(Dst::outputMono, 3005, 3999, 5, IoPorts::outputMono),
    row(Dst::outputPair, 10, 13, 1, IoPorts::outputPair),
    row(Dst::outputPair, 4005, 4999, 5, IoPorts::outputPair),
    row(Dst::bus, 7001, 7999, 1, IoPorts::bus),
    row(Dst::none, noOutputId, noOutputId, 0),
    row(Dst::jamSend, jamSendId, jamSendId, 0),
    row(Dst::outputRouter, 9451, 9458, 1),
    // Sends: to a bus, or straight to a hardware output pair.
    row(SendKind::bus, 2, 9, 1),
    row(SendKind::bus, 6009, 6999, 9),
    row(SendKind::outputPair, 10, 11, 1),
    row(SendKind::outputPair, 8003, 8999, 3),
    // Recording sources: a channel as type x 100 + number + 1 (numbers 100 and above from 600 on, as
    // 600 + type x 300 + number - 100), or a bus as 5000 + bus.
    row(RecordingKind::channel, 1, 4999, 0),
    row(RecordingKind::bus, 5001, std::numeric_limits<int>::max(), 1),
};

/** The rows [begin, end) of one family, which the table keeps together. */
struct Rows
{
    int begin = 0, end = 0;
};

// Finds the first and last row of the family and returns the span between them, which is right
// only while no other family's row stands in between.
constexpr Rows rowsOf(Family family)
{
    Rows rows{-1, -1};
    for (int i = 0; i < (int) std::size(table); ++i)
        if (table[i].family == family)
        {
            if (rows.begin < 0)
                rows.begin = i;
            // Moves on with each match, so it ends one past the family's last row.
            rows.end = i + 1;
        }
    return rows;
}

// Looks for an earlier row j of the same family as row i whose next row belongs to another family.
// That means the family was interrupted and then resumed.
constexpr bool familiesKeptTogether()
{
    for (int i = 1; i < (int) std::size(table); ++i)
        for (int j = 0; j + 1 < i; ++j)
            if (table[j].family == table[i].family && table[j + 1].family != table[i].family)
                return false;
    return true;
}
// Stops the build if rows are added in the wrong place; otherwise decode would also test rows of
// another family and could return their kinds.
static_assert(familiesKeptTogether(), "the rows of a family stand together");

// Decoding runs on the audio thread for every channel, so it looks at its own family's rows only.
constexpr Rows familyRows[] = {rowsOf(Family::source), rowsOf(Family::destination), rowsOf(Family::send),
                               rowsOf(Family::recording)};

/** The kind and index of an id in its family; false when no range holds it. One family's rows unrolled
    into tests against constants: the block decodes a few ids of every channel. */
template <Family family> bool decode(int id, int& kind, int& index) noexcept
{
    // familyRows is indexed by the family's value, so its entries must stay in the order of
    // IdFamily.
    constexpr Rows rows = familyRows[(int) family];
#pragma GCC unroll 16
    for (int i = rows.begin; i < rows.end; ++i)
    {
        const auto& r = table[i];
        if (id >= r.firstId && id <= r.lastId)
        {
            kind = r.kind;
            // For id 1012 the row starting at 1009 with index 9 gives 9 + 3 = 12, so input mono
            // 12. When no row matches, kind and index are left as they were.
            index = r.firstIndex + (id - r.firstId);
            return true;
        }
    }
    return false;
}

/** The id of index n of a kind: from the range that holds n, else by extending the nearest range. */
int encode(Family family, int kind, int n) noexcept
{
    // These remember the rows with the smallest and largest first index of this kind, for an n
    // that no row holds.
    const IdRange* lowest = nullptr;
    const IdRange* highest = nullptr;
    for (const auto& r : table)
    {
        if (r.family != family || r.kind != kind)
            continue;
        // Compares n with the row's own index span, then steps the same distance from its first
        // id: input mono 12 gives 1009 + (12 - 9) = 1012.
        if (n >= r.firstIndex && n <= r.firstIndex + (r.lastId - r.firstId))
            return r.firstId + (n - r.firstIndex);
        if (lowest == nullptr || r.firstIndex < lowest->firstIndex)
            lowest = &r;
        if (highest == nullptr || r.firstIndex > highest->firstIndex)
            highest = &r;
    }
    if (lowest == nullptr)
        return 0;
    // Continues the nearest row in a straight line, so the id lies outside that row and need not
    // decode back to n. Input mono 0 gives 1 + (0 - 1) = 0, which decodes as none.
    const auto& nearest = n < lowest->firstIndex ? *lowest : *highest;
    return nearest.firstId + (n - nearest.firstIndex);
}

/** The kind and index of an id, or `otherwise` with `otherwiseIndex` when no range of the family holds it. */
template <Family family, typename Kind>
Kind decodeAs(int id, int& index, Kind otherwise, int otherwiseIndex) noexcept
{
    int kind = 0;
    if (decode<family>(id, kind, index))
        return (Kind) kind;
    // The index is written on failure too, so callers never read a leftover value.
    index = otherwiseIndex;
    return otherwise;
}

// The first row of a kind is enough, because rows of the same kind carry the same port.
IoPorts::PortKind portOfKind(Family family, int kind) noexcept
{
    for (const auto& r : table)
        if (r.family == family && r.kind == kind)
            return r.port;
    return IoPorts::noPort;
}
} // namespace

std::span<const IdRange> idRanges() noexcept
{
    // The span views the constant table, which lives as long as the program, so callers may keep
    // it.
    return table;
}

// Ids 0 and 17 give none with index 0. So do the instrument output ids, which have no row in the
// table and are recognised by isInstrumentOutput instead.
SourceKind decodeSource(int id, int& index) noexcept
{
    return decodeAs<Family::source>(id, index, SourceKind::none, 0);
}

DestinationKind decodeDestination(int id, int& index) noexcept
{
    // Anything that names nothing routes to master 1, so decoding never fails.
    return decodeAs<Family::destination>(id, index, DestinationKind::master, 1);
}

SendKind decodeSend(int id, int& index) noexcept
{
    return decodeAs<Family::send>(id, index, SendKind::none, 0);
}

RecordingKind decodeRecordingSource(int id, int& index) noexcept
{
    return decodeAs<Family::recording>(id, index, RecordingKind::none, 0);
}

// Undoes recordingChannelId. False leaves type and number unchanged.
bool recordingChannel(int id, ChannelType& type, int& number) noexcept
{
    int index = 0;
    if (decodeRecordingSource(id, index) != RecordingKind::channel)
        return false;
    if (id < firstHighChannelId)
    {
        // The index is the id less 1, so id 213 has index 212, which is type 2, number 12.
        type = (ChannelType) (index / recordingChannelsPerType);
        number = index % recordingChannelsPerType;
    }
    else
    {
        // The second form is counted from the id, not the index: 975 - 600 = 375 gives type 1 and
        // number 100 + 75 = 175.
        type = (ChannelType) ((id - firstHighChannelId) / highChannelsPerType);
        number = recordingChannelsPerType + (id - firstHighChannelId) % highChannelsPerType;
    }
    return true;
}

IoPorts::PortKind portOf(SourceKind kind) noexcept
{
    return portOfKind(Family::source, (int) kind);
}

IoPorts::PortKind portOf(DestinationKind kind) noexcept
{
    return portOfKind(Family::destination, (int) kind);
}

int inputMonoId(int n) noexcept
{
    return encode(Family::source, (int) Src::inputMono, n);
}
int inputPairId(int n) noexcept
{
    return encode(Family::source, (int) Src::inputPair, n);
}
int busSourceId(int n) noexcept
{
    return encode(Family::source, (int) Src::bus, n);
}
int applicationSourceId(int code) noexcept
{
    // Codes are 28 bits wide, so this is the application range itself.
    return applicationBase | code;
}
int jamPeerId(int slot) noexcept
{
    return encode(Family::source, (int) Src::jamPeer, slot);
}
int auxSourceId(int n) noexcept
{
    return encode(Family::source, (int) Src::auxChannel, n);
}

int masterId(int n) noexcept
{
    // Numbers below 1 are raised to 1, so the result is the proper id of master 1 and not an id
    // such as 0 that stands in no row.
    return encode(Family::destination, (int) Dst::master, juce::jmax(1, n));
}
int groupId(int n) noexcept
{
    return encode(Family::destination, (int) Dst::group, n);
}
int outputMonoId(int n) noexcept
{
    return encode(Family::destination, (int) Dst::outputMono, n);
}
int outputPairId(int n) noexcept
{
    return encode(Family::destination, (int) Dst::outputPair, n);
}
int startingMasterOutId() noexcept
{
    // Output pair 1 lies in the low range, so this is id 10.
    return outputPairId(1);
}
int busDestinationId(int n) noexcept
{
    return encode(Family::destination, (int) Dst::bus, n);
}
int outputRouterId(int n) noexcept
{
    return encode(Family::destination, (int) Dst::outputRouter, n);
}

int sendIdForBus(int bus) noexcept
{
    // Buses 1 to 8 use ids 2 to 9, and bus 9 moves to 6009.
    return encode(Family::send, (int) SendKind::bus, bus);
}
int sendIdForOutputPair(int n) noexcept
{
    // Pairs 1 and 2 are ids 10 and 11, and pair 3 moves to 8003.
    return encode(Family::send, (int) SendKind::outputPair, n);
}

int recordingChannelId(ChannelType type, int number) noexcept
{
    // Numbers from 100 up must be handled before encode, which knows only the first form and would
    // run into the next type's numbers. Type 1, number 175 gives 600 + 300 + 75 = 975.
    if (number >= recordingChannelsPerType)
        return firstHighChannelId + (int) type * highChannelsPerType + (number - recordingChannelsPerType);
    return encode(Family::recording, (int) RecordingKind::channel,
                  (int) type * recordingChannelsPerType + number);
}
int recordingBusId(int bus) noexcept
{
    return encode(Family::recording, (int) RecordingKind::bus, bus);
}

// Bus numbers start at 1, so 0 can stand for any source that is not a bus. The three functions
// after this one use 0 in the same way.
int busOfSource(int id) noexcept
{
    int index = 0;
    return decodeSource(id, index) == SourceKind::bus ? index : 0;
}

int busOfDestination(int id) noexcept
{
    int index = 0;
    return decodeDestination(id, index) == DestinationKind::bus ? index : 0;
}

int busOfSend(int id) noexcept
{
    int index = 0;
    return decodeSend(id, index) == SendKind::bus ? index : 0;
}

int auxOfSource(int id) noexcept
{
    int index = 0;
    return decodeSource(id, index) == SourceKind::auxChannel ? index : 0;
}

// Only adds to the set, so a caller can collect the inputs of several sources, and an input shared
// by two of them appears once. Input pair 5 adds 9 and 10; sources that are not hardware inputs
// add nothing.
void addSourceInputs(int id, std::set<int>& inputs)
{
    int index = 0;
    switch (decodeSource(id, index))
    {
        case SourceKind::inputMono:
            inputs.insert(index);
            break;
        case SourceKind::inputPair:
            inputs.insert(2 * index - 1);
            inputs.insert(2 * index);
            break;
        default:
            break;
    }
}

// A negative code gives id 0, which decodes as none. The two reserved codes must be tested before
// the last line, which would otherwise turn them into application ids.
int extraInputSource(int code) noexcept
{
    if (code < 0)
        return 0;
    if (code == extraCodeSamplePads)
        return samplePadsId;
    if (code == extraCodeMediaPlayer)
        return mediaPlayerId;
    return applicationBase | code;
}

// Multiplies the running value by 101, adds the next character and keeps the low 28 bits: "ab"
// gives 97 x 101 + 98 = 9895. The unsigned arithmetic may wrap without harm. The code depends on
// exact letter case, and two different keys can share one. It becomes part of source ids, so a
// different formula would part stored ids from their applications.
int applicationCode(const juce::String& key) noexcept
{
    juce::uint64 h = 0;
    for (auto p = key.getCharPointer(); !p.isEmpty();)
        h = h * 101u + (juce::uint64) p.getAndAdvance();
    int code = (int) (h & 0x0FFFFFFFu);
    if (code == 0)
        code = 1;
    // Keeps an application off the two reserved codes, which extraInputSource would read as the
    // sample pads or the media player.
    if (code == extraCodeSamplePads || code == extraCodeMediaPlayer)
        code = 0x0FFFFFF0;
    return code;
}
} // namespace IoRouting
