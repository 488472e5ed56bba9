#include "setup/AppCaptureController.h"

#include "app/SettingsFile.h"
#include "app/DialogUtil.h"
#include "app/Lang.h"
#include "engine/IoNames.h"
#include "mixer/ChannelApplications.h"
#include "strip/ListRebuildQueue.h"
#include "strip/MixerStrips.h"

AppCaptureController::AppCaptureController(
    std::span<ResamplingFifo, AppCaptureManager::numSlots> captureSlots, IoNames& ioNames,
    MixerStrips& mixerStrips, juce::Component& mainWindow, SettingsFile& settingsFile)
    : slots(captureSlots), names(ioNames), mixer(mixerStrips), window(mainWindow), settings(settingsFile)
{
}

AppCaptureController::~AppCaptureController() = default;

void AppCaptureController::start()
{
    start(AppCaptureManager::Backend::system());
}

void AppCaptureController::start(AppCaptureManager::Backend backend)
{
    capture = std::make_unique<AppCaptureManager>(slots, names, std::move(backend));
    auto* s = settings.get();
    capture->muteCaptured = s == nullptr || s->getBoolValue("appCaptureMute", true);
    capture->errorHook =
        [weak = juce::Component::SafePointer<juce::Component>(&window)](const juce::String& text)
    {
        DialogUtil::showAsync(juce::MessageBoxOptions()
                                  .withIconType(juce::MessageBoxIconType::WarningIcon)
                                  .withTitle(Lang::tr("Application audio"))
                                  .withMessage(text)
                                  .withButton(Lang::tr("OK"))
                                  .withAssociatedComponent(weak.getComponent()),
                              nullptr);
    };
}

void AppCaptureController::sync()
{
    if (capture == nullptr || !capture->sync(ChannelApplications::of(mixer.model())))
        return;
    settings.save("appInputs", names.appInputsToJson());
    // The pickers list the applications that play now and mark the others as not running.
    for (auto* strip : mixer.allStrips())
        ListRebuildQueue::enqueue(*strip, false);
}
