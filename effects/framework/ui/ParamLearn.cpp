/*
 * A right press on an attached control becomes a request for its learn menu. The listener climbs
 * from the pressed component to the nearest recorded control, and openLearnMenuFrom then climbs
 * from that control to the nearest effect owner, where the learn is looked up. If no recorded
 * control, owner or learn is found, nothing happens.
 */
#include "effects/framework/ui/ParamLearn.h"

#include "app/WindowServices.h"

namespace FaderMidi
{
void ParamClicker::attach(juce::Component& control, const juce::String& learnName)
{
    const bool known = names.count(&control) > 0;
    names[&control] = learnName;
    if (!known)
        control.addMouseListener(this, true);
}

juce::String ParamClicker::nameFor(const juce::Component& control) const
{
    auto it = names.find(&control);
    return it != names.end() ? it->second : juce::String();
}

std::vector<juce::Component*> ParamClicker::controls() const
{
    std::vector<juce::Component*> found;
    for (const auto& entry : names)
        found.push_back(const_cast<juce::Component*>(entry.first));
    return found;
}

void ParamClicker::mouseDown(const juce::MouseEvent& e)
{
    if (!e.mods.isRightButtonDown())
        return;
    // Events of nested children arrive here too, so the pressed component may lie deep inside the
    // recorded control.
    for (auto* c = e.eventComponent; c != nullptr; c = c->getParentComponent())
    {
        auto it = names.find(c);
        if (it != names.end())
        {
            openLearnMenuFrom(*c, it->second);
            return;
        }
    }
}

void openLearnMenuFrom(juce::Component& component, const juce::String& learnName)
{
    for (auto* c = &component; c != nullptr; c = c->getParentComponent())
    {
        if (auto* owner = dynamic_cast<FxOwner*>(c))
        {
            if (auto* learn = WindowServices::find<ParamLearn>(*c))
                learn->openParamLearnMenu(component, owner->ownedEffect(), learnName);
            // The nearest owner ends the search even without a learn; owners further out are not
            // tried.
            return;
        }
    }
}
} // namespace FaderMidi
