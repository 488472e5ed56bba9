/*
 * Shows one band of a multiband compressor at a time: a crossover graph picks the band, and a
 * single set of faders and one solo button are bound again to that band's parameters. Band changes
 * from the graph or the arrow buttons go through selectBand(), which keeps the editor and the
 * graph on the same band. User edits go to the effect through EffectEdit::write(), and changes
 * made elsewhere come back through the watch, which calls refreshControls(). GrMeter instead polls
 * the effect's gain reduction on a timer. The faders and knobs must exist before the first
 * selectBand() and the first layout.
 */
#include "effects/editors/MultibandCompEditor.h"

#include "app/Lang.h"
#include "app/Theme.h"
#include "effects/dynamics-eq/MultibandComp.h"
#include "effects/framework/EffectEdit.h"
#include "effects/framework/ui/EffectUi.h"
#include "effects/framework/InsertEffect.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr juce::uint32 bandColours[MultibandCompEditor::numBands] = {0xff8a80c8, 0xff5dcaa5, 0xff6f93c4,
                                                                     0xffd9986a};
const char* const bandNames[MultibandCompEditor::numBands] = {"Low", "Low-Mid", "Mid", "High"};
// The order must follow the parameters, since selectBand() binds fader k to bandParam(band) + k.
const char* const faderNames[MultibandCompEditor::numFaders] = {"Thresh", "Ratio", "Attack", "Release",
                                                                "Gain"};

int max0(int x) noexcept
{
    return std::max(x, 0);
}

juce::Font boldFont(float height)
{
    return juce::Font(height, juce::Font::bold);
}
} // namespace

// ---------------------------------------------------------------------------------------------------
MbGraph::MbGraph(InsertEffect& e) : effect(e) {}

// Logarithmic over three decades, 20 Hz to 20 kHz, with a 6 px margin at both ends. At a width of
// 612, 200 Hz is one decade up and lands at 600 / 3 + 6 = 206. Frequencies outside the range are
// held at the margins.
float MbGraph::xOf(float hz) const noexcept
{
    const float pw = (float) std::max(getWidth() - 12, 0);
    return std::log(std::clamp(hz, 20.0f, 20000.0f) / 20.0f) / std::log(1000.0f) * pw + 6.0f;
}

// The inverse of xOf(). With no drawable width it answers 20 Hz, which avoids a division by zero.
float MbGraph::freqAt(float x) const noexcept
{
    const float pw = (float) std::max(getWidth() - 12, 0);
    const float t = pw > 0.0f ? std::clamp((x - 6.0f) / pw, 0.0f, 1.0f) : 0.0f;
    return 20.0f * std::pow(1000.0f, t);
}

// The left border of band i, which is also the right border of band i - 1. Index 0 and numBands
// are the graph's margins; those between are the crossovers, so edge(c + 1) is crossover c.
float MbGraph::edge(int i) const noexcept
{
    if (i <= 0)
        return 6.0f;
    if (i >= MultibandCompEditor::numBands)
        return (float) std::max(getWidth() - 12, 0) + 6.0f;
    return xOf(effect.getParam(MultibandComp::crossover1 + i - 1));
}

// Finds a crossover less than 8 px away, or -1. Where two lie that close to x, the lower one wins.
int MbGraph::crossoverAt(float x) const noexcept
{
    for (int c = 0; c < MultibandComp::numCrossovers; ++c)
        if (std::abs(x - edge(c + 1)) < 8.0f)
            return c;
    return -1;
}

juce::String MbGraph::frequencyText(float hz)
{
    if (hz >= 1000.0f)
        return juce::String(hz / 1000.0f, 2) + Lang::tr(" kHz");
    return juce::String(juce::roundToInt(hz)) + " Hz";
}

void MbGraph::paint(juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();
    // The band area leaves 20 px free above and below it.
    const float ph = (float) std::max(h - 40, 0);
    g.setGradientFill(juce::ColourGradient(juce::Colour(0xff2d3035), 0.0f, 0.0f, juce::Colour(0xff0c0f15),
                                           0.0f, 0.55f * (float) h, false));
    g.fillRoundedRectangle(getLocalBounds().toFloat(), 6.0f);

    for (int i = 0; i < MultibandCompEditor::numBands; ++i)
    {
        const float x0 = edge(i), wi = edge(i + 1) - x0, mi = x0 + wi / 2.0f;
        const auto colour = MultibandCompEditor::bandColour(i);
        const bool selected = i == selectedBand;
        if (selected)
        {
            g.setColour(colour);
            g.drawRect(juce::Rectangle<float>(x0, 20.0f, wi, ph), 1.6f);
        }
        g.setColour(colour.withAlpha((juce::uint8) 0xe6));
        g.setFont(boldFont(9.5f));
        g.drawText(Lang::tr(MultibandCompEditor::bandName(i)),
                   juce::Rectangle<float>(x0, 20.0f, wi, std::max(ph - 4.0f, 0.0f)),
                   juce::Justification::centredBottom, false);

        // The selected band's badge is filled with the band colour and outlined dark; the others
        // have these two swapped.
        const juce::Rectangle<float> badge(mi - 9.0f, 23.0f, 18.0f, 18.0f);
        g.setColour(selected ? colour : Theme::bodyBg);
        g.fillEllipse(badge);
        const auto outline = selected ? Theme::bodyBg : colour;
        g.setColour(outline);
        g.drawEllipse(badge, 1.3f);
        g.setFont(boldFont(10.0f));
        g.drawText(juce::String(i + 1), juce::Rectangle<int>(juce::roundToInt(mi - 9.0f), 23, 18, 18),
                   juce::Justification::centred, false);
    }

    // Crossovers are drawn in a second pass so that their lines and handles lie on top of the band
    // frames.
    for (int j = 0; j < MultibandComp::numCrossovers; ++j)
    {
        const float x = edge(j + 1);
        const auto colour =
            MultibandCompEditor::bandColour(j).interpolatedWith(MultibandCompEditor::bandColour(j + 1), 0.5f);
        g.setColour(colour);
        g.drawLine(x, 20.0f, x, 20.0f + ph, j == hoverCrossover || j == dragCrossover ? 2.2f : 1.4f);
        // The handle is centred on the line at half the height of the band area: its top is 5 px
        // above ph / 2 + 20.
        const juce::Rectangle<float> handle(x - 5.0f, ph / 2.0f + 15.0f, 10.0f, 10.0f);
        g.setColour(Theme::bodyBg);
        g.fillEllipse(handle);
        g.setColour(colour);
        g.drawEllipse(handle, 1.4f);
        g.setColour(Theme::textNormal);
        g.setFont(boldFont(9.0f));
        g.drawText(frequencyText(effect.getParam(MultibandComp::crossover1 + j)),
                   juce::Rectangle<int>((int) x - 34, 18, 68, 12), juce::Justification::centred, true);
    }

    g.setColour(juce::Colours::black);
    g.drawRoundedRectangle(
        juce::Rectangle<float>(0.5f, 0.5f, (float) std::max(w - 1, 0), (float) std::max(h - 1, 0)), 6.0f,
        2.0f);
    g.setColour(Theme::sectionBorder.withAlpha((juce::uint8) 0x8c));
    g.drawRoundedRectangle(
        juce::Rectangle<float>(2.0f, 2.0f, (float) std::max(w - 4, 0), (float) std::max(h - 4, 0)), 5.0f,
        1.0f);
}

void MbGraph::mouseMove(const juce::MouseEvent& e)
{
    const int c = crossoverAt(e.position.x);
    // Mouse moves arrive often, so a repaint is asked for only when the crossover under the
    // pointer changes.
    if (c != hoverCrossover)
    {
        hoverCrossover = c;
        repaint();
    }
}

void MbGraph::mouseExit(const juce::MouseEvent&)
{
    if (hoverCrossover != -1)
    {
        hoverCrossover = -1;
        repaint();
    }
}

void MbGraph::mouseDown(const juce::MouseEvent& e)
{
    // A crossover takes the press before a band does. The value stays fixed until mouseUp(), so a
    // drag keeps its crossover even if the pointer comes near another one.
    dragCrossover = crossoverAt(e.position.x);
    if (dragCrossover >= 0)
        return;
    // Left borders belong to the band and right borders to the next one, so at most one band
    // matches. A press in the outer margins selects nothing.
    for (int i = 0; i < MultibandCompEditor::numBands; ++i)
        if (e.position.x >= edge(i) && e.position.x < edge(i + 1))
        {
            selectedBand = i;
            repaint();
            if (onBandSelected)
                onBandSelected(i);
            return;
        }
}

void MbGraph::mouseDrag(const juce::MouseEvent& e)
{
    const int c = dragCrossover;
    if (c < 0)
        return;
    // A crossover must stay within its parameter's range and at least 20 Hz from its neighbours,
    // which keeps the bands in order. Between neighbours at 200 and 2000 Hz it can move from 220
    // to 1980, if the parameter's own range allows.
    const auto& info = effect.paramInfo(MultibandComp::crossover1 + c);
    float lo = info.min, hi = info.max;
    if (c > 0)
        lo = std::max(lo, effect.getParam(MultibandComp::crossover1 + c - 1) + 20.0f);
    if (c < MultibandComp::numCrossovers - 1)
        hi = std::min(hi, effect.getParam(MultibandComp::crossover1 + c + 1) - 20.0f);
    // std::clamp needs an upper limit no lower than the lower one. With neighbours at 200 and 230
    // Hz the limits come out as 220 and 210; std::max then makes both 220.
    EffectEdit::write(effect, MultibandComp::crossover1 + c,
                      std::clamp(freqAt(e.position.x), lo, std::max(lo, hi)));
    repaint();
    if (onChange)
        onChange();
}

void MbGraph::mouseUp(const juce::MouseEvent&)
{
    dragCrossover = -1;
}

// ---------------------------------------------------------------------------------------------------
GrMeter::GrMeter(InsertEffect& e) : effect(e)
{
    // About 30 ticks a second, so the fall of 1.5 dB a tick is roughly 45 dB a second.
    startTimer(33);
}

GrMeter::~GrMeter() = default;

void GrMeter::timerCallback()
{
    // Deeper reduction shows at once; the bar falls back 1.5 dB a tick, but no further than the reduction
    // itself (else a steady reduction would flicker between its value and 1.5 dB less each tick).
    float a = effect.gainReductionDb.load(std::memory_order_relaxed);
    // A NaN or infinity counts as no reduction; otherwise it could stick in displayedDb, which the
    // next ticks build on.
    if (!std::isfinite(a))
        a = 0.0f;
    // Reduction is negative. From -6 shown and -2 measured, the ticks give -4.5, -3 and then -2,
    // where the bar stays. The 0 keeps a positive reading from showing.
    if (!(a < displayedDb))
        a = std::min({displayedDb + 1.5f, a, 0.0f});
    // Changes of 0.01 dB or less are dropped, so an idle meter causes no repaints.
    if (std::abs(a - displayedDb) > 0.01f)
    {
        displayedDb = a;
        repaint();
    }
}

void GrMeter::paint(juce::Graphics& g)
{
    drawEffectSection(g, getLocalBounds(), "GR", false);
    const int w = getWidth(), h = getHeight();
    // The mark texts take up to 20 px on the left and the bar up to 18 px on the right. In a
    // narrow meter the texts get their width first and the bar shrinks, down to nothing.
    const int iw = max0(w - 8);
    const int lw = std::min(iw, 20);
    const int bw = std::min(iw - lw, 18);
    const int bh = max0(h - 24);
    const int bx = 4 + iw - bw;
    const juce::Rectangle<float> well((float) bx, 20.0f, (float) bw, (float) bh);
    g.setColour(Theme::meterBg);
    g.fillRoundedRectangle(well, 2.0f);
    g.setColour(Theme::sectionBorder);
    g.drawRoundedRectangle(well.reduced(0.5f), 2.0f, 1.0f);
    const juce::Rectangle<int> inner(bx + 2, 24, max0(bw - 4), max0(bh - 8));
    g.setColour(juce::Colour(0xff101014));
    g.fillRect(inner);

    const float range = effect.meterRangeDb();
    // The bar grows downwards from the top: with a range of 24 dB, a reduction of 6 dB fills a
    // quarter of the height.
    const int t = (int) ((float) inner.getHeight() * std::clamp(-displayedDb / range, 0.0f, 1.0f));
    if (t > 0)
    {
        g.setColour(Theme::meterYellow);
        g.fillRect(bx + 2, 24, bw - 4, t);
    }
    g.setColour(Theme::textDim);
    g.setFont(juce::Font(9.0f));
    for (const int mark : {0, -6, -12, -24})
    {
        // Uses the same scale as the bar, so a mark lines up with the bar's end at that reduction.
        // Marks beyond the range are held at the bottom.
        const float y = (float) inner.getHeight() * std::clamp(-(float) mark / range, 0.0f, 1.0f) + 24.0f;
        g.drawText(juce::String(mark), juce::Rectangle<float>(4.0f, y - 5.0f, (float) (lw - 3), 10.0f),
                   juce::Justification::centredRight, false);
    }
}

// ---------------------------------------------------------------------------------------------------
VBandSlider::VBandSlider()
{
    setSliderStyle(juce::Slider::LinearVertical);
    setTextBoxStyle(juce::Slider::NoTextBox, false, 0, 0);
    setColour(juce::Slider::backgroundColourId, Theme::knobTrack);
    setColour(juce::Slider::trackColourId, Theme::knobTrack);
    valueLabel.setJustificationType(juce::Justification::centred);
    valueLabel.setFont(boldFont(10.5f));
    valueLabel.setColour(juce::Label::textColourId, Theme::textNormal);
    // Lets clicks on the text pass through to whatever lies behind it.
    valueLabel.setInterceptsMouseClicks(false, false);
    nameLabel.setJustificationType(juce::Justification::centred);
    nameLabel.setFont(juce::Font(9.5f));
    nameLabel.setColour(juce::Label::textColourId, Theme::textDim);
    nameLabel.setInterceptsMouseClicks(false, false);
}

// The two labels are not children of the knob: the editor adds them to itself and places them in
// resized().
LabelledKnob::LabelledKnob(const ParamInfo& param) : EffectKnob(param)
{
    valueLabel.setJustificationType(juce::Justification::centred);
    valueLabel.setFont(boldFont(10.0f));
    valueLabel.setColour(juce::Label::textColourId, Theme::textNormal);
    valueLabel.setInterceptsMouseClicks(false, false);
    nameLabel.setJustificationType(juce::Justification::centred);
    nameLabel.setFont(juce::Font(9.0f));
    nameLabel.setColour(juce::Label::textColourId, Theme::textDim);
    nameLabel.setInterceptsMouseClicks(false, false);
}

// ---------------------------------------------------------------------------------------------------
MultibandCompEditor::MultibandCompEditor(InsertEffect& e) : graph(e), grMeter(e), outMeter(e), effect(e)
{
    graph.onChange = [this] { repaint(); };
    graph.onBandSelected = [this](int band) { selectBand(band); };
    // Screen readers skip the graph; the previous and next buttons offer band selection to them.
    graph.setAccessible(false);
    for (juce::Component* c :
         {(juce::Component*) &graph, (juce::Component*) &grMeter, (juce::Component*) &outMeter})
        addAndMakeVisible(c);

    prevButton.setTitle(Lang::tr("Previous band"));
    // Adding 3 is one step back among four bands without going negative: band 0 leads to 3.
    prevButton.onClick = [this] { selectBand((selectedBand + 3) % numBands); };
    addAndMakeVisible(prevButton);
    nextButton.setTitle(Lang::tr("Next band"));
    nextButton.onClick = [this] { selectBand((selectedBand + 1) % numBands); };
    addAndMakeVisible(nextButton);

    bandLabel.setJustificationType(juce::Justification::centred);
    bandLabel.setFont(boldFont(12.0f));
    addAndMakeVisible(bandLabel);

    // The button flips its own state before onClick runs, so the handler set in selectBand() reads
    // the new state and writes it.
    soloButton.setClickingTogglesState(true);
    soloButton.setButtonText(Lang::tr("SOLO"));
    addAndMakeVisible(soloButton);

    for (int k = 0; k < numFaders; ++k)
    {
        auto* s = sliders.add(new VBandSlider());
        addAndMakeVisible(s);
        addAndMakeVisible(s->valueLabel);
        addAndMakeVisible(s->nameLabel);
    }

    addMixOutputKnobs();
    selectBand(0);
    // This calls resized() at once, which indexes the faders and places the knobs, so both must
    // have been created by now.
    setSize(760, 460);
    // Set up last because its callback touches the faders, the solo button and both knobs.
    watch = std::make_unique<EffectWatch>(effect, [this] { refreshControls(); });
}

MultibandCompEditor::~MultibandCompEditor() = default;

juce::Colour MultibandCompEditor::bandColour(int band) noexcept
{
    return juce::Colour(bandColours[std::clamp(band, 0, numBands - 1)]);
}

// Returns the untranslated name; callers pass it through Lang::tr().
juce::String MultibandCompEditor::bandName(int band)
{
    return bandNames[std::clamp(band, 0, numBands - 1)];
}

void MultibandCompEditor::addMixOutputKnobs()
{
    // The order matters: refreshControls() takes knobs[0] as mix and knobs[1] as output.
    for (const int p : {(int) MultibandComp::mix, (int) MultibandComp::output})
    {
        const auto& info = effect.paramInfo(p);
        auto* k = knobs.add(new LabelledKnob(info));
        k->setValue(effect.getParam(p), juce::dontSendNotification);
        k->onValueChange = [this, k, p]
        {
            EffectEdit::write(effect, p, (float) k->getValue());
            k->valueLabel.setText(formatParamValue(effect.paramInfo(p), k->getValue()),
                                  juce::dontSendNotification);
        };
        k->valueLabel.setText(formatParamValue(info, effect.getParam(p)), juce::dontSendNotification);
        k->nameLabel.setText(Lang::tr(info.name).toUpperCase(), juce::dontSendNotification);
        addAndMakeVisible(k);
        addAndMakeVisible(k->valueLabel);
        addAndMakeVisible(k->nameLabel);
    }
}

// Points the shared controls at another band. It reads the effect and writes nothing to it, so
// switching bands leaves the sound unchanged.
void MultibandCompEditor::selectBand(int band)
{
    selectedBand = std::clamp(band, 0, numBands - 1);
    graph.selectedBand = selectedBand;
    const auto colour = bandColour(selectedBand);
    bandLabel.setText(Lang::tr("Band ") + juce::String(selectedBand + 1) + "  " +
                          Lang::tr(bandName(selectedBand)),
                      juce::dontSendNotification);
    bandLabel.setColour(juce::Label::textColourId, colour);

    for (int k = 0; k < numFaders; ++k)
    {
        auto& s = *sliders[k];
        const int p = MultibandComp::bandParam(selectedBand) + k;
        const auto& info = effect.paramInfo(p);
        s.paramIndex = p;
        s.setColour(juce::Slider::thumbColourId, colour);
        s.setColour(juce::Slider::trackColourId, colour.withAlpha((juce::uint8) 0x8c));
        // The old handler still writes to the previous band's parameter. It is dropped before the
        // range and value change, so that nothing done here can reach it.
        s.onValueChange = nullptr;
        s.setRange(info.min, info.max, 0.1);
        s.defaultValue = info.defaultValue;
        s.decimals = std::max(1, info.decimals);
        // Must follow setRange(), because a slider limits its value to the range in force and the
        // previous band's range could cut this one.
        s.setValue(effect.getParam(p), juce::dontSendNotification);
        // The parameter index is captured by value, which ties the handler to this band until the
        // next selectBand() replaces it.
        s.onValueChange = [this, &s, p]
        {
            EffectEdit::write(effect, p, (float) s.getValue());
            s.valueLabel.setText(formatParamValue(effect.paramInfo(p), s.getValue()),
                                 juce::dontSendNotification);
        };
        s.valueLabel.setText(formatParamValue(info, effect.getParam(p)), juce::dontSendNotification);
        s.nameLabel.setText(Lang::tr(faderNames[k]), juce::dontSendNotification);
    }

    const int soloParam = MultibandComp::bandParam(selectedBand) + MultibandComp::bandSolo;
    soloButton.setColour(juce::TextButton::buttonOnColourId, colour);
    soloButton.setColour(juce::TextButton::textColourOnId, Theme::bodyBg);
    soloButton.setToggleState(effect.getParam(soloParam) > 0.5f, juce::dontSendNotification);
    soloButton.onClick = [this, soloParam]
    { EffectEdit::write(effect, soloParam, soloButton.getToggleState() ? 1.0f : 0.0f); };
    // Redraws the panel outline in the new band's colour, and the graph with its new selection.
    repaint();
}

// Leaves a control alone if it already shows the value, as after the user's own edit.
// Notifications are off so that following the effect does not write back to it.
void MultibandCompEditor::refresh(juce::Slider& control, juce::Label& valueLabel, int paramIndex)
{
    const float v = effect.getParam(paramIndex);
    if (std::abs(v - (float) control.getValue()) > 0.0001f)
    {
        control.setValue(v, juce::dontSendNotification);
        valueLabel.setText(formatParamValue(effect.paramInfo(paramIndex), v), juce::dontSendNotification);
    }
}

void MultibandCompEditor::refreshControls()
{
    // A negative index marks a fader that is not bound to a parameter.
    for (auto* s : sliders)
        if (s->paramIndex >= 0)
            refresh(*s, s->valueLabel, s->paramIndex);
    soloButton.setToggleState(
        effect.getParam(MultibandComp::bandParam(selectedBand) + MultibandComp::bandSolo) > 0.5f,
        juce::dontSendNotification);
    refresh(*knobs[0], knobs[0]->valueLabel, MultibandComp::mix);
    refresh(*knobs[1], knobs[1]->valueLabel, MultibandComp::output);
}

void MultibandCompEditor::resized()
{
    // Takes space from the right first: meters, output section, then the graph and faders in what
    // is left. The std::min and max0 steps let parts shrink to nothing instead of getting negative
    // sizes. At 760 x 460 the meters are 70 wide, the output section 120 and the left part 542.
    const int w = getWidth(), h = getHeight();
    int W = max0(w - 16);
    const int H = max0(h - 16);

    const int mw = std::min(W, 70);
    W -= mw;
    // Half the height less 2 px, which with the 4 px gap below gives two equal meters: 220 + 4 +
    // 220 = 444.
    const int d = std::min(H, H / 2 - 2);
    grMeter.setBounds(W + 8, 8, mw, d);
    const int gap = std::min(H - d, 4);
    outMeter.setBounds(W + 8, d + gap + 8, mw, H - d - gap);

    W -= std::min(W, 6);
    const int cw = std::min(W, 120);
    W -= cw;
    outputSection = {W + 8, 8, cw, H};

    int y = 27;
    int m = max0(h - 38);
    for (auto* k : knobs)
    {
        int o = std::min(m, 71);
        const int kh = std::min(o, 46);
        // Centres the 44 px knob in the section less its 4 px sides: (120 - 8 - 44) / 2 = 34.
        // Without any inner width the same sum gives -22.
        const int q = cw > 8 ? (cw - 52) / 2 : -22;
        k->setBounds(W + 12 + q, y + (kh - 44) / 2, 44, 44);
        const int rest = o - kh;
        const int t = std::min(rest, 13);
        k->valueLabel.setBounds(W + 12, y + kh, max0(cw - 8), t);
        k->nameLabel.setBounds(W + 12, y + kh + t, max0(cw - 8), std::min(rest - t, 12));
        o += std::min(m - o, 4);
        y += o;
        m -= o;
    }

    const int f = W - std::min(W, 6);
    const int gh = std::min(H, 130);
    graph.setBounds(8, 8, f, gh);

    const int g2 = std::min(H - gh, 6);
    const int rowY = gh + g2 + 8;
    const int r1 = H - gh - g2;
    const int rh = std::min(r1, 24);
    const int bw = std::min(f, 24);
    prevButton.setBounds(8, rowY, bw, rh);
    const int nw = std::min(f - bw, 24);
    nextButton.setBounds(8 + f - nw, rowY, nw, rh);
    bandLabel.setBounds(8 + bw, rowY, f - bw - nw, rh);

    const int u = std::min(r1 - rh, 6);
    const int r2 = r1 - rh - u;
    const int sh = std::min(r2, 22);
    // The solo row is measured up from the bottom edge, and the fader names sit directly above it.
    soloButton.setBounds(8 + (f - 70) / 2, H + 8 - sh + (sh - 20) / 2, 70, 20);

    const int r3 = r2 - sh;
    const int vh = std::min(r3, 16);
    const int nh = std::min(r3 - vh, 14);
    const int yTop = gh + g2 + rh + u + 8;
    const int faderY = r3 < 16 ? H - sh + 10 : yTop + 18;
    // What remains after the value text, the name and 2 px of air on both sides of the fader: 256
    // - 16 - 14 - 4 = 222 at the default size.
    const int faderH = max0(r3 - vh - nh - 4);
    const int nameY = H + 8 - sh - nh;
    const int c5 = f / 5;
    int x = 8;
    for (int i = 0; i < numFaders; ++i)
    {
        // The last column takes the remainder of the division, so the columns fill the width
        // exactly: 542 gives four of 108 and one of 110.
        const int e = i == numFaders - 1 ? f - c5 * (numFaders - 1) : c5;
        auto& s = *sliders[i];
        s.valueLabel.setBounds(x, yTop, e, vh);
        s.nameLabel.setBounds(x, nameY, e, nh);
        // The extra pixel for an odd column width keeps the fader exactly centred.
        s.setBounds(x + e / 2 - 10, faderY, 20 + e % 2, faderH);
        x += e;
    }
}

void MultibandCompEditor::paint(juce::Graphics& g)
{
    g.fillAll(Theme::stripAreaBg);
    drawEffectSection(g, outputSection, Lang::tr("OUTPUT"), false);

    // These numbers repeat the layout in resized() and must change with it: 166 is the graph 130,
    // gap 6, band row 24 and gap 6; 202 is the meters 70, gap 6, output section 120 and gap 6.
    const int w0 = max0(getWidth() - 16), h = max0(getHeight() - 16);
    const juce::Rectangle<float> panel(8.0f, (float) (std::min(h, 166) + 8), (float) (w0 - std::min(w0, 202)),
                                       (float) (h - std::min(h, 166)));
    g.setColour(Theme::stripAreaBg);
    g.fillRoundedRectangle(panel, 7.0f);
    g.setColour(bandColour(selectedBand).withAlpha((juce::uint8) 0x80));
    // One pixel smaller than the fill, so that the outline's centre runs half a pixel inside the
    // panel's edge.
    g.drawRoundedRectangle(panel.withSizeKeepingCentre(std::max(panel.getWidth() - 1.0f, 0.0f),
                                                       std::max(panel.getHeight() - 1.0f, 0.0f)),
                           7.0f, 1.2f);
}
