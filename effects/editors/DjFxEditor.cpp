/*
 * Builds the DJ FX controls from the rows of djFxPadRows and keeps them in step with the effect's
 * parameters. The parameters hold the values: a control writes through EffectEdit, and the refresh
 * methods read back and set the pads, bars and filter knob with dontSendNotification, so that a
 * refresh does not start another write. selectPad picks the row that the touch pad plays and that
 * paint marks. The constructor fills the cells before it refreshes, and starts the watch and the
 * timer last, because refreshing and painting index a cell for every row.
 */
#include "effects/editors/DjFxEditor.h"

#include "app/A11y.h"
#include "app/Lang.h"
#include "app/TessaroLookAndFeel.h"
#include "app/Theme.h"
#include "effects/framework/EffectEdit.h"
#include "effects/framework/InsertEffect.h"
#include "effects/framework/ui/EffectUi.h"
#include "effects/time-pitch-colour/DjFx.h"
#include "engine/BeatClock.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr juce::uint32 onBackground = 0xff1a1a1e, onText = 0xffe0c040;
constexpr juce::uint32 lampOn = 0xffffb43c, lampOff = 0xff1b1d20;
constexpr juce::uint32 curveInk = 0xff7dffb0, curveBackground = 0xff0f2219;
const juce::Rectangle<int> filterKnobBounds{32, 84, 112, 112};

// Speaks only while a screen reader is active, and never an empty text.
void announceIfReading(const juce::Component& from, const juce::String& text)
{
    if (A11y::screenReaderActive() && text.isNotEmpty())
        A11y::announce(from, text, false);
}

/** The sweep filter's cutoff for a knob value, 0 when the filter is off; negative values low-pass. */
double cutoffOf(double v) noexcept
{
    // Within 2 of the centre the filter counts as off, which gives the knob a resting zone.
    if (std::abs(v) <= 2.0)
        return 0.0;
    // The other 98 units become p from 0 to 1, and the cutoff moves by equal ratios. At 51, p is
    // 0.5 and the high-pass sits at 20 * 20 = 400 Hz; at 100 it reaches 8000 Hz. At -51 the
    // low-pass sits near 1265 Hz, and at -100 it is down to 80 Hz.
    const double p = std::clamp((std::abs(v) - 2.0) / 98.0, 0.0, 1.0);
    return v < 0.0 ? 20000.0 * std::pow(0.004, p) : 20.0 * std::pow(400.0, p);
}

// Ties a control to a parameter for MIDI learn, under the parameter's own name.
void setLearnable(FaderMidi::ParamClicker& clicker, juce::Component& c, const InsertEffect& effect, int param)
{
    clicker.attach(c, effect.paramInfo(param).name);
}
} // namespace

// The knob, its label and the curve's description all take their text from here, so they agree
// with the cutoff that paintCurve draws. A value of 51 gives "HP 400 Hz", -51 gives "LP 1.3 kHz"
// and 1 gives the translated OFF.
juce::String filterValueText(double value)
{
    const double cutoff = cutoffOf(value);
    if (cutoff <= 0.0)
        return Lang::tr("OFF");
    const juce::String prefix = value < 0.0 ? "LP " : "HP ";
    if (cutoff >= 1000.0)
        return prefix + juce::String(cutoff / 1000.0, 1) + " kHz";
    return prefix + juce::String(juce::roundToInt(cutoff)) + " Hz";
}

juce::Component* createDjFxEditor(InsertEffect& effect)
{
    return new DjFxEditor(effect);
}

// ---------------------------------------------------------------------------------------------------
DjFxEditor::PadCell::PadCell(InsertEffect& effect, int row)
    : pad(effect, djFxPadRows[row].onParam, djFxPadRows[row].name)
{
}

void DjFxEditor::styleButton(juce::Button& b)
{
    b.setColour(juce::TextButton::buttonOnColourId, juce::Colour(onBackground));
    b.setColour(juce::TextButton::textColourOnId, juce::Colour(onText));
    // These two properties are plain markers on the button. JUCE gives them no meaning, so they
    // work only through code that looks them up.
    b.getProperties().set("menuFont", true);
    b.getProperties().set("keepColours", true);
}

DjFxEditor::DjFxEditor(InsertEffect& e)
    : effect(e), knobBank(e, *this), accent(effectCategoryColour("DJ FX")),
      filterKnob(e.paramInfo(DjFx::filter)), touchPad(e), outMeter(e)
{
    setSize(760, 528);

    filterKnob.setBounds(filterKnobBounds);
    filterKnob.setTitle(Lang::tr("Filter"));
    filterKnob.valueTextFn = [](double v) { return filterValueText(v); };
    // Set without notification and before onValueChange is assigned, so that opening the editor
    // does not write the filter parameter.
    filterKnob.setValue(effect.getParam(DjFx::filter), juce::dontSendNotification);
    filterKnob.onValueChange = [this]
    {
        EffectEdit::write(effect, DjFx::filter, (float) filterKnob.getValue());
        filterLabel.setText(filterValueText(filterKnob.getValue()), juce::dontSendNotification);
        // The curve is a child, so repainting the editor redraws it with the new cutoff as well.
        repaint();
    };
    addAndMakeVisible(filterKnob);

    filterLabel.setBounds(22, 204, 132, 16);
    filterLabel.setJustificationType(juce::Justification::centred);
    filterLabel.setFont(juce::Font(12.0f, juce::Font::bold));
    filterLabel.setColour(juce::Label::textColourId, Theme::textBright);
    filterLabel.setInterceptsMouseClicks(false, false);
    filterLabel.setAccessible(false);
    addAndMakeVisible(filterLabel);

    curve.setBounds(172, 68, 198, 100);
    curve.paintFn = [this](juce::Graphics& g, juce::Rectangle<float> a) { paintCurve(g, a); };
    curve.setTitle(Lang::tr("Filter curve"));
    curve.setTooltip(
        Lang::tr("The filter response: left of the knob = low-pass, right = high-pass; Resonance "
                 "raises the peak at the cutoff."));
    addAndMakeVisible(curve);

    knobBank.add(DjFx::resonance, {240, 174, 62, 71});

    touchPad.setBounds(398, 68, 342, 176);
    touchPad.onChange = [this] { refreshPads(); };
    addAndMakeVisible(touchPad);

    const char* const modeNames[2] = {"HOLD", "LATCH"};
    const char* const modeTips[2] = {"The pads (and the touch pad) play while the mouse holds them.",
                                     "A click switches a pad on, the next click off."};
    for (int i = 0; i < 2; ++i)
    {
        auto* b = modeButtons.add(new juce::TextButton(modeNames[i]));
        b->setBounds(10 + 78 * i, 10, 74, 28);
        b->setTooltip(Lang::tr(modeTips[i]));
        b->setTitle(Lang::tr("Pad mode ") + modeNames[i]);
        styleButton(*b);
        b->onClick = [this, i, b]
        {
            // The button's index is the parameter value: 0 for HOLD, 1 for LATCH. refreshAll tells
            // them apart at 0.5.
            EffectEdit::write(effect, DjFx::padMode, (float) i);
            announceIfReading(*this, Lang::tr("Pad mode ") + b->getButtonText());
            refreshAll();
        };
        setLearnable(clicker, *b, effect, DjFx::padMode);
        addAndMakeVisible(*b);
    }

    for (int n = 0; n < djFxPadCount; ++n)
    {
        const auto& row = djFxPadRows[n];
        auto* c = cells.add(new PadCell(effect, n));
        // Five cells to a row, 122 px apart: pad 7 lands in column 2 of the lower row, at x = 254
        // and y = 394.
        const int x = 10 + 122 * (n % 5), y = n < 5 ? 262 : 394;
        c->bounds = {x, y, 116, 124};

        auto& pad = c->pad;
        pad.setBounds(x + 7, y + 20, 102, 44);
        styleButton(pad);
        pad.setTooltip(Lang::tr(row.description) + Lang::tr(" Right-click: MIDI Learn."));
        pad.setTitle(Lang::tr(row.name));
        // onPress selects the pad at mouse down; onEngage follows each switch on or off, so that
        // the lit state is read back from the effect.
        pad.onEngage = [this] { refreshPads(); };
        pad.onPress = [this, n] { selectPad(n); };
        setLearnable(clicker, pad, effect, row.onParam);
        addAndMakeVisible(pad);

        // A row without a beat value leaves the strip at y + 69 free, and its three choice buttons
        // go there. At 32 px wide and 35 px apart they end at x + 109, flush with the pad above.
        if (row.beatParam < 0 && row.choiceParam >= 0)
            for (int j = 0; j < 3; ++j)
            {
                auto* b = c->choices.add(new juce::TextButton(row.choiceLabels[(size_t) j]));
                b->setBounds(x + 7 + 35 * j, y + 69, 32, 24);
                const auto tip = Lang::tr(row.choiceTipPrefix) + row.choiceLabels[(size_t) j];
                b->setTooltip(tip);
                b->setTitle(tip);
                b->setColour(juce::TextButton::buttonOnColourId, juce::Colour(onBackground));
                b->setColour(juce::TextButton::textColourOnId, juce::Colour(onText));
                // The pill font keeps "MID" whole in a 32 px button.
                b->getProperties().set("pillFont", true);
                b->getProperties().set("keepColours", true);
                b->onClick = [this, n, j]
                {
                    const auto& r = djFxPadRows[n];
                    // For CRUSH this is also the amount bar's parameter, so MID writes 50 and the
                    // refreshPads below moves the bar there too.
                    EffectEdit::write(effect, r.choiceParam, r.choiceValues[(size_t) j]);
                    selectPad(n);
                    refreshPads();
                };
                addAndMakeVisible(*b);
            }

        if (row.beatParam >= 0)
        {
            c->previous.setBounds(x + 7, y + 69, 22, 24);
            c->value.setBounds(x + 32, y + 69, 52, 24);
            c->next.setBounds(x + 87, y + 69, 22, 24);
            c->previous.setTooltip(Lang::tr("Shorter / slower beat value"));
            c->next.setTooltip(Lang::tr("Longer / faster beat value"));
            c->value.setTooltip(Lang::tr("The beat value. Click for the list."));
            c->previous.setTitle(Lang::tr(row.name) + Lang::tr(" previous beat value"));
            c->next.setTitle(Lang::tr(row.name) + Lang::tr(" next beat value"));
            c->value.setTitle(Lang::tr(row.name) + Lang::tr(" beat value"));
            c->previous.onClick = [this, n] { stepBeatValue(n, -1); };
            c->next.onClick = [this, n] { stepBeatValue(n, 1); };
            c->value.onClick = [this, n] { showNoteMenu(n); };
            for (auto* b : {&c->previous, &c->value, &c->next})
            {
                b->getProperties().set("menuFont", true);
                setLearnable(clicker, *b, effect, row.beatParam);
                addAndMakeVisible(*b);
            }
        }

        if (row.amountParam >= 0)
        {
            auto& bar = c->amount;
            bar.setBounds(x + 7, y + 98, 102, 18);
            bar.setSliderStyle(juce::Slider::LinearBar);
            bar.setTextBoxStyle(juce::Slider::NoTextBox, false, 0, 0);
            bar.setRange(0.0, 100.0, 1.0);
            bar.defaultValue = effect.paramInfo(row.amountParam).defaultValue;
            bar.decimals = 0;
            bar.setDoubleClickReturnValue(true, bar.defaultValue);
            bar.setColour(juce::Slider::trackColourId, accent.withAlpha((juce::uint8) 0xcc));
            bar.setColour(juce::Slider::backgroundColourId, Theme::meterBg);
            bar.setTitle(Lang::tr(row.name) + Lang::tr(" amount"));
            bar.setTooltip(Lang::tr("Amount of ") + Lang::tr(row.name));
            bar.setTextValueSuffix(" %");
            bar.setValue(effect.getParam(row.amountParam), juce::dontSendNotification);
            bar.onValueChange = [this, n]
            {
                EffectEdit::write(effect, djFxPadRows[n].amountParam, (float) cells[n]->amount.getValue());
                // The touch pad shows the same amount while this pad is the selected one, so its
                // thumb has to move with the bar.
                touchPad.refresh();
            };
            bar.onDragStart = [this, n] { selectPad(n); };
            setLearnable(clicker, bar, effect, row.amountParam);
            addAndMakeVisible(bar);
        }
    }

    knobBank.add(DjFx::mix, {622, 286, 62, 71});
    outMeter.setBounds(692, 262, 58, 256);
    addAndMakeVisible(outMeter);
    knobBank.onChange = [this](int) { repaint(); };

    selectPad(0);
    refreshAll();
    // Comes after the controls exist, because its callback touches all of them.
    watch = std::make_unique<EffectWatch>(effect, [this] { refreshAll(); });
    startTimer(33);
}

DjFxEditor::~DjFxEditor()
{
    // The timer and the watch both call back into this object, so they end before any member is
    // destroyed.
    stopTimer();
    watch.reset();
}

void DjFxEditor::selectPad(int n)
{
    // Selecting the pad that is already selected announces nothing, but the touch pad is still
    // refreshed below, so its thumb and text follow a value just written.
    if (touchPad.padIndex != n)
    {
        touchPad.padIndex = n;
        announceIfReading(*this, Lang::tr("Touch pad: ") + Lang::tr(djFxPadRows[n].name));
    }
    touchPad.refresh();
    // The touch section's title and the marked cell both depend on padIndex, so the whole editor
    // is redrawn.
    repaint();
}

void DjFxEditor::stepBeatValue(int n, int delta)
{
    const auto& row = djFxPadRows[n];
    // Steps along beatValueOrder, not along the choice numbers: the current choice is turned into
    // its position, moved, and turned back into a choice when written. At either end the clamp
    // holds the position, so the same value is written again.
    const int p =
        std::clamp(beatValuePosition(effect.getParam(row.beatParam)) + delta, 0, beatValueCount - 1);
    EffectEdit::write(effect, row.beatParam, (float) beatValueOrder[p]);
    announceIfReading(*this, Lang::tr(row.name) + " " + beatValueText(effect, row.beatParam));
    selectPad(n);
    refreshPads();
}

void DjFxEditor::showNoteMenu(int n)
{
    const int param = djFxPadRows[n].beatParam;
    // choices is a single text with | between the names. names is indexed by choice, while the
    // menu lists them in the order of beatValueOrder.
    const auto names = juce::StringArray::fromTokens(effect.paramInfo(param).choices, "|", "");
    const int current = beatChoiceOf(effect.getParam(param));
    juce::PopupMenu menu;
    // Item ids are the choice plus 1, because a JUCE menu returns 0 when it is dismissed. Choice 0
    // thus comes back as 1, and the callback subtracts 1 before writing.
    for (const int choice : beatValueOrder)
        menu.addItem(choice + 1, names[choice], true, choice == current);
    selectPad(n);

    auto options =
        juce::PopupMenu::Options().withTargetComponent(&cells[n]->value).withStandardItemHeight(30);
    // The 30 px item height stays only when the default look and feel is of another type.
    if (dynamic_cast<TessaroLookAndFeel*>(&juce::LookAndFeel::getDefaultLookAndFeel()) != nullptr)
        options = options.withStandardItemHeight(TessaroLookAndFeel::bigMenuItemHeight());
    // The result arrives after this method has returned, perhaps after the editor is gone. The
    // SafePointer is null in that case, and param is captured by value so that it does not depend
    // on the editor.
    menu.showMenuAsync(options,
                       [safe = juce::Component::SafePointer<DjFxEditor>(this), param](int result)
                       {
                           if (safe == nullptr || result < 1)
                               return;
                           EffectEdit::write(safe->effect, param, (float) (result - 1));
                           safe->refreshPads();
                       });
}

void DjFxEditor::refreshPads()
{
    for (int n = 0; n < djFxPadCount; ++n)
    {
        const auto& row = djFxPadRows[n];
        auto& c = *cells[n];
        c.pad.setToggleState(effect.getParam(row.onParam) > 0.5f, juce::dontSendNotification);
        if (row.beatParam >= 0)
            c.value.setButtonText(beatValueText(effect, row.beatParam));
        if (row.amountParam >= 0)
            c.amount.setValue(effect.getParam(row.amountParam), juce::dontSendNotification);
        // A choice lights when the parameter is within 0.5 of its value: a crush amount of 50
        // lights MID, while 60 lights none. A cell without choices skips the loop.
        for (int j = 0; j < c.choices.size(); ++j)
            c.choices[j]->setToggleState(
                std::abs(effect.getParam(row.choiceParam) - row.choiceValues[(size_t) j]) < 0.5f,
                juce::dontSendNotification);
    }
    touchPad.refresh();
}

void DjFxEditor::refreshAll()
{
    knobBank.refreshValues();
    const float f = effect.getParam(DjFx::filter);
    filterKnob.setValue(f, juce::dontSendNotification);
    filterLabel.setText(filterValueText(f), juce::dontSendNotification);
    // Split at 0.5, the same test as FxPad::isHoldMode, so the lit button agrees with how the pads
    // behave.
    const bool latch = effect.getParam(DjFx::padMode) > 0.5f;
    modeButtons[0]->setToggleState(!latch, juce::dontSendNotification);
    modeButtons[1]->setToggleState(latch, juce::dontSendNotification);
    refreshPads();
    describeCurve();
    curve.repaint();
}

void DjFxEditor::timerCallback()
{
    // -1 matches no lamp, so all four go dark while the clock is stopped.
    int beat = -1;
    if (BeatClock::running().load())
    {
        // fmod keeps the sign of its input, so a position before zero needs the shift below: -0.5
        // floors to -1 and becomes beat 3. A position of 5.7 gives beat 1.
        beat = (int) std::fmod(std::floor(BeatClock::position().load()), 4.0);
        if (beat < 0)
            beat += 4;
    }
    // Repainting on a new beat, not at each tick, spares most of the 33 ms timer's redraws.
    if (beat != currentBeat)
    {
        currentBeat = beat;
        repaint(tempoBox);
    }
    // The tempo is the beat clock's, which no parameter write tells of.
    if (++tickCount >= 15)
    {
        // Fifteen ticks of 33 ms renew the tempo text roughly every half second.
        tickCount = 0;
        repaint(tempoBox);
    }
}

void DjFxEditor::paint(juce::Graphics& g)
{
    g.fillAll(Theme::stripAreaBg);
    drawEffectSection(g, filterSection, Lang::tr("FILTER"), true);
    drawEffectSection(g, touchSection,
                      Lang::tr("TOUCH PAD: ") + Lang::tr(djFxPadRows[touchPad.padIndex].name), false);
    drawEffectSection(g, mixSection, Lang::tr("MIX"), false);
    for (int n = 0; n < djFxPadCount; ++n)
        drawEffectSection(g, cells[n]->bounds, Lang::tr(djFxPadRows[n].name), n == touchPad.padIndex);

    g.setColour(Theme::textDim);
    g.setFont(juce::Font(10.0f, juce::Font::bold));
    g.drawText("LP", juce::Rectangle<int>(14, 180, 20, 12), juce::Justification::centred, false);
    g.drawText(Lang::tr("OFF"), juce::Rectangle<int>(68, 70, 40, 12), juce::Justification::centred, false);
    g.drawText("HP", juce::Rectangle<int>(142, 180, 20, 12), juce::Justification::centred, false);

    g.setFont(juce::Font(11.0f, juce::Font::bold));
    // The text keeps to the left 90 px of tempoBox, up to x = 640, clear of the first lamp at 657.
    // Text and lamps all lie inside the box, so the timer's repaint(tempoBox) covers them; a lamp
    // moved outside it would stop following the beat.
    g.drawText(juce::String(juce::roundToInt(BeatClock::bpm().load())) + " BPM",
               tempoBox.withWidth(std::min(tempoBox.getWidth(), 90)), juce::Justification::centredRight,
               false);
    for (int i = 0; i < 4; ++i)
    {
        const juce::Rectangle<float> lamp(657.0f + 24.0f * (float) i, 17.0f, 13.0f, 13.0f);
        g.setColour(juce::Colour(i == currentBeat ? lampOn : lampOff));
        g.fillEllipse(lamp);
        g.setColour(juce::Colours::black);
        g.drawEllipse(lamp, 1.0f);
    }
}

void DjFxEditor::paintCurve(juce::Graphics& g, juce::Rectangle<float> a)
{
    const juce::Colour ink(curveInk);
    g.setColour(juce::Colour(curveBackground));
    g.fillRoundedRectangle(a, 4.0f);

    const float x0 = a.getX() + 4.0f, y0 = a.getY() + 4.0f;
    const float W = std::max(a.getWidth() - 8.0f, 0.0f), H = std::max(a.getHeight() - 8.0f, 0.0f);
    // 0 dB lies 40 % of the way down and the height spans 60 dB, so the plot runs from +24 dB at
    // the top to -36 dB at the bottom.
    const float yz = y0 + 0.4f * H;
    g.setColour(ink.withAlpha((juce::uint8) 0x1f));
    // Three decades from 20 Hz on a log axis: 1000 Hz lies at log10(50) / 3, about 0.57 of the
    // width.
    for (const float f : {100.0f, 1000.0f, 10000.0f})
        g.fillRect(juce::Rectangle<float>(x0 + W * std::log10(f / 20.0f) / 3.0f, y0, 1.0f, H));
    g.fillRect(juce::Rectangle<float>(x0, yz, W, 1.0f));

    const double v = effect.getParam(DjFx::filter);
    const double cutoff = cutoffOf(v);
    // k is the damping, 2 at no resonance and 0.1 at full. At the cutoff b is 1 and the magnitude
    // is 1 / k, so resonance 0 gives about -6 dB and resonance 100 gives +20 dB, which still fits
    // under the top of the plot.
    const double k = 2.0 - 0.019 * effect.getParam(DjFx::resonance);
    juce::Path path;
    for (int i = 0; i <= (int) W; ++i)
    {
        // With the filter off the level stays 0 and the path is a flat line.
        double level = 0.0;
        if (cutoff > 0.0)
        {
            const double f = 20.0 * std::pow(1000.0, W > 0.0f ? (double) i / W : 0.0);
            const double b = f / cutoff;
            // A second-order response: b * b on top makes it a high-pass, 1 a low-pass, and both
            // share the divisor.
            const double magnitude =
                (v > 0.0 ? b * b : 1.0) / std::sqrt(b * k * b * k + (1.0 - b * b) * (1.0 - b * b));
            level = 20.0 * std::log10(std::max(magnitude, 1.0e-6));
        }
        // Subtracted because y grows downwards; 20 dB lifts the line by a third of H.
        const float y = std::clamp(yz - H * (float) level / 60.0f, y0, y0 + H);
        if (i == 0)
            path.startNewSubPath(x0, y);
        else
            path.lineTo(x0 + (float) i, y);
    }
    g.setColour(ink);
    g.strokePath(path, juce::PathStrokeType(2.0f));
    describeCurve();
}

void DjFxEditor::describeCurve()
{
    curve.setDescription(filterValueText(effect.getParam(DjFx::filter)) + Lang::tr(", resonance ") +
                         juce::String(juce::roundToInt(effect.getParam(DjFx::resonance))) + " %");
}
