#pragma once

#include "support/Artefacts.h"
#include "support/RecordingGraphics.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

/** Texts that a painted component did not show whole. The framework fits a text that is too wide by
    squeezing its glyphs and then by cutting it with three dots; both are found among the glyphs that
    the component's painting drew, and each is told by the control it lies in. */
namespace TextFit
{
/** What a control shows, to tell which one cut its text. */
inline juce::String describe(juce::Component& c)
{
    if (auto* button = dynamic_cast<juce::Button*>(&c);
        button != nullptr && button->getButtonText().isNotEmpty())
        return button->getButtonText();
    if (auto* label = dynamic_cast<juce::Label*>(&c); label != nullptr && label->getText().isNotEmpty())
        return label->getText();
    if (c.getTitle().isNotEmpty())
        return c.getTitle();
    return c.getName().isNotEmpty() ? c.getName() : juce::String(typeid(c).name());
}

/** The deepest visible component of the root under a point of the root. */
inline juce::Component& under(juce::Component& root, juce::Point<int> p)
{
    auto* c = &root;
    for (bool descended = true; descended;)
    {
        descended = false;
        for (int i = c->getNumChildComponents(); --i >= 0;)
        {
            auto* child = c->getChildComponent(i);
            if (child->isVisible() && child->getLocalBounds().contains(child->getLocalPoint(&root, p)))
            {
                c = child;
                descended = true;
                break;
            }
        }
    }
    return *c;
}

/** The controls (described) that squeezed or cut a text when the root was painted; the picture is kept
    as an artefact under the given name when one is given. */
inline juce::StringArray cutTexts(juce::Component& root, const juce::String& picture = {})
{
    RecordedImage shot(root.getWidth(), root.getHeight());
    root.paintEntireComponent(shot.g, true);
    if (picture.isNotEmpty())
        saveArtefact(shot.image, picture);

    std::map<juce::String, int> dotGlyph; // by typeface name and style
    juce::StringArray found;
    int run = 0;
    float lastX = 0.0f;
    for (const auto& glyph : shot.glyphs())
    {
        const auto face = glyph.font.getTypefaceName() + "/" + glyph.font.getTypefaceStyle();
        if (dotGlyph.count(face) == 0)
        {
            juce::Array<int> glyphs;
            juce::Array<float> offsets;
            glyph.font.getGlyphPositions(".", glyphs, offsets);
            dotGlyph[face] = glyphs.isEmpty() ? -1 : glyphs[0];
        }
        run = glyph.number == dotGlyph[face] && (run == 0 || glyph.at.x > lastX) ? run + 1 : 0;
        lastX = glyph.at.x;
        const bool squeezed = glyph.font.getHorizontalScale() < 0.99f;
        if (run == 3 || squeezed)
            found.addIfNotAlreadyThere(describe(under(root, glyph.at.toInt())) +
                                       (squeezed ? " (squeezed)" : " (cut)"));
    }
    return found;
}
} // namespace TextFit

namespace TextFit
{
/** A pixel's relative luminance (sRGB), from which contrast and ink are told. */
inline float relativeLuminance(juce::Colour c)
{
    auto channel = [](juce::uint8 v)
    {
        const float s = (float) v / 255.0f;
        return s <= 0.04045f ? s / 12.92f : std::pow((s + 0.055f) / 1.055f, 2.4f);
    };
    return 0.2126f * channel(c.getRed()) + 0.7152f * channel(c.getGreen()) + 0.0722f * channel(c.getBlue());
}

/** The contrast of the text painted in an area against its background, both read from the pixels: each
    row's background is its median pixel, and the text counts with its strongest pixel (where a glyph
    covers a whole pixel it shows its colour). */
inline float pixelContrast(const juce::Image& image, juce::Rectangle<int> area)
{
    float best = 1.0f;
    area = area.getIntersection(image.getBounds());
    for (int y = area.getY(); y < area.getBottom(); ++y)
    {
        std::vector<float> row;
        for (int x = area.getX(); x < area.getRight(); ++x)
            row.push_back(relativeLuminance(image.getPixelAt(x, y)));
        if (row.empty())
            continue;
        auto sorted = row;
        std::nth_element(sorted.begin(), sorted.begin() + (std::ptrdiff_t) sorted.size() / 2, sorted.end());
        const float background = sorted[sorted.size() / 2];
        for (const float l : row)
            best = std::max(best, (std::max(l, background) + 0.05f) / (std::min(l, background) + 0.05f));
    }
    return best;
}
} // namespace TextFit

namespace TextFit
{
/** How near a button's caption comes to its sides on a picture of the button's parent: the fewest
    columns between the caption's ink and the button's left or right edge. A caption that only just fits
    reads as squeezed against the outline. The ink is where a pixel of the rows around the middle stands
    out from the face (the area's median pixel) as text does; the 2 px outline is left out. Below 0 when
    no caption is found. */
inline int captionClearance(const juce::Image& image, juce::Rectangle<int> button)
{
    const auto area =
        button.withSizeKeepingCentre(button.getWidth() - 4, 10).getIntersection(image.getBounds());
    std::vector<float> all;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            all.push_back(relativeLuminance(image.getPixelAt(x, y)));
    if (all.empty())
        return -1;
    auto sorted = all;
    std::nth_element(sorted.begin(), sorted.begin() + (std::ptrdiff_t) sorted.size() / 2, sorted.end());
    const float face = sorted[sorted.size() / 2];
    int first = -1, last = -1;
    for (int x = area.getX(); x < area.getRight(); ++x)
        for (int y = area.getY(); y < area.getBottom(); ++y)
        {
            const float l = relativeLuminance(image.getPixelAt(x, y));
            if ((std::max(l, face) + 0.05f) / (std::min(l, face) + 0.05f) >= 1.6f)
            {
                first = first < 0 ? x : first;
                last = x;
                break;
            }
        }
    return first < 0 ? -1 : juce::jmin(first - button.getX(), button.getRight() - 1 - last);
}
} // namespace TextFit
