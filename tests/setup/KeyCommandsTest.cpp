#include "setup/KeyCommands.h"

#include <gtest/gtest.h>

TEST(KeyCommands, KeyPressTextNamesModifiersInAFixedOrderThenTheKey)
{
    using juce::KeyPress;
    using juce::ModifierKeys;
    const int ctrl = ModifierKeys::ctrlModifier, alt = ModifierKeys::altModifier,
              shift = ModifierKeys::shiftModifier;

    const std::pair<KeyPress, const char*> cases[] = {
        {KeyPress('s', ModifierKeys(shift | ctrl), 0), "Ctrl+Shift+S"},
        {KeyPress('a', ModifierKeys(alt | shift | ctrl), 0), "Ctrl+Alt+Shift+A"},
        {KeyPress(KeyPress::returnKey), "Enter"},
        {KeyPress(KeyPress::F5Key, ModifierKeys(alt), 0), "Alt+F5"},
        {KeyPress(KeyPress::F24Key), "F24"},
        {KeyPress(KeyPress::spaceKey, ModifierKeys(ctrl), 0), "Ctrl+Space"},
        {KeyPress(KeyPress::pageDownKey), "PgDn"},
        {KeyPress(KeyPress::escapeKey), "Esc"},
        {KeyPress(KeyPress::deleteKey), "Del"},
        {KeyPress(KeyPress::backspaceKey), "Backspace"},
        {KeyPress(KeyPress::leftKey, ModifierKeys(shift), 0), "Shift+Left"},
        {KeyPress('/'), "/"},
        {KeyPress('~'), "~"},
        {KeyPress(0), ""},
        {KeyPress(0, ModifierKeys(ctrl), 0), ""},
    };
    for (const auto& [key, expected] : cases)
        EXPECT_EQ(KeyCommands::keyPressText(key), expected) << expected;
}

TEST(KeyCommands, KeyPressTextOfOtherKeysUsesTheFrameworkNameWithACapital)
{
    const auto text = KeyCommands::keyPressText(juce::KeyPress(juce::KeyPress::numberPad5));
    const auto framework = juce::KeyPress(juce::KeyPress::numberPad5).getTextDescription();
    ASSERT_TRUE(framework.isNotEmpty());
    EXPECT_EQ(text.substring(1), framework.substring(1));
    EXPECT_EQ(text.substring(0, 1), framework.substring(0, 1).toUpperCase());
}
