#pragma once

#include <functional>

#include <juce_gui_basics/juce_gui_basics.h>

#include "karaoke/SubtitleBar.h"
#include "player/ui/ProKey.h"
#include "player/ui/VellVideoView.h"
#include "player/ui/VideoSync.h"

#include "app/ContentSizeLimits.h"

namespace RecorderUi
{
/** The window that shows the loaded video song's picture in step with the player, with its own nine
    transport keys, a position bar with the elapsed and remaining time, the current lyric line, and the
    ON TOP and PIN switches. Pinned, its body lives in the mixer's right sidebar instead. Thread: message. */
class VideoWindow : public juce::DocumentWindow
{
public:
    /** The window's content: picture, lyric line and the control strip below. */
    class Body : public juce::Component
    {
    public:
        Body();
        ~Body() override = default;

        void paint(juce::Graphics& g) override;
        void resized() override;

        VellVideoView video;
        Karaoke::SubtitleBar subtitleBar;
        ProKey keys[9];
        ProToggle onTop{"ON TOP"}, pin{"PIN"};
        juce::Slider bar{juce::Slider::LinearBar, juce::Slider::NoTextBox};
        double position = 0.0, length = 0.0;
        /** The pinned layout: only the picture and PIN. */
        bool compact = false;

    private:
        juce::Rectangle<int> elapsedArea, remainingArea;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(Body)
    };

    VideoWindow();
    ~VideoWindow() override;

    /** Shows the file; the one already shown answers whether it is ready, a file without video false,
        else true (loading started). */
    bool showFile(const juce::String& file);
    void setPinned(bool pin);
    void closeButtonPressed() override;

    /** The file has a picture to show: its extension is mp4, mov or m4v. */
    static bool hasVideo(const juce::String& file);

    std::function<void()> onClosed;
    std::function<void(int)> onControl;
    std::function<void(double)> onSeek;
    std::function<void(bool)> onOnTopChanged;
    std::function<void(bool)> onPinChanged;

    Body body;
    bool pinned = false;
    VideoSync sync;
    VideoControls videoControls;
    juce::String shownFile;
    bool videoReady = false;
    bool dragging = false;

private:
    ContentSizeLimits limits{*this};
    JUCE_DECLARE_WEAK_REFERENCEABLE(VideoWindow)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(VideoWindow)
};
} // namespace RecorderUi
