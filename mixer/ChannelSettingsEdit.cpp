#include "mixer/ChannelSettingsEdit.h"

#include "mixer/MixerModel.h"

#include <optional>

namespace ChannelSettingsEdit
{
bool change(MixerModel& mixer, int type, int number, const std::function<void(ChannelSettings&)>& edit)
{
    std::optional<ChannelSettings> settings;
    {
        // A plug-in may have moved without a word since the model last heard of it: its state is read
        // from it now, or the record shown would load it back as it was then.
        auto& capture = mixer.capture();
        const juce::ScopedValueSetter<bool> full(capture.fullState, true);
        settings = mixer.channelSettings(type, number);
    }
    if (!settings.has_value())
        return false;
    edit(*settings);
    return mixer.setChannelSettings(type, number, *settings);
}
} // namespace ChannelSettingsEdit
