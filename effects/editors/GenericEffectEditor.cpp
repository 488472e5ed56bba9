/*
 * Builds an effect's editor from its parameter table and keeps the controls in step with the
 * stored values. The constructor makes one control set per parameter, groups neighbours into
 * sections, sizes the editor and then binds the attachments. An edit goes from a control's
 * callback to the effect through `storeParam` or `EffectEdit::write`, while a change from
 * elsewhere comes back through the attachment to `showParam`; either way `updateEnablement` then
 * greys what no longer applies. `planFor` does the layout arithmetic for both `heightForWidth` and
 * `resized`, so the height asked for and the placement agree. An index into `knobs` is also the
 * effect's parameter index, and all the code relies on that.
 */
#include "effects/editors/GenericEffectEditor.h"

#include "app/A11y.h"
#include "app/Lang.h"
#include "app/TessaroLookAndFeel.h"
#include "app/Theme.h"
#include "app/UiKit.h"
#include "effects/framework/EffectEdit.h"
#include "effects/framework/ui/EffectUi.h"

#include <cmath>

namespace
{
// Added to the parameter index it gives each parameter's pills a radio group of their own. The
// pills are all children of the editor, so with one shared id a choice in one parameter would
// switch off the pills of another.
constexpr int pillRadioGroupBase = 0x4700;

/** The choice a stored value shows: the nearest one, so a value past either end (an old scene, a
    hand-edited preset) still lights its end choice; a NaN shows the first. */
int shownChoice(float value, int count) noexcept
{
    // The count test also keeps the upper limit below from becoming -1.
    if (!std::isfinite(value) || count <= 0)
        return 0;
    // With 4 choices, 1.6 shows choice 2, 7 shows choice 3 and -2 shows choice 0.
    return (int) juce::jlimit(0L, (long) count - 1, std::lround(value));
}

// Splits the table's choice string at each bar, so "Off|On" gives two tokens. A null string gives
// an empty array, which `kindOf` treats as a plain numeric parameter.
juce::StringArray choiceTokens(const ParamInfo& info)
{
    juce::StringArray tokens;
    if (info.choices != nullptr)
        tokens.addTokens(juce::String::fromUTF8(info.choices), "|", "");
    return tokens;
}

juce::String nameOf(const ParamInfo& info)
{
    return juce::String::fromUTF8(info.name);
}

// Style 0 means no pills, 2 means pills with pictures, anything else pills with text. The answer
// covers the effect type and the name alone; `kindOf` still checks the number of choices and the
// range.
bool pillCandidate(int typeId, const juce::String& name, bool& pictures)
{
    const int style = choiceStyle(typeId, name);
    pictures = style == 2;
    return style != 0;
}
} // namespace

// Tests run from the most specific kind to the knob, which takes whatever is left. A choice
// control needs a span of exactly one less than the number of tokens, because it stores the
// token's index: 0 to 3 with four tokens qualifies, 0 to 10 with four tokens ends as a knob.
int GenericEffectEditor::kindOf(int typeId, const ParamInfo& info)
{
    // Must come before the split: as a token list this marker would count as a single choice and
    // end as a knob.
    if (info.choices != nullptr && juce::String(info.choices) == "@key")
        return keySourceKind;
    const auto tokens = choiceTokens(info);
    const int n = tokens.size();
    const long span = std::lround((double) info.max - (double) info.min);
    bool pictures = false;
    if (pillCandidate(typeId, nameOf(info), pictures))
    {
        if (n < 2)
            return knobKind;
        // More than eight choices would not get pills; such a parameter also fails the button test
        // below and becomes a knob.
        if (n <= 8 && span == n - 1)
            return pillsKind;
    }
    // Only the exact pair "Off", "On" in that order becomes a toggle, since a toggle stores 1 for
    // lit and 0 for unlit. Any other list of two to four choices steps through them on a click.
    if (n >= 2 && n <= 4 && span == n - 1)
        return n == 2 && tokens[0] == "Off" && tokens[1] == "On" ? toggleKind : cycleKind;
    return knobKind;
}

// The display is made from `fx`, not `effect`: `display` is declared first and so initialised
// first, when the reference member is not bound yet. The steps in the body also depend on their
// order: controls, then section widths, then the size, then the attachments.
GenericEffectEditor::GenericEffectEditor(InsertEffect& fx) : display(createEffectVisual(fx)), effect(fx)
{
    if (display != nullptr)
        addAndMakeVisible(*display);
    grMeterCount = effect.gainReductionMeterCount();
    grShown = grMeterCount > 0;

    const int n = effect.numParams();
    knobs.reserve((size_t) n);
    for (int i = 0; i < n; ++i)
        buildControls(i);

    // Only neighbours are joined, so a group string that returns after another one opens a second
    // section with the same title.
    for (int i = 0; i < n; ++i)
    {
        const auto group = juce::String::fromUTF8(effect.paramInfo(i).group);
        if (sections.empty() || sections.back().name != group)
            sections.push_back({group, i, 0, {}, 0});
        sections.back().count += 1;
    }
    int widest = 0;
    for (auto& s : sections)
    {
        int sum = 0;
        for (int i = s.first; i < s.first + s.count; ++i)
            sum += cellWidth(i);
        // The 8 pixels are the 4 on either side of the cells in `layoutSections`. A long title can
        // make the section wider than its controls need, and the cells are then stretched to fill
        // it.
        s.width = juce::jmax(sum + 8, sectionTitleWidth(s.name) + 6);
        widest = juce::jmax(widest, s.width);
    }

    const int grW = grShown ? (grMeterCount == 2 ? 79 : 59) : 0;
    // The 75 matches the fixed share in `planFor`: 4 left margin, 3 gap, 64 output meter and 4
    // right margin. With no display beside the sections, the widest section therefore fits in a
    // row.
    const int width = juce::jmax(widest + 75 + grW, 560);
    // Calls `resized` at once, which reads the sections, the control kinds and the meter count, so
    // all of them must be set by now.
    setSize(width, heightForWidth(width));
    updateEnablement();
    // Bound once every control exists: a change shown may enable or disable any of them.
    for (int i = 0; i < n; ++i)
        knobs[(size_t) i]->attachment = std::make_unique<EffectAttachment>(effect, i,
                                                                           [this, i](float)
                                                                           {
                                                                               if (showParam(i))
                                                                                   updateEnablement();
                                                                           });
    startTimer(33);
}

// The attachment callbacks reach across all controls through `updateEnablement`, so every one is
// released while the whole set still exists, and the timer is stopped before that.
GenericEffectEditor::~GenericEffectEditor()
{
    stopTimer();
    for (auto& k : knobs)
        k->attachment.reset();
}

// Appends the control set of parameter `i` and wires the part its kind uses. Calls must come in
// index order from 0, because the callbacks find their controls again by `knobs[i]`. No attachment
// exists yet at this stage.
void GenericEffectEditor::buildControls(int i)
{
    const auto& info = effect.paramInfo(i);
    const double v = effect.getParam(i);
    auto owned = std::make_unique<ParamKnob>(info);
    auto& k = *owned;
    // Moving the pointer leaves the object where it is, so `k` stays valid here and in the key
    // combo's callback, even if the vector grows.
    knobs.push_back(std::move(owned));
    k.kind = kindOf(effect.typeId(), info);
    const auto name = nameOf(info);

    if (k.kind == keySourceKind)
        setUpKeySource(k, i);
    else if (k.kind == pillsKind)
        setUpPills(k, i);
    else if (k.kind == toggleKind || k.kind == cycleKind)
    {
        const bool toggle = k.kind == toggleKind;
        k.button.setClickingTogglesState(toggle);
        k.button.setTitle(name);
        if (toggle)
        {
            k.button.setDescription(Lang::tr("On or off."));
            k.button.setTooltip(name + Lang::tr(": click to switch on or off."));
        }
        else
        {
            k.button.setDescription(Lang::tr("Click to go to the next choice."));
            k.button.setTooltip(name + Lang::tr(": click to go to the next choice (") +
                                juce::String::fromUTF8(info.choices).replace("|", ", ") + ").");
        }
        UiKit::setGoldOnColours(k.button);
        // A toggle has already flipped when this runs, so its new state is what gets stored. A
        // cycle button holds no state: the next choice is worked out from the stored value and
        // wraps, so with three choices 2 goes to 0.
        k.button.onClick = [this, i]
        {
            auto& c = *knobs[(size_t) i];
            if (c.kind == toggleKind)
                storeParam(i, c.button.getToggleState() ? 1.0 : 0.0);
            else
            {
                const int count = juce::jmax(1, choiceTokens(effect.paramInfo(i)).size());
                storeParam(i, (double) ((shownChoice(effect.getParam(i), count) + 1) % count));
            }
            refreshButton(c, i);
            updateEnablement();
        };
        refreshButton(k, i);
        addAndMakeVisible(k.button);
        clicker.attach(k.button, name);
    }
    else
    {
        // Set without notification, so opening an editor writes nothing back to the effect.
        k.knob.setValue(v, juce::dontSendNotification);
        // Its name label is an object of its own to a screen reader: the knob carries the name too.
        k.knob.setTitle(name);
        k.knob.onValueChange = [this, i]
        {
            auto& c = *knobs[(size_t) i];
            storeParam(i, c.knob.getValue());
            c.valueLabel.setText(formatParamValue(c.knob.info(), c.knob.getValue()),
                                 juce::dontSendNotification);
            updateEnablement();
        };
        // Opens the gesture that `onDragEnd` closes, so the writes in between belong to one edit.
        // The attachment is looked up at the time of the drag because it is made after this
        // callback.
        k.knob.onDragStart = [this, i]
        {
            if (auto& a = knobs[(size_t) i]->attachment)
                a->beginGesture();
        };
        k.knob.onDragEnd = [this, i]
        {
            if (auto& a = knobs[(size_t) i]->attachment)
                a->endGesture();
        };
        addAndMakeVisible(k.knob);
    }

    k.valueLabel.setText(formatParamValue(info, v), juce::dontSendNotification);
    k.valueLabel.setJustificationType(juce::Justification::centred);
    k.valueLabel.setFont(TessaroLookAndFeel::uiFont("Semibold", 10.0f));
    k.valueLabel.setColour(juce::Label::textColourId, Theme::textNormal);
    k.valueLabel.setInterceptsMouseClicks(false, false);
    addChildComponent(k.valueLabel);
    // The other kinds show their value in the control itself: as button text, a lit pill or the
    // combo's entry.
    k.valueLabel.setVisible(k.kind == knobKind);

    k.nameLabel.setText(name.toUpperCase(), juce::dontSendNotification);
    k.nameLabel.setJustificationType(juce::Justification::centred);
    k.nameLabel.setFont(TessaroLookAndFeel::uiFont("Bold", 9.0f));
    k.nameLabel.setColour(juce::Label::textColourId, Theme::textDim);
    k.nameLabel.setInterceptsMouseClicks(false, false);
    addChildComponent(k.nameLabel);
    // A toggle already carries the parameter's name as its button text, so a label under it would
    // repeat it.
    k.nameLabel.setVisible(k.kind != toggleKind);
}

// Makes one radio button per token, with pill `j` standing for the stored value `j`. Needs
// `kindOf` to have chosen pills, which guarantees two to eight tokens and a range that matches
// them.
void GenericEffectEditor::setUpPills(ParamKnob& k, int i)
{
    const auto& info = effect.paramInfo(i);
    const auto name = nameOf(info);
    const auto tokens = choiceTokens(info);
    // Called for the picture flag alone; the kind is already settled. `cellWidth` and
    // `layoutSections` read the flag later for the pill's size.
    pillCandidate(effect.typeId(), name, k.pictures);
    const auto accent = effectCategoryColour(effect.name());
    const int n = tokens.size();
    for (int j = 0; j < n; ++j)
    {
        juce::Button* pill;
        if (k.pictures)
            pill = new EffectUi::PicturePill(tokens[j], shapePicture(effect.typeId(), name, j), accent);
        else
        {
            auto* text = new juce::TextButton(tokens[j]);
            text->setColour(juce::TextButton::buttonOnColourId, accent.withAlpha((juce::uint8) 115));
            text->setColour(juce::TextButton::textColourOnId, Theme::textBright);
            // The accent face marks the chosen pill in every theme; the generic on-face would not.
            text->getProperties().set("keepColours", true);
            pill = text;
        }
        // The owned array takes over the raw pointer and deletes the pill with the control set.
        k.pills.add(pill);
        pill->setClickingTogglesState(true);
        pill->setRadioGroupId(pillRadioGroupBase + i);
        pill->setWantsKeyboardFocus(true);
        pill->setMouseClickGrabsKeyboardFocus(false);
        pill->setTitle(name + ", " + tokens[j]);
        pill->setDescription(juce::String(j + 1) + " of " + juce::String(n));
        pill->onClick = [this, i, j]
        {
            auto& c = *knobs[(size_t) i];
            // Choosing a pill switches off the lit one, whose click callback runs too; the first
            // test stops that one from writing its own index. The second drops a click on the
            // choice already stored, which would otherwise write and announce it again.
            if (!c.pills[j]->getToggleState() || j == shownChoice(effect.getParam(i), c.pills.size()))
                return;
            EffectEdit::write(effect, i, (float) j);
            updateEnablement();
            const auto text = nameOf(effect.paramInfo(i)) + " " + c.pills[j]->getButtonText();
            if (A11y::screenReaderActive() && text.isNotEmpty())
                A11y::announce(*this, text, false);
        };
        addAndMakeVisible(pill);
        clicker.attach(*pill, name);
    }
    // Lights the stored choice, since new pills all start unlit.
    syncPills(k, i);
}

// Sets up the source combo and the button beside it for further sources. This kind is left out of
// `showParam`, so after this its display is refreshed from `tick`.
void GenericEffectEditor::setUpKeySource(ParamKnob& k, int i)
{
    fillKeyCombo(k, i, false);
    // The full list only when the user opens the combo: the periodic refresh never asks for it.
    k.combo.onBeforeOpen = [this, &k, i] { fillKeyCombo(k, i, true); };
    k.combo.setTitle(Lang::tr("Key source"));
    addAndMakeVisible(k.combo);

    KeySearch::setUpAddButton(k.extraButton, effect, Lang::tr("key sources"));
    k.extraButton.onClick = [this, i]
    {
        // The callback may come after the editor has been closed, so it goes through a safe
        // pointer that turns null when the editor is deleted.
        juce::Component::SafePointer<GenericEffectEditor> safe(this);
        KeySearch::openExtra(knobs[(size_t) i]->extraButton, effect, i,
                             [safe, i]
                             {
                                 if (safe != nullptr)
                                     safe->updateExtraButton(*safe->knobs[(size_t) i]);
                             });
    };
    addAndMakeVisible(k.extraButton);
    updateExtraButton(k);
}

void GenericEffectEditor::fillKeyCombo(ParamKnob& k, int i, bool full)
{
    KeySearch::fillKeyCombo(k.combo, effect, i, full, k.lastKeyList, k.comboSignature, Lang::tr("Internal"));
}

void GenericEffectEditor::updateExtraButton(ParamKnob& k)
{
    KeySearch::showExtraCount(k.extraButton, effect);
}

// Labels and text pills hold copies of theme colours, which do not change by themselves. The cast
// passes over pills that are not text buttons.
void GenericEffectEditor::lookAndFeelChanged()
{
    for (auto& k : knobs)
    {
        k->valueLabel.setColour(juce::Label::textColourId, Theme::textNormal);
        k->nameLabel.setColour(juce::Label::textColourId, Theme::textDim);
        for (auto* pill : k->pills)
            if (auto* text = dynamic_cast<juce::TextButton*>(pill))
                text->setColour(juce::TextButton::textColourOnId, Theme::textBright);
        updateExtraButton(*k);
    }
}

// Until the constructor has bound the attachment, the write goes straight through `EffectEdit`.
// Afterwards the attachment makes it, so that a knob's writes fall inside the gesture it opened.
void GenericEffectEditor::storeParam(int index, double value)
{
    if (auto& a = knobs[(size_t) index]->attachment)
        a->write((float) value);
    else
        EffectEdit::write(effect, index, (float) value);
}

void GenericEffectEditor::refreshButton(ParamKnob& k, int i)
{
    const auto& info = effect.paramInfo(i);
    const double v = effect.getParam(i);
    if (k.kind == toggleKind)
    {
        k.button.setToggleState(v > 0.5, juce::dontSendNotification);
        k.button.setButtonText(nameOf(info).toUpperCase());
    }
    else
        k.button.setButtonText(formatParamValue(info, v).toUpperCase());
}

// Touches only pills whose state differs and sends no notification, so showing a value does not
// run the click callback and write it again.
void GenericEffectEditor::syncPills(ParamKnob& k, int i)
{
    const int c = shownChoice(effect.getParam(i), k.pills.size());
    for (int j = 0; j < k.pills.size(); ++j)
        if (k.pills[j]->getToggleState() != (j == c))
            k.pills[j]->setToggleState(j == c, juce::dontSendNotification);
}

// The preferred width, before stretching. All pills of a parameter get the width of the widest: if
// the longest text measures 50.2, a pill takes 51 + 18 = 69, and three of them make a cell of 69 *
// 3 + 8 = 215.
int GenericEffectEditor::cellWidth(int i) const
{
    const auto& k = *knobs[(size_t) i];
    if (k.kind == pillsKind)
    {
        const int n = k.pills.size();
        int p = 76;
        if (!k.pictures)
        {
            p = 58;
            const juce::Font font(14.4f);
            for (auto* pill : k.pills)
                p = juce::jmax(p, (int) std::ceil(font.getStringWidthFloat(pill->getButtonText())) + 18);
        }
        return p * n + 8;
    }
    if (k.kind == keySourceKind)
        return 124;
    return 62;
}

std::vector<int> GenericEffectEditor::sectionWidths() const
{
    std::vector<int> widths;
    for (const auto& s : sections)
        widths.push_back(s.width);
    return widths;
}

// Fills rows from left to right in the given order. Example: width 1000 with a display and one
// reduction meter gives a display of 260 and a row width of 1000 - 263 - 59 - 75 = 603. Sections
// of 300, 280 and 100 then take two rows, as 586 + 100 exceeds 603, and the height is 197 + 8 =
// 205.
GenericEffectEditor::Plan GenericEffectEditor::planFor(const std::vector<int>& widths, bool hasDisplay,
                                                       int meterCount, int W)
{
    Plan p;
    // The meter's own 56 or 76 pixels plus a gap of 3; the constructor uses the same figures for
    // its first width.
    p.grW = meterCount > 0 ? (meterCount == 2 ? 79 : 59) : 0;
    p.visualOnTop = hasDisplay && W < 880;
    p.visualWidth = hasDisplay && !p.visualOnTop ? juce::jlimit(230, 520, (int) (W * 0.26)) : 0;
    p.rowWidth = W - (p.visualWidth > 0 ? p.visualWidth + 3 : 0) - p.grW - 75;
    int sum = 0, row = 0;
    for (int w : widths)
    {
        // The test on `sum` keeps the first section of a row in place even if it is wider than the
        // row, so no empty row is made. `sum` includes the gap after each section already placed.
        if (sum > 0 && sum + w > p.rowWidth)
        {
            row += 1;
            sum = 0;
        }
        p.sectionRow.push_back(row);
        sum += w + 3;
    }
    p.rows = row + 1;
    // A row takes 97 pixels and a gap of 3. With the display on top, the 198 covers its minimum
    // height of 190 and the margins; beside the sections, the display sets a minimum of 190 for
    // the whole body.
    p.height = p.visualOnTop ? p.rows * 100 + 198 : juce::jmax(p.rows * 100 - 3, hasDisplay ? 190 : 0) + 8;
    return p;
}

int GenericEffectEditor::heightForWidth(int width) const
{
    return planFor(sectionWidths(), display != nullptr, grShown ? grMeterCount : 0, width).height;
}

// Places everything from the same plan that gave the height. Spare height goes to the display when
// it is on top, otherwise to the rows.
void GenericEffectEditor::resized()
{
    const int W = getWidth(), H = getHeight();
    const auto p = planFor(sectionWidths(), display != nullptr, grShown ? grMeterCount : 0, W);
    int top, rowHeight, d;
    if (p.visualOnTop)
    {
        d = p.rows * 100 - 3;
        const int visualHeight = juce::jmax(H - d - 11, 190);
        display->setBounds(4, 4, W - 8, visualHeight);
        top = visualHeight + 7;
        rowHeight = 97;
    }
    else
    {
        rowHeight = juce::jmax((H - p.rows * 3 - 5) / p.rows, 97);
        d = H - 8;
        top = 4;
        if (display != nullptr)
            display->setBounds(4, 4, p.visualWidth, d);
    }

    for (int r = 0; r < p.rows; ++r)
    {
        int used = 0, count = 0;
        for (size_t s = 0; s < sections.size(); ++s)
            if (p.sectionRow[s] == r)
            {
                used += sections[s].width + 3;
                ++count;
            }
        // Happens when the effect has no parameters: the plan still has one row, and the division
        // below would be by zero.
        if (count == 0)
            continue;
        // Shares the row's free width equally. `used` counts a gap after the last section too,
        // hence the 3 added back: 300 and 280 in 603 give (603 - 586 + 3) / 2 = 10 for each
        // section.
        const int extra = juce::jmax(p.rowWidth - used + 3, 0) / count;
        int x = p.visualWidth == 0 ? 4 : p.visualWidth + 7;
        for (size_t s = 0; s < sections.size(); ++s)
            if (p.sectionRow[s] == r)
            {
                sections[s].bounds = {x, top + r * (rowHeight + 3), sections[s].width + extra, rowHeight};
                x += sections[s].width + extra + 3;
            }
    }

    // The meters span the height of all rows. The reduction meter ends 3 pixels before this one in
    // both of its widths.
    outArea = {W - 68, top, 64, d};
    grArea = grShown ? juce::Rectangle<int>(W - 127 - (grMeterCount == 2 ? 20 : 0), top,
                                            grMeterCount == 2 ? 76 : 56, d)
                     : juce::Rectangle<int>();
    layoutSections();
    repaint();
}

// Divides each section into cells of control, value and name, below a title strip of 20. At the
// usual height of 97 the remaining 77 hold 71 pixels of content, moved down by 3 to centre it.
// With less height the name shrinks first, then the value, then the gap and last the control.
void GenericEffectEditor::layoutSections()
{
    for (const auto& s : sections)
    {
        const int x = s.bounds.getX(), y = s.bounds.getY(), w = s.bounds.getWidth(), h = s.bounds.getHeight();
        int b = juce::jmax(h - 20, 0);
        const int drop = juce::jmax((b - 71) / 2, 0);
        const int y0 = y + drop;
        b = juce::jmax(b - drop, 0);
        const int controlTop = y0 + 20;
        int inner = juce::jmax(w - 8, 0);
        int cellSum = 0;
        for (int i = s.first; i < s.first + s.count; ++i)
            cellSum += cellWidth(i);
        const float scale = cellSum > 0 ? (float) inner / (float) cellSum : 1.0f;
        const int controlHeight = juce::jmin(b, 44);
        const int gap = juce::jmin(b - controlHeight, 2);
        const int rest = b - controlHeight - gap;
        const int valueHeight = juce::jmin(rest, 13);
        const int nameHeight = juce::jmin(rest - valueHeight, 12);
        const int valueTop = y0 + controlHeight + gap + 20;
        const int nameTop = valueTop + valueHeight;

        int cx = x + 4;
        for (int i = s.first; i < s.first + s.count; ++i)
        {
            auto& k = *knobs[(size_t) i];
            // Limited to what is left, so rounding cannot push the last cell over the edge: three
            // cells of 62 in 200 pixels become 67, 67 and 66.
            const int cw = juce::jmin(inner, (int) std::lround(cellWidth(i) * scale));
            switch (k.kind)
            {
                case knobKind:
                    k.knob.setBounds(cx + (cw - 44) / 2, controlTop + (b < 44 ? (b - 44) / 2 : 0), 44, 44);
                    break;
                case keySourceKind:
                {
                    const int rowTop = controlTop + (controlHeight - 22) / 2;
                    const int plusWidth = juce::jmin(cw - 8, 34);
                    k.extraButton.setBounds(cx + cw - plusWidth - 4, rowTop, plusWidth, 22);
                    // The combo gets what the button leaves: in a cell of 124 it is 82 less a gap
                    // of 3. In a very narrow cell it shrinks to nothing before the button does.
                    const int comboWidth = cw - 8 < 34 ? 0 : cw - 42;
                    k.combo.setBounds(cx + 4, rowTop, comboWidth - juce::jmin(comboWidth, 3), 22);
                    break;
                }
                case pillsKind:
                {
                    int avail = cw - 6;
                    const int n = k.pills.size();
                    const int pillHeight = k.pictures ? 42 : 24;
                    const int pillTop = controlTop + (controlHeight - pillHeight) / 2;
                    const int pillWidth = (avail - n * 3 + 3) / juce::jmax(n, 1);
                    int px = cx + 3;
                    for (auto* pill : k.pills)
                    {
                        // `avail` shrinks with each pill and gap, so the pills stay inside their
                        // cell even when it is too narrow for them.
                        const int pw = juce::jmin(avail, pillWidth);
                        pill->setBounds(px, pillTop, pw, pillHeight);
                        const int stepX = pw + juce::jmin(avail - pw, 3);
                        px += stepX;
                        avail -= stepX;
                    }
                    break;
                }
                default:
                    k.button.setBounds(cx + (cw - 54) / 2, controlTop + (controlHeight - 24) / 2, 54, 24);
                    break;
            }
            k.valueLabel.setBounds(cx, valueTop, cw, valueHeight);
            k.nameLabel.setBounds(cx, nameTop, cw, nameHeight);
            inner -= cw;
            cx += cw;
        }
    }
}

// Sends no notifications, so a value shown here is not written back. The result tells the caller
// whether `updateEnablement` is worth running; pills report true without comparing.
bool GenericEffectEditor::showParam(int i)
{
    auto& k = *knobs[(size_t) i];
    const auto& info = effect.paramInfo(i);
    const double v = effect.getParam(i);
    switch (k.kind)
    {
        case knobKind:
            // Differences below a ten-thousandth of the range count as equal, which is 0.01 for 0
            // to 100. This absorbs the rounding between the knob's double and the float written.
            // Ranges under 1 are treated as 1.
            if (std::abs(k.knob.getValue() - v) <
                juce::jmax(std::abs((double) info.max - info.min), 1.0) * 0.0001)
                return false;
            k.knob.setValue(v, juce::dontSendNotification);
            k.valueLabel.setText(formatParamValue(info, v), juce::dontSendNotification);
            return true;
        case toggleKind:
            if ((v > 0.5) == k.button.getToggleState())
                return false;
            k.button.setToggleState(v > 0.5, juce::dontSendNotification);
            return true;
        case cycleKind:
        {
            const auto text = formatParamValue(info, v).toUpperCase();
            if (text == k.button.getButtonText())
                return false;
            k.button.setButtonText(text);
            return true;
        }
        case pillsKind:
            syncPills(k, i);
            return true;
        default:
            return false;
    }
}

void GenericEffectEditor::syncControls()
{
    bool changed = false;
    // `showParam` stands first so that it runs for every parameter; the other way round, the first
    // change would skip the rest.
    for (int i = 0; i < (int) knobs.size(); ++i)
        changed = showParam(i) || changed;
    if (changed)
        updateEnablement();
}

void GenericEffectEditor::updateEnablement()
{
    for (int i = 0; i < (int) knobs.size(); ++i)
    {
        const auto& info = effect.paramInfo(i);
        // An index outside the table means the parameter depends on no other and keeps its normal
        // look.
        if (info.enableParam < 0 || info.enableParam >= effect.numParams())
            continue;
        // Rounds the controlling value to a whole choice before comparing, so 0.9 matches an
        // enable value of 1.
        const bool on = std::lround(effect.getParam(info.enableParam)) == info.enableValue;
        auto& k = *knobs[(size_t) i];
        const float alpha = on ? 1.0f : 0.35f;
        for (juce::Component* c : {(juce::Component*) &k.knob, (juce::Component*) &k.button,
                                   (juce::Component*) &k.valueLabel, (juce::Component*) &k.nameLabel})
        {
            c->setEnabled(on);
            c->setAlpha(alpha);
        }
        for (auto* pill : k.pills)
        {
            pill->setEnabled(on);
            pill->setAlpha(alpha);
        }
    }
}

void GenericEffectEditor::tick()
{
    effect.maintainBuffers();
    // True on every fifteenth tick, so the key lists are refreshed about twice a second rather
    // than at the meters' rate.
    if (++tickCount > 14)
    {
        tickCount = 0;
        for (int i = 0; i < (int) knobs.size(); ++i)
        {
            auto& k = *knobs[(size_t) i];
            // An open list is left alone, as refilling it would change the entries while the user
            // is choosing.
            if (k.kind != keySourceKind || k.combo.isPopupActive() || KeySearch::isOpen(k.combo))
                continue;
            fillKeyCombo(k, i, false);
            updateExtraButton(k);
        }
    }
    tickMeters();
}
