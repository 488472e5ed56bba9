#include "mixer/ChannelMidiInputs.h"

#include "engine/AudioEngineChannel.h"
#include "engine/ChannelType.h"
#include "mixer/MixerChannel.h"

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
    // What a channel plays is in its running channel's engine record, shown or held alone; a shown
    // channel's values are the model's own, read without making its record.
    const auto firstInsertOf = [](const MixerChannel* running)
    { return running != nullptr ? running->engineChannel().inserts[0].load() : nullptr; };
    for (auto* view : mixer.channelViews())
    {
        const auto channel = view->viewedChannel();
        if (channel.first != instrument)
            continue;
        addInput(inputs, channel, mixer.shownValues(*view).settings, firstInsertOf(mixer.channelOf(*view)));
    }
    for (const auto& [type, number] : mixer.channelKeys())
        if (type == instrument && mixer.findView(type, number) == nullptr)
            if (const auto settings = mixer.channelSettings(type, number))
                addInput(inputs, {type, number}, *settings, firstInsertOf(mixer.findChannel(type, number)));
    return inputs;
}
} // namespace ChannelMidiInputs
