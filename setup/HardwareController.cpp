// The mixer's audio hardware: the present devices, opening and applying a set-up, moving the strips'
// hardware routing and the port names with the channel numbering, the devices known here and the notice
// of those missing, the Hardware window, and the status bar's device figures with its rate and buffer
// menus.

#include "setup/HardwareController.h"

#include "app/DialogUtil.h"
#include "app/Lang.h"
#include "app/SettingsFile.h"
#include "app/TessaroLookAndFeel.h"
#include "app/VellHelp.h"
#include "docks/WindowSetMember.h"
#include "engine/HardwareMatch.h"
#include "engine/IoNames.h"
#include "engine/OutsideJson.h"
#include "engine/VellCables.h"
#include "mixer/ChannelSettingsEdit.h"
#include "mixer/MixerUndoSteps.h"
#include "platform/AudioDeviceChoice.h"
#include "projects/ProjectChanges.h"
#include "setup/HardwareSetupWindow.h"
#include "setup/MidiRouter.h"
#include "strip/ChannelStrip.h"
#include "strip/ListRebuildQueue.h"
#include "strip/MixerStrips.h"

#include <map>

namespace
{
// Takes just the hardware routing out of a channel's record, so that two routings can be compared
// and moved without the other settings. Each loop stops at the shorter of the two arrays; entries
// of the routing beyond that keep their default.
HardwareRemap::Routing routingOf(const ChannelSettings& s)
{
    HardwareRemap::Routing r;
    r.inputId = s.inputId;
    r.outputId = s.outputId;
    for (size_t i = 0; i < r.extraOutputs.size() && i < s.outputExtra.size(); ++i)
        r.extraOutputs[i] = s.outputExtra[i];
    for (size_t i = 0; i < r.sends.size() && i < s.sendId.size(); ++i)
        r.sends[i] = s.sendId[i];
    for (size_t i = 0; i < r.extraInputs.size() && i < s.extraInputIds.size(); ++i)
        r.extraInputs[i] = s.extraInputIds[i];
    return r;
}

// The counterpart of routingOf: it writes the routing fields and leaves the rest of the record as
// it was. Slots past the shorter array also keep their present value.
void putRouting(ChannelSettings& s, const HardwareRemap::Routing& r)
{
    s.inputId = r.inputId;
    s.outputId = r.outputId;
    for (size_t i = 0; i < r.extraOutputs.size() && i < s.outputExtra.size(); ++i)
        s.outputExtra[i] = r.extraOutputs[i];
    for (size_t i = 0; i < r.sends.size() && i < s.sendId.size(); ++i)
        s.sendId[i] = r.sends[i];
    for (size_t i = 0; i < r.extraInputs.size() && i < s.extraInputIds.size(); ++i)
        s.extraInputIds[i] = r.extraInputs[i];
}

// Joins type and number into one map key. The colon keeps pairs apart that would otherwise read
// alike: type 1 number 12 gives "1:12", type 11 number 2 gives "11:2".
juce::String channelKey(int type, int number)
{
    return juce::String(type) + ":" + juce::String(number);
}

using DialogUtil::warn;

// Enough for every device the mixer can meet; the device manager opens only what the device has.
constexpr int maxDeviceChannels = 512;

/** Hands a changed copy of the device set-up to the device manager; a refusal is undone and shown. */
template <typename Change>
void changeOpenDevice(juce::AudioDeviceManager& manager, juce::Component* owner, const char* title,
                      const char* failure, Change&& change)
{
    if (manager.getCurrentAudioDevice() == nullptr)
        return;
    // The change is made to a copy of the running set-up, so fields the caller does not touch,
    // such as the device names, go back to the manager unchanged.
    auto wanted = manager.getAudioDeviceSetup();
    change(wanted);
    // An empty text means the change was taken. Title and failure arrive untranslated and pass
    // through Lang::tr only when the warning is shown.
    if (const auto error = AudioDeviceControl::applyOrRestore(manager, wanted, Lang::engineText());
        error.isNotEmpty())
        warn(owner, Lang::tr(title), Lang::tr(failure) + error);
}
} // namespace

HardwareController::HardwareController(juce::AudioDeviceManager& devices, MixerStrips& strips,
                                       MidiRouter& midi, Project changes, SettingsFile& settingsFile,
                                       juce::Component& windowContentToUse, juce::Component& statusLabelToUse,
                                       FiguresView& figures, const StartupQuiet& startupToUse)
    : deviceManager(devices), mixer(strips), midiRouter(midi), project(changes), settings(settingsFile),
      windowContent(windowContentToUse), statusLabel(statusLabelToUse), figuresView(figures),
      startup(startupToUse), statusText(Lang::tr("No Device | --- kHz | --- samples | --- ms"))
{
    auto& label = statusLabel;
    // The controller listens to the label from outside; the destructor must take the listener off
    // again, or the label would call a deleted object.
    label.addMouseListener(this, false);
    label.setMouseCursor(juce::MouseCursor::PointingHandCursor);
}

HardwareController::~HardwareController()
{
    statusLabel.removeMouseListener(this);
    close();
}

void HardwareController::mouseDown(const juce::MouseEvent& e)
{
    // The press that opens the menu must come from the status label and without the right button.
    if (e.eventComponent == &statusLabel && !e.mods.isRightButtonDown())
        showBufferMenu();
}

void HardwareController::close()
{
    // Destroys the window rather than hiding it. Some of its hooks hold a plain pointer to this
    // controller, so the window must be gone before the controller is; showHardwareSetup builds a
    // new one when needed.
    hardwareWindow.reset();
}

std::vector<VellCables::Device> HardwareController::presentDevices() const
{
    // A lister that was handed in replaces the query of the device manager for all callers here:
    // matching, opening, port names and the window.
    return presentLister ? presentLister() : AudioDeviceControl::presentDevices(deviceManager);
}

void HardwareController::listPresentDevicesWith(std::function<std::vector<VellCables::Device>()> lister)
{
    // An empty function brings the device manager's own list back.
    presentLister = std::move(lister);
}

// Reads the saved device state and the stored set-up, opens the device, then brings the two into
// line before the watch for a lost device begins. Without a settings file both are empty and a
// default device is tried.
void HardwareController::restoreAudioDevice()
{
    auto* s = settings.get();
    std::unique_ptr<juce::XmlElement> state;
    if (s != nullptr)
        state = s->getXmlValue("audioDeviceState");

    const auto stored = s != nullptr ? s->getValue("hardwareSetup") : juce::String();
    if (stored.isNotEmpty())
        hardwareSetup = HardwareSetup::fromVar(OutsideJson::parse(stored));
    // Combining several devices into one system device is not available here: the saved device
    // state alone decides, and the set-up is then taken from the device that opened.
    if (hardwareSetup.deviceNames().size() > 1)
        hardwareSetup = {};

    if (state == nullptr)
    {
        // With no saved state the device type is picked before initialise runs, because initialise
        // looks for its default device in the current type. The false marks the type as not chosen
        // by the user.
        const auto type = AudioDeviceChoice::preferredType(deviceManager);
        if (type.isNotEmpty())
            deviceManager.setCurrentAudioDeviceType(type, false);
    }
    // The error text is not shown: a machine without audio hardware runs the mixer without a device.
    deviceManager.initialise(maxDeviceChannels, maxDeviceChannels, state.get(), true);
    // Runs even when nothing opened: the set-up is then left alone and the hardware port names are
    // emptied.
    takeOpenedDevice();

    // A sound server that is busy or not up yet refuses the first connections: the device is tried
    // again until it opens, and one that stops running later as well.
    startState = std::move(state);
    // By now the saved state has moved into startState, where tryDeviceAgain finds it for further
    // attempts. Its device type is handed over as the thing waited for; without a saved state that
    // text is empty.
    if (!DeviceReopen::deviceRuns(deviceManager))
        reopen.waitFor(startState != nullptr ? startState->getStringAttribute("deviceType") : juce::String());
    reopen.watch();
}

// Decides which side wins after an opening: the stored set-up when at least one of its devices is
// present and a device is open, otherwise whatever the device manager opened.
void HardwareController::takeOpenedDevice()
{
    // A stored set-up whose device opened is kept as it is (by its matched name and present counts).
    const auto match = matchAvailableHardware(hardwareSetup, presentDevices());
    if (!match.usable.devices.empty() && deviceManager.getCurrentAudioDevice() != nullptr)
    {
        hardwareSetup = match.usable;
        refreshHardwarePortNames();
    }
    else
        syncHardwareSetupFromDevice();
}

// One attempt to get a running device, by the first way that applies: the device that stopped, the
// state saved from the last session, or a default device of the preferred type. Returns true only
// when a device runs afterwards, and then takes its set-up over.
bool HardwareController::tryDeviceAgain()
{
    // A device that is still open but no longer runs has been lost. Its set-up is copied at the
    // first attempt only, since the steps below change what the manager reports and a later copy
    // could record a failed try.
    if (auto* device = deviceManager.getCurrentAudioDevice();
        device != nullptr && !DeviceReopen::deviceRuns(deviceManager) && !lostSetup.has_value())
    {
        lostSetup = deviceManager.getAudioDeviceSetup();
        lostType = deviceManager.getCurrentAudioDeviceType();
    }
    if (lostSetup.has_value())
    {
        // The lost device, as it ran: its type lists what the server offers now.
        deviceManager.closeAudioDevice();
        // Setting the type again when it is already current would be needless; an empty name means
        // no type was recorded.
        if (lostType.isNotEmpty() && deviceManager.getCurrentAudioDeviceType() != lostType)
            deviceManager.setCurrentAudioDeviceType(lostType, false);
        // Must come before the set-up is applied, as device types answer from the list of their
        // last scan and a device that has come back would not be found in an old one.
        if (auto* type = deviceManager.getCurrentDeviceTypeObject())
            type->scanForDevices();
        // The true marks the device as the chosen one, so the manager includes it in the state
        // that saveAudioDeviceState writes.
        deviceManager.setAudioDeviceSetup(*lostSetup, true);
    }
    else if (startState != nullptr)
    {
        deviceManager.initialise(maxDeviceChannels, maxDeviceChannels, startState.get(), true);
    }
    else
    {
        // The device manager is left alone while the system has nothing to open.
        const auto type = AudioDeviceChoice::preferredType(deviceManager);
        if (type.isEmpty())
            return false;
        if (deviceManager.getCurrentAudioDeviceType() != type)
            deviceManager.setCurrentAudioDeviceType(type, false);
        auto* types = deviceManager.getCurrentDeviceTypeObject();
        if (types == nullptr)
            return false;
        // A device type has to be scanned before its names may be asked for.
        types->scanForDevices();
        // The false asks for output names, so a type that lists no output device ends the attempt
        // here.
        if (types->getDeviceNames(false).isEmpty())
            return false;
        deviceManager.initialise(maxDeviceChannels, maxDeviceChannels, nullptr, true);
    }
    // The error texts of the calls above are not looked at; whether a device runs is the one test.
    // On failure lostSetup stays, so the next attempt aims at the same device.
    if (!DeviceReopen::deviceRuns(deviceManager))
        return false;
    // Forgotten only after success, so that a later loss records the set-up running at that time
    // and not this one.
    lostSetup.reset();
    lostType.clear();
    takeOpenedDevice();
    return true;
}

void HardwareController::saveAudioDeviceState()
{
    auto* s = settings.get();
    if (s == nullptr)
        return;
    // The manager returns null when no device was explicitly chosen; the state saved earlier then
    // stays in the settings.
    if (auto xml = deviceManager.createStateXml())
    {
        s->setValue("audioDeviceState", xml.get());
        s->saveIfNeeded();
    }
}

// Opens the set-up and records it only if that worked. A caller that gets false can rely on
// hardwareSetup being unchanged, whether the set-up was empty or the device refused.
bool HardwareController::openHardware(const HardwareSetup& setup)
{
    if (setup.devices.empty())
        return false;
    if (const auto error =
            AudioDeviceControl::openSetup(deviceManager, setup, presentDevices(), Lang::engineText());
        error.isNotEmpty())
    {
        // The device that ran before still runs: the mixer does not go silent over a refused choice.
        warn(&windowContent, Lang::tr("Audio hardware"),
             error == "Not available on this platform."
                 ? error
                 : Lang::tr("The audio hardware could not be opened: ") + error +
                       Lang::tr("\nThe previous device keeps running."));
        // The attempt may have reopened the earlier device, so the figures are read afresh.
        showDeviceFigures();
        return false;
    }
    hardwareSetup = setup;
    // What the device really opened with counts, not what was asked for.
    if (auto* device = deviceManager.getCurrentAudioDevice(); device != nullptr && setup.devices.size() == 1)
    {
        // A set-up that asks for 8 inputs on a device that opened 2 is recorded with 2. Port names
        // and the moving of routes count by these numbers. With several devices the requested
        // counts are kept, as the open device gives only one total.
        hardwareSetup.devices.front().name = device->getName();
        hardwareSetup.devices.front().ins = device->getActiveInputChannels().countNumberOfSetBits();
        hardwareSetup.devices.front().outs = device->getActiveOutputChannels().countNumberOfSetBits();
        hardwareSetup.master = device->getName();
    }
    // Comes after the name was replaced, so the list of known devices holds the name the device
    // itself reports.
    rememberHardwareDevices(hardwareSetup);
    refreshHardwarePortNames();
    showDeviceFigures();
    // The call may come from the Hardware window's own apply hook, and rebuilding at once would
    // replace controls that are still handling the click. The message can arrive after this
    // controller is gone, hence the weak reference. A hidden window is skipped, because
    // showHardwareSetup rebuilds it on the next opening.
    juce::MessageManager::callAsync(
        [weak = juce::WeakReference<HardwareController>(this)]
        {
            if (auto* self = weak.get();
                self != nullptr && self->hardwareWindow != nullptr && self->hardwareWindow->isVisible())
                self->hardwareWindow->rebuild();
        });
    return true;
}

// Takes over the part of the set-up whose devices are present. The order matters: note the undo
// step, open the device, move the routes, save, and report missing devices last.
void HardwareController::applyHardwareSetup(const HardwareSetup& setup, bool remapStrips)
{
    const auto match = matchAvailableHardware(setup, presentDevices());
    const auto& m = match.usable;
    // With no usable device, or with the same devices and master as now, nothing is reopened, no
    // undo step is noted and the project is not marked as changed.
    if (m.devices.empty() || (m.devices == hardwareSetup.devices && m.master == hardwareSetup.master))
        return;
    project.undo.noteMixerChange();
    // openHardware overwrites hardwareSetup, and the move of the routes needs both the old and the
    // new port layout.
    const auto old = hardwareSetup;
    if (!openHardware(m))
        return;
    // The target is hardwareSetup, not m, because the device may have opened with other channel
    // counts than were asked for.
    if (remapStrips)
        remapStripIo(old, hardwareSetup, true);
    if (auto* s = settings.get())
    {
        s->setValue("hardwareSetup", juce::JSON::toString(hardwareSetup.toVar(), true));
        s->saveIfNeeded();
    }
    project.changes.setChanged(true);
    // Shown after the routes have moved, since the message tells the user that those ports are
    // already set to None.
    if (!match.missing.isEmpty())
        showDevicesNotConnected(match.missing);
}

// Makes the set-up follow the device that is open, whatever was stored. Saving is left to others;
// only the set-up in memory, the port names and any parked routes are touched.
void HardwareController::syncHardwareSetupFromDevice()
{
    auto* device = deviceManager.getCurrentAudioDevice();
    // Without a device only the port names are emptied. The set-up stays, so the same device can
    // be matched again later.
    if (device == nullptr)
    {
        mixer.ioNames().hardwareInputNames.clear();
        mixer.ioNames().hardwareOutputNames.clear();
        return;
    }
    // Kept for the comparison at the end: parked routes are looked at only if the device list
    // really changed.
    const auto before = hardwareSetup;
    // For a device of this name the list of devices and counts is left as it stands; one name and
    // one total could not replace it.
    if (device->getName() != "Tessaro Nomi Hardware")
    {
        const int ins = device->getActiveInputChannels().countNumberOfSetBits();
        const int outs = device->getActiveOutputChannels().countNumberOfSetBits();
        // The same single device gets new counts and keeps its master. Any other case, including a
        // list of several devices, is replaced by one entry that is also the master.
        if (hardwareSetup.devices.size() == 1 && hardwareSetup.devices.front().name == device->getName())
        {
            hardwareSetup.devices.front().ins = ins;
            hardwareSetup.devices.front().outs = outs;
        }
        else
        {
            hardwareSetup.devices = {{device->getName(), ins, outs}};
            hardwareSetup.master = device->getName();
        }
    }
    // The names must match the new list before parked routes come back to it.
    refreshHardwarePortNames();
    // Routes and names that left with a device come back when it is here again.
    if (!hardwarePark.empty() && !(before.devices == hardwareSetup.devices))
        remapStripIo(hardwareSetup, hardwareSetup, true);
}

void HardwareController::loadSwitchedOffPorts()
{
    auto* s = settings.get();
    if (s == nullptr)
        return;
    auto& disabled = midiRouter.disabledPorts();
    // Emptied first, so a port missing from the stored list counts as switched on again. Without a
    // settings file the set is not touched at all.
    disabled.clear();
    for (const auto& id : juce::StringArray::fromLines(s->getValue("midiDisabledPorts")))
        if (id.isNotEmpty())
            disabled.insert(id);
}

void HardwareController::saveSwitchedOffPorts()
{
    auto* s = settings.get();
    if (s == nullptr)
        return;
    juce::StringArray ids;
    for (const auto& id : midiRouter.disabledPorts())
        ids.add(id);
    // One id to a line, the form loadSwitchedOffPorts reads.
    s->setValue("midiDisabledPorts", ids.joinIntoString("\n"));
    s->saveIfNeeded();
}

// Saves the names together with the flag for following the hardware, then has the strips renew
// what they show. Without a settings file the strips are still renewed.
void HardwareController::portNamesChanged()
{
    if (auto* s = settings.get())
    {
        const auto& names = mixer.ioNames();
        s->setValue("ioNames", names.toJson());
        s->setValue("namesFollowHardware", names.namesFollowHardware);
        s->saveIfNeeded();
    }
    for (auto* strip : mixer.allStrips())
    {
        ListRebuildQueue::enqueue(*strip, true);
        strip->repaint();
    }
}

// Lays the port names of all devices end to end in the order of the set-up. With device A at 2
// inputs and device B at 4, B's first input is entry 2, counted from 0.
void HardwareController::refreshHardwarePortNames()
{
    // Queued before the comparison below, so the strips renew their lists even when no name
    // differs.
    for (auto* strip : mixer.allStrips())
        ListRebuildQueue::enqueue(*strip, true);
    const auto present = presentDevices();
    juce::StringArray ins, outs;
    for (const auto& device : hardwareSetup.devices)
    {
        const auto found = std::find_if(present.begin(), present.end(),
                                        [&](const VellCables::Device& d) { return d.name == device.name; });
        // A device that is not present still fills its places with empty names; leaving them out
        // would shift the names of the devices after it.
        for (int i = 0; i < device.ins; ++i)
            ins.add(found != present.end() ? found->inputNames[i] : juce::String());
        for (int i = 0; i < device.outs; ++i)
            outs.add(found != present.end() ? found->outputNames[i] : juce::String());
    }
    auto& names = mixer.ioNames();
    // Stops here when nothing differs, which spares the listeners of the names a needless notice.
    if (ins == names.hardwareInputNames && outs == names.hardwareOutputNames)
        return;
    // Stored before the strips rebuild and the notice goes out, as both are about the new names.
    names.hardwareInputNames = ins;
    names.hardwareOutputNames = outs;
    for (auto* strip : mixer.allStrips())
        strip->rebuildRoutingLists(false);
    names.notifyChanged();
}

// Moves the strips' routes, and on request the user's port names, from one channel numbering to
// another, then puts back what was parked for devices that are here again. An empty set-up on
// either side gives no numbering to work with, so nothing happens.
void HardwareController::remapStripIo(const HardwareSetup& from, const HardwareSetup& to, bool remapPortNames)
{
    if (from.devices.empty() || to.devices.empty())
        return;
    // Called with the same set-up twice, as syncHardwareSetupFromDevice does, it moves nothing and
    // only restores parked routes and names.
    const bool moving = !(from.devices == to.devices && from.master == to.master);
    // Every channel of the mixer, those it holds without a strip too; a copy, as setting a channel's
    // record must not meet a list that changes under it.
    const auto channels = mixer.model().channelKeys();
    std::map<juce::String, HardwareRemap::Routing> before;
    // A channel without settings gets no entry, and the loop that writes the routes passes over it
    // for that reason.
    for (const auto& [type, number] : channels)
        if (const auto settings = mixer.model().channelSettings(type, number))
            before[channelKey(type, number)] = routingOf(*settings);
    std::map<juce::String, HardwareRemap::Routing> after;
    if (moving)
    {
        // Parking sees the routes and names as they were before the move; afterwards those of a
        // departed device could no longer be told. An empty map of names is passed when the names
        // are not to be moved.
        hardwarePark.keep(from, to, before,
                          remapPortNames ? mixer.ioNames().portNames
                                         : std::map<juce::String, juce::String>{});
        for (const auto& [key, r] : before)
            after[key] = HardwareRemap::routing(from, to, r);
    }
    else
    {
        after = before;
    }
    // Restored routes are worked out from the moved ones and replace them, so this has to follow
    // the move.
    for (const auto& [key, r] : hardwarePark.restoreRoutes(to, after))
        after[key] = r;

    bool changedAny = false;
    {
        // The braces end the bulk change before the strips' slots and lists are brought up to date
        // below.
        const BulkChange::Scope bulk{mixer.model().bulkChange()};
        for (const auto& [type, number] : channels)
        {
            const auto key = channelKey(type, number);
            // Channels whose route came out the same are not written. The count is tested first,
            // since after[key] would create an empty routing for an unknown key.
            if (before.count(key) == 0 || after[key] == before[key])
                continue;
            ChannelSettingsEdit::change(mixer.model(), type, number,
                                        [&routing = after[key]](ChannelSettings& s)
                                        { putRouting(s, routing); });
            // A channel the mixer holds without a strip has its record changed but nothing to
            // redraw.
            if (auto* strip = mixer.findStrip(type, number))
                ListRebuildQueue::enqueue(*strip, true);
            changedAny = true;
        }
    }
    // The visible slots depend on all strips together, so they are worked out once after the loop
    // and not per channel.
    if (changedAny && !mixer.allStrips().empty())
    {
        ChannelStrip::updateVisibleInsertSlots(mixer);
        ChannelStrip::updateVisibleSendSlots(mixer);
        ChannelStrip::refreshRoutingListsIfChanged(mixer);
    }

    if (!remapPortNames)
        return;
    auto& book = mixer.ioNames();
    auto names = moving ? HardwareRemap::portNames(from, to, book.portNames) : book.portNames;
    // Fills parked names into the same map and runs before the test below. Names can therefore
    // come back even when the move itself changed none.
    const bool restored = hardwarePark.restoreNames(to, names);
    if (names == book.portNames && !restored)
        return;
    book.portNames = std::move(names);
    book.notifyChanged();
}

// Returns the names of the devices used on this computer. The first call on settings without such
// a list starts it from the stored set-up and writes it, so later calls read the list itself.
juce::StringArray HardwareController::knownHardwareDevices()
{
    auto* s = settings.get();
    if (s == nullptr)
        return {};
    juce::StringArray known;
    // The test is for the key and not for a non-empty value: a stored empty list stays empty and
    // is not filled from the set-up again.
    if (s->containsKey("knownHwDevices"))
        known = juce::StringArray::fromLines(s->getValue("knownHwDevices"));
    else
    {
        if (const auto stored = s->getValue("hardwareSetup"); stored.isNotEmpty())
            known = HardwareSetup::fromVar(OutsideJson::parse(stored)).deviceNames();
        s->setValue("knownHwDevices", known.joinIntoString("\n"));
    }
    juce::StringArray kept;
    // Blank lines are dropped; the other names keep their exact text, because they are compared
    // with device names as they are.
    for (const auto& name : known)
        if (name.trim().isNotEmpty())
            kept.add(name);
    return kept;
}

// Adds names and removes none, so a device stays known while it is unplugged. The settings are
// written only when a name was new.
void HardwareController::rememberHardwareDevices(const HardwareSetup& setup)
{
    auto known = knownHardwareDevices();
    bool added = false;
    for (const auto& name : setup.deviceNames())
        if (!known.contains(name))
        {
            known.add(name);
            added = true;
        }
    if (auto* s = settings.get(); s != nullptr && added)
    {
        s->setValue("knownHwDevices", known.joinIntoString("\n"));
        s->saveIfNeeded();
    }
}

void HardwareController::showDevicesNotConnected(const juce::StringArray& names)
{
    if (startingUp())
        return;
    // Devices never used on this computer (a scene made elsewhere) are not reported.
    const auto known = knownHardwareDevices();
    juce::StringArray missing;
    // If devices A and B are missing and only A was ever used here, the message names A alone; if
    // neither is known, no message appears.
    for (const auto& name : names)
        if (known.contains(name))
            missing.add(name);
    if (missing.isEmpty())
        return;
    // Does not wait for the answer, so the caller finishes its change while the message is open.
    DialogUtil::showAsync(
        juce::MessageBoxOptions()
            .withIconType(juce::MessageBoxIconType::WarningIcon)
            .withTitle(Lang::tr("Audio hardware"))
            .withMessage(Lang::tr("Not connected: ") + missing.joinIntoString(", ") +
                         Lang::tr(".\nTheir ports are set to None until the device is back."))
            .withButton("OK")
            .withAssociatedComponent(&windowContent),
        nullptr);
}

// Builds the window on first use and keeps it until close(). Later calls renew its contents, and
// both ways end on the first tab.
void HardwareController::showHardwareSetup()
{
    if (hardwareWindow != nullptr)
        hardwareWindow->rebuild();
    else
    {
        HardwareSetupWindow::Hooks hooks;
        hooks.deviceManager = &deviceManager;
        hooks.midiPorts = &midiRouter;
        // Asked for by the window when it needs it, so the devices are listed as they are at that
        // moment. The last field marks virtual cables by their name.
        hooks.getDialogInfo = [this]
        {
            HardwareDialogInfo info;
            for (const auto& d : presentDevices())
                info.available.push_back(
                    {d.name, d.numInputs, d.numOutputs, VellCables::isVirtualCable(d.name)});
            info.current = hardwareSetup;
            return info;
        };
        hooks.getCurrentSetup = [this] { return hardwareSetup; };
        hooks.defaultMasterOut = [this] { return mixer.model().defaultMasterOut(); };
        hooks.onDefaultMasterChanged = [this](int outputId)
        {
            mixer.model().setDefaultMasterOut(outputId);
            if (auto* s = settings.get())
            {
                s->setValue("defaultMasterOut", outputId);
                s->saveIfNeeded();
            }
        };
        // Applying a set-up and reporting a refusal go through a weak reference and do nothing
        // once the controller is gone. The hooks above use the plain pointer, which holds because
        // the controller owns the window.
        hooks.onApply = [weak = juce::WeakReference<HardwareController>(this)](const HardwareSetup& setup)
        {
            if (auto* self = weak.get())
                self->applyHardwareSetup(setup, true);
        };
        hooks.onDeviceRefused =
            [weak = juce::WeakReference<HardwareController>(this)](const juce::String& why)
        {
            if (auto* self = weak.get())
                warn(&self->windowContent, Lang::tr("Audio Settings"), why);
        };
        hooks.openedFrom = &windowContent;
        hooks.names = &mixer.ioNames();
        hardwareWindow = std::make_unique<HardwareSetupWindow>(std::move(hooks));
        // Centred only when built; a window that is kept stays where the user put it.
        hardwareWindow->centreAroundComponent(&windowContent, hardwareWindow->getWidth(),
                                              hardwareWindow->getHeight());
    }
    hardwareWindow->showFirstTab();
}

// Status bar ----------------------------------------------------------------------------------------------

void HardwareController::setHardwareChannelCounts(int inputs, int outputs) noexcept
{
    activeInputs = inputs;
    activeOutputs = outputs;
}

// Refreshes the channel counts and returns text and tooltip for one of three cases, tested in this
// order: waiting for a device, no device, device open. The text is also kept in statusText.
HardwareController::DeviceFigures HardwareController::updateDeviceFigures()
{
    auto* device = deviceManager.getCurrentAudioDevice();
    // Set before any of the returns below, so the counts drop to 0 as soon as the device is gone.
    if (device != nullptr)
        setHardwareChannelCounts(device->getActiveInputChannels().countNumberOfSetBits(),
                                 device->getActiveOutputChannels().countNumberOfSetBits());
    else
        setHardwareChannelCounts(0, 0);
    DeviceFigures figures;
    // The wait is over as soon as a device runs, even one opened before the next try.
    if (reopen.isWaiting() && !DeviceReopen::deviceRuns(deviceManager))
    {
        // The type name from the last session when there is one, otherwise general words.
        const auto what = reopen.waitedFor();
        figures.text = statusText = Lang::tr("Waiting for ") +
                                    (what.isNotEmpty() ? what : Lang::tr("an audio device")) +
                                    Lang::tr(" | --- samples | --- ms");
        figures.tooltip = Lang::tr("The audio device could not be opened or stopped running. The mixer tries "
                                   "again by itself and plays as soon as it opens.");
        return figures;
    }
    if (device == nullptr)
    {
        figures.text = statusText = Lang::tr("No Device | --- samples | --- ms");
        return figures;
    }
    const double rate = device->getCurrentSampleRate();
    const int buffer = device->getCurrentBufferSizeSamples();
    // The sum of what the device reports for both directions, without the buffers; the tooltip
    // shows it as a separate part of the round trip.
    const int latency = device->getInputLatencyInSamples() + device->getOutputLatencyInSamples();
    figures.sampleRate = rate;
    // These count all channels the device has, not just the active ones. A difference from the
    // last call queues the strips' lists for renewal, and the remembered value keeps that from
    // happening on each refresh.
    const AudioDeviceControl::ChannelCounts counts{device->getInputChannelNames().size(),
                                                   device->getOutputChannelNames().size()};
    if (!(counts == lastChannelCounts))
    {
        lastChannelCounts = counts;
        for (auto* strip : mixer.allStrips())
            ListRebuildQueue::enqueue(*strip, true);
    }
    // By the formula in the tooltip, a buffer of 256 with 100 and 140 samples of latency gives 2 x
    // 256 + 240 = 752 samples, shown at 48000 Hz as 15.7 ms.
    const double rtt = AudioDeviceControl::roundTripMs(device->getInputLatencyInSamples(),
                                                       device->getOutputLatencyInSamples(), buffer, rate);
    figures.text = statusText =
        juce::String(buffer) + Lang::tr(" smp") + Lang::tr(" | RTT ") + juce::String(rtt, 1) + " ms";
    auto help = VellHelp::text("h.st.device");
    // Getting the key itself back means there is no help text for it, so the built-in sentence is
    // used.
    if (help == "h.st.device")
        help = Lang::tr("The open audio device: its buffer and the round trip from input to output. Click to "
                        "choose the buffer size; the Setup menu's Hardware window has every setting.");
    figures.tooltip = help + Lang::tr("\nRound trip = 2 x buffer + device latency (") +
                      juce::String(latency) + Lang::tr(" samples).");
    return figures;
}

// Fills the caller's array along with the menu: a result r stands for rates[r - 1]. Without a
// device the menu is empty and the array is not touched.
juce::PopupMenu HardwareController::sampleRateMenu(juce::Array<double>& rates)
{
    juce::PopupMenu menu;
    auto* device = deviceManager.getCurrentAudioDevice();
    if (device == nullptr)
        return menu;
    rates = device->getAvailableSampleRates();
    const double current = device->getCurrentSampleRate();
    // Ids start at 1 because a menu returns 0 when it is dismissed. The tick allows for a rate
    // that is not reported exactly: 44099.6 still ticks 44100.
    for (int i = 0; i < rates.size(); ++i)
        menu.addItem(i + 1, AudioDeviceControl::kiloHertzText(rates[i]) + Lang::tr(" kHz"), true,
                     std::abs(rates[i] - current) < 0.5);
    return menu;
}

juce::PopupMenu HardwareController::bufferMenu()
{
    juce::PopupMenu menu;
    auto* device = deviceManager.getCurrentAudioDevice();
    if (device == nullptr)
        return menu;
    const int current = device->getCurrentBufferSizeSamples();
    const double rate = device->getCurrentSampleRate();
    menu.addSectionHeader(Lang::tr("Buffer size"));
    // The buffer size itself serves as the item id, so the result needs no lookup. Each line gives
    // the round trip for its own size n, with the latency the device reports at present.
    for (const int n : AudioDeviceControl::offeredBufferSizes(device->getAvailableBufferSizes(), current))
        menu.addItem(
            n,
            juce::String(n) + Lang::tr(" samples  (RTT ") +
                juce::String(AudioDeviceControl::roundTripMs(device->getInputLatencyInSamples(),
                                                             device->getOutputLatencyInSamples(), n, rate),
                             1) +
                " ms)",
            true, n == current);
    return menu;
}

void HardwareController::showBufferMenu()
{
    auto* device = deviceManager.getCurrentAudioDevice();
    if (device == nullptr)
        return;
    // Remembered when the menu opens, so that picking the ticked size does not reopen the device
    // for nothing.
    const int kept = device->getCurrentBufferSizeSamples();
    // The menu returns at once and answers later, perhaps after the controller is gone, so the
    // answer goes through a weak reference. A result of 0 means it was dismissed.
    bufferMenu().showMenuAsync(juce::PopupMenu::Options()
                                   .withTargetComponent(&statusLabel)
                                   .withStandardItemHeight(TessaroLookAndFeel::bigMenuItemHeight()),
                               [weak = juce::WeakReference<HardwareController>(this), kept](int r)
                               {
                                   if (auto* hardware = weak.get(); hardware != nullptr && r > 0 && r != kept)
                                       hardware->chooseBufferSize(r);
                               });
}

// The rate is not checked here; a device that refuses it goes back to its former set-up and the
// reason is shown. With no device open nothing happens.
void HardwareController::chooseSampleRate(double rate)
{
    changeOpenDevice(deviceManager, &windowContent, "Sample rate", "Could not change the sample rate: ",
                     [rate](auto& wanted) { wanted.sampleRate = rate; });
}

void HardwareController::chooseBufferSize(int samples)
{
    changeOpenDevice(deviceManager, &windowContent, "Buffer size", "Could not change the buffer size: ",
                     [samples](auto& wanted) { wanted.bufferSize = samples; });
}

// Both functions hold a plain pointer to this controller and must not be called after it is
// destroyed. The window is looked up at each call, because close() and showHardwareSetup replace
// it.
WindowSetMember HardwareController::windowSetMember()
{
    WindowSetMember member;
    member.window = [this]() -> juce::Component* { return window(); };
    member.open = [this] { showHardwareSetup(); };
    return member;
}

juce::String HardwareController::outputName(int destinationId) const
{
    return mixer.ioNames().destinationName(destinationId);
}
