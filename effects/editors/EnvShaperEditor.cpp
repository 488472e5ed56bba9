/*
 * Builds the controls around a curve view and ties them both ways to one EnvShaperEffect. A
 * control writes its parameter through EffectEdit, or hands 64 levels to the view, which stores
 * them as points. In the other direction the watch calls refresh(), which reads the parameters
 * back without notifying, so showing a value does not write it again. Tool, snap, zoom and step
 * count are settings of the view and are not written to the effect. The watch and the timer start
 * last in the constructor because their callbacks use the controls.
 */
#include "effects/editors/EnvShaperEditor.h"

#include "app/A11y.h"
#include "app/Lang.h"
#include "app/TessaroLookAndFeel.h"
#include "app/Theme.h"
#include "effects/dynamics-eq/EnvShaper.h"
#include "effects/dynamics-eq/EnvShaperEffect.h"
#include "effects/framework/EffectEdit.h"
#include "effects/framework/ui/EffectUi.h"
#include "effects/editors/GenericEffectEditor.h"

#include <algorithm>
#include <cmath>

namespace
{
// One state of the snap button: its two-line caption and the number that goes into
// view.gridDivisions, where 0 stands for no grid.
struct SnapChoice
{
    const char* text;
    int divisions;
};
// The order is the order of clicks, wrapping from 1/32 back to off. snapIndex starts at 3, so the
// editor opens with 16 divisions, which is also the view's own default.
constexpr SnapChoice snapTable[5] = {
    {"Snap\noff", 0}, {"Snap\n1/4", 4}, {"Snap\n1/8", 8}, {"Snap\n1/16", 16}, {"Snap\n1/32", 32}};

struct ToolChoice
{
    const char* text;
    const char* help;
};
// Must stay in the order of CurveView::Tool, because the position in this table is stored directly
// as view.tool.
constexpr ToolChoice toolTable[5] = {
    {"Select",
     "Select: drag a node to move it, drag the round handle of a segment to bend it. Double-click the "
     "curve to add a node, double-click a node to remove it."},
    {"Line", "Line: click to add a node with a straight segment to the one before it; drag to place it."},
    {"Curve", "Curve: drag a segment up or down to bend it, or use its round handle."},
    {"Free", "Freehand: draw the curve with the mouse; it is turned into a few nodes you can edit."},
    {"Steps", "Steps: paint a staircase; each column takes the height where you press."},
};
// Position i names case i of shapeAt() and is menu id 10 + i; the three have to be changed
// together.
const char* const shapeNames[5] = {"Sine", "Triangle", "Saw", "Square", "Exp"};

// Level from 0 to 1 at phase a, also from 0 to 1. The sine starts at its trough: a = 0.25 gives
// 0.5 and a = 0.5 gives 1. The exponential is divided by its own value at a = 1 so that it ends
// exactly at 1; halfway it has already reached about 0.92.
float shapeAt(int shape, float a)
{
    switch (shape)
    {
        case 0:
            return 0.5f - 0.5f * std::cos(2.0f * juce::MathConstants<float>::pi * a);
        case 1:
            return 1.0f - std::abs(2.0f * a - 1.0f);
        case 2:
            return a;
        case 3:
            return a < 0.5f ? 0.0f : 1.0f;
        default:
            return (1.0f - std::exp(-5.0f * a)) / (1.0f - std::exp(-5.0f));
    }
}

// Turns on click toggling as well as setting the colours. A button whose state must follow the
// effect instead has to switch toggling off again after this call, as the trigger buttons do.
void colourLikeTools(juce::TextButton& b, juce::Colour accent)
{
    b.setClickingTogglesState(true);
    b.setColour(juce::TextButton::buttonOnColourId, accent.withAlpha((juce::uint8) 0x73));
    b.setColour(juce::TextButton::textColourOnId, Theme::textBright);
}
} // namespace

// The view, meter and key source are declared before the effect member and so are built before it;
// they therefore take the parameter e, not the member.
EnvShaperEditor::EnvShaperEditor(EnvShaperEffect& e)
    : view(e), meter(e), keySource(e, EnvShaper::keySource), effect(e)
{
    const auto accent = effectCategoryColour(effect.name());
    meter.setBounds(meterArea);
    addAndMakeVisible(meter);
    view.onAnnounce = [this](const juce::String& text) { announce(text); };
    view.setBounds(curveArea.getX() + 78, curveArea.getY() + 22, curveArea.getWidth() - 86, 250);
    addAndMakeVisible(view);

    // Creates the buttons before they are set up, so that a ButtonIndex value is a valid position
    // in the array from here on.
    for (int i = 0; i < numButtons; ++i)
        addAndMakeVisible(buttons.add(new juce::TextButton()));

    for (int i = 0; i < 5; ++i)
    {
        auto& b = button(firstToolButton + i);
        b.setButtonText(toolTable[i].text);
        b.setTitle(juce::String("Tool ") + toolTable[i].text);
        b.setDescription(Lang::tr(toolTable[i].help));
        b.setTooltip(Lang::tr(toolTable[i].help));
        colourLikeTools(b, accent);
        // The shared group id makes the tools exclusive: switching one on switches the others off.
        b.setRadioGroupId(8801, juce::dontSendNotification);
        b.setBounds(18, 32 + 40 * i, 62, 36);
        b.onClick = [this, i]
        {
            view.tool = i;
            view.repaint();
            announce(juce::String("Tool ") + toolTable[i].text);
        };
    }
    // Matches the view's initial tool, selectTool; without notification, so opening the editor
    // announces nothing.
    button(firstToolButton).setToggleState(true, juce::dontSendNotification);

    auto& snap = button(snapButton);
    snap.setBounds(18, 234, 62, 42);
    snap.setTitle(Lang::tr("Snap"));
    snap.setDescription(
        Lang::tr("Moves nodes in whole steps of a note value. Click to change: off, 1/4, 1/8, 1/16, 1/32."));
    snap.setTooltip(Lang::tr("Snap the nodes to a note grid. Click to change."));
    // Takes the grid from the table rather than relying on the view's default, so caption and grid
    // agree even if snapIndex starts elsewhere.
    view.gridDivisions = snapTable[snapIndex].divisions;
    updateSnapButton();
    snap.onClick = [this]
    {
        snapIndex = (snapIndex + 1) % 5;
        view.gridDivisions = snapTable[snapIndex].divisions;
        view.repaint();
        updateSnapButton();
        announce(button(snapButton).getButtonText());
    };

    for (int i = 0; i < 7; ++i)
    {
        const auto& preset = EnvShaperCurves::presets[i];
        auto* b = presetButtons.add(new juce::TextButton(preset.name));
        b->setBounds(18 + 82 * i, 290, 78, 26);
        b->setTooltip(juce::String("Load the '") + preset.name + Lang::tr("' curve shape"));
        b->setTitle(Lang::tr("Preset curve ") + preset.name);
        // Presets hold 16 points in percent. They are scaled to 0..1 (a point of 50 becomes 0.5),
        // resampled to the view's 64 levels and stored by setLevels(), so choosing one also
        // switches the effect to 64 points.
        b->onClick = [this, i]
        {
            const auto& p = EnvShaperCurves::presets[i];
            float sixteen[16];
            for (int k = 0; k < 16; ++k)
                sixteen[k] = p.points[k] / 100.0f;
            view.setLevels(EnvShaperCurves::resampleSixteen(sixteen));
            announce(Lang::tr("Curve ") + p.name);
        };
        addAndMakeVisible(b);
    }

    auto& edit = button(editButton);
    edit.setBounds(600, 290, 84, 26);
    edit.setButtonText(Lang::tr("Edit"));
    edit.setTitle(Lang::tr("Edit curve"));
    edit.setDescription(Lang::tr("A menu: shapes (Sine, Triangle, Saw, Square, Exp), Invert, Reverse, Smooth "
                                 "and the number of Steps."));
    edit.onClick = [this] { showEditMenu(); };

    auto& zoomOut = button(zoomOutButton);
    zoomOut.setButtonText("-");
    zoomOut.setBounds(688, 290, 34, 26);
    zoomOut.setTitle(Lang::tr("Zoom out"));
    zoomOut.setDescription(Lang::tr("Shows more of the curve. Mouse wheel with Ctrl also zooms."));
    // The two zoom factors are reciprocals, 1.6 x 0.625 = 1, so one step out and one step in
    // cancel unless the view limits one of them.
    zoomOut.onClick = [this] { view.zoomBy(1.6f); };
    auto& zoomIn = button(zoomInButton);
    zoomIn.setButtonText("+");
    zoomIn.setBounds(726, 290, 34, 26);
    zoomIn.setTitle(Lang::tr("Zoom in"));
    zoomIn.setDescription(Lang::tr("Shows less of the curve, larger. Mouse wheel with Ctrl also "
                                   "zooms; the wheel moves the view."));
    zoomIn.onClick = [this] { view.zoomBy(0.625f); };

    // Splits the section's inner width between the two trigger buttons with a gap of 4. For the
    // width of 440, u is 424 and w1 is 210: Tempo covers x 18 to 228 and Key covers 232 to 442.
    const int u = timingArea.getWidth() - 16;
    const int w1 = std::min(u, u / 2 - 2), m = std::min(u - w1, 4);
    const char* const triggerTexts[2] = {"Tempo", "Key"};
    const char* const triggerHelp[2] = {"Curve follows the global tempo beat grid (Tap Tempo aligns it).",
                                        "Curve restarts on every kick hit in the key / side chain signal."};
    for (int j = 0; j < 2; ++j)
    {
        auto& b = button(j == 0 ? tempoButton : keyButton);
        b.setButtonText(Lang::tr(triggerTexts[j]));
        b.setTitle(Lang::tr(juce::String("Trigger ") + triggerTexts[j]));
        b.setTooltip(Lang::tr(triggerHelp[j]));
        b.setDescription(Lang::tr(triggerHelp[j]));
        colourLikeTools(b, accent);
        // Undoes the toggling set by colourLikeTools(): a click only writes the trigger, and
        // refresh() then lights the button that matches what the effect holds.
        b.setClickingTogglesState(false);
        b.onClick = [this, j]
        {
            EffectEdit::write(effect, EnvShaper::trigger, (float) j);
            announce(button(j == 0 ? tempoButton : keyButton).getTitle());
            refresh();
        };
    }
    button(tempoButton).setBounds(timingArea.getX() + 8, timingArea.getY() + 22, w1, 28);
    button(keyButton).setBounds(timingArea.getX() + u / 2 + 6 + m, timingArea.getY() + 22, u - w1 - m, 28);

    // Relies on the five parameters from note onwards, and below on the three from threshold
    // onwards, having consecutive indices. A parameter inserted among them would shift the knobs.
    for (int j = 0; j < 5; ++j)
        addKnob(EnvShaper::note + j, {timingArea.getX() + 8 + 66 * j, timingArea.getY() + 60, 62, 71});
    for (int j = 0; j < 3; ++j)
        addKnob(EnvShaper::threshold + j, {keyArea.getX() + 8 + 66 * j, keyArea.getY() + 22, 62, 71});

    keySource.setBounds(keyArea.getX() + 12, keyArea.getY() + 119, keyArea.getWidth() - 24, 26);
    addAndMakeVisible(keySource);

    setSize(editorWidth, editorHeight);
    refresh();
    // The key source is refreshed first, then the remaining controls. Created after the first
    // refresh(), when the controls it reaches exist.
    watch = std::make_unique<EffectWatch>(effect,
                                          [this]
                                          {
                                              keySource.refresh(false);
                                              refresh();
                                          });
    // About 30 ticks a second, for a smooth playhead.
    startTimer(33);
}

// Both sources of callbacks are stopped before the members are destroyed, so neither can reach a
// control that is already gone.
EnvShaperEditor::~EnvShaperEditor()
{
    stopTimer();
    watch.reset();
}

void EnvShaperEditor::announce(const juce::String& text)
{
    A11y::announce(*this, text, false);
}

// Linear search by parameter index. An index without a knob yields the first knob, so at least one
// must have been added before this is called.
EnvShaperEditor::Knob& EnvShaperEditor::knobFor(int paramIndex) noexcept
{
    for (auto* k : knobs)
        if (k->paramIndex == paramIndex)
            return *k;
    return *knobs.getFirst();
}

// Stacks a knob and two captions inside the area. With the usual 62 x 71 the knob is 44 wide and
// centred, the value sits 46 below the top and the name 59 below, ending at 71; a lower area
// shrinks the captions to zero height rather than a negative one.
void EnvShaperEditor::addKnob(int index, juce::Rectangle<int> area)
{
    const auto& info = effect.paramInfo(index);
    auto* k = knobs.add(new Knob(info));
    k->paramIndex = index;
    k->knob.setValue(effect.getParam(index), juce::dontSendNotification);
    k->knob.setTitle(juce::String::fromUTF8(info.name));
    for (auto* label : {&k->valueLabel, &k->nameLabel})
    {
        label->setJustificationType(juce::Justification::centred);
        label->setInterceptsMouseClicks(false, false);
        // The knob speaks for its captions.
        label->setAccessible(false);
    }
    k->valueLabel.setFont(juce::Font(juce::Font::getDefaultSansSerifFontName(), "Semibold", 10.0f));
    k->valueLabel.setColour(juce::Label::textColourId, Theme::textNormal);
    k->valueLabel.setText(formatParamValue(info, effect.getParam(index)), juce::dontSendNotification);
    k->nameLabel.setFont(juce::Font(9.0f, juce::Font::bold));
    k->nameLabel.setColour(juce::Label::textColourId, Theme::textDim);
    k->nameLabel.setText(juce::String::fromUTF8(info.name).toUpperCase(), juce::dontSendNotification);
    const int x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();
    k->knob.setBounds(x + (w - 44) / 2, y, 44, std::min(44, h));
    k->valueLabel.setBounds(x, y + 46, w, std::max(0, std::min(13, h - 46)));
    k->nameLabel.setBounds(x, y + 59, w, std::max(0, std::min(12, h - 59)));
    // Capturing the pointer k is sound because the knobs array owns the object and the callback
    // lives inside it. The value is clamped to the parameter's own limits before it is written.
    k->knob.onValueChange = [this, k]
    {
        const auto& record = effect.paramInfo(k->paramIndex);
        EffectEdit::write(effect, k->paramIndex,
                          std::clamp((float) k->knob.getValue(), record.min, record.max));
        k->valueLabel.setText(formatParamValue(record, k->knob.getValue()), juce::dontSendNotification);
    };
    addAndMakeVisible(k->knob);
    addAndMakeVisible(k->valueLabel);
    addAndMakeVisible(k->nameLabel);
}

void EnvShaperEditor::updateSnapButton()
{
    button(snapButton).setButtonText(snapTable[snapIndex].text);
}

// Works on a copy of the view's levels and gives the result to setLevels() in one go. An id that
// matches no branch does nothing, which covers the 0 a menu returns when it is dismissed.
void EnvShaperEditor::applyEditChoice(int id)
{
    auto levels = view.levels;
    constexpr int n = CurveView::numLevels;
    if (id >= 10 && id <= 14)
    {
        // Dividing by 63, not 64, puts the first level at phase 0 and the last at phase 1, so a
        // saw ends at exactly 1. The square splits evenly: level 31 lies at 0.492 and is low,
        // level 32 at 0.508 and is high.
        for (int i = 0; i < n; ++i)
            levels[(size_t) i] = shapeAt(id - 10, (float) i / 63.0f);
        view.setLevels(levels);
        announce(juce::String("Shape ") + shapeNames[id - 10]);
    }
    else if (id == 20)
    {
        for (auto& l : levels)
            l = 1.0f - l;
        view.setLevels(levels);
        announce(Lang::tr("Curve inverted"));
    }
    else if (id == 21)
    {
        std::reverse(levels.begin(), levels.end());
        view.setLevels(levels);
        announce(Lang::tr("Curve reversed"));
    }
    else if (id == 22)
    {
        // Three passes of a three-point mean. Reading from the copy keeps already smoothed
        // neighbours out of the sum: 0, 0, 1, 1 becomes 0, 1/3, 2/3, 1 after one pass. The two end
        // levels stay as they are.
        for (int pass = 0; pass < 3; ++pass)
        {
            const auto previous = levels;
            for (int i = 1; i < n - 1; ++i)
                levels[(size_t) i] =
                    (previous[(size_t) i - 1] + previous[(size_t) i] + previous[(size_t) i + 1]) / 3.0f;
        }
        view.setLevels(levels);
        announce(Lang::tr("Curve smoothed"));
    }
    else if (id == 104 || id == 108 || id == 116 || id == 132)
    {
        // Changes what the Steps tool paints next; the curve itself is left alone.
        view.stepsCount = id - 100;
        announce(juce::String(id - 100) + Lang::tr(" steps"));
    }
}

// Ids come in ranges that applyEditChoice() decodes: 10 to 14 for shapes, 20 to 22 for transforms
// and 100 + count for steps.
void EnvShaperEditor::showEditMenu()
{
    juce::PopupMenu shapes;
    for (int i = 0; i < 5; ++i)
        shapes.addItem(10 + i, shapeNames[i]);
    juce::PopupMenu steps;
    for (int count : {4, 8, 16, 32})
        steps.addItem(100 + count, juce::String(count) + Lang::tr(" steps"), true, view.stepsCount == count);
    juce::PopupMenu menu;
    menu.addSubMenu(Lang::tr("Shape"), shapes);
    menu.addItem(20, Lang::tr("Invert"));
    menu.addItem(21, Lang::tr("Reverse"));
    menu.addItem(22, Lang::tr("Smooth"));
    menu.addSeparator();
    menu.addSubMenu(Lang::tr("Steps tool"), steps);
    // The menu is asynchronous, so the editor may be deleted while it is open; the safe pointer is
    // then null and the choice is dropped.
    juce::Component::SafePointer<EnvShaperEditor> weak(this);
    menu.showMenuAsync(juce::PopupMenu::Options()
                           .withTargetComponent(&button(editButton))
                           .withStandardItemHeight(TessaroLookAndFeel::bigMenuItemHeight()),
                       [weak](int id)
                       {
                           if (auto* editor = weak.getComponent())
                               editor->applyEditChoice(id);
                       });
}

// Brings the controls in line with the effect. The knobs and buttons are updated even while the
// user is drawing; the curve is handled last because that part can return early.
void EnvShaperEditor::refresh()
{
    const bool tempo = !(effect.getParam(EnvShaper::trigger) > 0.5f);
    button(tempoButton).setToggleState(tempo, juce::dontSendNotification);
    button(keyButton).setToggleState(!tempo, juce::dontSendNotification);
    for (auto* k : knobs)
    {
        const float v = effect.getParam(k->paramIndex);
        k->knob.setValue(v, juce::dontSendNotification);
        k->valueLabel.setText(formatParamValue(effect.paramInfo(k->paramIndex), v),
                              juce::dontSendNotification);
        // Key knobs have no use under the Tempo trigger, nor the offset knob under Key; those are
        // faded and disabled. The test needs threshold to keyLowpass to be one unbroken run of
        // indices.
        const bool keyOnly = k->paramIndex >= EnvShaper::threshold && k->paramIndex <= EnvShaper::keyLowpass;
        const bool dim = tempo ? keyOnly : k->paramIndex == EnvShaper::offset;
        for (juce::Component* c : {(juce::Component*) &k->knob, (juce::Component*) &k->valueLabel,
                                   (juce::Component*) &k->nameLabel})
            c->setAlpha(dim ? 0.35f : 1.0f);
        k->knob.setEnabled(!dim);
    }
    keySource.setEnabled(!tempo);
    keySource.setAlpha(tempo ? 0.35f : 1.0f);

    // A curve under the mouse or being stored point by point is the view's own change: loading it back
    // half-written would undo the user's drawing.
    if (view.mouseActive || view.isWriting())
        return;
    const bool sixtyFour = effect.getParam(EnvShaper::curveResolution) > 0.5f;
    bool reload = false;
    if (sixtyFour)
    {
        // Stops at the first point that differs from what the view last loaded. Loading rebuilds
        // the nodes, so it is avoided when the points are unchanged.
        for (int i = 0; i < CurveView::numLevels && !reload; ++i)
            reload = view.loadedLevels[(size_t) i] != effect.getParam(EnvShaper::firstPoint + i) / 100.0f;
    }
    else
        reload = view.is64Points;
    if (reload)
    {
        // Records the resolution so that a later switch back to 16 points is noticed.
        view.is64Points = sixtyFour;
        view.loadFromEffect();
    }
}

// Repaints the view on each tick; the key source follows about three times a second, every 330 ms.
void EnvShaperEditor::timerCallback()
{
    view.playhead = effect.meterValue();
    view.repaint();
    // The key source names other channels, which change without any write to the effect.
    if (++tickCount % 10 == 0)
        keySource.refresh(false);
}

// Draws the background and section frames; the child components paint themselves on top.
void EnvShaperEditor::paint(juce::Graphics& g)
{
    g.fillAll(Theme::stripAreaBg);
    drawEffectSection(g, curveArea,
                      Lang::tr("CURVE  (tools on the left; double-click adds / removes a node)"), false);
    drawEffectSection(g, timingArea, Lang::tr("TIMING"), false);
    drawEffectSection(g, keyArea, Lang::tr("KEY (Key trigger)"), false);
    g.setColour(Theme::textDim);
    g.setFont(juce::Font(9.0f, juce::Font::bold));
    g.drawText(Lang::tr("SOURCE"), juce::Rectangle<int>(keyArea.getX() + 12, keySource.getY() - 13, 80, 12),
               juce::Justification::centredLeft, false);
}

// The editor keeps a reference to the effect, so the effect must outlive the component returned
// here.
juce::Component* createEnvShaperEditor(InsertEffect& effect)
{
    if (auto* shaper = dynamic_cast<EnvShaperEffect*>(&effect))
        return new EnvShaperEditor(*shaper);
    return new GenericEffectEditor(effect);
}
