#pragma once

#include "karaoke/LyricsDisplay.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include "app/ContentSizeLimits.h"

namespace Karaoke
{
/** The media player's karaoke screen: a resizable window, also full screen, with the lyrics display
    under a thin bar of Edit, A-, A+ and Full Screen. Escape leaves full screen, else closes. The owner
    deletes it from `onClose`.

    Thread: message
*/
class LyricsWindow : public juce::DocumentWindow
{
public:
    /** The window's content: the button bar over the display. */
    class Body : public juce::Component
    {
    public:
        /** `textScale` is the text size its owner keeps for every lyrics window it opens (not saved):
            the display starts at it and the buttons step it. */
        Body(Feed feed, float& textScale);
        ~Body() override;

        void paint(juce::Graphics& g) override;
        void resized() override;

        /** Called by Edit. */
        std::function<void()> onEdit;

        LyricsDisplay display;
        juce::TextButton smallerButton{"A-"}, biggerButton{"A+"}, fullScreenButton, editButton;

    private:
        void changeTextScale(float step);

        float& textScale;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(Body)
    };

    /** The window's text size is the owner's `textScale`, which outlives the window. */
    LyricsWindow(Feed feed, float& textScale);
    ~LyricsWindow() override;

    bool keyPressed(const juce::KeyPress& key) override;
    void closeButtonPressed() override;

    Body& body() const noexcept { return *bodyComponent; }

    std::function<void()> onClose;

private:
    ContentSizeLimits limits{*this};
    Body* bodyComponent = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(LyricsWindow)
};
} // namespace Karaoke
