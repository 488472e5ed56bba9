/*
 * Builds the controls for a record-noise effect and draws a turning record beside them. Knobs,
 * pills and the button act on the effect's parameters, and refresh brings their display back in
 * line after pill clicks, button clicks and changes reported by the watch. The animation is
 * separate: timerCallback advances one angle at the speed read from the effect, and paintRecord
 * draws the moving sheen from it. A factory at the end decides whether an effect gets this editor
 * or the generic one.
 */
#include "effects/editors/VinylNoiseEditor.h"

#include "app/Lang.h"
#include "app/Theme.h"
#include "effects/dynamics-eq/VinylNoise.h"
#include "effects/framework/EffectEdit.h"
#include "effects/framework/ui/EffectUi.h"
#include "effects/editors/GenericEffectEditor.h"

#include <cmath>

namespace
{
constexpr float twoPi = juce::MathConstants<float>::twoPi;
} // namespace

VinylNoiseEditor::VinylNoiseEditor(InsertEffect& e)
    : effect(e), knobs(e, *this), accent(effectCategoryColour("Vinyl Noise")), meter(e)
{
    setSize(editorWidth, editorHeight);
    meter.setBounds(654, 256, 96, 128);
    addAndMakeVisible(meter);

    // Places knobs side by side in steps of 62 pixels, in the order of the list. Six knobs from x
    // = 264 end at 636, inside the crackle box, which reaches to 750.
    const auto row = [this](std::initializer_list<int> params, int x, int y)
    {
        for (int p : params)
        {
            knobs.add(p, {x, y, 62, 71});
            x += 62;
        }
    };
    using V = VinylNoise;
    row({V::crackle, V::density, V::pop, V::size, V::tick, V::tone}, 264, 32);
    row({V::hiss, V::colour, V::rumble}, 264, 144);
    row({V::hum, V::harmonics}, 504, 170);
    row({V::ageLp, V::ageHp, V::warp, V::warpRate}, 19, 282);
    row({V::noise, V::mix, V::out}, 294, 282);

    // The order of the texts is the order of the parameter's values: revolutionsPerMinute reads 0
    // as the first pill, 1 as the second and 2 as the third.
    addPills(V::speed, {"33", "45", "78"}, {20, 208, 210, 28}, Lang::tr("Record speed"));
    addPills(V::humFreq, {"50 Hz", "60 Hz"}, {500, 140, 240, 26}, Lang::tr("Hum frequency"));

    noiseOnlyButton.setButtonText(Lang::tr("Noise only"));
    noiseOnlyButton.setTitle(Lang::tr("Noise only"));
    noiseOnlyButton.setDescription(Lang::tr("Plays only the noise, crackle and hum. The signal itself is "
                                            "muted. For setting the level of the noise."));
    // A click must not flip the button by itself, because the handler flips the parameter and
    // refresh then shows the result. It is still marked toggleable, so it counts as an on/off
    // button.
    noiseOnlyButton.setClickingTogglesState(false);
    noiseOnlyButton.setToggleable(true);
    noiseOnlyButton.setColour(juce::TextButton::buttonOnColourId, accent.withAlpha((juce::uint8) 0x8c));
    noiseOnlyButton.setBounds(492, 296, 112, 30);
    noiseOnlyButton.onClick = [this]
    {
        // The old value is read before the write, since both the new value and the spoken message
        // are derived from it.
        const bool wasOn = effect.getParam(V::noiseOnly) >= 0.5f;
        EffectEdit::write(effect, V::noiseOnly, wasOn ? 0.0f : 1.0f);
        announceToReader(*this, Lang::tr(wasOn ? "Noise only off" : "Noise only on"));
        refresh();
    };
    addAndMakeVisible(noiseOnlyButton);
    clicker.attach(noiseOnlyButton, effect.paramInfo(V::noiseOnly).name);

    // The first refresh and the watch come after the knobs, pills and button are in place, because
    // refresh goes through them.
    refresh();
    startTimer(33);
    watch = std::make_unique<EffectWatch>(effect, [this] { refresh(); });
}

VinylNoiseEditor::~VinylNoiseEditor()
{
    // Only the timer needs stopping by hand: the watch is the last member, so it is destroyed
    // before the controls that its callback refreshes.
    stopTimer();
}

void VinylNoiseEditor::addPills(int paramIndex, const juce::StringArray& choices, juce::Rectangle<int> bounds,
                                const juce::String& caption)
{
    // The group gets the parameter index and its texts; the array owns it. Its afterClick runs the
    // full refresh, so the other controls are brought up to date as well.
    auto* group = pillGroups.add(new PillGroup(effect, clicker, *this, paramIndex, choices, bounds, caption,
                                               accent.withAlpha((juce::uint8) 0x8c)));
    group->afterClick = [this] { refresh(); };
}

void VinylNoiseEditor::refresh()
{
    knobs.refreshValues();
    for (auto* group : pillGroups)
        group->refresh();
    // Without notification, so that showing the state does not count as a click and write the
    // parameter back.
    noiseOnlyButton.setToggleState(effect.getParam(VinylNoise::noiseOnly) > 0.5f, juce::dontSendNotification);
}

double VinylNoiseEditor::revolutionsPerMinute() const
{
    // Rounding and limiting to 0..2 gives a valid speed even for a value outside the choices.
    const int s = juce::jlimit(0, 2, juce::roundToInt(effect.getParam(VinylNoise::speed)));
    return s == 0 ? 100.0 / 3.0 : s == 1 ? 45.0 : 78.0;
}

void VinylNoiseEditor::timerCallback()
{
    // By the time that passed, so a late timer does not slow the record down.
    angle = (float) std::fmod((double) angle + revolutionsPerMinute() / 60.0 * twoPi * clock.advance(),
                              (double) twoPi);
    // Nothing outside the record's box moves, so the knob sections are left out of the repaint.
    repaint(recordBox);
}

void VinylNoiseEditor::paint(juce::Graphics& g)
{
    g.fillAll(Theme::stripAreaBg);
    drawEffectSection(g, recordBox, Lang::tr("RECORD"), false);
    drawEffectSection(g, crackleBox, Lang::tr("CRACKLE & POP"), true);
    drawEffectSection(g, surfaceBox, Lang::tr("SURFACE"), false);
    drawEffectSection(g, humBox, Lang::tr("HUM"), false);
    drawEffectSection(g, wornBox, Lang::tr("WORN"), false);
    drawEffectSection(g, outputBox, Lang::tr("OUTPUT"), false);
    // The record comes after its section box, so that the box's drawing cannot cover it.
    paintRecord(g);
}

void VinylNoiseEditor::paintRecord(juce::Graphics& g)
{
    // The centre is at (110, 118). With a radius of 84 the disc reaches down to y = 202, which
    // leaves 6 pixels above the speed pills at 208.
    const float cx = (float) recordBox.getX() + 100.0f, cy = (float) recordBox.getY() + 108.0f;
    const auto circle = [&](float radius) {
        return juce::Rectangle<float>(2.0f * radius, 2.0f * radius).withCentre({cx, cy});
    };

    g.setColour(juce::Colour(0xff0b0b0d));
    g.fillEllipse(circle(84.0f));
    g.setColour(juce::Colour(0xff2a2a30));
    g.drawEllipse(circle(84.0f), 1.0f);
    g.setColour(juce::Colour(0xff1b1b20));
    for (int r = 36; r <= 78; r += 6)
        g.drawEllipse(circle((float) r), 1.0f);

    // Two wedges of half a radian lie opposite each other and are the one part drawn from the
    // angle; the grooves and the label stay still. Their inner edge, 0.38 * 82 = 31.2, stays
    // outside the label's radius of 28.
    g.setColour(juce::Colours::white.withAlpha((juce::uint8) 0x12));
    for (float from : {angle, angle + juce::MathConstants<float>::pi})
    {
        juce::Path sheen;
        sheen.addPieSegment(circle(82.0f), from, from + 0.5f, 0.38f);
        g.fillPath(sheen);
    }

    g.setColour(accent);
    g.fillEllipse(circle(28.0f));
    g.setColour(darkenedBy(accent, 0.5f));
    g.drawEllipse(circle(28.0f), 1.0f);
    g.setColour(juce::Colour(0xff2a1d0c));
    g.setFont(juce::Font(10.0f, juce::Font::bold));
    g.drawText(Lang::tr("Tessaro"), juce::Rectangle<float>(cx - 28.0f, cy - 12.0f, 56.0f, 12.0f),
               juce::Justification::centred, false);
    g.setFont(juce::Font(8.0f));
    g.drawText(Lang::tr("VINYL"), juce::Rectangle<float>(cx - 28.0f, cy, 56.0f, 10.0f),
               juce::Justification::centred, false);
    // The spindle hole is drawn after the label and its texts, so it stays visible in the centre.
    g.setColour(juce::Colour(0xff111111));
    g.fillEllipse(circle(3.0f));

    const juce::Point<float> pivot{(float) recordBox.getRight() - 16.0f, (float) recordBox.getY() + 28.0f};
    // The head lies about 76 pixels from the centre (44 across, 62 down), so it rests inside the
    // disc's edge at 84. The arm does not move with the record.
    const juce::Point<float> head{cx + 44.0f, cy + 62.0f};
    g.setColour(juce::Colour(0xff9a9aa4));
    g.drawLine({pivot, head}, 3.0f);
    g.setColour(juce::Colour(0xffbdbdc6));
    g.fillRect(juce::Rectangle<float>(10.0f, 8.0f).withCentre(head));
    // Drawn after the arm, so the disc covers the arm's upper end.
    const auto pivotDisc = juce::Rectangle<float>(16.0f, 16.0f).withCentre(pivot);
    g.setColour(juce::Colour(0xff34343b));
    g.fillEllipse(pivotDisc);
    g.setColour(juce::Colour(0xff6a6a74));
    g.drawEllipse(pivotDisc, 1.0f);
}

// The editor is created with new and no pointer to it is kept here, so ownership passes to the
// caller. The editor holds a reference to the effect.
juce::Component* createVinylNoiseEditor(InsertEffect& effect)
{
    // The boxes address the Vinyl Noise's parameters by position.
    if (dynamic_cast<VinylNoise*>(&effect) == nullptr)
        return new GenericEffectEditor(effect);
    return new VinylNoiseEditor(effect);
}
