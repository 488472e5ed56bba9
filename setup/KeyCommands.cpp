/*
 * Answers which command a key press triggers and which key a command has now. Two tables are built
 * once on first use and stay fixed; what the user changed lives in the registry that each call
 * receives. keyTextFor() settles the key in force for an id, by the prefixes "pad." and "learn:"
 * or else by user key before default. To match keys, commandForKey(), hasConflict() and sameKey()
 * fold both sides through normaliseKey() to a code and modifier bits, so they agree on what counts
 * as the same key.
 */
#include "setup/KeyCommands.h"

#include "app/Lang.h"
#include "setup/CommandRegistry.h"

#include <utility>

namespace
{
juce::String namedKey(int keyCode)
{
    // The framework's key codes are run-time values on some systems, so the table is built on first use.
    static const std::pair<int, const char*> names[] = {
        {juce::KeyPress::leftKey, "Left"},
        {juce::KeyPress::rightKey, "Right"},
        {juce::KeyPress::upKey, "Up"},
        {juce::KeyPress::downKey, "Down"},
        {juce::KeyPress::escapeKey, "Esc"},
        {juce::KeyPress::deleteKey, "Del"},
        {juce::KeyPress::backspaceKey, "Backspace"},
        {juce::KeyPress::returnKey, "Enter"},
        {juce::KeyPress::spaceKey, "Space"},
        {juce::KeyPress::tabKey, "Tab"},
        {juce::KeyPress::homeKey, "Home"},
        {juce::KeyPress::endKey, "End"},
        {juce::KeyPress::pageUpKey, "PgUp"},
        {juce::KeyPress::pageDownKey, "PgDn"},
        {juce::KeyPress::insertKey, "Ins"},
    };
    for (const auto& [code, name] : names)
        if (code == keyCode)
            return name;
    return {};
}

// The array runs from F1 to F24 in order, so index 4 gives 5 for F5; 0 means the code is no
// function key.
int functionKeyNumber(int keyCode)
{
    static const int keys[] = {
        juce::KeyPress::F1Key,  juce::KeyPress::F2Key,  juce::KeyPress::F3Key,  juce::KeyPress::F4Key,
        juce::KeyPress::F5Key,  juce::KeyPress::F6Key,  juce::KeyPress::F7Key,  juce::KeyPress::F8Key,
        juce::KeyPress::F9Key,  juce::KeyPress::F10Key, juce::KeyPress::F11Key, juce::KeyPress::F12Key,
        juce::KeyPress::F13Key, juce::KeyPress::F14Key, juce::KeyPress::F15Key, juce::KeyPress::F16Key,
        juce::KeyPress::F17Key, juce::KeyPress::F18Key, juce::KeyPress::F19Key, juce::KeyPress::F20Key,
        juce::KeyPress::F21Key, juce::KeyPress::F22Key, juce::KeyPress::F23Key, juce::KeyPress::F24Key,
    };
    for (int i = 0; i < (int) std::size(keys); ++i)
        if (keys[i] == keyCode)
            return i + 1;
    return 0;
}
} // namespace

juce::String KeyCommands::keyPressText(const juce::KeyPress& key)
{
    const int code = key.getKeyCode();
    if (code == 0)
        return {};

    const auto mods = key.getModifiers();
    juce::String text;
    if (mods.isCtrlDown())
        text << "Ctrl+";
    if (mods.isAltDown())
        text << "Alt+";
    if (mods.isShiftDown())
        text << "Shift+";

    // Named keys come before the character range below, which starts at 33 because Space, code 32,
    // already has its name here.
    if (const auto name = namedKey(code); name.isNotEmpty())
        return text + name;

    // Printable ASCII shows as its capital: code 's' or 'S' with Ctrl gives "Ctrl+S".
    if (code >= 33 && code <= 126)
        return text + juce::String::charToString((juce::juce_wchar) code).toUpperCase();

    if (const int f = functionKeyNumber(code); f > 0)
        return text + "F" + juce::String(f);

    // Other keys take the framework's own description, asked for without modifiers because text
    // already holds them: "numpad 5" with Ctrl becomes "Ctrl+Numpad 5".
    const auto bare = juce::KeyPress(code).getTextDescription();
    return text + bare.substring(0, 1).toUpperCase() + bare.substring(1);
}

namespace
{
using KeyCommands::Command;

// The row order counts: when several commands share a key, commandForKey() takes the first
// matching row unless a pad has the key too. In the key texts "command" stands for the Ctrl bit on
// Windows and Linux, and an empty text means no default key.
std::vector<Command> makeBuiltIns()
{
    std::vector<Command> rows = {
        {"file.new", "File", "New Project", "command + N"},
        {"file.open", "File", "Open Project", "command + O"},
        {"file.save", "File", "Save", "command + S"},
        {"file.saveAs", "File", "Save As", "command + shift + S"},
        {"file.quit", "File", "Quit", "command + Q"},
        {"edit.undo", "Edit", "Undo (mixer, or the Player songs)", "command + Z"},
        {"edit.redo", "Edit", "Redo (mixer, or the Player songs)", "command + shift + Z"},
        {"edit.redo2", "Edit", "Redo (alternative)", "command + Y"},
        {"edit.copy", "Edit", "Copy Channel", "command + C"},
        {"edit.cut", "Edit", "Cut Channel", "command + X"},
        {"edit.paste", "Edit", "Paste Channel", "command + V"},
        {"edit.selectAll", "Edit", "Select All (channels, or the Player songs)", "command + A"},
        {"edit.find", "Edit", "Find Channel", "command + F"},
        {"view.channels", "Mixer", "Channels Sidebar (show / hide)", "command + shift + L"},
        {"view.uiZoomIn", "Window", "UI Zoom In (the whole app)", "command + shift + ="},
        {"view.uiZoomOut", "Window", "UI Zoom Out (the whole app)", "command + shift + -"},
        {"view.uiZoomReset", "Window", "UI Zoom 100 %", "command + shift + 0"},
        {"edit.delete", "Edit", "Delete Selected Channel (in the Player: Remove the song)", "delete"},
        {"edit.deselect", "Edit", "Deselect Channels", "escape"},
        {"mixer.prev", "Mixer", "Select Previous Channel", "cursor left"},
        {"mixer.next", "Mixer", "Select Next Channel", "cursor right"},
        {"mixer.extPrev", "Mixer", "Extend Selection to the Left", "shift + cursor left"},
        {"mixer.extNext", "Mixer", "Extend Selection to the Right", "shift + cursor right"},
        {"mixer.presetPrev", "Mixer", "Previous Preset (selected)", "command + cursor left"},
        {"mixer.presetNext", "Mixer", "Next Preset (selected)", "command + cursor right"},
        {"mixer.zoomIn", "Mixer", "Strip Zoom In", "command + ="},
        {"mixer.zoomOut", "Mixer", "Strip Zoom Out", "command + -"},
        {"mixer.zoomReset", "Mixer", "Strip Zoom Default", "command + 0"},
        {"mixer.zoomMin", "Mixer", "Strip Zoom Smallest", "command + alt + -"},
        {"mixer.zoomMax", "Mixer", "Strip Zoom Largest", "command + alt + ="},
        {"mixer.focusZoom", "Mixer", "Focused Channel Zoom (on / off)", "Z"},
        {"mixer.focusWider", "Mixer", "Focused Zoom Wider", "shift + ="},
        {"mixer.focusNarrower", "Mixer", "Focused Zoom Narrower", "shift + -"},
        {"tempo.tap", "Tempo", "Tap Tempo", "/"},
        {"scene.next", "Scenes", "Next Scene", ""},
        {"scene.prev", "Scenes", "Previous Scene", ""},
        {"scene.store", "Scenes", "Store Scene", ""},
        {"window.pads", "Window", "Sample Pads", ""},
        {"window.hardware", "Window", "Hardware", ""},
        {"window.keys", "Window", "Key Commands", ""},
        {"window.recorder", "Window", "Media", ""},
    };
    // The 41 rows above, 8 window sets and 5 media rows make the 54 fixed rows.
    for (int n = 1; n <= 8; ++n)
        rows.push_back({"windowset." + juce::String(n), "Window", "Window Set " + juce::String(n), ""});
    rows.push_back({"media.retroToggle", "Media", "Retrospective Record (on / off)", ""});
    rows.push_back({"media.retroSave", "Media", "Save the Last 5 Minutes", ""});
    rows.push_back({"media.play", "Media", "Play / Pause", "spacebar"});
    rows.push_back({"media.loop", "Media", "Loop playback (on / off)", ""});
    rows.push_back({"media.shuffle", "Media", "Shuffle (on / off)", ""});
    return rows;
}

std::vector<Command> makeAllCommands()
{
    auto rows = makeBuiltIns();
    const auto add = [&rows](const juce::String& id, const char* category, const juce::String& description,
                             const char* key = "") {
        rows.push_back({id, category, description, key});
    };

    add("window.meters", "Window", "Meter Strip");
    add("window.meterPin", "Window", "Meter Strip: Pin to Bottom");
    add("window.visualiser", "Window", "Visualiser");
    // Ids count the pads straight through, while descriptions use a bank letter and a number
    // within 16: i = 17 gives "pad.17" shown as B1, and i = 64 gives D16.
    for (int i = 1; i <= 64; ++i)
    {
        const auto bank = juce::String::charToString((juce::juce_wchar)('A' + (i - 1) / 16));
        add("pad." + juce::String(i), "Sample Pads",
            Lang::tr("Sample Pad ") + bank + juce::String((i - 1) % 16 + 1) + Lang::tr(" (play)"));
    }
    add("channel.moveInserts", "Channel", "Move all Inserts to the next channel");
    add("channel.copyInserts", "Channel", "Copy all Inserts to the next channel");
    add("channel.moveSends", "Channel", "Move all Sends to the next channel");
    add("channel.copySends", "Channel", "Copy all Sends to the next channel");
    add("channel.mute", "Channel", "Mute (selected channels)", "M");
    add("channel.solo", "Channel", "Solo (selected channels)", "S");
    add("channel.safe", "Channel", "Solo Safe (selected channels)");
    add("channel.arm", "Channel", "Record Arm (selected channels)");
    add("channel.phase", "Channel", "Phase Invert (selected channels)");
    add("channel.faderUp", "Channel", "Fader +1 dB (selected channels)");
    add("channel.faderDown", "Channel", "Fader -1 dB (selected channels)");
    add("channel.faderZero", "Channel", "Fader 0 dB (selected channels)");
    add("channel.panLeft", "Channel", "Pan Left (selected channels)");
    add("channel.panRight", "Channel", "Pan Right (selected channels)");
    add("channel.panCentre", "Channel", "Pan Centre (selected channels)");
    add("channel.gainUp", "Channel", "Input Gain +1 dB (selected channels)");
    add("channel.gainDown", "Channel", "Input Gain -1 dB (selected channels)");
    // Each slot number gets four rows whose ids end in it, such as "channel.sendUp2". With these
    // 16 rows and the four master rows the table comes to 158.
    for (int n = 1; n <= 4; ++n)
    {
        const juce::String s(n);
        add("channel.bypass" + s, "Channel",
            Lang::tr("Insert ") + s + Lang::tr(" Bypass (selected channels)"));
        add("channel.sendMute" + s, "Channel", Lang::tr("Send ") + s + Lang::tr(" Mute (selected channels)"));
        add("channel.sendUp" + s, "Channel",
            Lang::tr("Send ") + s + Lang::tr(" Level +1 dB (selected channels)"));
        add("channel.sendDown" + s, "Channel",
            Lang::tr("Send ") + s + Lang::tr(" Level -1 dB (selected channels)"));
    }
    add("master.mute", "Master", "Master Mute");
    add("master.faderUp", "Master", "Master Fader +1 dB");
    add("master.faderDown", "Master", "Master Fader -1 dB");
    add("master.faderZero", "Master", "Master Fader 0 dB");
    return rows;
}

bool isPadId(const juce::String& id)
{
    return id.startsWith("pad.");
}

bool isLearnedId(const juce::String& id)
{
    return id.startsWith("learn:");
}

// Equal texts always give equal pairs, two empty ones included, so callers test for an empty text
// before they compare.
std::pair<int, int> parsedKey(const juce::String& keyText)
{
    return KeyCommands::normaliseKey(juce::KeyPress::createFromDescription(keyText));
}
} // namespace

const std::vector<KeyCommands::Command>& KeyCommands::builtInCommands()
{
    static const auto rows = makeBuiltIns();
    return rows;
}

const std::vector<KeyCommands::Command>& KeyCommands::allCommands()
{
    // Built on the first call and never changed after it, so the texts that went through Lang::tr
    // stay as they were at that moment.
    static const auto rows = makeAllCommands();
    return rows;
}

const KeyCommands::Command* KeyCommands::findCommand(const juce::String& id)
{
    // The pointer leads into the static table and stays good for the rest of the run. Learned ids
    // have no row there and give null.
    for (const auto& row : allCommands())
        if (row.id == id)
            return &row;
    return nullptr;
}

juce::String KeyCommands::defaultKeyFor(const juce::String& id)
{
    const auto* row = findCommand(id);
    return row != nullptr ? row->defaultKey : juce::String();
}

juce::String KeyCommands::keyTextFor(const CommandRegistry& registry, const juce::String& id)
{
    // Pad and learned keys come from the registry's own stores, so an entry for such an id in the
    // user map would have no effect.
    if (isPadId(id))
        return registry.padKey(padIndexOf(id));
    if (isLearnedId(id))
    {
        const auto target = learnedTargetOf(id);
        for (const auto& learned : registry.learnedKeys())
            if (learned.target == target)
                return learned.key;
        return {};
    }
    // The test is for an entry, not for a text: "edit.undo" stored with an empty text has no key,
    // while without an entry it falls back to "command + Z".
    const auto& user = registry.userKeys();
    if (const auto it = user.find(id); it != user.end())
        return it->second;
    return defaultKeyFor(id);
}

void KeyCommands::setKey(CommandRegistry& registry, const juce::String& id, const juce::String& keyText)
{
    if (isPadId(id))
    {
        registry.setPadKey(padIndexOf(id), keyText);
        return;
    }
    if (isLearnedId(id))
    {
        registry.setLearnedKey(learnedTargetOf(id), keyText);
        return;
    }
    // The texts are compared as written, not through normaliseKey(), so another spelling of the
    // default key is stored as a user key. Clearing a command that has a default stores an empty
    // text; clearing one that has none erases its entry.
    if (keyText == defaultKeyFor(id))
        registry.userKeys().erase(id);
    else
        registry.userKeys()[id] = keyText;
}

std::pair<int, int> KeyCommands::normaliseKey(const juce::KeyPress& key)
{
    // Only Shift, Ctrl and Alt take part in the comparison; other flags, such as a held mouse
    // button, would otherwise make equal keys differ.
    const auto mods = key.getModifiers();
    int bits = mods.getRawFlags() & (juce::ModifierKeys::shiftModifier | juce::ModifierKeys::ctrlModifier |
                                     juce::ModifierKeys::altModifier);
    const bool ctrl = mods.isCtrlDown(), alt = mods.isAltDown(), shift = mods.isShiftDown();
    // Ctrl + N may arrive as 14, becomes 78 here and 110 after the case folding, the same as the N
    // of a key text. Codes 8, 9 and 13 are left alone because they are also Backspace, Tab and
    // Enter.
    int code = key.getKeyCode();

    // Windows hands Ctrl + letter over as a control character.
    if (ctrl && code >= 1 && code <= 26 && code != 8 && code != 9 && code != 13)
        code += 64;
    // One code for both keys lets Backspace trigger a command set to "delete", and makes
    // hasConflict() report the two as the same key.
    if (code == juce::KeyPress::backspaceKey)
        code = juce::KeyPress::deleteKey;
    // Alt can turn these keys into other characters, for example '-' into the en dash 0x2013.
    // Without Alt such a character stays itself.
    if (alt)
    {
        if (code == 176 || code == 186)
            code = '0';
        else if (code == 177 || code == 0x2260)
            code = '=';
        else if (code == 0x2013 || code == 0x2014)
            code = '-';
    }
    // Folded only with Shift, as ')' can be a key of its own on some keyboards.
    if (shift && code == ')')
        code = '0';
    // The Shift bit stays unless Alt is down too: Ctrl + Shift with '+' becomes '=' with both bits
    // and matches "view.uiZoomIn", while Ctrl with a plain '+' matches "mixer.zoomIn".
    if (code == '+')
        code = '=';
    else if (code == '_')
        code = '-';
    // Keyboards differ on whether Alt with these keys reports Shift too.
    if (alt && (code == '-' || code == '='))
        bits &= ~juce::ModifierKeys::shiftModifier;
    // 'S' and 's' both end as 115. Codes above 255 are left as they are, because the framework
    // uses large values for special keys and lower-casing is meant for characters.
    if (code >= 1 && code <= 255)
        code = (int) juce::CharacterFunctions::toLowerCase((juce::juce_wchar) code);
    return {code, bits};
}

bool KeyCommands::sameKey(const juce::KeyPress& key, const juce::String& keyText)
{
    return keyText.isNotEmpty() && parsedKey(keyText) == normaliseKey(key);
}

juce::String KeyCommands::commandForKey(const CommandRegistry& registry, const juce::KeyPress& key)
{
    // The press is folded once, while each row's key text is looked up and parsed again, so a
    // changed key counts from the next press on.
    const auto pressed = normaliseKey(key);
    juce::String found;
    for (const auto& row : allCommands())
    {
        const auto text = keyTextFor(registry, row.id);
        if (text.isEmpty() || parsedKey(text) != pressed)
            continue;
        // A pad key wins over every command.
        if (isPadId(row.id))
            return row.id;
        // The first match is only remembered and the search goes on, since the pad rows come after
        // the fixed ones. With pad 3 on Z, "mixer.focusZoom" is found first, yet "pad.3" is
        // returned.
        if (found.isEmpty())
            found = row.id;
    }
    return found;
}

bool KeyCommands::hasConflict(const CommandRegistry& registry, const juce::String& id)
{
    const auto text = keyTextFor(registry, id);
    if (text.isEmpty())
        return false;
    // Pads are rows of the table, so the first loop covers them; learned keys are not, and need
    // the second loop. The command's own id is skipped in both, or it would conflict with itself.
    const auto key = parsedKey(text);
    for (const auto& row : allCommands())
        if (row.id != id)
            if (const auto other = keyTextFor(registry, row.id);
                other.isNotEmpty() && parsedKey(other) == key)
                return true;
    for (const auto& learned : registry.learnedKeys())
        if ("learn:" + learned.target != id && learned.key.isNotEmpty() && parsedKey(learned.key) == key)
            return true;
    return false;
}

int KeyCommands::padIndexOf(const juce::String& id)
{
    // The 4 is the length of "pad.". "pad.17" gives 16, and digits stop at the first other
    // character, so "pad.17x" gives 16 as well.
    const auto digits = id.substring(4).initialSectionContainingOnly("0123456789");
    return (digits.isEmpty() ? 0 : digits.getIntValue()) - 1;
}

juce::String KeyCommands::learnedTargetOf(const juce::String& id)
{
    // The 6 is the length of "learn:". The prefix is not checked here, so callers test the id
    // first.
    return id.substring(6);
}

bool KeyCommands::learnedBefore(const Learned& a, const Learned& b)
{
    // Natural order puts "Send 2" before "Send 10", and case is ignored. Equal names give false
    // both ways, as a sort needs.
    return a.name.compareNatural(b.name, false) < 0;
}

std::map<juce::String, juce::String>& KeyCommands::userKeys(CommandRegistry& registry)
{
    // This is the live map, not a copy: changes made through it skip the rule in setKey() that
    // drops keys equal to the default.
    return registry.userKeys();
}

juce::String KeyCommands::toJson(const CommandRegistry& registry)
{
    auto* object = new juce::DynamicObject();
    // The var takes shared ownership of the new object at once, so it is freed on return. The loop
    // still fills it through the raw pointer.
    const juce::var holder(object);
    // Empty texts are written too, since they record that a default key was removed.
    for (const auto& [id, key] : registry.userKeys())
        object->setProperty(id, key);
    return juce::JSON::toString(holder, true);
}
