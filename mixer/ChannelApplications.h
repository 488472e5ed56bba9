#pragma once

#include "mixer/MixerModel.h"

#include <set>

/** The applications whose sound a mixer's channels take, as their records say it: a channel's main input
    that names an application, and every further source of the channel that names one. The captures are
    reconciled with it, with or without a strip on screen. Thread: message. */
namespace ChannelApplications
{
/** The codes (`IoRouting::applicationCode`) of the applications that the mixer's channels take: the
    shown ones (those on their way out too, as they play until they go) and those the model holds alone.
    Channel types whose strips take no input or further sources (instruments, groups, masters) add none,
    nor does an aux, whose input is a bus, by its main input. */
std::set<int> of(MixerModel& mixer);
} // namespace ChannelApplications
