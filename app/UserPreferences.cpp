#include "app/UserPreferences.h"

#include "app/WindowServices.h"

void UserPreferences::set(const Values& values)
{
    if (values == current)
        return;
    current = values;
    listeners.call([this](Listener& l) { l.userPreferencesChanged(*this); });
}

void UserPreferences::setReverseWheel(bool on)
{
    auto v = current;
    v.reverseWheel = on;
    set(v);
}

void UserPreferences::setKnobDragVertical(bool on)
{
    auto v = current;
    v.knobDragVertical = on;
    set(v);
}

void UserPreferences::setFxChainHorizontal(bool on)
{
    auto v = current;
    v.fxChainHorizontal = on;
    set(v);
}

void UserPreferences::setHelpBalloons(bool on)
{
    auto v = current;
    v.helpBalloons = on;
    set(v);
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
