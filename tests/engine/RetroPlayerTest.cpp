/*
 * Drives a RetroPlayer the way an audio callback would, block by block on the test thread, and
 * checks the samples it renders and the atomics it publishes. A test loads a take built in memory
 * or a streamed WAV file, calls play, stop or seek, then lets Rendered collect the output. Those
 * calls set state that the next render acts on, so fades, gain glides and waiting seeks show up in
 * the samples that follow. Positions count frames of the loaded material, not output samples,
 * which matters once the two rates differ.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/RetroPlayer.h"
#include "support/MessagePump.h"
#include "support/TempFolder.h"
#include "support/TestAudio.h"

namespace
{
/** A take whose samples follow `value(i)`, the right side negated. */
template <typename Value>
std::shared_ptr<const RetroRecorder::Take> makeTake(int numSamples, double rate, Value value)
{
    // The generator runs twice per frame, once for each side, so it must depend on the index
    // alone. Negating the right side makes swapped or merged channels show up in the checks.
    auto take = std::make_shared<RetroRecorder::Take>();
    take->sampleRate = rate;
    take->audio.setSize(2, numSamples);
    for (int i = 0; i < numSamples; ++i)
    {
        take->audio.setSample(0, i, value(i));
        take->audio.setSample(1, i, -value(i));
    }
    return take;
}

auto constant(float v)
{
    return [v](int) { return v; };
}

/** Renders blocks of the player into one long signal. */
struct Rendered
{
    std::vector<float> left, right;

    // Appends to what earlier runs collected, while the player keeps its own state between runs.
    // Tests therefore take a new Rendered for each phase, so that index 0 is the first sample
    // after the call under test.
    void run(RetroPlayer& player, int numSamples, double rate = 48000.0, int block = 512)
    {
        std::vector<float> l((size_t) block), r((size_t) block);
        for (int done = 0; done < numSamples; done += block)
        {
            // The last block may be shorter: 44100 samples in blocks of 512 end with one of 68.
            // Just those n samples are copied, since the rest of the buffers still holds the block
            // before.
            const int n = juce::jmin(block, numSamples - done);
            player.render(l.data(), r.data(), n, rate);
            left.insert(left.end(), l.begin(), l.begin() + n);
            right.insert(right.end(), r.begin(), r.begin() + n);
        }
    }
};

TEST(RetroPlayer, SeekIsLimitedToTheLoadedMaterial)
{
    RetroPlayer player;
    // An arbitrary mark that a seek on an empty player would overwrite; a target of -1 means that
    // no seek is waiting.
    player.position.store(7);
    player.seek(1.0); // nothing loaded: nothing happens
    EXPECT_EQ(player.position.load(), 7);
    EXPECT_EQ(player.targetPosition.load(), -1);

    player.loadTake(makeTake(5000, 1000.0, constant(0.0f)));
    EXPECT_DOUBLE_EQ(player.lengthSeconds(), 5.0);
    // The take holds 5000 frames at 1000 Hz, so 2.5 s is frame 2500 and 2.0004 s falls on 2000.
    // Times outside the take land on frame 0 or on the last frame, 4999. NaN compares false with
    // everything, so a plain range check could let it through; it must give 0.
    const std::pair<double, juce::int64> cases[] = {
        {-5.0, 0}, {2.5, 2500}, {2.0004, 2000}, {100.0, 4999}, {std::numeric_limits<double>::quiet_NaN(), 0}};
    for (auto [seconds, expected] : cases)
    {
        player.seek(seconds);
        EXPECT_EQ(player.position.load(), expected) << seconds;
        EXPECT_EQ(player.targetPosition.load(), expected) << seconds;
    }
    EXPECT_DOUBLE_EQ(player.positionSeconds(), 0.0);
}

TEST(RetroPlayer, PlayNearTheEndStartsAgainFromTheBeginning)
{
    RetroPlayer player;
    player.play();
    EXPECT_FALSE(player.playing.load()); // nothing loaded

    player.loadTake(makeTake(1000, 1000.0, constant(0.0f)));
    // With 1000 frames, the last two positions, 998 and 999, wrap to 0, while 997 is still played
    // from where it is.
    const std::pair<juce::int64, juce::int64> cases[] = {{998, 0}, {999, 0}, {997, 997}, {10, 10}};
    for (auto [at, expected] : cases)
    {
        // Cleared on each pass, so that the check below sees what this play() did and not the one
        // before.
        player.playing.store(false);
        player.position.store(at);
        player.play();
        EXPECT_TRUE(player.playing.load());
        EXPECT_EQ(player.position.load(), expected) << at;
    }
}

TEST(RetroPlayer, PlayFadesInAndStopFadesOutOverTwoHundredFiftySixSamples)
{
    RetroPlayer player;
    player.loadTake(makeTake(48000, 48000.0, constant(1.0f)));
    player.play();
    Rendered in;
    in.run(player, 512);
    // The gain rises by 1/256 per sample and is applied after the step: sample 0 has 1/256, sample
    // 127 has 128/256 and sample 255 the full level.
    EXPECT_NEAR(in.left[0], 1.0f / 256.0f, 1.0e-6f);
    EXPECT_NEAR(in.left[127], 0.5f, 1.0e-5f);
    EXPECT_NEAR(in.left[255], 1.0f, 1.0e-5f);
    EXPECT_NEAR(in.left[511], 1.0f, 1.0e-6f);
    EXPECT_NEAR(in.right[511], -1.0f, 1.0e-6f);
    EXPECT_NEAR(player.peakLeft.load(), 1.0f, 1.0e-6f);

    player.stop();
    Rendered out;
    out.run(player, 1024);
    // The fall mirrors the rise: 255/256 at sample 0, 128/256 at 127, 1/256 (about 0.004) at 254
    // and exact silence from 255 on.
    EXPECT_NEAR(out.left[0], 255.0f / 256.0f, 1.0e-5f);
    EXPECT_NEAR(out.left[127], 0.5f, 1.0e-5f);
    EXPECT_LT(std::abs(out.left[254]), 0.005f);
    for (size_t i = 255; i < out.left.size(); ++i)
        ASSERT_EQ(out.left[i], 0.0f) << i;
    // The fade ends inside the first block of 512, so the second is silent throughout and the peak
    // drops to 0 with it.
    EXPECT_EQ(player.peakLeft.load(), 0.0f);
    // Stopped where the fade ended, not further on.
    EXPECT_EQ(player.position.load(), 512 + 256);
}

TEST(RetroPlayer, ATakeAtAnotherRateIsResampledToTheEngineRate)
{
    RetroPlayer player;
    player.loadTake(makeTake(24000, 24000.0, [](int i) { return (float) i / 24000.0f; }));
    player.play();
    Rendered r;
    r.run(player, 2048, 48000.0);
    // Half speed: output sample i (after the fade) lies halfway between the take's frames.
    for (int i = 300; i < 2048; i += 97)
        EXPECT_NEAR(r.left[(size_t) i], (float) i * 0.5f / 24000.0f, 1.0e-6f) << i;
    // 2048 output samples at half a frame each advance 1024 frames. The seconds are counted at the
    // take's own 24000 Hz, not at the engine's rate.
    EXPECT_EQ(player.position.load(), 1024);
    EXPECT_DOUBLE_EQ(player.positionSeconds(), 1024.0 / 24000.0);
}

TEST(RetroPlayer, PlaybackStopsOnTheLastFrameAndASeekBeyondTheEndLandsThere)
{
    RetroPlayer player;
    player.loadTake(makeTake(1000, 48000.0, constant(0.25f)));
    player.play();
    Rendered r;
    r.run(player, 2048);
    EXPECT_FALSE(player.playing.load());
    EXPECT_EQ(player.position.load(), 999);
    EXPECT_GT(r.left[998], 0.2f);
    // The last frame is where playback rests, not a frame that is heard: output 998 still sounds,
    // 999 does not.
    for (size_t i = 999; i < r.left.size(); ++i)
        ASSERT_EQ(r.left[i], 0.0f) << i;

    player.seek(10.0);
    // Set directly because play() would send a position this close to the end back to 0, and the
    // landing on the last frame would go untested.
    player.playing.store(true);
    Rendered beyond;
    beyond.run(player, 512);
    EXPECT_EQ(player.position.load(), 999);
    EXPECT_FALSE(player.playing.load());
}

TEST(RetroPlayer, VolumeGlidesToItsNewValue)
{
    RetroPlayer player;
    player.loadTake(makeTake(48000, 48000.0, constant(1.0f)));
    player.play();
    player.gain() = 0.5f;
    Rendered r;
    r.run(player, 8192);
    // The fade-in is over by sample 256, so the level here is the volume's alone, still on its way
    // from 1 to 0.5.
    EXPECT_GT(r.left[300], 0.55f); // not a jump
    EXPECT_NEAR(r.left.back(), 0.5f, 1.0e-4f);
}

TEST(RetroPlayer, AStreamPlaysTheFileSampleForSampleAfterTheFadeIn)
{
    TempFolder folder;
    const auto file = folder.file("noise.wav");
    const auto audio = noise(2, 44100);
    ASSERT_TRUE(writeWav(file, audio, 44100.0));

    RetroPlayer player;
    auto stream = player.loadFile(file.getFullPathName());
    ASSERT_NE(stream, nullptr);
    float l = 0.0f, r = 0.0f;
    // The file is read in the background, so the test waits until the length is known and the last
    // frame can be fetched; rendering earlier could meet frames that have not arrived.
    ASSERT_TRUE(
        pumpMessagesUntil([&] { return stream->length.load() > 0 && stream->sampleAt(44099, l, r); }, 10000));
    EXPECT_DOUBLE_EQ(player.lengthSeconds(), 1.0);

    player.play();
    Rendered out;
    out.run(player, 44100, 44100.0);
    float worst = 0.0f;
    // Starts after the fade and ends before frame 44099, where playback stops. Both rates are
    // 44100 Hz, so nothing is interpolated and the difference must be exactly 0.
    for (int i = 256; i < 44099; ++i)
        worst = std::max({worst, std::abs(out.left[(size_t) i] - audio.getSample(0, i)),
                          std::abs(out.right[(size_t) i] - audio.getSample(1, i))});
    EXPECT_EQ(worst, 0.0f);
    EXPECT_FALSE(player.playing.load());
    EXPECT_EQ(stream->wantedPosition.load(), 44099);

    // The second gain factor scales streams.
    player.secondGain() = 0.0f;
    player.seek(0.0);
    player.play();
    Rendered quiet;
    // Long enough for the gain to glide down to silence, since it does not jump.
    quiet.run(player, 20000, 44100.0);
    EXPECT_LT(std::abs(quiet.left.back()), 0.01f);
}

TEST(RetroPlayer, ReplacedTakesAndStreamsLiveOnForThreeSeconds)
{
    // Guards against freeing what the audio thread may still be reading.
    TempFolder folder;
    const auto file = folder.file("a.wav");
    ASSERT_TRUE(writeWav(file, noise(2, 1000), 44100.0));

    RetroPlayer player;
    // Held weakly here, and the take is moved into the player below, so the test itself keeps
    // neither alive.
    std::weak_ptr<PlayerStream> oldStream = player.loadFile(file.getFullPathName());
    auto take = makeTake(100, 48000.0, constant(0.0f));
    std::weak_ptr<const RetroRecorder::Take> oldTake = take;
    player.loadTake(std::move(take)); // replaces the stream
    EXPECT_EQ(player.activeStream.load(), nullptr);
    player.unload(); // replaces the take
    EXPECT_EQ(player.activeTake.load(), nullptr);

    const auto start = juce::Time::getMillisecondCounter();
    pumpMessages(2500);
    EXPECT_FALSE(oldStream.expired());
    EXPECT_FALSE(oldTake.expired());
    EXPECT_TRUE(pumpMessagesUntil([&] { return oldStream.expired() && oldTake.expired(); }, 3000));
    // The clock starts just after the replacements, so the measured span may fall a little short
    // of three seconds; 2900 ms leaves room for that.
    EXPECT_GE(juce::Time::getMillisecondCounter() - start, 2900u);
}

TEST(RetroPlayer, ANewlyLoadedTakeStartsFromItsBeginningWithAFadeIn)
{
    RetroPlayer player;
    player.loadTake(makeTake(48000, 48000.0, constant(1.0f)));
    player.play();
    Rendered first;
    first.run(player, 1024);

    player.loadTake(makeTake(48000, 48000.0, [](int i) { return i < 10 ? 0.5f : 0.0f; }));
    EXPECT_FALSE(player.playing.load());
    EXPECT_EQ(player.position.load(), 0);
    player.play();
    Rendered second;
    second.run(player, 512);
    // A gain carried over from the first take, which was at full level, would give 0.5 here
    // instead of the first fade step.
    EXPECT_NEAR(second.left[0], 0.5f / 256.0f, 1.0e-6f);
    // The new take is silent from frame 10 and the old one is 1 throughout, so any remainder of
    // the old one would be heard here.
    EXPECT_EQ(second.left[20], 0.0f);
}

TEST(RetroPlayer, ASeekMadeWhileItRestsStoppedIsTakenByTheNextBlockAsByAFreshPlayer)
{
    // A stopped player looks for a waiting seek before it takes one and stores its position only when
    // it moved: after any rest a seek still lands, and play starts from there as it does untouched.
    const auto ramp = [](int i) { return (float) (i % 1000) / 1000.0f; };
    const juce::int64 targets[] = {0, 1, 777, 30000};
    for (const auto target : targets)
    {
        RetroPlayer rested;
        rested.loadTake(makeTake(48000, 48000.0, ramp));
        rested.play();
        Rendered moving;
        moving.run(rested, 2048);
        rested.stop();
        Rendered resting;
        resting.run(rested, 512 * 12);
        const auto restedAt = rested.position.load();
        // The fade-out itself still consumes frames, which carries the position past the 2048
        // already played.
        EXPECT_GT(restedAt, 2048) << target;
        Rendered still;
        still.run(rested, 512 * 4);
        EXPECT_EQ(rested.position.load(), restedAt) << target;
        EXPECT_EQ(*std::max_element(still.left.begin(), still.left.end()), 0.0f) << target;

        rested.seek((double) target / 48000.0);
        Rendered taken;
        taken.run(rested, 512);
        EXPECT_EQ(rested.position.load(), target) << target;
        // Rendering takes the seek even while stopped: the position moves and the target returns
        // to -1, so play() finds nothing left waiting.
        EXPECT_EQ(rested.targetPosition.load(), -1) << target;
        rested.play();
        Rendered after;
        after.run(rested, 1024);

        RetroPlayer fresh;
        fresh.loadTake(makeTake(48000, 48000.0, ramp));
        fresh.seek((double) target / 48000.0);
        fresh.play();
        Rendered expected;
        expected.run(fresh, 1024);
        // Compared exactly, fade-in included, so the rested player must start its fade from zero
        // as the fresh one does.
        EXPECT_EQ(after.left, expected.left) << target;
        EXPECT_EQ(after.right, expected.right) << target;
        EXPECT_EQ(rested.position.load(), fresh.position.load()) << target;
    }
}
} // namespace
