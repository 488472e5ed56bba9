/*
 * Builds the Sub Booster's editor and draws its two pictures of the low end. The pictures are
 * computed from the parameters alone, not from the audio. Knob moves end in updateDescription(),
 * which rewrites the spoken description and repaints both pictures; pill clicks and the watch on
 * the effect get there through refresh(), which first reads the values back into the controls.
 * paintLowEnd() places everything through freqToX() and dbToY(), so the grid, curves and markers
 * share one scale.
 */
#include "effects/editors/SubBoosterEditor.h"

#include "app/Lang.h"
#include "app/Theme.h"
#include "effects/dynamics-eq/SubBooster.h"
#include "effects/framework/Biquad.h"
#include "effects/framework/EffectEdit.h"
#include "effects/framework/ui/EffectUi.h"
#include "effects/editors/GenericEffectEditor.h"

#include <cmath>
#include <complex>

namespace
{
using S = SubBooster;
const juce::Colour pictureBg{0xff101013}, gridLine{0xff2a2a30}, subGreen{0xff6bc46b},
    harmonicBlue{0xff5aa0e6};

juce::String whole(float v)
{
    return juce::String(juce::roundToInt(v));
}

/** The level in dB of a section at a frequency (48 kHz). */
float magnitudeDb(const BiquadCoefficients& c, double hz)
{
    // Evaluates the section on the unit circle, where z1 and z2 are delays of one and two samples.
    // The leading 1.0 in the denominator means that the coefficients must already be divided by
    // a0.
    const double w = juce::MathConstants<double>::twoPi * hz / 48000.0;
    const std::complex<double> z1 = std::polar(1.0, -w), z2 = std::polar(1.0, -2.0 * w);
    const auto n = c.b0 + c.b1 * z1 + c.b2 * z2;
    const auto d = 1.0 + c.a1 * z1 + c.a2 * z2;
    // The floors keep the logarithm and the division away from zero: a perfect notch over a
    // denominator of 1 reads -180 dB instead of minus infinity.
    return (float) (20.0 * std::log10(std::max(1.0e-9, std::abs(n)) / std::max(1.0e-9, std::abs(d))));
}
} // namespace

SubBoosterEditor::SubBoosterEditor(InsertEffect& e)
    : effect(e), knobs(e, *this), accent(effectCategoryColour(Lang::tr("Sub Booster"))),
      amountKnob(e.paramInfo(S::amount)), meter(e)
{
    setSize(editorWidth, editorHeight);
    meter.setBounds(720, 416, 170, 94);
    addAndMakeVisible(meter);

    addPills(S::mode, {Lang::tr("Octave"), Lang::tr("Boost")}, {20, 32, 230, 30}, Lang::tr("Mode"),
             Lang::tr("Octave: makes a sub one octave below the bass of the sound. Boost: a resonant bell at "
                      "the bass frequency."));

    amountKnob.setTitle(effect.paramInfo(S::amount).name);
    amountKnob.setValue(effect.getParam(S::amount), juce::dontSendNotification);
    amountKnob.setBounds(76, 72, 118, 118);
    // The label is written from the value read back from the effect, not from the knob, so it
    // shows what was actually stored.
    amountKnob.onValueChange = [this]
    {
        const auto& info = EffectEdit::write(effect, S::amount, (float) amountKnob.getValue());
        valueLabel.setText(formatParamValue(info, effect.getParam(S::amount)), juce::dontSendNotification);
        updateDescription();
    };
    addAndMakeVisible(amountKnob);
    clicker.attach(amountKnob, effect.paramInfo(S::amount).name);

    for (auto* label : {&valueLabel, &captionLabel})
    {
        // The labels are display only: they let clicks through to what lies beneath and stay out
        // of the accessibility tree.
        label->setJustificationType(juce::Justification::centred);
        label->setInterceptsMouseClicks(false, false);
        label->setAccessible(false);
        addAndMakeVisible(label);
    }
    valueLabel.setFont(juce::Font(18.0f, juce::Font::bold));
    valueLabel.setColour(juce::Label::textColourId, Theme::textBright);
    valueLabel.setBounds(20, 192, 230, 22);
    captionLabel.setText(Lang::tr("SUB"), juce::dontSendNotification);
    captionLabel.setFont(juce::Font(10.0f, juce::Font::bold));
    captionLabel.setColour(juce::Label::textColourId, Theme::textDim);
    captionLabel.setBounds(20, 214, 230, 14);

    // Top left corners of the cells. Columns are 62 apart, exactly one cell width, so neighbours
    // touch without overlapping; the rows at 238 and 315 leave 6 pixels below a cell of height 71.
    const std::pair<int, juce::Point<int>> cells[] = {
        {S::subFreq, {42, 238}},   {S::sourceFreq, {104, 238}},    {S::tight, {166, 238}},
        {S::boostFreq, {42, 315}}, {S::boostQ, {104, 315}},        {S::harmonics, {774, 36}},
        {S::monoFreq, {774, 186}}, {S::infrasonicCut, {743, 300}}, {S::output, {805, 300}}};
    for (const auto& [param, at] : cells)
        knobs.add(param, {at.x, at.y, 62, 71});
    // The parameter index is ignored because the description and the pictures are worked out
    // afresh from the current values.
    knobs.onChange = [this](int) { updateDescription(); };

    const juce::StringArray offOn{Lang::tr("Off"), Lang::tr("On")};
    addPills(S::monoSub, offOn, {50, 464, 170, 26}, Lang::tr("Mono Sub"),
             Lang::tr("On: the sub is made from the sum of left and right (one sub in the middle). Off: from "
                      "each side."));
    addPills(S::monoBelow, offOn, {730, 152, 150, 26}, Lang::tr("Mono Below"),
             Lang::tr("On: everything below Mono Freq is made mono (the bass stays in the middle). Off: the "
                      "bass is not touched."));
    addPills(S::safe, offOn, {730, 374, 150, 26}, Lang::tr("Safe"),
             Lang::tr("On: the sound never goes over 0 dBFS (a soft clip that only works above 0.89)."));

    // The picture is painted by the editor itself and has no component of its own. This one lies
    // over it to carry a title and description for screen readers, and lets the mouse through.
    pictureProxy.setInterceptsMouseClicks(false, false);
    pictureProxy.setTitle(Lang::tr("Low end picture"));
    pictureProxy.setBounds(lowEndPicture);
    addAndMakeVisible(pictureProxy);

    // Fills in the values first; the watch is created last because its callback touches all the
    // controls made above.
    refresh();
    watch = std::make_unique<EffectWatch>(effect, [this] { refresh(); });
}

SubBoosterEditor::~SubBoosterEditor()
{
    // Ends the callbacks into refresh() before the controls they use are destroyed.
    watch.reset();
}

void SubBoosterEditor::addPills(int paramIndex, const juce::StringArray& choices, juce::Rectangle<int> bounds,
                                const juce::String& name, const juce::String& tooltip)
{
    auto* group = pillGroups.add(
        new PillGroup(effect, clicker, *this, paramIndex, choices, bounds, name, accent.withAlpha(0.55f)));
    for (auto* pill : group->pills)
        pill->setTooltip(tooltip);
    // A pill can change more than itself, Mode for instance switches the whole low end picture, so
    // a click refreshes the entire editor.
    group->afterClick = [this] { refresh(); };
}

// Only reads from the effect. The knob is set without notification, so its onValueChange does not
// write the value back; for the same reason the value label has to be set here as well.
void SubBoosterEditor::refresh()
{
    knobs.refreshValues();
    amountKnob.setValue(effect.getParam(S::amount), juce::dontSendNotification);
    valueLabel.setText(formatParamValue(effect.paramInfo(S::amount), effect.getParam(S::amount)),
                       juce::dontSendNotification);
    for (auto* group : pillGroups)
        group->refresh();
    updateDescription();
}

// Besides the text this also repaints the sections of the two pictures, so any path that changes a
// drawn parameter has to end here. The indices 1 and 2 are LOW END and SUB WAVE in the order of
// the titles in paint().
void SubBoosterEditor::updateDescription()
{
    repaint(sections[1]);
    repaint(sections[2]);
    const auto p = [this](int i) { return effect.getParam(i); };
    juce::String text;
    // The gain in Boost mode is 0.12 dB per percent of Amount, so 50 percent reads 6.0 decibels.
    // paintLowEnd() uses the same factor, and the two must stay equal.
    if (juce::roundToInt(p(S::mode)) == S::boost)
        text << Lang::tr("Boost mode: a bell at ") << whole(p(S::boostFreq)) << Lang::tr(" hertz, plus ")
             << juce::String(p(S::amount) * 0.12f, 1) << Lang::tr(" decibels");
    else
        text << Lang::tr("Octave mode: a sub at ") << whole(p(S::subFreq))
             << Lang::tr(" hertz from the sound below ") << whole(p(S::sourceFreq)) << Lang::tr(" hertz");
    text << Lang::tr(". Amount ") << whole(p(S::amount)) << Lang::tr(" percent, harmonics ")
         << whole(p(S::harmonics)) << Lang::tr(" percent.");
    if (p(S::monoBelow) > 0.5f)
        text << Lang::tr(" Mono below ") << whole(p(S::monoFreq)) << Lang::tr(" hertz.");
    pictureProxy.setDescription(text);
}

// Logarithmic scale from 20 Hz at the left to 400 Hz at the right, with a margin of 6 pixels. The
// divisor log(20) is the ratio 400 / 20, not the lower limit, so about 89 Hz falls in the middle.
// Nothing is clamped: hz must be above zero, and values beyond the range land outside the picture.
float SubBoosterEditor::freqToX(float hz) const noexcept
{
    const auto& P = lowEndPicture;
    return (float) P.getX() + 6.0f +
           std::log(hz / 20.0f) * (float) std::max(0, P.getWidth() - 12) / std::log(20.0f);
}

// Linear scale from -3 dB, 20 pixels above the lower edge, to +18 dB, 16 pixels below the upper
// one. The 0 dB line thus lies 18/21 of the way down. Values are not clamped.
float SubBoosterEditor::dbToY(float db) const noexcept
{
    const auto& P = lowEndPicture;
    return (float) P.getY() + 16.0f + (1.0f - (db + 3.0f) / 21.0f) * (float) (P.getHeight() - 36);
}

void SubBoosterEditor::paint(juce::Graphics& g)
{
    g.fillAll(Theme::stripAreaBg);
    // In the order of the sections array, which the loop walks with the same index.
    const char* titles[] = {"MODE + SUB", "LOW END  (20 - 400 Hz)", "SUB WAVE", "PHONE SPEAKERS",
                            "BASS MONO",  "SAFETY + OUTPUT"};
    for (int i = 0; i < 6; ++i)
        drawEffectSection(g, sections[i], Lang::tr(titles[i]), i == 0);
    paintLowEnd(g);
    paintSubWave(g);
    g.setColour(Theme::textDim);
    g.setFont(juce::Font(9.0f));
    g.drawText(Lang::tr("SUB FROM MONO MIX"), juce::Rectangle<int>(10, 448, 250, 12),
               juce::Justification::centred, false);
}

void SubBoosterEditor::paintPictureFrame(juce::Graphics& g, juce::Rectangle<int> picture)
{
    g.setColour(pictureBg);
    g.fillRoundedRectangle(picture.toFloat(), 4.0f);
    g.setColour(Theme::sectionBorder.withAlpha(0.8f));
    g.drawRoundedRectangle(picture.toFloat(), 4.0f, 1.0f);
}

void SubBoosterEditor::paintSubWave(juce::Graphics& g)
{
    const auto P = subWavePicture.toFloat();
    paintPictureFrame(g, subWavePicture);
    const float centre = P.getY() + P.getHeight() / 2.0f;
    g.setColour(gridLine);
    g.drawLine(P.getX() + 6.0f, centre, P.getRight() - 6.0f, centre, 1.0f);

    // Height of the sub wave: Amount 50 gives 0.6, and the full height is reached at about 83. The
    // lower limit of 0.05 leaves a small wave even at Amount 0.
    const float M = juce::jlimit(0.05f, 1.0f, effect.getParam(S::amount) * 0.012f);
    // The harmonics scale with the sub as well as with their own knob. At Amount 50 and Harmonics
    // 100 this is 0.6 * 0.33, about 0.2.
    const float K = effect.getParam(S::harmonics) * 0.01f * M * 0.33f;
    const float D = 0.38f * P.getHeight();
    juce::Path sub, withHarmonics;
    for (int i = 0; i <= 200; ++i)
    {
        const float x = P.getX() + 8.0f + (P.getWidth() - 16.0f) * (float) i / 200.0f;
        // Two full periods over the 201 points.
        const float a = 4.0f * juce::MathConstants<float>::pi * (float) i / 200.0f;
        // Subtracted from the centre because y grows downwards. At a crest of the sine the third
        // harmonic is at its lowest, so it flattens the wave instead of raising it: with the
        // numbers above, 0.6 becomes about 0.4.
        const float ys = centre - D * M * std::sin(a),
                    yh = centre - D * (M * std::sin(a) + K * std::sin(3.0f * a));
        if (i == 0)
        {
            sub.startNewSubPath(x, ys);
            withHarmonics.startNewSubPath(x, yh);
        }
        else
        {
            sub.lineTo(x, ys);
            withHarmonics.lineTo(x, yh);
        }
    }
    // Drawn first, so the thicker green line stays on top; with no harmonics the two paths
    // coincide and the blue one is hidden.
    g.setColour(harmonicBlue.withAlpha(0.8f));
    g.strokePath(withHarmonics, juce::PathStrokeType(1.4f));
    g.setColour(subGreen);
    g.strokePath(sub, juce::PathStrokeType(2.6f));
    g.setFont(juce::Font(10.0f, juce::Font::bold));
    g.drawText(Lang::tr("SUB"), juce::Rectangle<float>(P.getX() + 8.0f, P.getY() + 3.0f, 60.0f, 12.0f),
               juce::Justification::centredLeft, false);
    g.setColour(harmonicBlue);
    g.drawText(Lang::tr("+ harmonics"),
               juce::Rectangle<float>(P.getX() + 52.0f, P.getY() + 3.0f, 90.0f, 12.0f),
               juce::Justification::centredLeft, false);
}

void SubBoosterEditor::paintLowEnd(juce::Graphics& g)
{
    const auto P = lowEndPicture.toFloat();
    paintPictureFrame(g, lowEndPicture);
    // The area between the top margin and the frequency numbers. bottom equals dbToY(-3), so the
    // two must be changed together.
    const float top = P.getY() + 4.0f, bottom = P.getBottom() - 20.0f;
    const auto band = [&](float fromHz, float toHz)
    { return juce::Rectangle<float>::leftTopRightBottom(freqToX(fromHz), top, freqToX(toHz), bottom); };
    const auto p = [this](int i) { return effect.getParam(i); };

    g.setColour(juce::Colour(0xffd9605a).withAlpha(0.13f));
    g.fillRect(band(20.0f, 100.0f));
    g.setColour(juce::Colour(0xfff0a09a));
    g.setFont(juce::Font(10.0f, juce::Font::bold));
    // Starts 30 pixels in to clear the "+18" of the dB scale, which sits at nearly the same
    // height. A text too long for the space is cut with an ellipsis.
    g.drawText(Lang::tr("PHONE / LAPTOP: BARELY AUDIBLE BELOW 100 Hz"),
               juce::Rectangle<float>(freqToX(20.0f) + 30.0f, top + 3.0f,
                                      freqToX(300.0f) - freqToX(20.0f) - 30.0f, 12.0f),
               juce::Justification::centredLeft, true);

    g.setFont(juce::Font(9.0f, juce::Font::bold));
    for (int hz : {20, 30, 50, 80, 100, 200, 400})
    {
        const float x = freqToX((float) hz);
        g.setColour(gridLine);
        g.fillRect(x, top, 1.0f, bottom - top);
        g.setColour(Theme::textDim);
        g.drawText(juce::String(hz), juce::Rectangle<float>(x - 16.0f, bottom + 3.0f, 32.0f, 12.0f),
                   juce::Justification::centred, false);
    }
    for (int db : {0, 6, 12, 18})
    {
        const float y = dbToY((float) db);
        g.setColour(gridLine);
        g.fillRect(P.getX() + 6.0f, y, P.getWidth() - 12.0f, 1.0f);
        g.setColour(Theme::textDim);
        g.drawText(db == 0 ? juce::String("0") : "+" + juce::String(db),
                   juce::Rectangle<float>(P.getX() + 7.0f, y - 6.0f, 26.0f, 12.0f),
                   juce::Justification::centredLeft, false);
    }
    // Laid over the grid and the red band to dim the range below the cut, but before the curve,
    // which keeps its full colour.
    g.setColour(juce::Colours::black.withAlpha(0.45f));
    g.fillRect(band(20.0f, p(S::infrasonicCut)));

    const float G = p(S::amount) * 0.12f;
    const bool boost = juce::roundToInt(p(S::mode)) == S::boost;
    // The added bass: its curve closed along the 0 dB line, its marker and its name.
    const auto drawAdded = [&](const std::function<float(float)>& levelAt, int points, float markerHz,
                               float markerDb, const juce::String& label, int labelWidth)
    {
        juce::Path curve;
        for (int i = 0; i <= points; ++i)
        {
            // Equal frequency ratios give equal steps in x: i = 0 is 20 Hz, halfway is about 89 Hz
            // and the last point is 400 Hz.
            const float f = 20.0f * std::pow(20.0f, (float) i / (float) points);
            const juce::Point<float> at{freqToX(f), dbToY(levelAt(f))};
            i == 0 ? curve.startNewSubPath(at) : curve.lineTo(at);
        }
        // A copy is closed for the fill, so that the stroke below follows only the curve and not
        // the 0 dB line.
        auto fill = curve;
        fill.lineTo(freqToX(400.0f), dbToY(0.0f));
        fill.lineTo(freqToX(20.0f), dbToY(0.0f));
        fill.closeSubPath();
        g.setColour(accent.withAlpha(0.28f));
        g.fillPath(fill);
        g.setColour(accent);
        g.strokePath(curve, juce::PathStrokeType(2.4f));
        const float mx = freqToX(markerHz);
        g.setColour(subGreen);
        g.fillRect(mx, dbToY(markerDb), 1.0f, bottom - dbToY(markerDb));
        g.setFont(juce::Font(11.0f, juce::Font::bold));
        g.drawText(label, juce::Rectangle<float>(mx + 5.0f, bottom - 28.0f, (float) labelWidth, 12.0f),
                   juce::Justification::centredLeft, false);
    };

    if (boost)
    {
        BiquadCoefficients bell;
        // Designed at 48000 because magnitudeDb() assumes that rate; another value here would
        // shift the bell in the picture. A peaking section reaches its full gain at its centre, so
        // the marker at G meets the top of the curve.
        BiquadDesign::peaking(bell, p(S::boostFreq), G, p(S::boostQ), 48000.0);
        drawAdded([&](float f) { return magnitudeDb(bell, f); }, 160, p(S::boostFreq), G,
                  Lang::tr("BOOST ") + whole(p(S::boostFreq)) + " Hz  +" + juce::String(G, 1) + " dB", 150);
    }
    else
    {
        g.setColour(harmonicBlue.withAlpha(0.1f));
        g.fillRect(band(20.0f, p(S::sourceFreq)));
        g.setColour(harmonicBlue);
        g.setFont(juce::Font(10.0f, juce::Font::bold));
        g.drawText(Lang::tr("source"),
                   juce::Rectangle<float>(freqToX(p(S::sourceFreq)) - 44.0f, bottom - 14.0f, 40.0f, 12.0f),
                   juce::Justification::centredRight, false);
        // Height of the drawn sub in dB: Amount 50 gives 1.4 * 6 = 8.4, and Amount 100 gives 16.8,
        // still under the 18 dB line. The minimum of 0.4 keeps a small bump at Amount 0.
        const float H = std::max(0.4f, 1.4f * G), sub = p(S::subFreq);
        drawAdded(
            [&](float f)
            {
                // A bell shape over the logarithm of frequency, drawn as a symbol rather than a
                // filter response. A factor of about 1.25 away from the sub it has fallen to 37
                // percent: from 8.4 dB at 50 Hz to about 3.1 at 62 Hz.
                const float d = std::log(f / sub) / 0.22f;
                return H * std::exp(-d * d);
            },
            120, sub, H, Lang::tr("SUB ") + whole(sub) + " Hz", 90);
        // Third and fifth harmonic with their share of the sub's height. A sub at 50 Hz puts lines
        // at 150 and 250 Hz; with H at 8.4 and Harmonics at 50 percent they rise to about 2.5 and
        // 1.5 dB.
        for (auto [n, share] : {std::pair{3, 0.6f}, {5, 0.35f}})
        {
            // Beyond the right edge of the scale: for a sub at 100 Hz the line at 300 Hz is drawn
            // and the one at 500 Hz left out.
            if ((float) n * sub > 400.0f)
                continue;
            const float x = freqToX((float) n * sub);
            g.setColour(harmonicBlue.withAlpha(0.9f));
            g.drawLine(x, dbToY(0.0f), x, dbToY(share * p(S::harmonics) * 0.01f * H), 2.2f);
        }
    }

    if (p(S::monoBelow) > 0.5f)
    {
        const float x = freqToX(p(S::monoFreq));
        const float dashes[] = {4.0f, 3.0f};
        g.setColour(subGreen.withAlpha(0.9f));
        // The 2 is the number of entries in dashes: 4 pixels drawn, 3 left open.
        g.drawDashedLine({x, top, x, bottom}, dashes, 2, 1.4f);
        g.setFont(juce::Font(10.0f));
        g.drawText(Lang::tr("mono below ") + whole(p(S::monoFreq)) + " Hz",
                   juce::Rectangle<float>(x + 4.0f, top + 18.0f, 120.0f, 12.0f),
                   juce::Justification::centredLeft, false);
    }
}

// The result can be null, which the caller has to handle; otherwise the caller takes ownership of
// the new editor.
juce::Component* createSubBoosterEditor(InsertEffect& effect)
{
    // The sections address the Sub Booster's parameters by position: another effect of the id with
    // the same table gets the generic editor, one with another table none.
    if (dynamic_cast<SubBooster*>(&effect) != nullptr)
        return new SubBoosterEditor(effect);
    return effect.numParams() == SubBooster::paramCount ? new GenericEffectEditor(effect) : nullptr;
}
