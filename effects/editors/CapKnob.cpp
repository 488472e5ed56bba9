/*
 * Draws the Channel Strip's knobs and the scales printed around them. The knob's pointer and the
 * scale's labels both turn a value into an angle with the knob's own value-to-proportion mapping,
 * spread over -150 to 150 degrees. A label therefore stands where the pointer aims at that value,
 * even on a skewed range. stripScaleMarks() supplies the marks by parameter position, and a
 * CapKnobCell ties one knob to its scale.
 */
#include "effects/editors/CapKnob.h"

#include "app/Theme.h"

#include <cmath>

CapKnob::CapKnob(const ParamInfo& param, juce::Colour cap) : EffectKnob(param), capColour(cap) {}

CapKnob::~CapKnob() = default;

juce::Colour CapKnob::pointerColourFor(juce::Colour cap) noexcept
{
    const float r = cap.getFloatRed(), g = cap.getFloatGreen(), b = cap.getFloatBlue();
    // Weights the channels by how bright they look, green most. Pure green gives about 0.83 and a
    // dark pointer; pure red (0.49) and pure blue (0.26) get a white one.
    const float brightness = std::sqrt(0.241f * r * r + 0.691f * g * g + 0.068f * b * b);
    return brightness > 0.55f ? juce::Colour(0xff1b1b1d) : juce::Colours::white;
}

juce::Colour CapKnob::disabledCap(juce::Colour cap) noexcept
{
    // Keeps 30 % of the saturation, then divides each channel by 1.4, so 210 becomes 150. Alpha is
    // left as it was.
    const auto grey = cap.withMultipliedSaturation(0.3f);
    const auto darken = [](juce::uint8 c) { return (juce::uint8) juce::roundToInt(c / 1.4f); };
    return juce::Colour(darken(grey.getRed()), darken(grey.getGreen()), darken(grey.getBlue()),
                        grey.getAlpha());
}

void CapKnob::paint(juce::Graphics& g)
{
    // One pixel less than the size leaves half a pixel around the circle for smooth edges: a 41 px
    // square gives r = 20 about 20.5. jmax keeps a component without size from giving a negative
    // radius.
    const float d = (float) juce::jmax(getHeight() - 1, 0);
    const float e = (float) juce::jmax(getWidth() - 1, 0);
    const float r = juce::jmin(d, e) / 2.0f;
    const float cx = e / 2.0f + 0.5f, cy = d / 2.0f + 0.5f;

    g.setColour(juce::Colour(0xff0b0b0d));
    g.fillEllipse(cx - r, cy - r, 2.0f * r, 2.0f * r);
    const float inner = juce::jmax(r - 1.5f, 0.0f);
    g.setColour(isEnabled() ? capColour : disabledCap(capColour));
    g.fillEllipse(cx - inner, cy - inner, 2.0f * inner, 2.0f * inner);

    // 0 points to -150 degrees, 0.5 straight up and 1 to 150. The same formula is in
    // ScaleMarks::labelBox(); change both or the labels no longer match the pointer.
    const double p = juce::jlimit(0.0, 1.0, valueToProportionOfLength(getValue()));
    const float a = juce::degreesToRadians((float) (p * 300.0 - 150.0));
    const auto along = [&](float radius)
    { return juce::Point<float>(cx + radius * std::sin(a), cy - radius * std::cos(a)); };
    // The pointer runs from 0.3 r to 2.5 px inside the edge. At a radius of 2.5 or less its outer
    // end would reach or pass the centre, so it is left out.
    if (r > 2.5f)
    {
        g.setColour(pointerColourFor(capColour));
        g.drawLine(juce::Line<float>(along(0.3f * r), along(r - 2.5f)), 2.2f);
    }
    if (hasKeyboardFocus(false))
    {
        g.setColour(Theme::selection);
        g.drawEllipse(cx - r, cy - r, 2.0f * r, 2.0f * r, 1.0f);
    }
}

// Only a pointer to the knob is kept, so the knob must outlive the scale.
ScaleMarks::ScaleMarks(EffectKnob& k, std::vector<Mark> m) : knob(&k), markList(std::move(m))
{
    setInterceptsMouseClicks(false, false);
    setAccessible(false);
}

juce::Rectangle<float> ScaleMarks::labelBox(const Mark& mark) const
{
    const float cx = getWidth() / 2.0f, cy = getHeight() / 2.0f;
    const double p = juce::jlimit(0.0, 1.0, knob->valueToProportionOfLength(mark.value));
    const float a = juce::degreesToRadians((float) (p * 300.0 - 150.0));
    // Centres the box on an ellipse 29 px wide and 25 px high from the middle, lower than wide as
    // the labels are wider than tall. A mark at half travel gets its box at cx - 14, cy - 30.
    // Marks beyond the knob's range are clamped to an end of the scale.
    return {cx + 29.0f * std::sin(a) - 14.0f, cy - 25.0f * std::cos(a) - 5.0f, 28.0f, 10.0f};
}

void ScaleMarks::paint(juce::Graphics& g)
{
    g.setFont(juce::Font(8.0f));
    g.setColour(juce::Colour(0xff9b9da3));
    for (const auto& mark : markList)
        g.drawText(juce::String::fromUTF8(mark.label), labelBox(mark), juce::Justification::centred, false);
}

CapKnobCell::CapKnobCell(const ParamInfo& param, juce::Colour cap, std::vector<ScaleMarks::Mark> marks)
    : knob(param, cap), scale(knob, std::move(marks))
{
}

std::vector<ScaleMarks::Mark> stripScaleMarks(int paramIndex)
{
    // Channel Strip parameter positions; a bare number is its own label.
    switch (paramIndex)
    {
        case 0:  // Trim
        case 28: // Out Trim
            return {{-24, "-24"}, {-12, "-12"}, {0, "0"}, {12, "+12"}, {24, "+24"}};
        case 2: // HPF
            // 632 is about the geometric mean of 20 and 20000, printed as a rounded 630. The
            // lowest stop reads "OFF" here, and the highest does for the LPF below.
            return {{20, "OFF"}, {100, "100"}, {632, "630"}, {4000, "4k"}, {20000, "20k"}};
        case 3: // LPF
            return {{20, "20"}, {100, "100"}, {632, "630"}, {4000, "4k"}, {20000, "OFF"}};
        case 5: // Exp Thresh
            return {{-80, "-80"}, {-50, "-50"}, {-30, "-30"}, {-15, "-15"}, {0, "0"}};
        case 6: // Exp Range
            return {{0, "0"}, {15, "15"}, {30, "30"}, {45, "45"}, {60, "60"}};
        case 7: // Exp Release
            return {{10, "10"}, {50, "50"}, {300, "300"}, {1000, "1s"}, {2000, "2s"}};
        case 9: // Comp Thresh
            return {{-60, "-60"}, {-40, "-40"}, {-24, "-24"}, {-12, "-12"}, {0, "0"}};
        case 10: // Comp Attack
            return {{0.1, ".1"}, {1, "1"}, {10, "10"}, {50, "50"}, {200, "200"}};
        case 11: // Comp Release
            return {{5, "5"}, {50, "50"}, {300, "300"}, {1000, "1s"}, {2000, "2s"}};
        case 12: // Comp Makeup
        case 46: // Des Range
            return {{0, "0"}, {6, "6"}, {12, "12"}, {18, "18"}, {24, "24"}};
        case 13: // LF, LMF, HMF and HF Gain
        case 16:
        case 19:
        case 22:
            return {{-18, "-18"}, {-9, "-9"}, {0, "0"}, {9, "+9"}, {18, "+18"}};
        case 14: // LF Freq
            return {{20, "20"}, {50, "50"}, {100, "100"}, {200, "200"}, {400, "400"}};
        case 17: // LMF Freq
            return {{200, ".2k"}, {500, ".5k"}, {1000, "1k"}, {1500, "1.5k"}, {2500, "2.5k"}};
        case 18: // LMF Q, HMF Q
        case 21:
            return {{0.3, ".3"}, {0.5, ".5"}, {1, "1"}, {3, "3"}, {8, "8"}};
        case 20: // HMF Freq
            return {{600, ".6k"}, {1500, "1.5k"}, {3000, "3k"}, {5000, "5k"}, {8000, "8k"}};
        case 23: // HF Freq
            return {{2000, "2k"}, {4000, "4k"}, {6000, "6k"}, {12000, "12k"}, {20000, "20k"}};
        case 26: // Lim Ceiling
            return {{-12, "-12"}, {-9, "-9"}, {-6, "-6"}, {-3, "-3"}, {0, "0"}};
        case 27: // Lim Release
            return {{10, "10"}, {50, "50"}, {100, "100"}, {250, "250"}, {500, "500"}};
        case 38: // Dns Amount
            return {{0, "0"}, {25, "25"}, {50, "50"}, {75, "75"}, {100, "100"}};
        case 39: // Dns Range
            return {{0, "0"}, {10, "10"}, {20, "20"}, {30, "30"}, {40, "40"}};
        case 40: // Dns Attack
            return {{1, "1"}, {5, "5"}, {20, "20"}, {50, "50"}, {200, "200"}};
        case 41: // Dns Release
            return {{20, "20"}, {100, "100"}, {250, "250"}, {1000, "1s"}, {2000, "2s"}};
        case 44: // Des Freq
            return {{2000, "2k"}, {4000, "4k"}, {6500, "6.5k"}, {9000, "9k"}, {12000, "12k"}};
        case 45: // Des Thresh
            return {{-60, "-60"}, {-45, "-45"}, {-30, "-30"}, {-15, "-15"}, {0, "0"}};
        case 49: // Exp Attack
            return {{0.1, ".1"}, {1, "1"}, {10, "10"}, {50, "50"}, {100, "100"}};
        default:
            // An empty list makes ScaleMarks draw nothing, so a position without a scale needs no
            // special case.
            return {};
    }
}
