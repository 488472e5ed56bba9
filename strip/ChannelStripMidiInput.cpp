// An instrument strip's MIDI input: the port list with a row for a stored port that is not plugged in,
// and a port or channel choice handed to the model to spread to the instrument channels it acts for.
#include "strip/ChannelStrip.h"

#include <algorithm>

#include "app/Lang.h"
#include "app/TessaroLookAndFeel.h"
#include "app/VellHelp.h"

namespace
{
constexpr int noneRow = 1, allRow = 2;
} // namespace

void ChannelStrip::rebuildMidiPortList()
{
    const auto devices =
        mixer.midiInputsHook ? mixer.midiInputsHook() : juce::MidiInput::getAvailableDevices();
    auto& box = *midiPortPicker;
    box.clear(juce::dontSendNotification);
    midiPortIds.clear();
    midiPortIds.add({});
    box.addItem(Lang::tr("None"), noneRow);
    midiPortIds.add("*");
    box.addItem(Lang::tr("All"), allRow);
    // Short forms for a box too narrow for the words.
    TessaroLookAndFeel::setCompactItemText(box, noneRow, "-");
    TessaroLookAndFeel::setCompactItemText(box, allRow, "*");
    box.addSeparator();
    for (const auto& device : devices)
    {
        midiPortIds.add(device.identifier);
        if (device.name.isNotEmpty())
            box.addItem(device.name, midiPortIds.size());
    }
    // Exact and case-sensitive: identifiers are the system's own.
    int index = -1;
    for (int i = 0; i < midiPortIds.size() && index < 0; ++i)
        if (midiPortIds[i] == midiPort)
            index = i;
    if (index < 0)
    {
        box.addSeparator();
        midiPortIds.add(midiPort);
        box.addItem(Lang::tr("(missing device)"), midiPortIds.size());
        index = midiPortIds.size() - 1;
    }
    box.setSelectedId(index + 1, juce::dontSendNotification);
    updateMidiPortTooltip();
}

void ChannelStrip::updateMidiPortTooltip()
{
    const auto shown = midiPortPicker->getText();
    const auto help = VellHelp::text("h.s.midiPort");
    midiPortPicker->setTooltip(shown.isNotEmpty() ? shown + "\n" + help : help);
}

void ChannelStrip::installMidiInputCallbacks()
{
    midiPortPicker->onChange = [this]
    {
        const int index = midiPortPicker->getSelectedId() - 1;
        if (index >= 0 && index < midiPortIds.size())
        {
            midiPort = midiPortIds[index];
            updateMidiPortTooltip();
        }
        applyMidiInputToTargets(true, juce::ModifierKeys::currentModifiers.isAltDown());
    };
    // The channel chosen is the model's, which carries it to the action targets; a quiet set of the
    // picker only shows the model's channel.
    midiChannelPicker->onChange = [this]
    {
        takeChoice(&ChannelSettings::midiChannel,
                   juce::jlimit(0, 16, midiChannelPicker->getSelectedId() - 1));
        applyMidiInputToTargets(false, juce::ModifierKeys::currentModifiers.isAltDown());
    };
}

void ChannelStrip::applyMidiInputToTargets(bool port, bool ascending)
{
    // This strip's own list names the ports; the model holds what every channel listens to.
    const std::vector<juce::String> ports(midiPortIds.begin(), midiPortIds.end());
    mixer.model().spreadMidiInput((int) getType(), getNumber(), ports, port, ascending);
}

void ChannelStrip::showMidiInput(const juce::String& port, int channel)
{
    if (const int index = midiPortIds.indexOf(port); index >= 0)
    {
        midiPortPicker->setSelectedId(index + 1, juce::dontSendNotification);
        updateMidiPortTooltip();
    }
    else
    {
        rebuildMidiPortList();
    }
    midiChannelPicker->setSelectedId(juce::jlimit(0, 16, channel) + 1, juce::dontSendNotification);
    repaint();
}
