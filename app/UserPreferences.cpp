#include "app/UserPreferences.h"

#include "app/WindowServices.h"

namespace
{
UserPreferences::Values with(UserPreferences::Values values, bool UserPreferences::Values::*choice, bool on)
{
    values.*choice = on;
    return values;
}
} // namespace

void UserPreferences::set(const Values& values)
{
    if (values == current)
        return;
    current = values;
    listeners.call([this](Listener& l) { l.userPreferencesChanged(*this); });
}

void UserPreferences::setReverseWheel(bool on)
{
    set(with(current, &Values::reverseWheel, on));
}

void UserPreferences::setKnobDragVertical(bool on)
{
    set(with(current, &Values::knobDragVertical, on));
}

void UserPreferences::setFxChainHorizontal(bool on)
{
    set(with(current, &Values::fxChainHorizontal, on));
}

void UserPreferences::setHelpBalloons(bool on)
{
    set(with(current, &Values::helpBalloons, on));
}

void UserPreferences::load(const juce::PropertySet& settings)
{
    const Values defaults;
    Values v;
    v.reverseWheel = settings.getBoolValue(reverseWheelKey, defaults.reverseWheel);
    v.knobDragVertical = settings.getBoolValue(knobDragVerticalKey, defaults.knobDragVertical);
    v.fxChainHorizontal = settings.getBoolValue(fxChainHorizontalKey, defaults.fxChainHorizontal);
    v.helpBalloons = settings.getBoolValue(helpBalloonsKey, defaults.helpBalloons);
    set(v);
}

UserPreferences::Values UserPreferences::at(const juce::Component& component)
{
    // The search only reads the hierarchy.
    if (auto* source = WindowServices::find<Source>(const_cast<juce::Component&>(component)))
        return source->userPreferences().values();
    return {};
}
