// The process-wide channel clipboard and the Copy Channel dialog.
#include "strip/ChannelStrip.h"

#include "app/DialogUtil.h"
#include "app/Lang.h"
#include "strip/PresetParts.h"
#include "strip/StripButtons.h"

void ChannelStrip::copyToClipboard(int partsMask)
{
    // The model's copy of the channel, as the Edit menu and the keys make it, then only the chosen parts.
    const auto [type, number] = viewedChannel();
    auto& model = mixer.model();
    // Only a copy the model reports as made is trimmed; when it reports none, the clipboard's
    // record isn't touched here.
    if (model.copyChannelToClipboard(type, number))
        model.channelClipboard().record = PresetParts::keepParts(model.channelClipboard().record, partsMask);
}

void ChannelStrip::showCopyPartsDialog()
{
    auto chooser = std::make_shared<PresetParts::Chooser>(true, mixer.chosenPresetParts());
    auto* window =
        new juce::AlertWindow(Lang::tr("Copy Channel"), {}, juce::MessageBoxIconType::NoIcon, this);
    // The window doesn't own the chooser. The modal callback holds the shared pointer, which keeps
    // the chooser alive until the answer has been read from it.
    window->addCustomComponent(chooser.get());
    window->addButton(Lang::tr("Cancel"), 0, juce::KeyPress(juce::KeyPress::escapeKey));
    window->addButton(Lang::tr("Copy"), 1, juce::KeyPress(juce::KeyPress::returnKey));
    DialogUtil::placeNearMouseSoon(*window);
    juce::Component::SafePointer<ChannelStrip> strip(this);
    window->enterModalState(true,
                            juce::ModalCallbackFunction::create(
                                [strip, chooser](int result)
                                {
                                    // Cancel and Escape give 0. The strip can be deleted while the
                                    // window is open, hence the safe pointer.
                                    if (result != 1 || strip == nullptr)
                                        return;
                                    const int mask = chooser->selectedParts();
                                    // The choice is stored before the check for zero, so an empty
                                    // choice copies nothing yet still presets the next chooser.
                                    strip->mixerScreen().chosenPresetParts() = mask;
                                    if (mask != 0)
                                        strip->copyToClipboard(mask);
                                }),
                            true);
}
