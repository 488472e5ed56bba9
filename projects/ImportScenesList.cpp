/*
 * Builds two dialog components, a scrolling list of scene tick boxes and a combo box for where the
 * scenes go. Both are filled and sized in their constructors, and the caller reads the answers
 * through `tickedIndices` and `chosenPosition`.
 */
#include "projects/ImportScenesList.h"

#include "app/Lang.h"

ImportScenesList::ImportScenesList(const juce::StringArray& labels)
{
    const int rows = juce::jmax(labels.size(), 1);
    content.setSize(listWidth, rowHeight * rows);
    for (int i = 0; i < labels.size(); ++i)
    {
        auto box = std::make_unique<juce::ToggleButton>(labels[i]);
        box->setToggleState(true, juce::dontSendNotification);
        box->setBounds(4, rowHeight * i, listWidth - 18, rowHeight);
        content.addAndMakeVisible(*box);
        boxes.push_back(std::move(box));
    }
    viewport.setViewedComponent(&content, false);
    viewport.setScrollBarsShown(true, false);
    addAndMakeVisible(viewport);
    setTitle(Lang::tr("Scenes to import"));
    // With 12 labels the content is 312 high and the component 264, so the rest scrolls.
    setSize(listWidth, rowHeight * juce::jmin(rows, visibleRows) + 4);
}

void ImportScenesList::resized()
{
    viewport.setBounds(getLocalBounds());
}

std::vector<int> ImportScenesList::tickedIndices() const
{
    std::vector<int> ticked;
    // Box i was made from label i, so its place is the caller's index.
    for (size_t i = 0; i < boxes.size(); ++i)
        if (boxes[i]->getToggleState())
            ticked.push_back((int) i);
    return ticked;
}

ImportPositionPicker::ImportPositionPicker(const juce::StringArray& sceneNames)
{
    label.setText(Lang::tr("Put the scenes:"), juce::dontSendNotification);
    label.setFont(juce::Font(12.0f, juce::Font::bold));
    label.setColour(juce::Label::textColourId, juce::Colours::white);
    label.setInterceptsMouseClicks(false, false);
    addAndMakeVisible(label);

    const int n = sceneNames.size();
    // A combo box uses id 0 for no selection, so each id is the position plus 1. Three scenes give
    // id 1 for the top, 2 to 4 for after a scene and 5 for the end, which `chosenPosition` returns
    // as 0, 1 to 3 and 4.
    positions.addItem(Lang::tr("At the top of the list"), 1);
    for (int i = 0; i < n; ++i)
        positions.addItem(Lang::tr("After \"") + sceneNames[i] + "\"", i + 2);
    positions.addItem(Lang::tr("At the end of the list"), n + 2);
    positions.setSelectedId(n + 2, juce::dontSendNotification);
    positions.setTitle(Lang::tr("Position of the imported scenes"));
    positions.setTooltip(Lang::tr("Where the imported scenes are put in the scene list."));
    addAndMakeVisible(positions);
    setSize(ImportScenesList::listWidth, 50);
}

void ImportPositionPicker::resized()
{
    label.setBounds(4, 2, getWidth() - 8, 18);
    positions.setBounds(4, 22, getWidth() - 8, 26);
}
