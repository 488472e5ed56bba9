#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "projects/NewSceneRecords.h"

#include <functional>
#include <memory>
#include <vector>

/** The New Scene wizard's name editors for the hardware ports: inputs on the left, outputs on the right,
    either the mono ports or the pairs shown. An empty editor keeps the port's default name; text typed
    into hidden rows stays and is delivered.

    Thread: message
*/
class IoRows : public juce::Component
{
public:
    enum Group
    {
        monoInputs,
        monoOutputs,
        inputPairs,
        outputPairs,
        numGroups
    };

    static constexpr int rowPitch = 30, rowHeight = 26;

    IoRows();
    ~IoRows() override;

    /** Adds the four groups' rows from the info (mono inputs, mono outputs, input pairs, output pairs),
        then shows the mono rows. Return in a row calls `onReturn`, every text change `onChange`. */
    void fill(std::function<void()> onReturn, std::function<void()> onChange, const NewSceneInfo& info);
    /** One editor per label, titled "<label> name", holding the initial name k where there is one. */
    void addRows(Group group, const juce::StringArray& labels, const juce::StringArray& names);
    /** Shows the pair rows (true) or the mono rows, and takes the height of the rows shown. */
    void setStereo(bool stereo);
    bool isStereo() const noexcept { return stereo; }
    /** Editors of all four groups, shown or not, whose text (untrimmed) is not empty. */
    int customNameCount() const;
    /** The group's editors in row order. */
    const std::vector<std::unique_ptr<juce::TextEditor>>& rows(Group group) const { return groups[group]; }
    /** The group's texts in row order, trimmed. */
    juce::StringArray trimmedNames(Group group) const;

    void resized() override;

private:
    bool stereo = false;
    std::function<void()> onReturn, onChange;
    std::vector<std::unique_ptr<juce::TextEditor>> groups[numGroups];

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(IoRows)
};
