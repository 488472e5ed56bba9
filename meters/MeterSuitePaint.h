#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

class MeterSuitePictures;

/** The painters every Meter Suite view draws with (its editor, the compact meter, the Meter Strip), so
    that they look and read alike. Each draws one part into the area it is given and keeps no state;
    sizes a formula makes negative count as 0.
    Thread: message
*/
namespace MeterSuitePaint
{
/** "Loudness", "Level meters", "Spectrum" or "Stereo Field", translated. */
juce::String partTitle(int part);
/** "-inf" at or below -99, else one decimal. */
juce::String dbText(float db);
/** The position 0..1 of a level on the mixer meters' scale. */
float levelFraction(float db);

/** The disclosure triangle: pointing down when open, right when closed. */
void foldTriangle(juce::Graphics& g, juce::Rectangle<float> area, bool open);
/** The bar of a folded (or foldable) part: triangle and title. */
void sectionHeader(juce::Graphics& g, juce::Rectangle<float> area, const juce::String& title, bool open);
/** A framed part with optional header texts on its top line. */
void panelFrame(juce::Graphics& g, juce::Rectangle<float> area, const juce::String& left,
                const juce::String& right);
/** The dark green meter screen; drawn from the view's kept picture when it gives its pictures and the
    area lies on whole pixels (so for every painter below that takes them). */
void panel(juce::Graphics& g, juce::Rectangle<float> area, MeterSuitePictures* kept = nullptr);
/** The same screen painted afresh. */
void panelDirect(juce::Graphics& g, juce::Rectangle<float> area);
void smallPanel(juce::Graphics& g, juce::Rectangle<float> area, MeterSuitePictures* kept = nullptr);
/** The glass highlight over the top of a screen. */
void gloss(juce::Graphics& g, juce::Rectangle<float> area);

/** Short-term, integrated, true peak and correlation, with LRA and PSR unless lra is negative. */
void loudnessNumbers(juce::Graphics& g, juce::Rectangle<float> area, float shortTerm, float integrated,
                     float truePeak, float correlation, bool compact, float lra, float psr);
/** Two VU meters side by side, "L" and "R"; levels in dB relative to the VU reference. */
void levelMeters(juce::Graphics& g, juce::Rectangle<float> area, float leftDb, float rightDb, bool compact,
                 float gap, MeterSuitePictures* kept = nullptr);
/** One VU meter; with the view's pictures its face is drawn from a kept picture. */
void vuMeter(juce::Graphics& g, juce::Rectangle<float> area, float db, const juce::String& label,
             bool compact, MeterSuitePictures* kept = nullptr);
/** The VU needle angle of a level (radians, 0 straight up): 0 dB at 71 % of the scale, +3 at the end. */
float vuAngle(float db) noexcept;
/** A horizontal LED bar with a white peak line. */
void ledBar(juce::Graphics& g, juce::Rectangle<float> area, float levelDb, float peakDb,
            MeterSuitePictures* kept = nullptr);
/** The display bands in style 0 gradient, 1 bars or 2 line. */
void spectrum(juce::Graphics& g, juce::Rectangle<float> area, const std::vector<float>& bands, bool compact,
              int style, MeterSuitePictures* kept = nullptr);
/** Goniometer of the sample pairs, mid and side meters and the correlation bar. */
void stereoField(juce::Graphics& g, juce::Rectangle<float> area, const float* left, const float* right, int n,
                 float correlation, bool compact, MeterSuitePictures* kept = nullptr);
/** Where the parts of a stereo field that change with its sample pairs lie (every dot's picture, the
    mid and side meters and the correlation bar), in the area's coordinates; the rest of the field is
    the same whatever it shows. */
juce::RectangleList<int> stereoFieldMoving(juce::Rectangle<float> area, const float* left, const float* right,
                                           int n, bool compact);
/** Where a stereo field drawn with the view's pictures sets every pixel to an opaque one (its screen's
    middle), in the area's coordinates; empty without pictures or where the screen keeps no middle. */
juce::Rectangle<int> stereoFieldCovers(juce::Rectangle<float> area, MeterSuitePictures* kept);
/** A vertical RMS bar of a sum of squares over n samples, on a 60 dB scale. */
void rmsBar(juce::Graphics& g, juce::Rectangle<float> area, double sum, int n, juce::Colour colour);
} // namespace MeterSuitePaint
