// The strip's channel record and the process-wide channel clipboard.
#include "strip/ChannelStrip.h"

#include "app/DialogUtil.h"
#include "app/Lang.h"
#include "strip/PresetParts.h"
#include "strip/StripButtons.h"

juce::var ChannelStrip::toChannelVar() const
{
    auto* record = new juce::DynamicObject();
    record->setProperty("type", (int) getType());
    record->setProperty("index", getNumber());
    record->setProperty("name", name);
    record->setProperty("colour", juce::String::toHexString((int) colour.getARGB()));
    record->setProperty("icon", icon);
    // Channel groups, stacks, folders and remembered effect-window sizes are written only when the strip
    // has them; this strip has none of them yet, and no preset picker.
    record->setProperty("group", 0);
    record->setProperty("mute", toggles[(size_t) Toggle::mute]->getToggleState());
    record->setProperty("solo", toggles[(size_t) Toggle::solo]->getToggleState());
    record->setProperty("safe", toggles[(size_t) Toggle::safe]->getToggleState());
    record->setProperty("arm", toggles[(size_t) Toggle::arm]->getToggleState());
    record->setProperty("settings", settingsToVar(captureSettings()));
    return juce::var(record);
}

void ChannelStrip::copyToClipboard(int partsMask)
{
    {
        // Put back on every way out, so a failed copy cannot leave later captures taking full states.
        const juce::ScopedValueSetter<bool> fullStates(fullStateCapture(), true);
        clipboardRecord = PresetParts::keepParts(toChannelVar(), partsMask);
    }
    clipboardType = (int) getType();
    clipboardFilled = true;
}

void ChannelStrip::showCopyPartsDialog()
{
    auto chooser = std::make_shared<PresetParts::Chooser>(true, PresetParts::lastChosen());
    auto* window =
        new juce::AlertWindow(Lang::tr("Copy Channel"), {}, juce::MessageBoxIconType::NoIcon, this);
    window->addCustomComponent(chooser.get());
    window->addButton(Lang::tr("Cancel"), 0, juce::KeyPress(juce::KeyPress::escapeKey));
    window->addButton(Lang::tr("Copy"), 1, juce::KeyPress(juce::KeyPress::returnKey));
    DialogUtil::placeNearMouseSoon(*window);
    juce::Component::SafePointer<ChannelStrip> strip(this);
    window->enterModalState(true,
                            juce::ModalCallbackFunction::create(
                                [strip, chooser](int result)
                                {
                                    if (result != 1 || strip == nullptr)
                                        return;
                                    const int mask = chooser->selectedParts();
                                    PresetParts::lastChosen() = mask;
                                    if (mask != 0)
                                        strip->copyToClipboard(mask);
                                }),
                            true);
}
