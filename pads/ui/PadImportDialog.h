#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

#include "pads/PadFolderImport.h"
#include "pads/PadImport.h"

class SamplePads;

namespace PadImport
{
/** The import dialog's content: the start pad, whether occupied pads are skipped or replaced, whether
    the import runs on into the next banks and takes in subfolders, and a live summary of the plan.
    Thread: message */
class Body : public juce::Component
{
public:
    /** For the sample files the folders were found to hold. */
    Body(SamplePads& pads, const PadFolderImport::Listing& listing, int firstPad);

    /** The placements the current settings give. */
    std::vector<Slot> slots() const;
    /** The files the current settings take (with or without subfolders). */
    const juce::Array<juce::File>& files() const noexcept;
    int firstPad() const noexcept { return startBox.getSelectedId() - 1; }
    void updateSummary();
    juce::String summary() const { return summaryLabel.getText(); }

    juce::ComboBox& startChoice() noexcept { return startBox; }
    juce::ToggleButton& fillEmptyToggle() noexcept { return fillEmpty; }
    juce::ToggleButton& replaceToggle() noexcept { return replace; }
    juce::ToggleButton& continueToggle() noexcept { return continueBanks; }
    juce::ToggleButton& subfoldersToggle() noexcept { return subfolders; }

    void resized() override;

private:
    SamplePads& pads;
    juce::Array<juce::File> filesFlat, filesDeep;
    juce::Label startLabel, summaryLabel;
    juce::ComboBox startBox;
    juce::ToggleButton fillEmpty, replace, continueBanks, subfolders;
};

/** Asks for folders (several allowed) and leads into the dialog; done gets the dialog's first pad
    after an import ran. */
void chooseFolder(std::unique_ptr<juce::FileChooser>& holder, SamplePads& pads, int firstPad,
                  juce::Component* parent, std::function<void(int)> done);
/** Lists the folders off the message thread (the window's progress and Cancel meanwhile), then shows
    the import dialog; nothing for none, a notice when they hold no audio file. "Import" decodes the
    files off the message thread too and places them in one step. */
void showDialog(SamplePads& pads, const juce::Array<juce::File>& folders, int firstPad,
                juce::Component* parent, std::function<void(int)> done);
} // namespace PadImport
