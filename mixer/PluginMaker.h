#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>

class InsertEffect;

/** What makes hosted plug-ins as insert effects for the mixer model: the session's plug-in host, handed
    over at its start (`MixerModel::usePluginMaker`). The model asks it for the plug-in a slot is to run,
    puts a stored state into the plug-in that came, reads a plug-in's state for a save or a record, and
    has it tell the user of a load that failed. Thread: message. */
class PluginMaker
{
public:
    /** Runs exactly once with the plug-in made, or with null and the text telling the user that it
        could not be made, naming the plug-in where it is known. */
    using Made = std::function<void(std::unique_ptr<InsertEffect> effect, const juce::String& error)>;

    virtual ~PluginMaker() = default;

    /** Makes the plug-in with that id: `done` runs inside the call when the answer is known at once
        (an unknown id), else later on the message thread. */
    virtual void makePlugin(int pluginId, Made done) = 0;
    /** Whether a plug-in stored under that id and name may load with its stored state: the id is known
        and, when a name was stored, names the plug-in of that name (else the id names another plug-in
        now, which must not take the state). */
    virtual bool mayLoadStored(int pluginId, const juce::String& storedName) const = 0;
    /** Puts a stored state (its text or the short key of one) into a plug-in this maker made; nothing
        for an effect that keeps no such state. */
    virtual void restoreState(InsertEffect& effect, const juce::String& state) = 0;
    /** The whole state of a slot's hosted plug-in, for stored files: the plug-in's own as it is now
        when `running` is one this maker made, else the text the held state (its text or the short key
        of one) stands for, or the held state itself when it stands for none. */
    virtual juce::String stateInFull(InsertEffect* running, const juce::String& held) = 0;
    /** Whether the state of a plug-in this maker made was last read before the plug-in processed the
        change it had reported, so that a read now gives a newer one; false for any other effect. */
    virtual bool stateReadEarly(const InsertEffect& effect) const = 0;
    /** The state of a plug-in this maker made as it is now, as the short key records in memory keep;
        empty for any other effect. */
    virtual juce::String stateKey(InsertEffect& effect) = 0;
    /** A stored state (its text or the short key of one) in the short form that records in memory keep;
        a maker that keeps no short forms gives it back as it is. */
    virtual juce::String shortState(const juce::String& state) { return state; }
    /** How many changes of its state a plug-in this maker made has reported so far (its gestures, its
        program and other state changes, its own moves once they held still); 0 for any other effect.
        The model takes the state into the channel's record as this moves, shown or held. */
    virtual int stateChanges(const InsertEffect& effect) const
    {
        juce::ignoreUnused(effect);
        return 0;
    }
    /** Called once for each effect of the model's channels as the effects' own moves are delivered: a
        plug-in this maker made counts its parameter moves made without a gesture as one change once
        they held still between two deliveries. */
    virtual void settleOwnMoves(InsertEffect& effect) { juce::ignoreUnused(effect); }
    /** Tells the user of a load that failed, with the text its answer gave. */
    virtual void reportFailure(const juce::String& error) = 0;
};
