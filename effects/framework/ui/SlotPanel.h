#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

#include "effects/framework/ui/PluginSearch.h"

struct EffectClipboard;
class FxChainModel;
class InsertEffect;
class PanelBase;

/** One slot of the FX Chain editor: a header with the effect chooser, preset stepping and menu, fold,
    bypass, the mixer's undo and redo and the settings actions, and below it the panel of the slot's
    inner effect. Everything but the fold state and the last applied preset lives in the chain.
    Thread: message
*/
class SlotPanel : public juce::Component
{
public:
    static constexpr int emptyItemId = 1;
    static constexpr int searchItemId = 262143;

    SlotPanel(FxChainModel& model, int slot, std::function<PanelBase*(int)> panelFor,
              std::function<void()> onChanged);
    ~SlotPanel() override;

    /** Re-reads the slot and updates every control and the inner panel. */
    void refresh();
    /** The periodic update: follows what the clipboard holds, which no write to the chain tells of. */
    void tick();
    /** Follows the chain's bypass of the slot's kind after a change of the chain. */
    void followModel();
    int heightForWidth(int width) const;
    void setFolded(bool fold, bool announce);
    /** Applies a chooser item: 1 empties the slot, type + 2 puts that kind in. */
    void choose(int itemId);
    /** The entries of the chooser's "Search Plugin" panel: every effect not placed in another slot, as
        chooser item ids. */
    std::vector<PluginSearch::Entry> searchEntries() const;

    void stepPreset(int direction);
    void showPresetMenu();
    void applyPresetChoice(int itemId, const juce::StringArray& names, const juce::String& effectName);
    void askPresetName(const juce::String& effectName);
    void askRenamePreset(const juce::String& effectName, const juce::String& presetName);
    void deletePreset(const juce::String& effectName, const juce::String& presetName);
    void copySettings();
    void pasteSettings();
    void resetSettings();

    void paint(juce::Graphics& g) override;
    void paintOverChildren(juce::Graphics& g) override;
    void resized() override;

    bool isFolded() const noexcept { return folded; }
    PanelBase* shownPanel() const noexcept { return panel; }
    int slotNumber() const noexcept { return slot; }

    juce::String presetName;
    juce::ComboBox chooser;
    juce::TextButton prevButton, nextButton, foldButton, bypassButton, presetButton;
    juce::TextButton undoButton, redoButton, copyButton, pasteButton, resetButton;

private:
    int currentType() const;
    /** The slot's effect when it is occupied and exists, else null. */
    InsertEffect* slotEffect() const;
    bool canPaste() const;
    /** The clipboard of the window around the slot; null outside one. */
    EffectClipboard* findClipboard() const;
    void fillChooser(int type);
    void chooserChanged();
    void bypassClicked();
    int panelTop() const;
    static void savePreset(juce::Component::SafePointer<SlotPanel> panel, const juce::String& name,
                           const juce::String& effectName);

    FxChainModel& model;
    const int slot;
    std::function<PanelBase*(int)> panelFor;
    std::function<void()> onChanged;
    PanelBase* panel = nullptr;
    bool refreshing = false;
    bool folded = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(SlotPanel)
};

/** The order of the effects in the slot chooser: all 72 catalogue kinds. */
const int* slotChooserOrder() noexcept;
