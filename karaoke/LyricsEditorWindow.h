#pragma once

#include "karaoke/LyricsEditor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include "app/ContentSizeLimits.h"

namespace Karaoke
{
/** The window around the lyrics editor: a change mark in its title while there are unsaved changes,
    Ctrl+S saves, Ctrl+W or the close button close, after asking when changes would be lost. The owner
    deletes it from `onClose`.

    Thread: message
*/
class LyricsEditorWindow : public juce::DocumentWindow
{
public:
    LyricsEditorWindow(Feed feed, const juce::File& lyricFile);
    ~LyricsEditorWindow() override;

    bool keyPressed(const juce::KeyPress& key) override;
    void closeButtonPressed() override;

    LyricsEditor* editor() const;

    std::function<void()> onClose;

private:
    ContentSizeLimits limits{*this};
    void close();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(LyricsEditorWindow)
};
} // namespace Karaoke
