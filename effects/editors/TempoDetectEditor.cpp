/*
 * Shows a detected tempo with its lock state, an onset lamp and a confidence bar, next to the
 * controls that steer the detection. Clicks write parameters through EffectEdit::write, while the
 * readings come the other way, from atomics in the effect that paint and timerCallback load.
 * refresh carries parameter values back into the controls; it runs at the end of construction,
 * after a mode or octave click and from the watch. The lamp's brightness is state of the editor
 * itself, set by timerCallback and drawn by paint.
 */
#include "effects/editors/TempoDetectEditor.h"

#include "app/Lang.h"
#include "app/Theme.h"
#include "effects/framework/EffectEdit.h"
#include "effects/framework/InsertEffect.h"
#include "effects/framework/ui/EffectUi.h"

#include <algorithm>

namespace
{
constexpr juce::uint32 onBackground = 0xff1a1a1e, applyOnText = 0xffe0c040;

juce::Font boldFont(float height)
{
    return juce::Font(height).withTypefaceStyle("Bold");
}
} // namespace

TempoDetectEditor::TempoDetectEditor(InsertEffect& e) : effect(e), meter(e)
{
    setSize(editorWidth, editorHeight);

    meter.setBounds(meterArea);
    addAndMakeVisible(meter);

    // Three cells of 76 pixels start 4 pixels inside the range box: x is 201, 277 and 353, and the
    // last cell ends at 429, 4 pixels short of the box's right edge at 433.
    int x = rangeArea.getX() + 4;
    for (int index : {minParam, maxParam, sensParam})
    {
        auto* cell = cells.add(new ParamKnobCell(effect, index, *this, {11.0f, 10.0f}));
        cell->knob.setBounds(x + 10, 26, 56, 56);
        cell->valueLabel.setBounds(x, 84, 76, 14);
        cell->nameLabel.setBounds(x, 98, 76, 13);
        x += 76;
    }

    // The rows of the control area follow from its rectangle.
    const auto row = controlArea.withTrimmedLeft(6).withTrimmedTop(22).withWidth(controlArea.getWidth() - 12);
    // Three buttons and two gaps of 4 pixels fill the row exactly: (200 - 20) / 3 = 60, and 3 * 60
    // + 2 * 4 = 188, the width of row.
    const int thirds = (controlArea.getWidth() - 20) / 3;

    applyButton.setButtonText(Lang::tr("APPLY"));
    // The click flips the button before onClick runs, so the handler reads the state the user has
    // just chosen.
    applyButton.setClickingTogglesState(true);
    applyButton.setColour(juce::TextButton::buttonOnColourId, juce::Colour(onBackground));
    applyButton.setColour(juce::TextButton::textColourOnId, juce::Colour(applyOnText));
    applyButton.getProperties().set("menuFont", true);
    applyButton.getProperties().set("keepColours", true);
    applyButton.setBounds(row.getX(), row.getY(), 84, 28);
    applyButton.onClick = [this]
    { EffectEdit::write(effect, applyParam, applyButton.getToggleState() ? 1.0f : 0.0f); };
    addAndMakeVisible(applyButton);

    modeButton.getProperties().set("menuFont", true);
    modeButton.setBounds(row.getX() + 88, row.getY(), row.getWidth() - 88, 28);
    // This button does not toggle. The handler flips the parameter's current value, and refresh
    // then puts the name of the new mode on the button.
    modeButton.onClick = [this]
    {
        EffectEdit::write(effect, modeParam, effect.getParam(modeParam) > 0.5f ? 0.0f : 1.0f);
        refresh();
    };
    addAndMakeVisible(modeButton);

    // The literals are split before the digit 2 because a hex escape takes in every hex digit that
    // follows it; joined, the 2 would become part of the escape. The bytes are UTF-8, hence
    // fromUTF8 below.
    const char* octaveTexts[3] = {"\xc3\xb7"
                                  "2",
                                  "AUTO",
                                  "\xc3\x97"
                                  "2"};
    for (int i = 0; i < 3; ++i)
    {
        auto* b = octaveButtons.add(new juce::TextButton(juce::String::fromUTF8(octaveTexts[i])));
        b->setColour(juce::TextButton::buttonOnColourId, juce::Colour(onBackground));
        b->setColour(juce::TextButton::textColourOnId, Theme::textBright);
        b->getProperties().set("menuFont", true);
        b->getProperties().set("keepColours", true);
        b->setBounds(row.getX() + i * (thirds + 4), row.getY() + 34, thirds, 28);
        // The button's index is the parameter value, 0 to 2, so the order of octaveTexts matters.
        // The click does not toggle the button; refresh lights the chosen one and clears the
        // others.
        b->onClick = [this, i]
        {
            EffectEdit::write(effect, octaveParam, (float) i);
            refresh();
        };
        addAndMakeVisible(*b);
    }

    redetectButton.setButtonText(Lang::tr("RE-DETECT"));
    redetectButton.getProperties().set("menuFont", true);
    // The last row starts at 26 + 68 = 94 and the box ends at 119, so the button gets the
    // remaining 25 pixels instead of 28.
    const int redetectTop = row.getY() + 68;
    redetectButton.setBounds(row.getX(), redetectTop, row.getWidth(),
                             std::min(28, controlArea.getBottom() - redetectTop));
    redetectButton.onClick = [this] { EffectEdit::write(effect, resetParam, 1.0f); };
    addAndMakeVisible(redetectButton);

    refresh();
    // Taking the present onset value as the starting point keeps the lamp dark on opening;
    // otherwise the first tick would show earlier onsets as a new one.
    lastOnsets = effect.liveMeters[2].load(std::memory_order_relaxed);
    watch = std::make_unique<EffectWatch>(effect, [this] { refresh(); });
    startTimer(33);
}

TempoDetectEditor::~TempoDetectEditor()
{
    // The timer and the watch stop before the controls are deleted, since the watch calls refresh,
    // which walks both arrays.
    stopTimer();
    watch.reset();
    octaveButtons.clear();
    cells.clear();
}

float TempoDetectEditor::tempo() const
{
    // The tempo travels in the effect's gain-reduction value, so the number is beats per minute
    // here. Zero or less is treated as no tempo yet.
    return effect.gainReductionDb.load(std::memory_order_relaxed);
}

float TempoDetectEditor::confidence() const
{
    return effect.liveMeters[1].load(std::memory_order_relaxed);
}

bool TempoDetectEditor::locked() const
{
    // The flag is stored as a float, hence the cut at 0.5. Tempo, confidence and lock are separate
    // relaxed loads, so one paint may combine values from slightly different moments.
    return effect.liveMeters[3].load(std::memory_order_relaxed) > 0.5f;
}

void TempoDetectEditor::refresh()
{
    // Setting the states without notification keeps a refresh from running the click handlers and
    // writing the parameters again.
    applyButton.setToggleState(effect.getParam(applyParam) > 0.5f, juce::dontSendNotification);
    modeButton.setButtonText(effect.getParam(modeParam) > 0.5f ? Lang::tr("ONCE") : Lang::tr("FOLLOW"));
    // Rounding turns the float parameter into a button index; a value that rounds outside 0 to 2
    // would light no button.
    const int octave = juce::roundToInt(effect.getParam(octaveParam));
    for (int i = 0; i < octaveButtons.size(); ++i)
        octaveButtons[i]->setToggleState(octave == i, juce::dontSendNotification);
    for (auto* cell : cells)
        cell->refresh();
}

juce::Colour TempoDetectEditor::confidenceColour(float c)
{
    // The limits are exclusive: 0.6 itself still gives yellow and 0.3 itself gives the dim colour.
    if (c > 0.6f)
        return Theme::meterGreen;
    if (c > 0.3f)
        return Theme::meterYellow;
    return Theme::textDim;
}

juce::String TempoDetectEditor::readingText() const
{
    const float bpm = tempo();
    if (bpm > 0.0f)
        return juce::String(bpm, 1) + Lang::tr(" beats per minute, ") +
               (locked() ? Lang::tr("locked") : Lang::tr("listening"));
    return "No tempo detected yet";
}

void TempoDetectEditor::paint(juce::Graphics& g)
{
    g.fillAll(Theme::stripAreaBg);
    drawEffectSection(g, detectedArea, Lang::tr("DETECTED"), false);
    drawEffectSection(g, rangeArea, Lang::tr("RANGE"), false);
    drawEffectSection(g, controlArea, Lang::tr("CONTROL"), false);

    const int textX = detectedArea.getX() + 8, textW = detectedArea.getWidth() - 16;
    const juce::Rectangle<int> tempoBox{textX, detectedArea.getY() + 20, textW, 42};
    const float bpm = tempo();
    const bool isLocked = locked();
    g.setFont(boldFont(42.0f));
    if (bpm > 0.0f)
    {
        g.setColour(isLocked ? Theme::textBright : Theme::textNormal);
        g.drawText(juce::String(bpm, 1), tempoBox, juce::Justification::centred, false);
    }
    else
    {
        g.setColour(Theme::textDim);
        g.drawText("--", tempoBox, juce::Justification::centred, false);
    }

    // The line is 24 pixels narrower than the text column, so it ends at x = 162 and leaves room
    // for the lamp at 168.
    const juce::Rectangle<int> stateLine{textX, tempoBox.getBottom(), textW - 24, 16};
    g.setFont(boldFont(12.0f));
    const float c = confidence();
    if (isLocked)
    {
        g.setColour(Theme::accentBlue);
        g.drawText(Lang::tr("LOCKED"), stateLine, juce::Justification::centredLeft, false);
    }
    else
    {
        g.setColour(Theme::textDim);
        g.drawText(c > 0.0f ? Lang::tr("LISTENING") : Lang::tr("NO SIGNAL"), stateLine,
                   juce::Justification::centredLeft, false);
    }

    const juce::Rectangle<float> lamp{168.0f, (float) stateLine.getY() + 2.0f, 12.0f, 12.0f};
    g.setColour(Theme::meterBg);
    g.fillEllipse(lamp);
    // The pulse is limited before the cast because a value outside 0 to 255 would wrap in a uint8.
    // A pulse of 0.8 gives an alpha of 204.
    const auto alpha = (juce::uint8)(beatPulse <= 0.0f   ? 0
                                     : beatPulse >= 1.0f ? 255
                                                         : juce::roundToInt(beatPulse * 255.0f));
    g.setColour(Theme::meterGreen.withAlpha(alpha));
    g.fillEllipse(lamp.reduced(1.0f));
    g.setColour(Theme::sectionBorder);
    g.drawEllipse(lamp, 1.0f);

    const juce::Rectangle<float> bar{(float) textX, (float) stateLine.getBottom() + 4.0f, (float) textW,
                                     7.0f};
    g.setColour(Theme::meterBg);
    g.fillRoundedRectangle(bar, 2.5f);
    // A confidence of 0.5 fills 87 of the 174 pixels. Negative values draw nothing, and values
    // above 1 are cut to the bar's width below.
    const float filled = std::max(bar.getWidth() * c, 0.0f);
    if (filled > 0.0f)
    {
        g.setColour(confidenceColour(c));
        g.fillRoundedRectangle(bar.withWidth(std::min(filled, bar.getWidth())), 2.5f);
    }
    g.setColour(Theme::textDim);
    g.setFont(boldFont(10.0f));
    g.drawText(Lang::tr("CONFIDENCE"), juce::Rectangle<int>(textX, (int) bar.getBottom(), textW, 13),
               juce::Justification::centred, false);
}

void TempoDetectEditor::timerCallback()
{
    const float onsets = effect.liveMeters[2].load(std::memory_order_relaxed);
    // The test is for a difference, not an increase, so a value that drops also lights the lamp.
    // Several onsets between two ticks give one flash.
    if (onsets != lastOnsets)
    {
        lastOnsets = onsets;
        beatPulse = 1.0f;
    }
    else
    {
        // Five ticks without an onset, about 165 ms, bring a full pulse down to dark.
        beatPulse = std::max(0.0f, beatPulse - 0.2f);
    }
    // The accessible text is looked at about twice a second (16 * 33 = 528 ms) and set when it
    // differs, so a steady tempo does not keep changing the description.
    if (++tick % 16 == 0)
    {
        const auto text = readingText();
        if (text != getDescription())
        {
            setTitle(Lang::tr("Detected tempo"));
            setDescription(text);
        }
    }
    // The readings and the lamp all lie in this box, so the other sections need no repaint on a
    // tick.
    repaint(detectedArea);
}
