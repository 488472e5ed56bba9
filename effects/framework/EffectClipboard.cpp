#include "effects/framework/EffectClipboard.h"

#include "effects/framework/EffectEdit.h"
#include "effects/framework/InsertEffect.h"

EffectClipboard& EffectClipboard::instance()
{
    static EffectClipboard clipboard;
    return clipboard;
}

void InsertEffect::copyToClipboard() const
{
    auto& clip = EffectClipboard::instance();
    clip.typeId = typeId();
    clip.values.clear();
    for (int i = 0; i < numParams(); ++i)
        clip.values.push_back(getParam(i));
    clip.extraState.clear();
    for (int i = 0; i < extraStateSize(); ++i)
        clip.extraState.push_back(getExtraState(i));
    clip.stateText.clear();
}

bool InsertEffect::canPasteFromClipboard() const
{
    const auto& clip = EffectClipboard::instance();
    return clip.typeId == typeId() && (int) clip.values.size() == numParams() && clip.stateText.isEmpty();
}

bool InsertEffect::pasteFromClipboard()
{
    if (!canPasteFromClipboard())
        return false;
    const auto& clip = EffectClipboard::instance();
    const int keyIndex = keySourceParamIndex();
    for (int i = 0; i < numParams(); ++i)
        if (i != keyIndex)
            EffectEdit::write(*this, i, clip.values[(size_t) i], EffectEdit::Source::preset);
    const int extra = juce::jmin((int) clip.extraState.size(), extraStateSize());
    for (int i = 0; i < extra; ++i)
        setExtraState(i, clip.extraState[(size_t) i]);
    if (extra > 0)
        EffectEdit::noteStateChanged(*this, EffectEdit::Source::preset);
    return true;
}
