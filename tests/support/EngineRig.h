#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/AudioEngineChannel.h"
#include "engine/IoRouting.h"
#include "engine/PeerAudioLink.h"
#include "support/FakeAudioDevice.h"

/** A headless engine on a fake device: channels are added as the strips would add them, and the test
    calls the block itself with signals of its own, collecting what reaches the device outputs. */
class EngineRig
{
public:
    using Channel = AudioEngine::Channel;
    using Signal = std::vector<float>;

    explicit EngineRig(int blockSize = 128, double rate = 48000.0, int numInputs = 4, int numOutputs = 4)
        : block(blockSize), sampleRate(rate), device(blockSize, rate, numInputs, numOutputs),
          inputs((size_t) numInputs, Signal(maxSamples)), outputs((size_t) numOutputs, Signal(maxSamples))
    {
        for (auto& i : inputs)
            inputPointers.push_back(i.data());
        for (auto& o : outputs)
            outputPointers.push_back(o.data());
        engine.audioDeviceAboutToStart(&device);
    }

    ~EngineRig()
    {
        for (auto& c : owned)
        {
            for (int slot = 0; slot < AudioEngine::Channel::numInserts; ++slot)
                c->setInsert(slot, nullptr);
            engine.removeChannelFromEngine(*c);
        }
    }

    /** A channel as a strip registers it: targets set, then marked ready. */
    Channel& add(ChannelType type, int number, int inputId = IoRouting::noInputId,
                 int outputId = IoRouting::masterId(1))
    {
        owned.push_back(std::make_unique<Channel>());
        auto& c = *owned.back();
        c.setType(type);
        c.setNumber(number);
        c.setInputId(inputId);
        c.setOutputId(outputId);
        c.setReady(true);
        engine.addChannelToEngine(c);
        return c;
    }

    void remove(Channel& c)
    {
        engine.removeChannelFromEngine(c);
        owned.erase(std::find_if(owned.begin(), owned.end(), [&](auto& p) { return p.get() == &c; }));
    }

    /** Runs one block of n samples; input channel i plays signals[i] from `offset` (silence when absent)
        and the outputs are appended to `out` (one vector per device output). Allocates nothing itself
        unless `out` is given. */
    void runBlock(int n, const std::vector<Signal>& signals = {}, int offset = 0,
                  std::vector<Signal>* out = nullptr)
    {
        for (size_t i = 0; i < inputs.size(); ++i)
        {
            std::fill(inputs[i].begin(), inputs[i].end(), 0.0f);
            if (i < signals.size())
                for (int k = 0; k < n && offset + k < (int) signals[i].size(); ++k)
                    inputs[i][(size_t) k] = signals[i][(size_t) (offset + k)];
        }
        for (auto& o : outputs)
            std::fill(o.begin(), o.end(), 99.0f); // the block must clear what the device leaves there
        engine.audioDeviceIOCallbackWithContext(inputPointers.data(), (int) inputPointers.size(),
                                                outputPointers.data(), (int) outputPointers.size(), n,
                                                juce::AudioIODeviceCallbackContext{});
        if (out != nullptr)
        {
            out->resize(outputs.size());
            for (size_t o = 0; o < outputs.size(); ++o)
                (*out)[o].insert((*out)[o].end(), outputs[o].begin(), outputs[o].begin() + n);
        }
    }

    /** Plays the signals through the engine block by block and returns every device output whole. */
    std::vector<Signal> render(const std::vector<Signal>& signals, int totalSamples)
    {
        std::vector<Signal> out(outputs.size());
        for (int offset = 0; offset < totalSamples; offset += block)
            runBlock(std::min(block, totalSamples - offset), signals, offset, &out);
        return out;
    }

    /** Rebuilds the processing order now, as the main window's timer would. */
    void order() { engine.updateOrder(); }

    static constexpr size_t maxSamples = 4096;

    int block;
    double sampleRate;
    FakeAudioDevice device;
    PeerAudioLink jamBridge;
    AudioEngine engine{jamBridge};
    std::vector<std::unique_ptr<Channel>> owned;
    std::vector<Signal> inputs, outputs;
    std::vector<const float*> inputPointers;
    std::vector<float*> outputPointers;
};
