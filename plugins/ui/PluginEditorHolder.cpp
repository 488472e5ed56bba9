#include "plugins/ui/PluginEditorHolder.h"

#include "plugins/HostedPluginEffect.h"

PluginEditorHolder::PluginEditorHolder(HostedPluginEffect& effect)
{
    auto* plugin = effect.instance();
    if (plugin != nullptr && plugin->hasEditor() && plugin->getActiveEditor() == nullptr)
        editor.reset(plugin->createEditorIfNeeded());
    if (editor == nullptr && plugin != nullptr)
        editor = std::make_unique<juce::GenericAudioProcessorEditor>(*plugin);
    if (editor == nullptr)
        editor = std::make_unique<juce::Component>();
    editor->setVisible(true);
    addAndMakeVisible(*editor);
    editorWidth = editor->getWidth();
    editorHeight = editor->getHeight();
    editor->addComponentListener(this);
    getProperties().set("nativeSize", true);
    setSize(juce::jmax(editorWidth, minWidth), juce::jmax(editorHeight, minHeight));
}

PluginEditorHolder::~PluginEditorHolder()
{
    editor->removeComponentListener(this);
    editor.reset();
}

bool PluginEditorHolder::showsGenericEditor() const
{
    return dynamic_cast<juce::GenericAudioProcessorEditor*>(editor.get()) != nullptr;
}

void PluginEditorHolder::paint(juce::Graphics& g)
{
    g.fillAll(findColour(juce::ResizableWindow::backgroundColourId));
}

void PluginEditorHolder::resized()
{
    const juce::ScopedValueSetter<bool> guard(layingOut, true);
    auto* own = dynamic_cast<juce::AudioProcessorEditor*>(editor.get());
    if (own != nullptr && own->isResizable())
        editor->setBounds(getLocalBounds());
    else
        editor->setBounds(getWidth() / 2 - editorWidth / 2, getHeight() / 2 - editorHeight / 2, editorWidth,
                          editorHeight);
}

void PluginEditorHolder::componentMovedOrResized(juce::Component&, bool, bool wasResized)
{
    if (!wasResized || layingOut)
        return;
    editorWidth = editor->getWidth();
    editorHeight = editor->getHeight();
    const int w = juce::jmax(editorWidth, minWidth), h = juce::jmax(editorHeight, minHeight);
    if (w != getWidth() || h != getHeight())
        setSize(w, h);
    else
        resized();
}

juce::Component* createPluginEditor(HostedPluginEffect& effect)
{
    return new PluginEditorHolder(effect);
}
