/*
 * Builds the channel strip's panel and keeps it in step with the effect. Knobs, pills and lamps
 * are tied to parameters by index: a user's action goes through store() to the effect, and the
 * watch answers parameter changes with followEffect(), which sets the controls again without
 * notifying. The constructor must build the sections before it lays them out, because the layout
 * works on the child lists that building fills. The layout then fixes the bounds that paint()
 * draws the frames and titles into. Only the meters run on the timer.
 */
#include "effects/editors/StripGEditor.h"

#include "app/A11y.h"
#include "app/Lang.h"
#include "effects/dynamics-eq/StripGEffect.h"
#include "effects/framework/EffectEdit.h"
#include "effects/framework/ui/EffectUi.h"

#include <cmath>

namespace
{
// Channel Strip parameter positions the editor treats specially.
constexpr int hpfParam = 2, lpfParam = 3, compReleaseParam = 11, eqPositionParam = 25, compAutoRelParam = 33,
              dnsLearnParam = 43;

constexpr juce::uint32 lampWhite = 0xffe8e8e8;

// Knob cap colour by parameter number. The EQ bands have their own colours: 13 and 14 for LF, 16
// to 18 for LMF, 19 to 21 for HMF, 22 and 23 for HF. The shape parameters 15 and 24 need no case,
// since they are shown as pills. A renumbering of the parameters must be carried over here.
juce::Colour capColourFor(int p)
{
    if (p == 13 || p == 14)
        return juce::Colour(0xff26272b);
    if (p >= 16 && p <= 18)
        return juce::Colour(0xff176a9c);
    if (p >= 19 && p <= 21)
        return juce::Colour(0xff17744a);
    if (p == 22 || p == 23)
        return juce::Colour(0xffa8201f);
    return juce::Colour(0xffcfc9b6);
}

/** The name under a knob: upper case, what follows the first blank ("Comp Thresh" reads THRESH). */
juce::String shortName(const char* name)
{
    // A name without a blank is kept whole.
    const auto upper = juce::String::fromUTF8(name).toUpperCase();
    return upper.containsChar(' ') ? upper.fromFirstOccurrenceOf(" ", false, false) : upper;
}

void announce(const juce::Component& from, const juce::String& text)
{
    if (A11y::screenReaderActive())
        A11y::announce(from, text, false);
}

/** Processing orders by chain code: the EQ before the compressor, or after it. */
constexpr int preCompOrder[6] = {0, 1, 2, 3, 4, 5};
// Entries are chain codes, indexes are places. Against the first order, only code 2 (the EQ)
// moves, from the third place to the fifth, so the de-esser and the compressor each come one place
// earlier.
constexpr int postCompOrder[6] = {0, 1, 3, 4, 2, 5};
// Indexed by chain code, not by place, so the order must match the codes given to the sections in
// buildSections().
const char* const chainNames[6] = {"DENOISE", "EXPANDER", "EQ", "DE-ESSER", "COMP", "LIMITER"};
} // namespace

StripGEditor::StripGEditor(StripGEffect& e) : effect(e), curve(e)
{
    // A local reference, so the meter callbacks capture the effect itself and not the editor.
    auto& s = effect;
    meters.add(new HMeter(
        "DNS", Lang::tr("Voice Denoise gain reduction"), [&s] { return s.denoiseGainReduction(); }, true));
    meters.add(new HMeter(
        "EXP", Lang::tr("Expander / gate gain reduction"), [&s] { return s.expanderGainReduction(); }, true));
    meters.add(new HMeter(
        "DES", Lang::tr("De-esser gain reduction"), [&s] { return s.deEsserGainReduction(); }, true));
    meters.add(new HMeter(
        "COMP", Lang::tr("Compressor gain reduction"), [&s] { return s.compressorGainReduction(); }, true));
    // Must stay the fifth meter: paint() takes index 4 as the output meter and draws the dB scale
    // under it.
    meters.add(new HMeter(
        "OUT", Lang::tr("Output level, the peak holds for two seconds"), [&s] { return s.levelValue(); },
        false));

    // The height is provisional; layOutSections() sets the real one once the section heights are
    // known.
    setSize(editorWidth, 1000);
    buildSections();
    layOutSections();
    refreshControls();
    // Read before the watch exists, so that the first followEffect() compares with the true state
    // and does not announce a learning that ended earlier.
    learnWasOn = fx().getParam(dnsLearnParam) > 0.5f;
    watch = std::make_unique<EffectWatch>(effect, [this] { followEffect(); });
    startTimer(33);
}

StripGEditor::~StripGEditor()
{
    // The timer and the watch are stopped first, so neither can call into the meters and controls
    // while the members are being destroyed.
    stopTimer();
    watch.reset();
}

// Runs on the watch's call. The message goes out on the step from on to off only, so further
// changes while Learn stays off are silent; learnWasOn has to be updated on each call for that.
void StripGEditor::followEffect()
{
    refreshControls();
    const bool learnOn = fx().getParam(dnsLearnParam) > 0.5f;
    if (learnWasOn && !learnOn)
        announce(*this, Lang::tr("Voice Denoise: the noise is learned."));
    learnWasOn = learnOn;
}

InsertEffect& StripGEditor::fx() const
{
    return effect;
}

// The one way from a control to the effect. Pills pass their index and lamps 0 or 1, and these are
// held to the parameter's range just as a knob's value is.
void StripGEditor::store(int paramIndex, double value)
{
    const auto& info = fx().paramInfo(paramIndex);
    EffectEdit::write(fx(), paramIndex, (float) juce::jlimit((double) info.min, (double) info.max, value));
}

// Takes the value as an argument, so a label can show the knob's own position; only the auto
// release state is read from the effect. The filter ends have some slack: 20.4 on the high-pass
// reads OFF, while 21 is formatted as a number.
juce::String StripGEditor::knobText(int p, double v) const
{
    if (p == hpfParam && v <= 20.5)
        return "OFF";
    if (p == lpfParam && v >= 19900.0)
        return "OFF";
    if (p == compReleaseParam && fx().getParam(compAutoRelParam) >= 0.5f)
        return Lang::tr("AUTO");
    return formatParamValue(fx().paramInfo(p), v);
}

// Adds one knob with its scale, name and value, with `at` as the top left of the cell inside the
// section. Only the relative areas are recorded here; layOutSections() turns them into real
// bounds.
void StripGEditor::addKnob(Section& section, int p, juce::Point<int> at)
{
    const auto& info = fx().paramInfo(p);
    auto* cell = knobs.add(new CapKnobCell(info, capColourFor(p), stripScaleMarks(p)));
    cell->paramIndex = p;
    auto& knob = cell->knob;
    // Set without notification and before the callback is attached, so building the panel writes
    // nothing to the effect.
    knob.setValue(fx().getParam(p), juce::dontSendNotification);
    knob.setTitle(juce::String::fromUTF8(info.name));
    knob.onValueChange = [this, cell]
    {
        store(cell->paramIndex, cell->knob.getValue());
        cell->valueLabel.setText(knobText(cell->paramIndex, cell->knob.getValue()),
                                 juce::dontSendNotification);
    };

    // The labels let the mouse through and are hidden from screen readers, as the knob itself
    // carries the parameter's name.
    for (auto* label : {&cell->nameLabel, &cell->valueLabel})
    {
        label->setJustificationType(juce::Justification::centred);
        label->setInterceptsMouseClicks(false, false);
        label->setAccessible(false);
        label->setBorderSize({});
    }
    cell->nameLabel.setFont(juce::Font(9.0f).withTypefaceStyle("Bold"));
    cell->nameLabel.setColour(juce::Label::textColourId, juce::Colour(0xff9b9da3));
    cell->nameLabel.setText(shortName(info.name), juce::dontSendNotification);
    cell->valueLabel.setFont(juce::Font(10.0f).withTypefaceStyle("Semibold"));
    cell->valueLabel.setColour(juce::Label::textColourId, juce::Colour(0xffd9dadc));
    cell->valueLabel.setText(knobText(p, fx().getParam(p)), juce::dontSendNotification);

    // The four parts share one centre line at x + 33: the 66 px labels, the 82 px scale starting 8
    // px further left and the 36 px knob starting at x + 15. Scale and knob also share the middle
    // y + 42, so the marks stay around the cap; move both together.
    const int x = at.x, y = at.y;
    section.children.push_back({&cell->nameLabel, {x, y, 66, 12}});
    section.children.push_back({&cell->scale, {x - 8, y + 14, 82, 56}});
    section.children.push_back({&knob, {x + 15, y + 24, 36, 36}});
    section.children.push_back({&cell->valueLabel, {x, y + 72, 66, 13}});
    // The scale is added first and so lies behind the knob, which it surrounds.
    for (juce::Component* c : {(juce::Component*) &cell->scale, (juce::Component*) &knob,
                               (juce::Component*) &cell->nameLabel, (juce::Component*) &cell->valueLabel})
        addAndMakeVisible(c);
}

// Adds one pill per choice of a parameter. The place of a label in the list is the value that its
// pill stores, so the labels must follow the parameter's order, and the list must not be empty
// because the size is divided by its length.
void StripGEditor::addPills(Section& section, int p, juce::Rectangle<int> area,
                            const juce::StringArray& labels, bool vertical)
{
    const int n = labels.size();
    // The n pills share the area less n - 1 gaps of 4 px. Three pills in 108 px get (108 - 12 + 4)
    // / 3 = 33 px each and start at 0, 37 and 74; the pixel lost in the division stays free at the
    // right.
    const int w = vertical ? area.getWidth() : (area.getWidth() - 4 * n + 4) / n;
    const int h = vertical ? (area.getHeight() - 4 * n + 4) / n : area.getHeight();
    const auto name = juce::String::fromUTF8(fx().paramInfo(p).name);
    for (int i = 0; i < n; ++i)
    {
        auto* pill = pills.add(new PanelPill(labels[i]));
        // A click does not change the pill's state. refreshControls() lights the pill that matches
        // the parameter, so clicking a lit pill cannot leave the group dark.
        pill->setClickingTogglesState(false);
        pill->setTitle(name + " " + labels[i]);
        pill->setTooltip(name + ": " + labels[i]);
        pillRecords.push_back({pill, p, i});
        const juce::Rectangle<int> cell =
            vertical ? juce::Rectangle<int>(area.getX(), area.getY() + i * (h + 4), w, h)
                     : juce::Rectangle<int>(area.getX() + i * (w + 4), area.getY(), w, h);
        section.children.push_back({pill, cell});
        const auto label = labels[i];
        // Name and label are captured by value, since the callback runs long after this function
        // has returned.
        pill->onClick = [this, p, i, name, label]
        {
            store(p, i);
            announce(*this, name + " " + label);
            // The chips at the top and the numbers in the section titles are painted by the editor
            // from this parameter, and refreshControls() asks for no repaint of them.
            if (p == eqPositionParam)
                repaint();
            refreshControls();
        };
        clicker.attach(*pill, name);
        addAndMakeVisible(pill);
    }
}

void StripGEditor::addLamp(Section& section, int p, juce::Rectangle<int> area, const juce::String& caption,
                           juce::Colour colour)
{
    const auto name = juce::String::fromUTF8(fx().paramInfo(p).name);
    // Chooses the bypass wording of the help texts. The calls in buildSections() pass "IN"
    // untranslated, so the comparison holds in any language.
    const bool inLamp = caption == "IN";
    auto* lamp = lamps.add(new LampButton(caption));
    lamp->lampColour = colour;
    lamp->setTitle(name);
    lamp->setTooltip(name +
                     Lang::tr(inLamp ? ": on = this part works, off = it is bypassed" : ": on or off"));
    lamp->setDescription(
        Lang::tr("On or off. ") +
        (inLamp ? juce::String("IN on = this part works, off = it is bypassed.") : juce::String()));
    // Stores the state the lamp has when the callback runs. What else depends on the parameter,
    // such as the release knob that AUTO REL disables, follows through the watch.
    lamp->onClick = [this, p, lamp, name]
    {
        const bool on = lamp->getToggleState();
        store(p, on ? 1.0 : 0.0);
        announce(*this, on ? name + " on" : name + Lang::tr(" off"));
    };
    lampRecords.push_back({lamp, p});
    section.children.push_back({lamp, area});
    clicker.attach(*lamp, name);
    addAndMakeVisible(lamp);
}

// Creates every section with its controls. Areas are relative to the section, and those with a y
// below 20 belong to the title row. The numbers given to addKnob(), addPills() and addLamp() are
// parameter indexes.
void StripGEditor::buildSections()
{
    // Sized once for all sections: the references taken below point into this vector and would
    // dangle if it grew later.
    sections.assign(numSections, Section{});
    // Returns std::ref because a plain return from this lambda would copy the section, and the
    // controls would then be added to the copy.
    const auto define = [this](int index, const juce::String& title, int chainCode, int naturalHeight)
    {
        auto& s = sections[(size_t) index];
        s.title = title;
        s.chainCode = chainCode;
        s.naturalHeight = naturalHeight;
        return std::ref(s);
    };
    const auto white = juce::Colour(lampWhite);

    // Chain code -1 means a section outside the numbered order; paint() gives it no number.
    Section& input = define(inputSection, Lang::tr("INPUT / FILTERS"), -1, 113);
    addKnob(input, 0, {40, 18});
    addKnob(input, 2, {140, 18});
    addKnob(input, 3, {240, 18});
    addLamp(input, 1, {380, 30, 110, 26}, Lang::tr("INVERT"), white);
    addLamp(input, 35, {380, 62, 170, 26}, Lang::tr("FILTERS TO DYN"), white);

    Section& expander = define(expanderSection, Lang::tr("EXPANDER / GATE"), 1, 147);
    addPills(expander, 4, {10, 26, 150, 24}, {"Expander", "Gate"}, false);
    addLamp(expander, 29, {230, 3, 56, 20}, "IN", white);
    addKnob(expander, 5, {6, 54});
    addKnob(expander, 6, {78, 54});
    addKnob(expander, 49, {150, 54});
    addKnob(expander, 7, {222, 54});

    Section& compressor = define(compressorSection, "COMPRESSOR", 4, 147);
    addPills(compressor, 8, {10, 26, 108, 24}, {"2:1", "4:1", "10:1"}, false);
    addLamp(compressor, 30, {334, 3, 56, 20}, "IN", white);
    addLamp(compressor, 33, {124, 26, 92, 24}, Lang::tr("AUTO REL"), white);
    addLamp(compressor, 34, {220, 26, 66, 24}, Lang::tr("PEAK"), white);
    addKnob(compressor, 9, {27, 54});
    addKnob(compressor, 10, {120, 54});
    addKnob(compressor, 11, {213, 54});
    addKnob(compressor, 12, {306, 54});

    Section& eq = define(eqSection, "EQUALISER", 2, 484);
    addLamp(eq, 31, {334, 3, 56, 20}, "IN", white);
    // At y 3 these pills sit in the title row beside the IN lamp, so they keep their place when a
    // section's content is shifted.
    addPills(eq, 25, {186, 3, 142, 20}, {"Pre Comp", Lang::tr("Post Comp")}, false);
    // One EQ band. `third` is the parameter of the third column: Bell/Shelf pills when shapePills
    // is set, otherwise a knob.
    struct BandRow
    {
        const char* name;
        juce::uint32 colour;
        int gain, frequency, third;
        bool shapePills;
    };
    constexpr BandRow rows[] = {{"HF", 0xffe0605a, 22, 23, 24, true},
                                {"HMF", 0xff4fb07c, 19, 20, 21, false},
                                {"LMF", 0xff4f9ccb, 16, 17, 18, false},
                                {"LF", 0xffa9abb0, 13, 14, 15, true}};
    for (int r = 0; r < 4; ++r)
    {
        const auto& row = rows[r];
        // Rows start at 26, 116, 206 and 296. The last one ends at 381 with its 85 px, which
        // leaves 11 px above the curve at 392.
        const int y = 26 + 90 * r;
        auto* label = bandLabels.add(new juce::Label({}, row.name));
        label->setFont(juce::Font(11.0f).withTypefaceStyle("Bold"));
        label->setJustificationType(juce::Justification::centred);
        label->setColour(juce::Label::textColourId, juce::Colour(row.colour));
        label->setInterceptsMouseClicks(false, false);
        label->setAccessible(false);
        label->setBorderSize({});
        addAndMakeVisible(label);
        eq.children.push_back({label, {6, y, 38, 85}});
        addKnob(eq, row.gain, {69, y});
        addKnob(eq, row.frequency, {185, y});
        if (row.shapePills)
            addPills(eq, row.third, {304, y + 18, 60, 52}, {"Bell", "Shelf"}, true);
        else
            addKnob(eq, row.third, {301, y});
    }
    // Taken just before the curve is added, so it is the curve's own index. layOutSections() uses
    // it to find the one child that may grow.
    curveChildIndex = (int) eq.children.size();
    eq.children.push_back({&curve, {8, 392, 384, 84}});
    addAndMakeVisible(curve);

    Section& limiter = define(limiterSection, Lang::tr("LIMITER / OUTPUT"), 5, 119);
    addLamp(limiter, 32, {230, 3, 56, 20}, "IN", white);
    addKnob(limiter, 26, {24, 26});
    addKnob(limiter, 27, {114, 26});
    addKnob(limiter, 28, {204, 26});

    Section& denoise = define(denoiseSection, Lang::tr("VOICE DENOISE"), 0, 147);
    // Four choices, stored as 0 to 3 from left to right, each (208 - 16 + 4) / 4 = 49 px wide.
    addPills(denoise, 42, {10, 26, 208, 24}, {"Quality", "Low", "Ultra", "Zero"}, false);
    addLamp(denoise, 43, {224, 26, 64, 24}, Lang::tr("LEARN"), white);
    addLamp(denoise, 36, {230, 3, 56, 20}, "IN", white);
    addKnob(denoise, 38, {6, 54});
    addKnob(denoise, 39, {78, 54});
    addKnob(denoise, 40, {150, 54});
    addKnob(denoise, 41, {222, 54});

    Section& deEsser = define(deEsserSection, Lang::tr("DE-ESSER"), 3, 147);
    addLamp(deEsser, 48, {10, 26, 90, 24}, Lang::tr("LISTEN"), white);
    addPills(deEsser, 47, {108, 26, 140, 24}, {"Split", "Wide"}, false);
    addLamp(deEsser, 37, {230, 3, 56, 20}, "IN", white);
    addKnob(deEsser, 44, {24, 54});
    addKnob(deEsser, 45, {114, 54});
    addKnob(deEsser, 46, {204, 54});

    // The meters belong to no section, so layOutSections() places them directly in their own
    // panel.
    for (auto* meter : meters)
        addAndMakeVisible(meter);
}

// Stacks the input row, two columns, a bottom row and the meters. The EQ fills the left column and
// three sections fill the right one; the shorter column is stretched so that both end level. Needs
// the sections from buildSections().
void StripGEditor::layOutSections()
{
    // Places a section and its children. `shift` moves the content down to centre it in a
    // stretched section, and the child at index growCurve gets `grow` px more height; the default
    // -1 matches no child.
    const auto place =
        [](Section& s, juce::Rectangle<int> bounds, int shift, int growCurve = -1, int grow = 0)
    {
        s.bounds = bounds;
        for (size_t i = 0; i < s.children.size(); ++i)
        {
            auto area = s.children[i].area;
            // The title row stays at the top; only what lies below it is shifted.
            if (area.getY() >= 20)
                area = area.translated(0, shift);
            if ((int) i == growCurve)
                area = area.withHeight(area.getHeight() + grow);
            s.children[i].component->setBounds(area.translated(bounds.getX(), bounds.getY()));
        }
    };
    auto& input = sections[inputSection];
    // The shift must stay 0 here: this section's knobs start at y 18, so their names would count
    // as title row and stay behind while the knobs moved.
    place(input, {4, 58, 704, input.naturalHeight}, 0);

    const int a = input.naturalHeight;
    // The 12 px are the two 6 px gaps between the three sections. With the present heights this is
    // 12 + 3 * 147 = 453, the EQ has 484, so H is 484 and the curve grows by 0.
    const int rightNatural = 12 + sections[denoiseSection].naturalHeight +
                             sections[expanderSection].naturalHeight + sections[deEsserSection].naturalHeight;
    const int H = juce::jmax(rightNatural, sections[eqSection].naturalHeight);
    place(sections[eqSection], {4, a + 64, 400, H}, 0, curveChildIndex,
          H - sections[eqSection].naturalHeight);

    // Height left over in the right column, here 484 - 441 - 12 = 31. Two sections get 31 / 3 = 10
    // and the last one gets the remaining 11, so the column ends exactly with the EQ in spite of
    // the integer division.
    const int spare = H - (rightNatural - 12) - 12;
    const int third = spare / 3, last = spare - 2 * third;
    const int top = a + 64;
    const int denoiseH = sections[denoiseSection].naturalHeight + third;
    // A sixth of the spare height is about half of this section's share, which centres the
    // content: 31 / 6 = 5 px of the 10.
    place(sections[denoiseSection], {412, top, 296, denoiseH}, spare / 6);
    const int expanderH = sections[expanderSection].naturalHeight + third;
    place(sections[expanderSection], {412, top + denoiseH + 6, 296, expanderH}, spare / 6);
    const int deEsserH = sections[deEsserSection].naturalHeight + last;
    place(sections[deEsserSection], {412, top + denoiseH + expanderH + 12, 296, deEsserH}, last / 2);

    const int bottom = a + H + 70;
    // Both bottom sections take the height of the taller one, 147, so the limiter with its 119 is
    // shifted down by 14.
    const int R =
        juce::jmax(sections[compressorSection].naturalHeight, sections[limiterSection].naturalHeight);
    place(sections[compressorSection], {4, bottom, 400, R},
          (R - sections[compressorSection].naturalHeight) / 2);
    place(sections[limiterSection], {412, bottom, 296, R}, (R - sections[limiterSection].naturalHeight) / 2);

    // With the present heights the panel runs from 820 to 932. The meters start at 826 and every
    // 19 px after that, so the fifth ends at 919 and the dB figures fit below it.
    meterPanel = {4, a + H + R + 76, 704, 112};
    for (int i = 0; i < meters.size(); ++i)
        meters[i]->setBounds(12, meterPanel.getY() + 6 + 19 * i, 688, 17);
    // The final height, here 932 + 14 = 946, follows from the sections and replaces the
    // constructor's provisional one.
    setSize(editorWidth, meterPanel.getBottom() + 14);
    repaint();
}

// Copies the effect's parameters into the controls. Nothing here may notify: a knob that did would
// run onValueChange and store the value again in answer to a mere refresh.
void StripGEditor::refreshControls()
{
    const bool autoRelease = fx().getParam(compAutoRelParam) >= 0.5f;
    for (auto* cell : knobs)
    {
        const int p = cell->paramIndex;
        const double v = fx().getParam(p);
        cell->knob.setValue(v, juce::dontSendNotification);
        cell->valueLabel.setText(knobText(p, v), juce::dontSendNotification);
        // With auto release on, the knob cannot be moved and its four parts are dimmed together,
        // while knobText() shows AUTO for the value.
        if (p == compReleaseParam)
        {
            cell->knob.setEnabled(!autoRelease);
            const float alpha = autoRelease ? 0.4f : 1.0f;
            for (juce::Component* c : {(juce::Component*) &cell->knob, (juce::Component*) &cell->valueLabel,
                                       (juce::Component*) &cell->nameLabel, (juce::Component*) &cell->scale})
                c->setAlpha(alpha);
        }
    }
    // The value is rounded before it is compared, so a stored 1.0 lights the pill with value 1 and
    // puts out the others of its parameter.
    for (const auto& record : pillRecords)
        record.pill->setToggleState(juce::roundToInt(fx().getParam(record.paramIndex)) == record.value,
                                    juce::dontSendNotification);
    for (const auto& record : lampRecords)
        record.lamp->setToggleState(fx().getParam(record.paramIndex) > 0.5f, juce::dontSendNotification);
    curve.repaint();
}

// The place of a section in the present order, counted from 1, or 0 for a code that is not in it,
// such as -1. The EQ (code 2) is 3 before the compressor and 5 after it; the compressor (code 4)
// is then 5 or 4.
int StripGEditor::chainPosition(int chainCode) const
{
    const int* order = fx().getParam(eqPositionParam) > 0.5f ? postCompOrder : preCompOrder;
    for (int i = 0; i < 6; ++i)
        if (order[i] == chainCode)
            return i + 1;
    return 0;
}

// Returns nine texts: two for the input, six numbered stages and the output. paint() relies on the
// stages being at indexes 2 to 7. With the EQ after the compressor, index 6 reads "5 EQ" in
// English.
juce::StringArray StripGEditor::chipTexts() const
{
    juce::StringArray texts{Lang::tr("IN"), Lang::tr("INPUT / FILTERS")};
    const int* order = fx().getParam(eqPositionParam) > 0.5f ? postCompOrder : preCompOrder;
    for (int i = 0; i < 6; ++i)
        texts.add(juce::String(i + 1) + " " + Lang::tr(chainNames[order[i]]));
    texts.add(Lang::tr("OUT"));
    return texts;
}

// Null for a parameter shown as a pill or lamp, so callers must check.
CapKnobCell* StripGEditor::knobFor(int paramIndex) const
{
    for (auto* cell : knobs)
        if (cell->paramIndex == paramIndex)
            return cell;
    return nullptr;
}

// Pills come back in the order addPills() made them, which is the order of their values; the list
// is empty when the parameter has none. The editor keeps the pills.
std::vector<PanelPill*> StripGEditor::pillsFor(int paramIndex) const
{
    std::vector<PanelPill*> found;
    for (const auto& record : pillRecords)
        if (record.paramIndex == paramIndex)
            found.push_back(record.pill);
    return found;
}

// Null when the parameter has no lamp.
LampButton* StripGEditor::lampFor(int paramIndex) const
{
    for (const auto& record : lampRecords)
        if (record.paramIndex == paramIndex)
            return record.lamp;
    return nullptr;
}

// Draws what lies behind the child components: title, chips, section frames and the meter panel
// with its scale.
void StripGEditor::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colour(0xff17171a));

    g.setColour(juce::Colour(0xfff0f0f0));
    g.setFont(juce::Font(15.0f).withTypefaceStyle("Semibold").withExtraKerningFactor(0.2f));
    g.drawText(Lang::tr("CHANNEL STRIP"), 8, 6, 300, 22, juce::Justification::centredLeft, true);
    g.setColour(juce::Colour(0xff74767c));
    g.setFont(juce::Font(10.0f).withExtraKerningFactor(0.14f));
    g.drawText("Tessaro", getWidth() - 108, 6, 100, 22, juce::Justification::centredRight, false);

    // The chips of the processing order: chain code -1 for the input ones and the output.
    const int* order = fx().getParam(eqPositionParam) > 0.5f ? postCompOrder : preCompOrder;
    const auto texts = chipTexts();
    const auto chipFont = juce::Font(9.0f).withTypefaceStyle("Bold");
    g.setFont(chipFont);
    float x = 4.0f;
    for (int i = 0; i < texts.size(); ++i)
    {
        // Indexes 2 to 7 are the stages, so index 2 takes order[0]. The input chips and the output
        // get -1 and with it the plain colours.
        const int code = i >= 2 && i < 8 ? order[i - 2] : -1;
        juce::GlyphArrangement glyphs;
        glyphs.addLineOfText(chipFont, texts[i], 0.0f, 0.0f);
        // The measured text plus 7 px on either side; each chip starts where the one before it and
        // its arrow end, so translated names of any length line up.
        const float width = glyphs.getBoundingBox(0, -1, false).getWidth() + 14.0f;
        // Codes 0 and 3, the denoiser and the de-esser, are set off in green.
        const bool restoration = code == 0 || code == 3;
        const juce::Rectangle<float> chip(x, 32.0f, width, 16.0f);
        g.setColour(juce::Colour(restoration ? 0xff2f4a3a : 0xff101114));
        g.fillRect(chip);
        g.setColour(juce::Colours::black);
        g.drawRect(chip, 1.0f);
        g.setColour(juce::Colour(restoration ? 0xffcdeed8 : 0xffd8d9dc));
        g.drawText(texts[i], chip, juce::Justification::centred, false);
        x += width;
        // The 11 px between two chips are a 3 px gap, the 5 px arrow and another 3 px; nothing
        // follows the last chip.
        if (i + 1 < texts.size())
        {
            const float t = x + 3.0f;
            juce::Path arrow;
            arrow.addTriangle(t, 37.0f, t, 43.0f, t + 5.0f, 40.0f);
            g.setColour(juce::Colour(0xff74767c));
            g.fillPath(arrow);
            x += 11.0f;
        }
    }

    for (const auto& s : sections)
    {
        if (!s.visible || s.bounds.isEmpty())
            continue;
        const auto b = s.bounds;
        g.setColour(juce::Colour(0xff1d1e21));
        g.fillRect(b);
        g.setColour(juce::Colours::black);
        g.drawRect(b, 1);
        int titleX = b.getX() + 10;
        // Numbered sections get a 13 px disc with their place in the chain, and the title moves
        // right by 19 px to clear it.
        if (s.chainCode >= 0)
        {
            const juce::Rectangle<float> disc((float) b.getX() + 10.0f, (float) b.getY() + 3.5f, 13.0f,
                                              13.0f);
            g.setColour(juce::Colour(lampWhite));
            g.fillEllipse(disc);
            g.setColour(juce::Colour(0xff111111));
            g.setFont(juce::Font(9.0f).withTypefaceStyle("Bold"));
            g.drawText(juce::String(chainPosition(s.chainCode)), disc, juce::Justification::centred, false);
            titleX = b.getX() + 29;
        }
        g.setColour(juce::Colour(0xff8f9197));
        g.setFont(juce::Font(10.0f).withTypefaceStyle("Bold").withExtraKerningFactor(0.16f));
        g.drawText(s.title, titleX, b.getY() + 3, b.getRight() - titleX - 10, 14,
                   juce::Justification::centredLeft, true);
    }

    g.setColour(juce::Colour(0xff1d1e21));
    g.fillRect(meterPanel);
    g.setColour(juce::Colours::black);
    g.drawRect(meterPanel, 1);
    // The scale is drawn only with the full set of five, since index 4 is read as the output
    // meter.
    if (meters.size() == 5)
    {
        const auto out = meters[4]->getBounds();
        g.setColour(juce::Colour(0xff9b9da3));
        g.setFont(juce::Font(8.0f));
        for (int db : {-48, -36, -24, -12, -6, 0})
        {
            // The scale starts 36 px into the meter and is 92 px shorter than it, which leaves 56
            // px at the right. For a meter at x 12 and 688 px wide, a fraction of 0.5 gives 12 +
            // 36 + 298 = 346, and the figure is centred there in a 28 px box.
            const int centre =
                out.getX() + 36 +
                juce::roundToInt(dbToMeterFraction((float) db) * (float) (out.getWidth() - 92));
            g.drawText(juce::String(db), centre - 14, out.getBottom() + 1, 28, 10,
                       juce::Justification::centred, false);
        }
    }
}

void StripGEditor::timerCallback()
{
    for (auto* meter : meters)
        meter->tick();
}

// Returns null for an effect that is not a StripGEffect. Otherwise the caller owns the new editor,
// which keeps a reference to the effect.
juce::Component* createStripGEditor(InsertEffect& effect)
{
    auto* strip = dynamic_cast<StripGEffect*>(&effect);
    return strip != nullptr ? new StripGEditor(*strip) : nullptr;
}
