#pragma once

#include "mixer/MixerModel.h"

class MixerChannel;

/** How the model puts what a channel record's insert slots name into the channel's running channel: the
    built-in effects made here, with their stored values, and placed at once, whatever shows the channel.
    A hosted plug-in comes through the model's plug-in loads instead. Thread: message. */
namespace RunningInserts
{
/** The slot plays the built-in effect the choice names with the choice's stored values and preset
    name: one of that type running there already takes them, another is made for the engine the
    channel plays in. The effect it replaces leaves under the bypass it had, the view (if any) let go of
    it first; the slot is bypassed as the choice says. A type that no built-in effect has leaves the
    slot empty, keeping what the choice stored for the next save. */
void takeBuiltIn(MixerChannel& running, int slot, const MixerModel::InsertChoice& choice,
                 MixerModel::ChannelView* view, EffectEdit::Hub& hub);
/** Every slot of the running channel follows the settings as a record set on the channel gives them:
    a built-in effect as `takeBuiltIn` makes it, an empty slot empty, and a hosted plug-in of another
    type than the one named leaves. A load for another choice is given up, and a failure of another
    plug-in forgotten. */
void follow(MixerChannel& running, const ChannelSettings& settings, MixerModel::ChannelView* view,
            EffectEdit::Hub& hub);
} // namespace RunningInserts
