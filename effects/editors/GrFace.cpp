/*
 * Draws a needle meter and moves its needle as a damped spring. The owner calls step() with the
 * elapsed seconds; it reads the reduction from the effect, advances velocity and angle and asks
 * for a repaint, and paint() draws the needle at the stored angle. targetAngleFor() serves both
 * the needle's target and the scale, so the two agree. pivot() and onArc() turn angles into points
 * around a centre below the component.
 */
#include "effects/editors/GrFace.h"

#include "app/Lang.h"
#include "effects/dynamics-eq/BusCompEffect.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double stepSeconds = 1.0 / 60.0;
// With w = 2 pi * 6 = 37.699 rad/s, stiffness is w squared and damping is 2 * 0.8 * w, so a new
// frequency changes both.
constexpr float stiffness = 1421.223f, damping = 60.31858f;
const juce::Colour faceCream{0xfff1e7cc}, inkBlack{0xff1a1714}, inkRed{0xffb3261e};

/** A point at the angle (degrees from straight up, clockwise) and radius from the pivot. */
juce::Point<float> onArc(juce::Point<float> pivot, float degrees, float radius)
{
    const float a = juce::degreesToRadians(degrees);
    return {pivot.x + radius * std::sin(a), pivot.y - radius * std::cos(a)};
}
} // namespace

GrFace::GrFace(BusCompEffect& e) : effect(e)
{
    setInterceptsMouseClicks(false, false);
    setTitle(Lang::tr("Gain reduction meter"));
    setDescription(Lang::tr("Needle of the gain reduction in decibels."));
}

GrFace::~GrFace() = default;

float GrFace::targetAngleFor(float gainReductionDb) noexcept
{
    // The clamp also keeps the base of pow() from going negative. A reduction of -10 dB gives x =
    // 0.5, 0.5^0.85 = 0.555 and an angle of about 4.6 degrees, a little right of centre.
    const float x = std::clamp(-gainReductionDb / 20.0f, 0.0f, 1.2f);
    return std::pow(x, 0.85f) * 84.0f - 42.0f;
}

void GrFace::step(double seconds)
{
    const float target = targetAngleFor(effect.gainReductionDb());
    // Whole 1/60 s steps keep the spring as stiff and as damped as it was tuned; a remainder is one
    // shorter step.
    for (double left = seconds; left > 1.0e-9; left -= stepSeconds)
    {
        // 0.04 s runs as two steps of 1/60 s and one of about 0.0067 s.
        const float h = (float) std::min(left, stepSeconds);
        // The angle moves by the velocity just updated; swapping the two lines would change the
        // swing.
        velocity += ((target - angle) * stiffness - velocity * damping) * h;
        angle += velocity * h;
    }

    sinceDescription += seconds;
    if (sinceDescription >= 0.5)
    {
        // Reset to zero rather than reduced by 0.5, so one long step brings one new description,
        // not several in a row.
        sinceDescription = 0.0;
        const int db = juce::roundToInt(-effect.gainReductionDb());
        if (db != lastDescribedDb)
        {
            lastDescribedDb = db;
            setDescription(Lang::tr("Gain reduction ") + juce::String(db) + Lang::tr(" decibels."));
        }
    }
    repaint();
}

juce::Point<float> GrFace::pivot() const noexcept
{
    return {getWidth() * 0.5f, getHeight() + 40.0f};
}

void GrFace::paint(juce::Graphics& g)
{
    const auto bounds = getLocalBounds().toFloat();
    g.setColour(juce::Colour(0xff0d0d0f));
    g.fillRoundedRectangle(bounds, 6.0f);
    const auto window = bounds.reduced(8.0f);
    g.setColour(faceCream);
    g.fillRoundedRectangle(window, 4.0f);

    const auto p = pivot();
    // At a height of 100 the radius is 100 and the pivot lies at y 140, so the arc's top is at y
    // 40.
    const float radius = getHeight() * 0.9f + 10.0f;
    // The scale arc, red from 12 dB where a bus is squeezed hard.
    for (int part = 0; part < 2; ++part)
    {
        juce::Path arc;
        const float from = part == 0 ? targetAngleFor(0.0f) : targetAngleFor(-12.0f);
        const float to = part == 0 ? targetAngleFor(-12.0f) : targetAngleFor(-20.0f);
        arc.addCentredArc(p.x, p.y, radius, radius, 0.0f, juce::degreesToRadians(from),
                          juce::degreesToRadians(to), true);
        g.setColour(part == 0 ? inkBlack : inkRed);
        g.strokePath(arc, juce::PathStrokeType(part == 0 ? 1.5f : 4.0f));
    }
    g.setFont(juce::Font(13.0f, juce::Font::bold));
    for (int db = 0; db <= 20; db += 2)
    {
        const float a = targetAngleFor(-(float) db);
        const bool numbered = db % 4 == 0;
        g.setColour(db >= 12 ? inkRed : inkBlack);
        g.drawLine(juce::Line<float>(onArc(p, a, radius), onArc(p, a, radius + (numbered ? 12.0f : 7.0f))),
                   numbered ? 2.0f : 1.2f);
        if (numbered)
        {
            const auto at = onArc(p, a, radius + 24.0f);
            g.drawText(juce::String(db), juce::Rectangle<float>(at.x - 16.0f, at.y - 8.0f, 32.0f, 16.0f),
                       juce::Justification::centred, false);
        }
    }
    g.setColour(inkBlack.withAlpha(0.75f));
    g.setFont(juce::Font(11.0f, juce::Font::bold).withExtraKerningFactor(0.15f));
    g.drawText("GR  dB", window.withTrimmedTop(window.getHeight() * 0.55f).withHeight(16.0f),
               juce::Justification::centred, false);

    // The needle, clipped by the window as a real meter's is by its glass.
    g.saveState();
    g.reduceClipRegion(window.toNearestInt());
    g.setColour(inkBlack);
    g.drawLine(juce::Line<float>(onArc(p, angle, 30.0f), onArc(p, angle, radius + 14.0f)), 2.0f);
    g.restoreState();
    g.setColour(juce::Colour(0xff2a2622));
    // Painted after the needle, so this strip covers its lower end.
    g.fillRect(window.withTop(window.getBottom() - 22.0f));
    g.setColour(juce::Colour(0xff0d0d0f).withAlpha(0.35f));
    g.drawRoundedRectangle(window, 4.0f, 2.0f);
}
