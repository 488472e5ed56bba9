#pragma once

#include "jamroom/lib/media/AudioCodec.h"
#include "jamroom/lib/room/Transport.h"

#include <cstdint>

namespace norvex::veyra
{

/** One remote member's link as the library shows it: clock model, round trips, receive buffer, the
    member's feedback about our stream and our send codec. The default record is an empty slot. */
struct LinkStats
{
    bool clockReady = false;
    double clockOffsetMs = 0.0, clockResidualMs = 0.0, clockErrorMs = 0.0, halfShortestRttMs = 0.0;
    double clockDriftPpm = 0.0, rttJitterMs = 0.0, shortestRttMs = 0.0;
    double clockAgeMs = -1.0;
    int32_t routeChanges = 0, clockProbes = 0, clockWindows = 0;
    LinkState state = LinkState::closed;
    bool relayed = false;
    double rttMs = 0.0, rttPeakMs = 0.0, rttBaseMs = 0.0;
    double jitterMs = 0.0, concealedPercent = 0.0, sendKbpsMeasured = 0.0, receiveKbps = 0.0;
    double levelMs = 0.0, targetMs = 0.0;
    int32_t hiccupsPerMinute = 0;
    double concealedMsPerMinute = 0.0;
    uint64_t holdCount = 0;
    double p95DelayMs = 0.0, p98DelayMs = 0.0, frameMs = 0.0, pullPeriodMs = 0.0;
    double latencyMs = 0.0, rateCorrectionPpm = 0.0;
    uint64_t received = 0, concealed = 0, recovered = 0, late = 0, duplicates = 0, underruns = 0, lost = 0;
    uint64_t concealedSamples = 0, playedSamples = 0, hiccupStarts = 0, pulledFrames = 0;
    uint64_t stretchedSamples = 0, shrunkSamples = 0, uselessRedundancy = 0;
    double averageLevelMs = 0.0;
    int32_t redundancyOn = 0;
    uint64_t framesSent = 0, relayDroppedSends = 0;
    int32_t peerLossPermille = 0, peerLossPermilleSmoothed = 0;
    double peerJitterMs = 0.0;
    int32_t peerLatePermille = 0, peerSilentRun = 0;
    double feedbackAgeMs = -1.0;
    double networkMs = 0.0;
    int32_t targetSamples = 0;
    double codecMs = 0.0;
    double peerDelayMs = -1.0, localShownMs = -1.0;
    int32_t sendKbps = 0;
    bool limited = false;
    int32_t limitReason = 0;
    bool limitedByThis = false, limitedBySeveral = false;
    int32_t path = 0;
    uint64_t framesFailed = 0;
    CodecConfig codec{CodecConfig::opus, 192, 2.5, 1, 1};
};

} // namespace norvex::veyra
