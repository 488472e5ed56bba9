#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class CommandRegistry;
class SamplePads;

/** The menus of one pad and of the stop control, and the key learn rules that the grid and the listing
    share.
    Thread: message */
namespace PadMenus
{
/** Item ids of the per-pad menu. */
enum Item
{
    loadSample = 1,
    clearPad = 2,
    removeNote = 3,
    removeCc = 4,
    autoTrim = 5,
    renameFile = 6,
    midiLearn = 7,
    keyLearn = 8,
    clearKey = 9,
    importFromHere = 10,
    colourDefault = 20,
    colourFirst = 21,
    openEditor = 30
};

/** The names of the eight pad colours, in palette order. */
juce::StringArray colourNames();

/** Options of a touch-sized pop-up menu (items 30 px high). */
juce::PopupMenu::Options bigMenuOptions();

/** The per-pad menu; the listing's has "Open the pad editor" at its end. */
juce::PopupMenu buildPadMenu(const SamplePads& pads, int pad, bool forListing);
/** The colour, note, CC and key items of that menu; true when the result was one of them. */
bool applyPadMenuResult(SamplePads& pads, int pad, int result);

/** The header of the stop control's learn menu: "Stop all pads: Note C3, CC 20". */
juce::String stopLearnHeader(const SamplePads& pads);
/** With the window's key commands, the general learn items follow; without, they are left out. */
juce::PopupMenu buildStopLearnMenu(const SamplePads& pads, const CommandRegistry* commands);
/** Carries out a choice of that menu; unknown results do nothing. */
void handleStopLearnResult(SamplePads& pads, CommandRegistry* commands, int result);
enum class KeyLearnOutcome
{
    cancelled,
    cleared,
    stored,
    refused
};
/** The key learn rules for a pad: Escape cancels, Backspace or Delete clears, a key a command uses is
    refused, any other key moves to this pad (letters upper case, modifiers not stored). The commands are
    those of the pad view's window; without a window no command holds a key. */
KeyLearnOutcome takeLearnKey(SamplePads& pads, const CommandRegistry* commands, int pad,
                             const juce::KeyPress& key);
} // namespace PadMenus

/** The stop control's learn menu at the pop-up point. Thread: message */
void showStopLearnMenu(SamplePads& pads, CommandRegistry* commands);
/** True (and the user told) when a key command uses the key; false when it may become a pad key.
    Thread: message */
bool padKeyConflict(const CommandRegistry* commands, int keyCode);
