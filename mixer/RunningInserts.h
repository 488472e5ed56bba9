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
    channel plays in. The effect it replaces leaves under the bypass it had, told first
    (`MixerChannel::tellLeaving`); the slot is bypassed as the choice says. A type that no built-in effect
    has leaves the slot empty, keeping what the choice stored for the next save. */
void takeBuiltIn(MixerChannel& running, int slot, const MixerModel::InsertChoice& choice,
                 EffectEdit::Hub& hub);
/** A slot whose choice names a hosted plug-in that does not run there (one on its way, or one that
    cannot be had) keeps what the choice stored, for the next save and for what shows the slot; one
    running that plug-in keeps nothing beside it. */
void keepHosted(MixerChannel& running, int slot, const MixerModel::InsertChoice& choice);
/** Every slot of the running channel follows the settings as a record set on the channel gives them:
    a built-in effect as `takeBuiltIn` makes it, an empty slot empty, and a hosted plug-in of another
    type than the one named leaves, the slot keeping the stored one until it comes (`keepHosted`). A
    load for another choice is given up, and a failure of another plug-in forgotten. */
void follow(MixerChannel& running, const ChannelSettings& settings, EffectEdit::Hub& hub);
} // namespace RunningInserts
