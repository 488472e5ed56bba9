#pragma once

#include "mixer/ChannelSettings.h"

#include <functional>

class MixerModel;

/** A change of some of a channel's settings that sets its record again whole, through the mixer model,
    for a channel with or without a strip. Thread: message. */
namespace ChannelSettingsEdit
{
/** The change meets the channel's settings as they are now, with a running plug-in's state as the
    plug-in holds it (so showing the record brings the plug-in back as it was), and the result becomes
    the channel's (`MixerModel::setChannelSettings`). False, and no change, for a missing channel. */
bool change(MixerModel& mixer, int type, int number, const std::function<void(ChannelSettings&)>& edit);
} // namespace ChannelSettingsEdit
