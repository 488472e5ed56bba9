/*
 * Hosts the editor of the chain's inner effect for one kind and keeps the chain in step with it.
 * rebuild() records the effect, joins its edit hub, makes the editor and takes a snapshot of the
 * parameters. Later notices lead to mirror(), which compares the effect with the snapshot and
 * passes the differences to the model, while gestures are forwarded directly. After the model
 * swaps the effect, nothing is copied until the next rebuild().
 */
#include "effects/framework/ui/RealPanel.h"

#include "effects/framework/EffectCatalogue.h"
#include "effects/framework/InsertEffect.h"
#include "effects/framework/ui/EditorFactory.h"
#include "effects/framework/ui/FxChainModel.h"

#include <cmath>

namespace
{
constexpr int eqType = 5;
// The EQ's parameters from here on are the dynamic EQ's bands, kept as chain parameters of their own.
constexpr int firstBandParam = 38, bandParamCount = 36;
} // namespace

juce::Colour accentColourForType(int type)
{
    return effectCategoryColour(type >= 0 && type < EffectCatalogue::numKinds ? EffectCatalogue::nameAt(type)
                                                                              : juce::String("- Empty -"));
}

RealPanel::RealPanel(FxChainModel& m, int kind) : PanelBase(kind), model(m)
{
    rebuild();
}

RealPanel::~RealPanel()
{
    membership.join(nullptr);
    editor.reset();
}

void RealPanel::rebuild()
{
    if (editor != nullptr)
        removeChildComponent(editor.get());
    editor.reset();
    // With these at zero, resized() does nothing and heightForWidth() answers 40, which covers a
    // missing effect or editor.
    naturalWidth = naturalHeight = 0;
    lastValues.clear();
    builtDynamic = type == eqType && model.isDynamicEqMode();
    auto* effect = model.effectForType(type);
    shown = effect;
    membership.join(effect != nullptr ? effect->editHub() : nullptr);
    if (effect == nullptr)
        return;
    model.wireInnerKey(*effect);
    editor.reset(createEffectEditor(*effect));
    if (editor != nullptr)
    {
        addAndMakeVisible(*editor);
        naturalWidth = editor->getWidth();
        naturalHeight = editor->getHeight();
    }
    // The snapshot comes after the editor is made, so values the editor sets while being built
    // count as the starting point. Until it is filled, its size differs from the parameter count
    // and mirror() returns early.
    for (int i = 0; i < effect->numParams(); ++i)
        lastValues.push_back(effect->getParam(i));
    resized();
}

bool RealPanel::rebuildIfEqModeChanged()
{
    if (type != eqType || model.isDynamicEqMode() == builtDynamic)
        return false;
    rebuild();
    return true;
}

void RealPanel::resized()
{
    if (editor == nullptr || naturalWidth <= 0)
        return;
    // The editor keeps its natural size and is only scaled. One of 600 by 300 in a panel 400 wide
    // is drawn at two thirds, and heightForWidth(400) gives the matching 200.
    editor->setBounds(0, 0, naturalWidth, naturalHeight);
    const float s = (float) getWidth() / (float) naturalWidth;
    editor->setTransform(juce::AffineTransform::scale(s, s));
}

int RealPanel::heightForWidth(int width)
{
    if (naturalWidth <= 0)
        return 40;
    return (int) std::ceil((double) naturalHeight * width / naturalWidth);
}

void RealPanel::parameterChanged(InsertEffect& changed, int, EffectEdit::Source)
{
    if (&changed == shown)
        mirror();
}

void RealPanel::gestureChanged(InsertEffect& changed, int index, bool began)
{
    if (&changed == shown)
        model.innerGesture(type, index, began);
}

void RealPanel::effectsMoved()
{
    // The inner effect's own moves, and the chain's copies into it on the audio thread, which equal
    // what the chain keeps and so write nothing back.
    mirror();
}

void RealPanel::mirror()
{
    if (!model.hasEffect(type))
        return;
    auto* effect = model.effectForType(type);
    if (effect == nullptr || effect != shown || (int) lastValues.size() != effect->numParams())
        return;
    const int key = effect->keySourceParamIndex();
    const int toolbar = effect->toolbarParamIndex();
    for (int i = 0; i < (int) lastValues.size(); ++i)
    {
        const float c = effect->getParam(i);
        const float last = lastValues[(size_t) i];
        if (c == last)
            continue;
        // Recorded before the model is called, so a mirror() reached again through that call finds
        // no difference here.
        lastValues[(size_t) i] = c;
        // Each moved value goes to one place. For the EQ, indices 38 to 73 become chain parameters
        // 0 to 35, so 40 goes to 2; from 74 on, only the snapshot is updated.
        if (i == key)
            model.setTypeKeySource(type, (int) std::lround(c));
        else if (i == toolbar)
            model.setTypeFlag(type, c >= 0.5f);
        else if (type != eqType || i < firstBandParam)
        {
            // Values the chain already holds are not written back.
            if (c != model.innerParam(type, i))
                model.setInnerParam(type, i, c);
        }
        else if (i < firstBandParam + bandParamCount)
            model.setChainParam(i - firstBandParam, c);
    }
}
