#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** A preset row of a preset menu: the name with its tick, and for saved presets a delete cross at the
    left and a rename pencil at the right that act on a press without choosing the row.
    Thread: message
*/
class PresetMenuItem : public juce::PopupMenu::CustomComponent
{
public:
    using Action = std::function<void(const juce::String&)>;

    static constexpr int zoneWidth = 26;
    static constexpr int rowHeight = 30;

    PresetMenuItem(const juce::String& name, bool ticked, bool deletable, Action onDelete, Action onRename);

    void getIdealSize(int& idealWidth, int& idealHeight) override;
    void paint(juce::Graphics& g) override;
    void mouseMove(const juce::MouseEvent& e) override;
    void mouseExit(const juce::MouseEvent& e) override;
    void mouseDown(const juce::MouseEvent& e) override;

    bool inDeleteZone(int x) const noexcept { return deletable && x < zoneWidth; }
    bool inRenameZone(int x) const noexcept { return onRename != nullptr && x >= getWidth() - zoneWidth; }

    const juce::String name;
    const bool ticked;
    const bool deletable;
    bool overDelete = false, overRename = false;
    const Action onDelete, onRename;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(PresetMenuItem)
};

/** Adds the row as a custom item with that id and the name as its title; the rename action is kept
    only for a deletable row. */
void addPresetMenuItem(juce::PopupMenu& menu, int itemId, const juce::String& name, bool ticked,
                       bool deletable, PresetMenuItem::Action onDelete, PresetMenuItem::Action onRename);

/** "Save Preset" and "Show in Folder" for the ids that are not 0, then a separator after them. */
void addPresetMenuFooter(juce::PopupMenu& menu, int saveItemId, int showItemId);
