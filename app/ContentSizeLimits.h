#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Size limits of a top-level window's content, the area inside the frame that the window manager puts
    around it, which is what the window's own bounds are.

    The framework counts a constrainer's limits with the frame included and tells the window manager
    those less the frame it knows at the time, so limits meant for the content would let the user shrink
    the window by the frame's size below them. The limits held here are the content's with the frame
    added as far as it is known; they follow the frame once the window manager tells of it, and the
    window manager is then told them again. Without a window manager there is no frame and they are the
    content's.

    A member of the window, which its constructor makes the window's constrainer.
    Thread: message */
class ContentSizeLimits : public juce::ComponentBoundsConstrainer,
                          private juce::ComponentListener,
                          private juce::Timer
{
public:
    explicit ContentSizeLimits(juce::ResizableWindow& window);
    ~ContentSizeLimits() override;

    /** The smallest and the largest content; the window itself is left as it is. */
    void setContentLimits(int minimumWidth, int minimumHeight, int maximumWidth, int maximumHeight);
    /** Becomes the window's constrainer with these limits and brings the window within them, as the
        framework's own resize limits do. */
    void limitWindow(int minimumWidth, int minimumHeight, int maximumWidth, int maximumHeight);
    /** The frame the limits count now; none while the window manager has not told of one. */
    juce::BorderSize<int> countedFrame() const noexcept { return frame; }

private:
    void componentMovedOrResized(juce::Component&, bool, bool) override;
    void componentVisibilityChanged(juce::Component&) override;
    void timerCallback() override;
    /** Counts the frame known now into the limits, and tells the window manager when they changed. */
    void follow();
    /** Looks again now and then while a shown window waits for the frame a window manager will put
        around it. */
    void watchForFrame();

    juce::ResizableWindow& window;
    int minWidth = 0, minHeight = 0, maxWidth = 0x3fffffff, maxHeight = 0x3fffffff;
    juce::BorderSize<int> frame;
    const void* watchedWindow = nullptr;
    int looks = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ContentSizeLimits)
};
