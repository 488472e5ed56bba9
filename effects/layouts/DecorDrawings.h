#pragma once

#include <juce_graphics/juce_graphics.h>

/** The pictures of the parametric and animated decor kinds of a layout panel, drawn in panel pixels from
    their keys, their live state and the current parameter values. They keep nothing between paints.
    Thread: message
*/
namespace DecorDrawings
{
struct DrumHit
{
    float x = 44.0f, baseY = 265.0f, width = 536.0f;
    int n = 270;
    float amp = 78.0f, cap = 84.0f, gradTop = 190.0f, gradBottom = 340.0f;
    juce::Colour fill{0xffffb347};
    float fillAlphaTop = 0.9f, fillAlphaBottom = 0.2f;
    juce::Colour line{0xff000000};
    float lineWidth = 1.3f;
};

/** The envelope of a drum hit: a fixed outline and a fill that swells with attack and sustain. */
void paintDrumHit(juce::Graphics& g, const DrumHit& d, float attack, float sustain);

/** A lamp: the dark lens, and with a glow above 0.02 its halo and lit core. */
void paintLed(juce::Graphics& g, float cx, float cy, juce::Colour colour, juce::Colour off, float glow);

struct HaloRings
{
    float cx = 0.0f, cy = 0.0f, r = 100.0f;
    juce::Colour colour{0xffe08aab};
};

/** The Halo disc: rings spread by size (0..1), dimmed by bloom, a core grown by level, the captions. */
void paintHaloRings(juce::Graphics& g, const HaloRings& h, float size, float bloomPercent, float bloom,
                    float level, float freeze);

struct FilterResponse
{
    float x = 40.0f, y = 90.0f, w = 880.0f, h = 132.0f;
    juce::Colour accent{0xffffb347}, ink{0xffe8e9ec};
};

/** The response of a resonant low-pass of one to four stages over 20 Hz..20 kHz. */
void paintFilterResponse(juce::Graphics& g, const FilterResponse& f, float cutoff, float resonance,
                         float slope);

void paintTapeReel(juce::Graphics& g, float cx, float cy, float radius, float pack, float angleDegrees);
void paintMachineReel(juce::Graphics& g, float cx, float cy, float radius, float pack, float angleDegrees);

/** A rotating speaker drum: two horns, or three paddles in any other style. */
void paintRotor(juce::Graphics& g, float cx, float cy, float radius, bool horn, float angleDegrees);

/** A stylised spectrum with three resonance peaks that flatten as depth (0..100) grows. */
void paintResonanceSpectrum(juce::Graphics& g, float x, float y, float h, juce::Colour colour, float depth);
} // namespace DecorDrawings
