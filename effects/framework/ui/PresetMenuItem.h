#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** A row of a preset or scene menu: the entry's text, a delete cross at the left and, when given, a
    rename pencil at the right. A click between them chooses the row as an ordinary menu item.
    Thread: message
*/
class PresetMenuItem : public juce::PopupMenu::CustomComponent
{
public:
    using Action = std::function<void(const juce::String&)>;

    /** The first action is the left zone's (active only when editable); the second, when given, the
        right zone's. */
    PresetMenuItem(const juce::String& text, bool current, bool editable, Action first, Action second);

    static constexpr int rowHeight = 30;
    static constexpr int zoneWidth = 26;

    void getIdealSize(int& idealWidth, int& idealHeight) override;
    void paint(juce::Graphics& g) override;
    void mouseUp(const juce::MouseEvent& e) override;

    bool isCurrent() const noexcept { return current; }
    bool isEditable() const noexcept { return editable; }
    bool hasSecondAction() const noexcept { return (bool) second; }
    const juce::String& getText() const noexcept { return text; }

private:
    juce::Font font() const;

    juce::String text;
    bool current, editable;
    Action first, second;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(PresetMenuItem)
};

/** Adds "Save Preset" and "Show in Explorer" with their ids, each only when its id is not 0, then a
    separator when either was added. */
void addPresetMenuExtras(juce::PopupMenu& menu, int saveId, int showId);
