#pragma once

#include <juce_graphics/juce_graphics.h>

/** The states of a control that choose which layers of its skin show. */
struct SkinStates
{
    bool on = false;
    bool pressed = false;
    bool hover = false;
};

/** The painter of skins: small vector drawings described as data (a "layers" array of shapes, texts
    and pictures with fills, gradients, shadows, outlines, clips and visibility conditions), drawn in
    design units where the shorter side of the target is 100.
    Thread: message
*/
namespace SkinLayers
{
/** The largest base64 picture text that is decoded; a longer one draws nothing. */
inline constexpr int maxPictureTextLength = 4 * 1024 * 1024;
/** The largest picture side that is decoded; a picture that says it is larger draws nothing. */
inline constexpr int maxPictureSide = 4096;

/** Paints every layer of the skin into the target for the control's state; angleDegrees turns the
    layers marked "rotate" about the design centre. */
void paintSkinLayers(juce::Graphics& g, const juce::var& skin, juce::Rectangle<float> target,
                     float angleDegrees, const SkinStates& states, const juce::String& text);

/** Whether a layer with this "when" condition shows in the states. */
bool layerWhen(const juce::String& condition, const SkinStates& states);

/** The layer's box in design units, widened or moved by the extra units of a wide or tall target. */
juce::Rectangle<float> layerBox(const juce::var& layer, float ex, float ey);

/** The layer's shape in design units. */
juce::Path buildLayerShape(const juce::var& layer, float ex, float ey);

/** A rectangle with four corner radii, each limited to half the shorter side. */
juce::Path roundedRectPath(float x, float y, float w, float h, float rTL, float rTR, float rBR, float rBL);

/** The key's colour text, or the fallback text when the key is missing. */
juce::Colour layerColour(const juce::var& layer, const char* key, const char* fallback);

/** The picture of a base64 text, decoded once per distinct text for the life of the process; null when
    the text is too long, does not decode, or names a picture larger than maxPictureSide. */
juce::Image skinImage(const juce::String& base64);
} // namespace SkinLayers
