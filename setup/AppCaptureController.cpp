#include "setup/AppCaptureController.h"

#include "app/DialogUtil.h"
#include "app/Lang.h"
#include "engine/IoNames.h"
#include "mixer/ChannelApplications.h"
#include "strip/ListRebuildQueue.h"
#include "strip/MixerStrips.h"

AppCaptureController::AppCaptureController(
    std::span<ResamplingFifo, AppCaptureManager::numSlots> captureSlots, IoNames& ioNames,
    MixerStrips& mixerStrips, Frame& windowFrame)
    : slots(captureSlots), names(ioNames), mixer(mixerStrips), frame(windowFrame)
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
    auto* s = frame.appCaptureSettings();
    capture->muteCaptured = s == nullptr || s->getBoolValue("appCaptureMute", true);
    capture->errorHook = [weak = juce::Component::SafePointer<juce::Component>(
                              &frame.appCaptureFrameComponent())](const juce::String& text)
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
    frame.saveAppCaptureSetting("appInputs", names.appInputsToJson());
    // The pickers list the applications that play now and mark the others as not running.
    for (auto* strip : mixer.allStrips())
        ListRebuildQueue::enqueue(*strip, false);
}
