/*
 * Builds the preamp's faceplate and keeps it in step with the effect. The effect holds the state:
 * a watch on it calls refresh(), which reads the parameters back into the controls, and paint()
 * looks the model up again to pick colours, title and gain scale. currentModel() turns the Model
 * parameter into the index used for both the looks table here and StudioPreamp::models, so those
 * two must keep the same order. The level takes another path: a timer hands a live meter value to
 * StageNeedle::setLevel(), which smooths it before it is drawn.
 */
#include "effects/editors/StudioPreampEditor.h"

#include "app/Lang.h"
#include "app/TessaroLookAndFeel.h"
#include "effects/framework/EffectEdit.h"
#include "effects/framework/InsertEffect.h"
#include "effects/editors/GenericEffectEditor.h"
#include "effects/time-pitch-colour/StudioPreamp.h"

#include <algorithm>
#include <cmath>

namespace
{
// Indexed by the Model parameter, 0 to 2. The title is drawn as it stands, while the description
// goes through Lang::tr() and becomes the tooltip of the model's button.
constexpr PreampModelLook looks[3] = {
    {0xff1b222a, 0xff9fbdd4, "CLASS A TRANSISTOR STAGE WITH TRANSFORMERS",
     "Class A: transformers, thick low end"},
    {0xff1b1c1f, 0xffc8a96a, "DISCRETE OP-AMP STAGE WITH TRANSFORMERS", "Discrete: high headroom, punchy"},
    {0xff261c16, 0xffdd9a5c, "TWO TUBE STAGE", "Tube: even harmonics, warm"},
};

const juce::Colour meterFace{0xff0d0e10};
const juce::Colour meterBorder{0xff38372f};
const juce::Colour scaleRed{0xffd9483b};

juce::Font boldFont(float height, float kerning = 0.0f)
{
    return TessaroLookAndFeel::uiFont("Bold", height).withExtraKerningFactor(kerning);
}

juce::Font plainFont(float height)
{
    return TessaroLookAndFeel::uiFont("Regular", height);
}

/** "+10" for positive numbers, as the printed scales show them. */
juce::String signedText(int v)
{
    return (v > 0 ? "+" : "") + juce::String(v);
}

// Puts name and value on the same two rows under all four knobs, although the knobs differ in size
// (100 and 70). Both labels are 120 wide, hence cx - 60 to centre them.
void moveLabels(goldui::Knob& k, int cx)
{
    k.nameLabel.setBounds(cx - 60, 304, 120, 14);
    k.valueLabel.setBounds(cx - 60, 321, 120, 15);
}
} // namespace

// ---------------------------------------------------------------------------------------------------
StageNeedle::StageNeedle()
{
    setTitle(Lang::tr("Stage Level"));
    setDescription("-30 dBu");
}

// Maps the 70 dB span linearly onto 104 degrees. For example 0 dBu gives 30 * 104 / 70 - 52, about
// -7.4 degrees, and +5 dBu stands upright. Levels outside the scale are clamped, so the needle
// rests at an end instead of leaving the dial.
float StageNeedle::angleFor(float dbu) noexcept
{
    const float v = std::clamp(dbu, -30.0f, 40.0f);
    return juce::degreesToRadians((v + 30.0f) * 104.0f / 70.0f - 52.0f);
}

void StageNeedle::setLevel(float dbu)
{
    // Only the lower end is limited here, so a level of minus infinity counts as -30; the upper
    // end is left to angleFor().
    const float v = std::max(dbu, -30.0f);
    // Each call covers a fixed share of the remaining distance. From -30 towards 0 the needle goes
    // to -12 and then -4.8; falling from 0 towards -30 it first reaches only -4.5. The speed
    // therefore depends on how often the timer calls.
    const float next = shown + (v - shown) * (v > shown ? 0.6f : 0.15f);
    // Steps this small are dropped, which ends the repaints once the level is steady. The needle
    // can thus stop slightly short of its target: under 0.1 dB when rising, about 0.33 dB when
    // falling.
    if (std::abs(next - shown) <= 0.05f)
        return;
    shown = next;
    setDescription(juce::String(shown, 1) + " dBu");
    repaint();
}

void StageNeedle::paint(juce::Graphics& g)
{
    const float w = (float) getWidth(), h = (float) getHeight();
    // The pivot lies one pixel below the 124 pixel high component, so only the upper part of the
    // dial's circle is in view. Every radius below is measured from this point.
    const juce::Point<float> pivot{w / 2.0f, 125.0f};
    g.setColour(meterFace);
    g.fillRoundedRectangle(0.0f, 0.0f, w, h, 6.0f);
    g.setColour(meterBorder);
    g.drawRoundedRectangle(0.5f, 0.5f, w - 1.0f, h - 1.0f, 6.0f, 1.0f);

    auto arc = [&](float from, float to, juce::Colour colour)
    {
        // Skips a zone without width, such as the red one when the clip level is at or above +40
        // dBu and clamps to the end of the scale.
        if (to <= from)
            return;
        juce::Path p;
        // JUCE measures arc angles clockwise from twelve o'clock, which matches the sin and -cos
        // used for the ticks and the needle. One angleFor() therefore serves all three.
        p.addCentredArc(pivot.x, pivot.y, 84.0f, 84.0f, 0.0f, angleFor(from), angleFor(to), true);
        g.setColour(colour);
        g.strokePath(p, juce::PathStrokeType(3.0f));
    };
    const float red = std::clamp(redThreshold, -30.0f, 40.0f);
    arc(-30.0f, red, goldui::lightInk);
    arc(red, 40.0f, scaleRed);

    g.setFont(plainFont(9.5f));
    for (int v = -30; v <= 40; v += 10)
    {
        const float a = angleFor((float) v);
        const float s = std::sin(a), c = std::cos(a);
        g.setColour(goldui::lightInk);
        g.drawLine(pivot.x + s * 80.0f, pivot.y - c * 80.0f, pivot.x + s * 90.0f, pivot.y - c * 90.0f, 1.0f);
        g.drawText(
            signedText(v),
            juce::Rectangle<float>(pivot.x + s * 101.0f - 14.0f, pivot.y - c * 101.0f - 6.0f, 28.0f, 12.0f),
            juce::Justification::centred, false);
    }

    // The needle spans radius 48 to 79: it ends just inside the ticks, which start at 80, and
    // leaves the space near the pivot to the captions.
    const float a = angleFor(shown);
    g.setColour(needleColour);
    g.drawLine(pivot.x + std::sin(a) * 48.0f, pivot.y - std::cos(a) * 48.0f, pivot.x + std::sin(a) * 79.0f,
               pivot.y - std::cos(a) * 79.0f, 2.0f);

    g.setColour(goldui::captionGrey);
    g.setFont(boldFont(10.0f, 0.18f));
    g.drawText("STAGE LEVEL", juce::Rectangle<float>(0.0f, 90.0f, w, 14.0f), juce::Justification::centred,
               false);
    g.drawText("dBu", juce::Rectangle<float>(0.0f, 105.0f, w, 14.0f), juce::Justification::centred, false);
}

// ---------------------------------------------------------------------------------------------------
StudioPreampEditor::StudioPreampEditor(InsertEffect& e)
    : gainKnob(e, StudioPreamp::gain, "GAIN dB"), highPassKnob(e, StudioPreamp::highPass, "HIGH-PASS Hz"),
      mixKnob(e, StudioPreamp::mix, "MIX %"), outputKnob(e, StudioPreamp::output, "OUTPUT dB"), effect(e)
{
    // Top plus half the size is 220 for each knob (170 + 50, 185 + 35). paint() centres the
    // printed scales on that height and on the same x positions, so a knob and its scale must be
    // moved together.
    gainKnob.place(*this, 120, 170, 100);
    highPassKnob.place(*this, 262, 185, 70);
    mixKnob.place(*this, 638, 185, 70);
    outputKnob.place(*this, 780, 170, 100);
    moveLabels(gainKnob, 120);
    moveLabels(highPassKnob, 262);
    moveLabels(mixKnob, 638);
    moveLabels(outputKnob, 780);
    gainKnob.knob.setTitle("Gain");
    highPassKnob.knob.setTitle("High-Pass");
    mixKnob.knob.setTitle("Mix");
    outputKnob.knob.setTitle("Output");

    // The stage clamps the gain to the model's range: the text shows what it really uses.
    gainKnob.formatValue = [this](float v)
    {
        const auto& m = StudioPreamp::models[currentModel()];
        return juce::String(juce::roundToInt(std::clamp(v, m.gainMin, m.gainMax))) + " dB";
    };
    gainKnob.knob.valueTextFn = [this](double v) { return gainKnob.formatValue((float) v); };
    // The default is looked up at each request, so it follows a model change without being set
    // again.
    gainKnob.knob.defaultValueFn = [this]
    { return (double) StudioPreamp::models[currentModel()].nominalGain; };

    goldui::ChoiceButtons::build(modelRow, *this, effect, StudioPreamp::model,
                                 {"CLASS A", "DISCRETE", "TUBE"}, Lang::tr("The character of the preamp"));
    // Needs the buttons made by build() just above, and one look for each of them.
    for (int k = 0; k < modelRow.buttons.size(); ++k)
        modelRow.buttons[k]->setTooltip(Lang::tr(looks[k].description));
    modelRow.layout({217, 92, 466, 30}, 8);
    // A new model starts at its own nominal gain instead of keeping the gain of the previous one.
    // currentModel() reads the effect, so the Model parameter must already hold the new choice
    // when this runs.
    modelRow.onChange = [this]
    {
        const auto& m = StudioPreamp::models[currentModel()];
        EffectEdit::write(effect, StudioPreamp::gain, m.nominalGain);
        refresh();
    };

    goldui::bindToggle(padButton, effect, StudioPreamp::pad, "PAD -20", Lang::tr("20 dB less into the stage"),
                       {});
    padButton.setBounds(155, 380, 100, 30);
    goldui::bindToggle(phaseButton, effect, StudioPreamp::phase, "PHASE", Lang::tr("Inverts the polarity"),
                       {});
    phaseButton.setBounds(265, 380, 100, 30);
    goldui::bindToggle(autoLevelButton, effect, StudioPreamp::autoLevel, "AUTO LEVEL",
                       Lang::tr("Keeps the loudness when Gain or Pad changes"), {});
    autoLevelButton.setBounds(385, 380, 130, 30);
    for (auto* b : {&padButton, &phaseButton, &autoLevelButton})
        addAndMakeVisible(b);

    goldui::ChoiceButtons::build(calibrationRow, *this, effect, StudioPreamp::calibration,
                                 {"+18 dBu", "+24 dBu"}, Lang::tr("Calibration: the level in dBu of 0 dBFS"));
    calibrationRow.layout({535, 380, 210, 30}, 10);

    needle.setBounds(340, 160, 220, 124);
    needle.setTooltip(
        Lang::tr("The peak level into the preamp stage in dBu; red = where the stage runs out of level"));
    addAndMakeVisible(needle);

    setSize(editorWidth, editorHeight);
    // Gives the knobs their range and values before the first paint. The watch follows only now,
    // when every control its callback touches has been set up.
    refresh();
    if (effect.numParams() > 0)
        watch = std::make_unique<EffectWatch>(effect, [this] { refresh(); });
    startTimer(33);
}

StudioPreampEditor::~StudioPreampEditor()
{
    // Both the timer and the watch call into the controls, so they are stopped before any member
    // is destroyed.
    stopTimer();
    watch.reset();
}

int StudioPreampEditor::currentModel() const noexcept
{
    // Rounds and then clamps, so 1.4 gives 1 and 2.6 gives 2. Callers index three-entry tables
    // with the result unchecked.
    return std::clamp((int) std::lround(effect.getParam(StudioPreamp::model)), 0, 2);
}

const PreampModelLook& StudioPreampEditor::look(int model) noexcept
{
    return looks[std::clamp(model, 0, 2)];
}

void StudioPreampEditor::refresh()
{
    const int m = currentModel();
    const auto& model = StudioPreamp::models[m];
    modelRow.refresh(effect, StudioPreamp::model);
    calibrationRow.refresh(effect, StudioPreamp::calibration);
    // The range comes before refreshValue(): a JUCE slider clamps to its current range, so a gain
    // allowed only by the new model would be cut to the old limits.
    gainKnob.knob.setRange(model.gainMin, model.gainMax, 1.0);
    for (auto* k : {&gainKnob, &highPassKnob, &mixKnob, &outputKnob})
        k->refreshValue();
    // Set without notification, because this runs in answer to changes of the effect and must not
    // send the state back as a new edit.
    padButton.setToggleState(effect.getParam(StudioPreamp::pad) > 0.5f, juce::dontSendNotification);
    phaseButton.setToggleState(effect.getParam(StudioPreamp::phase) > 0.5f, juce::dontSendNotification);
    autoLevelButton.setToggleState(effect.getParam(StudioPreamp::autoLevel) > 0.5f,
                                   juce::dontSendNotification);
    needle.redThreshold = model.clipLevelDbu;
    needle.needleColour = juce::Colour(looks[m].accentColour);
    needle.repaint();
    repaint();
}

void StudioPreampEditor::timerCallback()
{
    // Relaxed order is enough, as the value stands alone and no other data is read on the strength
    // of it.
    needle.setLevel(effect.liveMeters[1].load(std::memory_order_relaxed));
}

std::vector<StudioPreampEditor::Mark> StudioPreampEditor::gainMarks(int model)
{
    const auto& m = StudioPreamp::models[std::clamp(model, 0, 2)];
    const int lo = (int) m.gainMin, hi = (int) m.gainMax;
    std::vector<Mark> marks;
    // Starts at the first multiple of ten at or above the low end. With ends of 15 and 65 the loop
    // gives 20 to 60, and the two tests below add 15 and 65.
    for (int v = (int) std::ceil(lo / 10.0) * 10; v <= hi; v += 10)
        marks.push_back({(float) v, juce::String(v)});
    if (lo % 10 != 0)
        marks.push_back({(float) lo, juce::String(lo)});
    // The high end is printed only when it lies at least 5 above the last ten, which keeps the
    // numbers apart: 65 is added, 64 is not. The marks need not be sorted, since drawScale()
    // places each by its value.
    if (hi % 10 > 4)
        marks.push_back({(float) hi, juce::String(hi)});
    return marks;
}

void StudioPreampEditor::drawScale(juce::Graphics& g, float cx, float cy, float size, float min, float max,
                                   const std::vector<Mark>& marks) const
{
    g.setColour(goldui::lightInk);
    g.setFont(plainFont(9.5f));
    const float r = 0.66f * size;
    for (const auto& mark : marks)
    {
        // The scale sweeps 300 degrees, from -150 to +150 with 0 at the top. On a -12 to 12 scale,
        // +6 lands at 18 * 300 / 24 - 150 = 75 degrees. min and max must differ.
        const float a = juce::degreesToRadians((mark.value - min) * 300.0f / (max - min) - 150.0f);
        g.drawText(
            mark.text,
            juce::Rectangle<float>(cx + std::sin(a) * r - 15.0f, cy - std::cos(a) * r - 6.0f, 30.0f, 12.0f),
            juce::Justification::centred, false);
    }
}

void StudioPreampEditor::paint(juce::Graphics& g)
{
    constexpr float W = (float) editorWidth, H = (float) editorHeight;
    const auto& l = looks[currentModel()];
    const juce::Colour accent(l.accentColour);
    g.fillAll(juce::Colour(l.panelColour));
    g.setColour(accent.withAlpha(0.55f));
    g.drawRoundedRectangle(8.0f, 8.0f, W - 16.0f, H - 16.0f, 8.0f, 1.0f);

    for (const auto screw : {juce::Point<float>(24, 24), {876, 24}, {24, 456}, {876, 456}})
    {
        g.setColour(juce::Colour(0xff2b2b2e));
        g.fillEllipse(screw.x - 6.0f, screw.y - 6.0f, 12.0f, 12.0f);
        g.setColour(juce::Colour(0xff6a675e));
        g.drawLine(screw.x - 4.0f, screw.y, screw.x + 4.0f, screw.y, 1.2f);
    }

    g.setColour(accent);
    g.setFont(juce::Font("Georgia", "Regular", 26.0f).withExtraKerningFactor(0.28f));
    g.drawText("STUDIO PREAMP", juce::Rectangle<float>(0.0f, 14.0f, W, 32.0f), juce::Justification::centred,
               false);
    g.setColour(accent.withAlpha(0.6f));
    g.fillRect(280.0f, 52.0f, 340.0f, 1.0f);

    g.setColour(goldui::captionGrey);
    g.setFont(boldFont(11.0f, 0.2f));
    g.drawText(l.title, juce::Rectangle<float>(0.0f, 60.0f, W, 16.0f), juce::Justification::centred, false);
    g.drawText(Lang::tr("INPUT"), juce::Rectangle<float>(160.0f, 358.0f, 200.0f, 14.0f),
               juce::Justification::centred, false);
    g.drawText("0 dBFS =", juce::Rectangle<float>(540.0f, 358.0f, 200.0f, 14.0f),
               juce::Justification::centred, false);

    const auto& m = StudioPreamp::models[currentModel()];
    // Uses the same limits that refresh() gives the knob, so the numbers change along with the
    // model.
    drawScale(g, 120.0f, 220.0f, 100.0f, m.gainMin, m.gainMax, gainMarks(currentModel()));
    // The values here are choice positions 0 to 4, spaced evenly, and the texts are what they
    // stand for.
    drawScale(g, 262.0f, 220.0f, 70.0f, 0.0f, 4.0f,
              {{0, "off"}, {1, "50"}, {2, "80"}, {3, "160"}, {4, "300"}});
    drawScale(g, 638.0f, 220.0f, 70.0f, 0.0f, 100.0f,
              {{0, "0"}, {20, "20"}, {40, "40"}, {60, "60"}, {80, "80"}, {100, "100"}});
    drawScale(g, 780.0f, 220.0f, 100.0f, -12.0f, 12.0f,
              {{-12, "-12"}, {-6, "-6"}, {0, "0"}, {6, "+6"}, {12, "+12"}});

    g.setColour(goldui::lightInk);
    g.setFont(boldFont(11.0f));
    g.drawText("Tessaro", juce::Rectangle<float>(40.0f, 442.0f, 80.0f, 16.0f),
               juce::Justification::centredLeft, false);
}

// Nothing here keeps the returned pointer, so the caller has to take ownership of it.
juce::Component* createStudioPreampEditor(InsertEffect& effect)
{
    // The faceplate addresses the preamp's parameters by position.
    if (dynamic_cast<StudioPreamp*>(&effect) == nullptr)
        return new GenericEffectEditor(effect);
    return new StudioPreampEditor(effect);
}
