/*
 * Builds the harmonizer's editor at fixed positions and keeps it in step with the effect. The
 * parameters hold the settings: a handler writes one through write(), then refreshControls() or a
 * narrower update reads the values back into the controls. EffectWatch gets refreshControls() as
 * its callback too. Separately, a timer takes a snapshot of what the effect detects, sets the
 * voices' notes and repaints the pitch box and the harmony section, which paint() draws from that
 * snapshot. createHarmonizerEditor() at the end falls back to a generic editor for an effect of
 * another type.
 */
#include "effects/editors/HarmonizerEditor.h"

#include "app/A11y.h"
#include "app/Lang.h"
#include "app/TessaroLookAndFeel.h"
#include "app/Theme.h"
#include "app/ThemeUtil.h"
#include "effects/framework/ChordFollower.h"
#include "effects/framework/EffectEdit.h"
#include "effects/framework/ui/EffectUi.h"
#include "effects/editors/GenericEffectEditor.h"
#include "effects/time-pitch-colour/Harmonizer.h"
#include "plugins/IntervalNames.h"

#include <algorithm>
#include <cmath>

namespace
{
using P = Harmonizer::Param;

juce::Font font(const char* style, float height)
{
    return TessaroLookAndFeel::uiFont(style, height);
}

void styleLabel(juce::Label& label, juce::Font f, juce::Colour colour, juce::Justification justification)
{
    label.setFont(f);
    label.setColour(juce::Label::textColourId, colour);
    label.setJustificationType(justification);
    // Some labels here are only 12 to 14 px high, so the text needs the room the label's default
    // border would take.
    label.setBorderSize({});
    label.setInterceptsMouseClicks(false, false);
}

// Returns null for a parameter without a text here; addKnob() then leaves the knob's help alone.
// The texts are plain keys that addKnob() passes through Lang::tr.
const char* knobHelp(int index)
{
    switch (index)
    {
        case P::gate:
            return "Input level below which the voice is treated as silence (no harmony).";
        case P::pitchLock:
            return "0 % = harmony follows the singer's intonation and vibrato. 100 % = harmony notes are "
                   "exactly "
                   "in tune.";
        case P::glide:
            return "How smoothly the harmony voices slide between notes.";
        case P::humanize:
            return "Small random timing and tuning differences between the voices (sounds like a real "
                   "choir).";
        case P::formant:
            return "Shift the vocal character of the harmony voices (lower = bigger, higher = smaller).";
        case P::consonants:
            return "Level of s / t / f sounds in the harmony voices.";
        case P::dry:
            return "Level of the original (delayed) signal. Turn it all the way down for Off = harmony only.";
        case P::harmony:
            return "Overall level of all harmony voices. All the way down = Off.";
        default:
            return nullptr;
    }
}

int rounded(float v)
{
    // Choices, counts and intervals are stored as floats. Halves go away from zero: 2.5 gives 3
    // and -2.5 gives -3.
    return (int) std::lround(v);
}

/** The voices' notes are amber on the section; a light theme's section needs a darker amber to read. */
juce::Colour voiceNoteColour()
{
    return ThemeUtil::isLightTheme() ? juce::Colour(0xFF8A5A00) : juce::Colour(0xFFFFD070);
}
} // namespace

juce::String noteName(int midiNote)
{
    // A negative number stands for no note. Otherwise note 60 gets the octave 60 / 12 - 1 = 4, and
    // notes 0 to 11 get -1.
    if (midiNote < 0)
        return "--";
    return pitchClassName(midiNote) + juce::String(midiNote / 12 - 1);
}

HarmonizerEditor::HarmonizerEditor(HarmonizerEffect& fx)
    : effect(fx), meter(fx), chordSource(fx, P::keySource)
{
    setSize(editorWidth, editorHeight);
    meter.setBounds(meterArea);
    addAndMakeVisible(meter);

    buildInput();
    buildHarmony();
    buildVoices();
    // The two loops walk consecutive parameter indices, five from pitchLock and two from dry, so
    // reordering Harmonizer::Param would put other parameters on these knobs.
    for (int k = 0; k < 5; ++k)
        addKnob(P::pitchLock + k, {8 + 62 * k, 352, 62, 71}, true);
    for (int k = 0; k < 2; ++k)
        addKnob(P::dry + k, {329 + 62 * k, 352, 62, 71}, true);

    // Has to come after buildVoices(), because it uses the level and pan cells of each row, which
    // are set there.
    refreshControls();
    startTimer(timerMs);
    // Created last, since its callback touches all the controls.
    watch = std::make_unique<EffectWatch>(effect, [this] { refreshControls(); });
}

HarmonizerEditor::~HarmonizerEditor()
{
    // Stops the ticks before the members that timerCallback() uses are destroyed.
    stopTimer();
}

float HarmonizerEditor::param(int index) const
{
    return effect.getParam(index);
}

void HarmonizerEditor::write(int paramIndex, float value)
{
    EffectEdit::write(effect, paramIndex, value);
}

int HarmonizerEditor::voiceCount() const
{
    // The limit keeps the count within the four rows the editor has; a stored 0 is treated as 1.
    return juce::jlimit(1, 4, rounded(param(P::voices)));
}

void HarmonizerEditor::addChoiceButton(juce::TextButton& button, const juce::String& caption,
                                       const juce::String& help, juce::Rectangle<int> bounds, int paramIndex,
                                       float value)
{
    button.setButtonText(caption);
    button.setTooltip(Lang::tr(help));
    // A click must not flip the light by itself: refreshControls() sets it from the parameter, so
    // clicking the choice already lit leaves it lit.
    button.setClickingTogglesState(false);
    // Lit in its own "on" colour rather than the look-and-feel's plain brightening, which a light theme
    // hardly shows.
    button.getProperties().set("keepColours", true);
    button.setBounds(bounds);
    // Each button stands for one fixed value. buildHarmony() replaces this handler on the two key
    // buttons.
    button.onClick = [this, paramIndex, value]
    {
        write(paramIndex, value);
        refreshControls();
    };
    addAndMakeVisible(button);
}

void HarmonizerEditor::buildInput()
{
    const char* captions[] = {"LOW", "MID", "HIGH"};
    const char* help[] = {"Low voice / bass (65 Hz and up). Longest latency.",
                          "Normal voices (90 Hz and up).", "High voices (140 Hz and up). Shortest latency."};
    // Button i writes the value i, the same pairing refreshControls() uses to light the current
    // one.
    for (int i = 0; i < 3; ++i)
        addChoiceButton(rangeButtons[i], captions[i], help[i], {12 + 46 * i, 96, 42, 22}, P::range,
                        (float) i);
    addKnob(P::gate, {12, 138, 134, 71}, true);
}

void HarmonizerEditor::buildHarmony()
{
    const char* captions[] = {"SCALE", "CHORD", "FIXED"};
    const char* help[] = {"Voices follow the key / scale (interval in scale steps).",
                          "Voices sing chord tones of the detected chord (from the chord source).",
                          "Voices are fixed semitone intervals from the sung note."};
    for (int i = 0; i < 3; ++i)
        addChoiceButton(modeButtons[i], captions[i], help[i], {165 + 106 * i, 24, 102, 22}, P::mode,
                        (float) i);

    addChoiceButton(manualButton, Lang::tr("MANUAL"), "Use the Key and Scale below.", {165, 52, 60, 22},
                    P::keyMode, 0.0f);
    manualButton.setTitle(Lang::tr("Key manual"));
    manualButton.setDescription(Lang::tr("The harmony uses the Key and Scale chosen below."));
    addChoiceButton(autoButton, "AUTO",
                    "Detect the key automatically (from the sung notes and the chord source).",
                    {229, 52, 44, 22}, P::keyMode, 1.0f);
    autoButton.setTitle(Lang::tr("Key auto"));
    autoButton.setDescription(Lang::tr("The key is detected from the sung notes and the chord source."));
    // These two handlers replace the ones from addChoiceButton() to add a spoken message. It comes
    // after the refresh because announceKeyManual() reads its words from the key and scale boxes.
    manualButton.onClick = [this]
    {
        write(P::keyMode, 0.0f);
        refreshControls();
        announceKeyManual();
    };
    autoButton.onClick = [this]
    {
        write(P::keyMode, 1.0f);
        refreshControls();
        if (A11y::screenReaderActive())
            A11y::announce(*this, Lang::tr("Key auto"), false);
    };

    initCombo(keyBox, P::key, "Key", {281, 52, 52, 22});
    initCombo(scaleBox, P::scale, "Scale", {337, 52, 144, 22});

    chordSource.setSourceLabel(Lang::tr("Chord source"));
    chordSource.setBounds(chordSourceArea);
    addAndMakeVisible(chordSource);

    auto* resp = addKnob(P::chordResp, {391, 94, 90, 73}, true);
    // knobHelp() has no text for this parameter, so its help is set here.
    resp->knob.help = Lang::tr("How long a new chord must be heard before the harmony follows it.");
    // Replaces the upper-case parameter name that addKnob() has just put in the label.
    resp->name.setText(Lang::tr("CHORD RESP"), juce::dontSendNotification);
}

void HarmonizerEditor::buildVoices()
{
    // The voices parameter counts from 1, so button k writes k + 1, unlike the range and mode
    // buttons.
    for (int k = 0; k < 4; ++k)
        addChoiceButton(countButtons[k], juce::String(k + 1), "Number of harmony voices",
                        {570 + 34 * k, 24, 30, 22}, P::voices, (float) (k + 1));

    for (int r = 0; r < 4; ++r)
    {
        auto& row = rows[r];
        const int y = 62 + 64 * r;
        const juce::String v(r + 1);
        // Interval, level and pan each lie three indices apart from voice to voice: the third
        // voice (r = 2) has its interval at v1Interval + 6. Mute and solo lie only one apart,
        // hence the plain + r in their handlers.
        const int intervalIndex = P::v1Interval + 3 * r;

        row.name.setText("V" + v, juce::dontSendNotification);
        styleLabel(row.name, font("Bold", 12.0f), Theme::textNormal, juce::Justification::centred);
        row.name.setBounds(500, y, 24, 64);
        addAndMakeVisible(row.name);

        auto step = [this, intervalIndex](int delta)
        {
            // Rounds before stepping, so a stored 3.4 goes up to 4 and not to 4.4. At the limit of
            // 24 another step up writes 24 again.
            const float now = (float) rounded(param(intervalIndex));
            write(intervalIndex, juce::jlimit(-24.0f, 24.0f, now + (float) delta));
            // The interval appears only in these texts, so a full refresh isn't needed.
            updateIntervalTexts();
        };
        row.down.setTooltip(Lang::tr("Interval down"));
        row.down.setTitle(Lang::tr("Voice ") + v + Lang::tr(" interval down"));
        row.down.onClick = [step] { step(-1); };
        row.up.setTooltip(Lang::tr("Interval up"));
        row.up.setTitle(Lang::tr("Voice ") + v + Lang::tr(" interval up"));
        row.up.onClick = [step] { step(1); };

        row.mute.setTooltip(Lang::tr("Mute voice ") + v);
        row.mute.setTitle(Lang::tr("Mute voice ") + v);
        row.solo.setTooltip(Lang::tr("Solo voice ") + v + Lang::tr(" (only the soloed voices are heard)"));
        row.solo.setTitle(Lang::tr("Solo voice ") + v);
        for (auto* b : {&row.mute, &row.solo})
        {
            b->getProperties().set("menuFont", true);
            b->getProperties().set("keepColours", true);
        }
        auto invert = [this](int index)
        {
            // Exactly 0.5 counts as off here, which agrees with the > 0.5 test that lights the
            // buttons in refreshControls().
            write(index, param(index) <= 0.5f ? 1.0f : 0.0f);
            refreshControls();
        };
        row.mute.onClick = [invert, r] { invert(P::v1Mute + r); };
        row.solo.onClick = [invert, r] { invert(P::v1Solo + r); };

        juce::TextButton* buttons[] = {&row.down, &row.up, &row.mute, &row.solo};
        const int xs[] = {524, 551, 582, 609};
        for (int i = 0; i < 4; ++i)
        {
            buttons[i]->setClickingTogglesState(false);
            buttons[i]->setBounds(xs[i], y + 16, 24, 20);
            addAndMakeVisible(*buttons[i]);
        }

        styleLabel(row.interval, font("Bold", 12.0f), Theme::textBright, juce::Justification::centredLeft);
        row.interval.setBounds(638, y + 16, 86, 20);
        styleLabel(row.hint, font("Regular", 10.0f), Theme::textDim, juce::Justification::centredLeft);
        row.hint.setBounds(524, y + 36, 200, 14);
        styleLabel(row.note, font("Bold", 13.0f), voiceNoteColour(), juce::Justification::centred);
        row.note.setTooltip(Lang::tr("Note this voice is singing now"));
        row.note.setBounds(726, y, 40, 64);
        for (auto* l : {&row.interval, &row.hint, &row.note})
            addAndMakeVisible(*l);

        // Made without names because paint() draws the LEVEL and PAN headings once above the
        // columns. The row keeps the cells so that refreshControls() can dim them with the voice.
        row.level = addKnob(P::v1Level + 3 * r, {770, y + 2, 64, 59}, false);
        row.pan = addKnob(P::v1Pan + 3 * r, {838, y + 2, 64, 59}, false);
    }
}

HarmonizerEditor::KnobCell* HarmonizerEditor::addKnob(int paramIndex, juce::Rectangle<int> area,
                                                      bool showName)
{
    const auto& info = effect.paramInfo(paramIndex);
    // The handler below and the voice rows keep this pointer, so a cell has to stay in cells as
    // long as the editor is in use.
    auto* cell = cells.add(new KnobCell(info));
    cell->paramIndex = paramIndex;
    auto& knob = cell->knob;
    // The starting value goes in before onValueChange is set and without notification, so building
    // the editor writes nothing to the effect.
    knob.setValue(param(paramIndex), juce::dontSendNotification);
    // The knob's own text and the label below it come from the same valueText(), so both say Off
    // at the same point.
    knob.valueTextFn = [this, paramIndex](double v) { return valueText(paramIndex, v); };
    knob.onValueChange = [this, cell]
    {
        write(cell->paramIndex, (float) cell->knob.getValue());
        cell->value.setText(valueText(cell->paramIndex, cell->knob.getValue()), juce::dontSendNotification);
    };
    if (const char* help = knobHelp(paramIndex))
        knob.help = Lang::tr(help);

    // The knob sits at the top of its area unless the area is lower than 44 px; then it is centred
    // and sticks out evenly, by 2 px above and below for a height of 40.
    const int knobY = area.getHeight() < 44 ? area.getY() + (area.getHeight() - 44) / 2 : area.getY();
    knob.setBounds(area.getX() + (area.getWidth() - 44) / 2, knobY, 44, 44);
    addAndMakeVisible(knob);

    styleLabel(cell->value, font("Semibold", 10.0f), Theme::textNormal, juce::Justification::centred);
    cell->value.setText(valueText(paramIndex, param(paramIndex)), juce::dontSendNotification);
    cell->value.setBounds(area.getX(), knobY + 46, area.getWidth(), 13);
    addAndMakeVisible(cell->value);

    if (showName)
    {
        styleLabel(cell->name, font("Bold", 9.0f), Theme::textDim, juce::Justification::centred);
        cell->name.setText(juce::String::fromUTF8(info.name).toUpperCase(), juce::dontSendNotification);
        const int top = knobY + 59;
        // The name gets what is left under the value, at most 12 px: an area 71 px high leaves 71
        // - 59 = 12, and one of 59 px leaves none.
        cell->name.setBounds(area.getX(), top, area.getWidth(), juce::jlimit(0, 12, area.getBottom() - top));
        addAndMakeVisible(cell->name);
    }
    return cell;
}

HarmonizerEditor::KnobCell* HarmonizerEditor::cellFor(int paramIndex) const
{
    for (auto* cell : cells)
        if (cell->paramIndex == paramIndex)
            return cell;
    // A parameter without a knob, such as the mode, ends here, so a caller has to check for null.
    return nullptr;
}

juce::String HarmonizerEditor::valueText(int paramIndex, double value) const
{
    // For these two levels the bottom of the range means silence: -60 reads Off, while -59.8 still
    // gets the parameter's own text.
    if ((paramIndex == P::dry || paramIndex == P::harmony) && value <= -59.9)
        return Lang::tr("Off");
    return formatParamValue(effect.paramInfo(paramIndex), value);
}

void HarmonizerEditor::initCombo(juce::ComboBox& box, int paramIndex, const char* title,
                                 juce::Rectangle<int> bounds)
{
    // Item ids start at 1 because a ComboBox uses 0 for no selection. The third choice thus has id
    // 3 and is written as 2; refreshControls() adds the 1 back.
    box.addItemList(juce::StringArray::fromTokens(effect.paramInfo(paramIndex).choices, "|", ""), 1);
    box.setJustificationType(juce::Justification::centredLeft);
    box.setTitle(Lang::tr(title));
    box.setBounds(bounds);
    box.onChange = [this, &box, paramIndex]
    {
        write(paramIndex, (float) (box.getSelectedId() - 1));
        // Runs after the choice is written, so a switch to manual takes effect with the new key or
        // scale already in place.
        keyOrScaleChosen();
    };
    addAndMakeVisible(box);
}

void HarmonizerEditor::announceKeyManual()
{
    // The words come from the boxes, so callers refresh them first.
    if (A11y::screenReaderActive())
        A11y::announce(*this, Lang::tr("Key manual, ") + keyBox.getText() + " " + scaleBox.getText(), false);
}

void HarmonizerEditor::keyOrScaleChosen()
{
    // In manual mode the choice is already in use, so there is nothing to switch or announce. In
    // auto mode, picking a key or scale also means leaving auto.
    if (param(P::keyMode) <= 0.5f)
        return;
    write(P::keyMode, 0.0f);
    refreshControls();
    announceKeyManual();
}

void HarmonizerEditor::updateIntervalTexts()
{
    const int m = juce::jlimit(0, 2, rounded(param(P::mode)));
    for (int r = 0; r < 4; ++r)
    {
        const int i = rounded(param(P::v1Interval + 3 * r));
        // Zero and up get a plus sign, and the fixed mode adds the unit: 7 reads "+7 st" in mode 2
        // and "+7" in the others.
        rows[r].interval.setText((i >= 0 ? "+" : "") + juce::String(i) + (m == 2 ? " st" : ""),
                                 juce::dontSendNotification);
        rows[r].hint.setText(intervalName(m, i), juce::dontSendNotification);
    }
}

void HarmonizerEditor::refreshControls()
{
    // The cast selects the 0 to 255 form of withAlpha, as the float form takes 0 to 1; 0x73 is
    // 115, about 45 %.
    const auto onColour = Theme::accentBlue.withAlpha((juce::uint8) 0x73);
    auto light = [&](juce::TextButton& b, bool on)
    {
        // Colours are set on each refresh and not just once, so a refresh after a theme change
        // brings the new ones.
        b.setColour(juce::TextButton::buttonOnColourId, onColour);
        b.setColour(juce::TextButton::textColourOnId, Theme::textBright);
        b.setToggleState(on, juce::dontSendNotification);
    };
    // With both values limited to 0 to 2, exactly one button of each row is lit even for a stored
    // value outside the choices.
    const int range = juce::jlimit(0, 2, rounded(param(P::range)));
    const int mode = juce::jlimit(0, 2, rounded(param(P::mode)));
    for (int i = 0; i < 3; ++i)
    {
        light(rangeButtons[i], i == range);
        light(modeButtons[i], i == mode);
    }
    const bool autoKey = param(P::keyMode) > 0.5f;
    light(manualButton, !autoKey);
    light(autoButton, autoKey);

    // Must stay silent: a notification would run the box's onChange, which writes the value and
    // turns auto key off through keyOrScaleChosen().
    keyBox.setSelectedId(rounded(param(P::key)) + 1, juce::dontSendNotification);
    scaleBox.setSelectedId(rounded(param(P::scale)) + 1, juce::dontSendNotification);
    const auto unused = autoKey ? Lang::tr("Not used while the key is AUTO; choosing one switches to MANUAL.")
                                : juce::String();
    for (auto* box : {&keyBox, &scaleBox})
    {
        // Dimmed but still enabled, because choosing an entry is one of the ways back to manual.
        box->setAlpha(autoKey ? 0.6f : 1.0f);
        box->setDescription(unused);
    }

    const int n = voiceCount();
    for (int k = 0; k < 4; ++k)
        light(countButtons[k], k + 1 == n);

    for (int r = 0; r < 4; ++r)
    {
        auto& row = rows[r];
        row.mute.setColour(juce::TextButton::buttonOnColourId, Theme::muteRed);
        row.mute.setColour(juce::TextButton::textColourOnId, juce::Colour(0xFFFFFFFF));
        row.solo.setColour(juce::TextButton::buttonOnColourId, Theme::soloYellow);
        row.solo.setColour(juce::TextButton::textColourOnId, juce::Colour(0xFF202020));
        for (auto* b : {&row.mute, &row.solo})
            b->setColour(juce::TextButton::textColourOffId, Theme::textNormal);
        row.note.setColour(juce::Label::textColourId, voiceNoteColour());
        row.mute.setToggleState(param(P::v1Mute + r) > 0.5f, juce::dontSendNotification);
        row.solo.setToggleState(param(P::v1Solo + r) > 0.5f, juce::dontSendNotification);

        // With a count of 2 the third and fourth rows fade to 0.35. They stay usable, so a voice
        // can be set up before it is switched on.
        const float alpha = r < n ? 1.0f : 0.35f;
        juce::Component* dimmed[] = {&row.name,      &row.down,      &row.up,          &row.interval,
                                     &row.hint,      &row.note,      &row.level->knob, &row.level->value,
                                     &row.pan->knob, &row.pan->value};
        for (auto* c : dimmed)
            c->setAlpha(alpha);
    }

    for (auto* cell : cells)
    {
        cell->knob.setValue(param(cell->paramIndex), juce::dontSendNotification);
        // The text is made from the value read back from the knob, so it agrees with the position
        // shown.
        cell->value.setText(valueText(cell->paramIndex, cell->knob.getValue()), juce::dontSendNotification);
    }
    updateIntervalTexts();
    chordSource.refresh(false);
}

void HarmonizerEditor::timerCallback()
{
    // Everything drawn until the next tick uses this one copy, so the note, cents and marker
    // belong to the same moment.
    state = effect.snapshot();
    const int n = voiceCount();
    for (int r = 0; r < 4; ++r)
        rows[r].note.setText(r < n ? noteName(state.voiceNote[r]) : juce::String(),
                             juce::dontSendNotification);

    // The notes follow each tick, but the description for screen readers is renewed only on every
    // 30th.
    if (++readingTicks >= 30)
    {
        readingTicks = 0;
        updateReadingDescription();
    }
    repaint(pitchBox.expanded(4));
    repaint(harmonySection);
}

void HarmonizerEditor::updateReadingDescription()
{
    if (!A11y::screenReaderActive())
        return;
    // Joins the same helpers that paint() draws, so the spoken reading and the picture say the
    // same.
    const auto reading =
        pitchText() + ", " + centsText() + ". " + keyLine() + ". " + Lang::tr("Chord ") + chordText();
    if (reading != getDescription())
        setDescription(reading);
}

juce::String HarmonizerEditor::pitchText() const
{
    // A held note counts only while the input is voiced. centsText(), markerX() and paint() test
    // the same condition, so a change here belongs in all four.
    return state.voiced && state.heldNote >= 0 ? noteName(state.heldNote) : juce::String("--");
}

juce::String HarmonizerEditor::centsText() const
{
    if (!(state.voiced && state.heldNote >= 0))
        return Lang::tr("no pitch");
    // detectedNote is a note number with a fraction: 69.12 against a held 69 gives +12 cents.
    const float cents = (state.detectedNote - (float) state.heldNote) * 100.0f;
    return (cents >= 0.0f ? "+" : "") + juce::String(rounded(cents)) + Lang::tr(" cents");
}

std::optional<float> HarmonizerEditor::markerX() const
{
    if (!(state.voiced && state.heldNote >= 0))
        return std::nullopt;
    const float cents = (state.detectedNote - (float) state.heldNote) * 100.0f;
    const auto box = pitchBox;
    // The bar starts 10 px inside the box at both ends, and 50 cents reach its end. For a box at x
    // 10 and 120 px wide the centre is 70, and +25 cents gives 95. The result is the marker's
    // centre.
    return (float) (box.getX() + 10) + (float) (box.getWidth() - 20) / 2.0f +
           juce::jlimit(-50.0f, 50.0f, cents) / 50.0f * (float) (box.getWidth() - 20) * 0.5f;
}

bool HarmonizerEditor::markerInTune() const
{
    // Doesn't check that there is a pitch, so it means something only when markerX() returned a
    // value, as paint() makes sure. Exactly 12 cents off is already out of tune.
    return std::abs((state.detectedNote - (float) state.heldNote) * 100.0f) < 12.0f;
}

juce::String HarmonizerEditor::latencyText() const
{
    // The latency is in samples: 2400 at 48000 Hz gives 50.0 ms. A sample rate of 0 gives 0.0 ms
    // instead of a division by zero.
    const double ms = state.sampleRate > 0.0 ? state.latency * 1000.0 / state.sampleRate : 0.0;
    return Lang::tr("Latency ") + juce::String(ms, 1) + " ms";
}

juce::String HarmonizerEditor::keyLine() const
{
    // A negative root means no key is known; the mode and confidence are then left out.
    if (state.keyRoot < 0)
        return "Key: --";
    juce::String line = "Key: " + pitchClassName(state.keyRoot) + (state.keyMinor ? " minor" : " major");
    // The confidence runs as a fraction, so 0.82 reads "(auto 82%)".
    if (state.keyAuto)
        line << "  (auto " << rounded(state.keyConfidence * 100.0f) << "%)";
    else
        line << "  (manual)";
    return line;
}

juce::String HarmonizerEditor::chordText() const
{
    return chordName(state.chordRoot, state.chordType);
}

void HarmonizerEditor::paint(juce::Graphics& g)
{
    g.fillAll(Theme::stripAreaBg);
    drawEffectSection(g, inputSection, Lang::tr("INPUT"), false);
    drawEffectSection(g, harmonySection, Lang::tr("HARMONY"), false);
    drawEffectSection(g, voicesSection, Lang::tr("VOICES"), false);
    drawEffectSection(g, toneSection, Lang::tr("TONE"), false);
    drawEffectSection(g, outputSection, Lang::tr("OUTPUT"), false);

    auto darkBox = [&](juce::Rectangle<int> box)
    {
        g.setColour(juce::Colour(0xFF0D0D10));
        g.fillRoundedRectangle(box.toFloat(), 4.0f);
        g.setColour(Theme::sectionBorder);
        // Shifted by half a pixel and 1 px smaller, so the 1 px stroke fills whole pixels: a box
        // from 0 to 100 gets its line centred on 0.5 and 99.5.
        const auto outline = box.toFloat()
                                 .translated(0.5f, 0.5f)
                                 .withSize(std::max(0.0f, (float) box.getWidth() - 1.0f),
                                           std::max(0.0f, (float) box.getHeight() - 1.0f));
        g.drawRoundedRectangle(outline, 4.0f, 1.0f);
    };

    // Pitch box with its tuning bar.
    const auto pb = pitchBox;
    darkBox(pb);
    const bool pitched = state.voiced && state.heldNote >= 0;
    g.setFont(font("Bold", 30.0f));
    g.setColour(pitched ? juce::Colour(0xFF8FD0FF) : Theme::textDim);
    g.drawText(pitchText(), pb.getX(), pb.getY() + 2, pb.getWidth(), 36, juce::Justification::centred, true);
    g.setFont(font("Regular", 9.0f));
    g.setColour(Theme::textDim);
    g.drawText(centsText(), pb.getX(), pb.getY() + 40, pb.getWidth(), 12, juce::Justification::centred, true);
    const int bottom = pb.getBottom();
    g.setColour(juce::Colours::white.withAlpha((juce::uint8) 0x1A));
    g.fillRoundedRectangle((float) (pb.getX() + 10), (float) (bottom - 10), (float) (pb.getWidth() - 20),
                           6.0f, 3.0f);
    g.setColour(juce::Colours::white.withAlpha((juce::uint8) 0x59));
    // The 2 px mark is centred on the place markerX() gives for 0 cents; change the two together.
    g.fillRect(pb.getX() + (pb.getWidth() - 20) / 2 + 9, bottom - 12, 2, 10);
    if (const auto c = markerX())
    {
        g.setColour(markerInTune() ? juce::Colour(0xFF50C880) : juce::Colour(0xFFE0C040));
        g.fillRoundedRectangle(*c - 3.0f, (float) (bottom - 11), 6.0f, 8.0f, 2.0f);
    }

    g.setFont(font("Regular", 9.0f));
    g.setColour(Theme::textDim);
    g.drawText(latencyText(), latencyLine, juce::Justification::centred, true);

    g.setFont(font("Semibold", 10.0f));
    g.drawText(keyLine(), keyLineArea, juce::Justification::centredLeft, true);

    // Chord box: the name, then the pitch-class profile with the chord's tones lit.
    const auto cb = chordBox;
    darkBox(cb);
    const bool chordMode = rounded(param(P::mode)) == 1;
    g.setFont(font("Bold", 24.0f));
    // A known chord is bright amber only in chord mode, where the voices follow it, and duller in
    // the other modes.
    g.setColour(state.chordRoot < 0 ? Theme::textDim
                                    : (chordMode ? juce::Colour(0xFFFFD070) : juce::Colour(0xFFC0B090)));
    g.drawText(chordText(), cb.getX(), cb.getY(), 86, cb.getHeight(), juce::Justification::centred, true);

    // The first 92 px hold the chord name and 4 px stay free at the right: a box 300 px wide
    // leaves 204 / 12 = 17 px per pitch class, 15 of them for the bar. The inner limits keep a
    // narrow box from giving negative widths.
    const float p = (float) std::max(std::max(cb.getWidth() - 88, 0) - 8, 0) / 12.0f;
    const float barWidth = std::max(p - 2.0f, 0.0f);
    // The bars end 16 px above the box's bottom, leaving room for the labels, and a full one stops
    // 5 px below its top. In a box 60 px high that makes 39 px.
    const int full = cb.getHeight() - 21;
    const int barBottom = cb.getY() + cb.getHeight() - 16;
    const int labelTop = cb.getY() + cb.getHeight() - 15;
    const float labelWidth = p <= 2.0f ? 4.0f : p + 2.0f;
    const auto mask = chordNoteMask(state.chordRoot, state.chordType);
    g.setFont(font("Regular", 8.0f));
    for (int i = 0; i < 12; ++i)
    {
        const float x = (float) cb.getX() + 92.0f + (float) i * p;
        // Tripled, so a chroma value of one third already fills the bar; 0.2 gives 0.6 of the
        // height.
        const float v = juce::jlimit(0.0f, 1.0f, state.chroma[i] * 3.0f);
        const int height = cb.getHeight() > 10 ? (int) (v * (float) full) : 0;
        // The mask counts only when a chord is known; without one, all the bars keep the plain
        // blue.
        const bool lit = state.chordRoot >= 0 && mask[(size_t) i];
        g.setColour(lit ? juce::Colour(0xE6FFD070) : juce::Colour(0xCC5A80B0));
        g.fillRect(x, (float) (barBottom - height), barWidth, (float) height);
        g.setColour(Theme::textDim);
        g.drawText(pitchClassName(i), juce::Rectangle<float>(x - 2.0f, (float) labelTop, labelWidth, 10.0f),
                   juce::Justification::centred, true);
    }

    g.setFont(font("Bold", 9.0f));
    g.setColour(Theme::textDim);
    g.drawText(Lang::tr("CHORD SOURCE"), chordSourceTitle, juce::Justification::centredLeft, true);
    // The x positions and widths repeat those of the note, level and pan columns in buildVoices(),
    // so they have to move together.
    g.drawText(Lang::tr("NOTE"), 726, 50, 40, 12, juce::Justification::centred, true);
    g.drawText(Lang::tr("LEVEL"), 770, 50, 64, 12, juce::Justification::centred, true);
    g.drawText(Lang::tr("PAN"), 838, 50, 64, 12, juce::Justification::centred, true);
    g.drawText(Lang::tr("COUNT"), countTitle, juce::Justification::centredLeft, true);
}

juce::Component* createHarmonizerEditor(InsertEffect& effect)
{
    // Casting the address gives null for another type of effect, where casting the reference would
    // throw. Either way the component is made with new and handed over as a plain pointer, so the
    // caller has to delete it.
    if (auto* harmonizer = dynamic_cast<HarmonizerEffect*>(&effect))
        return new HarmonizerEditor(*harmonizer);
    return new GenericEffectEditor(effect);
}
