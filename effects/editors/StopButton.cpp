/*
 * Turns presses on the button into writes of the "Stop" parameter, either for as long as the left
 * button is held or as a toggle per click. Both ways end in store(), so the write, the
 * announcement and `onChange` come together. heldDown marks a hold in progress; clicked() and the
 * destructor depend on it.
 */
#include "effects/editors/StopButton.h"

#include "app/Lang.h"
#include "effects/editors/PillGroup.h"
#include "effects/framework/EffectEdit.h"
#include "effects/framework/InsertEffect.h"

namespace
{
constexpr int stopParam = 0, triggerParam = 1;
} // namespace

StopButton::StopButton(InsertEffect& e) : juce::TextButton("STOP"), effect(e)
{
    setTitle(Lang::tr("Stop"));
    setClickingTogglesState(false);
}

StopButton::~StopButton()
{
    // An editor closed while the button is held would otherwise leave the tape stopped for good.
    if (heldDown)
        EffectEdit::write(effect, stopParam, 0.0f);
}

// Reads the parameter afresh at each press, so a changed "Trigger" counts from the next one.
bool StopButton::holdMode() const
{
    return juce::roundToInt(effect.getParam(triggerParam)) == 0;
}

void StopButton::store(bool on)
{
    EffectEdit::write(effect, stopParam, on ? 1.0f : 0.0f);
    announceToReader(*this, Lang::tr(on ? "Stop on" : "Stop off"));
    if (onChange)
        onChange();
}

void StopButton::mouseDown(const juce::MouseEvent& e)
{
    juce::TextButton::mouseDown(e);
    if (e.mods.isLeftButtonDown() && holdMode())
    {
        heldDown = true;
        store(true);
    }
}

void StopButton::mouseUp(const juce::MouseEvent& e)
{
    // The base call comes first: it can fire clicked(), which must still find heldDown set, or the
    // release would also toggle.
    juce::TextButton::mouseUp(e);
    if (heldDown)
    {
        heldDown = false;
        store(false);
    }
}

void StopButton::clicked()
{
    // A held press already stopped and started the sound.
    if (heldDown)
        return;
    store(effect.getParam(stopParam) <= 0.5f);
}

const char* tapeStateName(int state) noexcept
{
    switch (state)
    {
        case 1:
            return "Stopping";
        case 2:
            return "Stopped";
        case 3:
        case 4:
            return "Starting";
        default:
            return "Running";
    }
}
