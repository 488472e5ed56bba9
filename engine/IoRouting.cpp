#include "engine/IoRouting.h"

namespace IoRouting
{
SourceKind decodeSource(int id, int& index) noexcept
{
    index = 0;
    if (id >= jamPeerBase && id <= jamRoomId)
    {
        index = id - jamPeerBase;
        return SourceKind::jamPeer;
    }
    if (id >= applicationBase && id <= 0x5FFFFFFF)
    {
        index = id - applicationBase;
        return SourceKind::application;
    }
    if (id >= 1 && id <= 8)
    {
        index = id;
        return SourceKind::inputMono;
    }
    if (id >= 1009 && id <= 1999)
    {
        index = id - 1000;
        return SourceKind::inputMono;
    }
    if (id >= 9 && id <= 12)
    {
        index = id - 8;
        return SourceKind::inputPair;
    }
    if (id >= 2005 && id <= 2999)
    {
        index = id - 2000;
        return SourceKind::inputPair;
    }
    if (id >= 13 && id <= 16)
    {
        index = id - 12;
        return SourceKind::bus;
    }
    if (id >= 5005 && id <= 5999)
    {
        index = id - 5000;
        return SourceKind::bus;
    }
    if (id == samplePadsId)
        return SourceKind::samplePads;
    if (id == mediaPlayerId)
        return SourceKind::mediaPlayer;
    if (id >= auxBase + 1 && id <= auxBase + 0xFFFF)
    {
        index = id - auxBase;
        return SourceKind::auxChannel;
    }
    return SourceKind::none;
}

DestinationKind decodeDestination(int id, int& index) noexcept
{
    index = 0;
    if (id >= 2 && id <= 5)
    {
        index = id - 1;
        return DestinationKind::group;
    }
    if (id >= 14 && id <= 25)
    {
        index = id - 9;
        return DestinationKind::group;
    }
    if (id >= 6 && id <= 9)
    {
        index = id - 5;
        return DestinationKind::outputMono;
    }
    if (id >= 3005 && id <= 3999)
    {
        index = id - 3000;
        return DestinationKind::outputMono;
    }
    if (id >= 10 && id <= 13)
    {
        index = id - 9;
        return DestinationKind::outputPair;
    }
    if (id >= 4005 && id <= 4999)
    {
        index = id - 4000;
        return DestinationKind::outputPair;
    }
    if (id >= 7001 && id <= 7999)
    {
        index = id - 7000;
        return DestinationKind::bus;
    }
    if (id == noOutputId)
        return DestinationKind::none;
    if (id == jamSendId)
        return DestinationKind::jamSend;
    if (id >= 9451 && id <= 9458)
    {
        index = id - 9450;
        return DestinationKind::outputRouter;
    }
    if (id >= 9302 && id <= 9332)
    {
        index = id - 9300;
        return DestinationKind::master;
    }
    // Anything that names nothing routes to master 1, so decoding never fails.
    index = 1;
    return DestinationKind::master;
}

int inputMonoId(int n) noexcept
{
    return n <= 8 ? n : 1000 + n;
}
int inputPairId(int n) noexcept
{
    return n <= 4 ? 8 + n : 2000 + n;
}
int busSourceId(int n) noexcept
{
    return n <= 4 ? 12 + n : 5000 + n;
}
int applicationSourceId(int code) noexcept
{
    return applicationBase | code;
}
int jamPeerId(int slot) noexcept
{
    return jamPeerBase + slot;
}
int auxSourceId(int n) noexcept
{
    return auxBase + n;
}

int masterId(int n) noexcept
{
    return n <= 1 ? 1 : 9300 + n;
}
int groupId(int n) noexcept
{
    return n <= 4 ? n + 1 : n + 9;
}
int outputMonoId(int n) noexcept
{
    return n <= 4 ? 5 + n : 3000 + n;
}
int outputPairId(int n) noexcept
{
    return n <= 4 ? 9 + n : 4000 + n;
}
int busDestinationId(int n) noexcept
{
    return 7000 + n;
}
int outputRouterId(int n) noexcept
{
    return 9450 + n;
}

int sendIdForBus(int bus) noexcept
{
    return bus <= 8 ? bus + 1 : 6000 + bus;
}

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
    if (id >= 2 && id <= 9)
        return id - 1;
    if (id >= 6009 && id <= 6999)
        return id - 6000;
    return 0;
}

int auxOfSource(int id) noexcept
{
    return (id >= auxBase + 1 && id <= auxBase + 0xFFFF) ? id - auxBase : 0;
}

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

int applicationCode(const juce::String& key) noexcept
{
    juce::uint64 h = 0;
    for (auto p = key.getCharPointer(); !p.isEmpty();)
        h = h * 101u + (juce::uint64) p.getAndAdvance();
    int code = (int) (h & 0x0FFFFFFFu);
    if (code == 0)
        code = 1;
    if (code == extraCodeSamplePads || code == extraCodeMediaPlayer)
        code = 0x0FFFFFF0;
    return code;
}

int& defaultMasterOut()
{
    static int value = outputPairId(1);
    return value;
}
} // namespace IoRouting

namespace BulkChange
{
namespace
{
int depth = 0;
}

void begin()
{
    ++depth;
}
void end()
{
    --depth;
}
bool active()
{
    return depth > 0;
}
} // namespace BulkChange
