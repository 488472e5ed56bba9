#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "app/VellHelp.h"
#include "effects/framework/ui/EffectUi.h"
#include "effects/framework/ui/ParamLearn.h"
#include "effects/framework/ui/PlugIconButton.h"
#include "effects/framework/PluginUndo.h"

#include "effects/framework/EffectClipboard.h"

#include <functional>
#include <memory>

class InsertEffect;

/** The frame around an effect's editor inside its window: a top bar with the insert icon, undo and
    redo, copy, paste and reset of the settings, bypass, "On top" and "Reset Window", the preset bar
    below it, and the editor below both, scaled to the window (or scrolling when it would have to
    shrink). Controls inside find their effect's accent colour and learn owner through it.
    Thread: message
*/
class BypassFrame : public juce::Component,
                    public FaderMidi::FxOwner,
                    public EffectUi::AccentSource,
                    public VellHelp::Listener,
                    private juce::Timer
{
    // Declared before the controls it is attached to, so it outlives them.
    FaderMidi::ParamClicker paramClicker;

public:
    static constexpr int topBarHeight = 36;
    static constexpr int presetBarHeight = 30;
    /** Width of a frame without an editor: room for the bar's buttons. */
    static constexpr int emptyWidth = 360;

    /** Takes ownership of the editor (which may be null); isBypassed must be set. */
    BypassFrame(juce::Component* editor, InsertEffect* effect, std::function<bool()> isBypassed,
                std::function<void(bool)> setBypassed);
    ~BypassFrame() override;

    bool isScaled() const noexcept { return scaledEditor; }
    float naturalWidth() const noexcept { return (float) naturalW; }
    float naturalHeight() const noexcept { return (float) naturalH; }
    static constexpr int barsHeight() noexcept { return topBarHeight + presetBarHeight; }

    /** One undo (false) or redo (true) step of the effect's history, announced; true when made. */
    bool historyStep(bool redo);
    /** Replaces the editor by a fresh one from the editor factory. */
    void rebuildEditor();
    void updatePasteEnabled();
    /** The clipboard of the window around the frame; null outside one. */
    EffectClipboard* findClipboard() const;
    void copySettings();
    void pasteSettings();
    void resetSettings();
    /** Places the editor in the area below the bars: scaled and centred, or scrolling. */
    void layoutEditor(juce::Rectangle<int> area);
    /** Takes a new natural editor size and refits the window, keeping the zoom where the display can. */
    void editorResized(int width, int height);

    /** Sets the preset bar up; the constructor calls it once. */
    void setupPresetBar();
    /** Opens the preset menu under the preset button. */
    void showPresetMenu();
    /** Carries out a choice of the preset menu that listed these names. */
    void applyPresetChoice(int itemId, const juce::StringArray& names);
    /** Loads the neighbouring preset (-1 previous, +1 next), the default settings counted as one. */
    void stepPreset(int direction);
    /** Applies the named preset, or the default settings for an empty name. */
    void loadPreset(const juce::String& name);
    /** Every parameter but the key source to its default; the extra key sources stay. */
    void applyDefaults();
    /** Writes the current settings as that preset; a failure is shown and changes nothing. */
    void savePreset(const juce::String& name);
    void askPresetName();
    void askRenamePreset(const juce::String& name);
    /** Asks before deleting the preset. */
    void deletePreset(const juce::String& name);
    /** Sets the current preset name here and in the effect together. */
    void setPresetName(const juce::String& name);
    void refreshPresetLabel();
    /** What Save does: overwrite the current preset, or ask for a name first. */
    void saveClicked();
    const juce::String& currentPresetName() const noexcept { return presetName; }
    /** True while the current name is a preset whose settings could not be applied. */
    bool isPresetUnapplied() const noexcept { return presetUnapplied; }

    InsertEffect* ownedEffect() override { return effect; }
    juce::Colour accentColour() override;
    void applyHelpTexts() override;

    void paint(juce::Graphics& g) override;
    void resized() override;
    void childBoundsChanged(juce::Component* child) override;

    juce::Component* getEditor() const noexcept { return editor.get(); }
    bool isEditorScrolling() const noexcept { return inViewport; }
    juce::Viewport& getViewport() noexcept { return viewport; }
    PluginUndo* getHistory() const noexcept { return history.get(); }

    PlugIconButton insertButton;
    juce::TextButton undoButton, redoButton, resetWindowButton, onTopButton;
    juce::TextButton bypassButton, copyButton, pasteButton, resetButton;
    juce::TextButton prevPresetButton, presetButton, nextPresetButton, savePresetButton;

private:
    /** Follows the editor while it sits in the viewport. */
    class EditorWatch : public juce::ComponentListener
    {
    public:
        explicit EditorWatch(BypassFrame& f) : frame(f) {}
        void componentMovedOrResized(juce::Component& c, bool wasMoved, bool wasResized) override;

    private:
        BypassFrame& frame;
    };

    void timerCallback() override;
    void leaveScrollMode();
    bool hasCopyGroup() const;

    void layoutPresetBar(int top, int height);

    juce::String presetName;
    bool presetBarEnabled = false;
    // Save must not replace a preset file with settings that never came from it.
    bool presetUnapplied = false;
    bool scaledEditor = false;
    int naturalW = 0, naturalH = 0;
    juce::Viewport viewport;
    bool inViewport = false;
    EditorWatch editorWatch{*this};
    std::unique_ptr<PluginUndo> history;
    std::unique_ptr<juce::Component> editor;
    InsertEffect* effect = nullptr;
    std::function<bool()> isBypassed;
    std::function<void(bool)> setBypassed;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(BypassFrame)
};
