#include <gtest/gtest.h>

#include "effects/framework/InsertEffect.h"
#include "effects/framework/ui/BypassFrame.h"
#include "effects/framework/ui/EffectWindow.h"
#include "engine/AudioEngineChannel.h"
#include "engine/IoNames.h"
#include "mixer/MixerHistory.h"
#include "setup/CommandRegistry.h"
#include "setup/FaderMidi.h"
#include "support/MessagePump.h"
#include "support/MixerEvents.h"
#include "support/ScreenReaderRunning.h"
#include "support/X11Support.h"
#include "support/Signals.h"
#include "support/StripMixer.h"
#include "support/WindowManagedTest.h"

namespace
{
const juce::PopupMenu::Item* itemWithId(const juce::PopupMenu& menu, int id)
{
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
        if (it.getItem().itemID == id)
            return &it.getItem();
    return nullptr;
}

juce::String header(const juce::PopupMenu& menu)
{
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
        if (it.getItem().isSectionHeader)
            return it.getItem().text;
    return {};
}

/** Audio 1 and 2, each with a 1 kHz test tone in insert slot 1 in place of its input, handed to the
    engine once and both selected: a slot's switch on one reaches the other. */
struct TonedPair
{
    TonedPair(MixerStrips& mixer, StripMixer& mix)
        : voice(mixer, ChannelType::audio, 1), other(mixer, ChannelType::audio, 2)
    {
        ChannelStrip::Settings s = StripMixer::onPairOne();
        s.insertId[1] = 27;
        voice.applySettings(s);
        other.applySettings(s);
        mix.tick({&voice, &other});
        voice.setSelected(true);
        other.setSelected(true);
    }
    ChannelStrip voice, other;
};
} // namespace

TEST(SlotMenus, TheInsertMenuBypassesTheEffectAndTheEngineLetsTheInputThrough)
{
    MixerStrips mixer;
    StripMixer mix{mixer};
    ChannelStrip voice(mixer, ChannelType::audio, 1);
    voice.applySettings(StripMixer::onPairOne());
    EXPECT_FALSE(voice.showInsertSlotMenu(1)) << "an empty slot has no menu";

    ChannelStrip::Settings s = StripMixer::onPairOne();
    s.insertId[1] = 27; // a 1 kHz test tone in place of the input
    voice.applySettings(s);
    mix.tick({&voice});
    const auto menu = voice.insertSlotMenu(1);
    EXPECT_EQ(header(menu), "Insert 2");
    ASSERT_NE(itemWithId(menu, 1), nullptr);
    EXPECT_EQ(itemWithId(menu, 1)->text, "Bypass (mute this effect)");
    EXPECT_FALSE(itemWithId(menu, 1)->isTicked);

    voice.insertSlotMenuResult(1, 1);
    EXPECT_TRUE(voice.bypassButton(1).getToggleState());
    EXPECT_TRUE(itemWithId(voice.insertSlotMenu(1), 1)->isTicked);
    mix.tick({&voice});
    EXPECT_TRUE(voice.engineChannel().insertBypassed[1].load());
    const int n = 9600;
    const auto tone = Signals::sine(750.0, mix.rig.sampleRate, n, 0.5f);
    const auto out = mix.rig.render({tone, tone}, n);
    EXPECT_NEAR(Signals::amplitudeAt(out[0], 750.0, mix.rig.sampleRate, n - 4800, 4800), 0.5, 0.02);
    EXPECT_LT(Signals::amplitudeAt(out[0], 1000.0, mix.rig.sampleRate, n - 4800, 4800), 1e-4);
}

TEST(SlotMenus, TheSendMenuMutesTheSendAndNamesTheBusItGoesTo)
{
    MixerStrips mixer;
    StripMixer mix{mixer};
    ChannelStrip voice(mixer, ChannelType::audio, 1);
    EXPECT_FALSE(voice.showSendSlotMenu(0)) << "a send without a destination has no menu";
    ChannelStrip::Settings s = StripMixer::onPairOne();
    s.sendId[0] = IoRouting::sendIdForBus(3);
    s.sendLevel[0] = 0.0;
    voice.applySettings(s);
    mixer.ioNames().rename(IoNames::bus, 3, {});

    auto menu = voice.sendSlotMenu(0);
    EXPECT_EQ(header(menu), "Send 1");
    EXPECT_EQ(itemWithId(menu, 1)->text, "Mute this send");
    EXPECT_EQ(itemWithId(menu, 2)->text, "Rename \"" + mixer.ioNames().portName(IoNames::bus, 3) + "\"");
    EXPECT_FALSE(itemWithId(menu, 3)->isEnabled) << "nothing to reset yet";

    mixer.ioNames().rename(IoNames::bus, 3, "Drums");
    menu = voice.sendSlotMenu(0);
    EXPECT_EQ(itemWithId(menu, 2)->text, "Rename \"Drums\"");
    EXPECT_TRUE(itemWithId(menu, 3)->isEnabled);
    voice.sendSlotMenuResult(0, 3);
    EXPECT_EQ(mixer.ioNames().customName(IoNames::bus, 3), "");

    voice.sendSlotMenuResult(0, 1);
    EXPECT_TRUE(voice.sendMutedFlag(0));
    mix.tick({&voice});
    EXPECT_TRUE(voice.engineChannel().sendMuted[0].load());

    s.sendId[0] = 1;
    s.sendId[1] = 10; // output pair 1
    voice.applySettings(s);
    EXPECT_EQ(itemWithId(voice.sendSlotMenu(1), 2)->text,
              "Rename \"" + mixer.ioNames().portName(IoNames::outputPair, 1) + "\"");
}

namespace
{
/** The menu's rows by id, in order: section headers as "#text", separators left out. */
std::vector<std::pair<int, juce::String>> rowsOf(const juce::PopupMenu& menu)
{
    std::vector<std::pair<int, juce::String>> rows;
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
        if (const auto& item = it.getItem(); !item.isSeparator)
            rows.emplace_back(item.itemID, item.isSectionHeader ? "#" + item.text : item.text);
    return rows;
}

/** The menus' X errors tolerated; the learn state is the test's own mixer's. */
struct LearnGuard
{
    LearnGuard() { X11Support::tolerateXErrors(); }
};
} // namespace

// Guards against slot menus without their learn items and channel items.
TEST(SlotMenus, BothSlotMenusLearnTheirControlAndCarryTheChannelItems)
{
    LearnGuard guard;
    MixerStrips mixer;
    // The rows of a system with a MIDI input, whichever this machine is: without one a note joins them.
    mixer.commands().setMidiInputPresent([] { return true; });
    StripMixer mix{mixer};
    ChannelStrip voice(mixer, ChannelType::audio, 1);
    ChannelStrip::Settings s = StripMixer::onPairOne();
    s.insertId[1] = 27;
    s.sendId[2] = IoRouting::sendIdForBus(2);
    voice.applySettings(s);
    const auto bypass = voice.learnTargetId(ChannelStrip::learnSuffix("bypass", 1));
    const auto mute = voice.learnTargetId(ChannelStrip::learnSuffix("sendmute", 2));
    FaderMidi::setMidiCode(mixer.commands(), mute, 12);

    const std::vector<std::pair<int, juce::String>> channelItems = {
        {9901, "Add Channel"},  {9902, "Delete Channel"}, {9903, "Duplicate Channel"},
        {9904, "Copy Channel"}, {9905, "Paste Channel"},  {9906, "Reset Channel"}};
    auto expected = std::vector<std::pair<int, juce::String>>{{0, "#Insert 2"},
                                                              {1, "Bypass (mute this effect)"},
                                                              {0, "#MIDI / Key Learn of the bypass"},
                                                              {20, "MIDI / Key Learn"}};
    expected.insert(expected.end(), channelItems.begin(), channelItems.end());
    auto rows = rowsOf(voice.insertSlotMenu(1));
    rows.erase(std::remove_if(rows.begin(), rows.end(), [](const auto& r) { return r.first == 80; }),
               rows.end()); // the key hint of a continuous control, not shown for a toggle
    EXPECT_EQ(rows, expected);

    const auto sendRows = rowsOf(voice.sendSlotMenu(2));
    ASSERT_GE(sendRows.size(), 5u);
    EXPECT_EQ(sendRows[2].second, "#MIDI / Key Learn of the mute");
    EXPECT_EQ(sendRows[3], std::make_pair(20, juce::String("MIDI / Key Learn")));
    EXPECT_EQ(sendRows[4].first, 21) << "the learned code can be cleared";
    EXPECT_TRUE(std::equal(channelItems.begin(), channelItems.end(), sendRows.end() - 6));

    // Learn starts for the slot's own control and is cancelled by the same item.
    voice.insertSlotMenuResult(1, 20);
    EXPECT_EQ(FaderMidi::learningTarget(mixer.commands()), bypass);
    voice.insertSlotMenuResult(1, 20);
    EXPECT_TRUE(FaderMidi::learningTarget(mixer.commands()).isEmpty());
    voice.sendSlotMenuResult(2, 21);
    EXPECT_EQ(FaderMidi::midiMap(mixer.commands()).count(mute), 0u);
    EXPECT_FALSE(voice.bypassButton(1).getToggleState()) << "a learn item is not the bypass";

    // Reset Channel from a slot menu clears the slots.
    voice.insertSlotMenuResult(1, 9906);
    EXPECT_LE(voice.insertBox(1).getSelectedId(), 1);
    EXPECT_LE(voice.sendBox(2).getSelectedId(), 1);
    EXPECT_TRUE(voice.isSelected());
}

// Guards against "Rename" in a send menu opening nothing.
TEST(SlotMenus, RenameInTheSendMenuNamesTheBusInTheRenamePortDialog)
{
    LearnGuard guard;
    MixerStrips mixer;
    StripMixer mix{mixer};
    ChannelStrip voice(mixer, ChannelType::audio, 1);
    ChannelStrip::Settings s = StripMixer::onPairOne();
    s.sendId[0] = IoRouting::sendIdForBus(3);
    voice.applySettings(s);
    mixer.ioNames().rename(IoNames::bus, 3, {});

    voice.sendSlotMenuResult(0, 2);
    auto* dialog =
        dynamic_cast<juce::AlertWindow*>(juce::ModalComponentManager::getInstance()->getModalComponent(0));
    ASSERT_NE(dialog, nullptr) << "no dialog opened";
    EXPECT_EQ(dialog->getName(), "Rename Port");
    dialog->getTextEditor("name")->setText("Drums", false);
    dialog->exitModalState(1);
    ASSERT_TRUE(pumpMessagesUntil([&] { return mixer.ioNames().customName(IoNames::bus, 3) == "Drums"; }));
    ASSERT_TRUE(pumpMessagesUntil([&] { return voice.sendBox(0).getText() == "Drums"; }))
        << voice.sendBox(0).getText();
    mixer.ioNames().rename(IoNames::bus, 3, {});
}

// Guards against the slot menu's bypass reaching the mixer model only as the strip's record is read
// again later: it is the model's operation, told to the listeners at once, as a bypass from the remote.
TEST(SlotMenus, TheInsertMenusBypassIsTheModelsToldAtOnceAndReachesTheOtherSelectedStrips)
{
    MixerStrips mixer;
    StripMixer mix{mixer};
    ScreenReaderRunning reader;
    TonedPair pair(mixer, mix);
    reader.listensTo(pair.voice);
    reader.listensTo(pair.other);
    auto &voice = pair.voice, &other = pair.other;
    ASSERT_TRUE(pumpPostedMessages());
    mixer.model().deliverChannelChanges();

    MixerEvents events(mixer.model());
    std::vector<std::pair<int, int>> heard;
    events.onChannel = [&heard](int type, int number) { heard.push_back({type, number}); };
    voice.insertSlotMenuResult(1, 1);
    EXPECT_EQ(heard, (std::vector<std::pair<int, int>>{{0, 1}, {0, 2}}))
        << "the listeners hear of it at once, once for each channel the model bypassed";
    EXPECT_TRUE(mixer.model().channelInsert(0, 1, 1)->bypassed);
    EXPECT_TRUE(voice.bypassButton(1).getToggleState());
    EXPECT_TRUE(other.bypassButton(1).getToggleState()) << "the other selected strip follows";
    EXPECT_TRUE(reader.heard("Insert 2 bypassed"));
    mix.tick({&voice, &other});
    EXPECT_TRUE(voice.engineChannel().insertBypassed[1].load());

    voice.insertSlotMenuResult(1, 1);
    EXPECT_FALSE(mixer.model().channelInsert(0, 1, 1)->bypassed);
    EXPECT_FALSE(other.bypassButton(1).getToggleState());
    EXPECT_TRUE(reader.heard("Insert 2 active"));
    mixer.model().deselectAll();
}

namespace
{
/** The effect editors open as real windows. */
class SlotEditorWindows : public WindowManagedTest
{
protected:
    MixerStrips mixer;
};
} // namespace

// Guards against the effect window reading the slot's bypass off the strip's switch: it shows the
// model's, whatever the switch was set to quietly.
TEST_F(SlotEditorWindows, TheEffectWindowShowsTheModelsBypassNotWhatTheStripsSwitchWasSetTo)
{
    StripMixer mix{mixer};
    TonedPair pair(mixer, mix);
    auto& voice = pair.voice;
    voice.bypassButton(1).setToggleState(true, juce::dontSendNotification);
    ASSERT_FALSE(mixer.model().channelInsert(0, 1, 1)->bypassed) << "a quiet set writes nothing";
    ASSERT_TRUE(voice.openInsertEditor(1));
    auto* window = dynamic_cast<EffectWindow*>(voice.insertEditorWindow(1));
    ASSERT_NE(window, nullptr);
    ASSERT_NE(window->frame(), nullptr);
    EXPECT_FALSE(window->frame()->bypassButton.getToggleState());
    mixer.model().deselectAll();
}

// Guards against the effect window's bypass switch setting the strip's toggle and the engine behind the
// mixer model's back: its listeners, the undo history and the other selected strips missed it.
TEST_F(SlotEditorWindows, TheEffectWindowsBypassIsTheModelsToldAtOnceAndUndoes)
{
    StripMixer mix{mixer};
    ScreenReaderRunning reader;
    TonedPair pair(mixer, mix);
    reader.listensTo(pair.voice);
    reader.listensTo(pair.other);
    auto &voice = pair.voice, &other = pair.other;
    ASSERT_TRUE(voice.openInsertEditor(1));
    auto* window = dynamic_cast<EffectWindow*>(voice.insertEditorWindow(1));
    ASSERT_NE(window, nullptr);
    ASSERT_NE(window->frame(), nullptr);
    auto& bypass = window->frame()->bypassButton;
    ASSERT_TRUE(pumpPostedMessages());
    mixer.model().deliverChannelChanges();

    MixerHistory history({.snapshot = [this] { return mixer.model().captureState(); },
                          .changeCount = [this] { return mixer.model().changeCount(); }});
    history.reset();
    MixerEvents events(mixer.model());
    std::vector<std::pair<int, int>> heard;
    events.onChannel = [&heard](int type, int number) { heard.push_back({type, number}); };
    // A press of the switch, handled as the press comes: it toggles itself and runs its click.
    bypass.setToggleState(true, juce::dontSendNotification);
    ASSERT_TRUE(bypass.onClick != nullptr);
    bypass.onClick();
    EXPECT_EQ(heard, (std::vector<std::pair<int, int>>{{0, 1}, {0, 2}}))
        << "the listeners hear of it at once, once for each channel the model bypassed";
    ASSERT_TRUE(mixer.model().channelInsert(0, 1, 1).has_value());
    EXPECT_TRUE(mixer.model().channelInsert(0, 1, 1)->bypassed);
    EXPECT_TRUE(voice.bypassButton(1).getToggleState());
    EXPECT_TRUE(voice.engineChannel().insertBypassed[1].load()) << "the effect is left out at once";
    EXPECT_TRUE(other.bypassButton(1).getToggleState()) << "the other selected strip follows";
    // The window says what it did, once: a marker spoken after it comes next.
    A11y::announce(reader.window, "marker", false);
    ASSERT_TRUE(reader.heard("marker"));
    const auto spoken = reader.spokenTexts(0);
    const std::vector<std::string> expected = {
        ("Bypass " + voice.insertEffect(1)->name() + " on").toStdString(), "marker"};
    EXPECT_EQ(spoken, expected);

    mix.tick({&voice, &other});
    EXPECT_TRUE(other.engineChannel().insertBypassed[1].load());

    ASSERT_TRUE(history.noteChange()) << "the bypass is an undo step of its own";
    const auto* undone = history.stepBack();
    ASSERT_NE(undone, nullptr);
    mixer.model().applyState(*undone);
    history.applied();
    ASSERT_TRUE(pumpPostedMessages());
    EXPECT_FALSE(mixer.model().channelInsert(0, 1, 1)->bypassed) << "undo takes it back";
    EXPECT_FALSE(voice.bypassButton(1).getToggleState());
    EXPECT_FALSE(voice.engineChannel().insertBypassed[1].load());
    mixer.model().deselectAll();
}
