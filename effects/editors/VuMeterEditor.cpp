/*
 * Draws two needle meters, one per channel, with controls for calibration, mode, backlight and
 * peak hold. On each timer tick both faces take a level from the effect, turn it into an angle
 * with vuScaleAngle and move a simulated needle towards it. The printed scale uses the same
 * function, so needle and marks agree. Settings go to the effect through EffectEdit::write, and
 * refresh copies them back into the buttons, the knob and the two faces.
 */
#include "effects/editors/VuMeterEditor.h"

#include "app/A11y.h"
#include "app/Lang.h"
#include "app/Theme.h"
#include "effects/framework/EffectEdit.h"
#include "effects/framework/ui/EffectUi.h"
#include "effects/time-pitch-colour/VuMeterEffect.h"

#include <algorithm>
#include <cmath>

namespace
{
// The values are the positions of the effect's parameters, passed as they are to getParam,
// paramInfo and write. Reordering them would connect the controls to other parameters.
enum Param
{
    calibrationParam,
    modeParam,
    backlightParam,
    peakHoldParam
};

// Indexed by the calibration parameter; the order has to match the button texts in the editor's
// constructor.
constexpr float calibrationDbfs[4] = {-20.0f, -18.0f, -14.0f, -12.0f};
// Radii in pixels from the needle's pivot. The labels sit 32 inside the scale line and the needle
// reaches about 20 beyond it.
constexpr float scaleRadius = 216.72f, labelRadius = 184.72f, needleRadius = 236.88f;
constexpr juce::uint32 ink = 0xff1d1a17, red = 0xffc4342b;

int calibrationIndexOf(float value)
{
    // The limit keeps the result a valid index into calibrationDbfs whatever the parameter holds.
    return std::clamp(juce::roundToInt(value), 0, 3);
}

juce::String calibrationText(int index)
{
    return juce::String(juce::roundToInt(calibrationDbfs[index])) + Lang::tr(" dBFS");
}

void announce(const juce::Component& from, const juce::String& text)
{
    // Does nothing unless a screen reader is active and there is text to speak.
    if (A11y::screenReaderActive() && text.isNotEmpty())
        A11y::announce(from, text, false);
}

/** Radians of an angle in degrees. */
float rad(float degrees)
{
    return juce::degreesToRadians(degrees);
}
} // namespace

// Gives the needle's angle in degrees for a reading in VU: 0 is straight up, negative is left.
// Between two marks it interpolates linearly; beyond the ends of the scale the needle moves a
// little further and then stops.
float vuScaleAngle(float r)
{
    // A NaN would pass both range checks below and come out as a NaN angle, which the needle's
    // velocity would then keep for good.
    if (std::isnan(r))
        return 0.0f;
    // -55.12 is the table's -52 times 1.06, so the curve has no jump at -20. A reading of -24 adds
    // 0.8 degrees; the extra travel is capped at 3 degrees.
    if (r <= -20.0f)
        return -55.12f - std::min((-20.0f - r) * 0.2f, 3.0f);
    // The same join at the right end: 46 * 1.06 = 48.76. A reading of 4 gives 49.26.
    if (r >= 3.0f)
        return 48.76f + std::min((r - 3.0f) * 0.5f, 3.0f);
    // The two tables run in parallel, and vu has to stay ascending for the search. Example: -1.5
    // stops at upper = 5, between -3 and 0, so t = 0.5, the angle is -2 + 0.5 * 26 = 11, and the
    // result is 11.66 degrees.
    static constexpr float vu[] = {-20, -10, -7, -5, -3, 0, 1, 2, 3};
    static constexpr float angle[] = {-52, -31, -21, -12, -2, 24, 32, 39, 46};
    int upper = 1;
    while (upper < 8 && r > vu[upper])
        ++upper;
    const float t = (r - vu[upper - 1]) / (vu[upper] - vu[upper - 1]);
    return (angle[upper - 1] + t * (angle[upper] - angle[upper - 1])) * 1.06f;
}

// ---------------------------------------------------------------------------------------------------

VuMeterEditor::Face::Face(VuMeterEffect& e, int c) : effect(e), channel(c)
{
    setTitle(Lang::tr(c == 0 ? "Left" : "Right") + Lang::tr(" VU meter"));
    setDescription(Lang::tr("Needle reading in VU."));
    // The faces are display only, so clicks pass through to whatever lies beneath.
    setInterceptsMouseClicks(false, false);
}

VuMeterEditor::Face::~Face() = default;

// Advances the needle by one step of stepSeconds. The step is fixed and not measured, so a late
// timer makes the needle slower but cannot make it leap.
void VuMeterEditor::Face::stepNeedle()
{
    // The limits leave a little travel past both ends of the scale, from -55.92 to 49.26 degrees.
    const float reading = std::clamp(effect.vuLevel(channel), -24.0f, 4.0f);
    const float target = vuScaleAngle(reading);
    // A damped spring: the pull grows with the distance to the target, the drag with the speed.
    // The velocity is updated first and the new velocity moves the angle; the two factors and the
    // step length together decide whether the motion stays stable.
    needleVelocity += ((target - needleAngle) * 986.9605f - needleVelocity * 51.52212f) * stepSeconds;
    needleAngle += needleVelocity * stepSeconds;
    peakLampLit = effect.peakLit(channel);

    // The accessible text is considered once in 30 steps, about half a second at the 16 ms timer,
    // while the needle moves on every step.
    if (++tickCount >= 30)
    {
        tickCount = 0;
        // Whole numbers keep small movements from changing the text: -7.4 becomes -7 and reads as
        // "Left minus 7 VU" on the left face. The minus is written as a word and the number
        // without its sign.
        const int whole = (int) std::nearbyint(reading);
        if (whole != lastReading)
        {
            lastReading = whole;
            const juce::String number =
                whole < 0 ? Lang::tr("minus ") + juce::String(-whole) : juce::String(whole);
            setDescription(Lang::tr(channel == 0 ? "Left " : "Right ") + number + " VU");
        }
    }
    repaint();
}

void VuMeterEditor::Face::paint(juce::Graphics& g)
{
    const float w = (float) std::max(0, getWidth()), h = (float) std::max(0, getHeight());
    // The pivot lies 16 pixels below the face, so for a face of 420 by 250 it is at (210, 266).
    const float cx = w / 2.0f, cy = h + 16.0f;
    // Converts an angle from the vertical and a radius into a point. The cosine is subtracted
    // because y grows downwards.
    auto at = [cx, cy](float angle, float radius)
    { return juce::Point<float>(cx + radius * std::sin(rad(angle)), cy - radius * std::cos(rad(angle))); };
    const juce::Rectangle<float> dial{8.0f, 8.0f, std::max(0.0f, w - 16.0f), std::max(0.0f, h - 16.0f)};

    g.setColour(juce::Colour(0xff0e0e10));
    g.fillRoundedRectangle({0.0f, 0.0f, w, h}, 14.0f);
    g.setColour(juce::Colour(0xff2a2a2e));
    g.fillRoundedRectangle({5.0f, 5.0f, std::max(0.0f, w - 10.0f), std::max(0.0f, h - 10.0f)}, 12.0f);

    {
        // The clip holds until the end of this block. It cuts the needle, its cover and the light
        // effects to the rounded dial; the screws and the peak lamp come after it and are not
        // clipped.
        juce::Graphics::ScopedSaveState clipped(g);
        juce::Path clip;
        clip.addRoundedRectangle(dial, 10.0f);
        g.reduceClipRegion(clip);

        // Without the backlight the three colours of the face drop to 72 percent brightness; ink,
        // red and needle keep theirs.
        const float light = backlightOn ? 1.0f : 0.72f;
        auto lit = [light](juce::uint32 argb) { return juce::Colour(argb).withMultipliedBrightness(light); };
        juce::ColourGradient face(lit(0xfffff6d2), w / 2.0f, 0.95f * h, lit(0xffcdb069), 0.0f, 0.0f, true);
        face.addColour(0.55, lit(0xfff2de9f));
        g.setGradientFill(face);
        g.fillRect(dial);

        // Path arcs also measure angles clockwise from the top, so the scale's angles need just
        // the conversion to radians.
        auto arc = [&](float fromVu, float toVu, float thickness, juce::uint32 colour)
        {
            juce::Path p;
            p.addCentredArc(cx, cy, scaleRadius, scaleRadius, 0.0f, rad(vuScaleAngle(fromVu)),
                            rad(vuScaleAngle(toVu)), true);
            g.setColour(juce::Colour(colour));
            g.strokePath(p, juce::PathStrokeType(thickness));
        };
        arc(0.0f, 3.0f, 9.0f, red);
        arc(-20.0f, 0.0f, 2.4f, ink);

        // Marks and labels are parallel arrays. The labels leave out the sign; the colour shows
        // the side instead, red from 0 upwards.
        static constexpr float marks[] = {-20, -10, -7, -5, -3, 0, 1, 2, 3};
        static const char* const labels[] = {"20", "10", "7", "5", "3", "0", "1", "2", "3"};
        g.setFont(juce::Font(17.0f, juce::Font::bold));
        for (int i = 0; i < 9; ++i)
        {
            const juce::String label(labels[i]);
            // Picks 20, 10, 5, 3 and 0 for long, labelled marks. The 3 matches at both -3 and +3,
            // while 7, 1 and 2 get the shorter mark without a number.
            const bool major = label.containsChar('0') || label == "5" || label == "3";
            const float a = vuScaleAngle(marks[i]);
            g.setColour(juce::Colour(marks[i] >= 0.0f ? red : ink));
            g.drawLine({at(a, scaleRadius - (major ? 15.0f : 9.0f)), at(a, scaleRadius)},
                       major ? 3.0f : 1.8f);
            if (major)
            {
                const auto p = at(a, labelRadius);
                g.drawText(label, juce::Rectangle<int>((int) p.x - 14, (int) p.y - 10, 28, 20),
                           juce::Justification::centred, false);
            }
        }
        g.setColour(juce::Colour(ink));
        // Short ticks between the marks above; -10, -7, -5 and -3 are left out because they are
        // already drawn.
        for (float fine : {-19, -18, -17, -16, -15, -14, -13, -12, -11, -9, -8, -6, -4, -2})
        {
            const float a = vuScaleAngle(fine);
            g.drawLine({at(a, scaleRadius - 6.0f), at(a, scaleRadius)}, 1.0f);
        }

        g.setFont(juce::Font(46.0f, juce::Font::bold));
        g.drawText("VU", juce::Rectangle<int>((int) (w / 2.0f) - 60, 150, 120, 50),
                   juce::Justification::centred, false);

        g.setColour(juce::Colour(0xff5a5348));
        g.setFont(juce::Font(10.0f));
        g.drawText(juce::String(channel == 0 ? "L" : "R") + "   0 VU = " + calibrationText(calibrationIndex),
                   juce::Rectangle<int>(34, (int) h - 30, 200, 14), juce::Justification::centredLeft, false);

        const auto tip = at(needleAngle, needleRadius);
        g.setColour(juce::Colour(0x35000000));
        // The shadow goes down before the needle and is shifted to the right and downwards, so it
        // looks as if it falls on the dial behind.
        g.drawLine(cx + 3.0f, cy + 3.0f, tip.x + 3.0f, tip.y + 4.0f, 4.0f);
        g.setColour(juce::Colour(0xff14110f));
        g.drawLine(cx, cy, tip.x, tip.y, 2.6f);

        juce::Path cover;
        // A half disc around the pivot hides the foot of the needle. Its top is 42 above a pivot
        // that lies 16 below the face, so 18 pixels show above the dial's lower edge.
        cover.addPieSegment(cx - 42.0f, cy - 42.0f, 84.0f, 84.0f, rad(-90.0f), rad(90.0f), 0.0f);
        g.setColour(juce::Colour(0xff1a1816));
        g.fillPath(cover);

        // A white sheen fades out from the top left corner towards the middle. It is drawn after
        // the needle, so it lies over it like glass.
        g.setGradientFill(juce::ColourGradient(juce::Colours::white.withAlpha((juce::uint8) 0x57), 0.0f, 0.0f,
                                               juce::Colours::white.withAlpha((juce::uint8) 0), 0.45f * w,
                                               0.5f * h, false));
        g.fillRect(dial);
        if (backlightOn)
        {
            // The warm glow is strongest at the bottom edge and fades to nothing at the top.
            g.setGradientFill(juce::ColourGradient(juce::Colour(0x30ffb347), w / 2.0f, h,
                                                   juce::Colour(0x00ffb347), w / 2.0f, 0.0f, false));
            g.fillRect(dial);
        }
    }

    g.setColour(juce::Colour(0xff111111));
    for (auto [x, y] :
         {std::pair{22.0f, 22.0f}, {w - 22.0f, 22.0f}, {22.0f, h - 22.0f}, {w - 22.0f, h - 22.0f}})
        g.fillEllipse(x - 4.0f, y - 4.0f, 8.0f, 8.0f);

    g.setColour(juce::Colour(peakLampLit ? 0xffff4a3a : 0xff5a1f1a));
    g.fillEllipse(w - 51.0f, 29.0f, 14.0f, 14.0f);
    // The halo shares the lamp's centre, 44 pixels from the right edge and 36 down, and is
    // translucent, so the lamp shows through.
    if (peakLampLit)
    {
        g.setColour(juce::Colour(0x66ff4a3a));
        g.fillEllipse(w - 57.0f, 23.0f, 26.0f, 26.0f);
    }
    g.setColour(juce::Colour(0xff7a2a22));
    g.setFont(juce::Font(8.0f, juce::Font::bold));
    g.drawText(Lang::tr("PEAK"), juce::Rectangle<int>((int) w - 74, 44, 56, 10),
               juce::Justification::centredRight, false);
}

// ---------------------------------------------------------------------------------------------------

VuMeterEditor::VuMeterEditor(VuMeterEffect& e) : effect(e), leftFace(e, 0), rightFace(e, 1)
{
    setSize(editorWidth, editorHeight);
    leftFace.setBounds(10, 10, 420, 250);
    rightFace.setBounds(440, 10, 420, 250);
    addAndMakeVisible(leftFace);
    addAndMakeVisible(rightFace);

    const auto choiceOn = effectCategoryColour("Envelope Shaper").withAlpha((juce::uint8) 0x8c);
    const char* calibrationTexts[4] = {"-20", "-18 dBFS", "-14", "-12"};
    for (int i = 0; i < 4; ++i)
    {
        auto* b = calibrationButtons.add(new juce::TextButton(calibrationTexts[i]));
        b->setColour(juce::TextButton::buttonOnColourId, choiceOn);
        b->getProperties().set("keepColours", true);
        b->setBounds(20 + 98 * i, 322, 94, 34);
        const juce::String text(calibrationTexts[i]);
        // The second text already carries its unit, so the suffix is added to the other three.
        b->setTitle("Calibration 0 VU = " + text + (i == 1 ? juce::String() : Lang::tr(" dBFS")));
        b->setDescription(
            Lang::tr("The level in dBFS that reads 0 VU. -18 dBFS is +4 dBu on a studio converter."));
        // The index is the parameter value. These buttons do not toggle themselves, so refresh is
        // what moves the lit state to the new choice.
        b->onClick = [this, i]
        {
            EffectEdit::write(effect, calibrationParam, (float) i);
            announce(*this, "0 VU is " + calibrationText(i));
            refresh();
        };
        addAndMakeVisible(*b);
    }

    const juce::String modeTexts[2] = {"VU", Lang::tr("PPM")};
    const juce::String modeTitles[2] = {Lang::tr("Mode VU"), Lang::tr("Mode PPM")};
    const juce::String modeHelp[2] = {Lang::tr("The classic VU time: about 300 milliseconds."),
                                      Lang::tr("A fast peak meter: quick attack, slow fall.")};
    for (int j = 0; j < 2; ++j)
    {
        auto* b = modeButtons.add(new juce::TextButton(modeTexts[j]));
        b->setColour(juce::TextButton::buttonOnColourId, choiceOn);
        b->getProperties().set("keepColours", true);
        b->setBounds(438 + 94 * j, 322, 90, 34);
        b->setTitle(modeTitles[j]);
        b->setDescription(modeHelp[j]);
        // The title is copied into the handler because modeTitles is local to the constructor and
        // gone by the time of a click.
        b->onClick = [this, j, title = modeTitles[j]]
        {
            EffectEdit::write(effect, modeParam, (float) j);
            announce(*this, title);
            refresh();
        };
        addAndMakeVisible(*b);
    }

    backlightToggle.setButtonText(Lang::tr("Backlight"));
    backlightToggle.setClickingTogglesState(true);
    backlightToggle.setColour(juce::TextButton::buttonOnColourId, juce::Colour(0xff1a1a1e));
    backlightToggle.setColour(juce::TextButton::textColourOnId, juce::Colour(0xffe0c040));
    backlightToggle.getProperties().set("keepColours", true);
    backlightToggle.setBounds(438, 366, 184, 30);
    backlightToggle.setTitle(Lang::tr("Backlight"));
    backlightToggle.setDescription(Lang::tr("A warm light behind the faces of the meters."));
    backlightToggle.onClick = [this]
    {
        // The button has already toggled when this runs, so its state is the new value.
        const bool on = backlightToggle.getToggleState();
        EffectEdit::write(effect, backlightParam, on ? 1.0f : 0.0f);
        announce(*this, on ? Lang::tr("Backlight on") : Lang::tr("Backlight off"));
        refresh();
    };
    addAndMakeVisible(backlightToggle);

    peakHoldKnob = std::make_unique<EffectKnob>(effect.paramInfo(peakHoldParam));
    peakHoldKnob->setBounds(peakHoldSection.getX() + (peakHoldSection.getWidth() - 44) / 2, 312, 44, 44);
    peakHoldKnob->setTitle(Lang::tr("Peak Hold"));
    peakHoldKnob->onValueChange = [this]
    {
        const double v = peakHoldKnob->getValue();
        // The write returns the parameter's record, which formats the text under the knob. The
        // knob already shows the new value, so no refresh is called here.
        const auto& record = EffectEdit::write(effect, peakHoldParam, (float) v);
        peakHoldText.setText(formatParamValue(record, v), juce::dontSendNotification);
    };
    addAndMakeVisible(*peakHoldKnob);

    peakHoldText.setBounds(636, 358, 224, 14);
    peakHoldText.setFont(juce::Font(11.0f).withTypefaceStyle("Semibold"));
    peakHoldText.setJustificationType(juce::Justification::centred);
    peakHoldText.setBorderSize({});
    peakHoldText.setInterceptsMouseClicks(false, false);
    // Hidden from screen readers, which leaves the knob beside it as the one accessible element
    // for this setting.
    peakHoldText.setAccessible(false);
    peakHoldText.setColour(juce::Label::textColourId, Theme::textNormal);
    addAndMakeVisible(peakHoldText);

    // refresh dereferences peakHoldKnob, so neither this call nor the watch may come before the
    // knob exists.
    refresh();
    const auto snap = juce::SystemStats::getEnvironmentVariable("VELLVU_SNAP", {});
    // With the variable set, the needles run 200 steps before the timer starts, so the first
    // picture shows them already moved towards the current level.
    if (snap.isNotEmpty())
        for (int i = 0; i < 200; ++i)
        {
            leftFace.stepNeedle();
            rightFace.stepNeedle();
        }
    watch = std::make_unique<EffectWatch>(effect, [this] { refresh(); });
    startTimer(16);
}

VuMeterEditor::~VuMeterEditor()
{
    // Timer and watch go first, because the watch's refresh uses the knob and the buttons that are
    // deleted after it.
    stopTimer();
    watch.reset();
    peakHoldKnob.reset();
    modeButtons.clear();
    calibrationButtons.clear();
}

void VuMeterEditor::refresh()
{
    const int index = calibrationIndexOf(effect.getParam(calibrationParam));
    const bool backlight = effect.getParam(backlightParam) > 0.5f;
    for (auto* face : {&leftFace, &rightFace})
    {
        // The comparison has to come before the two assignments below, or it would find no change.
        if (face->calibrationIndex != index || face->backlightOn != backlight)
            face->repaint();
        face->calibrationIndex = index;
        face->backlightOn = backlight;
    }
    for (int i = 0; i < calibrationButtons.size(); ++i)
        calibrationButtons[i]->setToggleState(i == index, juce::dontSendNotification);
    // A value that rounds to neither 0 nor 1 leaves both mode buttons unlit.
    const int mode = juce::roundToInt(effect.getParam(modeParam));
    for (int j = 0; j < modeButtons.size(); ++j)
        modeButtons[j]->setToggleState(j == mode, juce::dontSendNotification);
    backlightToggle.setToggleState(backlight, juce::dontSendNotification);
    const float hold = effect.getParam(peakHoldParam);
    // While the user holds the knob its position is left alone, so a refresh cannot pull it away
    // from the drag. The text below still follows the parameter.
    if (!peakHoldKnob->isMouseButtonDown())
        peakHoldKnob->setValue(hold, juce::dontSendNotification);
    peakHoldText.setText(formatParamValue(effect.paramInfo(peakHoldParam), hold), juce::dontSendNotification);
}

void VuMeterEditor::timerCallback()
{
    leftFace.stepNeedle();
    rightFace.stepNeedle();
}

void VuMeterEditor::paint(juce::Graphics& g)
{
    g.fillAll(Theme::stripAreaBg);
    drawEffectSection(g, calibrationSection, Lang::tr("CALIBRATION  (0 VU =)"), false);
    drawEffectSection(g, modeSection, Lang::tr("MODE"), false);
    drawEffectSection(g, peakHoldSection, Lang::tr("PEAK HOLD"), false);
    g.setColour(Theme::textDim);
    g.setFont(juce::Font(10.0f, juce::Font::bold));
    g.drawText(Lang::tr("LEFT"), juce::Rectangle<int>(10, 264, 420, 14), juce::Justification::centred, false);
    g.drawText(Lang::tr("RIGHT"), juce::Rectangle<int>(440, 264, 420, 14), juce::Justification::centred,
               false);
}

juce::Component* createVuMeterEditor(InsertEffect& effect)
{
    // The faces need vuLevel and peakLit, so the editor takes the concrete type. Any other effect
    // gives a null pointer, which the caller has to expect; a created editor belongs to the
    // caller.
    if (auto* vu = dynamic_cast<VuMeterEffect*>(&effect))
        return new VuMeterEditor(*vu);
    return nullptr;
}
