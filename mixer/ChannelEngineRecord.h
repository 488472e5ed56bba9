#pragma once

#include "mixer/ChannelEngine.h"

/** The rest of the mixer's engine side: the pan, the filters' side chain, the meter source and the
    inserts of a channel's record into the engine's record of the channel. Thread: message. */
namespace ChannelEngine
{
/** Where a stereo pan at this position and width puts the signal's left and right sides, -100..100
    each: at full width the side towards the middle follows the position, narrower the pair keeps its
    width and is pushed back inside at the ends. */
void stereoEdges(double panValue, double widthPercent, float& left, float& right) noexcept;

/** Whether the channel's signal comes in as a pair: a group and the master always, another channel
    unless its input is a mono input or a captured application taken as mono. */
bool hasStereoSource(const ChannelSettings& settings, ChannelType type) noexcept;

/** The pan of the record (balance or stereo pan with its width) as the engine's two gain matrices,
    under the pan law (dB, the `panLawDb` switch of the engine that plays the channel, kept within its
    range) and for the channel's type: the plain pan's gains and the stereo gains that the engine reads
    while inserts run. */
void applyPan(const ChannelSettings& settings, float panLawDb, AudioEngine::Channel& channel);

/** The side-chain drive of the two input filters; each source is written after its drive, so the block
    never sees a new source with the old drive. */
void applyFilterSidechains(const ChannelSettings& settings, AudioEngine::Channel& channel);

/** Which peaks the channel's meter is given: 0 input, 1 pre fader, 2 post fader. */
void applyMeterSource(const ChannelSettings& settings, AudioEngine::Channel& channel);

/** The insert slots' bypass switches; a single slot's as its editor window flips it. */
void applyInsertBypass(const ChannelSettings& settings, AudioEngine::Channel& channel);
void applyInsertBypass(int slot, bool bypassed, AudioEngine::Channel& channel);

/** The channel's type and number, which name it to the engine's routing. */
void applyIdentity(ChannelType type, int number, AudioEngine::Channel& channel);

/** The application capture's mono switch alone, as the input's mono/stereo control flips it. */
void applyAppMono(bool mono, AudioEngine::Channel& channel);

/** Whether an insert makes sound of its own without input (an instrument, a tone). */
void applyMakesSound(bool makesSound, AudioEngine::Channel& channel);

/** Tells the block that the record was written in full once: before that it leaves the channel out. */
void markPublished(AudioEngine::Channel& channel);

/** The effect that an insert slot runs from the next block; null lets go of the slot. */
void applyInsertEffect(int slot, InsertEffect* effect, AudioEngine::Channel& channel);
/** Lets go of every insert slot, as the channel goes. */
void releaseInserts(AudioEngine::Channel& channel);

/** All of the record that the engine's channel holds: I/O, levels, pan, the filters' side chain, the
    meter source and the inserts' bypass switches; the pan under that pan law. */
void applyRecord(const ChannelSettings& settings, float panLawDb, AudioEngine::Channel& channel,
                 const VcaOffset& vca = {});
} // namespace ChannelEngine
