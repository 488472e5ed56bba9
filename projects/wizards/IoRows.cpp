/*
 * Holds a text editor for every port and shows either the mono or the pair groups. fill stores the
 * hooks, creates the rows and ends with setStereo, which sets visibility and height. Hidden
 * editors keep their text, and the name getters read it like that of the shown ones.
 */
#include "projects/wizards/IoRows.h"

#include "app/Lang.h"
#include "app/Theme.h"

IoRows::IoRows() = default;
IoRows::~IoRows() = default;

void IoRows::fill(std::function<void()> returnHook, std::function<void()> changeHook,
                  const NewSceneInfo& info)
{
    onReturn = std::move(returnHook);
    onChange = std::move(changeHook);
    addRows(monoInputs, info.inputLabels, info.inputNames);
    addRows(monoOutputs, info.outputLabels, info.outputNames);
    addRows(inputPairs, info.inputPairLabels, info.inputPairNames);
    addRows(outputPairs, info.outputPairLabels, info.outputPairNames);
    // Must follow addRows, which adds the editors hidden.
    setStereo(false);
}

void IoRows::addRows(Group group, const juce::StringArray& labels, const juce::StringArray& names)
{
    for (int k = 0; k < labels.size(); ++k)
    {
        auto editor = std::make_unique<juce::TextEditor>();
        editor->setFont(juce::Font(12.0f));
        editor->setIndents(8, 5);
        editor->setColour(juce::TextEditor::backgroundColourId, Theme::sectionBg);
        editor->setColour(juce::TextEditor::outlineColourId, Theme::sectionBorder);
        editor->setColour(juce::TextEditor::textColourId, Theme::textBright);
        // There may be fewer names than labels; the remaining rows start empty and show their
        // label as a hint.
        editor->setText(k < names.size() ? names[k] : juce::String(), juce::dontSendNotification);
        editor->setTextToShowWhenEmpty(labels[k], Theme::textDim);
        editor->setTitle(labels[k] + Lang::tr(" name"));
        editor->onReturnKey = [this]
        {
            if (onReturn)
                onReturn();
        };
        editor->onTextChange = [this]
        {
            if (onChange)
                onChange();
        };
        addChildComponent(*editor);
        groups[group].push_back(std::move(editor));
    }
}

void IoRows::setStereo(bool stereoIn)
{
    stereo = stereoIn;
    for (int g = 0; g < numGroups; ++g)
    {
        const bool pair = g == inputPairs || g == outputPairs;
        for (auto& editor : groups[g])
            editor->setVisible(pair == stereo);
    }
    // The longer column sets the height: 8 inputs beside 10 outputs give 10 x 30 + 6 = 306.
    const auto n = stereo ? juce::jmax(groups[inputPairs].size(), groups[outputPairs].size())
                          : juce::jmax(groups[monoInputs].size(), groups[monoOutputs].size());
    setBounds(getX(), getY(), juce::jmax(10, getWidth()), (int) n * rowPitch + 6);
    // setBounds calls resized only when the size changes, so new rows could otherwise stay without
    // bounds.
    resized();
}

int IoRows::customNameCount() const
{
    int n = 0;
    for (const auto& group : groups)
        for (const auto& editor : group)
            if (editor->getText().isNotEmpty())
                ++n;
    return n;
}

juce::StringArray IoRows::trimmedNames(Group group) const
{
    juce::StringArray names;
    // Blank rows stay in as empty strings, so that entry k still belongs to port k.
    for (const auto& editor : groups[group])
        names.add(editor->getText().trim());
    return names;
}

void IoRows::resized()
{
    // A 12 pixel gutter parts the columns: width 566 gives columns of 277, with the outputs
    // starting at 289.
    const int column = (getWidth() - 12) / 2;
    for (int g = 0; g < numGroups; ++g)
    {
        const int x = g == monoInputs || g == inputPairs ? 0 : column + 12;
        for (size_t i = 0; i < groups[g].size(); ++i)
            groups[g][i]->setBounds(x, rowPitch * (int) i, column, rowHeight);
    }
}
