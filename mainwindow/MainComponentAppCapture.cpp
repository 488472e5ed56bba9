// Application capture of the main window: the manager made with the window and its reconciliation with
// the applications the strips use.

#include "mainwindow/MainComponent.h"

#include "app/DialogUtil.h"
#include "app/Lang.h"
#include "engine/AppCaptureManager.h"
#include "engine/IoNames.h"
#include "engine/IoRouting.h"
#include "strip/ChannelStrip.h"
#include "strip/ListRebuildQueue.h"

void MainComponent::startAppCapture()
{
    appCapture = std::make_unique<AppCaptureManager>(
        std::span<ResamplingFifo, AppCaptureManager::numSlots>(engine.appCaptures()), engine.ioNames());
    auto* s = settingsFile();
    appCapture->muteCaptured = s == nullptr || s->getBoolValue("appCaptureMute", true);
    appCapture->errorHook =
        [weak = juce::Component::SafePointer<MainComponent>(this)](const juce::String& text)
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

void MainComponent::syncAppCapture()
{
    std::set<int> wanted;
    for (const auto& strip : strips)
    {
        if (const int code = strip->mainAppHash(); code >= 0)
            wanted.insert(code);
        for (const int code : strip->extraAppSlots())
            if (code > 0 && code != IoRouting::extraCodeSamplePads && code != IoRouting::extraCodeMediaPlayer)
                wanted.insert(code);
    }
    if (!appCapture->sync(wanted))
        return;
    saveSetting("appInputs", engine.ioNames().appInputsToJson());
    // The pickers list the applications that play now and mark the others as not running.
    for (auto& strip : strips)
        ListRebuildQueue::enqueue(*strip, false);
}
