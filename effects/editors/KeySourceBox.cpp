#include "effects/editors/KeySourceBox.h"

#include "app/Lang.h"
#include "effects/framework/EffectEdit.h"

#include <cmath>

KeySourceBox::KeySourceBox()
{
    onBeforeOpen = [this] { refreshChoices(true); };
    onChange = [this]
    {
        const int id = getSelectedId();
        if (effect != nullptr && id > 0)
            EffectEdit::write(*effect, paramIndex, (float) (id - 1));
    };
}

void KeySourceBox::bind(InsertEffect& e, int index)
{
    effect = &e;
    paramIndex = index;
    signature = {};
    refreshChoices(false);
}

void KeySourceBox::refreshChoices(bool full)
{
    if (effect == nullptr)
        return;
    const int cur = (int) std::lround(effect->getParam(paramIndex));
    std::vector<KeyOption> list;
    if (full)
    {
        if (effect->keyOptions)
            list = effect->keyOptions();
        if (list.empty())
            list.push_back({0, Lang::tr("Internal (input)"), true});
        lastKeyList = list;
    }
    else
    {
        list.push_back({0, Lang::tr("Internal (input)"), true});
        if (cur != 0)
        {
            juce::String label;
            if (effect->keySourceName)
                label = effect->keySourceName(cur);
            if (label.isEmpty())
                for (const auto& o : lastKeyList)
                    if (o.id == cur)
                    {
                        label = o.label;
                        break;
                    }
            if (label.isEmpty())
                label = Lang::tr("(not available)");
            list.push_back({cur, label, true});
        }
    }

    juce::String next = juce::String(cur) + "|";
    for (const auto& o : list)
        next << o.id << ":" << o.label << ":" << (o.enabled ? "1" : "0") << "|";
    if (next == signature)
        return;
    signature = next;

    clear(juce::dontSendNotification);
    bool found = false;
    for (const auto& o : list)
    {
        found = found || o.id == cur;
        // The own input reads the same in every list, whatever the owner calls it.
        const auto text = o.id == 0 ? Lang::tr("Internal (input)") : o.label;
        if (text.isEmpty() || o.id == -1)
            continue;
        addItem(text, o.id + 1);
        setItemEnabled(o.id + 1, o.enabled || o.id == cur);
    }
    if (!found && cur != -1)
    {
        addSeparator();
        addItem(Lang::tr("(not available)"), cur + 1);
    }
    setSelectedId(cur + 1, juce::dontSendNotification);
}
