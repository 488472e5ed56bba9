#include <gtest/gtest.h>

#include "engine/EngineSources.h"
#include "engine/IoRouting.h"
#include "engine/PeerAudioLink.h"
#include "engine/RetroRecorder.h"
#include "pads/SamplePads.h"
#include "support/EngineRig.h"
#include "support/MessagePump.h"
#include "support/Signals.h"
#include "support/TempFolder.h"
#include "support/TestAudio.h"
#include "support/TestJamRoom.h"

#include <cmath>

namespace
{
constexpr double rate = 48000.0;
constexpr double toneHz = 750.0; // 64 samples a cycle: whole cycles in every 128-sample block

double amplitude(const std::vector<float>& x, int start, int length)
{
    return Signals::amplitudeAt(x, toneHz, rate, start, length);
}

/** A rig whose channels are warmed up: after two silent blocks their input and fader ramps are done. */
struct SourceRig : EngineRig
{
    SourceRig() : EngineRig(128, rate, 2, 4) {}

    std::vector<Signal> play(int totalSamples) { return render({}, totalSamples); }
    void warm() { play(256); }
};

TEST(EngineSources, PadVoicesReachAChannelWhoseInputIsThePadBus)
{
    SourceRig rig;
    rig.add(ChannelType::audio, 1, IoRouting::samplePadsId, IoRouting::outputPairId(1));
    rig.order();
    rig.warm();

    auto& pads = rig.engine.samplePads();
    auto sample = std::make_shared<PadSample>();
    sample->length = 24000;
    sample->sampleRate = rate;
    const auto tone = Signals::sine(toneHz, rate, sample->length, 0.5f);
    sample->left = tone;
    sample->right.assign(tone.begin(), tone.end());
    for (auto& v : sample->right)
        v *= 0.5f;
    pads.swapSample(12, sample);
    pads.setPadGainDb(12, -6.0206f);
    pads.trigger(12, 1.0f);

    const auto out = rig.play(4096);
    EXPECT_EQ(out[0][0], 0.0f) << "the voice fades in from zero";
    EXPECT_NEAR(amplitude(out[0], 1024, 2048), 0.25, 1e-4);
    EXPECT_NEAR(amplitude(out[1], 1024, 2048), 0.125, 1e-4);
    EXPECT_TRUE(pads.pad(12).playing.load());
    EXPECT_NEAR(pads.pad(12).level.load(), 0.25f, 1e-3f);
}

TEST(EngineSources, JamRoomPeersAndTheWholeRoomReachChannelsThroughTheBridge)
{
    SourceRig rig;
    TestJamRoom room{rig.engine.jamBridge()};
    room.amplitude[3] = 0.4f;
    room.amplitude[7] = 0.2f;
    room.bridge.gains[7] = 0.5f;
    rig.add(ChannelType::audio, 1, IoRouting::jamPeerId(3), IoRouting::outputPairId(1));
    rig.add(ChannelType::audio, 2, IoRouting::jamRoomId, IoRouting::outputPairId(2));
    rig.order();

    rig.play(1024);
    for (auto& peak : room.bridge.peaks)
        peak = 0.0f; // as the meters take them
    const auto out = rig.play(3072);
    EXPECT_NEAR(amplitude(out[0], 0, 2048), 0.4, 1e-4);
    EXPECT_NEAR(amplitude(out[1], 0, 2048), 0.2, 1e-4);
    EXPECT_NEAR(amplitude(out[2], 0, 2048), 0.4 + 0.2 * 0.5, 1e-4) << "the room is the sum after gains";
    EXPECT_NEAR(amplitude(out[3], 0, 2048), 0.25, 1e-4);
    EXPECT_NEAR(room.bridge.peaks[3].load(), 0.4f, 1e-3f);
    EXPECT_NEAR(room.bridge.peaks[7].load(), 0.1f, 1e-3f);
    EXPECT_EQ(room.bridge.peaks[0].load(), 0.0f);

    // A gain change ramps across one block: from 1 at the start to 0 at its last sample.
    room.bridge.gains[3] = 0.0f;
    const long first = room.framesPulled[3];
    const auto ramp = rig.play(256);
    double worst = 0.0;
    for (int i = 0; i < 128; ++i)
    {
        const double expected = room.toneAt(3, first + i, rate) * (1.0 - (i + 1) / 128.0);
        worst = std::max(worst, std::abs(ramp[0][(size_t) i] - expected));
    }
    EXPECT_LT(worst, 1e-6);
    EXPECT_EQ(Signals::peak(ramp[0], 128, 128), 0.0f);

    // Once the client goes, the peers fall silent rather than repeating their last block.
    room.detach();
    const auto gone = rig.play(256);
    EXPECT_EQ(Signals::peak(gone[2], 0, 256), 0.0f);
    EXPECT_EQ(Signals::peak(gone[3], 0, 256), 0.0f);
}

// Two sessions in one process: a room joined to one session's bridge is never heard by another engine.
TEST(EngineSources, AnEngineHearsOnlyTheRoomOnItsOwnBridge)
{
    SourceRig rig;
    PeerAudioLink otherBridge;
    AudioEngine other{otherBridge};
    EXPECT_EQ(&other.jamBridge(), &otherBridge);
    ASSERT_NE(&rig.engine.jamBridge(), &otherBridge);
    rig.add(ChannelType::audio, 1, IoRouting::jamPeerId(3), IoRouting::outputPairId(1));
    rig.order();
    {
        TestJamRoom elsewhere{otherBridge};
        elsewhere.amplitude[3] = 0.4f;
        const auto out = rig.play(2048);
        EXPECT_EQ(Signals::peak(out[0], 0, 2048), 0.0f);
        EXPECT_EQ(elsewhere.framesPulled[3], 0) << "nothing pulled from another session's room";
    }
    TestJamRoom own{rig.engine.jamBridge()};
    own.amplitude[3] = 0.4f;
    rig.play(1024);
    const auto out = rig.play(2048);
    EXPECT_NEAR(amplitude(out[0], 0, 2048), 0.4, 1e-4);
}

TEST(EngineSources, PeersAreSilentWithoutAPullFunction)
{
    SourceRig rig;
    rig.add(ChannelType::audio, 1, IoRouting::jamRoomId, IoRouting::outputPairId(1));
    rig.order();
    const auto out = rig.play(1024);
    EXPECT_EQ(Signals::peak(out[0], 0, 1024), 0.0f);
}

/** A one-second WAV file of noise at the engine's rate, decoded whole by a stream of the engine's player,
    with what the framework's reader makes of the same file. */
struct PlayerFile
{
    TempFolder folder;
    juce::File file = folder.file("player.wav");
    juce::AudioBuffer<float> decoded;

    explicit PlayerFile(int numSamples = 48000)
    {
        EXPECT_TRUE(writeWav(file, noise(2, numSamples, 7), rate));
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatReader> reader(
            wav.createReaderFor(file.createInputStream().release(), true));
        EXPECT_NE(reader, nullptr);
        if (reader != nullptr)
            decoded = readAll(*reader);
    }

    bool load(RetroPlayer& player) const
    {
        auto stream = player.loadFile(file.getFullPathName());
        float l = 0.0f, r = 0.0f;
        const auto last = (juce::int64) decoded.getNumSamples() - 1;
        return stream != nullptr && pumpMessagesUntil([&] { return stream->sampleAt(last, l, r); }, 10000);
    }

    /** Largest difference between the output and the file from file frame `from` on, over `count`. */
    float worstDifference(const std::vector<float>& out, int outStart, int side, int from, int count) const
    {
        float worst = 0.0f;
        for (int i = 0; i < count; ++i)
            worst =
                std::max(worst, std::abs(out[(size_t) (outStart + i)] - decoded.getSample(side, from + i)));
        return worst;
    }
};

TEST(EngineSources, AMediaFilePlaysSampleExactThroughTheChannelOfThePlayer)
{
    SourceRig rig;
    rig.add(ChannelType::audio, 1, IoRouting::mediaPlayerId, IoRouting::outputPairId(1));
    rig.order();
    PlayerFile media;
    auto& player = rig.engine.retroPlayer();
    ASSERT_TRUE(media.load(player));
    rig.warm();

    player.play();
    const auto start = rig.play(12800);
    EXPECT_NEAR(start[0][0], media.decoded.getSample(0, 0) / 256.0f, 1e-7f)
        << "playing fades in over 256 samples";
    EXPECT_EQ(media.worstDifference(start[0], 256, 0, 256, 12800 - 256), 0.0f);
    EXPECT_EQ(media.worstDifference(start[1], 256, 1, 256, 12800 - 256), 0.0f);

    // A seek lands on its frame at the next block, without a fade.
    player.seek(0.5);
    const auto jumped = rig.play(12800);
    EXPECT_EQ(media.worstDifference(jumped[0], 0, 0, 24000, 12800), 0.0f);
    EXPECT_EQ(media.worstDifference(jumped[1], 0, 1, 24000, 12800), 0.0f);

    // The end: the last frame is where playing stops; what follows is silence.
    player.seek(47000.5 / rate);
    const auto end = rig.play(2048);
    EXPECT_EQ(media.worstDifference(end[0], 0, 0, 47000, 999), 0.0f);
    EXPECT_EQ(Signals::peak(end[0], 999, 2048 - 999), 0.0f);
    EXPECT_FALSE(player.playing.load());
    EXPECT_EQ(player.position.load(), 47999);

    // Play at the end starts again from the beginning.
    player.play();
    const auto again = rig.play(1024);
    EXPECT_EQ(media.worstDifference(again[0], 256, 0, 256, 768), 0.0f);
}

TEST(EngineSources, ThePlayerGainSetsTheLevelOfThePlayerBus)
{
    SourceRig rig;
    rig.add(ChannelType::audio, 1, IoRouting::mediaPlayerId, IoRouting::outputPairId(1));
    rig.order();
    PlayerFile media;
    auto& player = rig.engine.retroPlayer();
    ASSERT_TRUE(media.load(player));
    rig.engine.playerGain() = 0.5f;
    rig.warm();
    player.play();
    const auto out = rig.play(12800);
    // The volume glides by 0.002 per sample: after 10000 samples it has arrived (to float precision).
    float worst = 0.0f;
    for (int i = 10000; i < 12800; ++i)
        worst = std::max(worst, std::abs(out[0][(size_t) i] - 0.5f * media.decoded.getSample(0, i)));
    EXPECT_LT(worst, 1e-5f);
    EXPECT_GT(std::abs(out[0][300] - 0.5f * media.decoded.getSample(0, 300)), 1e-3f)
        << "no jump to the new volume";
}

TEST(EngineSources, ACaptureSlotReachesTheChannelOfItsApplication)
{
    SourceRig rig;
    const int code = IoRouting::applicationCode("player.exe");
    const int other = IoRouting::applicationCode("browser.exe");
    rig.add(ChannelType::audio, 1, IoRouting::applicationSourceId(code), IoRouting::outputPairId(1));
    rig.add(ChannelType::audio, 2, IoRouting::applicationSourceId(other), IoRouting::outputPairId(2));
    rig.order();

    auto& slot = rig.engine.appCaptures()[5];
    slot.startStream(rate);
    slot.tag = code;
    const auto tone = Signals::sine(toneHz, rate, 48000, 0.5f);
    std::vector<float> interleaved;
    int written = 0;
    auto produce = [&](int frames)
    {
        interleaved.clear();
        for (int i = 0; i < frames; ++i)
        {
            interleaved.push_back(tone[(size_t) (written + i)]);
            interleaved.push_back(0.5f * tone[(size_t) (written + i)]);
        }
        slot.write(interleaved.data(), frames, 2);
        written += frames;
    };

    produce(2048);
    std::vector<std::vector<float>> out;
    for (int b = 0; b < 64; ++b)
    {
        produce(128); // the capture's own clock, here in step with the engine's
        rig.runBlock(128, {}, 0, &out);
    }
    EXPECT_NEAR(Signals::db(amplitude(out[0], 4096, 4096) / 0.5), 0.0, 0.05);
    EXPECT_NEAR(Signals::db(amplitude(out[1], 4096, 4096) / 0.25), 0.0, 0.05);
    EXPECT_EQ(Signals::peak(out[2], 0, (int) out[2].size()), 0.0f) << "no slot carries the other application";

    // A slot given back by its application is no longer heard.
    slot.tag = 0;
    std::vector<std::vector<float>> after;
    produce(128);
    rig.runBlock(128, {}, 0, &after);
    rig.runBlock(128, {}, 0, &after);
    EXPECT_EQ(Signals::peak(after[0], 128, 128), 0.0f);
}
} // namespace

/** Sources of their own, with the engine's block size, and a reference buffer pair that a full
    rendering writes over garbage every block. */
struct OwnSources
{
    static constexpr int block = 128;
    PeerAudioLink link;
    EngineSources sources{link, {}};
    std::vector<float> referenceLeft = std::vector<float>((size_t) block);
    std::vector<float> referenceRight = std::vector<float>((size_t) block);

    OwnSources() { sources.prepare(block); }

    /** Fills the reference pair with what a stale bus would hold, for the full rendering to overwrite. */
    void dirtyReference()
    {
        std::fill(referenceLeft.begin(), referenceLeft.end(), 0.7f);
        std::fill(referenceRight.begin(), referenceRight.end(), -0.3f);
    }

    static bool same(SignalPair bus, const std::vector<float>& left, const std::vector<float>& right)
    {
        return std::equal(left.begin(), left.end(), bus.left) &&
               std::equal(right.begin(), right.end(), bus.right);
    }

    static float peakOf(SignalPair bus)
    {
        float peak = 0.0f;
        for (int i = 0; i < block; ++i)
            peak = std::max({peak, std::abs(bus.left[i]), std::abs(bus.right[i])});
        return peak;
    }
};

TEST(EngineSources, ThePadBusAfterARestIsTheBanksFullRenderingBlockByBlock)
{
    OwnSources own;
    auto& pads = own.sources.samplePads();
    SamplePads reference;
    // A short hit that ends inside a block, so the bus goes from sound to silence mid-block.
    auto sample = std::make_shared<PadSample>();
    sample->length = 300;
    sample->sampleRate = rate;
    sample->left = Signals::sine(toneHz, rate, sample->length, 0.5f);
    sample->right = Signals::sine(2.0 * toneHz, rate, sample->length, 0.25f);
    for (auto* bank : {&pads, &reference})
    {
        bank->setSampleRate(rate);
        bank->swapSample(3, sample);
    }

    // Rest, a hit, its end and a long rest, then a second hit and a stop of everything while it sounds.
    enum Step
    {
        none,
        hit,
        stopAll
    };
    std::vector<Step> steps(40, none);
    steps[4] = hit;
    steps[20] = hit;
    steps[21] = stopAll;
    int soundingBlocks = 0;
    int silentAfterSound = 0;
    bool sounded = false;
    for (int b = 0; b < (int) steps.size(); ++b)
    {
        for (auto* bank : {&pads, &reference})
            if (steps[(size_t) b] == hit)
                bank->trigger(3, 0.8f);
            else if (steps[(size_t) b] == stopAll)
                bank->stopAll();
        own.sources.renderPadVoices(OwnSources::block, rate);
        own.dirtyReference();
        reference.render(own.referenceLeft.data(), own.referenceRight.data(), OwnSources::block, rate);

        const auto bus = own.sources.padBus();
        ASSERT_TRUE(OwnSources::same(bus, own.referenceLeft, own.referenceRight)) << "block " << b;
        const bool loud = OwnSources::peakOf(bus) > 0.01f;
        if (steps[(size_t) b] == hit)
            EXPECT_TRUE(loud) << "a hit after a rest sounds in its first block " << b;
        soundingBlocks += loud ? 1 : 0;
        silentAfterSound += sounded && !loud ? 1 : 0;
        sounded = sounded || loud;
    }
    EXPECT_GE(soundingBlocks, 4);
    EXPECT_GE(silentAfterSound, 10) << "the bus went quiet after the hits";
}

TEST(EngineSources, ThePlayerBusAfterARestIsThePlayersFullRenderingBlockByBlock)
{
    OwnSources own;
    auto& player = own.sources.retroPlayer();
    RetroPlayer reference;
    // A take that ends inside a block: 2000 frames of a tone, the right side an octave up.
    auto take = std::make_shared<RetroRecorder::Take>();
    take->sampleRate = rate;
    take->audio.setSize(2, 2000);
    const auto low = Signals::sine(toneHz, rate, 2000, 0.5f);
    const auto high = Signals::sine(2.0 * toneHz, rate, 2000, 0.4f);
    for (int i = 0; i < 2000; ++i)
    {
        take->audio.setSample(0, i, low[(size_t) i]);
        take->audio.setSample(1, i, high[(size_t) i]);
    }
    player.loadTake(take);
    reference.loadTake(take);

    // Loaded and at rest, then played, stopped (a fade out), played on to the end and beyond, and
    // played again from the start.
    enum Step
    {
        none,
        play,
        stop
    };
    std::vector<Step> steps(60, none);
    steps[5] = play;
    steps[9] = stop;
    steps[16] = play;
    steps[40] = play;
    int playStarts = 0;
    int silentBlocks = 0;
    for (int b = 0; b < (int) steps.size(); ++b)
    {
        for (auto* p : {&player, &reference})
            if (steps[(size_t) b] == play)
                p->play();
            else if (steps[(size_t) b] == stop)
                p->stop();
        own.sources.renderPlayer(OwnSources::block, rate);
        own.dirtyReference();
        reference.render(own.referenceLeft.data(), own.referenceRight.data(), OwnSources::block, rate);

        const auto bus = own.sources.playerBus();
        ASSERT_TRUE(OwnSources::same(bus, own.referenceLeft, own.referenceRight)) << "block " << b;
        EXPECT_EQ(player.peakLeft.load(), reference.peakLeft.load()) << "block " << b;
        EXPECT_EQ(player.peakRight.load(), reference.peakRight.load()) << "block " << b;
        EXPECT_EQ(player.position.load(), reference.position.load()) << "block " << b;
        EXPECT_EQ(own.sources.playerSilent(),
                  !(reference.peakLeft.load() > 0.0f || reference.peakRight.load() > 0.0f))
            << "block " << b;
        const bool loud = OwnSources::peakOf(bus) > 0.0f;
        if (steps[(size_t) b] == play)
        {
            EXPECT_TRUE(loud) << "a start after a rest plays in its first block " << b;
            playStarts += loud ? 1 : 0;
        }
        silentBlocks += loud ? 0 : 1;
    }
    EXPECT_EQ(playStarts, 3);
    EXPECT_GE(silentBlocks, 20);
}
