#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>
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

    /** Draws a layer as `draw` does, but first lets `overMiddle` draw into a copy of the layer's fully
        opaque middle, given with the rectangle it covers in g's coordinates, and then `overRim` onto g
        clipped to the rest of the layer (given the same rectangle); the middle is copied onto g whole. What
       lands on opaque pixels is the same whether drawn onto g or onto the copy, so marks drawn in many small
       steps can be set into the copy's pixels directly. Returns false, drawing nothing, where the layer keeps
       no opaque middle (an area off whole pixels, or a layer too small for one). */
    bool drawOverMiddle(juce::Graphics& g, juce::Rectangle<float> area, Layer kind,
                        const std::function<void(juce::Graphics&, juce::Rectangle<float>)>& paintLayer,
                        const std::function<void(juce::Image& middle, juce::Rectangle<int> at)>& overMiddle,
                        const std::function<void(juce::Rectangle<int> middle)>& overRim);

    /** Where a layer drawn by `draw` or `drawOverMiddle` in `area` sets every pixel to an opaque one,
        in g's coordinates: its opaque middle, made as drawing would make it; empty where it keeps none. */
    juce::Rectangle<int>
    solidArea(juce::Rectangle<float> area, Layer kind,
              const std::function<void(juce::Graphics&, juce::Rectangle<float>)>& paintLayer);

    /** A filled dot of the goniometer, drawn once per size and colour, on a square picture of
        `dotSide` pixels. */
    const juce::Image& dot(float diameter, juce::Colour colour);
    static int dotSide(float diameter) { return (int) std::ceil(diameter) + 2; }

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
    /** The kept layer of that kind and size, made when missing; null for an area off whole pixels. */
    Kept* layerFor(juce::Rectangle<float> area, Layer kind,
                   const std::function<void(juce::Graphics&, juce::Rectangle<float>)>& paintLayer);

    std::vector<Kept> layers;
    std::vector<Dot> dots;
    // The copy of a middle that `drawOverMiddle` draws into, kept to be refilled on every paint.
    juce::Image middleCopy;
};
