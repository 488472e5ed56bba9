// What the block feeds after the masters: the pad recorder, the retrospective and armed rings,
// the jam-room send and the four Output Router device outputs.

#include "engine/EngineRecorders.h"

#include "engine/AudioEngineChannel.h"

#include <cmath>
#include <limits>
#include <new>

#include "engine/IoRouting.h"
#include "engine/PeerAudioLink.h"

namespace
{
float deviceOutTarget(float gainDb) noexcept
{
    // 0 dB gives 1, -20 dB gives 0.1; -60 dB and below is full silence, and so is a gain that is
    // not a number.
    return gainDb > -60.0f ? std::pow(10.0f, 0.05f * gainDb) : 0.0f;
}

/** Appends a block to a ring of `length` frames at `writeCount`, in at most two runs (before and after the
 * wrap). */
void writeWrapped(float* ring, int length, juce::int64 writeCount, const float* source,
                  int numSamples) noexcept
{
    // With length 4, writeCount 6 and 10 samples, done starts at 6 and the write position is (6 +
    // 6) % 4 = 0, so the last four frames land where they would have after writing all ten.
    int done = juce::jmax(0, numSamples - length); // a block longer than the ring keeps its newest frames
    while (done < numSamples)
    {
        const int at = (int) ((writeCount + done) % length);
        const int run = juce::jmin(numSamples - done, length - at);
        std::copy_n(source + done, run, ring + at);
        done += run;
    }
}
} // namespace

void EngineRecorders::capturePadRecording(int numSamples) noexcept
{
    // The source is resolved only while recording runs, but the recorder is called for every
    // block, with the pair left as it was made otherwise.
    auto& pads = engine.samplePads();
    SignalPair source;
    if (pads.getRecordState() == SamplePads::recordRunning)
        source = engine.routing.resolveRecordingSource(pads.getRecordSource());
    pads.captureRecording(source.left, source.right, numSamples);
}

void EngineRecorders::recordMasterOne(const float* left, const float* right, int numSamples) noexcept
{
    // In a private room silence is written instead of skipping the block, so the ring's time runs
    // on without a gap.
    if (engine.jamBridge().privateRoom.load(std::memory_order_relaxed))
        retro.write(engine.routing.silence().left, engine.routing.silence().right, numSamples);
    else
        retro.write(left, right, numSamples);
}

void EngineRecorders::writeRetroRing(int numSamples) noexcept
{
    // Ids below 1 stand for the master, which recordMasterOne writes; returning here keeps the
    // ring from getting the same block twice.
    const int sourceId = retro.source.load(std::memory_order_relaxed);
    if (sourceId < 1)
        return; // the master was recorded in the masters step
    SignalPair source;
    if (!engine.jamBridge().privateRoom.load(std::memory_order_relaxed))
        source = engine.routing.resolveRecordingSource(sourceId);
    // Without a left signal both sides are silent, even if a right one is there; a source with
    // only a left keeps it and gets a silent right.
    const float* left = source.left != nullptr ? source.left : engine.routing.silence().left;
    const float* right =
        source.left != nullptr && source.right != nullptr ? source.right : engine.routing.silence().right;
    retro.write(left, right, numSamples);
}

void EngineRecorders::writeArmedRings(int numSamples) noexcept
{
    if (numSamples < 1)
        return;
    // Read once before the loop, so all slots of a block agree on whether they record silence.
    const bool silent = engine.jamBridge().privateRoom.load(std::memory_order_relaxed);
    // Limited to the size of the slot array, whatever count was stored.
    const int count = juce::jlimit(0, ArmRecorder::maxSlots, armed.count.load(std::memory_order_acquire));
    for (int i = 0; i < count; ++i)
    {
        auto& slot = armed.slots[(size_t) i];
        // A slot without a ring is passed over rather than ending the loop, so the slots after it
        // still record.
        auto* ring = slot.ring.load(std::memory_order_acquire);
        if (ring == nullptr)
            continue;
        const int length = ring->audio.getNumSamples();
        if (length < 1 || ring->audio.getNumChannels() < 2)
            continue;
        SignalPair source;
        if (!silent)
            source = engine.routing.resolveRecordingSource(slot.source.load(std::memory_order_relaxed));
        const float* left = source.left != nullptr ? source.left : engine.routing.silence().left;
        const float* right =
            source.left != nullptr && source.right != nullptr ? source.right : engine.routing.silence().right;
        // The count grows by the whole block even when the ring is shorter, so it tells the stream
        // position and not how many frames are held. It is stored with release after both channels
        // are copied: a reader that loads it with acquire finds the samples it covers.
        const auto written = ring->written.load(std::memory_order_relaxed);
        writeWrapped(ring->audio.getWritePointer(0), length, written, left, numSamples);
        writeWrapped(ring->audio.getWritePointer(1), length, written, right, numSamples);
        ring->written.store(written + numSamples, std::memory_order_release);
    }
}

void EngineRecorders::pushJamSend(int numSamples) noexcept
{
    auto& bridge = engine.jamBridge();
    // Lives until the function returns, so it spans the call through push below as well as the
    // reading of the binding.
    const PeerAudioLink::Use use(bridge);
    const auto* binding = use.binding();
    const auto push = binding != nullptr ? binding->push : nullptr;
    auto* user = binding != nullptr ? binding->user : nullptr;
    const int n = numSamples;
    // The scratch is sized with the send pair, so a block it holds fits the pair too.
    if (push == nullptr || (int) engine.jamSendInterleaved.size() < 2 * n)
        return;

    float* interleaved = engine.jamSendInterleaved.data();
    // The highest absolute sample of both sides; it stays 0 for a block of silence.
    float peak = 0.0f;
    if (const auto* send = engine.routing.jamSendIfWritten())
    {
        const float* left = send->getReadPointer(0);
        const float* right = send->getReadPointer(1);
        for (int i = 0; i < n; ++i)
        {
            interleaved[2 * i] = left[i];
            interleaved[2 * i + 1] = right[i];
            peak = juce::jmax(peak, std::abs(left[i]), std::abs(right[i]));
        }
    }
    else
    {
        // The room hears this computer's silence too: the send goes out every block.
        std::fill_n(interleaved, 2 * n, 0.0f);
    }
    push(user, interleaved, n, engine.sampleRate);
    PeerAudioLink::raisePeak(bridge.sendPeak, peak);
}

void EngineRecorders::renderDeviceOuts(int numSamples) noexcept
{
    // A desk without an Output Router output asks one flag, not each output's record.
    if (enabledDeviceOuts.load(std::memory_order_relaxed) == 0)
        return;
    // Each output reads either its router bus or the silent buffer, so both must hold the whole
    // block before any output is fed.
    const int n = numSamples;
    if (engine.routing.routerBuffers().getNumSamples() < n ||
        engine.routing.silentBuffers().getNumSamples() < n)
        return;
    // Worked out only for a block that has an output to feed: an idle desk has none.
    float smoothing = -1.0f;

    for (int j = 0; j < numDeviceOuts; ++j)
    {
        auto& out = deviceOuts[(size_t) j];
        if (!out.enabled.load(std::memory_order_relaxed) || out.ringLength < 2 ||
            (int) out.delayRing.size() < 2 * out.ringLength)
            continue;
        // One-pole smoothing with a time constant of 10 ms: at 48000 Hz the step is about 0.0021
        // per frame, and a gain change is about 63 percent done after 480 frames.
        if (smoothing < 0.0f)
            smoothing = (float) (1.0 - std::exp(-1.0 / (0.01 * deviceOutRate)));

        const bool written = engine.routing.routerBusWritten(j);
        const auto& buses = engine.routing.routerBuffers();
        const float* left = written ? buses.getReadPointer(2 * j) : engine.routing.silence().left;
        const float* right = written ? buses.getReadPointer(2 * j + 1) : engine.routing.silence().right;
        const float target = deviceOutTarget(out.gainDb.load(std::memory_order_relaxed));
        // 20 ms at 48000 Hz make 960 frames. The test below is written with a negation so that a
        // delay that is not a number also becomes 0.
        double delayFrames = 0.001 * (double) out.delayMs.load(std::memory_order_relaxed) * deviceOutRate;
        if (!(delayFrames >= 0.0))
            delayFrames = 0.0;
        // The delay is cut to the ring length before rounding, so a huge value cannot overflow the
        // conversion. The longest delay is two frames less than the ring: 48000 frames for a ring
        // of 48002.
        const int delay = (int) juce::jlimit<long>(
            0L, (long) (out.ringLength - 2), std::lround(juce::jmin(delayFrames, (double) out.ringLength)));

        float* ring = out.delayRing.data();
        const int length = out.ringLength;
        // The gain and write position are worked on as local copies and stored back after the
        // block, so the next one goes on from there without a jump.
        float gain = out.gainReached;
        int w = out.ringWrite;
        float chunk[2 * deviceOutChunk];

        for (int done = 0; done < n; done += deviceOutChunk)
        {
            const int frames = juce::jmin(deviceOutChunk, n - done);
            for (int k = 0; k < frames; ++k)
            {
                // Moves a fraction of the remaining way each frame. The gain is applied before the
                // ring, so a gain change is heard only after the delay, together with the sound it
                // was made on.
                gain += smoothing * (target - gain);
                float l = left[done + k] * gain;
                float r = right[done + k] * gain;
                // The ring always holds the recent past, so a new delay never replays old material.
                ring[2 * w] = l;
                ring[2 * w + 1] = r;
                // At delay 0 the frame just computed goes straight out, though it is still written
                // to the ring for a later delay to find.
                if (delay >= 1)
                {
                    // The length is added so that the index cannot go negative: position 3 with
                    // delay 5 in a ring of 48002 reads entry 48000.
                    const int from = (w - delay + length) % length;
                    l = ring[2 * from];
                    r = ring[2 * from + 1];
                }
                w = (w + 1) % length;
                chunk[2 * k] = l;
                chunk[2 * k + 1] = r;
            }
            out.route.fifo.write(chunk, frames, 2);
        }
        out.gainReached = gain;
        out.ringWrite = w;
    }
}

void EngineRecorders::prepareDeviceOuts(double rate)
{
    // The ring length, the delay in frames, the smoothing and the fifo all use this one rate,
    // fallback included.
    const double r = EngineRate::orFallback(rate);
    deviceOutRate = r;
    for (auto& out : deviceOuts)
    {
        out.ringWrite = 0;
        // Starts at the gain already set, so the output does not fade in from an older value.
        out.gainReached = deviceOutTarget(out.gainDb.load());
        // 44100 Hz gives 44102 frames, two more than a second because the delay is limited to the
        // length less 2. A size whose stereo samples would not fit an int, or an infinite rate,
        // takes the same path as a failed allocation.
        const double frames = std::ceil(r) + 2.0;
        try
        {
            // Room for a delay of one second.
            if (!(frames * 2.0 <= (double) std::numeric_limits<int>::max()))
                throw std::bad_alloc();
            out.delayRing.assign((size_t) (2 * (int) frames), 0.0f);
            out.ringLength = (int) frames;
            out.ringFailed.store(false);
        }
        catch (const std::bad_alloc&)
        {
            // Runs without the output rather than throwing into the device's start.
            std::vector<float>().swap(out.delayRing);
            // A length of 0 makes renderDeviceOuts skip this output, and the flag below lets
            // addStartProblems report it.
            out.ringLength = 0;
            out.ringFailed.store(true);
        }
        out.route.fifo.startStream(r);
    }
}

void EngineRecorders::setDeviceOut(int index, const juce::String& deviceName)
{
    // An index out of range lands on the nearest output instead of being refused.
    auto& out = deviceOuts[(size_t) juce::jlimit(0, numDeviceOuts - 1, index)];
    out.deviceName = deviceName;
    const int slot = juce::jlimit(0, numDeviceOuts - 1, index);
    // The flag and the output's bit in enabledDeviceOuts must change together: renderDeviceOuts
    // gives up early when no bit is set, then checks each flag. Output index 2 has the bit 4.
    out.enabled = deviceName.isNotEmpty();
    if (deviceName.isNotEmpty())
        enabledDeviceOuts.fetch_or(1u << slot);
    else
        enabledDeviceOuts.fetch_and(~(1u << slot));
    // Called for an empty name too, after the output has been switched off.
    out.route.connect(deviceName);
}

void EngineRecorders::prepareRings(double rate)
{
    retro.prepare(rate);
    armed.sampleRate.store(rate);
}

void EngineRecorders::addStartProblems(juce::StringArray& problems) const
{
    // These flags come from the last preparation, so the list is only current once the rings and
    // device outputs have been prepared.
    if (retro.lastBuildFailed.load())
        problems.add("Retrospective Record is off: there was not enough memory for its ring at " +
                     juce::String(retro.sampleRate.load(), 0) + " Hz");
    for (int j = 0; j < numDeviceOuts; ++j)
        if (deviceOuts[(size_t) j].ringFailed.load())
            problems.add("Device output " + juce::String(j + 1) +
                         " plays nothing: there was not enough memory for its delay");
}

void EngineRecorders::run(int numSamples) noexcept
{
    // Takes signals the masters step has finished, so it has to come after it; recordMasterOne is
    // not called from here.
    capturePadRecording(numSamples);
    writeRetroRing(numSamples);
    writeArmedRings(numSamples);
    pushJamSend(numSamples);
    renderDeviceOuts(numSamples);
}
