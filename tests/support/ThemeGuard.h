#pragma once

#include "app/Theme.h"
#include "app/ThemeUtil.h"

#include <vector>

/** Keeps a test's theme changes inside the test: restores the values and the chosen name when it goes
    out of scope. */
class ThemeGuard
{
public:
    ThemeGuard() : values(Theme::capture()), name(Theme::currentName()) {}

    ~ThemeGuard()
    {
        Theme::apply(values);
        Theme::currentName() = name;
    }

private:
    Theme::Values values;
    juce::String name;
};

/** Makes the built-in theme of that name the current one; false when there is none. */
inline bool applyBuiltInTheme(const juce::String& name)
{
    for (const auto& entry : Theme::builtInPresets())
        if (entry.name == name)
        {
            Theme::apply(entry.values);
            return true;
        }
    return false;
}

#include "app/TessaroLookAndFeel.h"

/** The program's look-and-feel as the default for a test that renders in several themes; the theme
    and the default look-and-feel come back at the end. */
class ThemedLookAndFeel
{
public:
    ThemedLookAndFeel() { juce::LookAndFeel::setDefaultLookAndFeel(&lookAndFeel); }
    ~ThemedLookAndFeel() { juce::LookAndFeel::setDefaultLookAndFeel(nullptr); }

    /** Makes the theme current, the look-and-feel's colours included. */
    void apply(const Theme::Values& values)
    {
        Theme::apply(values);
        lookAndFeel.applyThemeColours();
    }

private:
    ThemeGuard guard;
    TessaroLookAndFeel lookAndFeel;
};

/** The classic theme and the first light built-in one, for screenshots in two themes; leaves the last
    one tried applied. */
inline std::vector<Theme::Entry> classicAndLightThemes()
{
    const auto presets = Theme::builtInPresets();
    std::vector<Theme::Entry> themes{presets[1]};
    for (const auto& p : presets)
    {
        Theme::apply(p.values);
        if (ThemeUtil::isLightTheme())
        {
            themes.push_back(p);
            break;
        }
    }
    return themes;
}
