/*
 * Draws a small preview of a band's saturation curve and lets the user change the style by mouse,
 * keyboard or stepping. The style lives in the effect's parameter and not here: painting, menu
 * ticks and names read it back through styleIndex(). The menu and stepStyle() both end in
 * chooseStyle(), which writes the parameter, announces the new style, repaints and then calls
 * onChange.
 */
#include "effects/editors/MultiDriveStyleScreen.h"

#include "app/A11y.h"
#include "app/Lang.h"
#include "app/GoldStyle.h"
#include "effects/editors/MultiDriveBandScreen.h"
#include "effects/framework/EffectEdit.h"
#include "effects/framework/InsertEffect.h"
#include "effects/time-pitch-colour/MultiDrive.h"

#include <algorithm>
#include <cmath>

namespace
{
const char* const bandNames[MultiDrive::numBands] = {"Low", "Lo-Mid", "Mid", "High"};
const juce::Colour handleGold{0xffc8a96a};
} // namespace

StyleScreen::StyleScreen(InsertEffect& e, int b) : band(b), effect(e)
{
    setTitle(bandName() + Lang::tr(" style"));
    setTooltip(
        Lang::tr("The saturation style of this band and its curve at the current Drive. Click for the list "
                 "of styles."));
    setWantsKeyboardFocus(true);
    setMouseCursor(juce::MouseCursor::PointingHandCursor);
}

StyleScreen::~StyleScreen() = default;

juce::String StyleScreen::bandName() const
{
    return Lang::tr(bandNames[std::clamp(band, 0, MultiDrive::numBands - 1)]);
}

int StyleScreen::styleParam() const noexcept
{
    return MultiDrive::bandParam(band, MultiDrive::style);
}

juce::StringArray StyleScreen::choices() const
{
    return juce::StringArray::fromTokens(juce::String::fromUTF8(effect.paramInfo(styleParam()).choices), "|",
                                         {});
}

int StyleScreen::styleIndex() const noexcept
{
    // The parameter is a float, so it is rounded first: 0.6 gives style 1. The clamp then keeps
    // the index between 0 and numStyles - 1.
    return std::clamp((int) std::lround(effect.getParam(styleParam())), 0, MultiDrive::numStyles - 1);
}

juce::String StyleScreen::styleName() const
{
    return Lang::tr(choices()[styleIndex()]);
}

void StyleScreen::chooseStyle(int index)
{
    // The write comes first because styleName() reads the effect; announced earlier, the name
    // would be the old one.
    EffectEdit::write(effect, styleParam(), (float) index);
    A11y::announce(*this, getTitle() + " " + styleName(), false);
    repaint();
    if (onChange)
        onChange();
}

void StyleScreen::showMenu()
{
    juce::PopupMenu menu;
    const auto names = choices();
    for (int i = 0; i < names.size(); ++i)
        menu.addItem(i + 1, Lang::tr(names[i]), true, i == styleIndex());
    // The menu answers later, when this component may be gone, so the callback holds a weak
    // pointer. A dismissed menu answers 0, which is why the item ids start at 1.
    juce::Component::SafePointer<StyleScreen> weak(this);
    menu.showMenuAsync(juce::PopupMenu::Options().withTargetComponent(this),
                       [weak](int result)
                       {
                           if (auto* screen = weak.getComponent(); screen != nullptr && result > 0)
                               screen->chooseStyle(result - 1);
                       });
}

void StyleScreen::stepStyle(int delta)
{
    const int n = choices().size();
    if (n == 0)
        return;
    // The remainder of a negative number is negative in C++, so n is added before the second
    // remainder: with 8 styles, stepping by -1 from 0 gives -1, then 7.
    chooseStyle((n + (styleIndex() + delta) % n) % n);
}

std::vector<float> StyleScreen::curvePoints() const
{
    const float drive = effect.getParam(MultiDrive::bandParam(band, MultiDrive::drive));
    // Drive is in dB: 20 gives a gain of 10. From -100 down the gain is exactly 0.
    const float gain = drive <= -100.0f ? 0.0f : std::pow(10.0f, drive / 20.0f);
    const int s = styleIndex();
    std::vector<float> y(97);
    for (int i = 0; i <= 96; ++i)
    {
        const float t = 2.0f * (float) i / 96.0f - 1.0f;
        if (s == MultiDrive::bitCrush)
        {
            // This style is a staircase with no gain applied, and more Drive means coarser steps:
            // Drive 0 gives 2^3 = 8 levels per unit of t, 18 gives 4 and 36 gives 2. The clamp
            // holds the exponent between 1 and 11.
            const float levels = std::pow(2.0f, std::clamp(3.0f - 2.0f * drive / 36.0f, 1.0f, 11.0f));
            y[(size_t) i] = std::round(levels * t) / levels;
        }
        else
            y[(size_t) i] = driveCurve(s, t * gain);
    }
    return y;
}

void StyleScreen::paint(juce::Graphics& g)
{
    const float W = (float) std::max(getWidth() - 1, 0), H = (float) std::max(getHeight() - 1, 0);
    const float gw = std::max(W - 20.0f, 0.0f), gh = std::max(H - 12.0f, 0.0f);
    g.setColour(juce::Colour(0xff0d0e10));
    g.fillRoundedRectangle(0.5f, 0.5f, W, H, 4.0f);
    g.setColour(hasKeyboardFocus(false) ? handleGold : juce::Colour(0xff34332f));
    g.drawRoundedRectangle(0.5f, 0.5f, W, H, 4.0f, 1.0f);

    g.setColour(juce::Colour(0xff1d1f22));
    // The casts to int put both axes on whole pixels, so the 1 px lines stay sharp at odd sizes.
    if (gw > 0.0f)
        g.fillRect(10.5f, (float) (int) (gh * 0.5f + 6.5f), gw, 1.0f);
    if (gh > 0.0f)
        g.fillRect((float) (int) (gw * 0.5f + 10.5f), 6.5f, 1.0f, gh);

    const auto y = curvePoints();
    // The floor prevents a division by zero when the curve is zero throughout; it then draws as a
    // flat line on the centre.
    float peak = 0.001f;
    for (float v : y)
        peak = std::max(peak, std::abs(v));
    juce::Path curve;
    for (size_t i = 0; i < y.size(); ++i)
    {
        const juce::Point<float> p{10.5f + (float) i * gw / 96.0f,
                                   (gh / 2.0f + 6.5f) - (gh / 2.0f) * y[i] / peak};
        if (i == 0)
            curve.startNewSubPath(p);
        else
            curve.lineTo(p);
    }
    g.setColour(BandScreen::bandColour(band));
    g.strokePath(curve,
                 juce::PathStrokeType(1.8f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

void StyleScreen::mouseDown(const juce::MouseEvent& e)
{
    if (!e.mods.isRightButtonDown())
        showMenu();
}

bool StyleScreen::keyPressed(const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();
    if ((key.isKeyCode(juce::KeyPress::returnKey) || key.isKeyCode(juce::KeyPress::spaceKey)) &&
        !mods.isShiftDown() && !mods.isCtrlDown() && !mods.isAltDown())
    {
        showMenu();
        return true;
    }
    return false;
}

void StyleScreen::focusGained(FocusChangeType)
{
    repaint();
}

void StyleScreen::focusLost(FocusChangeType)
{
    repaint();
}

void styleToggleButton(juce::TextButton& button)
{
    button.setClickingTogglesState(false);
    goldui::styleButton(button);
}
