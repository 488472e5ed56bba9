/*
 * Wires a search combo and an add button to one key parameter of the effect. Both the combo and
 * the extra-sources list report back through refresh, which refills the combo and updates the
 * button's count of extras.
 */
#include "effects/editors/KeySourceBox.h"

#include "app/Lang.h"

KeySourceBox::KeySourceBox(InsertEffect& fx, int index) : effect(fx), keyParamIndex(index)
{
    addAndMakeVisible(box);
    addAndMakeVisible(add);

    KeySearch::setUpAddButton(add, effect, Lang::tr("key sources"));
    add.onClick = [this]
    {
        // The list's callback may run after this box is gone, so it holds a SafePointer and checks
        // it first.
        juce::Component::SafePointer<KeySourceBox> safe(this);
        KeySearch::openExtra(*this, effect, keyParamIndex,
                             [safe]
                             {
                                 if (safe != nullptr)
                                     safe->refresh(false);
                             });
    };

    box.setTitle(Lang::tr("Key source"));
    // The full list only when the user opens the combo: the closed box never asks for it.
    box.onBeforeOpen = [this] { refresh(true); };
    refresh(false);
}

void KeySourceBox::setLabel(const juce::String& text)
{
    box.setTitle(text);
    const auto plural = text.toLowerCase() + "s";
    add.setTitle(Lang::tr("Add more ") + plural);
    add.setTooltip(KeySearch::addMoreTooltip(effect, plural));
}

void KeySourceBox::refresh(bool rebuild)
{
    // A light refresh must not replace the entries while the user is choosing from them.
    if (!rebuild && (box.isPopupActive() || KeySearch::isOpen(box)))
        return;
    KeySearch::fillKeyCombo(box, effect, keyParamIndex, rebuild, cache, signature);
    KeySearch::showExtraCount(add, effect);
}

void KeySourceBox::resized()
{
    auto area = getLocalBounds();
    if (add.isVisible())
    {
        // The button takes its width first: 100 px gives 34 for it, 3 for the gap and 63 for the
        // combo.
        add.setBounds(area.removeFromRight(juce::jmin(area.getWidth(), 34)));
        area.removeFromRight(juce::jmin(area.getWidth(), 3));
    }
    box.setBounds(area);
}
