/*
 * Turns a pick in the sync menu into one port string and gives it to the sync reader. The menu's
 * ticks and the indicator are read back from the reader, so no second copy of the choice is kept
 * here. Item ids are positions in the input list, so the menu and the handling of its result must
 * use the same list. The indicator shows the reader's state at the moment of the update, so the
 * caller has to repeat that call.
 */
#include "setup/SyncController.h"

#include "app/Lang.h"
#include "app/SettingsFile.h"
#include "app/TessaroLookAndFeel.h"
#include "app/VellHelp.h"
#include "docks/SyncIndicator.h"
#include "engine/BeatClock.h"
#include "engine/MidiSyncReader.h"
#include "setup/MidiRouter.h"

SyncController::SyncController(MidiSyncReader& reader, SyncIndicator& syncIndicator, OwnTempo& tempo,
                               SettingsFile& settingsFile)
    : sync(reader), indicator(syncIndicator), ownTempo(tempo), settings(settingsFile)
{
}

// Each input appears twice, at the same position in both runs of ids: the second input is item 4
// for MIDI Clock and item 502 for time code.
juce::PopupMenu SyncController::syncMenu(const juce::Array<juce::MidiDeviceInfo>& inputs)
{
    const auto value = sync.getPortSetting();
    const juce::String mtc = MidiSyncReader::timecodePrefix;
    juce::PopupMenu menu;
    menu.addItem(internalItem, Lang::tr("Internal clock (no sync)"), true, value.isEmpty());
    menu.addSeparator();
    menu.addItem(allClockItem, Lang::tr("MIDI Clock: all ports"), true, value == MidiRouter::anyPort);
    // Without a single input, an external clock can be chosen but never comes: the menu says so first.
    if (inputs.isEmpty())
        menu.addItem(noInputItem, Lang::tr("No MIDI input on this system: MIDI Clock and MTC cannot arrive"),
                     false);
    // Inputs are told apart by their identifiers: two devices of one name are two entries.
    for (int i = 0; i < inputs.size(); ++i)
        menu.addItem(firstClockItem + i, Lang::tr("MIDI Clock: ") + inputs[i].name, true,
                     value == inputs[i].identifier);
    menu.addSeparator();
    menu.addItem(allTimecodeItem, Lang::tr("MTC: all ports"), true, value == mtc + MidiRouter::anyPort);
    for (int i = 0; i < inputs.size(); ++i)
        menu.addItem(firstTimecodeItem + i, Lang::tr("MTC: ") + inputs[i].name, true,
                     value == mtc + inputs[i].identifier);
    return menu;
}

// Reverses the numbering of syncMenu: with two inputs, item 4 is inputs[1] as a clock. An id past
// the end of the list matches no branch and leaves the port alone.
void SyncController::chooseSyncItem(int r, const juce::Array<juce::MidiDeviceInfo>& inputs)
{
    const juce::String mtc = MidiSyncReader::timecodePrefix;
    indicator.setNoMidiInput(inputs.isEmpty());
    if (r == internalItem)
        setClockPort({}, true);
    else if (r == allClockItem)
        setClockPort(MidiRouter::anyPort, true);
    else if (r >= firstClockItem && r < firstClockItem + inputs.size())
        setClockPort(inputs[r - firstClockItem].identifier, true);
    else if (r == allTimecodeItem)
        setClockPort(mtc + MidiRouter::anyPort, true);
    else if (r >= firstTimecodeItem && r < firstTimecodeItem + inputs.size())
        setClockPort(mtc + inputs[r - firstTimecodeItem].identifier, true);
}

void SyncController::showSyncMenu(juce::Component* target)
{
    const auto inputs = juce::MidiInput::getAvailableDevices();
    auto options = juce::PopupMenu::Options().withStandardItemHeight(TessaroLookAndFeel::bigMenuItemHeight());
    // The target may be null, and then the menu opens at the mouse.
    options = target != nullptr ? options.withTargetComponent(target) : options.withMousePosition();
    // The continuation works on the list that was shown, even when ports come and go meanwhile.
    syncMenu(inputs).showMenuAsync(options,
                                   [weak = juce::WeakReference<SyncController>(this), inputs](int r)
                                   {
                                       if (auto* controller = weak.get(); controller != nullptr && r > 0)
                                           controller->chooseSyncItem(r, inputs);
                                   });
}

void SyncController::setClockPort(const juce::String& value, bool save)
{
    // The reader leaves the external port before the own tempo is taken back below.
    sync.setPort(value);
    if (value.isEmpty())
    {
        // The own clock is always valid; its tempo is the mixer's, clamped and shown as set by hand.
        BeatClock::running().store(true);
        ownTempo.takeBackOwnTempo();
    }
    // Saved only on request, so a caller can change the port for this run and leave the stored
    // choice alone.
    if (save)
        settings.save("clockPort", value);
}

void SyncController::loadClockPort()
{
    // Goes straight to the reader, because setClockPort with an empty value would also start the
    // clock and take back the own tempo.
    if (auto* s = settings.get())
        sync.setPort(s->getValue("clockPort"));
}

void SyncController::installSyncIndicator()
{
    indicator.onClick = [this] { showSyncMenu(&indicator); };
    indicator.setTooltip(VellHelp::text("h.tb.sync"));
}

void SyncController::updateSyncIndicator()
{
    // Taken from the chosen port, not from arriving data, so the kind is known even while the
    // input is silent.
    const bool timecode = sync.getPortSetting().startsWith(MidiSyncReader::timecodePrefix);
    int mode = SyncIndicator::internalClock;
    // Reception is tested before the lock, so a source that stops sending shows as silent whatever
    // the lock says. Stopped means that data arrives without a lock.
    if (sync.isEnabled())
        mode = !sync.isReceiving() ? SyncIndicator::silent
               : sync.isLocked()   ? SyncIndicator::locked
                                   : SyncIndicator::stopped;
    indicator.setState(mode, timecode);
}
