#pragma once

#include "support/Artefacts.h"
#include "support/ThemeGuard.h"

#include <gtest/gtest.h>

#include <memory>

/** Renders what `make` builds (a component, made anew in each theme so that it reads the theme's
    colours where it builds) in the classic and a light theme with the program's look-and-feel, and
    saves each picture as "editors/NAME-THEME" in the artefact folder. Returns the pictures. */
template <typename Make> std::vector<juce::Image> shootInTwoThemes(const juce::String& name, Make make)
{
    ThemedLookAndFeel lookAndFeel;
    std::vector<juce::Image> images;
    const auto themes = classicAndLightThemes();
    EXPECT_EQ(themes.size(), 2u) << "a light theme to show beside the classic one";
    for (const auto& theme : themes)
    {
        lookAndFeel.apply(theme.values);
        std::unique_ptr<juce::Component> component = make();
        const auto image = component->createComponentSnapshot(component->getLocalBounds(), true, 1.0f);
        const auto file =
            saveArtefact(image, "editors/" + name + "-" + theme.name.replaceCharacter(' ', '_'));
        EXPECT_TRUE(file.existsAsFile()) << name;
        images.push_back(image);
    }
    return images;
}
