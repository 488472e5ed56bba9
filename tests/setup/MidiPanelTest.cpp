// The hardware window's MIDI ports panel on port lists of the tests' own (this machine has no ALSA
// sequencer): section sizes, the "none" rows, the switches and what they change, and its rendering.
#include <gtest/gtest.h>

#include "app/Theme.h"
#include "setup/MidiPanel.h"
#include "setup/MidiRouter.h"
#include "support/Artefacts.h"
#include "support/ColourMatch.h"
#include "support/MessagePump.h"
#include "support/MidiPorts.h"
#include "support/ScreenReaderRunning.h"
#include "support/TextFit.h"

namespace
{
/** Stands for the mixer window the panel's window was opened from. */
struct PortsWatch : juce::Component, MidiRouter::PortsListener
{
    void midiPortsSwitched() override { ++calls; }
    int calls = 0;
};

juce::Array<juce::MidiDeviceInfo> threeInputs()
{
    return midiPorts({{"Keystation 49 MIDI 1", "28-0"},
                      {"Launchpad Mini MIDI 1", "20-0"},
                      {"Midi Through Port-0", "14-0"}});
}

juce::Image render(MidiPanel& panel)
{
    return panel.createComponentSnapshot(panel.getLocalBounds(), true, 1.0f);
}

/** The dot of input row i, as painted. */
juce::Colour dotColour(const juce::Image& image, const MidiPanel& panel, int row)
{
    const auto area = panel.getInputsArea();
    return image.getPixelAt(area.getX() + 12 + 7, area.getY() + 30 + 30 * row + 15);
}

/** Pixels of the row's name area near the colour (the text's own pixels). */
int namePixels(const juce::Image& image, const MidiPanel& panel, int row, juce::Colour colour)
{
    const auto area = panel.getInputsArea();
    const juce::Rectangle<int> name(area.getX() + 12 + 18, area.getY() + 30 + 30 * row + 5, 120, 20);
    return countPixelsNear(image, name, colour, 12);
}
} // namespace

TEST(MidiPanel, ThreeInputsAndOneOutputMakeBothSectionsThreeRowsTall)
{
    MidiRouter router;
    MidiPanel panel(router, threeInputs(), midiPorts({{"Midi Through Port-0", "14-0"}}));
    panel.setSize(620, panel.preferredHeight());
    EXPECT_EQ(panel.rowCount(), 3);
    EXPECT_EQ(panel.preferredHeight(), 158);
    EXPECT_EQ(panel.getInputsArea(), juce::Rectangle<int>(14, 14, 291, 130));
    EXPECT_EQ(panel.getOutputsArea(), juce::Rectangle<int>(315, 14, 291, 130));
    ASSERT_EQ(panel.numSwitches(), 3);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(panel.getSwitch(i)->getBounds(), juce::Rectangle<int>(14 + 291 - 56, 44 + 30 * i, 44, 30));
        EXPECT_TRUE(panel.getSwitch(i)->getToggleState());
        EXPECT_EQ(panel.getSwitch(i)->getTitle(), threeInputs()[i].name);
        EXPECT_EQ(panel.getSwitch(i)->getTooltip(),
                  "Switch this MIDI input port on or off. A port that is off is not opened at all.");
    }
    const auto image = render(panel);
    saveArtefact(image, "setup/midi-ports-panel");
    // The output section has one name row; its second and third rows stay empty.
    const auto out = panel.getOutputsArea();
    EXPECT_GT(countPixelsNear(image, {out.getX() + 12, out.getY() + 35, 150, 20}, Theme::textBright, 30), 10);
    EXPECT_EQ(countPixelsNear(image, {out.getX() + 12, out.getY() + 65, 150, 50}, Theme::textBright, 30), 0);
    // The amber headings, the same in every theme.
    EXPECT_GT(countPixelsNear(image, {out.getX(), out.getY() + 8, out.getWidth(), 18},
                              juce::Colour(0xFFE0A030), 40),
              10);
}

TEST(MidiPanel, WithoutPortsBothSectionsShowNoneInOneRow)
{
    MidiRouter router;
    MidiPanel panel(router, {}, {});
    panel.setSize(620, panel.preferredHeight());
    EXPECT_EQ(panel.rowCount(), 1);
    EXPECT_EQ(panel.preferredHeight(), 98);
    EXPECT_EQ(panel.getInputsArea().getHeight(), 70);
    EXPECT_EQ(panel.numSwitches(), 0);
    const auto image = render(panel);
    saveArtefact(image, "setup/midi-ports-panel-none");
    for (const auto area : {panel.getInputsArea(), panel.getOutputsArea()})
    {
        const juce::Rectangle<int> row(area.getX(), area.getY() + 30, area.getWidth(), 30);
        EXPECT_GT(countPixelsNear(image, row.withSizeKeepingCentre(60, 30), Theme::textDim, 30), 10);
    }
}

TEST(MidiPanel, ASwitchClickStoresThePortAndRepaintsItsRow)
{
    MidiRouter router;
    PortsWatch window;
    MidiPanel panel(router, threeInputs(), {});
    window.addChildComponent(panel);
    panel.setSize(620, panel.preferredHeight());

    auto image = render(panel);
    EXPECT_TRUE(coloursNear(dotColour(image, panel, 1), Theme::meterGreen, 24));
    EXPECT_GT(namePixels(image, panel, 1, Theme::textBright), 10);

    panel.getSwitch(1)->triggerClick();
    pumpPostedMessages();
    EXPECT_EQ(window.calls, 1);
    EXPECT_EQ(router.disabledPorts().count("20-0"), 1u);
    EXPECT_EQ(router.disabledPorts().count("28-0"), 0u);
    image = render(panel);
    saveArtefact(image, "setup/midi-ports-panel-one-off");
    EXPECT_TRUE(coloursNear(dotColour(image, panel, 1), Theme::knobTrack, 24));
    EXPECT_EQ(namePixels(image, panel, 1, Theme::textBright), 0);
    EXPECT_TRUE(coloursNear(dotColour(image, panel, 0), Theme::meterGreen, 24));

    // Made again, as the window does when it rebuilds its tabs: the port is still off.
    MidiPanel reopened(router, threeInputs(), {});
    EXPECT_FALSE(reopened.getSwitch(1)->getToggleState());
    EXPECT_TRUE(reopened.getSwitch(0)->getToggleState());

    panel.getSwitch(1)->triggerClick();
    pumpPostedMessages();
    EXPECT_EQ(window.calls, 2);
    EXPECT_TRUE(router.disabledPorts().empty());
    image = render(panel);
    EXPECT_TRUE(coloursNear(dotColour(image, panel, 1), Theme::meterGreen, 24));
}

TEST(MidiPanel, APortSwitchedOffInOneRoutersPanelStaysOnInAnothers)
{
    // Guards against one set of switched-off ports for the whole program: a port switched off in one
    // session's Hardware window was closed in every session's mixer.
    MidiRouter first, second;
    MidiPanel panel(first, threeInputs(), {});
    panel.getSwitch(1)->triggerClick();
    pumpPostedMessages();
    EXPECT_EQ(first.disabledPorts().count("20-0"), 1u);
    EXPECT_TRUE(second.disabledPorts().empty());
    MidiPanel other(second, threeInputs(), {});
    EXPECT_TRUE(other.getSwitch(1)->getToggleState());
    MidiPanel reopened(first, threeInputs(), {});
    EXPECT_FALSE(reopened.getSwitch(1)->getToggleState());
}

TEST(MidiPanel, TwoPortsOfOneNameSwitchApart)
{
    MidiRouter router;
    const auto twins =
        midiPorts({{"USB MIDI Interface MIDI 1", "20-0"}, {"USB MIDI Interface MIDI 1", "24-0"}});
    {
        MidiPanel panel(router, twins, {});
        panel.getSwitch(0)->triggerClick();
        pumpPostedMessages();
        EXPECT_FALSE(panel.getSwitch(0)->getToggleState());
        EXPECT_TRUE(panel.getSwitch(1)->getToggleState());
    }
    MidiPanel reopened(router, twins, {});
    EXPECT_FALSE(reopened.getSwitch(0)->getToggleState());
    EXPECT_TRUE(reopened.getSwitch(1)->getToggleState());
}

TEST(MidiPanel, AScreenReaderHearsThePortNameAndItsState)
{
    MidiRouter router;
    ScreenReaderRunning reader;
    MidiPanel panel(router, midiPorts({{"Keys", "30-0"}}), {});
    reader.listensTo(panel);
    panel.getSwitch(0)->triggerClick();
    pumpPostedMessages();
    EXPECT_TRUE(reader.heard("Keys off"));
    panel.getSwitch(0)->triggerClick();
    pumpPostedMessages();
    EXPECT_TRUE(reader.heard("Keys on"));
}

// Guards against "none / none" with no word why: on a system without a MIDI sequencer no port can ever
// be listed, and the panel says so under both sections, whole.
TEST(MidiPanel, WithoutASequencerThePanelSaysWhyNoPortIsListed)
{
    MidiRouter router;
    for (const bool sequencer : {false, true})
    {
        MidiPanel panel(router, {}, {}, sequencer);
        panel.setSize(620, panel.preferredHeight());
        const auto image = render(panel);
        if (!sequencer)
            saveArtefact(image, "setup/midi-ports-no-sequencer");
        const juce::Rectangle<int> note(14, panel.getInputsArea().getBottom() + 4, 592,
                                        panel.getHeight() - panel.getInputsArea().getBottom() - 4);
        const int textPixels = note.isEmpty() ? 0 : countPixelsNear(image, note, Theme::textNormal, 30);
        if (sequencer)
        {
            EXPECT_EQ(panel.noSequencerNote(), "");
            EXPECT_EQ(textPixels, 0);
            continue;
        }
        EXPECT_EQ(panel.noSequencerNote(),
                  "This system has no MIDI sequencer (ALSA), so no MIDI port can be listed.");
        EXPECT_GT(textPixels, 40) << "the note is painted under the sections";
        EXPECT_EQ(panel.getDescription(), panel.noSequencerNote());
        EXPECT_TRUE(TextFit::cutTexts(panel).isEmpty()) << TextFit::cutTexts(panel).joinIntoString(", ");
    }
    // Ports listed: the sequencer is there after all, and no note is wanted.
    MidiPanel listed(router, threeInputs(), {}, false);
    EXPECT_EQ(listed.noSequencerNote(), "");
}
