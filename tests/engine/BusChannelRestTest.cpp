// Groups and aux channels come to rest, as input channels do, while everything that reaches them is exactly
// silent and nothing of their own rings on. They wake in the very block their first sound arrives, and the
// mix, their meters and whatever reads an aux channel stay sample for sample those of an engine that never
// leaves a channel out.
#include <gtest/gtest.h>

#include "effects/time-pitch-colour/ReverbEffect.h"
#include "engine/IoRouting.h"
#include "support/ChannelMeterReadings.h"
#include "support/EngineRig.h"
#include "support/RestRender.h"
#include "support/Signals.h"

#include <cstring>
#include <functional>

namespace
{
using Channel = AudioEngine::Channel;
using Signal = std::vector<float>;
constexpr int block = 128;
constexpr double rate = 48000.0;

/** What a render gives: the device outputs and, per watched channel and block, its meters and whether it
    was left out. */
struct Render
{
    std::vector<Signal> out;
    std::vector<std::vector<ChannelMeterReading>> meters;
    std::vector<std::vector<bool>> leftOut;
};

using Changes = RestRender::Changes;

Render run(EngineRig& rig, const std::vector<Channel*>& watched, const std::vector<Signal>& in, int blocks,
           const Changes& changes = {})
{
    Render r;
    r.meters.resize(watched.size());
    r.leftOut = RestRender::run(rig, watched, in, block, blocks, &r.out, changes,
                                [&](int)
                                {
                                    for (size_t c = 0; c < watched.size(); ++c)
                                        r.meters[c].push_back(takeChannelMeters(*watched[c]));
                                });
    return r;
}

constexpr int deskBlocks = 460;
/** The tone through the group arrives in the middle of a block, the one through the aux channel later. */
constexpr int groupToneStart = 300 * block + 37;
constexpr int auxToneStart = 400 * block + 91;

/** A voice into a group, a channel sending to a bus that an aux channel hears, and a channel that takes
    the aux channel as its input; silent for hundreds of blocks, the group's and the aux channel's faders
    moved meanwhile, then a tone into each. Watched: voice, group, sender, aux, reader. */
Render renderDesk(bool skip)
{
    EngineRig rig(block, rate, 2, 6);
    rig.engine.setSkipSilentChannels(skip);
    auto& voice = rig.add(ChannelType::audio, 1, IoRouting::inputMonoId(1), IoRouting::groupId(1));
    auto& group = rig.add(ChannelType::group, 1);
    auto& sender = rig.add(ChannelType::audio, 2, IoRouting::inputMonoId(2), IoRouting::noOutputId);
    sender.setSendTarget(0, IoRouting::sendIdForBus(1));
    sender.setSendGain(0, 0.5f);
    auto& aux = rig.add(ChannelType::aux, 1, IoRouting::busSourceId(1), IoRouting::outputPairId(3));
    auto& reader = rig.add(ChannelType::audio, 3, IoRouting::auxSourceId(1), IoRouting::outputPairId(2));
    reader.setFaderGain(0.8f);
    rig.order();

    const int total = deskBlocks * block;
    std::vector<Signal> in(2, Signal((size_t) total, 0.0f));
    const auto groupTone = Signals::sine(1000.0, rate, total - groupToneStart, 0.3f);
    std::copy(groupTone.begin(), groupTone.end(), in[0].begin() + groupToneStart);
    const auto auxTone = Signals::sine(700.0, rate, total - auxToneStart, 0.4f);
    std::copy(auxTone.begin(), auxTone.end(), in[1].begin() + auxToneStart);

    const Changes changes{
        {100,
         [&]
         {
             group.setFaderGain(0.5f);
             group.noteRecordChange();
         }},
        {200,
         [&]
         {
             aux.setFaderGain(0.7f);
             aux.noteRecordChange();
         }},
    };
    return run(rig, {&voice, &group, &sender, &aux, &reader}, in, deskBlocks, changes);
}

enum Watched
{
    voiceAt,
    groupAt,
    senderAt,
    auxAt,
    readerAt
};
} // namespace

TEST(BusChannelRest, AGroupAndAnAuxAtRestWakeWithTheFirstBlockOfAToneAndSoundAsNeverLeftOut)
{
    const auto full = renderDesk(false);
    const auto resting = renderDesk(true);
    for (size_t o = 0; o < full.out.size(); ++o)
        EXPECT_TRUE(Signals::sameBits(full.out[o], resting.out[o])) << "output " << o + 1;
    for (size_t c = 0; c < full.meters.size(); ++c)
        for (int b = 0; b < deskBlocks; ++b)
        {
            const auto& a = full.meters[c][(size_t) b];
            const auto& s = resting.meters[c][(size_t) b];
            ASSERT_EQ(std::memcmp(&a, &s, sizeof a), 0) << "channel " << c << " block " << b;
        }

    // Each rests before its tone, again after its fader moved, and sounds from the tone's first block on.
    const int groupFirst = groupToneStart / block;
    const int auxFirst = auxToneStart / block;
    for (const auto& [at, first] : {std::pair{groupAt, groupFirst}, std::pair{auxAt, auxFirst}})
    {
        const auto& leftOut = resting.leftOut[(size_t) at];
        int rested = 0;
        for (int b = 0; b < first; ++b)
            rested += leftOut[(size_t) b] ? 1 : 0;
        EXPECT_GT(rested, first * 9 / 10) << "channel " << at;
        for (int b : {99, 199, first - 1})
            EXPECT_TRUE(leftOut[(size_t) b]) << "channel " << at << " block " << b;
        for (int b = first; b < deskBlocks; ++b)
            ASSERT_FALSE(leftOut[(size_t) b]) << "channel " << at << " block " << b;
    }
    // The tones are heard from their first block: the group's at its -6 dB on the masters' pair, the aux
    // channel's (half of it sent) on its own pair and through the channel that reads it.
    const int groupBlockEnd = (groupFirst + 1) * block;
    EXPECT_GT(Signals::peak(resting.out[0], groupToneStart, groupBlockEnd - groupToneStart), 0.05f);
    EXPECT_EQ(Signals::peak(resting.out[0], 0, groupToneStart), 0.0f);
    const int auxBlockEnd = (auxFirst + 1) * block;
    EXPECT_GT(Signals::peak(resting.out[4], auxToneStart, auxBlockEnd - auxToneStart), 0.05f);
    EXPECT_GT(Signals::peak(resting.out[2], auxToneStart, auxBlockEnd - auxToneStart), 0.05f);
    const int settledFrom = auxFirst * block + 4 * block;
    const int length = deskBlocks * block - settledFrom;
    const double sentDb = Signals::db(0.4 / std::sqrt(2.0)) + Signals::db(0.5) + Signals::db(0.7);
    EXPECT_NEAR(Signals::db(Signals::rms(resting.out[4], settledFrom, length)), sentDb, 0.2);
    EXPECT_NEAR(Signals::db(Signals::rms(resting.out[2], settledFrom, length)), sentDb + Signals::db(0.8),
                0.2);

    // At rest the block processes only the channel whose send is heard, and the meters of the others read
    // silence; the full run processes all five.
    for (int b = 250; b < groupFirst; ++b)
    {
        int processed = 0, processedInFull = 0;
        for (size_t c = 0; c < resting.leftOut.size(); ++c)
        {
            processed += resting.leftOut[c][(size_t) b] ? 0 : 1;
            processedInFull += full.leftOut[c][(size_t) b] ? 0 : 1;
        }
        ASSERT_EQ(processed, 1) << "block " << b;
        ASSERT_FALSE(resting.leftOut[senderAt][(size_t) b]);
        ASSERT_EQ(processedInFull, 5) << "block " << b;
    }
    for (size_t c = 0; c < resting.meters.size(); ++c)
        for (int b = 0; b < deskBlocks; ++b)
            if (resting.leftOut[c][(size_t) b])
            {
                const auto& m = resting.meters[c][(size_t) b];
                for (float v : {m.in[0], m.in[1], m.post[0], m.post[1], m.out[0], m.out[1]})
                    ASSERT_EQ(v, 0.0f) << "channel " << c << " block " << b;
            }
}

namespace
{
constexpr int reverbBlocks = 900;
constexpr int burstStart = 4 * block;
constexpr int burstLength = 20 * block;
/** The reverb leaves the aux channel's slot long after the burst, its tail by then far down. */
constexpr int reverbOut = 700;

/** A burst sent to an aux channel with a reverb in its first slot, which is taken out late in its tail.
    Watched: the sender and the aux channel. */
Render renderReverbAux(bool skip)
{
    EngineRig rig(block, rate, 1, 4);
    rig.engine.setSkipSilentChannels(skip);
    auto& sender = rig.add(ChannelType::audio, 1, IoRouting::inputMonoId(1), IoRouting::noOutputId);
    sender.setSendTarget(0, IoRouting::sendIdForBus(1));
    sender.setSendGain(0, 1.0f);
    auto& aux = rig.add(ChannelType::aux, 1, IoRouting::busSourceId(1), IoRouting::outputPairId(1));
    ReverbEffect reverb;
    reverb.prepare(rate, block);
    aux.setInsert(0, &reverb);
    aux.noteRecordChange();
    rig.order();
    std::vector<Signal> in(1, Signal((size_t) (reverbBlocks * block), 0.0f));
    const auto burst = Signals::noise(burstLength, 0.5f, 7u);
    std::copy(burst.begin(), burst.end(), in[0].begin() + burstStart);
    const Changes changes{{reverbOut, [&]
                           {
                               aux.setInsert(0, nullptr);
                               aux.noteRecordChange();
                           }}};
    auto r = run(rig, {&sender, &aux}, in, reverbBlocks, changes);
    aux.setInsert(0, nullptr);
    return r;
}
} // namespace

TEST(BusChannelRest, AReverbOnAnAuxRingsOutWhileItIsThereAndTheAuxRestsOnlyWhereItsOutputIsSilence)
{
    const auto full = renderReverbAux(false);
    const auto resting = renderReverbAux(true);
    for (size_t o = 0; o < full.out.size(); ++o)
        EXPECT_TRUE(Signals::sameBits(full.out[o], resting.out[o])) << "output " << o + 1;
    const auto& auxLeftOut = resting.leftOut[1];

    // While the reverb is in its slot the aux channel is never left out: its tail falls steadily from the
    // burst's end and is still heard a second and more on, though the bus has been silent all that time.
    for (int b = 0; b < reverbOut; ++b)
        ASSERT_FALSE(auxLeftOut[(size_t) b]) << "block " << b;
    const int tailStart = burstStart + burstLength;
    const int window = (int) (0.1 * rate);
    double last = 0.0;
    for (int w = 2; w < 14; ++w)
    {
        const double level = Signals::db(Signals::rms(resting.out[0], tailStart + w * window, window));
        if (w > 2)
            EXPECT_LT(level, last) << "window " << w;
        last = level;
    }
    EXPECT_GT(last, -120.0);
    EXPECT_LT(last, Signals::db(Signals::rms(resting.out[0], tailStart, window)) - 20.0);
    EXPECT_GT(Signals::peak(resting.out[0], (reverbOut - 1) * block, block), 0.0f) << "the tail still rings";

    // Once the reverb has gone (its last block faded out) the aux channel rests, and only in blocks where
    // the full processing gives it nothing but silence.
    int rested = 0;
    for (int b = reverbOut + 4; b < reverbBlocks; ++b)
        rested += auxLeftOut[(size_t) b] ? 1 : 0;
    EXPECT_GT(rested, (reverbBlocks - reverbOut) * 9 / 10);
    for (int b = 0; b < reverbBlocks; ++b)
        if (auxLeftOut[(size_t) b])
            for (int o = 0; o < 2; ++o)
                ASSERT_EQ(Signals::peak(full.out[(size_t) o], b * block, block), 0.0f)
                    << "block " << b << " output " << o + 1;
}

namespace
{
constexpr int masterBlocks = 340;
constexpr int masterToneStart = 300 * block + 37;

/** A voice into master 1, whose channel plays to the first pair with its sides apart; the master's fader
    moves while all is silent, then a tone comes. Watched: voice, master. */
Render renderMaster(bool skip, std::vector<Signal>& recorded, juce::int64& recordedCount)
{
    EngineRig rig(block, rate, 1, 2);
    rig.engine.setSkipSilentChannels(skip);
    auto& voice = rig.add(ChannelType::audio, 1, IoRouting::inputMonoId(1));
    auto& master = rig.add(ChannelType::master, 1, IoRouting::noInputId, IoRouting::outputPairId(1));
    master.setPanMatrixA(0, 0.25f);
    rig.order();
    std::vector<Signal> in(1, Signal((size_t) (masterBlocks * block), 0.0f));
    const auto tone = Signals::sine(500.0, rate, masterBlocks * block - masterToneStart, 0.5f);
    std::copy(tone.begin(), tone.end(), in[0].begin() + masterToneStart);
    const Changes changes{{100, [&]
                           {
                               master.setFaderGain(0.5f);
                               master.noteRecordChange();
                           }}};
    auto r = run(rig, {&voice, &master}, in, masterBlocks, changes);
    // The retrospective ring's newest frames, back to well before the tone.
    constexpr int frames = 100 * block;
    auto& retro = rig.engine.retroRecorder();
    recordedCount = retro.currentRing()->writeCount.load();
    recorded.clear();
    if (auto take = retro.takeNewest(frames))
        for (int side = 0; side < 2; ++side)
        {
            const float* p = take->audio.getReadPointer(side);
            recorded.emplace_back(p, p + take->audio.getNumSamples());
        }
    return r;
}
} // namespace

TEST(BusChannelRest, AMasterAtRestWakesWithTheFirstBlockOfAToneAndItsRecordingMissesNoFrame)
{
    std::vector<Signal> recordedFull, recordedResting;
    juce::int64 countFull = 0, countResting = 0;
    const auto full = renderMaster(false, recordedFull, countFull);
    const auto resting = renderMaster(true, recordedResting, countResting);
    for (size_t o = 0; o < full.out.size(); ++o)
        EXPECT_TRUE(Signals::sameBits(full.out[o], resting.out[o])) << "output " << o + 1;
    for (int b = 0; b < masterBlocks; ++b)
    {
        const auto& a = full.meters[1][(size_t) b];
        const auto& s = resting.meters[1][(size_t) b];
        ASSERT_EQ(std::memcmp(&a, &s, sizeof a), 0) << "block " << b;
    }

    const auto& leftOut = resting.leftOut[1];
    const int first = masterToneStart / block;
    int rested = 0;
    for (int b = 0; b < first; ++b)
        rested += leftOut[(size_t) b] ? 1 : 0;
    EXPECT_GT(rested, first * 9 / 10);
    for (int b : {99, first - 1})
        EXPECT_TRUE(leftOut[(size_t) b]) << "block " << b;
    for (int b = first; b < masterBlocks; ++b)
        ASSERT_FALSE(leftOut[(size_t) b]) << "block " << b;
    for (bool skipped : full.leftOut[1])
        ASSERT_FALSE(skipped);
    // Heard from its first block, at the fader's -6 dB, the left at a quarter of the right.
    const int blockEnd = (first + 1) * block;
    EXPECT_GT(Signals::peak(resting.out[1], masterToneStart, blockEnd - masterToneStart), 0.05f);
    const int settledFrom = blockEnd + 4 * block;
    const int length = masterBlocks * block - settledFrom;
    const double toneDb = Signals::db(0.5 / std::sqrt(2.0));
    EXPECT_NEAR(Signals::db(Signals::rms(resting.out[1], settledFrom, length)), toneDb + Signals::db(0.5),
                0.2);
    EXPECT_NEAR(Signals::db(Signals::rms(resting.out[0], settledFrom, length)),
                toneDb + Signals::db(0.5 * 0.25), 0.2);

    // The retrospective ring took every frame, the silence of the rest too, as the outputs had them.
    EXPECT_EQ(countResting, (juce::int64) masterBlocks * block);
    EXPECT_EQ(countFull, countResting);
    ASSERT_EQ(recordedResting.size(), 2u);
    for (int side = 0; side < 2; ++side)
    {
        const auto& out = resting.out[(size_t) side];
        const Signal tail(out.end() - (long) recordedResting[(size_t) side].size(), out.end());
        EXPECT_TRUE(Signals::sameBits(recordedResting[(size_t) side], tail)) << "side " << side;
        EXPECT_TRUE(Signals::sameBits(recordedResting[(size_t) side], recordedFull[(size_t) side]))
            << "side " << side;
    }
}
