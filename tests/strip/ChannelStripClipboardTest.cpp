/*
 * Checks how a channel strip writes itself out as a record, how a choice of parts trims that
 * record on its way to the mixer's clipboard, and how the Copy Channel dialog drives the same
 * copy. The strip under test comes from a fixture that gives it recognisable values, and a guard
 * empties the clipboard when a clipboard test ends. The dialog tests fetch the open window from
 * JUCE's modal manager, end it with a result code and pump messages until the window is gone,
 * because the answer arrives asynchronously. What was copied is then read from the mixer's model.
 */
#include <gtest/gtest.h>

#include "effects/framework/InsertEffect.h"
#include "plugins/PluginHost.h"
#include "plugins/PluginStateStore.h"
#include "strip/ChannelStrip.h"
#include "strip/PresetParts.h"
#include "strip/StripButtons.h"
#include "strip/StripControls.h"
#include "support/EngineRig.h"
#include "support/MessagePump.h"
#include "support/X11Support.h"

namespace
{
constexpr int hostedId = 0x40000007;

/** Keeps the process-wide clipboard, remembered part choice and capture flag inside the test. */
struct ClipboardGuard
{
    explicit ClipboardGuard(MixerStrips& model) : mixer(model) {}
    MixerStrips& mixer;
    // Empties the clipboard instead of restoring earlier contents. The mixer reference must still
    // be valid here, so a guard is declared after its mixer.
    ~ClipboardGuard()
    {
        mixer.model().channelClipboard().record = juce::var();
        mixer.model().channelClipboard().type = 0;
        mixer.model().channelClipboard().filled = false;
        mixer.model().capture().fullState = false;
    }
};

/** A strip with a look, toggles, a gate in slot 1 and a hosted plug-in kept in slot 2. */
struct CopiedStrip
{
    // Declared first because the initialiser of strip uses it, and members are initialised in
    // declaration order.
    MixerStrips& mixer;
    explicit CopiedStrip(MixerStrips& model) : mixer(model)
    {
        strip.setName("Vox");
        strip.setColour(juce::Colour(0x0000ff00u));
        strip.setIcon(12);
        strip.toggle(ChannelStrip::Toggle::mute).setToggleState(true, juce::sendNotificationSync);
        ChannelStrip::Settings s;
        s.fader = -7.5;
        s.inputId = 3;
        s.insertId[0] = 2;
        s.insertId[1] = hostedId;
        s.insertPluginName[1] = "Far Reverb";
        // intern keeps the text in the state store and returns a short key, so the settings hold
        // the key and not the text.
        s.insertPluginState[1] = mixer.plugins().stateStore().intern("plug-in state text");
        strip.applySettings(s);
    }

    // Declared ahead of the strip, so the engine exists for the strip's whole life.
    EngineRig engine;
    ChannelStrip strip{mixer, ChannelType::aux, 3};
};

// Index 0 is the front-most modal component; the result is null when nothing is modal.
juce::Component* topModal()
{
    return juce::ModalComponentManager::getInstance()->getModalComponent(0);
}

// Looks at direct children only, and returns null when none of them is a chooser.
PresetParts::Chooser* chooserIn(juce::Component& window)
{
    for (auto* child : window.getChildren())
        if (auto* chooser = dynamic_cast<PresetParts::Chooser*>(child))
            return chooser;
    return nullptr;
}
} // namespace

TEST(ChannelStripRecord, WritesTheStripsLookTogglesAndSettings)
{
    MixerStrips mixer;
    CopiedStrip c{mixer};
    const auto record = c.strip.toChannelVar();
    EXPECT_EQ((int) record["type"], 2);
    EXPECT_EQ((int) record["index"], 3);
    EXPECT_EQ(record["name"].toString(), "Vox");
    // The colour 0x0000ff00 is written as hex without its leading zeros.
    EXPECT_EQ(record["colour"].toString(), "ff00") << "never padded";
    EXPECT_EQ((int) record["icon"], 12);
    EXPECT_EQ((int) record["group"], 0);
    EXPECT_TRUE((bool) record["mute"]);
    EXPECT_FALSE((bool) record["solo"]);
    EXPECT_FALSE((bool) record["safe"]);
    EXPECT_FALSE((bool) record["arm"]);
    EXPECT_DOUBLE_EQ((double) record["settings"]["fader"], -7.5);
    // hasProperty tells a missing key from an empty value, which indexing would not.
    for (const char* absent : {"preset", "fxWin", "hidden", "stackOf", "vcaHead", "padsChannel", "partial"})
        EXPECT_FALSE(record.hasProperty(absent)) << absent;
}

TEST(ChannelStripClipboard, ACopyHoldsTheChosenPartsWithFullPluginStates)
{
    MixerStrips mixer;
    ClipboardGuard guard{mixer};
    CopiedStrip c{mixer};
    // Both starting values matter: a copy that simply lowered the flag at its end would pass with
    // false alone.
    for (bool raisedBefore : {false, true})
    {
        mixer.model().capture().fullState = raisedBefore;
        c.strip.copyToClipboard(PresetParts::allParts);
        EXPECT_EQ(mixer.model().capture().fullState, raisedBefore) << "the flag is put back";
    }
    // The last pass left the flag raised, and the captureSettings call below expects the short
    // key.
    mixer.model().capture().fullState = false;
    EXPECT_TRUE(mixer.model().channelClipboard().filled);
    EXPECT_EQ(mixer.model().channelClipboard().type, 2);
    // A reference into the clipboard, not a snapshot: after the second copy below it would show
    // that copy's record.
    const auto& whole = mixer.model().channelClipboard().record;
    EXPECT_EQ(whole["name"].toString(), "Vox");
    EXPECT_FALSE(whole.hasProperty("partial"));
    // The clipboard outlives the process's state store entries, so it carries the text itself.
    const auto states = whole["settings"]["insertPluginState"];
    ASSERT_TRUE(states.isArray());
    EXPECT_EQ(states[1].toString(), "plug-in state text");
    EXPECT_EQ(c.strip.captureSettings().insertPluginState[1].substring(0, 4), "#ps:")
        << "other captures keep the short key";

    // Parts 1 and 3: the look and the routing stay out.
    c.strip.copyToClipboard(2 | 8);
    // Bit n stands for part n, so 2 | 8 is 10 out of the 63 that all six parts give.
    const auto& part = mixer.model().channelClipboard().record;
    EXPECT_TRUE((bool) part["partial"]);
    EXPECT_FALSE(part.hasProperty("name"));
    EXPECT_TRUE(part.hasProperty("mute"));
    // The strip has input 3, so the missing key comes from the choice of parts and not from an
    // unset value.
    EXPECT_FALSE(part["settings"].hasProperty("inputId"));
    EXPECT_DOUBLE_EQ((double) part["settings"]["fader"], -7.5);
    EXPECT_EQ(part["settings"]["insertPluginState"][1].toString(), "plug-in state text");
}

TEST(ChannelStripClipboard, TheCopyChannelDialogCopiesTheTickedPartsAndRemembersThem)
{
    MixerStrips mixer;
    X11Support::tolerateXErrors();
    ClipboardGuard guard{mixer};
    CopiedStrip c{mixer};

    // An ASSERT in here leaves the lambda and not the test, so the lines after a failed call still
    // run.
    auto runDialog = [&](std::function<void(PresetParts::Chooser&)> choose, int result)
    {
        c.strip.showCopyPartsDialog();
        auto* window = dynamic_cast<juce::AlertWindow*>(topModal());
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->getName(), "Copy Channel");
        auto* chooser = chooserIn(*window);
        ASSERT_NE(chooser, nullptr);
        choose(*chooser);
        // The answer arrives just before the window deletes itself.
        juce::Component::SafePointer<juce::Component> shown(window);
        window->exitModalState(result);
        ASSERT_TRUE(pumpMessagesUntil([&] { return shown == nullptr; }));
    };

    runDialog(
        [](PresetParts::Chooser& ch)
        {
            EXPECT_EQ(ch.selectedParts(), 63);
            // Unticks bits 1, 4, 16 and 32: 63 - 53 leaves 10, which is 2 | 8. The buttons send no
            // notification, so the chooser has to read their states when asked.
            for (int i : {0, 2, 4, 5})
                ch.partToggle(i).setToggleState(false, juce::dontSendNotification);
        },
        1);
    EXPECT_EQ(mixer.chosenPresetParts(), 2 | 8);
    ASSERT_TRUE(mixer.model().channelClipboard().filled);
    EXPECT_TRUE((bool) mixer.model().channelClipboard().record["partial"]);
    EXPECT_FALSE(mixer.model().channelClipboard().record.hasProperty("name"));

    // The next dialog starts from that choice; Cancel changes nothing.
    const auto before = juce::JSON::toString(mixer.model().channelClipboard().record);
    // Ticking part 0 makes the choice 11 before the dialog is cancelled with 0, so a stored or
    // copied choice would show below.
    runDialog(
        [](PresetParts::Chooser& ch)
        {
            EXPECT_EQ(ch.selectedParts(), 2 | 8);
            ch.partToggle(0).setToggleState(true, juce::dontSendNotification);
        },
        0);
    EXPECT_EQ(mixer.chosenPresetParts(), 2 | 8);
    EXPECT_EQ(juce::JSON::toString(mixer.model().channelClipboard().record), before);

    // Copy with nothing ticked remembers the empty choice and leaves the clipboard alone.
    runDialog(
        [](PresetParts::Chooser& ch)
        {
            for (int i = 0; i < PresetParts::numParts; ++i)
                ch.partToggle(i).setToggleState(false, juce::dontSendNotification);
        },
        1);
    EXPECT_EQ(mixer.chosenPresetParts(), 0);
    EXPECT_EQ(juce::JSON::toString(mixer.model().channelClipboard().record), before);

    // Another window's mixer remembers a choice of its own: its dialog starts from every part.
    MixerStrips otherMixer;
    // The first mixer now remembers 0, so a choice shared between mixers would open this dialog
    // with nothing ticked.
    ChannelStrip other(otherMixer, ChannelType::audio, 1);
    other.showCopyPartsDialog();
    auto* window = dynamic_cast<juce::AlertWindow*>(topModal());
    ASSERT_NE(window, nullptr);
    ASSERT_NE(chooserIn(*window), nullptr);
    EXPECT_EQ(chooserIn(*window)->selectedParts(), PresetParts::allParts);
    juce::Component::SafePointer<juce::Component> shown(window);
    window->exitModalState(0);
    ASSERT_TRUE(pumpMessagesUntil([&] { return shown == nullptr; }));
    EXPECT_EQ(mixer.chosenPresetParts(), 0);
}

TEST(ChannelStripClipboard, ADialogWhoseStripIsGoneCopiesNothing)
{
    MixerStrips mixer;
    X11Support::tolerateXErrors();
    ClipboardGuard guard{mixer};
    EngineRig engine;
    // Held by pointer so that the strip can be destroyed while its dialog is open.
    auto strip = std::make_unique<ChannelStrip>(mixer, ChannelType::audio, 1);
    strip->showCopyPartsDialog();
    auto* window = topModal();
    ASSERT_NE(window, nullptr);
    juce::Component::SafePointer<juce::Component> shown(window);
    strip.reset();
    // Result 1 makes the copy in the test above, so here it is the missing strip that keeps the
    // clipboard empty.
    window->exitModalState(1);
    ASSERT_TRUE(pumpMessagesUntil([&] { return shown == nullptr; }));
    EXPECT_FALSE(mixer.model().channelClipboard().filled);
}
