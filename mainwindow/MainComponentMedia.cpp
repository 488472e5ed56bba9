// The media window as the main window makes and keeps it, and the host record it hands over.
#include "mainwindow/MainComponent.h"

#include "app/AppPaths.h"
#include "app/Lang.h"
#include "engine/RetroRecorder.h"
#include "engine/IoRouting.h"
#include "strip/ChannelStrip.h"
#include "strip/StripButtons.h"
#include "player/ui/RecorderContent.h"

juce::File MainComponent::retroFolder()
{
    if (auto* s = settingsFile())
        if (const auto stored = s->getValue("retroFolder");
            stored.isNotEmpty() && juce::File::isAbsolutePath(stored))
            if (const juce::File folder(stored); folder != folder.getParentDirectory())
                return folder;
    return UserFolders::sharedMusicFolder().getChildFile("Recording").getChildFile("Player");
}

std::vector<RecorderUi::SourceOption> MainComponent::armedChannels() const
{
    // A VCA folder is a container, not a channel with a signal of its own.
    std::vector<RecorderUi::SourceOption> armed;
    for (const auto& strip : strips)
        if (strip != nullptr && !(strip->vcaHead && strip->vcaFolder) && (int) strip->getType() <= 4 &&
            strip->toggle(ChannelStrip::Toggle::arm).getToggleState())
            armed.push_back(
                {strip->getName(), IoRouting::recordingChannelId(strip->getType(), strip->getNumber())});
    return armed;
}

double MainComponent::playerOutputDelaySeconds()
{
    // A paused or empty player shows a still picture: nothing to hold back.
    auto& player = engine.retroPlayer();
    const double rate = engine.getDeviceRate();
    if (!player.playing.load() || (player.take == nullptr && player.stream == nullptr) || rate <= 0.0)
        return 0.0;
    return (double) (engine.playerPathLatency() + engine.getPlayerOutputLatency()) / rate;
}

RecorderUi::Content* MainComponent::recorderContent() const noexcept
{
    return recorderWindow != nullptr ? recorderWindow->content : nullptr;
}

RecorderUi::Content* MainComponent::madeRecorderContent()
{
    if (recorderWindow == nullptr)
        showRecorder(false);
    return recorderContent();
}

void MainComponent::wireMediaCompact(SideDocks::MediaCompact& media)
{
    media.getModel = [this] { return &playerModel; };
    media.getLyrics = [this] { return &session.lyricsEngine(); };
    media.onVolumeChanged = [this](double db)
    {
        if (auto* s = settingsFile())
            s->setValue("playerVolumeDb", db);
    };
    // Takes, the song menu, the choosers and the lyrics and video windows are the Media window's.
    media.onRecord = [this]
    {
        if (auto* content = madeRecorderContent())
            content->triggerControl(3);
    };
    media.isRecording = [this]
    {
        auto* content = recorderContent();
        return content != nullptr && content->recording;
    };
    media.recordedSeconds = [this]
    {
        auto* content = recorderContent();
        return content != nullptr ? content->takeSeconds : 0.0;
    };
    media.onShowLyrics = [this](bool open)
    {
        if (auto* content = madeRecorderContent())
            content->compactShowLyrics(open);
    };
    media.isLyricsShown = [this]
    {
        auto* content = recorderContent();
        return content != nullptr && content->lyricsWindow != nullptr;
    };
    media.onShowVideo = [this](bool show)
    {
        if (auto* content = madeRecorderContent())
            content->setVideoShown(show);
    };
    media.isVideoShown = [this]
    {
        auto* content = recorderContent();
        return content != nullptr && content->videoWindow != nullptr;
    };
    media.onChooseFiles = [this](const juce::String& playlist)
    {
        if (auto* content = madeRecorderContent())
            content->chooseFiles(playlist);
    };
    media.onImport = [this](const juce::StringArray& paths, const juce::String& playlist)
    {
        if (auto* content = madeRecorderContent())
            content->importFiles(paths, playlist, false);
    };
    media.onNewPlaylist = [this]
    {
        if (auto* content = madeRecorderContent())
            content->askPlaylistName({}, {}, &rightBar.getMedia(), true);
    };
    media.onChooseFolders = [this](const juce::String& playlist)
    {
        if (auto* content = madeRecorderContent())
            content->chooseFolders(playlist);
    };
    media.onSongMenu = [this](const juce::StringArray& files, const juce::String& clicked)
    {
        auto* content = madeRecorderContent();
        if (content == nullptr)
            return;
        content->refreshSongs({});
        content->reselectRows(files);
        for (size_t i = 0; i < content->rows.size(); ++i)
            if (content->rows[i].file == clicked)
            {
                content->showSongMenu((int) i);
                break;
            }
    };
}

void MainComponent::showRecorder(bool bringToFront)
{
    if (recorderWindow != nullptr)
    {
        if (bringToFront)
        {
            recorderWindow->setVisible(true);
            recorderWindow->toFront(true);
        }
        return;
    }

    RecorderUi::Host host;
    host.retro = &engine.retroRecorder();
    host.player = &engine.retroPlayer();
    host.model = &playerModel;
    host.lyrics = &session.lyricsEngine();
    host.retroFolder = [this]
    {
        auto folder = retroFolder();
        folder.createDirectory();
        return folder;
    };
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
    host.releaseRetro = [this]
    {
        if (!retroRecordChosen)
            engine.retroRecorder().setEnabled(false);
        refreshRetroButtons();
    };
    fillPlayerOutputHooks(host);
    host.maxRecordSeconds = [this]
    {
        auto* s = settingsFile();
        return s != nullptr ? 60.0 * juce::jmax(0, s->getIntValue("recorderMaxMinutes", 0)) : 0.0;
    };
    host.retroRecordOn = [this] { return retroRecordChosen; };
    host.setRetroRecord = [this](bool on) { setRetroRecord(on); };
    host.saveRetro = [this] { retroSaveLast(); };
    host.armRecorder = &engine.armRecorder();
    host.armedChannels = [this] { return armedChannels(); };
    host.recMultitrack = [this]
    {
        auto* s = settingsFile();
        return s == nullptr || s->getBoolValue("recMultitrack", true);
    };
    host.mediaPinned = [this] { return isMediaPinned(); };
    host.setMediaPinned = [this](bool pinned) { setMediaPinned(pinned); };

    // A pinned video sits in the sidebar's lower section; the sidebar opens for it when folded.
    host.showPinnedVideo = [this](juce::Component* video)
    {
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
    };
    // The picture of a video song shows what is heard: the player's sound reaches the speakers this
    // much later.
    host.outputDelaySeconds = [this] { return playerOutputDelaySeconds(); };
    host.storePlayerVolume = [this](double db)
    {
        if (auto* s = settingsFile())
            s->setValue("playerVolumeDb", db);
    };
    host.mayOpenFileDialog = [this] { return mayOpenFileDialog(); };

    recorderWindow = std::make_unique<RecorderUi::Window>(std::move(host));
    auto& window = *recorderWindow;
    const auto centre = getScreenBounds().getCentre();
    window.setBounds(centre.x - 410, centre.y - 280, 820, 560);
    juce::Component::SafePointer<MainComponent> weak(this);
    window.onClose = [weak]
    {
        // Posted: the close comes from inside the window. While the player is pinned the content keeps
        // running hidden for the compact player, with its song and position.
        juce::MessageManager::callAsync(
            [weak]
            {
                auto* main = weak.getComponent();
                if (main == nullptr || main->recorderWindow == nullptr)
                    return;
                if (main->isMediaPinned())
                    main->recorderWindow->setVisible(false);
                else
                    main->recorderWindow.reset();
            });
    };
    if (bringToFront)
    {
        window.setVisible(true);
        window.toFront(true);
    }
    else
        window.addToDesktop();
}
