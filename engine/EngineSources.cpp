// The engine's own sources, rendered before any channel runs: the sample pads, the jam-room peers,
// the media player and the application captures.

#include "engine/EngineSources.h"

#include "engine/PeerAudioLink.h"

// The clear flag goes in as the last block left it and the returned value is kept for the next, so
// anything else that writes the pad buffer has to update the flag too.
void EngineSources::renderPadVoices(int numSamples, double sampleRate) noexcept
{
    padBufferClear = pads.render(padBuffer.getWritePointer(0), padBuffer.getWritePointer(1), numSamples,
                                 sampleRate, padBufferClear);
}

// Each slot's stream is pulled interleaved into one shared scratch, split with its gain into that
// slot's pair and added to the whole-room pair, which so carries the sum after the gains.
void EngineSources::pullJamPeers(int numSamples, double sampleRate,
                                 std::vector<float>& jamSendInterleaved) noexcept
{
    // Held through every pull of the block, so the carrier is not let go while it is in use.
    const PeerAudioLink::Use use(bridge);
    const auto* binding = use.binding();
    const auto pull = binding != nullptr ? binding->pull : nullptr;
    auto* user = binding != nullptr ? binding->user : nullptr;
    const int n = numSamples;

    // Nothing is pulled without a carrier or with too little space: a block of 512 samples needs
    // 1024 floats of scratch and 512 samples in the peer buses.
    if (pull == nullptr || (int) jamSendInterleaved.size() < 2 * n || jamPeers.getNumSamples() < n)
    {
        if (peersPulled)
        {
            // The last pulled sound must not keep playing once the room is gone.
            jamPeers.clear(0, jamPeers.getNumSamples());
            // Lowered after one clear, so further blocks without a room do not clear the buses
            // again.
            peersPulled = false;
        }
        return;
    }

    constexpr int room = numJamPeerBuses - 1;
    float* roomLeft = jamPeers.getWritePointer(2 * room);
    float* roomRight = jamPeers.getWritePointer(2 * room + 1);
    // The room pair is a running sum over the slots, so it has to start from zero in each block.
    juce::FloatVectorOperations::clear(roomLeft, n);
    juce::FloatVectorOperations::clear(roomRight, n);
    float* interleaved = jamSendInterleaved.data();

    for (int slot = 0; slot < PeerAudioLink::numSlots; ++slot)
    {
        const float gain = bridge.gains[(size_t) slot].load(std::memory_order_relaxed);
        const float reached = jamPeerGains[slot];
        // Stored even when the pull below yields nothing, so a peer that returns starts at its
        // current gain instead of ramping from an old one.
        jamPeerGains[slot] = gain;
        float* left = jamPeers.getWritePointer(2 * slot);
        float* right = jamPeers.getWritePointer(2 * slot + 1);
        if (!pull(user, slot, interleaved, n, sampleRate))
        {
            // The slot's pair still holds an earlier block, which the channels would otherwise
            // read again.
            juce::FloatVectorOperations::clear(left, n);
            juce::FloatVectorOperations::clear(right, n);
            continue;
        }

        float peak = 0.0f;
        const float step = (gain - reached) / (float) n;
        for (int i = 0; i < n; ++i)
        {
            // The ramp lands on the new gain at the last sample: from 1.0 to 0.5 over 4 samples it
            // gives 0.875, 0.75, 0.625, 0.5. The next block then starts from there without a step.
            const float g = gain == reached ? gain : reached + step * (float) (i + 1);
            left[i] = g * interleaved[2 * i];
            right[i] = g * interleaved[2 * i + 1];
            peak = juce::jmax(peak, std::abs(left[i]), std::abs(right[i]));
        }
        juce::FloatVectorOperations::add(roomLeft, left, n);
        juce::FloatVectorOperations::add(roomRight, right, n);
        PeerAudioLink::raisePeak(bridge.peaks[(size_t) slot], peak);
    }
    peersPulled = true;
}

void EngineSources::renderPlayer(int numSamples, double sampleRate) noexcept
{
    playerBufferZeroed = player.render(playerBuffer.getWritePointer(0), playerBuffer.getWritePointer(1),
                                       numSamples, sampleRate, playerBufferZeroed);
    // Read after the render; one side above 0 is enough for the bus to count as sounding.
    playerBufferClear = !(player.peakLeft.load(std::memory_order_relaxed) > 0.0f ||
                          player.peakRight.load(std::memory_order_relaxed) > 0.0f);
}

void EngineSources::readAppCaptures(int numSamples, double sampleRate) noexcept
{
    for (int slot = 0; slot < numCaptures; ++slot)
    {
        auto& fifo = captures[(size_t) slot];
        // A slot is resolved only by the code it carried when it was read, so a capture published in
        // the middle of the block is not heard with the previous block's pair.
        captureCodeRead[slot] = fifo.tag.load(std::memory_order_acquire);
        // An idle slot keeps older samples in its pair; the 0 noted for it stops capture() from
        // handing them out.
        if (captureCodeRead[slot] != 0)
            fifo.read(captureBuffers.getWritePointer(2 * slot), captureBuffers.getWritePointer(2 * slot + 1),
                      numSamples, sampleRate);
    }
}

SignalPair EngineSources::capture(int code) const noexcept
{
    // Idle slots are noted with 0 too, so a code of 0 would otherwise match one of them.
    if (code == 0)
        return {};
    for (int slot = 0; slot < numCaptures; ++slot)
        if (captureCodeRead[slot] == code)
            return {captureBuffers.getReadPointer(2 * slot), captureBuffers.getReadPointer(2 * slot + 1)};
    return {};
}

void EngineSources::setPlayerOutIds(const std::vector<int>& ids)
{
    // Ids beyond the eighth are dropped, and {5, 7} stores 5, 7 and six zeros. The slots are
    // stored one by one, so a block running meanwhile can see old and new ids mixed.
    for (int i = 0; i < numPlayerOuts; ++i)
        playerOutIdSlots[(size_t) i].store(i < (int) ids.size() ? ids[(size_t) i] : 0,
                                           std::memory_order_relaxed);
}

std::vector<int> EngineSources::playerOutIds() const
{
    std::vector<int> result;
    for (const auto& slot : playerOutIdSlots)
        if (const int id = slot.load(); id > 0)
            result.push_back(id);
    return result;
}

void EngineSources::prepare(int n)
{
    for (auto* pair : {&padBuffer, &playerBuffer})
    {
        pair->setSize(2, n);
        pair->clear();
    }
    // These flags are true only because the buffers were just cleared.
    playerBufferClear = playerBufferZeroed = padBufferClear = true;
    jamPeers.setSize(2 * numJamPeerBuses, n);
    jamPeers.clear();
    captureBuffers.setSize(2 * numCaptures, n);
    captureBuffers.clear();
}
