/*
 * Draws a live spectrum of the samples in the effect's ring buffers. Every 33 ms the timer copies
 * the newest samples, windows and transforms them, smooths each bin over time, and reduces the
 * bins either to third-octave bands or to one level per pixel column. Painting reads only those
 * finished levels, so it never runs the transform itself. The buttons write parameters, and an
 * EffectWatch brings changes made elsewhere back to the buttons. The colour scheme is not a
 * parameter: it lives in an index shared through spectrumColourIndex and is written to a file.
 */
#include "effects/editors/SpectrumEditor.h"

#include "app/Lang.h"
#include "app/Theme.h"
#include "effects/editors/GraphFillGradient.h"
#include "effects/framework/EffectEdit.h"
#include "effects/framework/InsertEffect.h"
#include "effects/editors/GenericEffectEditor.h"
#include "effects/time-pitch-colour/Spectrum.h"
#include "effects/time-pitch-colour/SpectrumEffect.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace
{
constexpr int rowY = 328, rowHeight = 24;
// Half of a third octave: a band reaches from centre / bandEdge to centre * bandEdge, for 1000 Hz
// from about 891 to 1122 Hz.
constexpr float bandEdge = 1.122462048f; // 2^(1/6)
const char* const schemeNames[4] = {"Classic", "Rainbow", "Heat", "Neon"};

// Choice parameters are stored as floats; rounding gives the index of the choice.
int rounded(const InsertEffect& effect, int index)
{
    return juce::roundToInt(effect.getParam(index));
}

// The popup-menu test also catches a ctrl-click on macOS, which therefore steps backwards like a
// right click.
bool rightButton(const juce::ModifierKeys& mods)
{
    return mods.isRightButtonDown() || mods.isPopupMenu();
}

// Limits the opacity before the cast, which would otherwise wrap: 0.45 gives 115, anything from 1
// up gives 255.
juce::uint8 alphaOf(float opacity)
{
    return (juce::uint8)(opacity <= 0.0f ? 0 : opacity >= 1.0f ? 255 : juce::roundToInt(opacity * 255.0f));
}
} // namespace

// ---------------------------------------------------------------------------------------------------

void SpectrumEditor::RightPressButton::mouseDown(const juce::MouseEvent& e)
{
    // A right press acts at once: the normal press handling would wait for a release that never clicks.
    if (e.mods.isRightButtonDown())
    {
        clicked(e.mods);
        return;
    }
    juce::TextButton::mouseDown(e);
}

// ---------------------------------------------------------------------------------------------------

SpectrumEditor::ChoiceButton::ChoiceButton(InsertEffect& e, int index, std::function<void()> changed)
    : effect(e), paramIndex(index), onChange(std::move(changed))
{
    const char* list = effect.paramInfo(paramIndex).choices;
    // The choices come as one string split at "|". A null list gives an empty array, which the
    // code below handles as a single choice.
    choices = juce::StringArray::fromTokens(list != nullptr ? list : "", "|", {});
    updateText();
}

SpectrumEditor::ChoiceButton::~ChoiceButton()
{
    onChange = nullptr;
}

void SpectrumEditor::ChoiceButton::clicked(const juce::ModifierKeys& modifiers)
{
    // At least 1, so that the modulo never divides by zero.
    const int k = std::max(1, choices.size());
    const int c = juce::roundToInt(effect.getParam(paramIndex));
    // Steps round the list in either direction: with 4 choices, a right click at 0 gives (0 + 3) %
    // 4 = 3, and a left click at 3 gives 0.
    const int next = rightButton(modifiers) ? (c + k - 1) % k : (c + 1) % k;
    // The second modulo brings the index back into 0 .. k - 1 even if the parameter held a
    // negative value.
    EffectEdit::write(effect, paramIndex, (float) ((next + k) % k));
    updateText();
    if (onChange)
        onChange();
}

void SpectrumEditor::ChoiceButton::updateText()
{
    const int k = choices.size();
    // The upper limit is kept at 0 or more because std::clamp needs ordered bounds; an empty list
    // then yields an empty choice text.
    const int c = std::clamp(juce::roundToInt(effect.getParam(paramIndex)), 0, std::max(0, k - 1));
    const auto text = juce::String(effect.paramInfo(paramIndex).name).toUpperCase() + ": " + choices[c];
    // Skips the update when nothing changed, since this runs for every button on each watch call.
    if (text != getButtonText())
        setButtonText(text);
}

SpectrumEditor::StepButton::StepButton() = default;

SpectrumEditor::StepButton::~StepButton()
{
    onStep = nullptr;
}

void SpectrumEditor::StepButton::clicked(const juce::ModifierKeys& modifiers)
{
    if (onStep)
        onStep(rightButton(modifiers) ? -1 : 1);
}

// ---------------------------------------------------------------------------------------------------

const std::array<float, SpectrumEditor::numBands>& SpectrumEditor::bandCentres()
{
    static const std::array<float, numBands> centres{
        20,  25,   31.5f, 40,   50,   63,   80,   100,  125,  160,  200,  250,   315,   400,   500,  630,
        800, 1000, 1250,  1600, 2000, 2500, 3150, 4000, 5000, 6300, 8000, 10000, 12500, 16000, 20000};
    return centres;
}

// Lays out the controls in one row from left to right, with x as the running position, then
// prepares the display buffers before the watch and the timer can call into the editor.
SpectrumEditor::SpectrumEditor(SpectrumEffect& e) : effect(e)
{
    setSize(editorWidth, editorHeight);
    int x = graph.getX();
    const int widths[choiceParamCount] = {110, 106, 118, 106, 112, 106};
    for (int i = 0; i < choiceParamCount; ++i)
    {
        // The loop index is both the place in the row and the parameter index, so the choice
        // parameters must come first in the effect, in this order.
        auto* b = choiceButtons.add(new ChoiceButton(effect, i,
                                                     [this]
                                                     {
                                                         // A new choice makes the old levels and peaks
                                                         // incomparable with the next ones, so the display
                                                         // starts again from the floor.
                                                         resetDisplay();
                                                         repaint();
                                                     }));
        b->setBounds(x, rowY, widths[i], rowHeight);
        addAndMakeVisible(*b);
        x += widths[i] + 4;
    }

    holdToggle.setButtonText(Lang::tr("HOLD"));
    holdToggle.setClickingTogglesState(true);
    holdToggle.setToggleState(effect.getParam(holdParam) > 0.5f, juce::dontSendNotification);
    holdToggle.setColour(juce::TextButton::buttonOnColourId, juce::Colour(0xff1a1a1e));
    holdToggle.setColour(juce::TextButton::textColourOnId, juce::Colour(0xffe0c040));
    holdToggle.getProperties().set("keepColours", true);
    holdToggle.setBounds(x, rowY, 56, rowHeight);
    // The button flips its toggle state before onClick runs, so this writes the new state.
    holdToggle.onClick = [this]
    { EffectEdit::write(effect, holdParam, holdToggle.getToggleState() ? 1.0f : 0.0f); };
    addAndMakeVisible(holdToggle);
    x += 60;

    colourButton.setTooltip(
        Lang::tr("Colour of the curve: Classic, Rainbow (by frequency), Heat (by level) or "
                 "Neon. Click = next, right-click = previous."));
    colourButton.setTitle(Lang::tr("Spectrum colour"));
    colourButton.setBounds(x, rowY, 112, rowHeight);
    colourButton.onStep = [this](int d)
    {
        auto& index = spectrumColourIndex();
        // Adding 4 keeps the sum positive when stepping back: from 0 with d = -1 it gives 3.
        index = (index + d + 4) % 4;
        writeSpectrumColourIndex(spectrumColourFile(), index);
        updateColourText();
        repaint();
    };
    updateColourText();
    addAndMakeVisible(colourButton);
    x += 116;

    clearButton.setButtonText(Lang::tr("CLEAR"));
    clearButton.setBounds(x, rowY, 56, rowHeight);
    clearButton.onClick = [this]
    {
        // Drops only the held peaks; the live levels stay, and the next analysis takes the peaks
        // up again from them.
        std::fill(curveHold.begin(), curveHold.end(), floorDb);
        bandHold.fill(floorDb);
    };
    addAndMakeVisible(clearButton);

    // Must come before the timer starts: the analysis writes into curve and curveHold by index and
    // relies on their size.
    resetDisplay();
    followParameters();
    watch = std::make_unique<EffectWatch>(effect, [this] { followParameters(); });
    startTimer(33);
}

SpectrumEditor::~SpectrumEditor()
{
    // The timer and the watch stop before anything they use is destroyed; the watch's callback
    // walks through choiceButtons.
    stopTimer();
    watch.reset();
    choiceButtons.clear();
    fft.reset();
}

void SpectrumEditor::updateColourText()
{
    colourButton.setButtonText(Lang::tr("COLOR: ") + schemeNames[std::clamp(spectrumColourIndex(), 0, 3)]);
}

void SpectrumEditor::resetDisplay()
{
    bandsMode = effect.getParam(modeParam) > 0.5f;
    // One entry for each pixel column plus one for the right edge, which is why loops over the
    // graph run up to and including its width.
    curve.assign((size_t) graph.getWidth() + 1, floorDb);
    curveHold.assign((size_t) graph.getWidth() + 1, floorDb);
    bandLevel.fill(floorDb);
    bandHold.fill(floorDb);
    std::fill(smoothed.begin(), smoothed.end(), floorDb);
    // No transform has this size, so the next tick rebuilds the transform, the window and the
    // buffers.
    size = 0;
}

float SpectrumEditor::rangeDb() const
{
    // Choices 0, 1 and 2 show 60, 90 and 120 dB.
    return 60.0f + 30.0f * (float) rounded(effect, rangeParam);
}

float SpectrumEditor::slopeDb() const
{
    // The slope in dB per octave; the analysis applies it around 1 kHz.
    const int s = rounded(effect, slopeParam);
    return s <= 0 ? 0.0f : s == 1 ? 3.0f : 4.5f;
}

float SpectrumEditor::xOf(float f) const
{
    // The axis covers three decades, a factor of 1000 from 20 Hz to 20 kHz, so about 632 Hz falls
    // in the middle.
    return (float) graph.getX() + std::log(f / 20.0f) / std::log(1000.0f) * (float) graph.getWidth();
}

float SpectrumEditor::yOf(float level) const
{
    // 0 dB is the top edge and -rangeDb() the bottom: with a range of 60, a level of -30 lies
    // halfway down. Levels outside the range stick to the edges.
    const float y = (float) graph.getY() - level / rangeDb() * (float) graph.getHeight();
    return std::clamp(y, (float) graph.getY(), (float) graph.getBottom());
}

void SpectrumEditor::followParameters()
{
    // Presets, automation and the generic controls change these too: the buttons show the values of now.
    for (auto* b : choiceButtons)
        b->updateText();
    holdToggle.setToggleState(effect.getParam(holdParam) > 0.5f, juce::dontSendNotification);
}

// One analysis step, from ring buffers to displayed levels. Resolution, source, decay, mode and
// hold are read afresh on each tick, so changes from outside the editor take effect without a
// callback.
void SpectrumEditor::timerCallback()
{
    const int s = std::clamp(rounded(effect, resParam), 0, 2);
    // 4096, 8192 or 16384 samples. The transform takes the power of two instead, 12 + s, so the
    // two lines must change together.
    const int n = 4096 << s;
    if (n != size)
    {
        fft = std::make_unique<juce::dsp::FFT>(12 + s);
        size = n;
        window.resize((size_t) n);
        // A Hann window, zero at both ends, which limits the leakage of a tone into distant bins.
        for (int i = 0; i < n; ++i)
            window[(size_t) i] =
                0.5f - 0.5f * std::cos(2.0f * juce::MathConstants<float>::pi * (float) i / (float) (n - 1));
        // Twice the transform size, because JUCE's real transform works in place and needs the
        // room for its complex output.
        work.assign((size_t) n * 2, 0.0f);
        input.assign((size_t) n, 0.0f);
        smoothed.assign((size_t) n / 2, floorDb);
    }
    // Without rings of the expected length there is nothing to index, so the last picture stays. A
    // transform longer than the ring would read samples twice.
    if ((int) effect.ringLeft.size() != SpectrumEffect::ringLength ||
        (int) effect.ringRight.size() != SpectrumEffect::ringLength || n > SpectrumEffect::ringLength)
        return;

    // Loaded with acquire ahead of the samples, so that the reads below cannot move before it.
    const unsigned int count = effect.ringCount.load(std::memory_order_acquire);
    const int source = rounded(effect, sourceParam);
    for (int i = 0; i < n; ++i)
    {
        // Reads the n samples that end just before the count, oldest first: with a count of 10000
        // and n = 4096, positions 5904 to 9999, each wrapped into the ring.
        const auto at = (size_t) ((count - (unsigned int) n + (unsigned int) i) % SpectrumEffect::ringLength);
        const float l = std::atomic_ref<float>(effect.ringLeft[at]).load(std::memory_order_relaxed);
        const float r = std::atomic_ref<float>(effect.ringRight[at]).load(std::memory_order_relaxed);
        // Source 1 is left, 2 is right, 3 is the side signal, and anything else the mid signal.
        // Halving keeps mid and side at the scale of one channel.
        input[(size_t) i] = source == 1 ? l : source == 2 ? r : source == 3 ? (l - r) * 0.5f : (l + r) * 0.5f;
    }
    for (int i = 0; i < n; ++i)
        work[(size_t) i] = window[(size_t) i] * input[(size_t) i];
    // The previous transform left its output in this half.
    std::fill(work.begin() + n, work.end(), 0.0f);
    fft->performFrequencyOnlyForwardTransform(work.data());

    const int decay = rounded(effect, decayParam);
    const float fall = decay <= 0 ? 0.3f : decay == 1 ? 0.12f : 0.05f;
    const int half = n / 2;
    for (int k = 0; k < half; ++k)
    {
        // A full-scale sine on a bin has magnitude n / 4 after the Hann window, so the factor 4 /
        // n puts it at 0 dB. The small addend keeps the logarithm finite and sets silence at -180
        // dB.
        const float v = 20.0f * std::log10(work[(size_t) k] * 4.0f / (float) n + 1.0e-9f);
        auto& sm = smoothed[(size_t) k];
        // Moves a part of the way to the new level: 65 % when rising, the slower decay share when
        // falling. With fall = 0.3, a drop from 0 to -60 dB shows -18 and then -30.6.
        sm += (v - sm) * (v > sm ? 0.65f : fall);
    }

    const float slope = slopeDb();
    const double rate = effect.sampleRate.load(std::memory_order_relaxed);
    bandsMode = effect.getParam(modeParam) > 0.5f;
    // With hold on, the peaks never sink; with it off they lose 0.48 dB per tick. They are tracked
    // in both cases, so switching hold on shows recent peaks at once.
    const float holdFall = effect.getParam(holdParam) > 0.5f ? 0.0f : 0.48f;
    const double binsPerHz = (double) n / rate;

    if (bandsMode)
    {
        for (int b = 0; b < numBands; ++b)
        {
            const double f = bandCentres()[(size_t) b];
            const double lo = f / bandEdge * binsPerHz, hi = f * bandEdge * binsPerHz;
            double power = 0.0;
            // Low bands can be narrower than one bin and might contain none: at 48 kHz and n =
            // 4096, the 20 Hz band is about 0.4 bins wide. It takes the nearest bin, here 2, but
            // never bin 0, which holds the DC part.
            if (hi - lo < 1.0)
            {
                const int nearest = std::clamp((int) std::lround(f * binsPerHz), 1, half - 1);
                power = std::pow(10.0, smoothed[(size_t) nearest] / 10.0);
            }
            else
            {
                // Sums the power of the bins inside the band, as decibels cannot be added. At 48
                // kHz and n = 4096 the 1000 Hz band takes bins 77 to 95. The limits keep at least
                // one bin and stay within the smoothed levels.
                const int j = std::clamp((int) std::ceil(lo), 1, half - 1);
                const int upper = std::max(j, std::min((int) std::floor(hi), half - 1));
                for (int k = j; k <= upper; ++k)
                    power += std::pow(10.0, smoothed[(size_t) k] / 10.0);
            }
            // The slope pivots at 1 kHz: at 3 dB per octave, the 4000 Hz band gains 6 dB and the
            // 250 Hz band loses 6. The tiny addend avoids the logarithm of zero.
            bandLevel[(size_t) b] =
                (float) (10.0 * std::log10(power + 1e-20)) + slope * std::log2((float) f / 1000.0f);
            bandHold[(size_t) b] = std::max(bandHold[(size_t) b] - holdFall, bandLevel[(size_t) b]);
        }
    }
    else
    {
        const int width = graph.getWidth();
        for (int i = 0; i <= width; ++i)
        {
            // A column covers the frequencies from half a pixel left of it to half a pixel right;
            // their geometric mean fc is the column's own frequency on the logarithmic axis.
            const double fl = 20.0 * std::pow(1000.0, (i - 0.5) / width);
            const double fh = 20.0 * std::pow(1000.0, (i + 0.5) / width);
            const double fc = std::sqrt(fl * fh);
            float level;
            // At the low end many columns share one bin. Interpolating between neighbours draws a
            // smooth line there instead of steps: 100 Hz at 48 kHz and n = 4096 is position 8.53,
            // just past halfway from bin 8 to 9.
            if (fh * binsPerHz - fl * binsPerHz < 1.0)
            {
                const double m = fc * binsPerHz;
                // Stops at half - 2 because bin k + 1 is read too.
                const int k = std::clamp((int) std::floor(m), 0, half - 2);
                const float t = (float) std::clamp(m - k, 0.0, 1.0);
                level = smoothed[(size_t) k] + t * (smoothed[(size_t) k + 1] - smoothed[(size_t) k]);
            }
            else
            {
                // At the high end one column spans several bins. Taking the loudest, with the
                // range rounded outwards, keeps a single narrow peak from disappearing between
                // columns.
                const int j = std::clamp((int) std::floor(fl * binsPerHz), 0, half - 1);
                const int upper = std::max(j, std::min((int) std::ceil(fh * binsPerHz), half - 1));
                level = smoothed[(size_t) j];
                for (int k = j + 1; k <= upper; ++k)
                    level = std::max(level, smoothed[(size_t) k]);
            }
            curve[(size_t) i] = level + slope * (float) std::log2(fc / 1000.0);
            curveHold[(size_t) i] = std::max(curveHold[(size_t) i] - holdFall, curve[(size_t) i]);
        }
    }
    // The margin above and below takes in the frequency labels, which reach 14 px under the graph.
    repaint(graph.getX(), graph.getY() - 18, graph.getWidth(), graph.getHeight() + 36);
}

// The gradient of the chosen scheme at opacity p. It spans the whole graph and not the shape being
// filled, so a bar or a piece of curve gets the colour of its place.
juce::ColourGradient SpectrumEditor::curveFill(float p) const
{
    const auto a = alphaOf(p);
    const auto gr = graph.toFloat();
    auto colour = [a](juce::uint32 rgb) { return juce::Colour(rgb | 0xff000000u).withAlpha(a); };
    auto horizontal = [&](std::initializer_list<std::pair<double, juce::uint32>> stops)
    {
        juce::ColourGradient g(colour(stops.begin()->second), gr.getX(), 0.0f,
                               colour(std::prev(stops.end())->second), gr.getRight(), 0.0f, false);
        // The outer stops are already the gradient's end colours, so only the inner ones are
        // added.
        for (auto [at, rgb] : stops)
            if (at > 0.0 && at < 1.0)
                g.addColour(at, colour(rgb));
        return g;
    };
    switch (std::clamp(spectrumColourIndex(), 0, 3))
    {
        case 1:
            return horizontal({{0.0, 0xff3b3b},
                               {0.18, 0xff8a2a},
                               {0.36, 0xffd23a},
                               {0.55, 0x5be35b},
                               {0.75, 0x22d3ee},
                               {1.0, 0x3b82f6}});
        case 2:
        {
            // Runs from bottom to top, so the colour follows the level and not the frequency.
            juce::ColourGradient g(colour(0x14306b), 0.0f, gr.getBottom(), colour(0xff3b3b), 0.0f, gr.getY(),
                                   false);
            g.addColour(0.25, colour(0x1f6fd1));
            g.addColour(0.45, colour(0x2fc46a));
            g.addColour(0.62, colour(0xf2d43a));
            g.addColour(0.8, colour(0xff8a2a));
            return g;
        }
        case 3:
            return horizontal({{0.0, 0x22d3ee}, {0.5, 0x7c5cff}, {1.0, 0xff4fd8}});
        default:
            return graphFillGradient(gr.getY(), gr.getBottom(), p);
    }
}

juce::String SpectrumEditor::readoutText(int h) const
{
    const int width = graph.getWidth();
    // The inverse of xOf, for a pixel column h in editor coordinates.
    const double f = 20.0 * std::pow(1000.0, (double) (h - graph.getX()) / width);
    float level = -200.0f;
    if (bandsMode)
    {
        int best = 0;
        // Finds the nearest band by frequency ratio, matching the logarithmic axis: 1100 Hz
        // belongs to 1000 and not to 1250.
        for (int b = 1; b < numBands; ++b)
            if (std::abs(std::log(f / bandCentres()[(size_t) b])) <
                std::abs(std::log(f / bandCentres()[(size_t) best])))
                best = b;
        level = bandLevel[(size_t) best];
    }
    else if (!curve.empty())
    {
        level = curve[(size_t) std::clamp(h - graph.getX(), 0, (int) curve.size() - 1)];
    }
    const juce::String frequency =
        f >= 1000.0 ? juce::String(f / 1000.0, 2) + Lang::tr(" kHz") : juce::String(f, 1) + " Hz";
    // Such low levels stand for silence and read as "-inf"; so does the starting value of -200
    // when there is no curve.
    const juce::String levelText = level <= -150.0f ? juce::String("-inf") : juce::String(level, 1);
    return frequency + "   " + peakNoteText(f) + "   " + levelText + " dB";
}

void SpectrumEditor::paint(juce::Graphics& g)
{
    g.fillAll(Theme::stripAreaBg);
    const auto gr = graph.toFloat();
    g.setColour(juce::Colour(0xff0d0d10));
    g.fillRoundedRectangle(gr, 3.0f);
    g.setFont(juce::Font(9.0f));

    const float range = rangeDb();
    const float levelStep = range >= 120.0f ? 20.0f : 10.0f;
    // The limit lies 0.1 dB above the bottom, so no line is drawn on the lower edge: a range of 60
    // gives lines from 0 to -50.
    for (float level = 0.0f; level >= 0.1f - range; level -= levelStep)
    {
        const int y = (int) yOf(level);
        g.setColour(juce::Colours::white.withAlpha(level == 0.0f ? 0.18f : 0.07f));
        g.fillRect(graph.getX(), y, graph.getWidth(), 1);
        g.setColour(Theme::textDim);
        g.drawText(juce::String(juce::roundToInt(level)),
                   juce::Rectangle<int>(graph.getX() - 38, y - 6, 33, 12), juce::Justification::centredRight,
                   false);
    }

    // Grid lines at 20, 30 .. 90, 100, 200 and so on up to 20000. The first decade starts at 2
    // because the axis begins at 20 Hz; only the multiples 1, 2 and 5 are brighter and get a
    // label.
    for (int decade = 10; decade <= 10000; decade *= 10)
        for (int m = (decade == 10 ? 2 : 1); m <= 9; ++m)
        {
            const int f = decade * m;
            if (f > 20000)
                break;
            const bool major = m == 1 || m == 2 || m == 5;
            const int x = (int) xOf((float) f);
            g.setColour(juce::Colours::white.withAlpha(major ? 0.1f : 0.04f));
            g.fillRect(x, graph.getY(), 1, graph.getHeight());
            if (major)
            {
                g.setColour(Theme::textDim);
                const juce::String label = f < 1000 ? juce::String(f) : juce::String(f / 1000) + "k";
                // The 20k label's box would reach past the editor's edge and show "20": it stays inside.
                const int boxX = std::min(x - 16, getWidth() - 32);
                g.drawText(label, juce::Rectangle<int>(boxX, graph.getBottom() + 2, 32, 12),
                           juce::Justification::centred, false);
            }
        }
    {
        juce::Graphics::ScopedSaveState clipped(g);
        // Keeps thick strokes and bar edges inside the graph; the clip ends with this block,
        // before the frame is drawn.
        g.reduceClipRegion(graph);
        const bool holds = effect.getParam(holdParam) > 0.5f;
        if (bandsMode)
        {
            for (int b = 0; b < numBands; ++b)
            {
                const float f = bandCentres()[(size_t) b];
                // Pulls each side in by 1 px to leave a gap between neighbouring bars, while the
                // width stays at least 1 px.
                const float left = xOf(f / bandEdge) + 1.0f;
                const float right = std::max(left + 1.0f, xOf(f * bandEdge) - 1.0f);
                const float top = yOf(bandLevel[(size_t) b]);
                g.setGradientFill(curveFill(0.95f));
                g.fillRect(juce::Rectangle<float>::leftTopRightBottom(left, top, right, gr.getBottom()));
                if (holds)
                {
                    g.setColour(juce::Colours::white.withAlpha((juce::uint8) 0xb2));
                    g.fillRect(juce::Rectangle<float>(left, yOf(bandHold[(size_t) b]), right - left, 1.5f));
                }
            }
        }
        else if (curve.size() >= 2)
        {
            juce::Path line;
            for (size_t i = 0; i < curve.size(); ++i)
            {
                const float x = gr.getX() + (float) i, y = yOf(curve[i]);
                if (i == 0)
                    line.startNewSubPath(x, y);
                else
                    line.lineTo(x, y);
            }
            // The fill reuses the curve and closes it along the bottom edge; the line itself stays
            // open for the strokes below.
            juce::Path area(line);
            area.lineTo(gr.getRight(), gr.getBottom());
            area.lineTo(gr.getX(), gr.getBottom());
            area.closeSubPath();
            const int scheme = std::clamp(spectrumColourIndex(), 0, 3);
            g.setGradientFill(curveFill(scheme == 2 ? 0.8f : 0.45f));
            g.fillPath(area);
            // The wide, faint stroke goes under the sharp one and makes the line appear to glow.
            if (scheme == 3)
            {
                g.setGradientFill(curveFill(0.18f));
                g.strokePath(line, juce::PathStrokeType(7.0f, juce::PathStrokeType::curved,
                                                        juce::PathStrokeType::rounded));
            }
            g.setGradientFill(curveFill(1.0f));
            g.strokePath(line, juce::PathStrokeType(scheme == 0 ? 1.4f : 2.0f, juce::PathStrokeType::mitered,
                                                    juce::PathStrokeType::butt));
            if (holds)
            {
                juce::Path holdLine;
                for (size_t i = 0; i < curveHold.size(); ++i)
                {
                    const float x = gr.getX() + (float) i, y = yOf(curveHold[i]);
                    if (i == 0)
                        holdLine.startNewSubPath(x, y);
                    else
                        holdLine.lineTo(x, y);
                }
                g.setColour(juce::Colours::white.withAlpha((juce::uint8) 0x73));
                g.strokePath(holdLine, juce::PathStrokeType(1.0f));
            }
        }
    }

    g.setColour(Theme::sectionBorder);
    g.drawRoundedRectangle(gr.getX() + 0.5f, gr.getY() + 0.5f, std::max(0.0f, gr.getWidth() - 1.0f),
                           std::max(0.0f, gr.getHeight() - 1.0f), 3.0f, 1.0f);

    if (hoverX >= 0)
    {
        g.setColour(juce::Colours::white.withAlpha(0.35f));
        g.fillRect(hoverX, graph.getY(), 1, graph.getHeight());
        // The readout sits 10 px right of the pointer but stops 2 px short of the graph's right
        // edge, its width being 230.
        int boxX = std::min(hoverX + 10, graph.getRight() - 232);
        if (hoverX + 10 < graph.getX() + 2)
            boxX = graph.getX() + 2;
        const juce::Rectangle<int> box{boxX, graph.getY() + 6, 230, 18};
        g.setColour(Theme::topbarBg.withAlpha((juce::uint8) 0xeb));
        g.fillRoundedRectangle(box.toFloat(), 3.0f);
        g.setColour(Theme::textBright);
        g.setFont(juce::Font(11.0f).withTypefaceStyle("Semibold"));
        g.drawText(readoutText(hoverX), box, juce::Justification::centred, false);
    }
}

void SpectrumEditor::mouseMove(const juce::MouseEvent& e)
{
    const auto p = e.getPosition();
    // -1 means no pointer over the graph and hides the readout.
    hoverX = graph.contains(p) ? p.x : -1;
    // Repaints the whole graph, since the line and box at the old position must go as well.
    repaint(graph);
}

void SpectrumEditor::mouseExit(const juce::MouseEvent&)
{
    hoverX = -1;
    repaint(graph);
}

// Any effect that is not a SpectrumEffect gets the generic editor, so the result is never null.
// The caller receives a newly allocated component and has to take ownership of it.
juce::Component* createSpectrumEditor(InsertEffect& effect)
{
    if (auto* spectrum = dynamic_cast<SpectrumEffect*>(&effect))
        return new SpectrumEditor(*spectrum);
    return new GenericEffectEditor(effect);
}
