/*
 * Shows the MIDI inputs and outputs in two framed columns and lets the user switch inputs on and
 * off. A click reaches onSwitchClicked, which changes the router's set first and then tells the
 * listener. Switch i belongs to input port i for the panel's whole life, because both lists are
 * filled once and never reordered. resized() sets the two areas that paint() draws into, and both
 * use the same row arithmetic, which keeps each switch level with its name.
 */
#include "setup/MidiPanel.h"

#include "app/A11y.h"
#include "app/Lang.h"
#include "app/Theme.h"
#include "app/VellHelp.h"
#include "app/WindowServices.h"
#include "setup/MidiRouter.h"

namespace
{
// preferredHeight() in the header writes this 30 out as a number, and its 68 is two margins plus
// the 40 added in resized(), so changes must be made in both places.
constexpr int rowHeight = 30;
constexpr int margin = 14;
// The amber of both headings, the same in every theme.
constexpr juce::uint32 headingColour = 0xFFE0A030;
} // namespace

PortSwitch::PortSwitch(const juce::String& portName) : juce::Button(portName)
{
    // The button flips its own state before onClick runs, so the click handler already reads the
    // new state.
    setClickingTogglesState(true);
    setTitle(portName);
    setTooltip(VellHelp::text("h.hw.midiPort"));
}

void PortSwitch::paintButton(juce::Graphics& g, bool highlighted, bool /*down*/)
{
    const bool on = getToggleState();
    const juce::Rectangle<float> track(((float) getWidth() - 34.0f) / 2.0f,
                                       ((float) getHeight() - 18.0f) / 2.0f, 34.0f, 18.0f);
    auto colour = on ? Theme::buttonBg.brighter(0.55f) : Theme::buttonBg.darker(0.3f);
    if (highlighted)
        colour = colour.brighter(0.08f);
    g.setColour(colour.withAlpha(Theme::buttonBg.getAlpha()));
    g.fillRoundedRectangle(track, 9.0f);
    g.setColour(Theme::buttonBorder);
    g.drawRoundedRectangle(track, 9.0f, 1.0f);

    // Knob centre, 9 from either end of the 34 wide track: 9 when off, 34 - 9 = 25 when on. With a
    // radius of 6 that leaves 3 around the knob.
    const float knobX = track.getX() + (on ? 25.0f : 9.0f);
    g.setColour(on ? juce::Colours::white : Theme::textDim);
    g.fillEllipse(knobX - 6.0f, track.getY() + 9.0f - 6.0f, 12.0f, 12.0f);
}

MidiPanel::MidiPanel(MidiRouter& ports)
    : MidiPanel(ports, juce::MidiInput::getAvailableDevices(), juce::MidiOutput::getAvailableDevices(),
                systemHasSequencer())
{
}

MidiPanel::MidiPanel(MidiRouter& ports, juce::Array<juce::MidiDeviceInfo> inputs,
                     juce::Array<juce::MidiDeviceInfo> outputs, bool sequencerPresent)
    : router(ports), inputPorts(std::move(inputs)), outputPorts(std::move(outputs)),
      sequencer(sequencerPresent)
{
    // Needs the port lists and the sequencer flag, which the initialiser list has filled by now.
    setDescription(noSequencerNote());
    for (const auto& port : inputPorts)
    {
        auto portSwitch = std::make_unique<PortSwitch>(port.name);
        // The full list goes along because the router needs it to tell two devices of one name
        // apart. Without notification, as showing the stored state is not a click.
        portSwitch->setToggleState(!router.isDisabled(port, inputPorts), juce::dontSendNotification);
        // The raw pointer cannot dangle: the lambda belongs to the very button it points to.
        portSwitch->onClick = [this, id = port.identifier, s = portSwitch.get()] { onSwitchClicked(id, *s); };
        addAndMakeVisible(*portSwitch);
        switches.push_back(std::move(portSwitch));
    }
}

bool MidiPanel::systemHasSequencer()
{
    // Every MIDI port, hardware or software, is reached through the sequencer's device.
    return juce::File("/dev/snd/seq").exists();
}

juce::String MidiPanel::noSequencerNote() const
{
    // A single listed port is enough to drop the note, even when the flag says there is no
    // sequencer.
    if (sequencer || !inputPorts.isEmpty() || !outputPorts.isEmpty())
        return {};
    return Lang::tr("This system has no MIDI sequencer (ALSA), so no MIDI port can be listed.");
}

int MidiPanel::rowCount() const noexcept
{
    // At least 1, so that an empty panel still has room for the row that says "none".
    return juce::jmax(1, inputPorts.size(), outputPorts.size());
}

void MidiPanel::onSwitchClicked(const juce::String& identifier, PortSwitch& portSwitch)
{
    // The state after the click; on means the port is not disabled, hence the negation below.
    const bool on = portSwitch.getToggleState();
    // The router needs the whole device info, since it keeps the name besides the identifier.
    for (const auto& port : inputPorts)
        if (port.identifier == identifier)
        {
            router.setDisabled(port, !on);
            break;
        }
    if (A11y::screenReaderActive())
        A11y::announce(*this, portSwitch.getTitle() + Lang::tr(on ? " on" : " off"), false);
    // Must follow setDisabled, so that the listener finds the changed set. Without a listener
    // above the panel only the set changes.
    if (auto* listener = WindowServices::find<MidiRouter::PortsListener>(*this))
        listener->midiPortsSwitched();
    // The lamp and the name's colour are drawn by the panel, not by the switch, so the button's
    // own repaint would leave them stale.
    repaint();
}

void MidiPanel::resized()
{
    // 38 is the two outer margins of 14 plus a gap of 10. At a width of 638 each area is 300 wide:
    // inputs from 14 to 314, outputs from 324 to 624.
    const int a = (getWidth() - 38) / 2;
    const int h = rowCount() * rowHeight + 40;
    inputsArea = {margin, margin, a, h};
    outputsArea = {a + 24, margin, a, h};
    // The first rowHeight below the area's top belongs to the heading, as in paintRows. The switch
    // ends 12 before the area's right edge, where the row ends too.
    for (size_t i = 0; i < switches.size(); ++i)
        switches[i]->setBounds(inputsArea.getRight() - 56,
                               inputsArea.getY() + rowHeight + rowHeight * (int) i, 44, rowHeight);
}

void MidiPanel::paintSection(juce::Graphics& g, juce::Rectangle<int> area, const juce::String& heading) const
{
    Theme::paintPanel(g, area, 7.0f);
    g.setColour(juce::Colour(headingColour));
    g.setFont(juce::Font(12.0f, juce::Font::bold));
    g.drawText(heading, area.getX(), area.getY() + 8, area.getWidth(), 18, juce::Justification::centred,
               true);
}

void MidiPanel::paintRows(juce::Graphics& g, juce::Rectangle<int> area, int count,
                          void (MidiPanel::*painter)(juce::Graphics&, int, juce::Rectangle<int>) const) const
{
    for (int i = 0; i < count; ++i)
    {
        const juce::Rectangle<int> row(area.getX() + 12, area.getY() + rowHeight + rowHeight * i,
                                       area.getWidth() - 24, rowHeight);
        // Separators go between rows only, so the first row has none.
        if (i > 0)
        {
            g.setColour(Theme::sectionBorder.withAlpha((juce::uint8) 0x99));
            g.fillRect(row.getX(), row.getY(), row.getWidth(), 1);
        }
        (this->*painter)(g, i, row);
    }
}

void MidiPanel::paintInputRow(juce::Graphics& g, int index, juce::Rectangle<int> row) const
{
    const bool on = switches[(size_t) index]->getToggleState();
    // The lamp, 8 across, is centred in a column of 14, which shrinks with a very narrow row.
    const int d = juce::jmin(row.getWidth(), 14);
    g.setColour(on ? Theme::meterGreen : Theme::knobTrack);
    g.fillEllipse((float) ((d - 8) / 2 + row.getX()), (float) ((row.getHeight() - 8) / 2 + row.getY()), 8.0f,
                  8.0f);
    const int gap = juce::jmin(row.getWidth() - d, 4);
    g.setColour(on ? Theme::textBright : Theme::textDim);
    // The 52 kept free at the right end the name 8 before the switch, which starts 44 inside the
    // row's end.
    g.drawText(inputPorts[index].name, row.getX() + d + gap, row.getY(),
               juce::jmax(0, row.getWidth() - d - gap - 52), row.getHeight(),
               juce::Justification::centredLeft, true);
}

void MidiPanel::paintOutputRow(juce::Graphics& g, int index, juce::Rectangle<int> row) const
{
    g.setColour(Theme::textBright);
    g.drawText(outputPorts[index].name, row.getX(), row.getY(), juce::jmax(0, row.getWidth() - 80),
               row.getHeight(), juce::Justification::centredLeft, true);
    g.setColour(Theme::textDim);
    g.setFont(juce::Font(12.0f));
    g.drawText(Lang::tr("connected"), row, juce::Justification::centredRight, true);
    // Back to the rows' font, as the next row's name is drawn without setting one.
    g.setFont(juce::Font(14.0f));
}

void MidiPanel::paint(juce::Graphics& g)
{
    g.fillAll(Theme::stripAreaBg);
    paintSection(g, inputsArea, Lang::tr("MIDI INPUTS"));
    paintSection(g, outputsArea, Lang::tr("MIDI OUTPUTS"));
    // Set after the sections, whose headings leave their small bold font in the graphics context.
    g.setFont(juce::Font(14.0f));

    auto none = [&g](juce::Rectangle<int> area)
    {
        g.setColour(Theme::textDim);
        g.drawText(Lang::tr("none"), area.getX(), area.getY() + rowHeight, area.getWidth(), rowHeight,
                   juce::Justification::centred, true);
    };
    if (inputPorts.isEmpty())
        none(inputsArea);
    else
        paintRows(g, inputsArea, inputPorts.size(), &MidiPanel::paintInputRow);
    if (outputPorts.isEmpty())
        none(outputsArea);
    else
        paintRows(g, outputsArea, outputPorts.size(), &MidiPanel::paintOutputRow);
    if (const auto note = noSequencerNote(); note.isNotEmpty())
    {
        g.setColour(Theme::textNormal);
        g.setFont(juce::Font(13.0f));
        // The offset of 8 and the height of 32 are the 40 that preferredHeight() adds for the
        // note.
        g.drawFittedText(note, margin, inputsArea.getBottom() + 8, getWidth() - 2 * margin, 32,
                         juce::Justification::centred, 2);
    }
}
