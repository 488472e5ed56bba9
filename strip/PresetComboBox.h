#pragma once

#include "app/ArrowSafeComboBox.h"
#include "projects/ScenePicker.h"

#include <functional>

/** The combo box of named entries (the strips' presets, the main window's scenes) that opens its own
    menu of preset rows: each row can carry delete and rename actions that its owner decides on.
    Entries are the combo box's own items, filled by the owner; a chosen entry arrives as the ordinary
    change notification, sent asynchronously.
    Thread: message
*/
class PresetComboBox : public ArrowSafeComboBox
{
public:
    PresetComboBox();
    ~PresetComboBox() override;

    /** Opens the scene picker in scene mode, else the menu of rows (and the extras, when their hooks
        are set). */
    void showPopup() override;

    std::function<bool(const juce::String&)> isEditable;
    std::function<void(const juce::String&)> onDelete;
    std::function<void(const juce::String&)> onRename;
    std::function<void()> onSave;
    // Scene mode: with isScene set the box opens the scene picker instead of its own menu.
    std::function<bool(const juce::String&)> isScene;
    std::function<bool(const juce::String&)> isLocked;
    std::function<void(const juce::String&)> onToggleLock;
    std::function<void(int fromId, int toId)> onMove;
    std::function<void()> onShowInExplorer;

    static constexpr int saveItemId = 0x7FFFFFF0;
    static constexpr int showItemId = 0x7FFFFFF1;

    /** The menu showPopup shows: the extras, then one row per entry in item order. */
    juce::PopupMenu buildMenu();
    /** Carries out a menu result: the extras run after the menu has gone, an entry id is chosen, 0
        does nothing. */
    void handleMenuResult(int result);
    /** The scene picker's rows: one per item, in item order. */
    std::vector<ScenePicker::Row> sceneRows() const;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(PresetComboBox)
};
