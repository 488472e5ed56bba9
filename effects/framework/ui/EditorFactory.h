#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class InsertEffect;

/** Makes the editor component of an effect: its hand-made editor where the type has one, else the
    generic effect editor. The caller owns the result, which refers to the effect; the effect must
    outlive it. Null only for a type whose hand-made editor needs a class the effect is not of; callers
    accept that.
    Thread: message
*/
juce::Component* createEffectEditor(InsertEffect& effect);
