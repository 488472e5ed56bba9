// The media window's side of the Video window: its VIDEO switch. The player windows open, follow, pin
// and close the window, with or without this one.
#include "player/ui/RecorderContent.h"

namespace RecorderUi
{
bool Content::isVideoLoaded() const
{
    return windows.isVideoLoaded();
}

void Content::followVideo()
{
    windows.followVideo();
}

void Content::setVideoShown(bool show)
{
    windows.setVideoShown(show);
    updateVideoToggle();
}

void Content::setVideoPinned(bool pin, bool store)
{
    windows.setVideoPinned(pin, store);
}

void Content::closeVideoWindow()
{
    windows.closeVideoWindow();
}

void Content::updateVideoToggle()
{
    videoToggle.setToggleState(videoWindow() != nullptr, juce::dontSendNotification);
    const bool loaded = isVideoLoaded();
    videoToggle.setEnabled(loaded);
    videoToggle.setAlpha(loaded ? 1.0f : 0.45f);
}
} // namespace RecorderUi
