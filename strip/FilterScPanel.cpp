/*
 * Lets the user set a filter's side-chain and watch it work. The panel keeps its own copy of the
 * settings in `current`; a knob or the source chooser writes into it and hands the whole copy to
 * `onChange`. A timer separately pulls level and cutoff through `liveValues` into two ring
 * buffers, which `paint` draws as curves. `resized` works out the areas that painting and the
 * timer's partial repaints rely on. The chooser stays empty until `setSources` is called.
 */
#include "strip/FilterScPanel.h"

#include <cmath>
#include <sstream>

#include "app/A11y.h"
#include "app/Lang.h"
#include "app/Theme.h"
#include "app/ValueEntry.h"
#include "effects/framework/ui/FormatParamNumber.h"
#include "effects/framework/ui/KnobStepKeys.h"
#include "setup/FaderMidi.h"
#include "app/UserPreferences.h"

namespace
{
// Wheel travel that a smooth-scrolling device has to add up for one knob step.
constexpr float trackpadStep = 0.12f;

// Only the exact word "Bold" gives a bold font; any other style, "Semibold" included, comes out
// plain.
juce::Font panelFont(float size, const char* style)
{
    return juce::Font(size, juce::String(style) == "Bold" ? juce::Font::bold : juce::Font::plain);
}
} // namespace

// ScKnob
// --------------------------------------------------------------------------------------------------

ScKnob::ScKnob() = default;
ScKnob::~ScKnob() = default;

// Text that is no finite number leaves the value alone, and a number out of range is clamped: 250
// typed for Amount becomes 100. The synchronous notification means the panel has taken the value
// before this returns.
void ScKnob::applyTypedText(const juce::String& text)
{
    double v = 0.0;
    if (!ValueEntry::parseNumber(text, v) || !std::isfinite(v))
        return;
    setValue(juce::jlimit(getMinimum(), getMaximum(), v), juce::sendNotificationSync);
}

// A right press opens the menu and starts no drag. An Alt press goes to the slider's own handler,
// which returns to the default set up in `makeRow`. Other presses start the knob's own step drag.
void ScKnob::mouseDown(const juce::MouseEvent& e)
{
    if (e.mods.isRightButtonDown())
    {
        if (onRightClick)
            onRightClick();
        return;
    }
    if (e.mods.isAltDown())
        return juce::Slider::mouseDown(e);
    beginStepDrag(e);
}

void ScKnob::mouseDrag(const juce::MouseEvent& e)
{
    if (dragging)
        stepDrag(e);
}

void ScKnob::mouseUp(const juce::MouseEvent& e)
{
    if (dragging)
    {
        // Cleared before the callback, so whatever `onDragEnd` runs finds the drag already over.
        dragging = false;
        if (onDragEnd)
            onDragEnd();
    }
    juce::Slider::mouseUp(e);
}

// Replaces the slider's own double click, which would reset to the default, with typed entry. Alt
// and right clicks have other meanings on this knob and are left out.
void ScKnob::mouseDoubleClick(const juce::MouseEvent& e)
{
    if (e.mods.isAltDown() || e.mods.isRightButtonDown())
        return;
    // The entry is confirmed later, when the panel and its knobs may be gone; the safe pointer
    // then turns null and the text is dropped.
    juce::Component::SafePointer<ScKnob> safe(this);
    ValueEntry::openBelow(*this, formatParamNumber(getValue(), 1),
                          Lang::tr("Type the value. Return to set, Escape to cancel."),
                          [safe](const juce::String& typed)
                          {
                              if (auto* knob = safe.getComponent())
                                  knob->applyTypedText(typed);
                          });
}

// A notched wheel makes one step per event however large its delta, while a smooth one has to
// build up travel first.
void ScKnob::mouseWheelMove(const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    if (wheel.deltaY == 0.0f)
        return;
    if (wheel.isSmooth)
    {
        // Small deltas collect, and opposite ones cancel out. Three events of 0.05 reach 0.15 and
        // make one step on the third; the sum then restarts at 0, so the surplus of 0.03 is
        // dropped and one big delta still makes a single step.
        wheelSum += wheel.deltaY;
        if (std::abs(wheelSum) < trackpadStep)
            return;
        wheelSum = 0.0f;
    }
    // A positive delta lowers the value unless the user's preference reverses the wheel.
    int direction = wheel.deltaY > 0.0f ? -1 : 1;
    if (UserPreferences::at(*this).reverseWheel)
        direction = -direction;
    const double s = stepSize(e.mods.isCtrlDown());
    setValue(KnobSteps::stepValue(getValue(), direction * s, getMinimum(), getMaximum(), s),
             juce::sendNotificationSync);
}

bool ScKnob::keyPressed(const juce::KeyPress& key)
{
    return KnobSteps::handleKey(*this, key);
}

// FilterScPanel
// --------------------------------------------------------------------------------------------------

FilterScPanel::FilterScPanel(const juce::String& title, const Settings& settings,
                             std::function<void(const Settings&)> change,
                             std::function<juce::String(int)> name,
                             std::function<void(float&, float&)> liveFeed)
    : current(settings), onChange(std::move(change)), sourceName(std::move(name)),
      liveValues(std::move(liveFeed))
{
    setTitle(title);
    titleLabel.setText(title, juce::dontSendNotification);
    titleLabel.setFont(panelFont(13.0f, "Bold"));
    titleLabel.setColour(juce::Label::textColourId, Theme::textBright);
    addAndMakeVisible(titleLabel);

    chooser.setTitle(Lang::tr("Sidechain source"));
    chooser.setDescription(Lang::tr("The channel whose level moves this filter. Opens a list."));
    chooser.setTooltip(Lang::tr("The channel whose level moves this filter. Source: None = no sidechain."));
    chooser.onChange = [this] { sourceChosen(); };
    addAndMakeVisible(chooser);

    // Makes a formatter that holds its decimals and unit by value, since the knobs go on using it
    // after the constructor has returned.
    auto number = [](int decimals, const juce::String& unit)
    { return [decimals, unit](double v) { return formatParamNumber(v, decimals) + unit; }; };
    // The row numbers are fixed: `rowChanged` reads amount, range, threshold, attack and release
    // from rows 0 to 4, and `resized` puts the first three under Response and the last two under
    // Timing.
    makeRow(
        0, Lang::tr("AMOUNT"), -100.0, 100.0, 0.0, current.amount, number(0, " %"),
        Lang::tr("How far the cutoff moves, in percent of Range. Plus = cutoff up, minus = down, while the "
                 "source is loud."));
    makeRow(
        1, Lang::tr("RANGE"), 0.5, 6.0, 0.0, current.range,
        [](double v)
        {
            // Always one decimal at least, so "3.0 oct" reads as a range.
            auto text = formatParamNumber(v, 1);
            if (!text.containsChar('.'))
                text << ".0";
            return text + Lang::tr(" oct");
        },
        Lang::tr("The largest move of the cutoff, in octaves."));
    makeRow(2, Lang::tr("THRESHOLD"), -60.0, 0.0, 0.0, current.thresh, number(0, " dB"),
            Lang::tr(
                "Source levels below this do not move the filter; the full move is reached 12 dB above it."));
    makeRow(3, Lang::tr("ATTACK"), 1.0, 200.0, 30.0, current.attack, number(0, " ms"),
            Lang::tr("How fast the cutoff follows a louder source."));
    makeRow(4, Lang::tr("RELEASE"), 10.0, 3000.0, 300.0, current.release, number(0, " ms"),
            Lang::tr("How fast the cutoff comes back after the source gets quieter."));

    live.setFont(panelFont(10.0f, ""));
    live.setColour(juce::Label::textColourId, Theme::textNormal);
    live.setTitle(Lang::tr("Live level and cutoff"));
    addAndMakeVisible(live);

    // Starts the level curve below the graph's -60 dB floor, so it runs flat along the bottom
    // until real readings arrive.
    levelHistory.fill(-120.0f);
    // Setting the size calls `resized`, which dereferences each row's knob, so it has to come
    // after all the `makeRow` calls.
    setSize(372, 430);
    // About 15 readings a second.
    startTimer(66);
}

FilterScPanel::~FilterScPanel()
{
    stopTimer();
}

// Sets up one labelled knob. A `skewMid` of 0 keeps the scale linear; a larger one names the value
// that sits at the middle of the travel and has to lie strictly between `min` and `max`.
void FilterScPanel::makeRow(int index, const juce::String& name, double min, double max, double skewMid,
                            double value, std::function<juce::String(double)> formatter,
                            const juce::String& help)
{
    auto& row = rows[(size_t) index];
    row.name.setText(name, juce::dontSendNotification);
    row.name.setJustificationType(juce::Justification::centred);
    row.name.setFont(panelFont(9.0f, "Bold"));
    row.name.setColour(juce::Label::textColourId, Theme::textNormal);
    row.value.setJustificationType(juce::Justification::centred);
    row.value.setFont(panelFont(10.0f, "Semibold"));
    row.value.setColour(juce::Label::textColourId, Theme::textBright);
    addAndMakeVisible(row.name);
    addAndMakeVisible(row.value);

    row.knob = std::make_unique<ScKnob>();
    auto& knob = *row.knob;
    knob.formatter = formatter;
    knob.setSliderStyle(juce::Slider::RotaryHorizontalDrag);
    knob.setTextBoxStyle(juce::Slider::NoTextBox, false, 0, 0);
    // The range comes before the value, as a slider clamps what it is given to the range it has at
    // that moment.
    knob.setRange(min, max, 0.0);
    // Solves p^skew = 0.5, where p is the place of `skewMid` within the range. For Attack p = (30
    // - 1) / (200 - 1), about 0.146, which gives a skew of about 0.36, so half the travel covers 1
    // to 30 ms.
    if (skewMid > 0.0)
        knob.setSkewFactor(std::log(0.5) / std::log((skewMid - min) / (max - min)), false);
    // From 1.25 pi to 2.75 pi is a sweep of 270 degrees, and the knob stops at both ends.
    knob.setRotaryParameters(juce::MathConstants<float>::pi * 1.25f, juce::MathConstants<float>::pi * 2.75f,
                             true);
    const double def = rowDefaults[(size_t) index];
    knob.setDoubleClickReturnValue(true, def, juce::ModifierKeys::altModifier);
    knob.setValue(value, juce::dontSendNotification);
    knob.setTitle(name);
    knob.setDescription(help + Lang::tr(" Double-click = type a value, Alt + click = default."));
    knob.setTooltip(name + ": " + help +
                    Lang::tr(" Drag or scroll to change it, Ctrl for 0.1 steps, Alt + click for the "
                             "default (") +
                    formatter(def) + Lang::tr(". Right-click = menu."));
    knob.setWantsKeyboardFocus(true);
    knob.setMouseClickGrabsKeyboardFocus(false);
    knob.textFromValueFunction = formatter;
    knob.onRightClick = [this, index]
    {
        if (onParamMenu)
            onParamMenu(index);
    };
    // Connected after the starting value is set, because `rowChanged` reads all five knobs and the
    // later rows have none yet while the panel is being built.
    knob.onValueChange = [this, index] { rowChanged(index); };
    addAndMakeVisible(knob);
    row.value.setText(formatter(value), juce::dontSendNotification);
}

// Reads all five knobs back into `current`, whichever one moved, and leaves the source as it is.
// The owner receives the complete settings at each change.
void FilterScPanel::rowChanged(int index)
{
    auto& row = rows[(size_t) index];
    row.value.setText(row.knob->formatter(row.knob->getValue()), juce::dontSendNotification);
    current.amount = rows[0].knob->getValue();
    current.range = rows[1].knob->getValue();
    current.thresh = rows[2].knob->getValue();
    current.attack = rows[3].knob->getValue();
    current.release = rows[4].knob->getValue();
    if (onChange)
        onChange(current);
    // The threshold mark on the level bar is drawn from `current`, so it has to follow the knob.
    repaint();
}

// Refills the chooser and then selects the current source again. Item id 1 is None, and 100 + i
// stands for entry i of `sourceList`. Id 0 is left out because a combo box uses it for no
// selection.
void FilterScPanel::setSources(std::vector<SourceEntry> sources)
{
    const juce::ScopedValueSetter<bool> filling(updating, true);
    sourceList = std::move(sources);
    chooser.clear(juce::dontSendNotification);
    chooser.addItem(Lang::tr("None"), 1);
    // An entry without a name gets no item but keeps its place, so ids still lead back to the
    // right entry: with the middle one of three unnamed, the items are 100 and 102.
    for (size_t i = 0; i < sourceList.size(); ++i)
        if (sourceList[i].name.isNotEmpty())
        {
            chooser.addItem(sourceList[i].name, 100 + (int) i);
            chooser.setItemEnabled(100 + (int) i, sourceList[i].enabled);
        }
    showCurrentSource();
}

// Shows `current.src` without reporting a change. The guard puts back the value it found, so it
// stays set when `setSources` calls this in the middle of its own filling.
void FilterScPanel::showCurrentSource()
{
    const juce::ScopedValueSetter<bool> filling(updating, true);
    if (current.src <= 0)
        return chooser.setSelectedId(1, juce::dontSendNotification);
    for (size_t i = 0; i < sourceList.size(); ++i)
        if (sourceList[i].id == current.src)
            return chooser.setSelectedId(100 + (int) i, juce::dontSendNotification);
    // The source is set but not in the list. The selection is cleared first, as that also empties
    // the shown text, and then the name, or a placeholder, is written in.
    chooser.setSelectedId(0, juce::dontSendNotification);
    const auto name = sourceName ? sourceName(current.src) : juce::String();
    chooser.setText(name.isNotEmpty() ? name : Lang::tr("(not here)"), juce::dontSendNotification);
}

void FilterScPanel::sourceChosen()
{
    if (updating)
        return;
    const int picked = chooser.getSelectedId();
    // Turns the item id back into a list index: 102 gives entry 2, while None gives -99, falls
    // outside the list and stores 0.
    const int index = picked - 100;
    current.src = index >= 0 && index < (int) sourceList.size() ? sourceList[(size_t) index].id : 0;
    showCurrentSource();
    if (onChange)
        onChange(current);
    // Spoken after `showCurrentSource`, so the text read from the chooser is that of the new
    // source.
    if (current.src > 0 && A11y::screenReaderActive())
        A11y::announce(*this, Lang::tr("Sidechain source ") + chooser.getText(), false);
}

juce::String FilterScPanel::generalNumber(double value)
{
    std::ostringstream s;
    s << value;
    return s.str();
}

// Below 1000 the value stays in Hz; 2500 gives "2.5 kHz". From 10 kHz up the short general format
// applies, so 12000 reads "12 kHz".
juce::String FilterScPanel::hzText(float hz)
{
    if (hz < 1000.0f)
        return formatParamNumber(hz, 0) + " Hz";
    const double k = hz / 1000.0;
    return (k < 10.0 ? juce::String(k, 1) : generalNumber(k)) + Lang::tr(" kHz");
}

// Takes one reading. The starting values stand when there is no feed: a level of -120 shows as
// "-inf", and a cutoff of 0 means none is reported, so the text says "= knob" and the curve uses
// the knob's own frequency.
void FilterScPanel::timerCallback()
{
    float level = -120.0f, cutoff = 0.0f;
    if (liveValues)
        liveValues(level, cutoff);
    currentLevel = level;
    levelHistory[(size_t) writePos] = level;
    cutoffHistory[(size_t) writePos] = cutoff > 0.0f ? cutoff : knobCutoffHz;
    // After this step `writePos` points at the oldest reading, which is where `paint` starts.
    writePos = (writePos + 1) % historyLength;
    live.setText(Lang::tr("Level ") + (level <= -100.0f ? juce::String("-inf") : generalNumber(level)) +
                     Lang::tr(" dB   |   Cutoff now ") +
                     (cutoff <= 0.0f ? juce::String("= knob") : hzText(cutoff)) +
                     Lang::tr("   |   green: source, orange: cutoff"),
                 juce::dontSendNotification);
    repaint(graph.expanded(2, 4));
    repaint(bar);
}

// Hands out the height from top to bottom. Each part takes its wished size or what is left, so a
// small panel shrinks from the bottom and no height goes negative. At 372 x 430 the sections start
// at 34, 90, 192 and 294, and Live gets the remaining 128 pixels.
void FilterScPanel::resized()
{
    const int W = getWidth(), H = getHeight();
    const int innerW = juce::jmax(0, W - 20);
    int rest = juce::jmax(0, H - 16);
    const int t = juce::jmin(rest, 22);
    titleLabel.setBounds(10, 8, innerW, t);
    rest -= t;
    const int g1 = juce::jmin(rest, 4);
    rest -= g1;
    const int sourceTop = 8 + t + g1, s = juce::jmin(rest, 50);
    rest -= s;
    sourceArea = {10, sourceTop, innerW, s};
    chooser.setBounds(18, sourceTop + 16, juce::jmax(0, W - 36), 28);
    const int g2 = juce::jmin(rest, 6);
    rest -= g2;
    const int responseTop = sourceTop + s + g2, r = juce::jmin(rest, 96);
    rest -= r;
    responseArea = {10, responseTop, innerW, r};
    const int g3 = juce::jmin(rest, 6);
    rest -= g3;
    const int timingTop = responseTop + r + g3, m = juce::jmin(rest, 96);
    rest -= m;
    timingArea = {10, timingTop, innerW, m};
    const int g4 = juce::jmin(rest, 6);
    rest -= g4;
    liveArea = {10, timingTop + m + g4, innerW, rest};

    auto placeRows = [this](juce::Rectangle<int> section, int first, int count)
    {
        // Columns are whole pixels wide: three in a 352-pixel section share 340, so each gets 113,
        // and `half` = 56 centres the 48-pixel knob in its column.
        const int u = juce::jmax(0, section.getWidth() - 12), c = u / count, half = u / (2 * count);
        for (int k = 0; k < count; ++k)
        {
            auto& row = rows[(size_t) (first + k)];
            const int x = section.getX() + 6 + k * c;
            row.name.setBounds(x, section.getY() + 16, c, 12);
            row.knob->setBounds(x + half - 24, section.getY() + 29, 48, 48);
            row.value.setBounds(x, section.getY() + 79, c, 13);
        }
    };
    placeRows(responseArea, 0, 3);
    placeRows(timingArea, 3, 2);

    const int x = liveArea.getX() + 8, bw = juce::jmax(0, innerW - 16),
              h = juce::jmax(0, liveArea.getHeight() - 16);
    // The bar is served first, then the gap, then the text line; the graph takes the rest and may
    // end up empty. With 112 pixels that is 10, 6 and 14, which leaves 79 for the graph after a
    // 3-pixel gap.
    const int b = juce::jmin(h, 10), k = juce::jmin(h - b, 6), q = h - b - k, th = juce::jmin(q, 14);
    const int top = liveArea.getY() + 16;
    bar = {x, top, bw, b};
    live.setBounds(x, top + b + k + q - th, bw, th);
    graph = {x, top + b + k, bw, (q - th) - juce::jmin(q - th, 3)};
}

void FilterScPanel::paintSection(juce::Graphics& g, juce::Rectangle<int> area, const juce::String& caption)
{
    const auto r = area.toFloat();
    g.setColour(Theme::sectionBg);
    g.fillRoundedRectangle(r, 3.0f);
    g.setColour(Theme::sectionBorder);
    // The half-pixel inset puts the one-pixel outline on whole pixels, and the limits keep an
    // empty section from getting a negative size.
    g.drawRoundedRectangle(r.getX() + 0.5f, r.getY() + 0.5f, juce::jmax(0.0f, r.getWidth() - 1.0f),
                           juce::jmax(0.0f, r.getHeight() - 1.0f), 3.0f, 1.0f);
    g.setColour(Theme::textDim);
    g.setFont(9.0f);
    g.drawText(caption, area.getX() + 8, area.getY() + 3, area.getWidth() - 16, 11,
               juce::Justification::centredLeft, true);
}

void FilterScPanel::paint(juce::Graphics& g)
{
    paintSection(g, sourceArea, Lang::tr("SOURCE"));
    paintSection(g, responseArea, Lang::tr("RESPONSE"));
    paintSection(g, timingArea, Lang::tr("TIMING"));
    paintSection(g, liveArea, Lang::tr("LIVE"));

    const auto fb = bar.toFloat();
    g.setColour(Theme::meterDark);
    g.fillRoundedRectangle(fb, 2.0f);
    // Maps -60 to 0 dB onto the bar, so -18 dB fills 0.7 of it. The gradient spans the full bar,
    // not the filled part, so a given level keeps its colour: green up to that same 0.7, then
    // yellow towards red.
    const float f = juce::jlimit(0.0f, 1.0f, (currentLevel + 60.0f) / 60.0f);
    juce::ColourGradient fill(Theme::meterGreen, fb.getX(), 0.0f, Theme::meterRed, fb.getRight(), 0.0f,
                              false);
    fill.addColour(0.7, Theme::meterGreen);
    fill.addColour(0.86, Theme::meterYellow);
    g.setGradientFill(fill);
    g.fillRoundedRectangle(fb.withWidth((float) juce::roundToInt(f * fb.getWidth())), 2.0f);
    // Same scale as the level, so the mark can be compared with the fill directly: a threshold of
    // -30 dB stands at the middle.
    const float tf = juce::jlimit(0.0f, 1.0f, (float) (current.thresh + 60.0) / 60.0f);
    g.setColour(juce::Colours::white);
    g.fillRect((float) (bar.getX() + juce::roundToInt(tf * (float) bar.getWidth()) - 1), fb.getY() - 2.0f,
               2.0f, fb.getHeight() + 4.0f);
    g.setColour(Theme::sectionBorder);
    g.drawRoundedRectangle(fb.expanded(0.5f), 2.0f, 1.0f);

    const auto gr = graph.toFloat();
    g.setColour(Theme::meterDark);
    g.fillRoundedRectangle(gr, 3.0f);
    if (graph.isEmpty())
        return;
    juce::Path levelCurve, cutoffCurve;
    for (int i = 0; i < historyLength; ++i)
    {
        // Walks from the oldest reading to the newest, so time runs from left to right wherever
        // the ring buffer currently wraps.
        const auto slot = (size_t) ((writePos + i) % historyLength);
        const float px = gr.getX() + (float) i * gr.getWidth() / (float) (historyLength - 1);
        const float ly =
            gr.getBottom() - gr.getHeight() * juce::jlimit(0.0f, 1.0f, (levelHistory[slot] + 60.0f) / 60.0f);
        // A logarithmic scale of ten octaves from 20 Hz: 640 Hz is five octaves up and lies at
        // half height, 20480 Hz at the top. The floor of 20 keeps the logarithm away from zero and
        // negative input.
        const float cy =
            gr.getBottom() -
            gr.getHeight() *
                juce::jlimit(0.0f, 1.0f, std::log2(juce::jmax(cutoffHistory[slot], 20.0f) / 20.0f) / 10.0f);
        if (i == 0)
        {
            levelCurve.startNewSubPath(px, ly);
            cutoffCurve.startNewSubPath(px, cy);
        }
        else
        {
            levelCurve.lineTo(px, ly);
            cutoffCurve.lineTo(px, cy);
        }
    }
    g.setColour(Theme::meterGreen);
    g.strokePath(levelCurve, juce::PathStrokeType(1.4f));
    g.setColour(Theme::accDynamics);
    g.strokePath(cutoffCurve, juce::PathStrokeType(1.8f));
}
