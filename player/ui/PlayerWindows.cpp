// The Video window and the Lyrics window of the player model's song: opened, followed and closed with or
// without the Media window.
#include "player/ui/PlayerWindows.h"

#include "app/Lang.h"
#include "engine/RetroPlayer.h"
#include "karaoke/LyricsWindow.h"
#include "player/PlayerModel.h"

#include <cmath>

namespace RecorderUi
{
PlayerWindows::PlayerWindows(PlayerLib::PlayerModel& playerModel, Karaoke::Engine& lyricsEngine)
    : model(playerModel), lyrics(lyricsEngine)
{
}

PlayerWindows::~PlayerWindows()
{
    closeAll();
}

void PlayerWindows::closeAll()
{
    lyricsView.reset();
    closeVideoWindow();
}

void PlayerWindows::tell(const juce::String& text)
{
    if (say)
        say(text);
}

void PlayerWindows::storeLibrary()
{
    if (model.save().failed())
        tell(Lang::tr("The library could not be saved: ") + model.saveError());
}

bool PlayerWindows::isVideoLoaded() const
{
    return model.isSongLoaded() && VideoWindow::hasVideo(model.currentSong());
}

void PlayerWindows::makeVideoWindow()
{
    video = std::make_unique<VideoWindow>();
    auto& w = *video;
    Karaoke::Feed feed;
    feed.songFile = [this]
    { return model.isSongLoaded() ? model.keyFor(model.playerFile()) : juce::String(); };
    feed.playPosition = [this] { return model.position(); };
    feed.lyricsEngine = [this] { return &lyrics; };
    w.body.subtitleBar.setFeed(std::move(feed));
    auto* commands = learnCommands ? learnCommands() : nullptr;
    for (auto& key : w.body.keys)
        key.learnCommands = commands;
    w.onClosed = [this, weak = juce::WeakReference<PlayerWindows>(this)]
    {
        closedFor = model.currentSong();
        // Posted: the close comes from inside the window.
        juce::MessageManager::callAsync(
            [weak]
            {
                if (auto* windows = weak.get())
                    windows->closeVideoWindow();
            });
    };
    w.onControl = [this](int index)
    {
        if (runControl)
            runControl(index);
        else
            model.runControl(index);
    };
    w.onSeek = [this](double seconds) { model.seek(seconds); };
    w.onOnTopChanged = [this](bool on)
    {
        model.library().videoOnTop = on;
        storeLibrary();
    };
    w.onPinChanged = [this](bool pin) { setVideoPinned(pin, true); };
    const auto& record = model.library();
    w.body.onTop.setToggleState(record.videoOnTop, juce::dontSendNotification);
    w.setAlwaysOnTop(record.videoOnTop);
    if (record.videoPinned && pinVideo)
        setVideoPinned(true, false);
    else
    {
        // Asked for: the window manager would otherwise keep it under the window the user is working in,
        // the Media window itself.
        w.setVisible(true);
        w.toFront(true);
    }
    tell(Lang::tr("Video window opened"));
}

void PlayerWindows::followVideo()
{
    const auto file = model.isSongLoaded() ? model.currentSong() : juce::String();
    if (!VideoWindow::hasVideo(file))
    {
        closeVideoWindow();
        closedFor = {};
        return;
    }
    if (video == nullptr)
    {
        if (file == closedFor)
            return;
        makeVideoWindow();
    }
    auto& w = *video;
    w.showFile(file);

    const bool playing = model.isPlaying();
    const double position = model.player() != nullptr ? model.player()->positionSeconds() : 0.0;
    const double latency = playing && outputLatency ? juce::jlimit(0.0, 1.0, outputLatency()) : 0.0;
    const double shown = juce::jmax(0.0, position - latency);
    w.body.keys[3].setToggleState(playing, juce::dontSendNotification);
    w.body.keys[4].setToggleState(isRecording && isRecording(), juce::dontSendNotification);
    w.body.keys[7].setToggleState(model.loop(), juce::dontSendNotification);
    w.body.keys[8].setToggleState(model.shuffle(), juce::dontSendNotification);
    const double length = model.player() != nullptr ? model.player()->lengthSeconds() : 0.0;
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

void PlayerWindows::setVideoShown(bool show)
{
    if (show)
    {
        if (!isVideoLoaded())
        {
            tell(Lang::tr("The song that is loaded has no video"));
            return;
        }
        closedFor = {};
        followVideo();
        if (video != nullptr && !video->pinned)
            video->toFront(true);
        return;
    }
    if (video == nullptr)
        return;
    closedFor = model.currentSong();
    closeVideoWindow();
    tell(Lang::tr("Video window closed"));
}

void PlayerWindows::setVideoPinned(bool pin, bool store)
{
    if (video == nullptr || !pinVideo)
        return;
    auto& w = *video;
    if (pin)
    {
        w.pinned = true;
        w.body.compact = true;
        w.body.pin.setToggleState(true, juce::dontSendNotification);
        w.body.onTop.setVisible(false);
        w.clearContentComponent();
        w.setVisible(false);
        w.body.resized();
        pinVideo(&w.body);
    }
    else
    {
        pinVideo(nullptr);
        w.setPinned(false);
    }
    if (store)
    {
        model.library().videoPinned = pin;
        storeLibrary();
        tell(Lang::tr(pin ? "Video pinned to the sidebar" : "Video back in its window"));
    }
}

void PlayerWindows::closeVideoWindow()
{
    if (video == nullptr)
        return;
    if (video->pinned && pinVideo)
        pinVideo(nullptr);
    video.reset();
}

juce::var PlayerWindows::videoState() const
{
    auto* state = new juce::DynamicObject();
    juce::var result(state);
    state->setProperty("shown", video != nullptr);
    state->setProperty("pinned", video != nullptr ? video->pinned : model.library().videoPinned);
    if (video != nullptr && !video->pinned)
        state->setProperty("bounds", video->getBounds().toString());
    return result;
}

void PlayerWindows::setVideoState(const juce::var& state)
{
    if (!state.isObject())
        return;
    const bool pinned = (bool) state["pinned"];
    if (pinned != model.library().videoPinned)
    {
        model.library().videoPinned = pinned;
        storeLibrary();
    }
    if ((bool) state["shown"])
    {
        // Only a loaded video opens the window; its pin then follows the stored choice.
        if (video == nullptr && isVideoLoaded())
            setVideoShown(true);
        if (video == nullptr)
            return;
        if (video->pinned != pinned)
            setVideoPinned(pinned, false);
        const auto bounds = juce::Rectangle<int>::fromString(state["bounds"].toString());
        if (!pinned && bounds.getWidth() > 0 && bounds.getHeight() > 0)
            video->setBounds(bounds);
    }
    else if (video != nullptr)
    {
        setVideoShown(false);
    }
}

Karaoke::Feed PlayerWindows::lyricsFeed(bool seek) const
{
    Karaoke::Feed feed;
    feed.lyricsEngine = [this] { return &lyrics; };
    // The engine knows a song by its library key.
    feed.songFile = [this]
    { return model.isSongLoaded() ? model.keyFor(model.playerFile()) : juce::String(); };
    feed.songTitle = [this]
    {
        if (!model.isSongLoaded())
            return juce::String();
        const auto& songs = model.library().songs;
        const auto found = songs.find(model.keyFor(model.playerFile()));
        return found != songs.end() && found->second.title.isNotEmpty()
                   ? found->second.title
                   : juce::File(model.playerFile()).getFileNameWithoutExtension();
    };
    feed.playPosition = [this]
    { return model.player() != nullptr ? model.player()->positionSeconds() : 0.0; };
    if (seek)
        feed.seekTo = [this](double seconds)
        {
            if (model.isSongLoaded() && model.player() != nullptr)
                model.player()->seek(seconds);
        };
    return feed;
}

void PlayerWindows::showLyrics(bool open)
{
    if (open && lyricsView == nullptr)
    {
        lyricsView = std::make_unique<Karaoke::LyricsWindow>(lyricsFeed(false));
        lyricsView->body().onEdit = [this]
        {
            if (editLyrics)
                editLyrics();
        };
        lyricsView->onClose = [weak = juce::WeakReference<PlayerWindows>(this)]
        {
            // Posted: the close comes from inside the window.
            juce::MessageManager::callAsync(
                [weak]
                {
                    if (auto* windows = weak.get())
                        windows->showLyrics(false);
                });
        };
        tell(Lang::tr("Lyrics window open"));
    }
    else if (!open && lyricsView != nullptr)
    {
        lyricsView.reset();
        tell(Lang::tr("Lyrics window closed"));
    }
    if (lyricsShownChanged)
        lyricsShownChanged();
}
} // namespace RecorderUi
