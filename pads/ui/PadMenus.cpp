/*
 * Builds the menu of a pad and the one for stopping all pads, applies their results to the model,
 * and takes the key press that becomes a pad's shortcut. The build functions only read the model;
 * the item ids they hand out come back to applyPadMenuResult or handleStopLearnResult, so both
 * ends must agree on the numbers. A learned key passes padKeyConflict before it is stored. The
 * command registry may be null, in which case its menu items, spoken messages and conflict check
 * drop out.
 */
#include "pads/ui/PadMenus.h"

#include "app/A11y.h"
#include "app/DialogUtil.h"
#include "app/Lang.h"
#include "app/TessaroLookAndFeel.h"
#include "pads/SamplePads.h"
#include "pads/ui/PadCell.h"
#include "setup/CommandRegistry.h"
#include "setup/FaderMidi.h"
#include "setup/KeyCommands.h"

namespace
{
// The general learn items are numbered from 100, which keeps them apart from 1 and 2. JUCE reports
// 0 for a menu closed without a choice, so no item may use it.
constexpr int stopLearnItem = 1, stopClearItem = 2, stopGeneralBase = 100;

bool plain(const juce::ModifierKeys& m)
{
    return !m.isShiftDown() && !m.isCtrlDown() && !m.isCommandDown() && !m.isAltDown();
}

// The pads' menus and keys belong to the window whose registry they learn into, which speaks for them.
void say(const CommandRegistry* commands, const juce::String& text, bool urgent)
{
    // Stays silent when there is no registry or the registry has no speaker.
    if (commands != nullptr)
        if (auto* window = commands->speaker())
            A11y::announce(*window, text, urgent);
}
} // namespace

juce::StringArray PadMenus::colourNames()
{
    // The position in this list is the colour number stored in the pad. Reordering would change
    // what saved numbers mean, and the length must match the 8 in applyPadMenuResult.
    return {"Red", "Orange", "Yellow", "Green", "Teal", "Blue", "Purple", "Pink"};
}

juce::PopupMenu::Options PadMenus::bigMenuOptions()
{
    return juce::PopupMenu::Options().withStandardItemHeight(TessaroLookAndFeel::bigMenuItemHeight());
}

juce::PopupMenu PadMenus::buildPadMenu(const SamplePads& pads, int pad, bool forListing)
{
    // Note and CC use negative values for "none", because 0 is a valid MIDI number for both; the
    // key uses 0 instead. The remove items are enabled by these same tests.
    const auto& p = pads.pad(pad);
    const bool loaded = p.sample.load() != nullptr;
    juce::PopupMenu menu;
    menu.addItem(loadSample, Lang::tr("Load sample"));
    menu.addItem(importFromHere, Lang::tr("Import Folder from Here"));
    menu.addItem(clearPad, Lang::tr("Clear pad"), loaded);
    menu.addItem(autoTrim, Lang::tr("Auto trim start / end"), loaded);
    menu.addItem(renameFile, Lang::tr("Rename sample file"), loaded);
    menu.addSeparator();
    menu.addItem(midiLearn, Lang::tr("MIDI Learn"));
    menu.addItem(keyLearn, Lang::tr("Key Learn"));
    menu.addItem(removeNote, Lang::tr("Remove note"), p.note.load() >= 0);
    menu.addItem(removeCc, Lang::tr("Remove CC"), p.cc.load() >= 0);
    menu.addItem(clearKey, Lang::tr("Clear Key Shortcut"), p.key != 0);
    menu.addSeparator();
    juce::PopupMenu colours;
    // A negative colour stands for the default, so exactly this entry is ticked then and none of
    // the named ones.
    colours.addItem(colourDefault, Lang::tr("Default"), true, p.colour < 0);
    const auto names = colourNames();
    for (int c = 0; c < names.size(); ++c)
    {
        // Built as an Item because the entry needs its own text colour and a tick besides the
        // name.
        juce::PopupMenu::Item item(names[c]);
        item.itemID = colourFirst + c;
        item.colour = padColour(c);
        item.isTicked = p.colour == c;
        colours.addItem(item);
    }
    menu.addSubMenu(Lang::tr("Color"), colours);
    if (forListing)
    {
        menu.addSeparator();
        menu.addItem(openEditor, Lang::tr("Open the pad editor"));
    }
    return menu;
}

bool PadMenus::applyPadMenuResult(SamplePads& pads, int pad, int result)
{
    // Settles the results that need nothing but the model. False leaves the result to the caller,
    // as with loading, renaming or the learn items, which need more than a model call. The colour
    // ids form one run: colourFirst + 2 stores 2, and colourDefault stores -1.
    if (result == removeNote)
        pads.setPadNote(pad, -1);
    else if (result == removeCc)
        pads.setPadCc(pad, -1);
    else if (result == clearKey)
        pads.setPadKey(pad, 0);
    else if (result >= colourDefault && result < colourFirst + 8)
        pads.setPadColour(pad, result == colourDefault ? -1 : result - colourFirst);
    else
        return false;
    return true;
}

juce::String PadMenus::stopLearnHeader(const SamplePads& pads)
{
    juce::String assignment;
    // Octaves are counted with middle C as C3. Note 60 together with CC 20 gives "Stop all pads:
    // Note C3, CC 20"; the comma appears only when a note comes before the CC.
    if (const int note = pads.getStopNote(); note >= 0)
        assignment << Lang::tr("Note ") << juce::MidiMessage::getMidiNoteName(note, true, true, 3);
    if (const int cc = pads.getStopCc(); cc >= 0)
        assignment << (assignment.isNotEmpty() ? ", " : "") << "CC " << cc;
    if (assignment.isEmpty())
        assignment = Lang::tr("no MIDI");
    return Lang::tr("Stop all pads") + ": " + assignment;
}

juce::PopupMenu PadMenus::buildStopLearnMenu(const SamplePads& pads, const CommandRegistry* commands)
{
    juce::PopupMenu menu;
    menu.addSectionHeader(stopLearnHeader(pads));
    // The same item starts or cancels learning, and its text follows the current learn target.
    menu.addItem(stopLearnItem, pads.getLearnTarget() == SamplePads::learnStopKey
                                    ? Lang::tr("Cancel MIDI Learn")
                                    : Lang::tr("MIDI Learn (note or CC)"));
    // Enabled if either a note or a CC is set, as choosing it clears both.
    menu.addItem(stopClearItem, Lang::tr("Clear MIDI"), pads.getStopNote() >= 0 || pads.getStopCc() >= 0);
    if (commands != nullptr)
    {
        menu.addSeparator();
        FaderMidi::addLearnItems(*commands, menu, "app/padStop", stopGeneralBase);
    }
    return menu;
}

void PadMenus::handleStopLearnResult(SamplePads& pads, CommandRegistry* commands, int result)
{
    // The general items get the first look, with the same command name and base they were added
    // with. What they do not take falls through to the two pad items.
    if (commands != nullptr &&
        FaderMidi::handleLearnMenuResult(*commands, "app/padStop", result, stopGeneralBase, nullptr))
        return;
    if (result == stopLearnItem)
    {
        // Choosing the item while learning is on switches it off, with no announcement; starting
        // it tells the user what to play.
        if (pads.getLearnTarget() == SamplePads::learnStopKey)
            pads.setLearnTarget(SamplePads::noLearn);
        else
        {
            pads.setLearnTarget(SamplePads::learnStopKey);
            say(commands, Lang::tr("Play a MIDI note or move a CC for Stop all pads"), false);
        }
    }
    else if (result == stopClearItem)
    {
        pads.setStopNote(-1);
        pads.setStopCc(-1);
    }
}

void showStopLearnMenu(SamplePads& pads, CommandRegistry* commands)
{
    // The point is rounded to a target area of one pixel, so the menu opens where the user is.
    const auto point = A11y::popupPoint().roundToInt();
    // The model lives as long as the engine, which outlives every menu of the pad views.
    // So does the window's registry, which outlives the window's menus.
    PadMenus::buildStopLearnMenu(pads, commands)
        .showMenuAsync(PadMenus::bigMenuOptions().withTargetScreenArea({point.x, point.y, 1, 1}),
                       [&pads, commands](int result)
                       { PadMenus::handleStopLearnResult(pads, commands, result); });
}

// True means that the key is taken and the user has been told, so the caller only has to give up.
// Without a registry no key conflicts.
bool padKeyConflict(const CommandRegistry* commands, int keyCode)
{
    if (commands == nullptr)
        return false;
    const auto id = KeyCommands::commandForKey(*commands, juce::KeyPress(keyCode));
    // Commands whose id starts with "pad." do not count as a conflict, since a key held by another
    // pad simply moves.
    if (id.isEmpty() || id.startsWith("pad."))
        return false;
    // The lookup may find no command; the spoken text then says "a command" and the box shows "?".
    const auto* command = KeyCommands::findCommand(id);
    const auto text = command != nullptr ? command->description : juce::String();
    // Spoken as urgent in addition to the box. The box is asynchronous, so the function returns
    // while it is still open.
    say(commands,
        Lang::tr("Shortcut already used by ") + (text.isNotEmpty() ? text : Lang::tr("a command")) +
            Lang::tr(". Choose another key."),
        true);
    DialogUtil::showAsync(juce::MessageBoxOptions()
                              .withIconType(juce::MessageBoxIconType::WarningIcon)
                              .withTitle(Lang::tr("Shortcut already used"))
                              .withMessage(Lang::tr("This key is used by the command \"") +
                                           (text.isNotEmpty() ? text : juce::String("?")) +
                                           Lang::tr("\" (Setup > Key Commands).\nChoose another key."))
                              .withButton(Lang::tr("OK")),
                          nullptr);
    return true;
}

PadMenus::KeyLearnOutcome PadMenus::takeLearnKey(SamplePads& pads, const CommandRegistry* commands, int pad,
                                                 const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();
    int k = key.getKeyCode();
    // Escape, Backspace and Delete steer the learning only without modifiers; with one held they
    // are treated like any other key.
    if (k == juce::KeyPress::escapeKey && plain(mods))
        return KeyLearnOutcome::cancelled;
    if ((k == juce::KeyPress::backspaceKey || k == juce::KeyPress::deleteKey) && plain(mods))
    {
        pads.setPadKey(pad, 0);
        return KeyLearnOutcome::cleared;
    }
    // Letters are stored as capitals, so 'q' (113) becomes 113 - 97 + 65 = 81, 'Q'. This must come
    // before the conflict check so that the key tested is the key stored. Modifiers are not
    // stored: Shift+Q gives plain Q.
    if (k >= 'a' && k <= 'z')
        k = k - 'a' + 'A';
    // On refusal the pad keeps the key it had.
    if (padKeyConflict(commands, k))
        return KeyLearnOutcome::refused;
    // A key belongs to one pad at most: the model moves it.
    pads.setPadKey(pad, k);
    return KeyLearnOutcome::stored;
}
