#include "mixer/ChannelMidiInputs.h"

#include "engine/AudioEngineChannel.h"
#include "engine/ChannelType.h"

namespace ChannelMidiInputs
{
namespace
{
constexpr int instrument = (int) ChannelType::instrument;

void addInput(std::vector<Input>& inputs, MixerModel::ChannelKey channel, const ChannelSettings& settings,
              InsertEffect* firstInsert)
{
    if (settings.midiPort.isNotEmpty())
        inputs.push_back(
            {channel, settings.midiPort, juce::jlimit(0, 16, settings.midiChannel), firstInsert});
}
} // namespace

std::vector<Input> of(MixerModel& mixer)
{
    std::vector<Input> inputs;
    // A shown channel's values are the model's own, read without making its record; what it plays is in
    // its engine record, so a view that is no strip plays there too.
    for (auto* view : mixer.channelViews())
    {
        const auto channel = view->viewedChannel();
        if (channel.first != instrument)
            continue;
        auto* engine = view->viewedEngineChannel();
        addInput(inputs, channel, mixer.shownValues(*view).settings,
                 engine != nullptr ? engine->inserts[0].load() : nullptr);
    }
    for (const auto& [type, number] : mixer.channelKeys())
        if (type == instrument && mixer.findView(type, number) == nullptr)
            if (const auto settings = mixer.channelSettings(type, number))
                addInput(inputs, {type, number}, *settings, nullptr);
    return inputs;
}
} // namespace ChannelMidiInputs
