#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

/** The pictures a Meter Suite view keeps of what it draws again and again alike: its meter screens and
    VU faces, which depend on their size alone, and the goniometer's dots. A view owns one and hands it
    to the Meter Suite painters; they draw from it, and without one they paint everything afresh. A
    view's few sizes make a handful of pictures, the oldest dropped past a small number.
    Thread: message
*/
class MeterSuitePictures
{
public:
    enum class Layer
    {
        panel,
        smallPanel,
        vuFace
    };

    /** Draws a layer from its kept picture when the area lies on whole pixels, making the picture
        the first time; other areas are painted directly. */
    void draw(juce::Graphics& g, juce::Rectangle<float> area, Layer kind,
              const std::function<void(juce::Graphics&, juce::Rectangle<float>)>& paintLayer);

    /** A filled dot of the goniometer, drawn once per size and colour. */
    const juce::Image& dot(float diameter, juce::Colour colour);

    /** How many layer pictures are kept now. */
    int layerCount() const noexcept { return (int) layers.size(); }

private:
    struct Kept
    {
        Layer kind;
        int w, h;
        juce::Colour theme;
        juce::Image picture;
        // The layer's largest fully opaque middle, kept again without alpha: copying those pixels
        // costs far less than blending them, and an opaque pixel blended is the pixel itself.
        juce::Rectangle<int> solid;
        juce::Image solidPicture;
    };
    struct Dot
    {
        float diameter;
        juce::Colour colour;
        juce::Image picture;
    };
    std::vector<Kept> layers;
    std::vector<Dot> dots;
};
