/*
 * Copies the channel into up to four routes, each with a smoothed gain and a crossfaded delay, and
 * then passes or silences the channel itself. The audio thread works in chunks: gain, delay line,
 * then the route's FIFO. Message-thread calls name and connect the devices, and the names travel
 * through the extra state as packed numbers. The enabled flags and the private-room pointer are
 * atomic because both threads use them.
 */
#include "effects/time-pitch-colour/CableOutEffect.h"

#include "effects/framework/SampleGuard.h"

#include <algorithm>
#include <cmath>

namespace
{
// Bounds the scratch buffer on the stack, so a block of any length needs no allocation. The delay
// setting is also looked at once per chunk.
constexpr int chunkFrames = 256;
// 16 values of 6 bytes make the 96 bytes of a stored name. Six bytes are 48 bits, which a double
// holds exactly.
constexpr int valuesPerName = 16, bytesPerValue = 6;
} // namespace

float CableOutEffect::targetGain(int output) const noexcept
{
    const float db = getParam(gainIndex(output));
    // The bottom of the range means silence, not a gain of 0.001.
    return db > -60.0f ? std::pow(10.0f, db * 0.05f) : 0.0f;
}

int CableOutEffect::delaySamples(int output) const noexcept
{
    const long samples = std::lround(getParam(delayIndex(clampOutput(output))) * 0.001 * rate);
    // Two frames of the line stay spare. At 48 kHz it has 48002 frames, so the full 1000 ms, 48000
    // samples, still fits. Before prepare the length is 0 and so is the delay.
    const long longest = delayLength < 3 ? 0 : delayLength - 2;
    return (int) std::clamp(samples, 0L, longest);
}

void CableOutEffect::prepare(double sampleRate_, int)
{
    rate = sampleRate_;
    sampleRate.store(sampleRate_);
    // Must be set before delaySamples is called below, which limits its result by this length.
    delayLength = (int) std::ceil(rate * 1000.0 * 0.001) + 2;
    for (int k = 0; k < numOutputs; ++k)
    {
        // Left and right are interleaved, hence two floats per frame.
        delayLine[k].assign((size_t) (2 * delayLength), 0.0f);
        writePosition[k] = 0;
        previousDelay[k] = currentDelay[k] = delaySamples(k);
        // A value of 1 means no fade is running, so playback starts directly at the set delay.
        crossfade[k] = 1.0f;
        routes[k].fifo.startStream(rate);
    }
    reset();
}

void CableOutEffect::reset()
{
    // Gains jump to their targets here, so a restart does not glide in from an old setting. The
    // delay lines are left alone; prepare is what clears them.
    for (int k = 0; k < numOutputs; ++k)
        smoothedGain[k] = targetGain(k);
}

void CableOutEffect::process(float* left, float* right, int numSamples)
{
    // One-pole smoothing of the gain with a time constant of 10 ms.
    const float keep = (float) std::exp(-1.0 / (rate * 0.01));
    // A change of delay fades over 20 ms, which is 960 samples at 48 kHz.
    const float fadeStep = (float) (1.0 / (rate * 0.02));
    // The devices hear nothing from a private jam room; the channel itself plays on.
    const auto* privateFlag = privateRoomFlag.load(std::memory_order_acquire);
    const bool privateRoom = privateFlag != nullptr && privateFlag->load(std::memory_order_relaxed);

    for (int k = 0; k < numOutputs; ++k)
    {
        if (k > 0 && !enabled[k].load(std::memory_order_relaxed))
            continue;
        const float target = targetGain(k);
        float& e = smoothedGain[k];
        auto& line = delayLine[k];
        for (int done = 0; done < numSamples; done += chunkFrames)
        {
            const int n = std::min(chunkFrames, numSamples - done);
            float scratch[2 * chunkFrames];
            for (int j = 0; j < n; ++j)
            {
                e += (target - e) * (1.0f - keep);
                // A broken sample must not reach another program's device or sit in the delay line.
                scratch[2 * j] = left != nullptr ? e * finiteOrSilence(left[done + j]) : 0.0f;
                scratch[2 * j + 1] = right != nullptr ? e * finiteOrSilence(right[done + j]) : 0.0f;
            }
            // Writes silence instead of skipping the output, so the FIFO goes on receiving frames
            // at the same pace.
            if (privateRoom)
                std::fill(scratch, scratch + 2 * n, 0.0f);

            if (!line.empty())
            {
                const int d = delaySamples(k);
                // A new delay is taken up only after the last fade has ended, so no more than two
                // read positions are ever mixed. Changes made during a fade wait for a later
                // chunk, which picks up the newest setting.
                if (d != currentDelay[k] && crossfade[k] >= 1.0f)
                {
                    previousDelay[k] = currentDelay[k];
                    currentDelay[k] = d;
                    crossfade[k] = 0.0f;
                }
                int& w = writePosition[k];
                const int length = delayLength;
                // Without a delay the scratch goes out as it is, but the line is still filled so
                // that a delay set later finds real audio behind it.
                if (currentDelay[k] == 0 && crossfade[k] >= 1.0f)
                {
                    for (int j = 0; j < n; ++j)
                    {
                        line[(size_t) (2 * w)] = scratch[2 * j];
                        line[(size_t) (2 * w + 1)] = scratch[2 * j + 1];
                        w = (w + 1) % length;
                    }
                }
                else
                {
                    for (int j = 0; j < n; ++j)
                    {
                        // The frame is written before the read, so a delay of 0 returns this very
                        // frame while fading to or from it.
                        line[(size_t) (2 * w)] = scratch[2 * j];
                        line[(size_t) (2 * w + 1)] = scratch[2 * j + 1];
                        // Adding the length keeps the remainder from going negative: at position
                        // 10 with 480 samples of delay in a line of 48002, the read is at 47532.
                        const int now = (w + length - currentDelay[k]) % length;
                        float outL = line[(size_t) (2 * now)], outR = line[(size_t) (2 * now + 1)];
                        if (crossfade[k] < 1.0f)
                        {
                            const int before = (w + length - previousDelay[k]) % length;
                            const float f = crossfade[k];
                            outL = outL * f + line[(size_t) (2 * before)] * (1.0f - f);
                            outR = outR * f + line[(size_t) (2 * before + 1)] * (1.0f - f);
                            crossfade[k] = std::min(1.0f, crossfade[k] + fadeStep);
                        }
                        scratch[2 * j] = outL;
                        scratch[2 * j + 1] = outR;
                        w = (w + 1) % length;
                    }
                }
            }
            routes[k].fifo.write(scratch, n, 2);
        }
    }

    // Has to come after the loop, since the outputs read their audio from these same buffers.
    if (getParam(mode) > 0.5f)
    {
        if (left != nullptr)
            std::fill(left, left + numSamples, 0.0f);
        if (right != nullptr)
            std::fill(right, right + numSamples, 0.0f);
    }
}

juce::String CableOutEffect::storedForm(const juce::String& name)
{
    auto cut = name;
    // The byte count leaves out the closing zero, so a name of 100 ASCII characters is cut to 95.
    while ((int) cut.getNumBytesAsUTF8() >= nameBytes)
        cut = cut.dropLastCharacters(1);
    return cut;
}

double CableOutEffect::getExtraState(int index) const
{
    if (index < 0 || index >= extraStateValues)
        return 0.0;
    const auto stored = storedForm(names[index / valuesPerName]);
    const char* bytes = stored.toRawUTF8();
    const int length = (int) stored.getNumBytesAsUTF8();
    // Index 17, for example, is value 1 of output 1 and covers bytes 6 to 11 of its name.
    const int first = (index % valuesPerName) * bytesPerValue;
    double value = 0.0, scale = 1.0;
    for (int b = 0; b < bytesPerValue; ++b, scale *= 256.0)
        if (first + b < length)
            value += (double) (unsigned char) bytes[first + b] * scale;
    return value;
}

void CableOutEffect::setExtraState(int index, double value)
{
    if (index < 0 || index >= extraStateValues)
        return;
    extraState[index] = value;
    // Values are only collected until the sixteenth of an output arrives, so that one has to be
    // set last. It decodes the whole name and connects once instead of sixteen times.
    if (index % valuesPerName != valuesPerName - 1)
        return;
    const int output = index / valuesPerName;
    char bytes[nameBytes + 1] = {};
    int length = 0;
    // Goes on only while all values so far gave their full six bytes; a shorter one ends the name.
    for (int v = 0; v < valuesPerName && length == v * bytesPerValue; ++v)
    {
        // A broken or out-of-range stored value reads as no more name.
        const double stored = extraState[output * valuesPerName + v];
        // The cap lies just below 2^64, because converting a larger double to this type is
        // undefined.
        auto bits =
            std::isfinite(stored) && stored > 0.0 ? (uint64_t) std::min(stored, 1.8e19) : (uint64_t) 0;
        // Takes the lowest byte first and stops at a zero byte, so 16961 gives back "AB". At most
        // 96 bytes are filled and the 97th stays zero.
        for (int b = 0; b < bytesPerValue && bits != 0 && (bits & 0xff) != 0; ++b, bits >>= 8)
            bytes[length++] = (char) (bits & 0xff);
        if (length < (v + 1) * bytesPerValue)
            break;
    }
    // Stored values may come from any file: bytes that are no UTF-8 are read one character each, since a
    // string holding broken UTF-8 is read past its end by everything that walks it.
    if (juce::CharPointer_UTF8::isValidString(bytes, length))
    {
        setDeviceName(output, juce::String::fromUTF8(bytes, length));
        return;
    }
    juce::String latin;
    for (int b = 0; b < length; ++b)
        latin += juce::String::charToString((juce::juce_wchar)(unsigned char) bytes[b]);
    setDeviceName(output, latin);
}

juce::String CableOutEffect::deviceName(int output) const
{
    return names[clampOutput(output)];
}

bool CableOutEffect::setDeviceName(int output, const juce::String& name)
{
    const int k = clampOutput(output);
    // An unchanged name keeps a working connection undisturbed, but if the route takes no audio
    // the same name tries to connect again.
    if (name == names[k] && (name.isEmpty() || routes[k].takesAudio()))
        return true;
    names[k] = name;
    // Follows the name, not the outcome of connecting: process feeds a named output even while its
    // device is absent.
    enabled[k].store(name.isNotEmpty());
    return routes[k].connect(name);
}

void CableOutEffect::useDevices(CableOut::Devices* devices)
{
    for (int k = 0; k < numOutputs; ++k)
    {
        // The same set of devices leaves running connections alone.
        if (routes[k].getDevices() == devices)
            continue;
        // The route lets go of its device before the set it came from is exchanged, then looks its
        // stored name up in the new one.
        routes[k].disconnect();
        routes[k].useDevices(devices);
        routes[k].connect(names[k]);
    }
}

bool CableOutEffect::isConnected(int output) const
{
    // Reports the route itself, so an output can have a name and still not be connected.
    return routes[clampOutput(output)].takesAudio();
}

CableOut::Route& CableOutEffect::route(int output)
{
    // An index out of range is pulled to the nearest output, so 7 gives the last one.
    return routes[clampOutput(output)];
}
