#include "effects/editors/MultiDriveBandScreen.h"

#include "app/Lang.h"
#include "effects/framework/EffectEdit.h"
#include "effects/framework/InsertEffect.h"
#include "effects/time-pitch-colour/MultiDrive.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr juce::uint32 bandColours[MultiDrive::numBands] = {0xffd9a441, 0xffcf6d4a, 0xff4fb08f, 0xff5b9bd5};
const juce::Colour background{0xff0d0e10};
const juce::Colour gridLine{0xff1d1f22};
// The axis figures are small text: light enough to read on the dark screen.
const juce::Colour gridLabel{0xffa39f94};
const juce::Colour greyBand{0xff55534c};
const juce::Colour handleGold{0xffc8a96a};
const juce::Colour labelInk{0xffece6d8};
const juce::Colour border{0xff34332f};

juce::Font boldFont(float height)
{
    return juce::Font(height, juce::Font::bold);
}
} // namespace

juce::String formatCrossoverHz(float hz)
{
    if (hz >= 1000.0f)
        return juce::String(hz / 1000.0f, 2) + " kHz";
    return juce::String(juce::roundToInt(hz)) + " Hz";
}

// ---------------------------------------------------------------------------------------------------
BandScreen::HandleProxy::HandleProxy(BandScreen& s, int i)
    : A11y::ValueProxy(
          juce::String::fromUTF8(s.effect.paramInfo(i).name),
          Lang::tr("Crossover handle. Arrows move it, Shift + arrows move further, Return = type a "
                   "value, Delete = default."),
          A11y::ValueFns{
              .getValue = [&s, i] { return std::log2(std::max(s.crossover(i), 1.0f)); },
              .getText = [&s, i] { return formatCrossoverHz(s.crossover(i)); },
              .setValue = [&s, i](double v) { s.setCrossover(i, (float) std::pow(2.0, v)); },
              .minimum = std::log2(std::max(s.effect.paramInfo(i).min, 1.0f)),
              .maximum = std::log2(s.effect.paramInfo(i).max),
              .interval = 1.0 / 12.0,
          }),
      screen(s), index(i)
{
}

bool BandScreen::HandleProxy::keyPressed(const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();
    // Return, Delete and Backspace act here only without Shift, Ctrl or Alt; otherwise they go on
    // to the base class like other keys.
    const bool plain = !mods.isShiftDown() && !mods.isCtrlDown() && !mods.isAltDown();
    if (plain && key.isKeyCode(juce::KeyPress::returnKey))
    {
        screen.openEntry(index);
        return true;
    }
    if (plain && (key.isKeyCode(juce::KeyPress::deleteKey) || key.isKeyCode(juce::KeyPress::backspaceKey)))
    {
        // The default passes through the neighbour limits too, so with a neighbour close by the
        // handle can stop short of it.
        screen.setCrossover(index, screen.effect.paramInfo(index).defaultValue);
        return true;
    }
    return A11y::ValueProxy::keyPressed(key);
}

// ---------------------------------------------------------------------------------------------------
BandScreen::BandScreen(InsertEffect& e) : effect(e)
{
    setTitle(Lang::tr("Bands and crossovers"));
    setTooltip(
        Lang::tr("The four bands. Drag a gold handle to move a crossover. Double-click = type a value, "
                 "Alt + click = default."));
    for (int i = 0; i < numCrossovers; ++i)
    {
        // Crossover i is also parameter i: the effect's first three parameters must stay the
        // crossovers, low to high.
        const auto& info = effect.paramInfo(i);
        auto* fader = entryFaders.add(new EffectFader());
        fader->setRange(info.min, info.max, 1.0);
        fader->defaultValue = info.defaultValue;
        fader->decimals = 0;
        fader->setTitle(juce::String::fromUTF8(info.name));
        // Typed values take the same path as a drag, so the same limits apply. The raw pointer
        // stays valid because entryFaders owns the fader for as long as the screen lives.
        fader->onValueChange = [this, i, fader] { setCrossover(i, (float) fader->getValue()); };
        addChildComponent(fader);
        addAndMakeVisible(handleProxies.add(new HandleProxy(*this, i)));
    }
}

BandScreen::~BandScreen() = default;

float BandScreen::crossover(int i) const noexcept
{
    return effect.getParam(i);
}

float BandScreen::plotWidth() const noexcept
{
    return (float) std::max(getWidth() - 2, 0);
}

float BandScreen::plotHeight() const noexcept
{
    return (float) std::max(getHeight() - 2, 0);
}

// 20 Hz to 20 kHz is three decades, hence the division by 3. On a screen 880 pixels wide the plot
// is 878 wide, and 200 Hz, one decade up, lands at 1 + 878 / 3 = 293.7. The clamp holds values
// beyond the axis at its ends and keeps zero out of the logarithm.
float BandScreen::crossoverHzToX(float hz) const noexcept
{
    return 1.0f + plotWidth() * std::log10(std::clamp(hz, 20.0f, 20000.0f) / 20.0f) / 3.0f;
}

// Inverse of crossoverHzToX(): on a screen 880 pixels wide, x = 440 is t = 0.5, so 20 * 10^1.5 =
// 632 Hz. Positions outside the plot give the end frequencies; an empty plot gives 20 Hz instead
// of a division by zero.
float BandScreen::xToCrossoverHz(float x) const noexcept
{
    const float W = plotWidth();
    const float t = W > 0.0f ? std::clamp((x - 1.0f) / W, 0.0f, 1.0f) : 0.0f;
    return 20.0f * std::pow(10.0f, 3.0f * t);
}

juce::Colour BandScreen::bandColour(int band) noexcept
{
    return juce::Colour(bandColours[std::clamp(band, 0, MultiDrive::numBands - 1)]);
}

void BandScreen::setCrossover(int i, float hz)
{
    const auto& info = effect.paramInfo(i);
    float lo = info.min, hi = info.max;
    // The first handle has no lower neighbour and the last no upper one, so each takes just the
    // limits that exist; the test against 1 fits three crossovers.
    if (i >= 1)
        lo = std::max(lo, 1.2f * crossover(i - 1));
    if (i <= 1)
        hi = std::min(hi, crossover(i + 1) / 1.2f);
    // With neighbours at 150 and 3000 Hz, and a wider parameter range, the middle handle gets 180
    // to 2500, so a request for 100 becomes 180. If the neighbours leave no room and hi falls
    // below lo, lo wins; std::clamp would not allow that case.
    const float v = hz < lo ? lo : std::min(std::max(hi, lo), hz);
    EffectEdit::write(effect, i, std::clamp(std::nearbyint(v), info.min, info.max));
    repaint();
    layoutHandles();
    // The handler can be null, for example while the screen is not in a window.
    if (auto* handler = handleProxies[i]->getAccessibilityHandler())
        handler->notifyAccessibilityEvent(juce::AccessibilityEvent::valueChanged);
    if (onChange)
        onChange();
}

int BandScreen::handleAt(float x) const
{
    int best = -1;
    float bestDistance = 9.0f;
    for (int k = 0; k < numCrossovers; ++k)
    {
        const float d = std::abs(crossoverHzToX(crossover(k)) - x);
        if (d < bestDistance)
        {
            best = k;
            bestDistance = d;
        }
    }
    return best;
}

void BandScreen::layoutHandles()
{
    const int bottom = (int) (plotHeight() + 1.0f);
    for (int k = 0; k < numCrossovers; ++k)
        handleProxies[k]->setBounds((int) crossoverHzToX(crossover(k)) - 6, bottom - 46, 12, 20);
}

void BandScreen::openEntry(int i)
{
    auto& fader = *entryFaders[i];
    fader.setBounds((int) crossoverHzToX(crossover(i)) - 40, (int) (plotHeight() + 1.0f) - 62, 80, 14);
    // Silent, so that opening the box does not write the parameter through onValueChange.
    fader.setValue(crossover(i), juce::dontSendNotification);
    fader.openEntryBox();
}

void BandScreen::resized()
{
    layoutHandles();
}

void BandScreen::mouseMove(const juce::MouseEvent& e)
{
    const int k = handleAt(e.position.x);
    setMouseCursor(k >= 0 ? juce::MouseCursor::LeftRightResizeCursor : juce::MouseCursor::NormalCursor);
    if (k != hoverIndex)
    {
        hoverIndex = k;
        repaint();
    }
}

void BandScreen::mouseExit(const juce::MouseEvent&)
{
    hoverIndex = -1;
    repaint();
}

void BandScreen::mouseDown(const juce::MouseEvent& e)
{
    dragIndex = handleAt(e.position.x);
    if (dragIndex >= 0 && e.mods.isAltDown())
    {
        const int k = dragIndex;
        // Cleared before the reset, so that moving on with the button held does not drag the
        // handle off its default.
        dragIndex = -1;
        setCrossover(k, effect.paramInfo(k).defaultValue);
    }
}

void BandScreen::mouseDrag(const juce::MouseEvent& e)
{
    if (dragIndex >= 0)
        setCrossover(dragIndex, xToCrossoverHz(e.position.x));
}

void BandScreen::mouseUp(const juce::MouseEvent&)
{
    dragIndex = -1;
    repaint();
}

void BandScreen::mouseDoubleClick(const juce::MouseEvent& e)
{
    const int k = handleAt(e.position.x);
    // A double-click with Alt held is two resets, not a request to type.
    if (k >= 0 && !e.mods.isAltDown())
        openEntry(k);
}

void BandScreen::paint(juce::Graphics& g)
{
    const float W = plotWidth(), H = plotHeight();
    const float bottom = H + 1.0f;
    const float yb = bottom - 18.0f;
    g.setColour(background);
    g.fillRoundedRectangle(1.0f, 1.0f, W, H, 6.0f);

    g.setFont(juce::Font(10.0f));
    const std::pair<float, const char*> grid[] = {{50, "50"},   {100, "100"}, {200, "200"}, {500, "500"},
                                                  {1000, "1k"}, {2000, "2k"}, {5000, "5k"}, {10000, "10k"}};
    for (const auto& [f, text] : grid)
    {
        const int x = (int) crossoverHzToX(f);
        if (bottom - 16.0f > 19.0f)
        {
            g.setColour(gridLine);
            g.fillRect((float) x, 19.0f, 1.0f, bottom - 16.0f - 19.0f);
        }
        g.setColour(gridLabel);
        g.drawText(text,
                   juce::Rectangle<float>((float) x - 16.0f, (float) (int) bottom - 15.0f, 32.0f, 12.0f),
                   juce::Justification::centred, true);
    }

    // Band b spans edges[b] to edges[b + 1], and handle k sits on edges[k + 1].
    float edges[MultiDrive::numBands + 1] = {1.0f, crossoverHzToX(crossover(0)), crossoverHzToX(crossover(1)),
                                             crossoverHzToX(crossover(2)), W + 1.0f};
    bool anySolo = false;
    for (int b = 0; b < MultiDrive::numBands; ++b)
        anySolo = anySolo || effect.getParam(MultiDrive::bandParam(b, MultiDrive::solo)) > 0.5f;
    const char* const names[MultiDrive::numBands] = {"LOW", "LO-MID", "MID", "HIGH"};
    for (int b = 0; b < MultiDrive::numBands; ++b)
    {
        const bool muted = effect.getParam(MultiDrive::bandParam(b, MultiDrive::mute)) > 0.5f;
        const bool soloed = effect.getParam(MultiDrive::bandParam(b, MultiDrive::solo)) > 0.5f;
        // Mute beats solo: a band with both on is grey, yet its solo still greys the bands without
        // one.
        const auto colour = !muted && (!anySolo || soloed) ? bandColour(b) : greyBand;
        const float drive = effect.getParam(MultiDrive::bandParam(b, MultiDrive::drive));
        // Drive 0 still leaves 18 % of the height, and 36 or more gives all of it. With H = 154,
        // Drive 18 gives (0.5 * 0.82 + 0.18) * 114 = 67 pixels.
        const float A = (std::clamp(drive / 36.0f, 0.0f, 1.0f) * 0.82f + 0.18f) * (H - 40.0f);
        const float e0 = edges[b], e1 = edges[b + 1];
        juce::Path hill;
        hill.startNewSubPath(e0, yb);
        // sin(pi) rounds below zero in float, and a negative base has no real power.
        for (int j = 0; j <= 40; ++j)
            hill.lineTo(
                e0 + (e1 - e0) * (float) j / 40.0f,
                yb - std::pow(std::max(0.0f, std::sin(juce::MathConstants<float>::pi * (float) j / 40.0f)),
                              0.6f) *
                         A);
        // The path stays open: the fill closes it along the baseline by itself, while the stroke
        // follows the hill without drawing a line underneath.
        hill.lineTo(e1, yb);
        g.setColour(colour.withAlpha((juce::uint8) 0x29));
        g.fillPath(hill);
        g.setColour(colour);
        g.strokePath(hill,
                     juce::PathStrokeType(1.6f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
        g.setFont(boldFont(11.0f));
        g.drawText(Lang::tr(names[b]), juce::Rectangle<float>(e0, 5.0f, std::max(e1 - e0, 0.0f), 14.0f),
                   juce::Justification::centred, true);
    }

    for (int k = 0; k < numCrossovers; ++k)
    {
        const float x = edges[k + 1];
        const bool active = k == dragIndex || k == hoverIndex;
        g.setColour(handleGold.withAlpha((juce::uint8)(active ? 255 : 178)));
        if (yb > 19.0f)
            g.fillRect((float) (int) x, 19.0f, 1.0f, yb - 19.0f);
        g.fillRoundedRectangle(x - 6.0f, bottom - 46.0f, 12.0f, 20.0f, 2.0f);
        // Keeps the 68 pixel label inside the plot when its handle is near an edge: a handle at x
        // = 1 gets its label centred on 35, so the text starts at 1.
        const float lx = x < 35.0f ? 35.0f : std::min(W + 1.0f - 34.0f, x);
        g.setColour(labelInk);
        g.setFont(boldFont(11.0f));
        g.drawText(
            formatCrossoverHz(crossover(k)),
            juce::Rectangle<float>((float) (int) lx - 34.0f, (float) (int) bottom - 62.0f, 68.0f, 14.0f),
            juce::Justification::centred, true);
    }
    g.setColour(border);
    g.drawRoundedRectangle(1.0f, 1.0f, W, H, 6.0f, 1.0f);
}
