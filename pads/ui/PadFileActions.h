#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

class SamplePads;

/** The kit and sample-file flows that the grid and the listing share: the choosers, loading and saving a
    kit, renaming a pad's sample file on disk, and the folder import. Every flow is asynchronous; each
    continuation holds a weak reference to its view and does nothing once the view is gone.
    Thread: message */
namespace PadFiles
{
/** False while a remote helper controls the main window the view belongs to (the guard tells the user
    why); the pads' own window asks the program's main window. */
bool mayOpenFileDialog(juce::Component& view);

std::unique_ptr<juce::FileChooser> makeKitChooser(const juce::String& title, const juce::File& initial);
std::unique_ptr<juce::FileChooser> makeKitSaveChooser(const juce::File& initial);
std::unique_ptr<juce::FileChooser> makeSampleChooser(const juce::File& initial);

/** Asks for a kit file and loads it; refreshed runs after a load that worked, a failure is shown. */
void loadKit(juce::Component& view, SamplePads& pads, std::unique_ptr<juce::FileChooser>& holder,
             std::function<void()> refreshed);
/** Loads a chosen kit file off the message thread, its progress with a Cancel shown over the view
    meanwhile; refreshed runs once it loaded while the view lives, else the warning "Load kit" is shown
    (a cancelled load says nothing). False when another kit load runs. */
bool loadChosenKit(juce::Component& view, SamplePads& pads, const juce::File& file,
                   std::function<void()> refreshed);

/** Asks for a kit file, then whether the samples go with it, then writes it. */
void saveKit(juce::Component& view, SamplePads& pads, std::unique_ptr<juce::FileChooser>& holder);
/** The file a chosen name is written to. */
juce::File kitFileForChoice(const juce::File& chosen);
/** The save question's text for that kit file: the folder it names is built from the kit's file name. */
juce::String saveQuestionText(const juce::File& kitFile);
/** The save question for a chosen file, then the write (1 kit and samples, 2 kit only, 0 nothing). */
void askSaveKit(juce::Component& view, SamplePads& pads, const juce::File& chosen);
/** Writes the kit for a question's answer; false and the warning "Save kit" when writing failed. */
bool finishSaveKit(juce::Component* view, SamplePads& pads, const juce::File& kitFile, int answer);

/** The rename box of a pad's sample file, or null when the pad names no existing file. The caller
    owns it until it is shown. */
std::unique_ptr<juce::AlertWindow> makeRenameWindow(juce::Component* view, const SamplePads& pads, int pad);
/** The text field's label of the rename box for a path: "New name (extension stays .wav)". */
juce::String renameFieldLabel(const juce::String& path);
/** Shows the rename box; after "Rename" the file is renamed and refreshed runs, a failure is shown. */
void askRename(juce::Component& view, SamplePads& pads, int pad, std::function<void()> refreshed);
/** Renames the pad's file to the name; true when it worked, else the warning "Rename sample" is shown. */
bool finishRename(juce::Component* view, SamplePads& pads, int pad, const juce::String& name);

/** Asks for one sample file; chosen gets a list holding it. */
void chooseSample(juce::Component& view, std::unique_ptr<juce::FileChooser>& holder,
                  std::function<void(const juce::Array<juce::File>&)> chosen);

/** The import dialog for the folders, or with none the folder chooser that leads to it; done gets the
    dialog's first pad once an import ran, while the view still exists. */
void importFolder(juce::Component& view, SamplePads& pads, std::unique_ptr<juce::FileChooser>& holder,
                  int firstPad, const juce::Array<juce::File>& folders, std::function<void(int)> done);
} // namespace PadFiles
