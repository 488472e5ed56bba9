#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

class HostedPluginEffect;

/** The content of a hosted plug-in's effect window: the plug-in's own editor, or the framework's
    generic parameter editor when it has none (or when its editor is already open elsewhere). The holder
    follows the editor's size, at least 120 x 60, so an editor that resizes itself resizes its window.
    Thread: message
*/
class PluginEditorHolder : public juce::Component, private juce::ComponentListener
{
public:
    explicit PluginEditorHolder(HostedPluginEffect& effect);
    ~PluginEditorHolder() override;

    void paint(juce::Graphics& g) override;
    void resized() override;

    juce::Component* editorComponent() const noexcept { return editor.get(); }
    /** True when the holder shows the framework's generic editor. */
    bool showsGenericEditor() const;

    static constexpr int minWidth = 120, minHeight = 60;

private:
    void componentMovedOrResized(juce::Component& component, bool wasMoved, bool wasResized) override;
    void componentChildrenChanged(juce::Component& component) override;
    void nameGenericControls();

    std::unique_ptr<juce::Component> editor;
    juce::AudioProcessor* processor = nullptr;
    // The generic editor's list, which makes a parameter's row only while it is in view.
    juce::TreeView* parameterList = nullptr;
    int editorWidth = minWidth, editorHeight = minHeight;
    bool layingOut = false;
};

/** The editor factory's entry for hosted plug-ins; the caller owns the result. */
juce::Component* createPluginEditor(HostedPluginEffect& effect);
