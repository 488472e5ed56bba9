/*
 * Checks the editor of an effect that sends audio to four outputs, with fake devices in place of
 * the system's. A choice in a menu stores a device name in the effect, the effect tries to connect
 * it, and the status line shows the outcome; Refresh tries failed outputs again. Menu choices and
 * clicks arrive as messages, so the tests wait for their result before they check it, whereas
 * fader moves act at once. The fixture shares its device list with the fake device type, so a test
 * can plug in or free a device halfway through.
 */
#include <gtest/gtest.h>

#include "effects/framework/EffectEdit.h"

#include "app/TessaroLookAndFeel.h"
#include "app/Theme.h"
#include "effects/editors/CableOutEditor.h"
#include "effects/framework/ui/EditorFactory.h"
#include "effects/editors/GenericEffectEditor.h"
#include "effects/time-pitch-colour/CableOutEffect.h"
#include "support/EditSession.h"
#include "support/Artefacts.h"
#include "support/EffectBlocks.h"
#include "support/FakeAudioDeviceType.h"
#include "support/MessagePump.h"
#include "support/MouseEvents.h"
#include "support/Signals.h"
#include "support/TableEffect.h"
#include "support/ThemeGuard.h"

#include <memory>

namespace
{
/** Fake shared outputs in place of the system's; a test plugs devices in by adding to `devices`. */
class CableOutEditorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The counts are static and would otherwise carry over from the test before.
        PumpedOutputDevice::resetCounts();
        // The lambda copies the shared pointer, not the list, so a device added later is in the
        // list the next time a device type is made. The factory is set before the effect gets the
        // devices, which keeps the system's own outputs out of the test.
        cables.setDeviceTypeFactory([list = devices]
                                    { return std::make_unique<FakeAudioDeviceType>(*list); });
        effect.useDevices(&cables);
        effect.prepare(48000.0, 128);
    }
    void TearDown() override
    {
        // Clears each output's device name while the effect and the devices are both still alive.
        for (int k = 0; k < CableOut::Sink::numOutputs; ++k)
            effect.setDeviceName(k, {});
    }

    juce::StringArray menuTexts(juce::ComboBox& menu)
    {
        juce::StringArray texts;
        for (int i = 0; i < menu.getNumItems(); ++i)
            texts.add(menu.getItemText(i));
        return texts;
    }

    /** Picks the item as the user would; the menu tells the editor asynchronously, so callers wait for
        what the choice does. */
    static void choose(juce::ComboBox& menu, int id) { menu.setSelectedId(id, juce::sendNotificationAsync); }

    // The position gives the menu id: None is 1, so Cable A is 2, Cable B 3 and Busy 4. Busy
    // starts with refusesToOpen set, which a test can clear.
    std::shared_ptr<std::vector<FakeDeviceSetup>> devices = std::make_shared<std::vector<FakeDeviceSetup>>(
        std::vector<FakeDeviceSetup>{{"Cable A", 2, {48000.0}, 256},
                                     {"Cable B", 2, {48000.0}, 256},
                                     {"Busy", 2, {48000.0}, 256, true}});
    // The effect is given a pointer to this, so it is declared before the effect and destroyed
    // after it.
    CableOut::Devices cables;
    CableOutEffect effect;
};
} // namespace

TEST_F(CableOutEditorTest, TheFactoryGivesItAndItLaysOutBothSections)
{
    std::unique_ptr<juce::Component> made(createEffectEditor(effect));
    auto* editor = dynamic_cast<CableOutEditor*>(made.get());
    ASSERT_NE(editor, nullptr);
    TableEffect impostor(31, "Output Router", {{.name = "Trim"}});
    std::unique_ptr<juce::Component> generic(createEffectEditor(impostor));
    EXPECT_NE(dynamic_cast<GenericEffectEditor*>(generic.get()), nullptr)
        << "an effect of the id that feeds no devices gets the generic editor";

    auto& e = *editor;
    // The width is not fixed, so the expected bounds are worked out from it. At 600 the devices
    // section runs from 4 to 345 and the send section from 348 to 596, which leaves a gap of 3 and
    // a margin of 4.
    const int w = e.getWidth();
    EXPECT_GE(w, 600);
    EXPECT_EQ(e.getHeight(), 265);
    EXPECT_EQ(e.devicesSection, juce::Rectangle<int>(4, 4, w - 259, 257));
    EXPECT_EQ(e.sendSection, juce::Rectangle<int>(w - 252, 4, 248, 257));
    const int dw = w - 259, sx = w - 252;
    struct Case
    {
        const char* what;
        juce::Component& c;
        juce::Rectangle<int> bounds;
    };
    // Rows of the devices section lie 44 pixels apart, so output 4 is 3 * 44 = 132 below output 1.
    // Columns of the send section lie 60 apart, so its fader stands at 14 + 180 = 194.
    for (const Case c : {
             Case{"menu 1", e.output(0).menu, {12, 24, dw - 126, 24}},
             Case{"delay 1", e.output(0).delay, {12 + dw - 126 + 6, 24, 104, 24}},
             Case{"status 1", e.output(0).status, {12, 49, dw - 16, 16}},
             Case{"menu 4", e.output(3).menu, {12, 24 + 132, dw - 126, 24}},
             Case{"gain 1", e.output(0).gain, {sx + 14, 39, 40, 200}},
             Case{"gain 4", e.output(3).gain, {sx + 194, 39, 40, 200}},
             Case{"value 3", e.output(2).valueLabel, {sx + 124, 24, 60, 13}},
             Case{"name 2", e.output(1).nameLabel, {sx + 64, 241, 60, 12}},
             Case{"mode", e.modeButton, {12, 223, 190, 30}},
             Case{"refresh", e.refreshButton, {210, 223, 90, 30}},
         })
        EXPECT_EQ(c.c.getBounds(), c.bounds) << c.what;
    EXPECT_EQ(e.output(1).nameLabel.getText(), "OUT 2");
    EXPECT_EQ(e.output(0).valueLabel.getText(), "0.0 dB");

    // Screen readers: every control names its output.
    EXPECT_EQ(e.output(1).menu.getTitle(), "Output 2 device");
    EXPECT_EQ(e.output(2).delay.getTitle(), "Output 3 delay");
    EXPECT_EQ(e.output(3).gain.getTitle(), "Output 4 gain");
    EXPECT_EQ(e.output(0).status.getTitle(), "Output 1 status");
    EXPECT_EQ(e.output(0).status.getDescription(), "No device chosen");

    // 0 dB sits at the middle of the fader's travel; the bottom is -60, the top +12.
    EXPECT_NEAR(e.output(0).gain.proportionOfLengthToValue(0.5), 0.0, 0.05);
    // A straight scale from -60 to 12 would have -24 dB at its middle, so the 0 dB found there
    // depends on a skewed range.
    EXPECT_EQ(e.output(0).gain.getMinimum(), -60.0);
    EXPECT_EQ(e.output(0).gain.getMaximum(), 12.0);
}

TEST_F(CableOutEditorTest, AMissingStoredDeviceStaysChosenAndRefreshConnectsItOncePluggedIn)
{
    // The name is stored although no such device is listed; the menu then has to add an entry of
    // its own for it after the real ones.
    effect.setDeviceName(0, "Cable D");
    ASSERT_FALSE(effect.isConnected(0));
    CableOutEditor e(effect, effect);
    auto& out = e.output(0);
    EXPECT_EQ(menuTexts(out.menu), juce::StringArray({"- Output 1: None (off) -", "Cable A", "Cable B",
                                                      "Busy", "Cable D  (not available)"}));
    EXPECT_EQ(out.menu.getText(), "Cable D  (not available)");
    EXPECT_EQ(out.status.getText(), "Not available: Cable D (unplugged or in use?). Press Refresh.");
    EXPECT_EQ(out.status.findColour(juce::Label::textColourId), Theme::muteRed);
    EXPECT_EQ(effect.deviceName(0), "Cable D") << "the stored choice is kept";

    devices->push_back({"Cable D", 2, {48000.0}, 256});
    e.refreshButton.triggerClick();
    ASSERT_TRUE(pumpMessagesUntil([&] { return effect.isConnected(0); }));
    EXPECT_EQ(out.status.getText(), "Sending to: Cable D");
    EXPECT_EQ(out.status.findColour(juce::Label::textColourId), Theme::meterGreen);
    EXPECT_EQ(out.menu.getText(), "Cable D");
}

TEST_F(CableOutEditorTest, TheMenusChooseAndClearDevicesAndRefreshRetriesOnlyFailedOutputs)
{
    CableOutEditor e(effect, effect);
    auto& second = e.output(1);
    choose(second.menu, 3); // Cable B
    ASSERT_TRUE(pumpMessagesUntil([&] { return effect.isConnected(1); }));
    EXPECT_EQ(effect.deviceName(1), "Cable B");
    EXPECT_EQ(second.status.getText(), "Sending to: Cable B");

    choose(second.menu, 1);
    ASSERT_TRUE(pumpMessagesUntil([&] { return effect.deviceName(1).isEmpty(); }));
    EXPECT_FALSE(effect.route(1).isConnected()) << "the route is detached";
    EXPECT_EQ(second.status.getText(), "No device chosen");
    EXPECT_EQ(second.status.findColour(juce::Label::textColourId), Theme::textDim);

    // A device that will not open keeps its name and turns the line red; Refresh retries only that one.
    choose(e.output(0).menu, 2); // Cable A
    ASSERT_TRUE(pumpMessagesUntil([&] { return effect.isConnected(0); }));
    auto& third = e.output(2);
    choose(third.menu, 4); // Busy
    // A failed open leaves the output unconnected, so the wait goes by the status text.
    ASSERT_TRUE(pumpMessagesUntil([&] { return third.status.getText().startsWith("Not available: Busy"); }));
    EXPECT_EQ(effect.deviceName(2), "Busy");
    EXPECT_EQ(third.status.findColour(juce::Label::textColourId), Theme::muteRed);
    (*devices)[2].refusesToOpen = false; // the other program let go of it
    // Counted after Cable A is connected, so any further opening by Refresh would show.
    const int cableAOpened = PumpedOutputDevice::timesOpened("Cable A");
    e.refreshButton.triggerClick();
    ASSERT_TRUE(pumpMessagesUntil([&] { return effect.isConnected(2); }));
    EXPECT_EQ(third.status.getText(), "Sending to: Busy");
    EXPECT_EQ(third.menu.getText(), "Busy");
    EXPECT_EQ(PumpedOutputDevice::timesOpened("Cable A"), cableAOpened) << "a working output is left alone";
    EXPECT_TRUE(effect.isConnected(0));
}

TEST_F(CableOutEditorTest, FadersBarsAndModeDriveTheEffectAndFollowChangesMadeElsewhere)
{
    EditSession session;
    CableOutEditor e(session.place(effect), effect);
    auto& first = e.output(0);
    first.gain.setValue(-6.0, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ(effect.getParam(CableOutEffect::gainIndex(0)), -6.0f);
    EXPECT_EQ(first.valueLabel.getText(), "-6.0 dB");
    e.output(3).delay.setValue(250.0, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ(effect.getParam(CableOutEffect::delayIndex(3)), 250.0f);

    // Send only silences the channel in the mixer; pass through leaves it as it was.
    const auto tone = Signals::sine(1000.0, 48000.0, 4800, 0.5f);
    EXPECT_EQ(e.modeButton.getButtonText(), "MODE: PASS THROUGH");
    // A sine of amplitude 0.5 has an RMS of 0.5 / sqrt(2), about 0.354, so pass through must leave
    // the level alone.
    EXPECT_NEAR(Signals::rms(EffectBlocks::runMono(effect, tone).left, 0, 4800), 0.5 / std::sqrt(2.0), 1e-3);
    e.modeButton.triggerClick();
    ASSERT_TRUE(pumpMessagesUntil([&] { return effect.getParam(CableOutEffect::mode) == 1.0f; }));
    EXPECT_EQ(e.modeButton.getButtonText(), "MODE: SEND ONLY");
    // Only the second half of the tenth of a second is measured, which leaves out the 50 ms
    // straight after the switch.
    EXPECT_LT(Signals::rms(EffectBlocks::runMono(effect, tone).left, 2400, 2400), 1e-6);
    // Back to pass through, so that the preset write of 1 below is a real change.
    e.modeButton.triggerClick();
    ASSERT_TRUE(pumpMessagesUntil([&] { return effect.getParam(CableOutEffect::mode) == 0.0f; }));

    // A preset or undo moves the controls as it writes, no tick between; a difference of 1e-6 or less is
    // ignored.
    first.valueLabel.setText("untouched", juce::dontSendNotification);
    EffectEdit::write(effect, CableOutEffect::gainIndex(2), 3.5f, EffectEdit::Source::preset);
    EffectEdit::write(effect, CableOutEffect::delayIndex(1), 40.0f, EffectEdit::Source::preset);
    EffectEdit::write(effect, CableOutEffect::mode, 1.0f, EffectEdit::Source::preset);
    // Floats near 6 are about 4.8e-7 apart, so this is a different number from -6 and still within
    // the ignored difference.
    EffectEdit::write(effect, CableOutEffect::gainIndex(0), -6.0f + 5.0e-7f, EffectEdit::Source::preset);
    EXPECT_EQ(e.output(2).gain.getValue(), 3.5);
    EXPECT_EQ(e.output(2).valueLabel.getText(), "3.5 dB");
    EXPECT_EQ(e.output(1).delay.getValue(), 40.0);
    EXPECT_EQ(e.modeButton.getButtonText(), "MODE: SEND ONLY");
    // A refresh of output 1's label would have replaced the marker text with a gain.
    EXPECT_EQ(first.valueLabel.getText(), "untouched");
}

TEST_F(CableOutEditorTest, RendersInTwoThemes)
{
    ThemeGuard theme;
    TessaroLookAndFeel lookAndFeel;
    juce::LookAndFeel::setDefaultLookAndFeel(&lookAndFeel);
    effect.setDeviceName(0, "Cable A");
    effect.setDeviceName(1, "Gone Cable");
    effect.setParam(CableOutEffect::gainIndex(0), -12.0f);
    for (const char* name : {"Tessaro Classic", "Light"})
    {
        ASSERT_TRUE(applyBuiltInTheme(name)) << name;
        // The look-and-feel takes its colours from the current theme, so this follows the theme
        // change and comes before the editor is built.
        lookAndFeel.applyThemeColours();
        CableOutEditor e(effect, effect);
        const auto image = e.createComponentSnapshot(e.getLocalBounds(), true, 1.0f);
        saveArtefact(image, juce::String("CableOutEditor-") + juce::String(name).replaceCharacter(' ', '-'));
        // The send section's background differs from the editor's own.
        EXPECT_NE(image.getPixelAt(e.sendSection.getCentreX(), e.sendSection.getY() + 10),
                  image.getPixelAt(e.getWidth() - 2, e.getHeight() - 2))
            << name;
        EXPECT_EQ(e.output(0).status.getText(), "Sending to: Cable A") << name;
        EXPECT_TRUE(e.output(1).status.getText().startsWith("Not available: Gone Cable")) << name;
    }
    // JUCE keeps only a pointer to the default look-and-feel, so it is cleared before the local
    // object goes.
    juce::LookAndFeel::setDefaultLookAndFeel(nullptr);
}
