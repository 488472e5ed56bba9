// What the media controller asks of the main window: the Player folder, the recorders and sources a take
// uses, the pinned video's place in the sidebar.
#include "mainwindow/MainComponent.h"

#include "app/Lang.h"
#include "engine/PlayerOutputDelay.h"
#include "engine/RetroRecorder.h"
#include "mixer/ArmedChannels.h"
#include "player/ui/RecorderContent.h"

double MainComponent::mediaOutputDelaySeconds()
{
    return PlayerOutputDelay::seconds(engine);
}

juce::File MainComponent::mediaPlayerFolder()
{
    auto folder = retroFolder();
    folder.createDirectory();
    return folder;
}

void MainComponent::showRecorder(bool bringToFront)
{
    mediaController.showWindow(bringToFront);
}

void MainComponent::runMediaControl(int control)
{
    mediaController.runControl(control);
}

void MainComponent::fillMediaRecorderHooks(RecorderUi::Host& host)
{
    host.retro = &engine.retroRecorder();
    // The same sources, and the same setter, as the Record key's menu.
    host.sources = [this]
    {
        std::vector<RecorderUi::SourceOption> options{{Lang::tr("Master"), 0}};
        for (const auto& option : recordSourceOptions())
            options.push_back({option.name, option.id});
        return options;
    };
    host.retroSource = [this] { return engine.retroRecorder().source.load(); };
    host.setRetroSource = [this](int sourceId) { setRetroSource(sourceId); };
    // A take runs the ring only for its own time; the lit Record key shows that it runs.
    host.armRetro = [this] { retroArm(); };
    host.releaseRetro = [this] { retro.releaseRetro(); };
    fillPlayerOutputHooks(host);
    host.maxRecordSeconds = [this]
    {
        auto* s = settingsFile();
        return s != nullptr ? 60.0 * juce::jmax(0, s->getIntValue("recorderMaxMinutes", 0)) : 0.0;
    };
    host.retroRecordOn = [this] { return isRetroRecordChosen(); };
    host.setRetroRecord = [this](bool on) { setRetroRecord(on); };
    host.saveRetro = [this] { retroSaveLast(); };
    host.armRecorder = &engine.armRecorder();
    host.armedChannels = [this]
    {
        std::vector<RecorderUi::SourceOption> armed;
        for (const auto& channel : ArmedChannels::of(mixer))
            armed.push_back({channel.name, channel.sourceId});
        return armed;
    };
    host.recMultitrack = [this]
    {
        auto* s = settingsFile();
        return s == nullptr || s->getBoolValue("recMultitrack", true);
    };
}

void MainComponent::placePinnedVideo(juce::Component* video)
{
    // A pinned video sits in the sidebar's lower section; the sidebar opens for it when folded.
    rightBar.setPinnedVideo(video);
    if (video != nullptr)
    {
        rightBar.setBottomTab(0, false);
        if (isRightBarCollapsed())
            setRightBarCollapsed(false);
    }
    rightBar.resized();
    if (stripArea.getWidth() > 0)
    {
        layoutColumns();
        layoutStrips(false);
    }
}
