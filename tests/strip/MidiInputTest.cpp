/*
 * Checks how an instrument strip shows, stores and passes on its MIDI port and channel. A hook on
 * the mixer model replaces the system's device list, so the rows are the same on every machine.
 * The stored port is an identifier, with "*" for all and an empty string for none, and the
 * picker's row is worked out from it. Targets are stepped in the order the strips stand on screen.
 */
#include <gtest/gtest.h>

#include "app/VellHelp.h"
#include "strip/ChannelStrip.h"

using Settings = ChannelStrip::Settings;

namespace
{
/** The system's MIDI inputs as the test has them plugged in. */
struct PluggedInputs
{
    MixerStrips& mixer;
    explicit PluggedInputs(MixerStrips& model) : mixer(model)
    {
        // The hook must be in place before a strip fills its port list, so tests declare this
        // right after the model.
        mixer.midiInputsHook = []
        {
            juce::Array<juce::MidiDeviceInfo> d;
            d.add({"Keys", "id-keys"});
            d.add({"Pads", "id-pads"});
            d.add({"Drum", "id-drum"});
            d.add({"", "id-unnamed"});
            return d;
        };
    }
    ~PluggedInputs() { mixer.midiInputsHook = nullptr; }
};

// Starts from default settings, so every other setting of the strip goes back to its default too.
void storePort(ChannelStrip& strip, const juce::String& port, int channel = 0)
{
    Settings s;
    s.midiPort = port;
    s.midiChannel = channel;
    strip.applySettings(s);
}
} // namespace

TEST(MidiInput, ThePortListShowsNoneAllTheDevicesAndAStoredPortThatIsNotPluggedIn)
{
    MixerStrips mixer;
    PluggedInputs inputs{mixer};
    ChannelStrip inst(mixer, ChannelType::instrument, 1);
    struct Case
    {
        const char* stored;
        int row;
        const char* text;
    };
    // Rows 1 and 2 are None and All, and the devices follow from 3 in plug order, so Pads is 4.
    // The unnamed device uses up 6, and a missing port gets 7. Identifiers are matched by exact
    // case, which is why "ID-PADS" counts as missing.
    for (const auto& k : {Case{"*", 2, "All"}, Case{"", 1, "None"}, Case{"id-pads", 4, "Pads"},
                          Case{"ID-PADS", 7, "(missing device)"}, Case{"gone", 7, "(missing device)"}})
    {
        storePort(inst, k.stored);
        EXPECT_EQ(inst.midiPortBox().getSelectedId(), k.row) << k.stored;
        EXPECT_EQ(inst.midiPortBox().getText(), k.text) << k.stored;
        EXPECT_EQ(inst.midiPortText(), k.stored) << "the stored port itself stays";
    }
    EXPECT_EQ(inst.midiPortIdentifiers().size(), 7) << "the unnamed device keeps its place without a row";
    EXPECT_LT(inst.midiPortBox().indexOfItemId(6), 0);
}

TEST(MidiInput, ThePortPickersTooltipNamesTheChosenPortAboveItsHelp)
{
    MixerStrips mixer;
    PluggedInputs inputs{mixer};
    ChannelStrip inst(mixer, ChannelType::instrument, 1);
    const auto help = VellHelp::text("h.s.midiPort");
    ASSERT_TRUE(help.isNotEmpty());
    storePort(inst, "id-pads");
    EXPECT_EQ(inst.midiPortBox().getTooltip(), "Pads\n" + help);
    storePort(inst, "gone");
    EXPECT_EQ(inst.midiPortBox().getTooltip(), "(missing device)\n" + help);
    // A choice in the picker itself.
    inst.midiPortBox().setSelectedId(2, juce::sendNotificationSync);
    // The picker was set with a synchronous notification, so the port and tooltip are already
    // updated here.
    EXPECT_EQ(inst.midiPortText(), "*");
    EXPECT_EQ(inst.midiPortBox().getTooltip(), "All\n" + help);
}

TEST(MidiInput, APortOrChannelChoiceReachesTheInstrumentTargetsAndSteppedOnesGoToTheRight)
{
    MixerStrips model;
    PluggedInputs inputs{model};
    juce::Component mixer;
    ChannelStrip a(model, ChannelType::instrument, 1), b(model, ChannelType::instrument, 2),
        c(model, ChannelType::instrument, 3);
    ChannelStrip audio(model, ChannelType::audio, 1);
    int x = 0;
    // Positions from left to right are a, audio, b, c. The audio strip stands between the
    // instruments to show that it is passed over without using up a step.
    for (auto* s : {&a, &audio, &b, &c})
    {
        mixer.addAndMakeVisible(*s);
        s->setBounds(x, 0, 80, 400);
        x += 80;
        s->setSelected(true);
    }

    storePort(a, "id-keys", 3); // MIDI channel 3, row 4
    // The first argument chooses port (true) or channel (false), the second whether the value
    // steps on by one per target. A channel's row is its number plus one.
    a.applyMidiInputToTargets(false, true);
    EXPECT_EQ(b.midiChannelBox().getSelectedId(), 5) << "channel 4";
    EXPECT_EQ(c.midiChannelBox().getSelectedId(), 6) << "channel 5; the audio strip takes no number";
    a.applyMidiInputToTargets(true, true);
    // From "id-keys" the next devices in the list are Pads for b and Drum for c.
    EXPECT_EQ(b.midiPortText(), "id-pads");
    EXPECT_EQ(c.midiPortText(), "id-drum");

    // Without stepping, both targets get a's own channel 3, which is row 4.
    a.applyMidiInputToTargets(false, false);
    EXPECT_EQ(b.midiChannelBox().getSelectedId(), 4);
    EXPECT_EQ(c.midiChannelBox().getSelectedId(), 4);

    // "*" is no device and has no successor, so stepping leaves it alone.
    storePort(a, "*");
    a.applyMidiInputToTargets(true, true);
    EXPECT_EQ(b.midiPortText(), "*") << "\"All\" is copied as it is";
    EXPECT_EQ(c.midiPortText(), "*");
    EXPECT_EQ(c.midiPortBox().getSelectedId(), 2);
}
