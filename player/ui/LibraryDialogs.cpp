// The library's dialogs that the Media window and the compact player share: choosers, "Add songs" and
// the playlist name.
#include "player/ui/LibraryDialogs.h"

#include "app/DialogUtil.h"
#include "app/ImportProgress.h"
#include "app/Lang.h"
#include "platform/StandardFolders.h"
#include "player/MediaFiles.h"

namespace RecorderUi
{
namespace
{
// Units step by 1024 with one decimal: 1536 gives "1.5 KB" and 1048576 gives "1.0 MB". Below 1024
// the exact count is shown.
juce::String sizeText(juce::int64 bytes)
{
    if (bytes < 1024)
        return juce::String(bytes) + (bytes == 1 ? " byte" : " bytes");
    if (bytes < 1048576)
        return juce::String((double) bytes / 1024.0, 1) + " KB";
    if (bytes < 1073741824)
        return juce::String((double) bytes / 1048576.0, 1) + " MB";
    return juce::String((double) bytes / 1073741824.0, 1) + " GB";
}

// Empty when the user cancelled, which is why the callers test the list before they pass it on.
juce::StringArray pathsOf(const juce::FileChooser& chooser)
{
    juce::StringArray paths;
    for (const auto& f : chooser.getResults())
        paths.add(f.getFullPathName());
    return paths;
}

// Gives a dialog its owner only while that is on screen; with null the dialog opens without an
// associated component.
juce::Component* shownOrNull(juce::Component& owner)
{
    return owner.isShowing() ? &owner : nullptr;
}
} // namespace

void chooseMediaFiles(std::unique_ptr<juce::FileChooser>& chooser, juce::Component& owner,
                      std::function<void(const juce::StringArray&)> chosen)
{
    // The caller holds the chooser because launchAsync returns at once and the object has to live
    // until the user answers. Assigning a new one destroys the chooser of an earlier call.
    chooser = std::make_unique<juce::FileChooser>(
        Lang::tr("Open audio or video files"), StandardFolders::music(),
        "*.wav;*.wave;*.aif;*.aiff;*.flac;*.mp3;*.m4a;*.aac;*.caf;*.mp4;*.mov;*.m4v");
    // The owner may be deleted while the dialog is open. The SafePointer then turns null and the
    // answer is dropped, so `chosen` may rely on the owner being alive.
    chooser->launchAsync(juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles |
                             juce::FileBrowserComponent::canSelectMultipleItems,
                         [weak = juce::Component::SafePointer<juce::Component>(&owner),
                          chosen = std::move(chosen)](const juce::FileChooser& c)
                         {
                             const auto paths = pathsOf(c);
                             if (weak != nullptr && !paths.isEmpty())
                                 chosen(paths);
                         });
}

// The playlist name only selects the dialog's title. It is not handed to `chosen`, so a caller
// that needs it there has to capture it.
void chooseMediaFolders(std::unique_ptr<juce::FileChooser>& chooser, juce::Component& owner,
                        const juce::String& playlist, std::function<void(const juce::StringArray&)> chosen)
{
    chooser =
        std::make_unique<juce::FileChooser>(playlist.isNotEmpty() ? Lang::tr("Add a folder to this playlist")
                                                                  : Lang::tr("Import folders as playlists"),
                                            StandardFolders::music());
    chooser->launchAsync(juce::FileBrowserComponent::openMode |
                             juce::FileBrowserComponent::canSelectDirectories |
                             juce::FileBrowserComponent::canSelectMultipleItems,
                         [weak = juce::Component::SafePointer<juce::Component>(&owner),
                          chosen = std::move(chosen)](const juce::FileChooser& c)
                         {
                             // Whether the folders hold media is for the search, off the message thread, to
                             // find.
                             const auto paths = pathsOf(c);
                             if (weak != nullptr && !paths.isEmpty())
                                 chosen(paths);
                         });
}

void sayNoMediaInFolders(juce::Component& owner)
{
    DialogUtil::showAsync(juce::MessageBoxOptions()
                              .withTitle(Lang::tr("Import Folder"))
                              .withMessage(Lang::tr("No audio files in this folder."))
                              .withButton(Lang::tr("OK"))
                              .withAssociatedComponent(shownOrNull(owner)),
                          {});
}

// `begin` receives the function to call at the search's end and returns whether the search
// started. The progress box sits in a shared holder because that function is made before the box
// exists.
bool searchWithProgress(juce::Component& owner, PlayerLib::ImportSearch& search, const juce::String& title,
                        const juce::String& message,
                        const std::function<bool(PlayerLib::ImportSearch::Done)>& begin,
                        std::function<void(const PlayerLib::ImportSearch::Found&)> found)
{
    // The box lives until the search's end is told, which deletes it; one whose end is never told (the
    // search went first) goes with that end's message.
    auto box = std::make_shared<std::unique_ptr<ImportProgress>>();
    // The end must be reported after this function has filled the holder. Reported from inside
    // `begin`, it would reset an empty holder, and the box made afterwards would stay open.
    const bool started = begin(
        [box, weak = juce::Component::SafePointer<juce::Component>(&owner),
         found = std::move(found)](const PlayerLib::ImportSearch::Found& result)
        {
            // The box goes first, and even when the owner is gone, so that `found` can open a
            // dialog of its own without the progress box still showing.
            box->reset();
            if (weak != nullptr && found)
                found(result);
        });
    // Tested before the box is made, so a search that did not start never flashes one.
    if (!started)
        return false;
    *box = std::make_unique<ImportProgress>(title, message, search.backgroundTask(), shownOrNull(owner));
    (*box)->setName("Importing songs");
    return true;
}

// One path is named by its last part, so a folder "Rock" gives "Looking for songs in Rock". Three
// paths give "Looking for songs in 3 files and folders".
juce::String searchMessage(const juce::StringArray& paths)
{
    if (paths.size() == 1)
        return Lang::tr("Looking for songs in ") + juce::File(paths[0]).getFileName();
    return Lang::tr("Looking for songs in ") + juce::String(paths.size()) + Lang::tr(" files and folders");
}

void askImport(juce::Component& owner, PlayerLib::PlayerView& view,
               const std::vector<PlayerLib::PlayerWork::ImportTask>& tasks, juce::int64 bytes,
               std::function<void(bool copy)> add)
{
    // With nothing to import no window opens and `add` is never called.
    if (tasks.empty())
        return;
    // A plain pointer because showConfirmable() below takes the window over and has it deleted
    // when it closes.
    auto* alert = new juce::AlertWindow(
        Lang::tr("Add songs"), juce::String((int) tasks.size()) + Lang::tr(" song(s), ") + sizeText(bytes),
        juce::MessageBoxIconType::NoIcon, shownOrNull(owner));
    alert->addComboBox("mode",
                       {Lang::tr("Copy into the Player folder (Tessaro / Music)"),
                        Lang::tr("Use the files where they are (no copy)")},
                       Lang::tr("Songs:"));
    // importMode is the item's index in the list above, 0 for copying and 1 for using the files in
    // place. Reordering the items would change what a remembered choice means and also the test
    // `mode == 0` below.
    if (auto* mode = alert->getComboBoxComponent("mode"))
        mode->setSelectedItemIndex(view.importMode, juce::dontSendNotification);
    alert->addTextBlock(
        Lang::tr("Copy: saved in the Player folder, safe if the originals move.\nWhere they are: "
                 "no copy, no disk space; do not move the originals (Move to Trash then "
                 "removes your file)."));
    // The view is captured by reference and used when the user answers, long after this function
    // has returned. Only the owner is checked by then, so the view has to live at least as long as
    // the owner.
    showConfirmable(alert, owner, Lang::tr("Add"),
                    [&view, add = std::move(add)](juce::AlertWindow& box)
                    {
                        const int mode = box.getComboBoxComponent("mode")->getSelectedItemIndex();
                        // Remembered only on confirmation; a cancelled dialog leaves the earlier
                        // choice in place.
                        view.importMode = mode;
                        add(mode == 0);
                    });
}

// Takes ownership of the window, which must come from `new`. The caller adds its fields first, and
// `confirmed` reads them from the window it is given.
void showConfirmable(juce::AlertWindow* alert, juce::Component& owner, const juce::String& confirmText,
                     std::function<void(juce::AlertWindow&)> confirmed)
{
    // The numbers are the modal results: 0 for Cancel and 1 for the confirming button, which the
    // callback below tests. Escape and Return press the same buttons.
    alert->addButton(Lang::tr("Cancel"), 0, juce::KeyPress(juce::KeyPress::escapeKey));
    alert->addButton(confirmText, 1, juce::KeyPress(juce::KeyPress::returnKey));
    DialogUtil::placeNearMouseSoon(*alert);
    // Returns at once; the callback runs when the window closes. The final `true` has the window
    // deleted after that callback, so `alert` is still valid inside it and must not be deleted or
    // kept there.
    alert->enterModalState(true,
                           juce::ModalCallbackFunction::create(
                               [weak = juce::Component::SafePointer<juce::Component>(&owner), alert,
                                confirmed = std::move(confirmed)](int result)
                               {
                                   // A result other than 1 counts as cancelling, and so does an
                                   // owner that has gone in the meantime.
                                   if (result == 1 && weak != nullptr)
                                       confirmed(*alert);
                               }),
                           true);
}

// An empty old name means a new playlist: it changes the title and fills the field with a default
// name instead of the old one.
void askPlaylistName(juce::Component& owner, const juce::String& oldName,
                     std::function<void(const juce::String&)> named)
{
    auto* alert = new juce::AlertWindow(Lang::tr(oldName.isNotEmpty() ? "Rename Playlist" : "New Playlist"),
                                        Lang::tr("Playlist name:"), juce::MessageBoxIconType::NoIcon, &owner);
    alert->addTextEditor("name", oldName.isNotEmpty() ? oldName : Lang::tr("New Playlist"));
    // First in the focus order: the window gets its focus from the window manager only once it is
    // mapped, after the grab below, and then gives it to the first of its controls, which is otherwise
    // a button. There Ctrl+A and the typed name went nowhere and Return pressed Cancel.
    if (auto* editor = alert->getTextEditor("name"))
    {
        editor->setExplicitFocusOrder(1);
        // A screen reader names the field by the question above it, which is a label of its own.
        editor->setTitle(Lang::tr("Playlist name:").trimCharactersAtEnd(": "));
    }
    showConfirmable(alert, owner, "OK",
                    [named = std::move(named)](juce::AlertWindow& box)
                    {
                        // Spaces around the name are cut, so "  Rock " arrives as "Rock". A blank
                        // name closes the window without calling `named`, just as Cancel does.
                        if (const auto name = box.getTextEditorContents("name").trim(); name.isNotEmpty())
                            named(name);
                    });
    // Comes after showConfirmable(), which puts the window into its modal state; the field itself
    // was added before that. The window is still alive here because its closing is handled later,
    // from the message loop.
    if (auto* editor = alert->getTextEditor("name"))
        DialogUtil::focusFieldWhenShown(*alert, *editor);
}
} // namespace RecorderUi
