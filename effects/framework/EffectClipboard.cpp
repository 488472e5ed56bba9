/*
 * Records one effect's parameter values and extra state, and writes them into another effect of
 * the same type and parameter count. Parameters go through EffectEdit::write, so listeners hear
 * each one.
 */
#include "effects/framework/EffectClipboard.h"

#include "effects/framework/EffectEdit.h"
#include "effects/framework/InsertEffect.h"

void EffectClipboard::copyFrom(const InsertEffect& effect)
{
    typeId = effect.typeId();
    values.clear();
    for (int i = 0; i < effect.numParams(); ++i)
        values.push_back(effect.getParam(i));
    extraState.clear();
    for (int i = 0; i < effect.extraStateSize(); ++i)
        extraState.push_back(effect.getExtraState(i));
    // Left filled, a state text would make fits refuse these values.
    stateText.clear();
}

bool EffectClipboard::fits(const InsertEffect& effect) const
{
    return typeId == effect.typeId() && (int) values.size() == effect.numParams() && stateText.isEmpty();
}

bool EffectClipboard::pasteInto(InsertEffect& effect) const
{
    if (!fits(effect))
        return false;
    const int keyIndex = effect.keySourceParamIndex();
    for (int i = 0; i < effect.numParams(); ++i)
        if (i != keyIndex)
            EffectEdit::write(effect, i, values[(size_t) i], EffectEdit::Source::preset);
    // The shorter side sets the limit: with 10 values recorded and room for 4, the first 4 are
    // written. One notice follows them all.
    const int extra = juce::jmin((int) extraState.size(), effect.extraStateSize());
    for (int i = 0; i < extra; ++i)
        effect.setExtraState(i, extraState[(size_t) i]);
    if (extra > 0)
        EffectEdit::noteStateChanged(effect, EffectEdit::Source::preset);
    return true;
}
