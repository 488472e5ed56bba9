/*
 * Hosts one lyrics editor in a resizable window and asks about unsaved changes before closing. The
 * editor is the window's owned content, and its change callback puts the star in the title. The
 * title bar's close button and Ctrl+W share one path, which closes at once when nothing has
 * changed. Closing itself is handed to the onClose callback.
 */
#include "karaoke/LyricsEditorWindow.h"

#include "app/DialogUtil.h"
#include "app/Lang.h"
#include "app/Theme.h"

namespace Karaoke
{
LyricsEditorWindow::LyricsEditorWindow(Feed feed, const juce::File& lyricFile)
    : juce::DocumentWindow(Lang::tr("Lyrics editor"), Theme::bodyBg, juce::DocumentWindow::allButtons, true)
{
    auto* content = new LyricsEditor(std::move(feed), lyricFile);
    setContentOwned(content, true);
    // The callback is a member of the content it captures, so it cannot outlive that pointer.
    content->onDirtyChanged = [this, content]
    { setName(Lang::tr("Lyrics editor") + (content->isDirty() ? " *" : "")); };
    setUsingNativeTitleBar(true);
    setResizable(true, false);
    limits.limitWindow(620, 360, 2400, 1600);
    centreWithSize(getWidth(), getHeight());
    setVisible(true);
    // Focus is taken in a later message, once the constructor has returned; the pointer turns null
    // if the window is gone by then.
    juce::Component::SafePointer<LyricsEditorWindow> safe(this);
    juce::MessageManager::callAsync(
        [safe]
        {
            if (safe != nullptr)
                if (auto* e = safe->editor())
                    e->list.grabKeyboardFocus();
        });
}

LyricsEditorWindow::~LyricsEditorWindow() = default;

LyricsEditor* LyricsEditorWindow::editor() const
{
    // Null when there is no content, so callers check the result.
    return dynamic_cast<LyricsEditor*>(getContentComponent());
}

void LyricsEditorWindow::close()
{
    if (onClose)
        onClose();
}

void LyricsEditorWindow::closeButtonPressed()
{
    auto* content = editor();
    if (content == nullptr || !content->isDirty())
    {
        close();
        return;
    }
    juce::Component::SafePointer<LyricsEditorWindow> safe(this);
    DialogUtil::showAsync(juce::MessageBoxOptions()
                              .withIconType(juce::MessageBoxIconType::WarningIcon)
                              .withTitle(Lang::tr("Lyrics editor"))
                              .withMessage(Lang::tr("Save the changes to the lyrics?"))
                              .withButton(Lang::tr("Save"))
                              .withButton(Lang::tr("Don't Save"))
                              .withButton(Lang::tr("Cancel"))
                              .withAssociatedComponent(this),
                          [safe](int result)
                          {
                              if (safe == nullptr)
                                  return;
                              // 1 is taken as Save and 2 as Don't Save; any other result leaves
                              // the window open with its changes.
                              if (result == 1)
                              {
                                  // A save that failed keeps the window, so the changes are not lost.
                                  if (auto* e = safe->editor(); e != nullptr && e->save())
                                      safe->close();
                              }
                              else if (result == 2)
                                  safe->close();
                          });
}

bool LyricsEditorWindow::keyPressed(const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();
    // AltGr arrives as Ctrl plus Alt on Windows, so characters typed with it must not trigger the
    // shortcuts.
    if (!mods.isCtrlDown() || mods.isAltDown())
        return false;
    const auto c = juce::CharacterFunctions::toLowerCase(key.getTextCharacter());
    const int code = key.getKeyCode();
    // With Ctrl held the text character can be a control code instead of the letter, so the key
    // code is tested too.
    if (c == 's' || code == 'S' || code == 's')
    {
        if (auto* e = editor())
            e->save();
        return true;
    }
    if (c == 'w' || code == 'W' || code == 'w')
    {
        closeButtonPressed();
        return true;
    }
    return false;
}
} // namespace Karaoke
