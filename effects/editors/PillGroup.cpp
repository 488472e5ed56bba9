/*
 * Builds a row of buttons whose position is the value they write. A click only writes, announces
 * and calls afterClick; the lit state is set by refresh alone, from the parameter.
 */
#include "effects/editors/PillGroup.h"

#include "app/A11y.h"
#include "effects/framework/EffectEdit.h"
#include "effects/framework/InsertEffect.h"

PillGroup::PillGroup(InsertEffect& e, FaderMidi::ParamClicker& clicker, juce::Component& parent, int index,
                     const juce::StringArray& texts, juce::Rectangle<int> area, const juce::String& name,
                     juce::Colour onColour)
    : effect(e), paramIndex(index)
{
    const int n = texts.size();
    if (n <= 0)
        return;
    // Takes the n - 1 gaps of 4 px off before dividing: 200 px for 3 pills gives 192 / 3 = 64
    // each. A remainder stays empty at the right.
    const int width = (area.getWidth() - 4 * n + 4) / n;
    for (int i = 0; i < n; ++i)
    {
        auto* pill = pills.add(new juce::TextButton(texts[i]));
        pill->setTitle(name + " " + texts[i]);
        // A pill must not light itself on a click, or two could be lit until the next refresh.
        pill->setClickingTogglesState(false);
        pill->setColour(juce::TextButton::buttonOnColourId, onColour);
        pill->setBounds(area.getX() + i * (width + 4), area.getY(), width, area.getHeight());
        pill->onClick = [this, i, pill]
        {
            EffectEdit::write(effect, paramIndex, (float) i);
            announceToReader(*pill, pill->getTitle());
            if (afterClick)
                afterClick();
        };
        parent.addAndMakeVisible(pill);
        clicker.attach(*pill, effect.paramInfo(paramIndex).name);
    }
}

PillGroup::~PillGroup() = default;

void PillGroup::refresh()
{
    // A value that rounds to no pill's index leaves all of them dark.
    const int chosen = juce::roundToInt(effect.getParam(paramIndex));
    for (int i = 0; i < pills.size(); ++i)
        pills[i]->setToggleState(i == chosen, juce::dontSendNotification);
}

void announceToReader(const juce::Component& from, const juce::String& text)
{
    if (text.isNotEmpty() && A11y::screenReaderActive())
        A11y::announce(from, text, false);
}
