#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class InsertEffect;

/** When set, every wheel-driven control of the strips and effect panels turns the other way; the
    setting "reverseWheel", default false. Thread: message. */
inline bool reverseWheel = false;

/** MIDI and computer-key learn of the mixer's controls.
    Thread: message
*/
namespace FaderMidi
{
/** Implemented by a component that learnable controls inside it belong to: it names their effect. */
class FxOwner
{
public:
    virtual ~FxOwner() = default;
    /** The effect of the controls inside; may be null. */
    virtual InsertEffect* ownedEffect() = 0;
};

/** Installed by the main window: (effect, parameter or learn name) -> the learn-target id of that
    parameter of the effect in its channel slot; empty when the effect sits in no slot. */
std::function<juce::String(InsertEffect*, const juce::String&)>& effectTargetHook();

/** The target that learn is running for; empty when none. */
juce::String& learningTarget();

/** Shows the "MIDI" learn menu of the target at the mouse and carries out the choice. */
void showMenuAtMouse(const juce::String& targetId);
} // namespace FaderMidi
