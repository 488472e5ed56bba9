#pragma once

#include "jamroom/lib/media/FrameEncoder.h"
#include "jamroom/lib/media/ReceiveBuffer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <vector>

/** A member's stream from a sender to a receive buffer over a simulated network, in simulated time.

    The sender codes a sine frame by frame on its own sample clock (ppm away from the receiver's); each
    frame reaches the buffer after a base delay plus a seeded random jitter, may be lost or duplicated,
    and the receiver pulls blocks at the device rate. The same seed gives the same arrival trace.
*/
class StreamSimulation
{
public:
    struct Network
    {
        double baseDelayMs = 20.0;
        double jitterMs = 0.0;
        double lossRate = 0.0;
        double duplicateRate = 0.0;
        uint32_t seed = 1;
        /** Frames sent in the holdMs from holdAtMs on reach the buffer together at its end, after the base
            delay: a path that stalls once. */
        double holdAtMs = -1.0, holdMs = 0.0;
    };

    StreamSimulation(const norvex::veyra::CodecConfig& codec, Network network, double senderPpm = 0.0,
                     double outputRate = 48000.0, int block = 256)
        : encoder(codec), net(network), ppm(senderPpm), rate(outputRate), blockFrames(block),
          random(network.seed), buffer(std::make_unique<norvex::veyra::ReceiveBuffer>())
    {
        buffer->setOutputRate(rate);
        out.resize(static_cast<size_t>(2 * blockFrames));
    }

    /** Pulls each block in place of the receive buffer's own pull (the way a room's audio slot does). */
    std::function<void(float*, int)> puller;

    /** Whole hertz, so one second of the tone repeats exactly. */
    int frequency = 440;
    float amplitude = 0.5f;

    /** Runs for the simulated seconds; onBlock sees each pulled block and the receiver time in µs. */
    void run(double seconds, const std::function<void(const float*, int, double)>& onBlock = {})
    {
        const double end = now + seconds * 1e6;
        while (now < end)
        {
            sendUntil(now + 100'000.0);
            while (!inFlight.empty() && inFlight.begin()->first <= now)
            {
                const auto& [arrival, frame] = *inFlight.begin();
                buffer->push(0, frame.data(), frame.size(), static_cast<int64_t>(arrival));
                inFlight.erase(inFlight.begin());
            }
            if (puller)
                puller(out.data(), blockFrames);
            else
                buffer->pull(out.data(), blockFrames);
            if (onBlock)
                onBlock(out.data(), blockFrames, now);
            now += blockFrames * 1e6 / rate;
        }
    }

    norvex::veyra::ReceiveBuffer& receiver() { return *buffer; }
    int64_t framesLost() const { return lost; }

private:
    void sendUntil(double until)
    {
        const int n = encoder.frameSamples();
        const double frameUs = n * 1e6 / (48000.0 * (1.0 + ppm * 1e-6));
        std::uniform_real_distribution<double> unit(0.0, 1.0);
        std::vector<float> stereo(static_cast<size_t>(2 * n)), frame(1400);
        std::vector<uint8_t> bytes(1400);
        if (tone.empty())
            for (int i = 0; i < 48000; ++i)
                tone.push_back(amplitude *
                               static_cast<float>(std::sin(2.0 * M_PI * frequency * i / 48000.0)));
        while (sent * frameUs <= until)
        {
            for (int i = 0; i < n; ++i)
            {
                const float v = tone[static_cast<size_t>((phase + i) % 48000)];
                stereo[2 * i] = v;
                stereo[2 * i + 1] = -v;
            }
            phase += n;
            const size_t length = encoder.encodeFrame(stereo.data(), bytes.data(), bytes.size());
            const double sendTime = sent * frameUs;
            ++sent;
            const bool isLost = unit(random) < net.lossRate;
            double arrival = sendTime + net.baseDelayMs * 1000.0 + unit(random) * net.jitterMs * 1000.0;
            if (sendTime >= net.holdAtMs * 1000.0 && sendTime < (net.holdAtMs + net.holdMs) * 1000.0)
                arrival = std::max(arrival, (net.holdAtMs + net.holdMs + net.baseDelayMs) * 1000.0);
            const bool duplicate = unit(random) < net.duplicateRate;
            if (length == 0)
                continue;
            if (isLost)
            {
                ++lost;
                continue;
            }
            std::vector<uint8_t> packet(bytes.begin(), bytes.begin() + static_cast<long>(length));
            if (duplicate)
                inFlight.emplace(arrival + unit(random) * 5000.0 + 1.0, packet);
            inFlight.emplace(arrival, std::move(packet));
        }
    }

    norvex::veyra::FrameEncoder encoder;
    Network net;
    double ppm, rate;
    int blockFrames;
    std::mt19937 random;
    std::unique_ptr<norvex::veyra::ReceiveBuffer> buffer;
    std::multimap<double, std::vector<uint8_t>> inFlight;
    std::vector<float> out, tone;
    double now = 0.0;
    int64_t sent = 0, phase = 0, lost = 0;
};
