/*
 * Copies the incoming audio into two ring buffers for a display, keeps that display's colour
 * choice in a settings file, and turns a frequency into note text. `prepare` has to size the rings
 * first, as `process` records nothing until both have full length. From then on the running count
 * of samples tells a reader where the newest ones lie.
 */
#include "effects/time-pitch-colour/Spectrum.h"

#include "platform/OutsideFile.h"
#include "platform/StandardFolders.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

void Spectrum::prepare(double sampleRate, int)
{
    this->sampleRate.exchange(sampleRate);
    // Allocates only when the size differs, so preparing again keeps the same storage.
    if ((int) ringLeft.size() != ringLength)
        ringLeft.assign((size_t) ringLength, 0.0f);
    if ((int) ringRight.size() != ringLength)
        ringRight.assign((size_t) ringLength, 0.0f);
    reset();
}

void Spectrum::reset()
{
    // Only the samples are zeroed; `ringCount` runs on.
    if ((int) ringLeft.size() == ringLength && (int) ringRight.size() == ringLength)
    {
        std::fill(ringLeft.begin(), ringLeft.end(), 0.0f);
        std::fill(ringRight.begin(), ringRight.end(), 0.0f);
    }
}

void Spectrum::process(float* left, float* right, int numSamples)
{
    if ((int) ringLeft.size() != ringLength || (int) ringRight.size() != ringLength)
        return;
    const unsigned int count = ringCount.load(std::memory_order_relaxed);
    for (int i = 0; i < numSamples; ++i)
    {
        // The mask needs a power-of-two length: count 16380 with i = 5 gives 16385, slot 1. The
        // counter's own overflow keeps the position too, since 2^32 is a multiple of 16384.
        const auto at = (size_t) ((count + (unsigned int) i) & (ringLength - 1));
        std::atomic_ref<float>(ringLeft[at]).store(left[i], std::memory_order_relaxed);
        std::atomic_ref<float>(ringRight[at]).store(right[i], std::memory_order_relaxed);
    }
    // Stored last with release, so a reader that acquires this count also sees the samples behind
    // it.
    ringCount.store(count + (unsigned int) numSamples, std::memory_order_release);
}

std::unique_ptr<InsertEffect> makeSpectrum()
{
    return makeEffect<Spectrum>();
}

juce::File spectrumColourFile()
{
    return StandardFolders::applicationData().getChildFile("Tessaro").getChildFile("spectrum_colour");
}

int readSpectrumColourIndex(const juce::File& file)
{
    if (!file.existsAsFile())
        return 0;
    const auto text = OutsideFile::readText(file, OutsideFile::Kind::settings).toStdString();
    return std::clamp(std::atoi(text.c_str()), 0, 3);
}

bool writeSpectrumColourIndex(const juce::File& file, int index)
{
    if (!file.getParentDirectory().createDirectory())
        return false;
    juce::TemporaryFile temp(file);
    // The target is replaced only after the temporary was written, so a failed write leaves the
    // old choice.
    return temp.getFile().replaceWithText(juce::String(index), false, false, nullptr) &&
           temp.overwriteTargetFileWithTemporary();
}

int& spectrumColourIndex()
{
    // A cache of the user's file, the same for every session; each change is written back at once.
    static int index = readSpectrumColourIndex(spectrumColourFile());
    return index;
}

juce::String peakNoteText(double frequency)
{
    static const char* const names[12] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};
    const double note = 12.0 * std::log2(frequency / 440.0) + 69.0;
    const int m = (int) std::lround(note);
    const int cents = (int) std::lround((note - m) * 100.0);
    // Rounds down for negative notes too: 69 gives octave 4, -1 gives -2 with the name B.
    const int octave = (m >= 0 ? m / 12 : (m - 11) / 12) - 1;
    return juce::String(names[((m % 12) + 12) % 12]) + juce::String(octave) + (cents >= 0 ? " +" : " ") +
           juce::String(cents) + "c";
}
