#pragma once

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "engine/AudioEngine.h"

/** Calls an engine's block from a thread of its own at about the device's pace, as a sound card would,
    playing a signal into input 1 (looped) and keeping the first output. The output store is allocated
    before the thread starts. */
class BlockDriver
{
public:
    BlockDriver(AudioEngine& e, std::vector<float> signal, int blockSize = 64, double seconds = 20.0)
        : engine(e), input(std::move(signal)), block(blockSize), recorded((size_t) (seconds * 48000.0)),
          ins(2, std::vector<float>((size_t) blockSize)), outs(2, std::vector<float>((size_t) blockSize))
    {
        for (auto& i : ins)
            inPointers.push_back(i.data());
        for (auto& o : outs)
            outPointers.push_back(o.data());
        thread = std::thread([this] { run(); });
    }

    ~BlockDriver() { stop(); }

    void stop()
    {
        running = false;
        if (thread.joinable())
            thread.join();
    }

    /** Samples of output 1 recorded so far. */
    size_t written() const noexcept { return count.load(); }
    std::vector<float> output() const
    {
        return {recorded.begin(), recorded.begin() + (std::ptrdiff_t) count.load()};
    }

private:
    void run()
    {
        const auto blockTime = std::chrono::microseconds((int) (1.0e6 * block / 48000.0));
        auto next = std::chrono::steady_clock::now();
        size_t position = 0;
        while (running)
        {
            for (int k = 0; k < block; ++k)
                ins[0][(size_t) k] = input[(position + (size_t) k) % input.size()];
            position += (size_t) block;
            engine.audioDeviceIOCallbackWithContext(inPointers.data(), 2, outPointers.data(), 2, block,
                                                    juce::AudioIODeviceCallbackContext{});
            const auto at = count.load();
            if (at + (size_t) block <= recorded.size())
            {
                std::copy(outs[0].begin(), outs[0].end(), recorded.begin() + (std::ptrdiff_t) at);
                count.store(at + (size_t) block);
            }
            // The device's clock: the next block is due one block length after this one. A driver that
            // fell behind starts afresh rather than catching up in a burst, as a sound card does.
            next += blockTime;
            const auto now = std::chrono::steady_clock::now();
            if (now > next + 4 * blockTime)
                next = now;
            std::this_thread::sleep_until(next);
        }
    }

    AudioEngine& engine;
    std::vector<float> input;
    int block;
    std::vector<float> recorded;
    std::atomic<size_t> count{0};
    std::vector<std::vector<float>> ins, outs;
    std::vector<const float*> inPointers;
    std::vector<float*> outPointers;
    std::atomic<bool> running{true};
    std::thread thread;
};

/** The largest step between neighbouring samples: a sine never steps more than its own slope, so a
    bigger step is a click. */
inline float largestStep(const std::vector<float>& x, size_t from = 1)
{
    float step = 0.0f;
    for (size_t i = std::max<size_t>(from, 1); i < x.size(); ++i)
        step = std::max(step, std::abs(x[i] - x[i - 1]));
    return step;
}
