/*
 * Checks the invitation bell as a file and as sound on an output device. The file tests synthesise
 * the chime and measure its format, level and pitch. The player tests run a fake device by hand,
 * block by block, with a steady level as the first callback, and subtract that level from the
 * recording to get the bell alone. Time advances just as far as blocks are pumped, so sample
 * positions and block counts can be compared exactly.
 */
#include "jamroom/client/VeyraBell.h"

#include "support/AllocationCounter.h"
#include "support/FakeAudioDeviceType.h"
#include "support/MessagePump.h"
#include "support/TempHome.h"
#include "support/ToneMeasure.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// Returns the samples of the first channel and fills in the file's format. With no readable file
// the result is empty and the three outputs keep their values.
std::vector<float> readMono(const juce::File& file, double& rate, int& bits, int& channels)
{
    juce::WavAudioFormat wav;
    // The reader takes over the released stream; true has the stream deleted as well when no
    // reader can be made.
    std::unique_ptr<juce::AudioFormatReader> reader(
        wav.createReaderFor(file.createInputStream().release(), true));
    if (reader == nullptr)
        return {};
    rate = reader->sampleRate;
    bits = (int) reader->bitsPerSample;
    channels = (int) reader->numChannels;
    juce::AudioBuffer<float> buffer((int) reader->numChannels, (int) reader->lengthInSamples);
    reader->read(&buffer, 0, buffer.getNumSamples(), 0, true, true);
    return {buffer.getReadPointer(0), buffer.getReadPointer(0) + buffer.getNumSamples()};
}

// Cuts out a span given in seconds. The end is limited to the data but the start is not, so from
// must lie inside it. At 48000 Hz, 1.5 to 1.6 s means samples 72000 up to 76800.
std::vector<float> slice(const std::vector<float>& x, double from, double to, double rate)
{
    const auto a = (size_t) (from * rate), b = std::min(x.size(), (size_t) (to * rate));
    return {x.begin() + (std::ptrdiff_t) a, x.begin() + (std::ptrdiff_t) b};
}

// The largest absolute sample, or 0 for an empty vector, so callers check the length where missing
// data must not pass as silence.
float peakOf(const std::vector<float>& x)
{
    float peak = 0.0f;
    for (auto v : x)
        peak = std::max(peak, std::abs(v));
    return peak;
}

/** Stands for the engine: the first callback of the device manager, playing a steady level everywhere. */
struct SteadyMix : juce::AudioIODeviceCallback
{
    // A power of two is exact in a float, so subtracting it from an unchanged mix leaves exactly
    // 0, which one test compares without a tolerance.
    static constexpr float level = 0.125f;
    void audioDeviceIOCallbackWithContext(const float* const*, int, float* const* out, int numOut, int n,
                                          const juce::AudioIODeviceCallbackContext&) override
    {
        // Fills instead of adding: the device manager gives its first callback the output itself
        // and adds the later callbacks on top.
        for (int ch = 0; ch < numOut; ++ch)
            juce::FloatVectorOperations::fill(out[ch], level, n);
    }
    void audioDeviceAboutToStart(juce::AudioIODevice*) override {}
    void audioDeviceStopped() override {}
};

/** The mixer's device manager on a fake output device at 44.1 kHz, with the engine's stand-in first. */
struct MixerOutput
{
    MixerOutput()
    {
        manager.addAudioDeviceType(std::make_unique<FakeAudioDeviceType>(
            std::vector<FakeDeviceSetup>{{"Main out", 2, {44100.0}, 512}}));
        manager.setCurrentAudioDeviceType("Fake", true);
        juce::AudioDeviceManager::AudioDeviceSetup setup;
        setup.outputDeviceName = "Main out";
        setup.sampleRate = 44100.0;
        setup.bufferSize = 512;
        setup.useDefaultOutputChannels = true;
        error = manager.setAudioDeviceSetup(setup, true);
        // Registered before a bell can ring, which keeps the mix in first place.
        manager.addAudioCallback(&mix);
    }
    ~MixerOutput()
    {
        // The manager is declared first and so destroyed last. Without this removal it would still
        // hold a pointer to a mix that is already gone.
        manager.removeAudioCallback(&mix);
        manager.closeAudioDevice();
    }
    PumpedOutputDevice& device() { return *PumpedOutputDevice::findOpen("Main out"); }
    /** What the bell added to the steady mix on one channel. */
    std::vector<float> bellPart(int channel)
    {
        // Works on a copy of the recording, so the same blocks can be examined repeatedly.
        auto x = device().recorded(channel);
        for (auto& v : x)
            v -= SteadyMix::level;
        return x;
    }

    juce::AudioDeviceManager manager;
    SteadyMix mix;
    // Holds a pointer to the manager and must therefore be declared after it.
    VeyraUi::BellPlayer bell{&manager};
    juce::String error;
};
} // namespace

TEST(VeyraBellFile, SynthesisedChimeHasTheFormatLengthPeakAndSilentEnd)
{
    TempHome home;
    const auto file = VeyraUi::bellFile();
    EXPECT_EQ(file.getFileName(), "veyra-invite-bell.wav");
    EXPECT_TRUE(file.getParentDirectory().isDirectory());
    ASSERT_TRUE(VeyraUi::writeBellWav(file));
    double rate = 0;
    int bits = 0, channels = 0;
    const auto x = readMono(file, rate, bits, channels);
    EXPECT_EQ(rate, 48000.0);
    EXPECT_EQ(bits, 16);
    EXPECT_EQ(channels, 1);
    // 76800 samples at 48000 Hz are 1.6 s, the length the player tests count on.
    ASSERT_EQ(x.size(), 76800u);
    EXPECT_EQ(x.back(), 0.0f);
    // The loudest sample is at 0.6 of full scale (one 16-bit step of rounding) and lies early.
    EXPECT_NEAR(peakOf(x), 0.6f, 1.0f / 32768.0f);
    EXPECT_NEAR(peakOf(slice(x, 0.0, 0.5, rate)), 0.6f, 1.0f / 32768.0f);
    // Two notes: G5 alone first, then the higher note; both decay to near silence by the end.
    EXPECT_NEAR(ToneMeasure::frequency(slice(x, 0.01, 0.13, rate), rate), 784.0, 4.0);
    EXPECT_GT(peakOf(slice(x, 0.70, 0.84, rate)), 0.0f);
    EXPECT_LT(peakOf(slice(x, 1.5, 1.6, rate)), 0.01f);
    // 20 dB is a factor of ten in level between the opening and the stretch from 0.9 to 1.2 s.
    EXPECT_GT(ToneMeasure::rmsDb(slice(x, 0.0, 0.3, rate)),
              ToneMeasure::rmsDb(slice(x, 0.9, 1.2, rate)) + 20.0);
}

TEST(VeyraBellFile, LiesInXdgConfigHomeWhereverHomeIs)
{
    TempHome home;
    const auto config = home.moveConfig("elsewhere");
    // With the configuration folder moved, the bell's path follows it, and nothing may appear
    // under the default folder.
    EXPECT_EQ(VeyraUi::bellFile(), config.getChildFile("Tessaro").getChildFile("veyra-invite-bell.wav"));
    EXPECT_FALSE(home.file(".config/Tessaro").exists());
}

TEST(VeyraBellFile, WritingToAnUnopenablePathFails)
{
    TempHome home;
    // The parent folder is missing, and writing reports that with false instead of creating it.
    EXPECT_FALSE(VeyraUi::writeBellWav(home.file("no-such-folder/bell.wav")));
}

TEST(VeyraBellPlayer, RingPlaysTheChimeOnTheMixersOutputAddedToTheMix)
{
    TempHome home;
    MixerOutput out;
    EXPECT_TRUE(out.bell.isOn()) << "a bell sounds until it is switched off";
    ASSERT_TRUE(out.error.isEmpty()) << out.error;
    out.device().pump(4);
    EXPECT_LT(peakOf(out.bellPart(0)), 1e-6f) << "no bell before a ring";

    // Clearing here makes the recording start with the ring, so the times in the slices below
    // count from the bell's first sample.
    out.device().clearRecording();
    ASSERT_TRUE(out.bell.ring());
    EXPECT_TRUE(VeyraUi::bellFile().existsAsFile()) << "the first ring synthesises the file";
    out.device().pump(180); // 2.1 s at 44.1 kHz
    for (int channel = 0; channel < 2; ++channel)
    {
        const auto x = out.bellPart(channel);
        // The last slice reaches to 2.0 s, or 88200 samples; a shorter recording would let its
        // silence check pass on missing data.
        ASSERT_GE(x.size(), (size_t) (2.0 * 44100));
        // The tolerance is wider than in the file test because the chime is converted from 48000
        // to 44100 Hz on the way.
        EXPECT_NEAR(peakOf(x), 0.6f, 0.03f) << channel;
        // Played at the device's rate: the first note keeps its pitch.
        EXPECT_NEAR(ToneMeasure::frequency(slice(x, 0.01, 0.13, 44100.0), 44100.0), 784.0, 4.0) << channel;
        EXPECT_LT(peakOf(slice(x, 1.65, 2.0, 44100.0)), 1e-6f) << "the bell plays once";
    }

    // A second ring starts it again from the top.
    out.device().clearRecording();
    ASSERT_TRUE(out.bell.ring());
    out.device().pump(20);
    // 20 blocks of 512 are 10240 samples, which covers the 8820 of this slice. Its level shows the
    // loud opening again, not the faint tail.
    EXPECT_GT(peakOf(slice(out.bellPart(0), 0.0, 0.2, 44100.0)), 0.4f);
    EXPECT_EQ(out.bell.ringsStarted(), 2);
}

TEST(VeyraBellPlayer, IsACallbackOfTheOutputOnlyFromARingUntilItHasPlayedOut)
{
    TempHome home;
    MixerOutput out;
    ASSERT_TRUE(out.error.isEmpty()) << out.error;
    out.device().pump(8);
    EXPECT_EQ(out.bell.blocksHeard(), 0) << "with no bell the mix is the device's only callback";

    // The second round shows that a bell which has left the device can join it again.
    for (int ringing = 0; ringing < 2; ++ringing)
    {
        const auto before = out.bell.blocksHeard();
        out.device().clearRecording();
        ASSERT_TRUE(out.bell.ring());
        EXPECT_TRUE(out.bell.sounding());
        out.device().pump(1);
        EXPECT_EQ(out.bell.blocksHeard(), before + 1) << ringing;
        EXPECT_GT(peakOf(out.bellPart(0)), 0.05f) << "the ring sounds in the very next block";
        // 1.6 s of bell at 44.1 kHz is 138 blocks of 512: it is over well before 200.
        out.device().pump(199);
        EXPECT_FALSE(out.bell.sounding());
        // The bell is silent by now but has still been given all 200 blocks: it leaves the device
        // while messages are pumped, which happens next.
        EXPECT_EQ(out.bell.blocksHeard(), before + 200) << ringing;
        // Each check pumps one block and compares the count before and after; an unchanged count
        // means the bell is no longer a callback.
        EXPECT_TRUE(pumpMessagesUntil(
            [&]
            {
                const auto heard = out.bell.blocksHeard();
                out.device().pump(1);
                return out.bell.blocksHeard() == heard;
            },
            10000))
            << "a played-out bell leaves the device";
        const auto left = out.bell.blocksHeard();
        out.device().clearRecording();
        out.device().pump(8);
        EXPECT_EQ(out.bell.blocksHeard(), left);
        EXPECT_EQ(peakOf(out.bellPart(0)), 0.0f) << "the mix alone, exactly";
    }
}

TEST(VeyraBellPlayer, SwitchedOffPlaysNothingAndWritesNoFile)
{
    TempHome home;
    MixerOutput out;
    ASSERT_TRUE(out.error.isEmpty()) << out.error;
    out.bell.setOn(false);
    // Made after the other bell was switched off, so a switch shared between players would show
    // here.
    VeyraUi::BellPlayer another;
    EXPECT_TRUE(another.isOn()) << "another window's bell keeps its own switch";
    EXPECT_FALSE(out.bell.ring());
    out.device().pump(20);
    EXPECT_LT(peakOf(out.bellPart(0)), 1e-6f);
    // A switched-off ring gives up before the file is synthesised.
    EXPECT_FALSE(VeyraUi::bellFile().existsAsFile());
}

TEST(VeyraBellPlayer, DeletedFileIsSynthesisedAgainAndAnUnplayableOneIsKept)
{
    TempHome home;
    {
        // A new player in each scope starts with nothing loaded, so what the second one rings must
        // come from the file.
        VeyraUi::BellPlayer bell;
        ASSERT_TRUE(bell.ring());
    }
    const auto file = VeyraUi::bellFile();
    ASSERT_TRUE(file.deleteFile());
    {
        VeyraUi::BellPlayer bell;
        EXPECT_TRUE(bell.ring());
        EXPECT_TRUE(file.existsAsFile());
    }
    // A file that is there but is no sound stays as it is and rings nothing.
    ASSERT_TRUE(file.replaceWithText("not a sound"));
    VeyraUi::BellPlayer bell;
    EXPECT_FALSE(bell.ring());
    EXPECT_EQ(file.loadFileAsString(), "not a sound");
}

TEST(VeyraBellPlayer, PlaysWithoutAllocatingOnTheAudioThread)
{
    if (!AllocationCounter::available())
        GTEST_SKIP() << "this build leaves the allocator alone";
    TempHome home;
    VeyraUi::BellPlayer bell;
    // Rung before counting starts, since preparing the sound may allocate; the count covers the
    // callback alone.
    ASSERT_TRUE(bell.ring());
    // Three channels, one more than the bell uses, to see that the third stays silent.
    std::vector<float> left(256), right(256), third(256);
    float* outputs[] = {left.data(), right.data(), third.data()};
    const juce::AudioIODeviceCallbackContext context{};
    float peak = 0.0f;
    {
        const AllocationCounter counter;
        // 400 blocks of 256 are 102400 samples, more than the 76800 of the chime, so the end of
        // playback is counted too.
        for (int block = 0; block < 400; ++block) // past the bell's end
        {
            bell.audioDeviceIOCallbackWithContext(nullptr, 0, outputs, 3, 256, context);
            peak = std::max(peak, std::abs(left[0]));
        }
        EXPECT_EQ(counter.count(), 0);
    }
    EXPECT_GT(peak, 0.1f);
    EXPECT_EQ(third[0], 0.0f) << "only the first output pair carries the bell";
    EXPECT_EQ(left[255], 0.0f) << "silent once played";
}
