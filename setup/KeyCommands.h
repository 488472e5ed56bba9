#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <map>
#include <utility>
#include <vector>

class CommandRegistry;

/** The program's keyboard commands: the table of named commands with their default keys, the keys the
    user changed, and the sample-pad and learned keys that their owners answer for. The user's keys and
    the owners are those of the session's registry (CommandRegistry) that each call is given.

    Key texts are the framework's key descriptions ("command + shift + S", "cursor left"); texts shown
    to the user come from keyPressText.

    Thread: message
*/
namespace KeyCommands
{
/** One row of the command table. The texts stay valid for the rest of the run. */
struct Command
{
    juce::String id, category, description, defaultKey;
};

/** A key learned for a control, as the main window reports it. */
struct Learned
{
    juce::String target, name, key;
};
/** The order of the learned keys in the table: by readable label, in natural text order. */
bool learnedBefore(const Learned& a, const Learned& b);

/** The display text of a key press, PC style: "Ctrl+", "Alt+", "Shift+" (always in this order), then
    the key's name ("Enter", "PgUp", "F5", "S" ...). Empty for a key press without a key. */
juce::String keyPressText(const juce::KeyPress& key);

/** The 54 fixed rows. */
const std::vector<Command>& builtInCommands();
/** Every row: the fixed ones, the window rows, the 64 pad rows, the channel, slot and master rows. */
const std::vector<Command>& allCommands();
/** The row with that id, or null. */
const Command* findCommand(const juce::String& id);
/** The row's default key text; empty when no row has that id. */
juce::String defaultKeyFor(const juce::String& id);
/** The key text the command has now: pad keys and learned keys as their owners in the registry give
    them, else the user's key (an empty one included), else the default. */
juce::String keyTextFor(const CommandRegistry& registry, const juce::String& id);
/** Changes a command's key; saves nothing. A user key equal to the default is dropped. */
void setKey(CommandRegistry& registry, const juce::String& id, const juce::String& keyText);
/** The command a key press triggers: a pad key before every command, else the first matching row;
    empty when none. Learned keys are never returned. */
juce::String commandForKey(const CommandRegistry& registry, const juce::KeyPress& key);
/** True when another command, pad or learned key has the same key as this command. */
bool hasConflict(const CommandRegistry& registry, const juce::String& id);
/** The key code and modifier bits every key comparison uses: Ctrl + control characters, Backspace,
    the characters that Alt and Shift make of '0', '=' and '-', and letter case are folded. */
std::pair<int, int> normaliseKey(const juce::KeyPress& key);
/** Whether two keys are the same under normaliseKey; a key text that is empty never matches. */
bool sameKey(const juce::KeyPress& key, const juce::String& keyText);
/** The pad index of a "pad." id (its number minus 1); -1 without digits. */
int padIndexOf(const juce::String& id);
/** The learn target of a "learn:" id. */
juce::String learnedTargetOf(const juce::String& id);
/** The user's keys, only those that differ from the default; an empty text removes a default key. */
std::map<juce::String, juce::String>& userKeys(CommandRegistry& registry);
/** The user's keys as a one-line JSON object {command id: key text}, the setting "keyCommands". */
juce::String toJson(const CommandRegistry& registry);

} // namespace KeyCommands
