/*
 * Builds a chime from decaying sine notes, keeps it as a WAV file and plays it through a callback
 * that joins the audio output for little longer than a ring. The message thread writes or loads
 * the sound, publishes it through an atomic pointer and raises a ring count. The audio thread
 * notices the raised count, starts from the top and reports back through two atomics, which a
 * timer polls to take the callback off the output again.
 */
#include "jamroom/client/VeyraBell.h"

#include "platform/StandardFolders.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>

namespace VeyraUi
{

namespace
{
constexpr int bellRate = 48000;
constexpr int bellFrames = 76800; // 1.6 s
constexpr int noteFrames = 33600; // 0.7 s
constexpr int fadeFrames = 2400;  // 50 ms

// Adds to what the buffer already holds, so notes may overlap. The tone rises over 1 ms (48
// frames) to avoid a click, then decays; its overtone at four times the pitch dies away faster,
// which gives the struck sound.
void addNote(std::vector<float>& d, double f, int start)
{
    for (int i = 0; i < noteFrames && start + i < bellFrames; ++i)
    {
        const double t = i / (double) bellRate;
        const double value =
            (std::sin(2.0 * juce::MathConstants<double>::pi * f * t) +
             0.25 * std::sin(2.0 * juce::MathConstants<double>::pi * 4.0 * f * t) * std::exp(-30.0 * t)) *
            std::min(t / 0.001, 1.0) * std::exp(-7.0 * t);
        d[(size_t) (start + i)] += (float) value;
    }
}
} // namespace

juce::File bellFile()
{
    auto* app = juce::JUCEApplicationBase::getInstance();
    const auto name = app != nullptr ? app->getApplicationName() : juce::String("Tessaro");
    const auto folder = StandardFolders::applicationData().getChildFile(name);
    folder.createDirectory();
    return folder.getChildFile("veyra-invite-bell.wav");
}

bool writeBellWav(const juce::File& path)
{
    std::vector<float> d((size_t) bellFrames, 0.0f);
    addNote(d, 784.0, 0);
    // Starts at frame 6720 and ends at 40320, so it overlaps the first note and fits in the 76800
    // frames.
    addNote(d, 1175.0, (int) (0.14 * bellRate));

    // A few early echoes of the dry notes give the chime its room.
    auto w = d;
    static const std::pair<double, double> taps[] = {
        {0.029, 0.45}, {0.037, 0.40}, {0.047, 0.33}, {0.061, 0.27}, {0.083, 0.20}};
    // Each echo reads the dry notes and not the growing mix, so echoes do not echo one another.
    // The first comes about 1392 frames late with a gain of 0.45 * 0.2 * 2 = 0.18.
    for (const auto& [delay, weight] : taps)
    {
        const int o = (int) (delay * bellRate);
        const auto gain = (float) (weight * 0.2 * 2.0);
        for (int i = o; i < bellFrames; ++i)
            w[(size_t) i] += gain * d[(size_t) (i - o)];
    }
    float peak = 0.0f;
    for (auto v : w)
        peak = std::max(peak, std::abs(v));
    // The scaling below divides by the peak, so a silent mix ends here.
    if (!(peak > 0.0f))
        return false;
    for (int k = 0; k < fadeFrames; ++k)
        w[(size_t) (bellFrames - 1 - k)] *= (float) k / (float) fadeFrames;
    // The peak was taken before the fade, which can only lower samples, so nothing exceeds 0.6
    // here and the 16-bit samples cannot clip.
    for (auto& v : w)
        v = v / peak * 0.6f;

    // A FileOutputStream opens an existing file at its end, so an old bell left in place would be
    // appended to.
    path.deleteFile();
    auto stream = std::make_unique<juce::FileOutputStream>(path, 32768);
    if (!stream->openedOk())
        return false;
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer(
        wav.createWriterFor(stream.get(), bellRate, 1, 16, {}, 0));
    if (writer == nullptr)
        return false;
    stream.release(); // the writer owns it now
    const float* channels[] = {w.data()};
    return writer->writeFromFloatArrays(channels, 1, bellFrames);
}

BellPlayer::~BellPlayer()
{
    stopTimer();
    // Taking the callback off waits for a running block to finish, so the sound buffer is no
    // longer being read when the members go.
    leaveOutput();
}

bool BellPlayer::sounding() const noexcept
{
    // The audio thread marks a ring as playing before it marks it started, so a started ring read
    // here with nothing playing has played out.
    if (started.load() != requested.load())
        return true;
    return playing.load();
}

void BellPlayer::timerCallback()
{
    if (!sounding())
    {
        stopTimer();
        leaveOutput();
    }
}

void BellPlayer::leaveOutput()
{
    if (devices != nullptr && onOutput)
        devices->removeAudioCallback(this);
    onOutput = false;
}

bool BellPlayer::ring()
{
    if (!sounds.load())
        return false;
    const auto path = bellFile();
    if (!path.existsAsFile() && !writeBellWav(path))
        return false;
    if (playable.load() == nullptr)
    {
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatReader> reader(
            wav.createReaderFor(path.createInputStream().release(), true));
        if (reader == nullptr || reader->lengthInSamples <= 0 || reader->sampleRate <= 0)
            return false;
        sound = std::make_unique<juce::AudioBuffer<float>>(1, (int) reader->lengthInSamples);
        reader->read(sound.get(), 0, (int) reader->lengthInSamples, 0, true, false);
        soundRate = reader->sampleRate;
        // Published last: the audio thread uses the buffer and its rate only after it has read a
        // non-null pointer here, so both must be complete by now.
        playable.store(sound.get());
    }
    // Raised after the sound is published; otherwise a block could take up the ring without a
    // buffer and report it as played out. Rings between two blocks merge: going from 3 to 5 gives
    // one start.
    requested.fetch_add(1);
    if (devices != nullptr && !onOutput)
    {
        devices->addAudioCallback(this);
        onOutput = true;
    }
    // Checked a few times a second: the bell leaves the output soon after it has played out.
    startTimer(250);
    return true;
}

void BellPlayer::audioDeviceAboutToStart(juce::AudioIODevice* device)
{
    // A missing device or a rate of zero keeps the last known rate, so the callback never divides
    // by zero.
    if (device != nullptr && device->getCurrentSampleRate() > 0)
        deviceRate.store(device->getCurrentSampleRate());
}

void BellPlayer::audioDeviceStopped() {}

void BellPlayer::audioDeviceIOCallbackWithContext(const float* const*, int, float* const* outputs,
                                                  int numOutputs, int numSamples,
                                                  const juce::AudioIODeviceCallbackContext&)
{
    // The framework hands an extra callback a scratch buffer that it sums in afterwards: every channel
    // is written, silence included.
    for (int ch = 0; ch < numOutputs; ++ch)
        if (outputs[ch] != nullptr)
            juce::FloatVectorOperations::clear(outputs[ch], numSamples);

    heard.fetch_add(1, std::memory_order_relaxed);
    const int wanted = requested.load(std::memory_order_acquire);
    auto* buffer = playable.load(std::memory_order_acquire);
    // A ring during a ring lands here too and starts the sound again from the top.
    if (wanted != served)
    {
        served = wanted;
        position = 0.0;
        playing.store(true);
        started.store(wanted);
    }
    if (buffer == nullptr || position < 0.0)
    {
        playing.store(false);
        return;
    }

    const float* src = buffer->getReadPointer(0);
    const int length = buffer->getNumSamples();
    // Source frames per output frame: a 48 kHz sound on a 96 kHz device moves 0.5 each time, so
    // pitch and length stay the same.
    const double step = soundRate / deviceRate.load(std::memory_order_relaxed);
    for (int i = 0; i < numSamples; ++i)
    {
        const int k = (int) position;
        // The interpolation reads frame k + 1, so the last frame serves only as a right neighbour.
        // The negative position keeps later blocks silent until the next ring.
        if (k >= length - 1)
        {
            position = -1.0;
            playing.store(false);
            break;
        }
        const auto frac = (float) (position - k);
        const float v = src[k] + frac * (src[k + 1] - src[k]);
        for (int ch = 0; ch < juce::jmin(2, numOutputs); ++ch)
            if (outputs[ch] != nullptr)
                outputs[ch][i] = v;
        position += step;
    }
}

} // namespace VeyraUi
