// The listing's menus and its kit and sample-file actions.
#include "pads/ui/PadDock.h"

#include "app/A11y.h"
#include "app/Lang.h"
#include "pads/SamplePads.h"
#include "pads/ui/PadFileActions.h"
#include "pads/ui/PadMenus.h"

namespace
{
// The ids start at 1 because a popup menu reports 0 when it is dismissed. Their numbers are
// independent of the order in which buildMoreMenu adds the items.
constexpr int moreLoad = 1, moreSave = 2, moreEditor = 3, moreImport = 4;
using Weak = juce::Component::SafePointer<PadDock>;
} // namespace

juce::PopupMenu PadDock::buildMoreMenu() const
{
    juce::PopupMenu menu;
    menu.addItem(moreLoad, Lang::tr("Load kit"));
    menu.addItem(moreSave, Lang::tr("Save kit"));
    menu.addItem(moreImport, Lang::tr("Import Folder"));
    menu.addSeparator();
    // Both labels carry the same id, so either one ends in onOpenEditor; inPadWindow changes the
    // wording alone.
    menu.addItem(moreEditor, inPadWindow ? Lang::tr("Show the grid") : Lang::tr("Open the pad editor"));
    return menu;
}

void PadDock::showMoreMenu()
{
    // The menu answers after this method has returned, possibly when the dock has been deleted, so
    // the callback checks a weak pointer instead of using this.
    Weak safe(this);
    buildMoreMenu().showMenuAsync(PadMenus::bigMenuOptions().withTargetComponent(&moreButton),
                                  [safe](int result)
                                  {
                                      if (safe != nullptr)
                                          safe->handleMoreMenuResult(result);
                                  });
}

// A dismissed menu gives 0, which matches no branch, so nothing happens. An empty folder list
// makes the import ask for a folder first, with pad 0 as its first pad.
void PadDock::handleMoreMenuResult(int result)
{
    if (result == moreLoad)
        loadKit();
    else if (result == moreSave)
        saveKit();
    else if (result == moreImport)
        importFolder(0, {});
    else if (result == moreEditor && onOpenEditor)
        onOpenEditor();
}

void PadDock::loadKit()
{
    // Loading and saving share kitChooser, so starting one replaces the chooser of the other. The
    // lambda may hold a plain this because PadFiles runs it after checking that the view still
    // exists.
    PadFiles::loadKit(*this, pads, kitChooser, [this] { refresh(); });
}

void PadDock::saveKit()
{
    PadFiles::saveKit(*this, pads, kitChooser);
}

void PadDock::importFolder(int firstPad, const juce::Array<juce::File>& folders)
{
    PadFiles::importFolder(*this, pads, importChooser, firstPad, folders,
                           [this](int first)
                           {
                               scrollToRow(first);
                               refresh();
                           });
}

void PadDock::askRename(int pad)
{
    PadFiles::askRename(*this, pads, pad, [this] { refresh(); });
}

// The first file replaces whatever the given pad holds; the others fill empty pads after it and
// stop at the end of its bank of 16. With pad 5, three files and pad 6 occupied, last is 5 - 5 +
// 15 = 15 and the files go to pads 5, 7 and 8. Files that find no empty pad before the bank ends
// are dropped.
void PadDock::loadFilesAt(int pad, const juce::Array<juce::File>& files)
{
    if (files.isEmpty() || pad < 0 || pad >= SamplePads::numPads)
        return;
    pads.loadSample(pad, files.getFirst());
    const int last = pad - pad % 16 + 15;
    int next = pad + 1;
    for (int i = 1; i < files.size(); ++i)
    {
        // A pad whose file is missing holds no sample and counts as empty.
        while (next <= last && pads.pad(next).sample.load() != nullptr)
            ++next;
        if (next > last)
            break;
        // The file uses its pad up whether or not it loads.
        pads.loadSample(next++, files[i]);
    }
    refresh();
}

juce::PopupMenu PadDock::buildMenu(int pad) const
{
    return PadMenus::buildPadMenu(pads, pad, true);
}

void PadDock::showMenu(int pad)
{
    Weak safe(this);
    buildMenu(pad).showMenuAsync(PadMenus::bigMenuOptions(),
                                 [safe, pad](int result)
                                 {
                                     if (safe != nullptr && result > 0)
                                         safe->handleMenuResult(pad, result);
                                 });
}

// The pad is checked again here because it indexes the pads directly, and a result of 0 or less
// means no choice was made.
void PadDock::handleMenuResult(int pad, int result)
{
    if (pad < 0 || pad >= SamplePads::numPads || result <= 0)
        return;
    switch (result)
    {
        case PadMenus::loadSample:
        {
            // The file chooser is a second asynchronous step after the menu, so it needs a weak
            // pointer of its own.
            Weak safe(this);
            PadFiles::chooseSample(*this, sampleChooser,
                                   [safe, pad](const juce::Array<juce::File>& files)
                                   {
                                       if (safe != nullptr)
                                           safe->loadFilesAt(pad, files);
                                   });
            break;
        }
        case PadMenus::importFromHere:
            importFolder(pad, {});
            break;
        case PadMenus::clearPad:
            pads.clearPad(pad);
            break;
        case PadMenus::autoTrim:
            pads.autoTrim(pad);
            break;
        case PadMenus::renameFile:
            askRename(pad);
            break;
        case PadMenus::midiLearn:
            startMidiLearn(pad);
            break;
        case PadMenus::keyLearn:
            startKeyLearn(pad);
            break;
        case PadMenus::openEditor:
            if (onOpenEditor)
                onOpenEditor();
            // Returns instead of breaking, so opening the editor skips the refresh below.
            return;
        default:
            // Results without a case above are passed to PadMenus together with the pads they act
            // on.
            PadMenus::applyPadMenuResult(pads, pad, result);
            break;
    }
    // For a sample load, an import or a rename this runs while the user is still choosing; those
    // flows refresh again through their own callbacks once they have changed something.
    refresh();
}

juce::PopupMenu PadDock::buildSourceMenu() const
{
    juce::PopupMenu menu;
    const auto sources = pads.recordSources();
    // Source ids are shifted up by one so that source 0 gives menu id 1 and cannot be mistaken for
    // a dismissed menu. The stored choice uses the same shifted number, which is why the tick
    // compares it with id + 1.
    for (const auto& source : sources)
        menu.addItem(source.id + 1, source.label, true, pads.getRecordSourceChoice() == source.id + 1);
    if (sources.empty())
        menu.addItem(-1, Lang::tr("(no channel or bus to record)"), false);
    return menu;
}

void PadDock::showSourceMenu(bool startWhenChosen)
{
    Weak safe(this);
    buildSourceMenu().showMenuAsync(PadMenus::bigMenuOptions().withTargetComponent(&sourceButton),
                                    [safe, startWhenChosen](int result)
                                    {
                                        if (safe != nullptr)
                                            safe->handleSourceMenuResult(result, startWhenChosen);
                                    });
}

// The result is stored still shifted by one, as buildSourceMenu expects when it sets the tick.
// Recording starts after the choice is stored, so it begins with the new source already set.
void PadDock::handleSourceMenuResult(int result, bool startWhenChosen)
{
    if (result <= 0)
        return;
    pads.setRecordSourceChoice(result);
    A11y::announce(*this, Lang::tr("Record source chosen"), false);
    if (startWhenChosen)
        startRecording();
}
