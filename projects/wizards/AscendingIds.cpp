/*
 * Decodes an id into its kind and port number, adds n and encodes the result again if that port
 * exists.
 */
#include "projects/wizards/AscendingIds.h"

#include "engine/AudioEngine.h"
#include "engine/IoRouting.h"

int ascendingInputId(int firstId, int n, bool ascending, int inputs) noexcept
{
    if (!ascending || n == 0)
        return firstId;

    int k = 0;
    const auto kind = IoRouting::decodeSource(firstId, k);
    // Port numbers count from 1: input 3 with n = 2 gives 5, which on a four-input device becomes
    // noInputId.
    const int m = k + n;
    if (kind == IoRouting::SourceKind::inputMono)
        return m >= 1 && m <= inputs ? IoRouting::inputMonoId(m) : IoRouting::noInputId;
    // Halving rounds down, so five inputs hold two pairs.
    if (kind == IoRouting::SourceKind::inputPair)
        return m >= 1 && m <= inputs / 2 ? IoRouting::inputPairId(m) : IoRouting::noInputId;
    return firstId;
}

int ascendingOutputId(int firstId, int n, bool ascending, int outputs) noexcept
{
    if (!ascending || n == 0)
        return firstId;

    int k = 0;
    const auto kind = IoRouting::decodeDestination(firstId, k);
    const int m = k + n;
    // Groups are limited by the engine's fixed count, not by the device.
    if (kind == IoRouting::DestinationKind::group)
        return m >= 1 && m <= AudioEngine::numGroups ? IoRouting::groupId(m) : IoRouting::noOutputId;
    if (kind == IoRouting::DestinationKind::outputMono)
        return m >= 1 && m <= outputs ? IoRouting::outputMonoId(m) : IoRouting::noOutputId;
    if (kind == IoRouting::DestinationKind::outputPair)
        return m >= 1 && m <= outputs / 2 ? IoRouting::outputPairId(m) : IoRouting::noOutputId;
    return firstId;
}
