/*
 * Turns the entries of a layout's parts list into knobs, faders, buttons and needle meters.
 * addPart resolves the parameter and hands the entry to the builder for its type, which reads the
 * fields with defaults and creates the control. Knobs, buttons and meters go through the base
 * editor's add functions, while faders are built, wired and owned here. Faders stay current
 * through followers, and the tape meter through a tick hook. Entries that can't be built add a
 * line to errors, which makes createLayoutEditor drop the panel.
 */
#include "effects/layouts/LayoutEditor.h"

#include "effects/framework/EffectEdit.h"
#include "effects/framework/ui/EffectUi.h"
#include "effects/layouts/LayoutFader.h"
#include "effects/layouts/LayoutReading.h"
#include "effects/layouts/SkinLayers.h"

#include <cmath>
#include <memory>

using namespace LayoutReading;

namespace
{
// A mark is an array of a value and an optional text: [3, "3k"] gives a labelled tick, [3] a bare
// one. Elements that are not arrays, or are empty, are skipped.
std::vector<FaceEditor::Mark> readMarks(const juce::var& part)
{
    std::vector<FaceEditor::Mark> marks;
    if (auto* list = layoutKey(part, "marks").getArray())
        for (const auto& element : *list)
            if (auto* pair = element.getArray(); pair != nullptr && !pair->isEmpty())
                marks.push_back({(float) layoutValueNumber(pair->getReference(0), 0.0),
                                 pair->size() > 1 ? pair->getReference(1).toString() : juce::String()});
    return marks;
}

// The position in the table is the number stored in the spec, so the order matters: "silver" gives
// 1. The comparison respects letter case, so "Silver" gives -1.
int knobKind(const juce::String& kind)
{
    static const char* const kinds[] = {"bakelite", "silver", "smooth", "black"};
    for (int i = 0; i < 4; ++i)
        if (kind == kinds[i])
            return i;
    return -1;
}

// Works as knobKind does, with its own numbering: "lever" gives 2. The loop bound must follow the
// table's length.
int buttonKind(const juce::String& kind)
{
    static const char* const kinds[] = {"key", "chip", "lever", "toggle", "stack"};
    for (int i = 0; i < 5; ++i)
        if (kind == kinds[i])
            return i;
    return -1;
}
} // namespace

void LayoutEditor::addPart(const juce::var& part)
{
    const auto type = layoutString(part, "type", {});
    // Meters are handled before the parameter lookup because some sources need no parameter.
    if (type == "meter")
    {
        addMeter(part);
        return;
    }
    const int param = paramIndex(layoutKey(part, "param"));
    if (param < 0)
    {
        errors.add("unknown parameter " + layoutString(part, "param", {}) + " in a " + type);
        return;
    }
    if (type == "knob")
        addKnobPart(part, param);
    else if (type == "fader")
        addFaderPart(part, param);
    else if (type == "button")
        addButtonPart(part, param);
    else
        errors.add("unknown part type " + type);
}

void LayoutEditor::addKnobPart(const juce::var& part, int param)
{
    KnobSpec spec;
    spec.param = param;
    spec.cx = (float) layoutNumber(part, "cx", 0.0);
    spec.cy = (float) layoutNumber(part, "cy", 0.0);
    spec.size = (float) layoutNumber(part, "size", 68.0);
    spec.ringR = (float) layoutNumber(part, "ringR", 0.0);
    const auto kind = layoutString(part, "kind", "smooth");
    spec.marks = readMarks(part);
    spec.label = translateBraces(layoutString(part, "label", {}));
    // The default follows the knob: a cy of 100 puts the label at 160.
    spec.labelY = (float) layoutNumber(part, "labelY", layoutNumber(part, "cy", 0.0) + 60.0);
    spec.fs = (float) layoutNumber(part, "fs", 11.0);
    spec.markGap = (float) layoutNumber(part, "markGap", 7.0);
    spec.valueY = (float) layoutNumber(part, "valueY", -1.0);
    spec.kind = knobKind(kind);
    // Checked before addKnob, so a rejected part leaves no knob behind.
    if (spec.kind < 0)
    {
        errors.add("unknown knob kind " + kind);
        return;
    }
    addKnob(spec);

    // getLast is the knob addKnob has just appended. The painter holds its own copy of the skin
    // variable, so the skin object stays alive as long as the painter does.
    if (const auto skin = skinFor(part); skin.getDynamicObject() != nullptr)
        knobs.getLast()->painter = [skin](juce::Graphics& g, juce::Rectangle<float> bounds, float angle)
        { SkinLayers::paintSkinLayers(g, skin, bounds, angle, {}, {}); };

    if (const int show = paramIndex(layoutKey(part, "showParam")); show >= 0)
    {
        // The condition is added to the stored spec after the knob exists, so visibility has to be
        // worked out again at once.
        knobSpecs.back().showParam = show;
        knobSpecs.back().showValue = layoutInt(part, "showValue", 0);
        updateKnobVisibility();
    }
}

void LayoutEditor::addFaderPart(const juce::var& part, int param)
{
    const bool vertical = layoutString(part, "orientation", "vertical") != "horizontal";
    auto marks = readMarks(part);
    const auto accent = layoutPlainColour(part, "accent", "ffffb347");
    // Without its own colour, the scale takes the panel's ink.
    const auto tick = layoutHas(part, "tickColour") ? layoutPlainColour(part, "tickColour", "ff000000") : ink;
    const auto cap = layoutPlainColour(part, "capColour", "ffdcdfe4");
    const auto track = layoutPlainColour(part, "trackColour", "ff0a0b0d");
    const auto& info = effect.paramInfo(param);
    auto* fader = new LayoutFader(info, vertical, track, cap, tick, accent, std::move(marks));
    fader->skin = skinFor(part);
    fader->capW = (float) layoutNumber(part, "capW", 0.0);
    fader->capH = (float) layoutNumber(part, "capH", 0.0);
    fader->trackWidth = (float) layoutNumber(part, "trackWidth", 7.0);
    // ownedParts deletes the fader; the functions below hold plain pointers to it.
    ownedParts.add(fader);
    const int x = layoutInt(part, "x", 0), y = layoutInt(part, "y", 0);
    const int w = layoutInt(part, "w", 60), h = layoutInt(part, "h", 180);
    fader->setBounds(x, y, w, h);
    // Set silently and before onValueChange is assigned, so building a panel writes nothing to the
    // effect.
    fader->setValue(effect.getParam(param), juce::dontSendNotification);
    fader->onValueChange = [this, fader, param]
    {
        const auto& p = effect.paramInfo(param);
        const float v = (float) fader->getValue();
        // Keeps the written value within the parameter's range.
        EffectEdit::write(effect, param, v < p.min ? p.min : std::min(v, p.max));
    };
    addAndMakeVisible(fader);

    auto* label = new juce::Label();
    ownedParts.add(label);
    styleValueLabel(*label, !dark);
    label->setColour(juce::Label::textColourId, dark ? juce::Colour(0xffe9e9ec) : ink);
    label->setFont(juce::Font(11.0f));
    // valueX and valueY give the centre of the 92 by 14 label, hence the 46 and 7 taken off. With
    // x 100 and w 60 the centre is 130 and the left edge 84. If just one is given, the other
    // defaults to the same place as in the branch below.
    if (layoutHas(part, "valueX") || layoutHas(part, "valueY"))
        label->setBounds(layoutInt(part, "valueX", x + w / 2) - 46, layoutInt(part, "valueY", y + h + 9) - 7,
                         92, 14);
    else
        label->setBounds(x + w / 2 - 46, y + h + 2, 92, 14);
    addAndMakeVisible(label);

    // Brings effect changes back to the fader. While the mouse holds the fader its value is left
    // alone, so the drag isn't disturbed, but the label still updates. Setting without
    // notification keeps onValueChange from writing the value back to the effect.
    auto refresh = [this, fader, label, param]
    {
        const float value = effect.getParam(param);
        if (!fader->isMouseButtonDown() && std::abs(fader->getValue() - value) > 0.000001)
            fader->setValue(value, juce::dontSendNotification);
        label->setText(formatParamValue(effect.paramInfo(param), value), juce::dontSendNotification);
    };
    // Run once for the first label text, then kept as a follower for later parameter changes.
    refresh();
    followers.push_back(refresh);
}

void LayoutEditor::addButtonPart(const juce::var& part, int param)
{
    ButtonSpec spec;
    spec.param = param;
    spec.value = layoutInt(part, "value", -1);
    spec.x = layoutInt(part, "x", 0);
    spec.y = layoutInt(part, "y", 0);
    spec.w = layoutInt(part, "w", 60);
    spec.h = layoutInt(part, "h", 26);
    spec.text = translateBraces(layoutString(part, "text", {}));
    spec.title = translateBraces(layoutString(part, "title", {}));
    spec.description = translateBraces(layoutString(part, "description", {}));
    const auto kind = layoutString(part, "kind", "chip");
    spec.kind = buttonKind(kind);
    // As with knobs, a bad kind is refused before the button is added, since getLast below must be
    // this part's button.
    if (spec.kind < 0)
    {
        errors.add("unknown button kind " + kind);
        return;
    }
    addButton(spec);
    if (const auto skin = skinFor(part); skin.getDynamicObject() != nullptr)
        buttons.getLast()->painter = [skin](juce::Graphics& g, juce::Rectangle<float> bounds, bool on,
                                            bool down, bool over, const juce::String& text) {
            SkinLayers::paintSkinLayers(g, skin, bounds, 0.0f, {on, down, over}, text);
        };
}

void LayoutEditor::addMeter(const juce::var& part)
{
    const juce::Rectangle<int> bounds(layoutInt(part, "x", 0), layoutInt(part, "y", 0),
                                      layoutInt(part, "w", 100), layoutInt(part, "h", 100));
    const auto source = layoutString(part, "source", {});
    const int param = paramIndex(layoutKey(part, "param"));
    // The meter functions below capture this pointer and read the effect each time they are
    // called, so nothing is fixed at build time.
    InsertEffect* fx = &effect;
    if (source == "gr0")
    {
        addNeedleMeter(
            bounds, [] { return Face::NeedleMeter::gainReduction; },
            [fx] { return -std::abs(fx->gainReductionDb.load(std::memory_order_relaxed)); });
    }
    else if (source == "tube" && param >= 0)
    {
        // Both functions test the same parameter, so dial and level switch together. Above 0.5 the
        // level is shifted by 18, so -18 shows as 0. This source needs a valid parameter; without
        // one it ends in the error branch.
        addNeedleMeter(
            bounds,
            [fx, param]
            { return fx->getParam(param) > 0.5f ? Face::NeedleMeter::vu : Face::NeedleMeter::gainReduction; },
            [fx, param]
            {
                if (fx->getParam(param) > 0.5f)
                    return fx->liveMeters[1].load(std::memory_order_relaxed) + 18.0f;
                return -std::abs(fx->gainReductionDb.load(std::memory_order_relaxed));
            });
    }
    else if (source == "tape")
    {
        // Shared by the tick hook, which writes it, and the level function, which reads it; it
        // lives as long as either does.
        auto level = std::make_shared<float>(-20.0f);
        // The paint function is empty on purpose: this hook just ticks.
        hooks.push_back({{},
                         [fx, level]
                         {
                             const float a =
                                 std::max(fx->gainReductionDb.load(std::memory_order_relaxed), 0.0001f);
                             // Here the stored value is treated as an amplitude and turned into
                             // decibels; the floor of 0.0001 keeps the logarithm finite, at -80.
                             // Each tick covers 40 percent of the remaining distance: an amplitude
                             // of 0.1 is -20 dB, its target is -2, and the level goes from -20 to
                             // -12.8, then to -8.48.
                             const float l = std::max(20.0f * std::log10(a), -100.0f);
                             *level += (l + 18.0f - *level) * 0.4f;
                         },
                         false});
        addNeedleMeter(
            bounds, [] { return Face::NeedleMeter::vu; }, [level] { return *level; });
    }
    else
        errors.add("unknown meter source " + source);
}
