/*
 * Draws a linear slider as track, value fill, scale marks and cap, and works out where they lie.
 * The look-and-feel shortens the slider's travel at both ends, and getPositionOfValue then places
 * fill, marks and cap along that travel. Across the axis, trackCentre and capBounds make room for
 * marks when there are some. Both directions share the same steps with the axes swapped.
 */
#include "effects/layouts/LayoutFader.h"

#include "effects/framework/ui/EffectUi.h"
#include "effects/layouts/SkinLayers.h"

#include <algorithm>

LayoutFader::LayoutFader(const ParamInfo& param, bool isVertical, juce::Colour track, juce::Colour cap,
                         juce::Colour tick, juce::Colour accentColour,
                         std::vector<FaceEditor::Mark> faderMarks)
    : EffectKnob(param), vertical(isVertical), trackColour(track), capColour(cap), tickColour(tick),
      accent(accentColour), marks(std::move(faderMarks))
{
    // The look-and-feel keeps its own copy of the direction, which must be set before it is
    // installed because getSliderLayout picks the axis from it.
    laf.vertical = vertical;
    setSliderStyle(vertical ? juce::Slider::LinearVertical : juce::Slider::LinearHorizontal);
    setTextBoxStyle(juce::Slider::NoTextBox, false, 0, 0);
    setLookAndFeel(&laf);
}

LayoutFader::~LayoutFader()
{
    // The look-and-feel is a member and is destroyed before the base slider, so it must be
    // detached first.
    setLookAndFeel(nullptr);
}

LayoutFader::Laf::~Laf() = default;

// The default cap is 22 pixels long, so its half of 11 fits in the 13 kept free. A vertical fader
// 180 high travels from 13 to 167, and at the top its cap covers 2 to 24. Faders shorter than 26
// get a length of zero, not a negative one.
juce::Slider::SliderLayout LayoutFader::Laf::getSliderLayout(juce::Slider& slider)
{
    juce::Slider::SliderLayout layout;
    const int w = slider.getWidth(), h = slider.getHeight();
    layout.sliderBounds = vertical ? juce::Rectangle<int>(0, 13, std::max(w, 0), std::max(h - 26, 0))
                                   : juce::Rectangle<int>(13, 0, std::max(w - 26, 0), std::max(h, 0));
    return layout;
}

float LayoutFader::trackCentre() const
{
    const float cross = (float) (vertical ? getWidth() : getHeight());
    // Marks move the track off centre to leave room for ticks and text: in a width of 60 the
    // centre goes from 30 to 19.2.
    return cross * (marks.empty() ? 0.5f : 0.32f);
}

juce::Rectangle<float> LayoutFader::capBounds()
{
    const float cross = (float) (vertical ? getWidth() : getHeight());
    const float k = marks.empty() ? 0.9f : 0.62f;
    float w = vertical ? std::min(k * cross, 34.0f) : 22.0f;
    float h = vertical ? 22.0f : std::min(k * cross, 34.0f);
    // Zero means the default size; a positive capW or capH replaces it, even above the 34 pixel
    // limit.
    if (capW > 0.0f)
        w = capW;
    if (capH > 0.0f)
        h = capH;
    const float c = trackCentre(), pv = (float) getPositionOfValue(getValue());
    return vertical
               ? juce::Rectangle<float>(c - w / 2.0f, pv - h / 2.0f, std::max(w, 0.0f), std::max(h, 0.0f))
               : juce::Rectangle<float>(pv - w / 2.0f, c - h / 2.0f, std::max(w, 0.0f), std::max(h, 0.0f));
}

void LayoutFader::paint(juce::Graphics& g)
{
    const float W = (float) getWidth();
    const float tw = juce::jlimit(1.0f, 40.0f, trackWidth), e = tw / 2.0f, r = std::min(e, 3.5f);
    const float c = trackCentre();
    const auto& info = this->info();
    const float p0 = (float) getPositionOfValue(info.min), p1 = (float) getPositionOfValue(info.max);
    // A vertical slider has its maximum at the top, where the position is smaller, so the ends are
    // sorted before use.
    const float lo = std::min(p0, p1), hi = std::max(p0, p1);

    auto track = vertical ? juce::Rectangle<float>(c - e, lo - 3.0f, tw, std::max(hi - lo + 6.0f, 0.0f))
                          : juce::Rectangle<float>(lo - 3.0f, c - e, std::max(hi - lo + 6.0f, 0.0f), tw);
    g.setColour(trackColour);
    g.fillRoundedRectangle(track, r);
    g.setColour(juce::Colours::black.withAlpha(0.8f));
    g.drawRoundedRectangle(track, r, 1.0f);

    // The fill runs from the minimum end to the value: upward from hi when vertical, rightward
    // from lo when horizontal. A 7 pixel track has an inset of 1.5 and so a fill 4 wide; the
    // quarter limit keeps the fill of a 1 pixel track at 0.5.
    const float inset = std::min(tw * 0.25f, 1.5f), pv = (float) getPositionOfValue(getValue());
    const auto fill =
        vertical ? juce::Rectangle<float>(c - e + inset, pv, tw - 2.0f * inset, std::max(hi - pv, 0.0f))
                 : juce::Rectangle<float>(lo, c - e + inset, std::max(pv - lo, 0.0f), tw - 2.0f * inset);
    g.setColour(accent.withAlpha(0.85f));
    // The radius is held to half the shorter side, since the fill shrinks to nothing at the
    // minimum.
    g.fillRoundedRectangle(fill, std::min({fill.getWidth() / 2.0f, fill.getHeight() / 2.0f, 2.0f}));

    if (!marks.empty())
    {
        g.setColour(tickColour);
        g.setFont(10.0f);
        for (const auto& mark : marks)
        {
            // Cut to a whole pixel, and used for both the tick and its text so they stay aligned.
            const float p = (float) (int) getPositionOfValue(mark.value);
            if (vertical)
            {
                g.drawLine(c + e + 8.0f, p, c + e + 14.0f, p, 1.0f);
                g.drawText(mark.text,
                           juce::Rectangle<float>(c + e + 16.0f, p - 7.0f, W - (c + e + 16.0f), 14.0f),
                           juce::Justification::centredLeft, true);
            }
            else
            {
                g.drawLine(p, c + e + 8.0f, p, c + e + 14.0f, 1.0f);
                g.drawText(mark.text, juce::Rectangle<float>(p - 24.0f, c + e + 16.0f, 48.0f, 12.0f),
                           juce::Justification::centred, true);
            }
        }
    }

    const auto cap = capBounds();
    if (skin.getDynamicObject() != nullptr)
    {
        // A skin replaces just the cap; track, fill and marks are already drawn. A fader has no on
        // state, so the first flag is false.
        SkinLayers::paintSkinLayers(g, skin, cap, 0.0f, {false, isMouseButtonDown(), isMouseOver(false)}, {});
        return;
    }
    g.setColour(juce::Colours::black.withAlpha(0.5f));
    g.fillRoundedRectangle(cap.translated(1.5f, 3.0f), 4.0f);
    g.setGradientFill({brightenedBy(capColour, 0.4f), cap.getTopLeft(), darkenedBy(capColour, 0.55f),
                       cap.getBottomRight(), false});
    g.fillRoundedRectangle(cap, 4.0f);
    g.setColour(juce::Colours::black.withAlpha(0.7f));
    g.drawRoundedRectangle(cap, 4.0f, 1.0f);
    g.setColour(juce::Colours::white.withAlpha(0.9f));
    // The grip line crosses the cap at right angles to the travel and marks the exact value
    // position.
    if (vertical)
        g.fillRect(cap.getX() + 4.0f, cap.getY() + cap.getHeight() / 2.0f - 1.0f, cap.getWidth() - 8.0f,
                   2.0f);
    else
        g.fillRect(cap.getX() + cap.getWidth() / 2.0f - 1.0f, cap.getY() + 4.0f, 2.0f,
                   cap.getHeight() - 8.0f);
}
