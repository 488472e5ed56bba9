// A channel keeps what the block looked up for its device input from one block to the next; whatever that
// look-up depends on (the channel's input, the buffers and the count the device hands over, the device's
// layout of active inputs) is heard in the very next block.
#include <gtest/gtest.h>

#include "engine/IoRouting.h"
#include "support/EngineRig.h"

#include <functional>

namespace
{
using Channel = AudioEngine::Channel;
constexpr int block = 128;
constexpr int devicePositions = 4;

/** A device whose buffer at each position holds a level of its own all through: 0.1 at the first, 0.2 at
    the second and so on, and another set of buffers with 0.5 more at each, to hand over instead. */
float levelAt(int position, bool other)
{
    return (other ? 0.5f : 0.0f) + 0.1f * (float) (position + 1);
}

struct LevelledDevice
{
    std::vector<std::vector<float>> buffers, others;
    std::vector<const float*> pointers, otherPointers;
    std::vector<float*> outputs;
    std::vector<std::vector<float>> outputData;

    LevelledDevice()
    {
        for (int p = 0; p < devicePositions; ++p)
        {
            buffers.emplace_back((size_t) block, levelAt(p, false));
            others.emplace_back((size_t) block, levelAt(p, true));
        }
        for (int p = 0; p < devicePositions; ++p)
        {
            pointers.push_back(buffers[(size_t) p].data());
            otherPointers.push_back(others[(size_t) p].data());
        }
        outputData.assign(2, std::vector<float>((size_t) block));
        for (auto& o : outputData)
            outputs.push_back(o.data());
    }
};

struct Heard
{
    float left = 0.0f, right = 0.0f;
};

/** What the meters show of the buffers at these positions (-1: none). */
Heard positions(int left, int right, bool other = false)
{
    return {left < 0 ? 0.0f : levelAt(left, other), right < 0 ? 0.0f : levelAt(right, other)};
}

/** One block with the given buffers and input count; the input meters of the channel in it. */
Heard runBlock(EngineRig& rig, Channel& channel, LevelledDevice& device,
               const std::vector<const float*>& inputs, int numInputs)
{
    channel.inPeakLeft.store(0.0f);
    channel.inPeakRight.store(0.0f);
    rig.engine.audioDeviceIOCallbackWithContext(inputs.data(), numInputs, device.outputs.data(),
                                                (int) device.outputs.size(), block,
                                                juce::AudioIODeviceCallbackContext{});
    return {channel.inPeakLeft.load(), channel.inPeakRight.load()};
}

/** The device stopped and started again without its first hardware input. */
int reopenWithoutFirstInput(EngineRig& rig, Channel&, LevelledDevice& d, std::vector<const float*>& in)
{
    rig.engine.audioDeviceStopped();
    rig.device.activeInputs.clear();
    rig.device.activeInputs.setRange(1, devicePositions - 1, true);
    rig.engine.audioDeviceAboutToStart(&rig.device);
    in = d.pointers;
    return devicePositions - 1;
}

struct Case
{
    const char* name;
    int inputId;
    /** Made between two blocks; returns the buffers and the count the device hands over from then on. */
    std::function<int(EngineRig&, Channel&, LevelledDevice&, std::vector<const float*>&)> change;
    Heard before, after;
};

const Case cases[] = {
    {"another input of the device", IoRouting::inputMonoId(2),
     [](EngineRig&, Channel& c, LevelledDevice& d, std::vector<const float*>& in)
     {
         c.setInputId(IoRouting::inputMonoId(4));
         in = d.pointers;
         return devicePositions;
     },
     positions(1, 1), positions(3, 3)},
    {"another pair of the device", IoRouting::inputPairId(1),
     [](EngineRig&, Channel& c, LevelledDevice& d, std::vector<const float*>& in)
     {
         c.setInputId(IoRouting::inputPairId(2));
         in = d.pointers;
         return devicePositions;
     },
     positions(0, 1), positions(2, 3)},
    {"other buffers handed over", IoRouting::inputMonoId(3),
     [](EngineRig&, Channel&, LevelledDevice& d, std::vector<const float*>& in)
     {
         in = d.otherPointers;
         return devicePositions;
     },
     positions(2, 2), positions(2, 2, true)},
    // The pointers of the buffers past the count stay in the list: only the count tells they are gone.
    {"fewer inputs handed over", IoRouting::inputMonoId(2),
     [](EngineRig&, Channel&, LevelledDevice& d, std::vector<const float*>& in)
     {
         in = d.pointers;
         return 1;
     },
     positions(1, 1), positions(-1, -1)},
    // Without the first hardware input, the second stands first among the active ones.
    {"the device reopened without its first input", IoRouting::inputMonoId(2), reopenWithoutFirstInput,
     positions(1, 1), positions(0, 0)},
    {"the device reopened without its first input, a pair", IoRouting::inputPairId(2),
     reopenWithoutFirstInput, positions(2, 3), positions(1, 2)},
};
} // namespace

TEST(ChannelInputLookup, EveryChangeTheLookUpDependsOnIsHeardInTheNextBlock)
{
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        EngineRig rig(block, 48000.0, devicePositions, 2);
        auto& channel = rig.add(ChannelType::audio, 1, c.inputId, IoRouting::outputPairId(1));
        rig.order();
        LevelledDevice device;
        std::vector<const float*> inputs = device.pointers;
        // Enough blocks for the channel to settle into running from its plan with the look-up kept.
        for (int b = 0; b < 6; ++b)
        {
            const auto heard = runBlock(rig, channel, device, inputs, devicePositions);
            ASSERT_EQ(heard.left, c.before.left) << "block " << b;
            ASSERT_EQ(heard.right, c.before.right) << "block " << b;
        }
        ASSERT_TRUE(channel.hasLeanPlan());
        const int count = c.change(rig, channel, device, inputs);
        for (int b = 0; b < 3; ++b)
        {
            const auto heard = runBlock(rig, channel, device, inputs, count);
            EXPECT_EQ(heard.left, c.after.left) << "block " << b << " after the change";
            EXPECT_EQ(heard.right, c.after.right) << "block " << b << " after the change";
        }
    }
}
