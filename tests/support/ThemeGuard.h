#pragma once

#include "app/Theme.h"

/** Keeps a test's theme changes inside the test: restores the values, the chosen name and the
    change hook when it goes out of scope. */
class ThemeGuard
{
public:
    ThemeGuard() : values(Theme::capture()), name(Theme::currentName()), hook(Theme::onChanged()) {}

    ~ThemeGuard()
    {
        Theme::apply(values);
        Theme::currentName() = name;
        Theme::onChanged() = hook;
    }

private:
    Theme::Values values;
    juce::String name;
    std::function<void()> hook;
};
