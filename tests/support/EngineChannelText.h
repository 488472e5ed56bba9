/*
 * Flattens a channel's engine state into one line, always in the same order, so that two channels
 * or two moments can be compared as strings. The values are loaded one by one, not as a snapshot,
 * so a change made meanwhile can show in part.
 */
#pragma once

#include "effects/framework/InsertEffect.h"
#include "engine/AudioEngineChannel.h"
#include "mixer/MixerChannel.h"

/** What the engine plays of a channel, as text for a readable comparison. */
inline juce::String engineChannelText(const MixerChannel& running)
{
    const auto& e = running.engineChannel();
    juce::String text;
    text << "in " << e.inputId.load() << " out " << e.outputId.load() << " fader " << e.faderGain.load()
         << " filters " << e.highPassHz.load() << "-" << e.lowPassHz.load() << " polarity "
         << (int) e.polarity.load() << " gain " << e.inputGainTarget.load() << " mono "
         << (int) e.appMono.load() << " meter " << e.meterSource.load() << " pan";
    for (const auto& p : e.panMatrixA)
        text << " " << p.load();
    for (const auto& p : e.panMatrixB)
        text << " " << p.load();
    for (size_t s = 0; s < e.sendTargets.size(); ++s)
        text << " send " << e.sendTargets[s].load() << "@" << e.sendGains[s].load() << "/"
             << (int) e.sendPre[s].load() << (int) e.sendMuted[s].load();
    for (const auto& id : e.extraOutputIds)
        text << " extra out " << id.load();
    for (const auto& id : e.extraInputIds)
        text << " extra in " << id.load();
    for (size_t s = 0; s < e.inserts.size(); ++s)
    {
        /* An empty slot still prints, with type 0, so the same effect in another slot gives a
           different text. */
        const auto* effect = e.inserts[s].load();
        text << " insert " << (effect != nullptr ? effect->typeId() : 0) << "/"
             << (int) e.insertBypassed[s].load();
        if (effect != nullptr)
            text << " first value " << effect->getParam(0);
    }
    return text;
}
