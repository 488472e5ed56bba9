/*
 * Builds an effect's front panel from knob and button specs and keeps it in step with the effect's
 * parameters. An edit goes out through EffectEdit::write; a change of the effect comes back
 * through the watch, whose callback sets the controls without notification so that nothing is
 * written a second time. Knobs, value labels and knob specs are parallel lists in which index i
 * means the same knob, and buttons pair with their specs likewise. Captions and scale marks are
 * not components: one of two paint routines draws them from the specs and skips hidden knobs.
 */
#include "effects/layouts/FaceEditor.h"

#include "app/A11y.h"
#include "app/Lang.h"
#include "effects/framework/EffectEdit.h"
#include "effects/framework/ui/EffectUi.h"

#include <cmath>
#include <span>

namespace
{
constexpr float degToRad = juce::MathConstants<float>::pi / 180.0f;

// Narrows to float before limiting, so rounding in the conversion cannot leave the result just
// outside the parameter's float bounds.
float clampToRange(const ParamInfo& info, double value)
{
    return juce::jlimit(info.min, info.max, (float) value);
}
} // namespace

void styleValueLabel(juce::Label& label, bool onLight)
{
    label.setJustificationType(juce::Justification::centred);
    label.setInterceptsMouseClicks(false, false);
    label.setAccessible(false);
    label.setFont(juce::Font(12.0f, juce::Font::bold));
    label.setColour(juce::Label::textColourId, juce::Colour(onLight ? 0xff16171a : 0xffe9e9ec));
}

FaceEditor::FaceEditor(InsertEffect& e, int w, int h, juce::Colour topColour, juce::Colour bottomColour,
                       juce::Colour inkColour, bool isDark)
    : effect(e), width(w), height(h), top(topColour), bottom(bottomColour), ink(inkColour), dark(isDark)
{
    setSize(width, height);
    setWantsKeyboardFocus(true);
    setMouseClickGrabsKeyboardFocus(false);
    watch = std::make_unique<EffectWatch>(effect, [this] { followEffect(); });
}

FaceEditor::~FaceEditor()
{
    // The body runs before any member is destroyed, so neither a timer tick nor a change of the
    // effect can reach controls that are already gone.
    stopTimer();
    watch.reset();
}

// Visibility and values are settled before onChange runs, so the owner's hook sees controls that
// already match the effect.
void FaceEditor::followEffect()
{
    updateKnobVisibility();
    refreshValues();
    if (onChange)
        onChange();
}

// Creates the knob, its stored spec and its value label, one entry in each list per call, so that
// the three indices stay equal. The knob starts visible whatever showParam says;
// updateKnobVisibility applies that rule.
void FaceEditor::addKnob(const KnobSpec& spec)
{
    const auto& info = effect.paramInfo(spec.param);
    auto* knob = knobs.add(new Face::Knob(info, spec.kind));
    const int size = (int) spec.size;
    knob->setBounds((int) spec.cx - size / 2, (int) spec.cy - size / 2, size, size);
    // Set silently and before the callback below exists, so placing a knob never writes to the
    // effect.
    knob->setValue(effect.getParam(spec.param), juce::dontSendNotification);
    const int param = spec.param;
    // The raw knob pointer is sound here because the callback belongs to that knob and dies with
    // it. The label is refreshed after the write, since its text comes from the effect's stored
    // value and not from the knob.
    knob->onValueChange = [this, knob, param]
    {
        EffectEdit::write(effect, param, clampToRange(effect.paramInfo(param), knob->getValue()));
        refreshValueLabels(param);
    };
    addAndMakeVisible(knob);

    // The automatic marks go into the stored copy, which the paint routines read; the caller's
    // spec stays as it was.
    knobSpecs.push_back(spec);
    makeAutoMarks(knobSpecs.back(), info, *knob);

    auto* label = valueLabels.add(new juce::Label());
    styleValueLabel(*label, !dark);
    label->setColour(juce::Label::textColourId, dark ? juce::Colour(0xffe9e9ec) : ink);
    label->setFont(premium ? juce::Font(11.0f) : juce::Font(10.5f, juce::Font::bold));
    // The label is 14 high, so subtracting 7 centres it on a given valueY. Otherwise it sits just
    // below the caption, which is painted from labelY - 8 to labelY + 8: with labelY 60 the
    // caption ends at 68 and the value starts at 69.
    const int labelTop = spec.valueY >= 0.0f ? (int) std::lround(spec.valueY) - 7 : (int) spec.labelY + 9;
    label->setBounds((int) spec.cx - 46, labelTop, 92, 14);
    addAndMakeVisible(label);
    refreshValueLabels(param);
}

// Replaces up to three given marks with a full scale, but leaves the spec untouched for a knob
// without a ring, a parameter with named choices, an empty range, or a curved knob whose middle
// value lies more than 0.12 of the travel away from the centre.
void FaceEditor::makeAutoMarks(KnobSpec& spec, const ParamInfo& info, juce::Slider& knob)
{
    const double min = info.min, max = info.max;
    const bool hasChoices = info.choices != nullptr && *info.choices != 0;
    if (spec.ringR <= 0.0f || spec.marks.size() > 3 || hasChoices || !(max > min) ||
        std::abs(knob.valueToProportionOfLength(min + (max - min) / 2.0) - 0.5) > 0.12)
        return;
    // The scale spans 300 degrees, which is 5.236 radians, and gets about one mark per 26 pixels
    // of arc. A ring radius of 40 gives 209.4 / 26 = 8, so n is 9.
    const int n = juce::jlimit(3, 11, 1 + (int) (spec.ringR * 5.236 / 26.0));
    static constexpr double wide[] = {1,   2,   3,   5,   10,   20,   25,   50,
                                      100, 200, 250, 500, 1000, 2000, 5000, 10000};
    static constexpr double narrow[] = {0.1, 0.2, 0.25, 0.5, 1, 2};
    const auto steps = max - min >= 8.0 ? std::span<const double>(wide) : std::span<const double>(narrow);
    // Takes the smallest step with at most n multiples inside the range, or the largest step if
    // none fits. For -12..+12 and n = 9, step 1 gives 25 multiples, 2 gives 13 and 3 gives exactly
    // 9, so g is 3. The 1e-9 keeps a multiple that division left a hair off a whole number.
    double g = steps.back();
    for (double candidate : steps)
        if (std::floor(max / candidate + 1e-9) - std::ceil(min / candidate - 1e-9) + 1.0 <= n)
        {
            g = candidate;
            break;
        }
    std::vector<Mark> marks;
    auto add = [&](double x) { marks.push_back({(float) x, autoMarkText(x, min, max)}); };
    // Both ends are marked even when they are not multiples of the step. Multiples within 0.3
    // steps of an end are dropped, so their text does not crowd the end's: with a step of 10,
    // nothing is placed within 3 of either end.
    add(min);
    for (double v = std::ceil(min / g - 1e-9) * g; v <= max + 1e-9; v += g)
        if (std::abs(v - min) > 0.3 * g && std::abs(v - max) > 0.3 * g)
            add(v);
    add(max);
    spec.marks = std::move(marks);
}

// Picks the precision by size and by range: 12000 becomes "12k", 2500 becomes "2.5k", and values
// below 100 keep one decimal only if the range is narrower than 8.
juce::String FaceEditor::autoMarkText(double x, double min, double max)
{
    // Sums of steps can miss zero by a tiny amount; snapping them avoids texts such as "-0" and a
    // plus sign on zero.
    const double d = std::abs(x) < 1e-9 ? 0.0 : x;
    juce::String text;
    if (std::abs(d) >= 10000.0)
        text = juce::String((juce::int64) std::llround(d / 1000.0)) + "k";
    else if (std::abs(d) >= 1000.0)
        text = juce::String(d / 1000.0, 1) + "k";
    else if (std::abs(d) >= 100.0 || max - min >= 8.0)
        text = juce::String((juce::int64) std::llround(d));
    else
        text = juce::String(d, 1);
    // Drops a trailing ".0", so 2.0 reads "2". Texts ending in k are left alone.
    if (text.containsChar('.') && text.endsWith("0") && !text.endsWith("k"))
        text = text.dropLastCharacters(2);
    // Only a range that reaches below zero shows the plus sign, so its two halves read as -3 and
    // +3.
    if (d > 0.0 && min < 0.0)
        text = "+" + text;
    return text;
}

// Adds a button that either toggles its parameter (negative value) or selects one fixed value of
// it. The spec is stored at the same index as the button, which refreshValues relies on.
void FaceEditor::addButton(const ButtonSpec& spec)
{
    auto* button = buttons.add(new Face::Button(spec.title, spec.kind));
    button->setButtonText(spec.text);
    button->setTitle(spec.title);
    button->setDescription(spec.description);
    button->setWantsKeyboardFocus(true);
    button->setMouseClickGrabsKeyboardFocus(false);
    button->setBounds(spec.x, spec.y, spec.w, spec.h);
    addAndMakeVisible(button);
    buttonSpecs.push_back(spec);

    const int param = spec.param, value = spec.value;
    const juce::String title = spec.title;
    button->onClick = [this, param, value, title]
    {
        const auto& info = effect.paramInfo(param);
        if (value < 0)
        {
            // The state to flip is read from the effect at the moment of the click, not from the
            // button. It is kept from before the write, so an old value below 0.5 is announced as
            // "on".
            const float old = effect.getParam(param);
            EffectEdit::write(effect, param, clampToRange(info, old < 0.5f ? 1.0 : 0.0));
            if (A11y::screenReaderActive())
                A11y::announce(*this, title + Lang::tr(old < 0.5f ? " on" : " off"), false);
        }
        else
        {
            EffectEdit::write(effect, param, clampToRange(info, value));
            if (A11y::screenReaderActive() && title.isNotEmpty())
                A11y::announce(*this, title, false);
        }
        // Several buttons may select values of one parameter; this lights the one that now matches
        // and clears its neighbours.
        refreshValues();
    };
    if (value < 0)
        learnClicker.attach(*button, juce::String::fromUTF8(effect.paramInfo(param).name));
}

void FaceEditor::addNeedleMeter(juce::Rectangle<int> bounds, std::function<Face::NeedleMeter::Face()> face,
                                std::function<float()> level)
{
    meter.setBounds(bounds);
    addAndMakeVisible(meter);
    meterFace = std::move(face);
    meterLevel = std::move(level);
    // The face is asked for at once, because otherwise the meter would keep its former scale until
    // the next refreshValues.
    if (meterFace)
        if (const auto f = meterFace(); f != meter.face)
        {
            meter.face = f;
            meter.repaint();
        }
}

// A negative showParam means the knob has no condition. Otherwise the parameter is rounded first,
// so with showValue 2 a stored 1.7 shows the knob.
bool FaceEditor::knobShows(size_t i) const
{
    const auto& spec = knobSpecs[i];
    return spec.showParam < 0 || (int) std::lround(effect.getParam(spec.showParam)) == spec.showValue;
}

void FaceEditor::updateKnobVisibility()
{
    bool changed = false;
    for (size_t i = 0; i < knobSpecs.size(); ++i)
    {
        const bool visible = knobShows(i);
        if (visible != knobs[(int) i]->isVisible())
        {
            knobs[(int) i]->setVisible(visible);
            valueLabels[(int) i]->setVisible(visible);
            changed = true;
        }
    }
    // The panel itself paints the captions and marks, so hiding the child components alone would
    // leave those on screen.
    if (changed)
        repaint();
}

// Goes through all specs instead of stopping at the first match, since more than one knob may
// stand for the same parameter.
void FaceEditor::refreshValueLabels(int param)
{
    for (size_t i = 0; i < knobSpecs.size(); ++i)
        if (knobSpecs[i].param == param)
            valueLabels[(int) i]->setText(formatParamValue(effect.paramInfo(param), effect.getParam(param)),
                                          juce::dontSendNotification);
}

void FaceEditor::refreshValues()
{
    for (size_t i = 0; i < knobSpecs.size(); ++i)
    {
        const int param = knobSpecs[i].param;
        // Without dontSendNotification this would fire onValueChange and write the value straight
        // back to the effect.
        knobs[(int) i]->setValue(effect.getParam(param), juce::dontSendNotification);
        refreshValueLabels(param);
    }
    for (size_t i = 0; i < buttonSpecs.size(); ++i)
    {
        const auto& spec = buttonSpecs[i];
        const float a = effect.getParam(spec.param);
        const bool on = spec.value < 0 ? a > 0.5f : std::lroundf(a) == spec.value;
        buttons[(int) i]->setToggleState(on, juce::dontSendNotification);
    }
    if (meterFace)
        if (const auto f = meterFace(); f != meter.face)
        {
            meter.face = f;
            meter.repaint();
        }
}

void FaceEditor::timerCallback()
{
    // A call advances the needle by a fixed 1/60 s, however much time has passed, so the rate of
    // the owner's timer sets how fast the needle appears to move.
    if (meterLevel)
        meter.step(meterLevel());
    if (onTick)
        onTick();
}

void FaceEditor::paint(juce::Graphics& g)
{
    if (premium)
        paintPremium(g);
    else
        paintPlain(g);
}

void FaceEditor::paintPremium(juce::Graphics& g)
{
    const float w = (float) width, h = (float) height;
    g.setGradientFill({top, 0.0f, 0.0f, bottom, 0.0f, h, false});
    g.fillRect(0.0f, 0.0f, w, h);

    // The streaks are drawn once into an image and reused until the panel's size changes. The
    // pattern depends on the exact sequence of random calls below: adding, removing or reordering
    // one changes the whole face.
    if (!texture.isValid() || texture.getWidth() != width || texture.getHeight() != height)
    {
        texture = juce::Image(juce::Image::ARGB, std::max(width, 1), std::max(height, 1), true);
        juce::Graphics t(texture);
        // A fixed seed: the face looks the same on every run.
        juce::Random random(7);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width;)
            {
                const auto colour = random.nextBool() ? juce::Colours::white : juce::Colours::black;
                const float alpha = 0.015f + 0.035f * random.nextFloat();
                t.setColour(colour.withAlpha(alpha));
                t.fillRect(x, y, random.nextInt(160) + 60, 1);
                x += random.nextInt(140) + 60;
            }
    }
    // Image drawing takes the context's current opacity, so it is set to full first; the streaks
    // carry their own alpha.
    g.setOpacity(1.0f);
    g.drawImageAt(texture, 0, 0);

    // The cast picks the 0..255 overload of withAlpha; a plain int would be ambiguous between that
    // and the float one.
    g.setColour(juce::Colours::white.withAlpha((juce::uint8) 0x1a));
    g.fillRect(0.0f, 0.0f, w, 1.0f);
    g.setColour(juce::Colours::black.withAlpha((juce::uint8) 0x59));
    g.fillRect(0.0f, h - 1.0f, w, 1.0f);

    if (slots)
    {
        g.setColour(juce::Colour(0xff050505));
        for (auto centre : {juce::Point<float>(36.0f, 38.0f), juce::Point<float>(w - 36.0f, 38.0f),
                            juce::Point<float>(36.0f, h - 38.0f), juce::Point<float>(w - 36.0f, h - 38.0f)})
            g.fillRoundedRectangle(juce::Rectangle<float>(36.0f, 20.0f).withCentre(centre), 10.0f);
    }

    if (paintUnder)
        paintUnder(g);

    for (size_t i = 0; i < knobSpecs.size(); ++i)
    {
        if (!knobs[(int) i]->isVisible())
            continue;
        const auto& spec = knobSpecs[i];
        g.setColour(ink);
        if (spec.ringR > 0.0f)
        {
            const juce::Font font(spec.fs);
            g.setFont(font);
            for (const auto& mark : spec.marks)
            {
                if (mark.text.isEmpty())
                    continue;
                // Maps the mark through the knob's own value curve to -150..+150 degrees, with 0
                // pointing up, so that marks line up with the pointer.
                const float a =
                    ((float) knobs[(int) i]->valueToProportionOfLength(mark.value) * 300.0f - 150.0f) *
                    degToRad;
                const float tw = font.getStringWidthFloat(mark.text);
                // The text stays upright, so the distance needed varies with the angle: half its
                // width counts at the sides, half its height at the top. For size 68, gap 7 and fs
                // 11, the base is 34 - 3 + 7 = 38, and a mark at the top is centred 38 + 6.5 =
                // 44.5 away.
                const float reach = std::abs(std::sin(a)) * (tw + 2.0f) / 2.0f +
                                    (spec.size / 2.0f - 3.0f + spec.markGap) +
                                    std::abs(std::cos(a)) * (spec.fs + 2.0f) / 2.0f;
                const float bw = (float) std::lround(tw + 8.0f), bh = (float) std::lround(spec.fs + 4.0f);
                const float left = (float) std::lround(spec.cx + reach * std::sin(a) - bw / 2.0f);
                const float topEdge = (float) std::lround(spec.cy - reach * std::cos(a) - bh / 2.0f);
                g.drawText(mark.text, juce::Rectangle<float>(left, topEdge, bw, bh),
                           juce::Justification::centred, true);
            }
        }
        g.setFont(juce::Font(13.0f, juce::Font::bold).withExtraKerningFactor(0.08f));
        g.drawText(spec.label, juce::Rectangle<int>((int) spec.cx - 75, (int) spec.labelY - 8, 150, 16),
                   juce::Justification::centred, true);
    }

    if (paintOver)
        paintOver(g);
}

// Draws a rack unit: two 38 pixel ears with two holes each, the plate between them, then ticks and
// captions. Unlike the premium routine it draws a tick line for each mark and turns the text along
// the ring.
void FaceEditor::paintPlain(juce::Graphics& g)
{
    const float w = (float) width, h = (float) height;
    g.fillAll(juce::Colour(0xff26282e));
    for (float earX : {0.0f, w - 38.0f})
    {
        g.setGradientFill({juce::Colour(dark ? 0xff3d3e42 : 0xff9ea1a8), earX, 0.0f,
                           juce::Colour(dark ? 0xff5d5e63 : 0xffd3d5da), earX + 19.0f, 0.0f, false});
        g.fillRect(earX, 0.0f, 38.0f, h);
        for (float p : {0.33f, 0.72f})
        {
            const float y = p * h - 7.5f;
            g.setColour(juce::Colour(0xff050506));
            g.fillRoundedRectangle(earX + 4.0f, y, 30.0f, 15.0f, 7.5f);
            g.setColour(juce::Colours::white.withAlpha(0.08f));
            g.fillRoundedRectangle(earX + 4.0f, y + 7.0f, 30.0f, 8.0f, 4.0f);
        }
    }
    g.setGradientFill({top, 0.0f, 2.0f, bottom, 0.0f, h - 4.0f, false});
    g.fillRect(38.0f, 2.0f, w - 76.0f, h - 6.0f);
    g.setColour(juce::Colours::white.withAlpha(dark ? 0.035f : 0.1f));
    for (int y = 3; (float) y < h - 4.0f; y += 3)
        g.fillRect(38.0f, (float) y, w - 76.0f, 1.0f);
    g.setColour(juce::Colours::white.withAlpha((juce::uint8) 0x73));
    g.fillRect(38.0f, 2.0f, w - 76.0f, 1.5f);

    for (size_t i = 0; i < knobSpecs.size(); ++i)
    {
        if (!knobs[(int) i]->isVisible())
            continue;
        const auto& spec = knobSpecs[i];
        g.setColour(ink);
        if (spec.ringR > 0.0f && !spec.marks.empty())
        {
            g.setFont(juce::Font(spec.fs, juce::Font::bold));
            for (const auto& mark : spec.marks)
            {
                const float a =
                    ((float) knobs[(int) i]->valueToProportionOfLength(mark.value) * 300.0f - 150.0f) *
                    degToRad;
                const float s = std::sin(a), c = std::cos(a);
                g.drawLine(spec.cx + (spec.ringR - 6.0f) * s, spec.cy - (spec.ringR - 6.0f) * c,
                           spec.cx + spec.ringR * s, spec.cy - spec.ringR * c, 1.6f);
                if (mark.text.isEmpty())
                    continue;
                const float reach = 0.72f * spec.fs + spec.ringR + 1.0f;
                const juce::Point<float> centre{spec.cx + reach * s, spec.cy - reach * c};
                // Restores the context at the end of each pass; without it the rotations of
                // successive marks would add up and tilt the captions too.
                juce::Graphics::ScopedSaveState turned(g);
                g.addTransform(juce::AffineTransform::rotation(a, centre.x, centre.y));
                g.drawText(mark.text, juce::Rectangle<float>(40.0f, spec.fs + 4.0f).withCentre(centre),
                           juce::Justification::centred, true);
            }
        }
        g.setFont(juce::Font(spec.size >= 70.0f ? 13.0f : 11.0f, juce::Font::bold));
        g.drawText(spec.label, juce::Rectangle<int>((int) spec.cx - 75, (int) spec.labelY - 8, 150, 16),
                   juce::Justification::centred, true);
    }

    // Drawn last on the panel but still beneath the knobs, labels and buttons, because child
    // components paint after their parent.
    if (paintOver)
        paintOver(g);
}
