#include "effects/framework/ui/EditorFactory.h"

#include "effects/framework/ui/GenericEffectEditor.h"
#include "effects/framework/InsertEffect.h"

juce::Component* createEffectEditor(InsertEffect& effect)
{
    switch (effect.typeId())
    {
        // These hand-made editors are made from their effects' own classes. Until an effect type of this
        // build is of that class, no effect of the id can be, and it gets no editor.
        case 42: // Channel Strip
        case 43: // VU Meter
        case 44: // bus compressor
        case 46: // Tape Stop
            return nullptr;
        case 68: // Sub Booster: its editor is made only for the 14-parameter layout
            if (effect.numParams() != 14)
                return nullptr;
            break;
        default:
            break;
    }
    // Types whose hand-made editor is not part of this build, and every other type, take the generic
    // editor, which edits any effect from its parameter table.
    return new GenericEffectEditor(effect);
}
