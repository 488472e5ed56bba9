/*
 * Drives the gold knob, choice row and toggle against an effect built from a parameter table, with
 * no window or message loop. The tests act as the user by setting a value or calling onClick
 * directly, then read the effect back. In the other direction they write the effect and ask the
 * control to refresh. A counter in onChange tells whether a change was reported.
 */
#include "effects/editors/GoldControls.h"
#include "support/TableEffect.h"

#include <gtest/gtest.h>

namespace
{
// The tests address these parameters by position, 0 to 3, so their order matters. Curve starts at
// 1 rather than 0, which lets a test tell a choice's index from the value it writes.
TableEffect goldEffect()
{
    return TableEffect(
        121, "Studio Preamp",
        {{.name = "Drive", .min = 0, .max = 10, .defaultValue = 2, .unit = "dB", .decimals = 1},
         {.name = "Mode", .min = 0, .max = 3, .defaultValue = 0, .step = 1},
         {.name = "Curve", .min = 1, .max = 3, .defaultValue = 1, .step = 1},
         {.name = "Phase", .min = 0, .max = 1, .defaultValue = 0, .step = 1}});
}
} // namespace

TEST(GoldControls, KnobWritesTheEffectWithinTheRangeAndShowsTheValue)
{
    auto effect = goldEffect();
    juce::Component editor;
    goldui::Knob cell(effect, 0, "DRIVE");
    int changes = 0;
    cell.onChange = [&] { ++changes; };
    // The 40 px knob is centred on x = 100, so it starts at 80, and the 90 px labels start at 100
    // - 45 = 55. The name begins one pixel under the knob, 20 + 40 + 1 = 61, and the value 13
    // lower, at 74.
    cell.place(editor, 100, 20, 40);
    EXPECT_EQ(cell.knob.getBounds(), juce::Rectangle<int>(80, 20, 40, 40));
    EXPECT_EQ(cell.nameLabel.getBounds(), juce::Rectangle<int>(55, 61, 90, 13));
    EXPECT_EQ(cell.valueLabel.getBounds(), juce::Rectangle<int>(55, 74, 90, 14));
    EXPECT_EQ(cell.knob.getParentComponent(), &editor);
    EXPECT_EQ(cell.knob.getTitle(), "Drive");
    EXPECT_FALSE(cell.nameLabel.isAccessible());
    EXPECT_EQ(cell.nameLabel.getText(), "DRIVE");

    // The synchronous notification runs the knob's handler before setValue returns, so the effect
    // can be read at once.
    cell.knob.setValue(6.5, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ(effect.getParam(0), 6.5f);
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(cell.valueLabel.getText().contains("6.5")) << cell.valueLabel.getText();

    effect.setParam(0, 3.0f);
    cell.formatValue = [](float v) { return juce::String(v, 2) + " x"; };
    cell.refreshValue();
    EXPECT_DOUBLE_EQ(cell.knob.getValue(), 3.0);
    EXPECT_EQ(cell.valueLabel.getText(), "3.00 x");
    EXPECT_EQ(changes, 1) << "a refresh notifies nobody";
}

TEST(GoldControls, ChoiceButtonsWriteTheirChoiceAndShowTheNearestOne)
{
    auto effect = goldEffect();
    juce::Component parent;
    goldui::ChoiceButtons row;
    int changes = 0;
    row.onChange = [&] { ++changes; };
    goldui::ChoiceButtons::build(row, parent, effect, 1, {"Clean", "Warm", "Hot"}, "Drive character");
    ASSERT_EQ(row.buttons.size(), 3);
    EXPECT_EQ(row.buttons[2]->getTitle(), "Mode Hot");
    EXPECT_EQ(row.buttons[2]->getTooltip(), "Drive character");
    EXPECT_EQ(row.buttons[0]->getParentComponent(), &parent);

    row.buttons[2]->onClick();
    EXPECT_FLOAT_EQ(effect.getParam(1), 2.0f);
    EXPECT_TRUE(row.buttons[2]->getToggleState());
    EXPECT_EQ(changes, 1);

    struct Case
    {
        float value;
        int on; // -1: none
    };
    // Mode reaches 3 but the row has only buttons 0 to 2: 2.6 is nearest to 3, so none lights. A
    // tie goes up, 0.5 to button 1.
    for (const Case c : {Case{1.4f, 1}, Case{0.5f, 1}, Case{2.6f, -1}, Case{0.0f, 0}})
    {
        effect.setParam(1, c.value);
        row.refresh(effect, 1);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(row.buttons[i]->getToggleState(), i == c.on) << c.value << " button " << i;
    }

    goldui::ChoiceButtons offset;
    goldui::ChoiceButtons::build(offset, parent, effect, 2, {"A", "B", "C"}, {});
    offset.buttons[0]->onClick();
    EXPECT_FLOAT_EQ(effect.getParam(2), 1.0f) << "the first choice is the range's minimum";

    // Two gaps of 10 leave 280 for three buttons, 93 each after rounding down, so the starts are
    // 103 apart.
    row.layout({10, 5, 300, 24}, 10);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(row.buttons[i]->getBounds(), juce::Rectangle<int>(10 + 103 * i, 5, 93, 24)) << i;
}

TEST(GoldControls, ToggleSwitchesAtTheMiddleAndWearsTheGoldStyle)
{
    auto effect = goldEffect();
    juce::TextButton button;
    int changes = 0;
    goldui::bindToggle(button, effect, 3, "PHASE", "Flips the polarity", [&] { ++changes; });
    EXPECT_EQ(button.getButtonText(), "PHASE");
    EXPECT_EQ(button.getTitle(), "Phase");
    EXPECT_EQ(button.findColour(juce::TextButton::buttonOnColourId), goldui::pressedBody);
    EXPECT_EQ(button.findColour(juce::TextButton::textColourOffId), goldui::captionGrey);
    EXPECT_TRUE((bool) button.getProperties()["menuFont"]);

    // The stored value is what decides, not the button's own state.
    TableEffect wide(1, "t", {{.name = "Phase", .min = 0, .max = 1}});
    juce::TextButton other;
    goldui::bindToggle(other, wide, 0, "P", {}, {});
    struct Case
    {
        float before, after;
        bool on;
    };
    // A stored 0.5 already counts as on: 0.3 goes up to the maximum, 0.5 down to the minimum.
    for (const Case c : {Case{0.3f, 1.0f, true}, Case{0.5f, 0.0f, false}, Case{0.0f, 1.0f, true}})
    {
        wide.setParam(0, c.before);
        other.onClick();
        EXPECT_FLOAT_EQ(wide.getParam(0), c.after) << c.before;
        EXPECT_EQ(other.getToggleState(), c.on) << c.before;
    }
    button.onClick();
    EXPECT_EQ(changes, 1);
}
