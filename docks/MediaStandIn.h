#pragma once

#include "docks/DockHeading.h"
#include "docks/SmallButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace SideDocks
{
/** What the Media page of the right sidebar shows while the program has no compact player: a heading,
    a plain note that playing, recording and the song list live in the Media window, and buttons that
    open that window or take the page out of the sidebar. It never pretends to play anything.
    Thread: message
*/
class MediaStandIn : public juce::Component
{
public:
    MediaStandIn();

    /** Opens the Media window or brings it to the front. */
    std::function<void()> onOpenMediaWindow;
    /** Takes the Media page out of the sidebar. */
    std::function<void()> onUnpin;

    juce::TextButton& getOpenButton() noexcept { return openButton; }
    SmallButton& getUnpinButton() noexcept { return unpinButton; }
    static juce::String noteText();

    void paint(juce::Graphics& g) override;
    void resized() override;

private:
    Heading heading;
    SmallButton unpinButton{juce::String::charToString((juce::juce_wchar) 0x00D7)};
    juce::TextButton openButton;
    juce::Rectangle<int> noteArea;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(MediaStandIn)
};
} // namespace SideDocks
