/*
 * Hosts one editor component for a plug-in and keeps the holder's size and the editor's size in
 * step. The constructor picks the editor, listens to it and takes its size. Later size changes
 * come back through componentMovedOrResized, which resizes the holder, and resized then places the
 * editor. For the generic editor the holder also listens to the parameter list's content, because
 * rows come and go there and each new one has to be named again. The plug-in must outlive the
 * holder, since the processor pointer and the value functions of the sliders point into it.
 */
#include "plugins/ui/PluginEditorHolder.h"

#include "plugins/HostedPluginEffect.h"

PluginEditorHolder::PluginEditorHolder(HostedPluginEffect& effect)
{
    auto* plugin = effect.instance();
    // An editor that is already open belongs to someone else, and createEditorIfNeeded would hand
    // that same one back. Taking it into the unique_ptr would delete it twice, so this case falls
    // through to the generic editor, as does a null result.
    if (plugin != nullptr && plugin->hasEditor() && plugin->getActiveEditor() == nullptr)
        editor.reset(plugin->createEditorIfNeeded());
    if (editor == nullptr && plugin != nullptr)
        editor = std::make_unique<juce::GenericAudioProcessorEditor>(*plugin);
    // Without a plug-in instance an empty component stands in, so editor is never null after this
    // point and the other methods use it without a test.
    if (editor == nullptr)
        editor = std::make_unique<juce::Component>();
    editor->setVisible(true);
    addAndMakeVisible(*editor);
    editorWidth = editor->getWidth();
    editorHeight = editor->getHeight();
    editor->addComponentListener(this);
    if (showsGenericEditor())
    {
        processor = plugin;
        // The assignment inside the condition leaves parameterList null when no child is a
        // TreeView, and the break keeps the first one found.
        for (auto* child : editor->getChildren())
            if ((parameterList = dynamic_cast<juce::TreeView*>(child)) != nullptr)
                break;
        if (parameterList != nullptr && parameterList->getViewport()->getViewedComponent() != nullptr)
            parameterList->getViewport()->getViewedComponent()->addComponentListener(this);
        nameGenericControls();
    }
    getProperties().set("nativeSize", true);
    setSize(juce::jmax(editorWidth, minWidth), juce::jmax(editorHeight, minHeight));
}

PluginEditorHolder::~PluginEditorHolder()
{
    // Both listeners go before the editor does, because tearing down its children would otherwise
    // call back into a holder that is being destroyed. The viewed component belongs to the editor,
    // so it can only be reached while the editor lives.
    if (parameterList != nullptr && parameterList->getViewport()->getViewedComponent() != nullptr)
        parameterList->getViewport()->getViewedComponent()->removeComponentListener(this);
    editor->removeComponentListener(this);
    editor.reset();
}

bool PluginEditorHolder::showsGenericEditor() const
{
    return dynamic_cast<juce::GenericAudioProcessorEditor*>(editor.get()) != nullptr;
}

void PluginEditorHolder::paint(juce::Graphics& g)
{
    // Shows around an editor that is smaller than the minimum size.
    g.fillAll(findColour(juce::ResizableWindow::backgroundColourId));
}

void PluginEditorHolder::resized()
{
    // setBounds reports back to componentMovedOrResized at once. The guard makes it ignore that
    // call, so a size set here is not taken for a wish of the editor.
    const juce::ScopedValueSetter<bool> guard(layingOut, true);
    auto* own = dynamic_cast<juce::AudioProcessorEditor*>(editor.get());
    // A resizable editor fills the holder. Any other keeps its own size and is centred: 100 x 40
    // in a holder of 120 x 60 lands at (10, 10).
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
    // An editor growing from 400 to 500 wide widens the holder to 500, and setSize then calls
    // resized. One shrinking from 100 to 80 leaves the holder at 120, where setSize would do
    // nothing, so resized is called directly to centre it again.
    const int w = juce::jmax(editorWidth, minWidth), h = juce::jmax(editorHeight, minHeight);
    if (w != getWidth() || h != getHeight())
        setSize(w, h);
    else
        resized();
}

void PluginEditorHolder::componentChildrenChanged(juce::Component&)
{
    // Rows that scroll into view are new components without a title, so the whole pass runs again.
    // Repeating it on rows already named does no harm.
    nameGenericControls();
}

namespace
{
// Gathers the leaves depth first. Groups are entered but not added, which keeps the order equal to
// that of the flattened parameter tree, where groups have no entry either.
void collectLeaves(juce::TreeViewItem& item, std::vector<juce::TreeViewItem*>& leaves)
{
    for (int i = 0; i < item.getNumSubItems(); ++i)
        if (auto* sub = item.getSubItem(i); sub != nullptr)
        {
            if (sub->mightContainSubItems())
                collectLeaves(*sub, leaves);
            else
                leaves.push_back(sub);
        }
}

void findControls(juce::Component& c, std::vector<juce::Component*>& controls,
                  std::vector<juce::Label*>& labels)
{
    for (auto* child : c.getChildren())
    {
        // The search does not go inside a slider or a combo box, so the label each of them uses
        // for its own text is not collected and stays accessible.
        if (auto* label = dynamic_cast<juce::Label*>(child))
            labels.push_back(label);
        else if (dynamic_cast<juce::Slider*>(child) != nullptr ||
                 dynamic_cast<juce::ComboBox*>(child) != nullptr)
            controls.push_back(child);
        else
            findControls(*child, controls, labels);
    }
}
} // namespace

// The framework's generic editor shows a parameter's name and value as labels of their own beside a
// slider that has neither, whose value is the parameter's normalised one: a screen reader then hears
// "0.0154" from a slider without a name. Each row's control gets the parameter's name and its value as
// the parameter says it, and the labels that only repeat them are left out of the screen reader's view.
// The rows are the parameters in the editor's order: the framework lists them as the processor's tree.
void PluginEditorHolder::nameGenericControls()
{
    if (processor == nullptr || parameterList == nullptr || parameterList->getRootItem() == nullptr)
        return;
    std::vector<juce::TreeViewItem*> leaves;
    collectLeaves(*parameterList->getRootItem(), leaves);
    const auto parameters = processor->getParameterTree().getParameters(true);
    // Leaf i and parameter i are matched by position alone, and the shorter list ends the loop.
    for (size_t i = 0; i < leaves.size() && i < (size_t) parameters.size(); ++i)
    {
        auto* row = parameterList->getItemComponent(leaves[i]);
        // A row out of view has no component yet. It gets its name when the list creates it.
        if (row == nullptr)
            continue;
        std::vector<juce::Component*> controls;
        std::vector<juce::Label*> labels;
        findControls(*row, controls, labels);
        // A row without a slider or combo box keeps its labels accessible, since nothing else
        // there would carry the name.
        if (controls.empty())
            continue;
        auto* parameter = parameters[(int) i];
        const auto name = parameter->getName(128);
        for (auto* control : controls)
        {
            control->setTitle(name);
            if (auto* slider = dynamic_cast<juce::Slider*>(control))
                slider->textFromValueFunction = [parameter](double value)
                {
                    const auto text = parameter->getText((float) value, 64);
                    const auto unit = parameter->getLabel();
                    // The unit is added only if the text lacks it: "50" with "%" reads "50 %",
                    // while "-6 dB" with "dB" stays as it is.
                    return unit.isEmpty() || text.endsWith(unit) ? text : text + " " + unit;
                };
        }
        for (auto* label : labels)
            label->setAccessible(false);
    }
}

juce::Component* createPluginEditor(HostedPluginEffect& effect)
{
    return new PluginEditorHolder(effect);
}
