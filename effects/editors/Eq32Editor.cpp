/*
 * Shows 32 band faders, a response graph with an optional spectrum, and the range, mode, Q and
 * output controls of an EQ 32. One row of faders serves both channels: bandParam() maps a band to
 * the left or right parameter according to mode and edited channel, and the faders, the Flat
 * button and the graph all go through it. User changes are written through EffectEdit; refresh()
 * reads the effect back into the controls and ends by redesigning the graph's curve. A timer feeds
 * the spectrum separately while the analyser is on.
 */
#include "effects/editors/Eq32Editor.h"

#include "app/Lang.h"
#include "app/Theme.h"
#include "effects/dynamics-eq/Eq32Effect.h"
#include "effects/editors/GraphFillGradient.h"
#include "effects/framework/EffectEdit.h"
#include "effects/framework/InsertEffect.h"
#include "effects/framework/ui/EffectUi.h"
#include "effects/editors/GenericEffectEditor.h"

#include <algorithm>
#include <cmath>
#include <tuple>

namespace
{
// Captions under the faders, in band order and short enough for 36 pixels. The title for screen
// readers is built by bandTitle() from the effect's centre frequencies instead.
const char* const frequencyTexts[Eq32Editor::numBands] = {
    "20",   "25",  "31",  "40",   "50",  "63",  "80",  "100",  "125",  "160", "200",
    "250",  "315", "400", "500",  "630", "800", "1k",  "1.2k", "1.6k", "2k",  "2.5k",
    "3.1k", "4k",  "5k",  "6.3k", "8k",  "10k", "12k", "16k",  "18k",  "20k"};
const juce::Colour gridColour{0xff2c2c32};
const juce::Colour zeroLine{0xff4a4a52};

/** The shortest decimal form: 20, 31.5, 1.25. */
juce::String shortNumber(double v)
{
    // Zeros and the point are trimmed in two steps: 20 becomes "20.00", then "20.", then "20".
    // Trimming both characters at once would eat the zero of 20 too and leave "2".
    auto s = juce::String(v, 2);
    if (s.containsChar('.'))
        s = s.trimCharactersAtEnd("0").trimCharactersAtEnd(".");
    return s;
}

// Switches to kHz from 1000 Hz, so 1250 reads as 1.25 kHz.
juce::String bandTitle(int band)
{
    const double hz = Eq32Effect::centreHz[band];
    return hz < 1000.0 ? shortNumber(hz) + " Hz" : shortNumber(hz / 1000.0) + Lang::tr(" kHz");
}

void styleLabel(juce::Label& l, juce::Font font, juce::Colour colour)
{
    l.setFont(font);
    l.setColour(juce::Label::textColourId, colour);
    l.setJustificationType(juce::Justification::centred);
    l.setInterceptsMouseClicks(false, false);
}

juce::Font semibold(float height)
{
    return juce::Font(juce::Font::getDefaultSansSerifFontName(), "Semibold", height);
}
} // namespace

// ---------------------------------------------------------------------------------------------------
Eq32Editor::BandSlider::BandSlider(int b) : band(b)
{
    setSliderStyle(juce::Slider::LinearVertical);
    setTextBoxStyle(juce::Slider::NoTextBox, false, 0, 0);
    // A starting range; refresh() replaces it when the effect's range has a different maximum.
    setRange(-12.0, 12.0, 0.1);
    setValue(0.0, juce::dontSendNotification);
    defaultValue = 0.0;
    setTextValueSuffix(" dB");
    getProperties().set("faderHandleW", 22);
    getProperties().set("faderHandleH", 30);
    setTitle(bandTitle(band));
}

// ---------------------------------------------------------------------------------------------------
Eq32Editor::Graph::Graph()
{
    setAccessible(false);
}

// Leaves 8 pixels on both sides and 22 more on the right for the dB figures, so a width of 300
// gives a plot of 262 starting at x = 8. Too small a component gives 0, not a negative width.
float Eq32Editor::Graph::plotWidth() const noexcept
{
    return (float) std::max(0, std::max(0, getWidth() - 16) - 22);
}

// Leaves 4 pixels above and below and 12 for the frequency captions; a height of 150 gives 130,
// starting at y = 4.
float Eq32Editor::Graph::plotHeight() const noexcept
{
    return (float) std::max(0, std::max(0, getHeight() - 8) - 12);
}

// Logarithmic axis over a ratio of 1000, from 20 Hz at the left to 20 kHz at the right. 200 Hz is
// one decade of three and lands a third of the way across. The frequency must be above zero.
float Eq32Editor::Graph::xOf(float hz) const noexcept
{
    return 8.0f + std::log(hz / 20.0f) / std::log(1000.0f) * plotWidth();
}

// Inverse of xOf(). Positions outside the plot are held at 20 Hz or 20 kHz, and a plot without
// width gives 20 Hz instead of a division by zero.
float Eq32Editor::Graph::freqAt(float x) const noexcept
{
    const float pw = plotWidth();
    return 20.0f * std::pow(1000.0f, pw > 0.0f ? std::clamp((x - 8.0f) / pw, 0.0f, 1.0f) : 0.0f);
}

// 0 dB lies at mid-height and values beyond the range stick to the edge. With a plot height of 130
// and a range of 12, +6 dB gives 4 + 65 - 32.5 = 36.5. rangeDb must not be zero.
float Eq32Editor::Graph::yOf(float db) const noexcept
{
    const float ph = plotHeight();
    return 4.0f + ph / 2.0f - std::clamp(db / rangeDb, -1.0f, 1.0f) * ph / 2.0f;
}

// Paints from back to front: panel, grid and figures, spectrum, response, band dots. Moving a step
// changes what covers what.
void Eq32Editor::Graph::paint(juce::Graphics& g)
{
    const float w = (float) getWidth(), h = (float) getHeight();
    const float pw = plotWidth(), ph = plotHeight(), bottom = ph + 4.0f;
    g.setColour(Theme::meterBg);
    g.fillRoundedRectangle(0.0f, 0.0f, w, h, 3.0f);
    g.setColour(Theme::sectionBorder);
    g.drawRoundedRectangle(0.5f, 0.5f, w - 1.0f, h - 1.0f, 3.0f, 1.0f);
    g.setFont(juce::Font(9.0f));

    const std::pair<float, const char*> grid[] = {{20, "20"},     {50, "50"},    {100, "100"}, {200, "200"},
                                                  {500, "500"},   {1000, "1k"},  {2000, "2k"}, {5000, "5k"},
                                                  {10000, "10k"}, {20000, "20k"}};
    for (const auto& [f, text] : grid)
    {
        const float x = xOf(f);
        if (bottom > 4.0f)
        {
            g.setColour(gridColour);
            g.fillRect(std::floor(x), 4.0f, 1.0f, bottom - 4.0f);
        }
        g.setColour(Theme::textDim);
        g.drawText(text, juce::Rectangle<float>(x - 16.0f, bottom + 1.0f, 32.0f, 12.0f),
                   juce::Justification::centred, false);
    }
    // Lines every 3 dB for the smallest range and every 6 dB otherwise: five lines at 6 and 12 dB,
    // seven at 18.
    const float step = rangeDb <= 6.0f ? 3.0f : 6.0f;
    // The small margin keeps the topmost line even if the repeated addition lands slightly above
    // the range.
    for (float db = -rangeDb; db <= rangeDb + 0.001f; db += step)
    {
        const float y = yOf(db);
        g.setColour(std::abs(db) < 0.001f ? zeroLine : gridColour);
        g.fillRect(8.0f, std::floor(y), pw, 1.0f);
        g.setColour(Theme::textDim);
        const int v = juce::roundToInt(db);
        g.drawText((v > 0 ? "+" : "") + juce::String(v),
                   juce::Rectangle<float>(8.0f + pw + 3.0f, y - 6.0f, 24.0f, 12.0f),
                   juce::Justification::centredLeft, false);
    }

    {
        // Limits the spectrum and the response to the plot. The clip ends with this block, so the
        // dots drawn afterwards stay whole when they sit on the edge.
        juce::Graphics::ScopedSaveState save(g);
        g.reduceClipRegion(juce::Rectangle<float>(8.0f, 4.0f, pw, ph).toNearestInt());
        if (!spectrum.empty())
        {
            juce::Path trace;
            for (size_t i = 0; i < spectrum.size(); ++i)
            {
                // The values are fractions of the plot height, two pixels apart: entry 10 lies at
                // x = 28, and 0.5 lies halfway up.
                const juce::Point<float> p{8.0f + 2.0f * (float) i,
                                           bottom - ph * std::clamp(spectrum[i], 0.0f, 1.0f)};
                if (i == 0)
                    trace.startNewSubPath(p);
                else
                    trace.lineTo(p);
            }
            // The fill is a closed copy of the trace; the trace itself stays open, so no line is
            // stroked along the bottom and sides.
            auto area = trace;
            area.lineTo(8.0f + 2.0f * (float) (spectrum.size() - 1), bottom);
            area.lineTo(8.0f, bottom);
            area.closeSubPath();
            g.setGradientFill(graphFillGradient(4.0f, bottom, 0.4f));
            g.fillPath(area);
            g.setGradientFill(graphFillGradient(4.0f, bottom, 0.9f));
            g.strokePath(trace, juce::PathStrokeType(1.4f));
        }
        juce::Path response;
        // Samples the response every two pixels, asking freqAt() for the frequency so that the
        // curve lines up with the grid drawn through xOf().
        for (float x = 0.0f; x <= pw; x += 2.0f)
        {
            const juce::Point<float> p{8.0f + x, yOf((float) curve.responseDb(freqAt(8.0f + x)))};
            if (x == 0.0f)
                response.startNewSubPath(p);
            else
                response.lineTo(p);
        }
        // With zero width the path holds a single starting point and no line, which counts as
        // empty, so nothing is filled or stroked.
        if (!response.isEmpty())
        {
            auto area = response;
            // The fill is closed along the 0 dB line rather than the bottom, so boosts shade
            // downwards to it and cuts upwards.
            const float zero = yOf(0.0f);
            area.lineTo(response.getCurrentPosition().x, zero);
            area.lineTo(8.0f, zero);
            area.closeSubPath();
            g.setColour(Theme::accentBlue.withAlpha((juce::uint8) 0x29));
            g.fillPath(area);
            g.setColour(juce::Colour(0xffe8e8f0));
            g.strokePath(response, juce::PathStrokeType(1.8f, juce::PathStrokeType::curved,
                                                        juce::PathStrokeType::rounded));
        }
    }
    for (int k = 0; k < numBands; ++k)
    {
        if (!curve.inUse(k))
            continue;
        const float hz = (float) Eq32Effect::centreHz[k];
        // The dot's height is the summed response at the centre, not the band's own gain, so it
        // sits on the curve even where neighbouring bands add to it.
        const auto dot =
            juce::Rectangle<float>(8.0f, 8.0f).withCentre({xOf(hz), yOf((float) curve.responseDb(hz))});
        g.setColour(juce::Colour(0xffb0b0b8));
        g.fillEllipse(dot);
        g.setColour(Theme::sectionBorder);
        g.drawEllipse(dot, 1.0f);
    }
}

// ---------------------------------------------------------------------------------------------------
Eq32Editor::Eq32Editor(InsertEffect& e)
    : qKnob(e.paramInfo(Eq32Effect::q)), outKnob(e.paramInfo(Eq32Effect::outGain)), effect(e)
{
    graph.setBounds(graphArea);
    addAndMakeVisible(graph);

    for (int k = 0; k < numBands; ++k)
    {
        auto* strip = strips.add(new BandStrip(k));
        // Strips are 32 pixels apart. The captions are 36 wide and start 2 further left, which
        // centres them on the fader.
        strip->slider.setBounds(12 + 32 * k, 187, 32, 200);
        strip->valueLabel.setBounds(10 + 32 * k, 173, 36, 14);
        strip->frequencyLabel.setBounds(10 + 32 * k, 387, 36, 14);
        styleLabel(strip->valueLabel, semibold(10.0f), Theme::textNormal);
        styleLabel(strip->frequencyLabel, juce::Font(9.5f), Theme::textDim);
        strip->frequencyLabel.setText(frequencyTexts[k], juce::dontSendNotification);
        // The fader speaks for its band.
        strip->valueLabel.setAccessible(false);
        strip->frequencyLabel.setAccessible(false);
        strip->slider.onValueChange = [this, k]
        {
            // While refresh() is placing a fader, nothing may be written back, or the fader's step
            // would round the stored gain.
            if (refreshing)
                return;
            auto& s = strips[k]->slider;
            // Looked up at the moment of the move, not when the strip is built, because the same
            // fader edits left or right depending on the mode and channel then selected.
            const int p = bandParam(k);
            const auto& info = effect.paramInfo(p);
            EffectEdit::write(effect, p, std::clamp((float) s.getValue(), info.min, info.max));
            setBandText(k, effect.getParam(p));
            refreshGraph();
        };
        addAndMakeVisible(strip->slider);
        addAndMakeVisible(strip->valueLabel);
        addAndMakeVisible(strip->frequencyLabel);
    }

    const char* const rangeTexts[3] = {"+-6", "+-12", "+-18"};
    for (int j = 0; j < 3; ++j)
    {
        auto* b = rangeButtons.add(new juce::TextButton(rangeTexts[j]));
        b->setRadioGroupId(3201, juce::dontSendNotification);
        b->setClickingTogglesState(true);
        b->setTitle("Range " + juce::String(rangeTexts[j]) + " dB");
        b->setBounds(14 + 50 * j, 450, 46, 26);
        // Switching a radio button on also sends a click from the one it switches off. The state
        // test lets just the newly chosen button act; the mode and channel buttons test for the
        // same reason.
        b->onClick = [this, j, b]
        {
            if (b->getToggleState())
                setRange(j);
        };
        addAndMakeVisible(b);
    }
    const char* const modeTexts[2] = {"Single Stereo", "Dual Mono"};
    for (int j = 0; j < 2; ++j)
    {
        auto* b = modeButtons.add(new juce::TextButton(modeTexts[j]));
        b->setRadioGroupId(3202, juce::dontSendNotification);
        b->setClickingTogglesState(true);
        b->setTitle(modeTexts[j]);
        b->setBounds(185 + 100 * j, 434, 96, 26);
        b->onClick = [this, j, b]
        {
            if (!b->getToggleState())
                return;
            EffectEdit::write(effect, Eq32Effect::mode, (float) j);
            // The faders may now stand for other parameters and the section title may change,
            // hence a full refresh.
            refresh(true);
        };
        addAndMakeVisible(b);
    }
    for (int j = 0; j < 2; ++j)
    {
        auto* b = channelButtons.add(new juce::TextButton(j == 0 ? "L" : "R"));
        b->setRadioGroupId(3203, juce::dontSendNotification);
        b->setClickingTogglesState(true);
        b->setTitle(j == 0 ? Lang::tr("Edit the left channel") : Lang::tr("Edit the right channel"));
        b->setBounds(385 + 40 * j, 434, 36, 26);
        b->onClick = [this, j, b]
        {
            if (!b->getToggleState())
                return;
            // The edited side belongs to this editor and is not stored in the effect.
            editedChannel = j;
            refresh(true);
        };
        // Added hidden; refresh() shows the channel buttons and the hint in Dual Mono.
        addChildComponent(b);
    }
    hintLabel.setText(Lang::tr("Dual Mono: the faders edit one side"), juce::dontSendNotification);
    hintLabel.setFont(juce::Font(10.0f));
    hintLabel.setColour(juce::Label::textColourId, Theme::textDim);
    hintLabel.setInterceptsMouseClicks(false, false);
    hintLabel.setBounds(185, 470, 280, 16);
    addChildComponent(hintLabel);

    setupKnob(qKnob, qValue, qName, "Q", Eq32Effect::q, qArea);
    setupKnob(outKnob, outValue, outName, Lang::tr("OUT GAIN"), Eq32Effect::outGain, outArea);

    rtaButton.setButtonText(Lang::tr("RTA"));
    rtaButton.setTitle(Lang::tr("Analyser on or off"));
    rtaButton.setClickingTogglesState(true);
    rtaButton.setColour(juce::TextButton::buttonOnColourId, juce::Colour(0xff1a1a1e));
    rtaButton.setColour(juce::TextButton::textColourOnId, Theme::textBright);
    rtaButton.setBounds(718, 434, 316, 26);
    rtaButton.onClick = [this]
    {
        const bool on = rtaButton.getToggleState();
        EffectEdit::write(effect, Eq32Effect::rta, on ? 1.0f : 0.0f);
        // The timer stops supplying values once the analyser is off, so the last spectrum would
        // stay on screen if it were not cleared.
        if (!on)
            graph.spectrum.clear();
        repaint();
    };
    addAndMakeVisible(rtaButton);
    flatButton.setButtonText(Lang::tr("Flat"));
    flatButton.setTitle(Lang::tr("Flat, all bands of the edited side to 0 dB"));
    flatButton.setTooltip(Lang::tr("All bands of the edited side to 0 dB"));
    flatButton.setBounds(718, 466, 316, 26);
    flatButton.onClick = [this] { flatten(); };
    addAndMakeVisible(flatButton);

    setSize(editorWidth, editorHeight);
    refresh(true);
    // Installed after the first full refresh, when the controls its callback updates are in place.
    watch = std::make_unique<EffectWatch>(effect, [this] { refresh(false); });
    // Gives the spectrum up to 20 updates a second.
    startTimer(50);
}

// Ends the timer and the watch first, so that no callback runs while the controls are being
// destroyed.
Eq32Editor::~Eq32Editor()
{
    stopTimer();
    watch.reset();
}

// The callback keeps references to the knob and its value label, so both must live as long as the
// knob can change; the callers pass members of the editor. Knob and captions are centred on the
// section's middle.
void Eq32Editor::setupKnob(EffectKnob& knob, juce::Label& value, juce::Label& name, const juce::String& text,
                           int param, juce::Rectangle<int> section)
{
    const auto& info = effect.paramInfo(param);
    knob.setValue(effect.getParam(param), juce::dontSendNotification);
    knob.onValueChange = [this, &knob, &value, param]
    {
        const auto& record = effect.paramInfo(param);
        const float v = std::clamp((float) knob.getValue(), record.min, record.max);
        EffectEdit::write(effect, param, v);
        value.setText(formatParamValue(record, v), juce::dontSendNotification);
    };
    const int cx = section.getX() + section.getWidth() / 2;
    knob.setBounds(cx - 22, section.getY() + 22, 44, 44);
    value.setBounds(cx - 31, section.getY() + 68, 62, 13);
    name.setBounds(cx - 31, section.getY() + 81, 62, 12);
    styleLabel(value, semibold(10.0f), Theme::textNormal);
    styleLabel(name, juce::Font(juce::Font::getDefaultSansSerifFontName(), "Bold", 9.0f), Theme::textDim);
    value.setAccessible(false);
    name.setAccessible(false);
    value.setText(formatParamValue(info, effect.getParam(param)), juce::dontSendNotification);
    name.setText(text, juce::dontSendNotification);
    addAndMakeVisible(knob);
    addAndMakeVisible(value);
    addAndMakeVisible(name);
}

bool Eq32Editor::dualMono() const noexcept
{
    return effect.getParam(Eq32Effect::mode) > 0.5f;
}

// The edited channel counts only in Dual Mono. In Single Stereo the first set is used even if R
// was chosen earlier, so that choice may persist while its buttons are hidden.
int Eq32Editor::bandParam(int band) const noexcept
{
    return (dualMono() && editedChannel == 1 ? Eq32Effect::firstRightBand : Eq32Effect::firstBand) + band;
}

// Index 0 or below means 6 dB, 1 means 12 and anything higher 18.
float Eq32Editor::rangeDb() const noexcept
{
    const long r = std::lround(effect.getParam(Eq32Effect::range));
    return r <= 0 ? 6.0f : r == 1 ? 12.0f : 18.0f;
}

// Positive gains get an explicit sign: 3 gives "+3.0" and -1.5 gives "-1.5". Exactly zero is a
// bare "0".
juce::String Eq32Editor::bandText(float gain)
{
    if (gain == 0.0f)
        return "0";
    return (gain > 0.0f ? "+" : "") + juce::String(gain, 1);
}

void Eq32Editor::setBandText(int band, float gain)
{
    strips[band]->valueLabel.setText(bandText(gain), juce::dontSendNotification);
}

// The new index is written first because rangeDb() reads it back from the effect. Then the gains
// of both sides, including the one not on show, are pulled inside: +9 dB becomes +6 when the range
// drops to 6. Widening the range later does not bring the old gain back.
void Eq32Editor::setRange(int index)
{
    EffectEdit::write(effect, Eq32Effect::range, (float) index);
    const float r = rangeDb();
    for (int first : {(int) Eq32Effect::firstBand, (int) Eq32Effect::firstRightBand})
        for (int k = 0; k < numBands; ++k)
        {
            const float g = effect.getParam(first + k);
            if (std::abs(g) > r)
                EffectEdit::write(effect, first + k, std::clamp(g, -r, r));
        }
    refresh(true);
}

// In Dual Mono this clears the edited side and leaves the other as it is.
void Eq32Editor::flatten()
{
    for (int k = 0; k < numBands; ++k)
        EffectEdit::write(effect, bandParam(k), 0.0f);
    refresh(true);
}

// Reads the effect into the controls without notifying them. Pass true when something drawn by
// paint() may have changed, such as the side named in the title; the graph is repainted either
// way.
void Eq32Editor::refresh(bool repaintAll)
{
    const long rangeIndex = std::lround(effect.getParam(Eq32Effect::range));
    for (int j = 0; j < 3; ++j)
        rangeButtons[j]->setToggleState(j == rangeIndex, juce::dontSendNotification);
    const bool dual = dualMono();
    for (int j = 0; j < 2; ++j)
    {
        modeButtons[j]->setToggleState(j == (dual ? 1 : 0), juce::dontSendNotification);
        channelButtons[j]->setToggleState(j == editedChannel, juce::dontSendNotification);
        channelButtons[j]->setVisible(dual);
    }
    hintLabel.setVisible(dual);

    const float r = rangeDb();
    for (int k = 0; k < numBands; ++k)
    {
        auto& s = strips[k]->slider;
        if (s.getMaximum() != r)
            s.setRange(-r, r, 0.5);
        const float gain = effect.getParam(bandParam(k));
        // A fader held by the mouse is left alone, so an update from elsewhere does not pull it
        // from under the user's hand. Its caption below is still set, from the stored gain rather
        // than the fader's stepped position.
        if (!s.isMouseButtonDown() && std::abs(s.getValue() - gain) > 0.0001)
        {
            const juce::ScopedValueSetter<bool> guard(refreshing, true);
            s.setValue(gain, juce::dontSendNotification);
        }
        setBandText(k, gain);
    }
    for (auto [knob, value, param] : {std::tuple{&qKnob, &qValue, (int) Eq32Effect::q},
                                      std::tuple{&outKnob, &outValue, (int) Eq32Effect::outGain}})
    {
        const float v = effect.getParam(param);
        // Untouched when the knob already shows the value, which is the case after the knob's own
        // change.
        if (std::abs(knob->getValue() - v) > 0.000001)
        {
            knob->setValue(v, juce::dontSendNotification);
            value->setText(formatParamValue(effect.paramInfo(param), knob->getValue()),
                           juce::dontSendNotification);
        }
    }
    rtaButton.setToggleState(effect.getParam(Eq32Effect::rta) > 0.5f, juce::dontSendNotification);
    refreshGraph();
    if (repaintAll)
        repaint();
}

// Redesigns the curve from the gains of the edited side, the shared Q and the current sample rate,
// and gives the graph the faders' range. The output gain takes no part, so turning that knob does
// not shift the curve.
void Eq32Editor::refreshGraph()
{
    graph.rangeDb = rangeDb();
    float gains[numBands];
    for (int k = 0; k < numBands; ++k)
        gains[k] = effect.getParam(bandParam(k));
    // A relaxed load is enough, since the rate is a single number and no other data is read on the
    // strength of it.
    graph.curve.setBands(gains, effect.getParam(Eq32Effect::q),
                         effect.sampleRate.load(std::memory_order_relaxed));
    graph.repaint();
}

// The order of the test matters: with the analyser switched off, update() is not called at all.
// The spectrum is rebuilt when update() returns true.
void Eq32Editor::timerCallback()
{
    if (effect.getParam(Eq32Effect::rta) >= 0.5f && analyser.update(effect))
        analyse();
}

// Passes the plot's width rather than the component's, because paint() lays the values out from
// the plot's left edge.
void Eq32Editor::analyse()
{
    graph.spectrum =
        analyser.graphValues(graph.plotWidth(), effect.sampleRate.load(std::memory_order_relaxed));
    graph.repaint();
}

void Eq32Editor::paint(juce::Graphics& g)
{
    g.fillAll(Theme::stripAreaBg);
    // The side is added to the title in Dual Mono, so a change of mode or channel needs a repaint
    // of the editor itself, not just of its children.
    auto bandsTitle = Lang::tr("BANDS (1/3 octave)");
    if (dualMono())
        bandsTitle += editedChannel == 1 ? Lang::tr("   -   RIGHT") : Lang::tr("   -   LEFT");
    drawEffectSection(g, bandsArea, bandsTitle, false);
    drawEffectSection(g, rangeArea, Lang::tr("RANGE"), false);
    drawEffectSection(g, modeArea, Lang::tr("MODE"), false);
    drawEffectSection(g, qArea, "Q", false);
    drawEffectSection(g, outArea, Lang::tr("OUT GAIN"), false);
    drawEffectSection(g, toolsArea, Lang::tr("TOOLS"), false);
}

juce::Component* createEq32Editor(InsertEffect& effect)
{
    // The editor addresses the EQ 32's parameters by position.
    if (dynamic_cast<Eq32Effect*>(&effect) == nullptr)
        return new GenericEffectEditor(effect);
    // The constructor accepts an InsertEffect of any kind, so the type check above is what guards
    // it. The editor holds a reference, and the effect must outlive it.
    return new Eq32Editor(effect);
}
