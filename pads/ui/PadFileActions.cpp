/*
 * Carries out the kit and sample-file actions of a pad view, mostly as an asking step that returns
 * at once and a finishing step run from its callback. Loading goes from loadKit to loadChosenKit,
 * saving from saveKit through askSaveKit to finishSaveKit, and renaming from askRename to
 * finishRename. No state is kept here: the caller owns the file chooser, and the rest travels in
 * the callbacks. These hold the view weakly but SamplePads by reference, so the pads must outlive
 * any open dialog.
 */
#include "pads/ui/PadFileActions.h"

#include "app/AppPaths.h"
#include "app/DialogUtil.h"
#include "app/ImportProgress.h"
#include "app/Lang.h"
#include "app/WindowServices.h"
#include "pads/PadImport.h"
#include "pads/PadKitLoad.h"
#include "pads/ui/PadImportDialog.h"
#include "pads/SamplePads.h"

namespace
{
using Weak = juce::Component::SafePointer<juce::Component>;

// Used by both kit choosers, so loading and saving filter for the same files.
constexpr const char* kitPattern = "*.tessarokit";

/** The extension of a file name with its dot; empty when the name has none. */
juce::String nameExtension(const juce::String& path)
{
    const auto name = juce::File(path).getFileName();
    // The last dot decides, so "Kick.v2.wav" gives ".wav" and nameStem gives "Kick.v2"; joined,
    // the two parts are the full file name again.
    return name.containsChar('.') ? name.fromLastOccurrenceOf(".", true, false) : juce::String();
}

juce::String nameStem(const juce::String& path)
{
    const auto name = juce::File(path).getFileName();
    return name.containsChar('.') ? name.upToLastOccurrenceOf(".", false, false) : name;
}

// The range is tested before the pad is read. A relative path is refused because juce::File would
// resolve it against the current working directory and might find an unrelated file.
bool namesExistingFile(const SamplePads& pads, int pad)
{
    if (pad < 0 || pad >= SamplePads::numPads)
        return false;
    const auto& path = pads.pad(pad).path;
    return path.isNotEmpty() && juce::File::isAbsolutePath(path) && juce::File(path).existsAsFile();
}
} // namespace

bool PadFiles::mayOpenFileDialog(juce::Component& view)
{
    // The pad window searches on from the control it was opened from.
    auto* window = WindowServices::find<WindowServices::FileDialogs>(view);
    // Without such a service around the view nothing can object, so the dialog may open.
    return window == nullptr || window->mayOpenFileDialog();
}

std::unique_ptr<juce::FileChooser> PadFiles::makeKitChooser(const juce::String& title,
                                                            const juce::File& initial)
{
    return std::make_unique<juce::FileChooser>(title, initial, kitPattern);
}

std::unique_ptr<juce::FileChooser> PadFiles::makeKitSaveChooser(const juce::File& initial)
{
    return std::make_unique<juce::FileChooser>(Lang::tr("Save sample pad kit"), initial, kitPattern);
}

std::unique_ptr<juce::FileChooser> PadFiles::makeSampleChooser(const juce::File& initial)
{
    return std::make_unique<juce::FileChooser>(Lang::tr("Load sample"), initial,
                                               "*.wav;*.aif;*.aiff;*.flac;*.mp3");
}

void PadFiles::loadKit(juce::Component& view, SamplePads& pads, std::unique_ptr<juce::FileChooser>& holder,
                       std::function<void()> refreshed)
{
    if (!mayOpenFileDialog(view))
        return;
    // The chooser must live until its callback has run, so it is stored with the caller and not in
    // a local variable. Assigning it destroys a chooser left from before.
    holder = makeKitChooser(Lang::tr("Load sample pad kit"), UserFolders::samplePadsFolder());
    Weak safe(&view);
    holder->launchAsync(juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                        [safe, &pads, refreshed](const juce::FileChooser& chooser)
                        {
                            const auto file = chooser.getResult();
                            // A cancelled chooser gives an empty file, which ends the flow
                            // silently.
                            if (safe != nullptr && file.getFullPathName().isNotEmpty())
                                loadChosenKit(*safe, pads, file, refreshed);
                        });
}

// The load reports its end through a callback that has to exist before the progress box does,
// because the box needs the running load's task. Both therefore share a holder that is empty at
// first and filled after start has succeeded.
bool PadFiles::loadChosenKit(juce::Component& view, SamplePads& pads, const juce::File& file,
                             std::function<void()> refreshed)
{
    auto& load = pads.kitLoad();
    // The box lives until the load's end is told, which deletes it.
    auto box = std::make_shared<std::unique_ptr<ImportProgress>>();
    Weak safe(&view);
    const bool started =
        load.start(file,
                   [box, safe, refreshed](bool loaded, bool cancelled, const juce::String& error)
                   {
                       // The box goes first, ahead of the checks, so it also disappears after a
                       // cancel or when the view is gone, and does not stand beside the warning.
                       box->reset();
                       if (safe == nullptr || cancelled)
                           return;
                       if (!loaded)
                           DialogUtil::warn(safe.getComponent(), Lang::tr("Load kit"), error);
                       else if (refreshed)
                           refreshed();
                   });
    if (!started)
    {
        // Only one load or import places samples at a time; the window says why this one waits.
        DialogUtil::warn(&view, Lang::tr("Load kit"),
                         Lang::tr("The sample pads are still loading. Load the kit when they are done."));
        return false;
    }
    *box = std::make_unique<ImportProgress>(Lang::tr("Load kit"),
                                            Lang::tr("Loading the kit ") + file.getFileName(),
                                            load.backgroundTask(), view.isShowing() ? &view : nullptr);
    (*box)->setName("Loading kit");
    // True means the load has started, not that it worked; the outcome reaches the callback above.
    return true;
}

void PadFiles::saveKit(juce::Component& view, SamplePads& pads, std::unique_ptr<juce::FileChooser>& holder)
{
    if (!mayOpenFileDialog(view))
        return;
    // The chooser opens with a suggested file name, which the user may change; the name finally
    // written is settled in askSaveKit.
    holder = makeKitSaveChooser(UserFolders::samplePadsFolder().getChildFile("Kit.tessarokit"));
    Weak safe(&view);
    holder->launchAsync(juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles |
                            juce::FileBrowserComponent::warnAboutOverwriting,
                        [safe, &pads](const juce::FileChooser& chooser)
                        {
                            const auto file = chooser.getResult();
                            if (safe != nullptr && file.getFullPathName().isNotEmpty())
                                askSaveKit(*safe, pads, file);
                        });
}

juce::File PadFiles::kitFileForChoice(const juce::File& chosen)
{
    return SamplePads::kitFileFor(chosen);
}

// For a kit file "Drums.tessarokit" the question names the folder "Drums Samples".
juce::String PadFiles::saveQuestionText(const juce::File& kitFile)
{
    // Only the kit's own file name names the folder; its folders play no part in it.
    return Lang::tr("Also save the sample files (WAV / AIFF)?\n\nA folder \"") +
           kitFile.getFileNameWithoutExtension() +
           Lang::tr(" Samples\" is made next to the kit and the samples are copied into it, so the kit works "
                    "wherever the two are kept together.");
}

void PadFiles::askSaveKit(juce::Component& view, SamplePads& pads, const juce::File& chosen)
{
    // The final name is worked out once and captured by value, so the replace question, the save
    // question and the write all refer to the same file.
    const auto kitFile = kitFileForChoice(chosen);
    Weak safe(&view);
    // Kept as a lambda because it is run either at once or after the user agreed to replace a kit.
    // In the second case time has passed, so it checks the view again before using it.
    auto ask = [safe, &pads, kitFile]
    {
        if (safe == nullptr)
            return;
        DialogUtil::showAsync(juce::MessageBoxOptions()
                                  .withIconType(juce::MessageBoxIconType::QuestionIcon)
                                  .withTitle(Lang::tr("Save kit"))
                                  .withMessage(saveQuestionText(kitFile))
                                  .withButton(Lang::tr("Kit and samples"))
                                  .withButton(Lang::tr("Kit only"))
                                  .withButton(Lang::tr("Cancel"))
                                  .withAssociatedComponent(safe.getComponent()),
                              [safe, &pads, kitFile](int answer)
                              {
                                  if (safe != nullptr)
                                      finishSaveKit(safe.getComponent(), pads, kitFile, answer);
                              });
    };
    // The chooser asked about the name typed; a kit written under another name is asked about too.
    if (kitFile == chosen || !kitFile.exists())
    {
        ask();
        return;
    }
    DialogUtil::showAsync(juce::MessageBoxOptions()
                              .withIconType(juce::MessageBoxIconType::WarningIcon)
                              .withTitle(Lang::tr("Save kit"))
                              .withMessage(Lang::tr("A kit named \"") + kitFile.getFileName() +
                                           Lang::tr("\" already exists. Replace it?"))
                              .withButton(Lang::tr("Replace"))
                              .withButton(Lang::tr("Cancel"))
                              .withAssociatedComponent(&view),
                          [ask](int answer)
                          {
                              // Any answer but the first button ends the save before the question
                              // about samples is put.
                              if (answer == 1)
                                  ask();
                          });
}

// Answers other than 1 and 2 write nothing and return false without a warning, so false alone does
// not mean that writing failed. Answer 1 also has the samples saved; answer 2 writes just the kit.
bool PadFiles::finishSaveKit(juce::Component* view, SamplePads& pads, const juce::File& kitFile, int answer)
{
    if (answer != 1 && answer != 2)
        return false;
    juce::String error;
    if (pads.saveKit(kitFile, answer == 1, error))
        return true;
    DialogUtil::warn(view, Lang::tr("Save kit"), error);
    return false;
}

juce::String PadFiles::renameFieldLabel(const juce::String& path)
{
    return Lang::tr("New name (extension stays ") + nameExtension(path) + ")";
}

std::unique_ptr<juce::AlertWindow> PadFiles::makeRenameWindow(juce::Component* view, const SamplePads& pads,
                                                              int pad)
{
    // Callers must expect null: an empty pad, a pad number out of range or a file no longer on
    // disk leaves nothing to rename.
    if (!namesExistingFile(pads, pad))
        return nullptr;
    const auto& path = pads.pad(pad).path;
    auto box = std::make_unique<juce::AlertWindow>(Lang::tr("Rename sample"),
                                                   Lang::tr("The file will be renamed on disk:\n") + path,
                                                   juce::MessageBoxIconType::NoIcon, view);
    // The field starts with the name without its extension, and the label shows the extension that
    // is kept. askRename finds the field again by the name "name", so the two must agree.
    box->addTextEditor("name", nameStem(path), renameFieldLabel(path));
    // The field, not a button, takes the focus when the window gets it from the window manager.
    if (auto* field = box->getTextEditor("name"))
        field->setExplicitFocusOrder(1);
    // The button values are what askRename receives as its result: Escape gives 0 and ends the
    // flow, Return gives 1 and renames.
    box->addButton(Lang::tr("Cancel"), 0, juce::KeyPress(juce::KeyPress::escapeKey));
    box->addButton(Lang::tr("Rename"), 1, juce::KeyPress(juce::KeyPress::returnKey));
    return box;
}

void PadFiles::askRename(juce::Component& view, SamplePads& pads, int pad, std::function<void()> refreshed)
{
    auto owned = makeRenameWindow(&view, pads, pad);
    if (owned == nullptr)
        return;
    // Ownership passes from the unique_ptr to the modal state: the last argument of
    // enterModalState has the window deleted when it is dismissed. Keeping the unique_ptr as well
    // would delete it twice.
    auto* box = owned.release();
    Weak safe(&view);
    // The callback reads the typed text from the window, so it watches the window as well as the
    // view and gives up if either is gone.
    juce::Component::SafePointer<juce::AlertWindow> window(box);
    DialogUtil::placeNearMouseSoon(*box);
    box->enterModalState(true,
                         juce::ModalCallbackFunction::create(
                             [safe, window, &pads, pad, refreshed](int result)
                             {
                                 if (result != 1 || safe == nullptr || window == nullptr)
                                     return;
                                 auto* field = window->getTextEditor("name");
                                 const auto name = field != nullptr ? field->getText() : juce::String();
                                 // The view is refreshed after a successful rename only; a failure
                                 // has already been shown by finishRename.
                                 if (finishRename(safe.getComponent(), pads, pad, name) && refreshed)
                                     refreshed();
                             }),
                         true);
    // The modal state does not block, so box is still alive here and the focus can be arranged
    // after it was entered.
    if (auto* field = box->getTextEditor("name"))
        DialogUtil::focusFieldWhenShown(*box, *field);
}

bool PadFiles::finishRename(juce::Component* view, SamplePads& pads, int pad, const juce::String& name)
{
    juce::String error;
    // SamplePads does the renaming and fills in error, whose text becomes the warning.
    if (pads.renameSampleFile(pad, name, error))
        return true;
    DialogUtil::warn(view, Lang::tr("Rename sample"), error);
    return false;
}

// If the dialog may not open, is cancelled or outlives its view, chosen is not called at all, so
// callers cannot rely on an answer.
void PadFiles::chooseSample(juce::Component& view, std::unique_ptr<juce::FileChooser>& holder,
                            std::function<void(const juce::Array<juce::File>&)> chosen)
{
    if (!mayOpenFileDialog(view))
        return;
    holder = makeSampleChooser(UserFolders::samplePadsFolder());
    Weak safe(&view);
    holder->launchAsync(juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                        [safe, chosen](const juce::FileChooser& chooser)
                        {
                            const auto file = chooser.getResult();
                            if (safe != nullptr && file.getFullPathName().isNotEmpty() && chosen)
                                chosen({file});
                        });
}

void PadFiles::importFolder(juce::Component& view, SamplePads& pads,
                            std::unique_ptr<juce::FileChooser>& holder, int firstPad,
                            const juce::Array<juce::File>& folders, std::function<void(int)> done)
{
    Weak safe(&view);
    // Wraps done with the check on the view, so both routes below are covered. PadDock passes a
    // lambda holding a plain this, which would be invalid once the dock is deleted.
    auto finished = [safe, done](int first)
    {
        if (safe != nullptr && done)
            done(first);
    };
    // Folders that are already known go straight to the import dialog. No file chooser opens on
    // this route, so mayOpenFileDialog is asked on the other one alone and holder stays untouched.
    if (!folders.isEmpty())
    {
        PadImport::showDialog(pads, folders, firstPad, &view, finished);
        return;
    }
    if (mayOpenFileDialog(view))
        PadImport::chooseFolder(holder, pads, firstPad, &view, finished);
}
