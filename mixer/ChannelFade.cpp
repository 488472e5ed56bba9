#include "mixer/ChannelFade.h"

namespace ChannelEngine
{
juce::uint32 applyFade(float target, AudioEngine::Channel& channel)
{
    // The target first: a block that sees the new request must ramp towards the new target.
    channel.fadeTarget.store(juce::jlimit(0.0f, 1.0f, target));
    const auto serial = channel.fadeRequested.fetch_add(1) + 1;
    channel.noteRecordChange();
    return serial;
}
} // namespace ChannelEngine
