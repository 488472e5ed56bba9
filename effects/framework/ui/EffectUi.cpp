/*
 * Turns effect names, parameter values and levels into the texts, colours, fonts and shapes that
 * effect editors draw. The lookups ask EffectRegistry and fall back when the type or its field is
 * missing; the menu group and the category colour both rest on effectCategory. Section boxes get
 * their title font from the same measurement that sectionTitleWidth gives, and a choice picture is
 * built only where choiceStyle answers 2. Nothing is kept between calls.
 */
#include "effects/framework/ui/EffectUi.h"

#include "app/Lang.h"
#include "app/TessaroLookAndFeel.h"
#include "app/Theme.h"
#include "effects/framework/EffectRegistry.h"
#include "effects/framework/ui/FormatParamNumber.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace
{
constexpr juce::uint32 defaultAccent = 0xff40c040;
constexpr juce::uint32 highlightGold = 0xfff0b44a;

bool inList(const juce::String& name, std::initializer_list<const char*> list)
{
    for (auto* n : list)
        if (name == n)
            return true;
    return false;
}

juce::uint8 channelTowardsWhite(juce::uint8 c, float amount) noexcept
{
    // Divides the distance to white: 100 with amount 0.1 gives 255 - 155 / 1.1 = 114.09, stored as
    // 114. Amount 0 leaves the channel unchanged.
    return (juce::uint8) juce::jlimit(0.0f, 255.0f, 255.0f - (255.0f - (float) c) / (1.0f + amount));
}
} // namespace

juce::Colour brightenedBy(juce::Colour c, float amount) noexcept
{
    return juce::Colour(channelTowardsWhite(c.getRed(), amount), channelTowardsWhite(c.getGreen(), amount),
                        channelTowardsWhite(c.getBlue(), amount), c.getAlpha());
}

juce::Colour darkenedBy(juce::Colour c, float amount) noexcept
{
    auto ch = [amount](juce::uint8 v)
    { return (juce::uint8) juce::jlimit(0.0f, 255.0f, (float) v / (1.0f + amount)); };
    return juce::Colour(ch(c.getRed()), ch(c.getGreen()), ch(c.getBlue()), c.getAlpha());
}

namespace EffectUi
{
PicturePill::PicturePill(const juce::String& text, juce::Path p, juce::Colour a)
    : juce::Button(text), picture(std::move(p)), accent(a)
{
}

PicturePill::~PicturePill() = default;

void PicturePill::paintButton(juce::Graphics& g, bool highlighted, bool down)
{
    const int W = getWidth(), H = getHeight();
    const bool on = getToggleState();
    const juce::Rectangle<float> area(0.5f, 0.5f, (float) juce::jmax(W - 1, 0), (float) juce::jmax(H - 1, 0));

    const juce::Colour offFill(highlighted ? 0xff424248 : 0xff33333a);
    g.setColour(on ? juce::Colour(0xff33333a).interpolatedWith(accent, 0.3f) : offFill);
    g.fillRoundedRectangle(area, 6.0f);
    g.setColour(on ? accent : Theme::buttonBorder);
    g.drawRoundedRectangle(area, 6.0f, 1.0f);

    if (!picture.isEmpty())
    {
        // The picture keeps 8 pixels free at each side and 5 above, and leaves 5 plus 13 for the
        // text below. An 80 by 50 button gives 63 by 26, so the picture ends at 31.5 and the text
        // row starts at 35.
        const float sw = (float) juce::jmax(W - 1 - 16, 0);
        const float sh = (float) juce::jmax(juce::jmax(H - 1 - 10, 0) - 13, 0);
        auto path = picture;
        path.applyTransform(juce::AffineTransform::scale(sw, sh).translated(8.5f, 5.5f));
        g.setColour(accent.withAlpha(on ? 0.45f : 0.25f));
        g.fillPath(path);
        g.setColour(accent.withAlpha(on ? 1.0f : 0.6f));
        g.strokePath(path, juce::PathStrokeType(1.2f));
    }

    g.setColour(on ? Theme::textBright : Theme::textNormal);
    g.setFont(TessaroLookAndFeel::uiFont("Semibold", 10.0f));
    g.drawText(getButtonText(), 0, (int) std::round(H - 1 + 0.5f - 15.0f), W - 1, 15,
               juce::Justification::centred, false);

    if (down)
    {
        // Drawn last so that it darkens picture and text alike. The cast picks the withAlpha
        // overload for 0..255 instead of 0..1.
        g.setColour(juce::Colours::black.withAlpha((juce::uint8) 0x26));
        g.fillRoundedRectangle(area, 6.0f);
    }
}
} // namespace EffectUi

juce::Colour accentColourFor(const juce::Component& component)
{
    for (auto* c = component.getParentComponent(); c != nullptr; c = c->getParentComponent())
        if (auto* source = dynamic_cast<EffectUi::AccentSource*>(c))
            return source->accentColour();
    return juce::Colour(defaultAccent);
}

juce::String effectCategory(const juce::String& name)
{
    const auto* type = EffectRegistry::findNamed(name);
    if (type != nullptr && type->category != nullptr)
        return type->category;
    return Lang::tr("Utility");
}

juce::String effectMenuGroup(const juce::String& name)
{
    const auto* type = EffectRegistry::findNamed(name);
    if (type != nullptr && type->menuGroup != nullptr)
        return type->menuGroup;
    return effectCategory(name);
}

juce::StringArray effectMenuSections()
{
    std::vector<juce::String> names{"Dynamics", "Cleanup", "Equaliser", "Time and space", "Modulation",
                                    "Pitch",    "Colour",  "Imaging",   "Metering",       "Utility"};
    // Only the order depends on the translations; the names returned stay untranslated. Equal
    // translations keep the order listed above.
    std::stable_sort(names.begin(), names.end(),
                     [](const juce::String& a, const juce::String& b)
                     { return Lang::tr(a).compareIgnoreCase(Lang::tr(b)) < 0; });
    juce::StringArray result;
    for (auto& n : names)
        result.add(n);
    return result;
}

juce::Colour effectCategoryColour(const juce::String& name)
{
    const auto category = effectCategory(name);
    if (category == "Dynamics")
        return Theme::accDynamics;
    if (category == "Equaliser")
        return Theme::accEq;
    if (category == "Time and space")
        return Theme::accTime;
    if (category == "Modulation")
        return Theme::accModulation;
    if (category == "Pitch")
        return Theme::accPitch;
    if (category == "Colour")
        return Theme::accColour;
    return Theme::accUtility;
}

juce::Font sectionTitleFont()
{
    return TessaroLookAndFeel::uiFont("Bold", 9.5f).withExtraKerningFactor(0.18f);
}

int sectionTitleWidth(const juce::String& title)
{
    // The 14 covers the 10 pixels by which drawEffectSection indents the title, and 4 more.
    return (int) std::ceil(sectionTitleFont().getStringWidthFloat(title.toUpperCase())) + 14;
}

juce::Font fittedSectionTitleFont(const juce::String& title, int w)
{
    auto font = sectionTitleFont();
    // sectionTitleWidth already holds 14, so the full spacing stays only from 28 pixels beyond the
    // text: a title of 100 pixels keeps it in a box of 128 and is tightened in one of 127.
    if (w - 14 < sectionTitleWidth(title))
    {
        font = font.withExtraKerningFactor(0.04f);
        const float width = font.getStringWidthFloat(title.toUpperCase());
        // The height shrinks in proportion from the 9.5 set in sectionTitleFont, so the two
        // numbers belong together. A tightened title of 120 pixels in a box of 114 gets 100 * 9.5
        // / 120 = 7.9. At the floor of 6.5 it may still be too wide.
        if (width > (float) (w - 14) && width > 0.0f)
            font = font.withHeight(juce::jmax((float) (w - 14) * 9.5f / width, 6.5f));
    }
    return font;
}

void drawEffectSection(juce::Graphics& g, juce::Rectangle<int> r, const juce::String& title, bool highlighted)
{
    const float x = (float) r.getX(), y = (float) r.getY(), w = (float) r.getWidth(),
                h = (float) r.getHeight();
    auto c = Theme::sectionBg;
    if (highlighted)
        c = c.interpolatedWith(juce::Colour(highlightGold), 0.035f);

    g.setGradientFill(
        juce::ColourGradient(brightenedBy(c, 0.1f), 0.0f, y, darkenedBy(c, 0.12f), 0.0f, y + h, false));
    g.fillRoundedRectangle(r.toFloat(), 8.0f);

    g.setColour(juce::Colours::white.withAlpha((juce::uint8) 0x12));
    g.drawLine(x + 8.0f, y + 1.0f, x + w - 8.0f, y + 1.0f, 1.0f);

    g.setColour(highlighted ? Theme::sectionBorder.interpolatedWith(juce::Colour(highlightGold), 0.55f)
                            : juce::Colours::black.withAlpha((juce::uint8) 0x8c));
    g.drawRoundedRectangle(x + 0.5f, y + 0.5f, juce::jmax(w - 1.0f, 0.0f), juce::jmax(h - 1.0f, 0.0f), 8.0f,
                           1.0f);

    g.setColour(highlighted ? juce::Colour(highlightGold) : brightenedBy(Theme::textDim, 0.25f));
    g.setFont(fittedSectionTitleFont(title, r.getWidth()));
    const int titleHeight = juce::jmax(0, r.getHeight() < 16 ? r.getHeight() - 3 : 13);
    g.drawText(title.toUpperCase(), r.getX() + 10, r.getY() + 3, r.getWidth() >= 11 ? r.getWidth() - 10 : 0,
               titleHeight, juce::Justification::centredLeft, false);
}

float dbToMeterFraction(float db) noexcept
{
    static constexpr float points[][2] = {{-60.0f, 0.0f},  {-50.0f, 0.05f}, {-40.0f, 0.11f}, {-30.0f, 0.22f},
                                          {-20.0f, 0.42f}, {-15.0f, 0.54f}, {-10.0f, 0.65f}, {-6.0f, 0.77f},
                                          {-3.0f, 0.88f},  {0.0f, 1.0f}};
    // The negated comparison also sends NaN to 0, since comparing with NaN is false.
    if (!(db > -60.0f))
        return 0.0f;
    db = juce::jmin(db, 0.0f);
    // Interpolates in the first segment whose end is not below the level, so the points must stay
    // in ascending order of dB. For -25 the segment runs from -30 to -20, t is 0.5 and the result
    // 0.22 + 0.5 * 0.2 = 0.32.
    for (size_t i = 1; i < std::size(points); ++i)
        if (db <= points[i][0])
        {
            const float t = (db - points[i - 1][0]) / (points[i][0] - points[i - 1][0]);
            return points[i - 1][1] + t * (points[i][1] - points[i - 1][1]);
        }
    return 1.0f;
}

juce::String formatParamValue(const ParamInfo& param, double value)
{
    if (param.choices != nullptr)
    {
        juce::StringArray names;
        names.addTokens(juce::String::fromUTF8(param.choices), "|", "");
        if (names.isEmpty())
            return {};
        // Rounded, then clamped: with three choices 2.6 becomes 3 and then index 2. An empty list
        // has to be gone by here, as the upper limit would be -1.
        const int index = juce::jlimit(0, names.size() - 1, (int) std::lround(value));
        return names[index];
    }
    const juce::String unit = juce::String::fromUTF8(param.unit);
    const juce::String name = juce::String::fromUTF8(param.name);
    // "Off" needs a listed name, the unit dB, a minimum of -79.5 or lower and a value within 0.05
    // of that minimum. With a minimum of -80, -79.96 gives "Off" while -79.9 is shown as a number.
    if (unit == "dB" && param.min <= -79.5f && value <= param.min + 0.05 &&
        inList(name, {"Noise", "Hiss", "Rumble", "Hum", "Tick"}))
        return Lang::tr("Off");
    const auto number = formatParamNumber(value, param.decimals);
    if (unit.isEmpty())
        return number;
    if (unit == ":1")
        return number + ":1";
    return number + " " + unit;
}

int choiceStyle(int typeId, const juce::String& name)
{
    // Tested before the lookup, so this name gets text pills even for an unknown type.
    if (name == "Live Mode")
        return 1;
    const auto* type = EffectRegistry::find(typeId);
    if (type == nullptr)
        return 0;
    if (type->picturePills != nullptr && name == type->picturePills)
        return 2;
    if (type->textPills != nullptr && juce::StringArray::fromTokens(type->textPills, "|", "").contains(name))
        return 1;
    return 0;
}

juce::Path shapePicture(int typeId, const juce::String& name, int index)
{
    juce::Path p;
    if (choiceStyle(typeId, name) != 2)
        return p;
    // The area under a flat, falling or rising decay envelope.
    p.startNewSubPath(0.0f, 1.0f);
    for (int k = 0; k <= 24; ++k)
    {
        const float t = (float) k / 24.0f;
        // Index 0 is flat, 1 falls and any other rises from 0.15 to 1. The height is turned over
        // because y runs downwards: for index 1 at t = 0.5, v is 0.354 and the point is (0.46,
        // 0.646).
        const float v = index == 0 ? 0.85f : index == 1 ? std::pow(1.0f - t, 1.5f) : 0.85f * t * t + 0.15f;
        p.lineTo(0.92f * t, 1.0f - v);
    }
    p.lineTo(0.92f, 1.0f);
    p.closeSubPath();
    return p;
}

bool isHighlightedSection(int typeId, const juce::String& title)
{
    // Only the title is upper-cased here, so highlightedSection has to be stored in upper case to
    // match.
    const auto* type = EffectRegistry::find(typeId);
    return type != nullptr && type->highlightedSection != nullptr &&
           title.toUpperCase() == type->highlightedSection;
}
