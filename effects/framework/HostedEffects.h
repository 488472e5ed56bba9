#pragma once

#include <juce_core/juce_core.h>

#include <memory>

class InsertEffect;

/** What makes and names the effects of hosted plug-in ids: a session's plug-in host. Each session has its
    own, handed to whatever makes or names an effect of any type for it, so two sessions in one process
    never meet each other's plug-ins. Thread: message
*/
class HostedEffects
{
public:
    virtual ~HostedEffects() = default;

    /** A new effect of the hosted id; null when the plug-in is not known or does not open. */
    virtual std::unique_ptr<InsertEffect> makeHostedEffect(int typeId) = 0;
    /** The name of the hosted id's plug-in; empty when it is not known. */
    virtual juce::String hostedEffectName(int typeId) const = 0;
};
