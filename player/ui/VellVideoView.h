#pragma once

#include <functional>
#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

#include "platform/VideoSourceReader.h"

class FramePlayer;

/** Shows the pictures of a video song; its sound comes from the media player. The pictures are decoded
    by a frame player of its own and painted fitted into the view; failures show as a text over the
    black picture. Thread: message. */
class VellVideoView : public juce::Component
{
public:
    VellVideoView();
    ~VellVideoView() override;

    /** Loads the video; the callback hears once whether it worked (with the reason when not). */
    void loadAsync(const juce::URL& url, std::function<void(const juce::URL&, juce::Result)> callback);
    void close();

    double position() const;
    void seek(double seconds);
    bool isPlaying() const;
    void play();
    void pause();
    void setRate(double rate);
    /** The picture plays no sound of its own here, so there is nothing to set. */
    void setVolume(double volume);
    /** (0, 0, width, height) of the video; empty while nothing is loaded. */
    juce::Rectangle<int> nativeSize() const;

    void paint(juce::Graphics& g) override;

    /** The text over the picture, empty when there is none. */
    juce::String errorText;

    static juce::String errorTextFor(VideoSourceReader::OpenError error);
    /** The frame player while a video is loaded, for its clock; null otherwise. */
    FramePlayer* frames() const noexcept { return frames_.get(); }

private:
    /** A lock and a pointer to the view, shared with the frame thread's posted repaints. */
    struct Link
    {
        std::mutex lock;
        VellVideoView* view = nullptr;
    };

    void shutdown();
    void showError(const juce::String& text);

    std::shared_ptr<Link> link;
    std::unique_ptr<FramePlayer> frames_;
    int generation = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(VellVideoView)
};
