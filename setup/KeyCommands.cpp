#include "setup/KeyCommands.h"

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

    if (const auto name = namedKey(code); name.isNotEmpty())
        return text + name;

    if (code >= 33 && code <= 126)
        return text + juce::String::charToString((juce::juce_wchar) code).toUpperCase();

    if (const int f = functionKeyNumber(code); f > 0)
        return text + "F" + juce::String(f);

    const auto bare = juce::KeyPress(code).getTextDescription();
    return text + bare.substring(0, 1).toUpperCase() + bare.substring(1);
}
