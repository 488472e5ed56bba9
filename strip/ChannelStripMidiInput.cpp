// An instrument strip's MIDI input: the port list with a row for a stored port that is not plugged in,
// and copying a port or channel choice to the other instrument strips the strip acts for.
#include "strip/ChannelStrip.h"

#include <algorithm>

#include "app/Lang.h"
#include "app/TessaroLookAndFeel.h"
#include "app/VellHelp.h"

namespace
{
constexpr int noneRow = 1, allRow = 2;
constexpr int firstDeviceRow = 3, firstChannelRow = 2, lastChannelRow = 17;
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
    midiChannelPicker->onChange = [this]
    { applyMidiInputToTargets(false, juce::ModifierKeys::currentModifiers.isAltDown()); };
}

void ChannelStrip::applyMidiInputToTargets(bool port, bool ascending)
{
    auto targets = actionTargets();
    if (targets.empty())
        return;
    std::stable_sort(targets.begin(), targets.end(), [](auto* a, auto* b) { return a->getX() < b->getX(); });
    const int p = midiPortPicker->getSelectedId(), c = midiChannelPicker->getSelectedId();
    // Stepping only makes sense from a real port or channel, not from "All" or "None".
    const bool stepping = ascending && (port ? p >= firstDeviceRow : c >= firstChannelRow);
    int count = 0;
    auto takePort = [](ChannelStrip& t, int row)
    {
        const int index = row - 1;
        if (index < 0 || index >= t.midiPortIds.size())
            return;
        t.midiPort = t.midiPortIds[index];
        t.midiPortPicker->setSelectedId(row, juce::dontSendNotification);
        t.updateMidiPortTooltip();
    };
    for (auto* t : targets)
    {
        if (t->getType() != ChannelType::instrument)
            continue;
        if (stepping)
        {
            if (t->getX() <= getX())
                continue;
            ++count;
            if (port)
            {
                if (const int index = p + count - 1;
                    index < t->midiPortIds.size() && t->midiPortIds[index].isNotEmpty())
                    takePort(*t, p + count);
            }
            else if (c + count <= lastChannelRow)
            {
                t->midiChannelPicker->setSelectedId(c + count, juce::dontSendNotification);
            }
        }
        else if (port)
        {
            takePort(*t, p);
        }
        else
        {
            t->midiChannelPicker->setSelectedId(c, juce::dontSendNotification);
        }
        t->repaint();
    }
}
