#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <map>
#include <vector>

class InsertEffect;

/** How the controls of an effect's editor reach MIDI and key learn: the frame around the editor names
    the effect, and the learn of the window the editor was opened from (found through WindowServices)
    opens the learn menu of the parameter.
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

/** Implemented by the learn's owner, the window's command registry: it opens the learn menu of an
    effect's parameter. */
class ParamLearn
{
public:
    virtual ~ParamLearn() = default;
    /** Opens the learn menu for the named parameter of the effect at the mouse; nothing when the
        effect sits in no channel slot. While a learn started there runs, the control is outlined. */
    virtual void openParamLearnMenu(juce::Component& control, InsertEffect* effect,
                                    const juce::String& parameterName) = 0;
};

/** A mouse listener that an editor attaches to its buttons, pills and knobs: a right click on such a
    control opens the learn menu for the parameter the control edits. It must be destroyed after the
    controls attached to it (editors declare it before them).
    Thread: message
*/
class ParamClicker : public juce::MouseListener
{
public:
    ParamClicker() = default;
    ~ParamClicker() override = default;

    /** Records the learn name for the control (replacing an earlier one) and listens to its mouse
        events, children included. */
    void attach(juce::Component& control, const juce::String& learnName);

    /** The learn name recorded for the control; empty when it is not attached. */
    juce::String nameFor(const juce::Component& control) const;

    /** The controls attached so far. */
    std::vector<juce::Component*> controls() const;

    void mouseDown(const juce::MouseEvent& e) override;

private:
    std::map<const juce::Component*, juce::String> names;

    JUCE_DECLARE_WEAK_REFERENCEABLE(ParamClicker)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ParamClicker)
};

/** Opens the learn menu for the named parameter of the effect owned by the nearest FxOwner above the
    component (itself included), through the nearest ParamLearn above that; nothing without either. */
void openLearnMenuFrom(juce::Component& component, const juce::String& learnName);
} // namespace FaderMidi
