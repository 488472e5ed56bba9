#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

/** A software renderer that also notes every glyph it draws with the font and colour in force, so
    tests can check the fonts and text colours a painter chose, not only the pixels. */
class RecordingRenderer : public juce::LowLevelGraphicsSoftwareRenderer
{
public:
    struct Glyph
    {
        juce::Point<float> at;
        juce::Font font;
        juce::Colour colour;
        int number = 0;
    };

    explicit RecordingRenderer(const juce::Image& image) : juce::LowLevelGraphicsSoftwareRenderer(image) {}

    void drawGlyph(int glyphNumber, const juce::AffineTransform& t) override
    {
        // Device coordinates, so glyphs of child components land where they show.
        const auto device = stack->transform.getTransformWith(t);
        glyphs.push_back({{device.getTranslationX(), device.getTranslationY()},
                          stack->font,
                          stack->fillType.colour,
                          glyphNumber});
        juce::LowLevelGraphicsSoftwareRenderer::drawGlyph(glyphNumber, t);
    }

    std::vector<Glyph> glyphs;
};

/** An image with a renderer and a Graphics over it. */
struct RecordedImage
{
    RecordedImage(int w, int h)
        : image(juce::Image::ARGB, w, h, true, juce::SoftwareImageType()), renderer(image), g(renderer)
    {
    }

    juce::Colour at(int x, int y) const { return image.getPixelAt(x, y); }
    const std::vector<RecordingRenderer::Glyph>& glyphs() const { return renderer.glyphs; }

    juce::Image image;
    RecordingRenderer renderer;
    juce::Graphics g;
};
