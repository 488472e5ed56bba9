#pragma once

#include <juce_core/juce_core.h>
#include <set>
#include <span>

#include "engine/ChannelType.h"
#include "engine/PortKind.h"

/** Source, destination, send and recording-source ids: plain integers whose ranges name their kind.

    They are stored in scenes, presets and settings and decoded wherever a kind or an index is needed.
    One table of ranges (`idRanges`) serves decoding, building and the port an id names. Nothing here
    allocates or locks (but `addSourceInputs`, which fills a set), so the audio thread may decode ids.
    Thread: any.
*/
namespace IoRouting
{
enum class SourceKind
{
    none = 0,
    inputMono = 1,
    inputPair = 2,
    bus = 3,
    samplePads = 4,
    application = 5,
    mediaPlayer = 6,
    auxChannel = 7,
    jamPeer = 9
};

enum class DestinationKind
{
    master = 0,
    group = 1,
    outputMono = 2,
    outputPair = 3,
    bus = 4,
    none = 5,
    jamSend = 6,
    outputRouter = 7
};

/** What one of a channel's sends feeds. */
enum class SendKind
{
    none = 0,
    bus = 1,
    outputPair = 2
};

/** What a recording-source id names: the source of a side-chain key, of the retrospective record and
    of a multitrack or pad recording. */
enum class RecordingKind
{
    none = 0,
    /** A channel: below id 600 with index type x 100 + number, from 600 in the second form. */
    channel = 1,
    bus = 2
};

enum class IdFamily
{
    source,
    destination,
    send,
    recording
};

/** Ids firstId..lastId of a family name its kind `kind` with the indexes firstIndex, firstIndex + 1, ...
    Within a family the rows are tried in order, so the first of two overlapping ranges wins. */
struct IdRange
{
    IdFamily family;
    int kind;
    int firstId, lastId;
    int firstIndex;
    IoPorts::PortKind port = IoPorts::noPort;
};

/** Every id range of every family, grouped by family. */
std::span<const IdRange> idRanges() noexcept;

static constexpr int noInputId = 17;
/** `masterId(1)`: the output every new channel starts with. */
static constexpr int masterOneId = 1;
static constexpr int noOutputId = 26;
static constexpr int samplePadsId = 9001;
static constexpr int mediaPlayerId = 9002;
static constexpr int jamSendId = 9400;
static constexpr int applicationBase = 0x50000000;
static constexpr int jamPeerBase = 0x58000000;
static constexpr int jamRoomSlot = 16;
static constexpr int jamRoomId = jamPeerBase + jamRoomSlot;
static constexpr int auxBase = 0x61000000;
/** The extra outputs of instrument channels as sources: 128 ids an instrument, its mono outputs from
    the first and its stereo pairs 64 on. */
static constexpr int instrumentOutputBase = 0x60000000;
static constexpr int instrumentOutputLast = 0x6000FFFF;
static constexpr int instrumentOutputStride = 128;
constexpr int instrumentOutputId(int instrument, int n, bool stereo) noexcept
{
    return instrumentOutputBase + instrumentOutputStride * instrument + (stereo ? 64 : 0) + n;
}
constexpr bool isInstrumentOutput(int id) noexcept
{
    return id >= instrumentOutputBase && id <= instrumentOutputLast;
}
/** The number of the instrument whose extra output the source is; 0 for every other source. */
constexpr int instrumentOfOutput(int id) noexcept
{
    return isInstrumentOutput(id) ? (id - instrumentOutputBase) / instrumentOutputStride : 0;
}
static constexpr int extraCodeSamplePads = 0x0FFFFFF1;
static constexpr int extraCodeMediaPlayer = 0x0FFFFFF2;
static constexpr int numUserBuses = 256;
static constexpr int numBuses = 384;
/** The first bus past the user buses: the buses from here on are the sums a stack's head plays. */
static constexpr int firstSumBus = numUserBuses + 1;
/** Channel numbers 0..99 of a type that the first recording-source form names (type x 100 + number + 1). */
static constexpr int recordingChannelsPerType = 100;
/** Numbers 100..399 take the second form, 600 + type x 300 + number - 100, as the strips' key ids do. */
static constexpr int firstHighChannelId = 600;
static constexpr int highChannelsPerType = 300;

SourceKind decodeSource(int id, int& index) noexcept;
DestinationKind decodeDestination(int id, int& index) noexcept;
SendKind decodeSend(int id, int& index) noexcept;
RecordingKind decodeRecordingSource(int id, int& index) noexcept;
/** The channel that a recording-source id names; false for a bus or nothing. */
bool recordingChannel(int id, ChannelType& type, int& number) noexcept;

/** The port whose names an id of that kind uses, or IoPorts::noPort. */
IoPorts::PortKind portOf(SourceKind kind) noexcept;
IoPorts::PortKind portOf(DestinationKind kind) noexcept;

int inputMonoId(int n) noexcept;
int inputPairId(int n) noexcept;
int busSourceId(int n) noexcept;
int applicationSourceId(int code) noexcept;
int jamPeerId(int slot) noexcept;
int auxSourceId(int n) noexcept;

int masterId(int n) noexcept;
int groupId(int n) noexcept;
int outputMonoId(int n) noexcept;
int outputPairId(int n) noexcept;
/** `outputPairId(1)`: the output a mixer's Masters play to until its settings or its Audio Settings
    choose another. */
int startingMasterOutId() noexcept;
int busDestinationId(int n) noexcept;
int outputRouterId(int n) noexcept;

/** The send id that feeds bus n (1..999). */
int sendIdForBus(int bus) noexcept;
/** The send id that feeds hardware output pair n directly. */
int sendIdForOutputPair(int n) noexcept;

/** The recording-source id of a channel (type x 100 + number + 1 below number 100, else
    600 + type x 300 + number - 100) and of a bus (5000 + bus). */
int recordingChannelId(ChannelType type, int number) noexcept;
int recordingBusId(int bus) noexcept;

int busOfSource(int id) noexcept;
int busOfDestination(int id) noexcept;
int busOfSend(int id) noexcept;
int auxOfSource(int id) noexcept;

/** Adds the hardware inputs that a source id reads: mono n adds n, pair n adds 2n-1 and 2n. */
void addSourceInputs(int id, std::set<int>& inputs);

/** Source id of a compact extra-source code: -1 (negative) none, pads, media player or an application. */
int extraInputSource(int code) noexcept;

/** The 28-bit code of an application, from its key (the lower-case executable file name). */
int applicationCode(const juce::String& key) noexcept;
} // namespace IoRouting
