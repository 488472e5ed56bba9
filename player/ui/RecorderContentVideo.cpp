// The media window's Video window: opened for a loaded video song, fed the player's state on every tick,
// pinned into the mixer's sidebar or back.
#include "player/ui/RecorderContent.h"

#include "app/Lang.h"
#include "engine/RetroPlayer.h"

namespace RecorderUi
{
bool Content::isVideoLoaded() const
{
    return isSongLoaded() && VideoWindow::hasVideo(model.currentSong());
}

void Content::followVideo()
{
    const auto file = isSongLoaded() ? model.currentSong() : juce::String();
    if (!VideoWindow::hasVideo(file))
    {
        if (videoWindow != nullptr)
        {
            if (videoWindow->pinned && host.showPinnedVideo)
                host.showPinnedVideo(nullptr);
            videoWindow.reset();
        }
        videoClosedFor = {};
        return;
    }
    if (videoWindow == nullptr)
    {
        if (file == videoClosedFor)
            return;
        videoWindow = std::make_unique<VideoWindow>();
        auto& w = *videoWindow;
        Karaoke::Feed feed;
        feed.songFile = [this] { return isSongLoaded() ? libraryKey(model.playerFile()) : juce::String(); };
        feed.playPosition = [this] { return playProgress(); };
        feed.lyricsEngine = [this] { return &lyrics; };
        w.body.subtitleBar.setFeed(std::move(feed));
        for (auto& key : w.body.keys)
            key.learnCommands = &commands;
        juce::Component::SafePointer<Content> weak(this);
        w.onClosed = [this, weak]
        {
            videoClosedFor = model.currentSong();
            juce::MessageManager::callAsync(
                [weak]
                {
                    if (weak != nullptr)
                        weak->closeVideoWindow();
                });
        };
        w.onControl = [this](int index) { triggerControl(index); };
        w.onSeek = [this](double seconds) { model.seek(seconds); };
        w.onOnTopChanged = [this](bool on)
        {
            library.videoOnTop = on;
            saveLibrary();
        };
        w.onPinChanged = [this](bool pin) { setVideoPinned(pin, true); };
        w.body.onTop.setToggleState(library.videoOnTop, juce::dontSendNotification);
        w.setAlwaysOnTop(library.videoOnTop);
        if (library.videoPinned && host.showPinnedVideo)
            setVideoPinned(true, false);
        else
        {
            // Asked for: the window manager would otherwise keep it under the window the user is
            // working in, the Media window itself.
            w.setVisible(true);
            w.toFront(true);
        }
        setStatusText(Lang::tr("Video window opened"));
    }
    auto& w = *videoWindow;
    w.showFile(file);

    auto* player = host.player;
    const bool playing = model.isPlaying();
    const double position = player != nullptr ? player->positionSeconds() : 0.0;
    const double latency =
        playing && host.outputDelaySeconds ? juce::jlimit(0.0, 1.0, host.outputDelaySeconds()) : 0.0;
    const double shown = juce::jmax(0.0, position - latency);
    w.body.keys[3].setToggleState(playing, juce::dontSendNotification);
    w.body.keys[4].setToggleState(recording, juce::dontSendNotification);
    w.body.keys[7].setToggleState(model.loop(), juce::dontSendNotification);
    w.body.keys[8].setToggleState(model.shuffle(), juce::dontSendNotification);
    const double length = player != nullptr ? player->lengthSeconds() : 0.0;
    w.body.position = shown;
    w.body.length = length;
    if (length > 0.0 && !w.dragging)
    {
        if (std::abs(w.body.bar.getMaximum() - length) > 0.01)
            w.body.bar.setRange(0.0, length, 0.0);
        w.body.bar.setValue(juce::jlimit(0.0, length, shown), juce::dontSendNotification);
    }
    w.body.repaint();
    if (w.videoReady)
        w.sync.step(playing, shown, juce::Time::getMillisecondCounterHiRes() * 0.001, w.videoControls);
}

void Content::setVideoShown(bool show)
{
    if (show)
    {
        if (isVideoLoaded())
        {
            videoClosedFor = {};
            followVideo();
            if (videoWindow != nullptr && !videoWindow->pinned)
                videoWindow->toFront(true);
        }
        else
            setStatusText(Lang::tr("The song that is loaded has no video"));
        updateVideoToggle();
        return;
    }
    if (videoWindow == nullptr)
    {
        updateVideoToggle();
        return;
    }
    videoClosedFor = model.currentSong();
    if (videoWindow->pinned && host.showPinnedVideo)
        host.showPinnedVideo(nullptr);
    videoWindow.reset();
    setStatusText(Lang::tr("Video window closed"));
    updateVideoToggle();
}

void Content::setVideoPinned(bool pin, bool store)
{
    if (videoWindow == nullptr || !host.showPinnedVideo)
        return;
    auto& w = *videoWindow;
    if (pin)
    {
        w.pinned = true;
        w.body.compact = true;
        w.body.pin.setToggleState(true, juce::dontSendNotification);
        w.body.onTop.setVisible(false);
        w.clearContentComponent();
        w.setVisible(false);
        w.body.resized();
        host.showPinnedVideo(&w.body);
    }
    else
    {
        host.showPinnedVideo(nullptr);
        w.setPinned(false);
    }
    if (store)
    {
        library.videoPinned = pin;
        saveLibrary();
        setStatusText(Lang::tr(pin ? "Video pinned to the sidebar" : "Video back in its window"));
    }
}

void Content::closeVideoWindow()
{
    if (videoWindow == nullptr)
        return;
    if (videoWindow->pinned && host.showPinnedVideo)
        host.showPinnedVideo(nullptr);
    videoWindow.reset();
}

void Content::updateVideoToggle()
{
    videoToggle.setToggleState(videoWindow != nullptr, juce::dontSendNotification);
    const bool loaded = isVideoLoaded();
    videoToggle.setEnabled(loaded);
    videoToggle.setAlpha(loaded ? 1.0f : 0.45f);
}
} // namespace RecorderUi
