/*
 * Takes the user from choosing folders to samples on the pads, in a chain of asynchronous steps.
 * chooseFolder passes the chosen directories to showDialog, which starts a background listing; its
 * callback opens a window around Body, and Import hands the plan read from Body to importSlots.
 * Listing and import both run through the one object from pads.folderImport(), and a start it
 * turns down ends in the busy notice. Up to the import, a step stops when the parent it was given
 * has been deleted in the meantime. The caller's done hook travels through the whole chain and
 * runs after an import that was not cancelled.
 */
#include "pads/ui/PadImportDialog.h"

#include "app/A11y.h"
#include "app/DialogUtil.h"
#include "app/ImportProgress.h"
#include "app/Lang.h"
#include "pads/SamplePads.h"
#include "platform/StandardFolders.h"

namespace
{
constexpr int optionGroup = 7301;

juce::String busyText()
{
    return Lang::tr("The sample pads are still loading. Import the folder when they are done.");
}

// Returns at once, since the box is shown asynchronously; the null callback means that nothing
// waits for the answer.
void notice(juce::Component* over, const juce::String& message)
{
    DialogUtil::showAsync(juce::MessageBoxOptions()
                              .withIconType(juce::MessageBoxIconType::InfoIcon)
                              .withTitle(Lang::tr("Import folder to pads"))
                              .withMessage(message)
                              .withButton(Lang::tr("OK"))
                              .withAssociatedComponent(over),
                          nullptr);
}
} // namespace

namespace PadImport
{
// Copies both file lists, because the listing is only lent for the call, while the subfolder
// toggle switches between the two for as long as the dialog is open.
Body::Body(SamplePads& model, const PadFolderImport::Listing& listing, int first)
    : pads(model), filesFlat(listing.flat), filesDeep(listing.deep)
{
    startLabel.setText(Lang::tr("Start at:"), juce::dontSendNotification);
    summaryLabel.setJustificationType(juce::Justification::topLeft);
    summaryLabel.setFont(juce::Font(14.0f));
    // Item ids are the pad index plus 1, since a JUCE combo box keeps id 0 for "nothing selected";
    // firstPad() takes the 1 off again. Index 17 reads "Bank B, pad 2" (17 / 16 = 1, 17 % 16 + 1 =
    // 2) and has id 18.
    for (int i = 0; i < SamplePads::numPads; ++i)
        startBox.addItem(Lang::tr("Bank ") + juce::String::charToString((juce::juce_wchar)('A' + i / 16)) +
                             Lang::tr(", pad ") + juce::String(i % 16 + 1),
                         i + 1);
    // A start pad out of range lands on the nearest end of the list, so firstPad() begins with a
    // real pad index.
    startBox.setSelectedId(juce::jlimit(0, SamplePads::numPads - 1, first) + 1, juce::dontSendNotification);
    startBox.setTitle(Lang::tr("Start at:"));
    startBox.setTooltip(Lang::tr("The pad the first file goes to"));
    startBox.onChange = [this] { updateSummary(); };

    struct Toggle
    {
        juce::ToggleButton& button;
        const char* text;
        const char* tooltip;
        bool on;
    };
    // The entries refer to the member buttons, so the loop below sets up the real toggles. The
    // texts stay untranslated here and pass through Lang::tr in the loop.
    const Toggle toggles[] = {
        {fillEmpty, "Fill empty pads only", "Pads that already have a sample are skipped", true},
        {replace, "Replace the pads from the start pad",
         "The samples on these pads are replaced; colour, MIDI and key stay", false},
        {continueBanks, "Continue into the next banks", "Off: only the bank of the start pad", true},
        {subfolders, "Include subfolders", "Also the files in the folders inside this folder", true},
    };
    for (const auto& t : toggles)
    {
        t.button.setButtonText(Lang::tr(t.text));
        t.button.setTooltip(Lang::tr(t.tooltip));
        t.button.setToggleState(t.on, juce::dontSendNotification);
        // Captures this and not t: the table is a local of the constructor and is gone by the time
        // of a click.
        t.button.onClick = [this] { updateSummary(); };
        addAndMakeVisible(t.button);
    }
    // The shared non-zero id makes the two exclusive, and clicking the one that is on leaves it
    // on. That is why slots() can read replace alone: off means that empty pads are filled.
    fillEmpty.setRadioGroupId(optionGroup);
    replace.setRadioGroupId(optionGroup);
    for (juce::Component* c : std::initializer_list<juce::Component*>{&startLabel, &startBox, &summaryLabel})
        addAndMakeVisible(*c);
    // The rows in resized() take 30 + 6 + 4 * 28 + 8 = 156 of the 222 pixels, which leaves 66 for
    // the summary. A further toggle needs 28 more here, or the summary shrinks.
    setSize(440, 222);
    // Comes last because the plan is read from the start box and the toggles, which must have
    // their first values by now.
    updateSummary();
}

const juce::Array<juce::File>& Body::files() const noexcept
{
    // The reference points to a member and is good for as long as this Body; a later toggle click
    // does not change the list already returned, only which one the next call gives.
    return subfolders.getToggleState() ? filesDeep : filesFlat;
}

std::vector<Slot> Body::slots() const
{
    // Plans afresh on each call from the settings and the pads as they are now, so a pad that got
    // a sample while the dialog was open counts as occupied. The planner gets the number of files,
    // not the files.
    return planSlots(files().size(), firstPad(), replace.getToggleState(), continueBanks.getToggleState(),
                     [this](int p) { return pads.pad(p).sample.load() != nullptr; });
}

void Body::updateSummary()
{
    const auto text = summaryText(slots(), files().size(), [](const juce::String& s) { return Lang::tr(s); });
    summaryLabel.setText(text, juce::dontSendNotification);
    // Speaks the new plan on each change of a setting, as the label changes without taking the
    // focus; empty text is not announced.
    if (A11y::screenReaderActive() && text.isNotEmpty())
        A11y::announce(*this, text, false);
}

void Body::resized()
{
    // Rows are cut from the top and limited to the height left. At a height of 100 the start row
    // and gap take 36, two toggles 28 each, the third gets the last 8, and the fourth and the
    // summary get 0.
    auto area = getLocalBounds();
    auto row = area.removeFromTop(juce::jmin(area.getHeight(), 30));
    startLabel.setBounds(row.removeFromLeft(juce::jmin(row.getWidth(), 90)));
    startBox.setBounds(row);
    area.removeFromTop(juce::jmin(area.getHeight(), 6));
    for (auto* t : {&fillEmpty, &replace, &continueBanks, &subfolders})
    {
        auto line = area.removeFromTop(juce::jmin(area.getHeight(), 28));
        // Toggles begin at 86, close to the start box at 90, and get width 0 instead of a negative
        // one when the body is narrower than that.
        t->setBounds(86, line.getY(), juce::jmax(0, getWidth() - 86), line.getHeight());
    }
    area.removeFromTop(juce::jmin(area.getHeight(), 8));
    summaryLabel.setBounds(area);
}

void chooseFolder(std::unique_ptr<juce::FileChooser>& holder, SamplePads& pads, int firstPad,
                  juce::Component* parent, std::function<void(int)> done)
{
    const auto music = StandardFolders::music();
    // The caller's holder keeps the chooser alive after this returns: JUCE needs the object until
    // its callback has run. Storing a new one destroys a chooser still held from an earlier call.
    holder = std::make_unique<juce::FileChooser>(Lang::tr("Import a folder to the pads"),
                                                 music.isDirectory() ? music : juce::File());
    juce::Component::SafePointer<juce::Component> safe(parent);
    // A SafePointer is null both when no parent was given and when the parent was deleted. This
    // flag tells the two apart: without a parent the chain goes on, with a deleted one it ends.
    const bool hadParent = parent != nullptr;
    holder->launchAsync(juce::FileBrowserComponent::openMode |
                            juce::FileBrowserComponent::canSelectDirectories |
                            juce::FileBrowserComponent::canSelectMultipleItems,
                        [safe, hadParent, &pads, firstPad, done](const juce::FileChooser& chooser)
                        {
                            juce::Array<juce::File> folders;
                            // A cancelled chooser has no results, so the list stays empty and
                            // nothing follows. Results that are not directories are dropped.
                            for (const auto& f : chooser.getResults())
                                if (f.isDirectory())
                                    folders.add(f);
                            if ((hadParent && safe == nullptr) || folders.isEmpty())
                                return;
                            showDialog(pads, folders, firstPad, safe.getComponent(), done);
                        });
}

namespace
{
/** The box of a task's progress, deleted when the task's end is told. */
using ProgressBox = std::shared_ptr<std::unique_ptr<ImportProgress>>;

// To be called once the task has started, as the window is built on its backgroundTask(). A parent
// that is not showing is replaced by null.
void showProgress(const ProgressBox& box, const juce::String& message, const juce::String& name,
                  PadFolderImport& import, juce::Component* over)
{
    *box =
        std::make_unique<ImportProgress>(Lang::tr("Import folder to pads"), message, import.backgroundTask(),
                                         over != nullptr && over->isShowing() ? over : nullptr);
    (*box)->setName(name);
}

void importSlots(SamplePads& pads, const juce::Array<juce::File>& files, const std::vector<Slot>& slots,
                 int firstPad, juce::Component* parent, std::function<void(int)> done)
{
    auto& import = pads.folderImport();
    // The end callback is handed over before the progress window exists. Both sides therefore
    // share this outer pointer: showProgress fills it, and the callback empties it to close the
    // window.
    auto box = std::make_shared<std::unique_ptr<ImportProgress>>();
    // Counts placements and not files, so files the plan gave no pad are not reported as
    // unreadable. It is kept as a number because slots is only borrowed for this call.
    const int planned = (int) slots.size();
    const juce::Component::SafePointer<juce::Component> from(parent);
    const bool started =
        import.start(files, slots,
                     [box, from, planned, firstPad, done](int loaded, bool cancelled)
                     {
                         // Closes the progress window first, so it is gone on cancel too and
                         // before a notice appears.
                         box->reset();
                         if (cancelled)
                             return;
                         if (from != nullptr)
                             A11y::announce(*from.getComponent(),
                                            juce::String(loaded) + Lang::tr(" pads imported."), false);
                         // Runs even when the parent is gone or some files failed. With 12 planned
                         // and 10 loaded, "10 pads imported." is announced, done gets the first
                         // pad, and then the notice reports 2 files.
                         if (done)
                             done(firstPad);
                         if (loaded < planned)
                             notice(from.getComponent(),
                                    juce::String(planned - loaded) + Lang::tr(" file(s) could not be read."));
                     });
    if (started)
        showProgress(box, Lang::tr("Importing ") + juce::String(planned) + Lang::tr(" samples"),
                     "Importing samples", import, parent);
    else
        notice(parent, busyText());
}

void showListed(SamplePads& pads, const juce::String& name, const PadFolderImport::Listing& listing,
                int firstPad, juce::Component* parent, std::function<void(int)> done)
{
    // Counts the list with subfolders, so a folder whose samples all lie deeper still opens the
    // dialog, where the subfolder toggle starts switched on.
    const int count = listing.deep.size();
    if (count == 0)
    {
        notice(parent, name + Lang::tr(": no audio files."));
        return;
    }
    // AlertWindow does not own a custom component. The modal callback below holds a share of the
    // body, which keeps it alive until the answer has been handled.
    auto body = std::make_shared<Body>(pads, listing, firstPad);
    auto* window = new juce::AlertWindow(Lang::tr("Import folder to pads"),
                                         name + ": " + juce::String(count) + Lang::tr(" audio files"),
                                         juce::MessageBoxIconType::NoIcon, parent);
    window->addCustomComponent(body.get());
    if (parent != nullptr)
        A11y::announceThrough(*window, *parent);
    window->addButton(Lang::tr("Cancel"), 0, juce::KeyPress(juce::KeyPress::escapeKey));
    window->addButton(Lang::tr("Import"), 1, juce::KeyPress(juce::KeyPress::returnKey));
    DialogUtil::placeNearMouseSoon(*window);
    juce::Component::SafePointer<juce::AlertWindow> safe(window);
    // The last argument, true, has JUCE delete the window when it is dismissed, which is why it is
    // held by a raw pointer here.
    window->enterModalState(true,
                            juce::ModalCallbackFunction::create(
                                [safe, from = juce::Component::SafePointer<juce::Component>(parent),
                                 hadParent = parent != nullptr, body, &pads, done](int result)
                                {
                                    // Import and the Return key give 1; Cancel and Escape give 0.
                                    if (result != 1 || safe == nullptr || (hadParent && from == nullptr))
                                        return;
                                    // Files, slots and first pad are read together at the moment
                                    // of the answer, so the slots match the file list they were
                                    // planned for.
                                    importSlots(pads, body->files(), body->slots(), body->firstPad(),
                                                from.getComponent(), done);
                                }),
                            true);
}
} // namespace

void showDialog(SamplePads& pads, const juce::Array<juce::File>& folders, int firstPad,
                juce::Component* parent, std::function<void(int)> done)
{
    if (folders.isEmpty())
        return;
    // One folder appears by its name in quotes, several as a count such as "3 folders". The text
    // is used in the progress message and in the dialog or notice after it.
    const auto name = folders.size() == 1 ? "\"" + folders.getFirst().getFileName() + "\""
                                          : juce::String(folders.size()) + Lang::tr(" folders");
    auto& import = pads.folderImport();
    auto box = std::make_shared<std::unique_ptr<ImportProgress>>();
    const juce::Component::SafePointer<juce::Component> from(parent);
    const bool hadParent = parent != nullptr;
    const bool started = import.list(folders,
                                     [box, from, hadParent, &pads, name, firstPad,
                                      done](const PadFolderImport::Listing& listing, bool cancelled)
                                     {
                                         box->reset();
                                         if (cancelled || (hadParent && from == nullptr))
                                             return;
                                         showListed(pads, name, listing, firstPad, from.getComponent(), done);
                                     });
    if (started)
        showProgress(box, Lang::tr("Looking for samples in ") + name, "Reading folders", import, parent);
    else
        notice(parent, busyText());
}
} // namespace PadImport
