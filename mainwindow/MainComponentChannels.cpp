// The channel list's names on the window, carried out by the channels controller, and the controller's
// way into the window.
#include "mainwindow/MainComponent.h"

#include "strip/ChannelStrip.h"

namespace
{
/** The strip the screen shows for a channel the controller made; null for none. */
ChannelStrip* stripOf(const MixerStrips& strips, const std::optional<ChannelMaking::ChannelKey>& key)
{
    // An empty key is tested for before it is unpacked, since reading through an empty optional is
    // undefined.
    return key.has_value() ? strips.findStrip(key->first, key->second) : nullptr;
}
} // namespace

// The controller answers with a key and not with a strip, so the strip is looked up in `mixer`
// once the channel has been made. The result is null when no key comes back.
ChannelStrip* MainComponent::addChannel(ChannelType type)
{
    return stripOf(mixer, channelsController.addChannel(type));
}

ChannelStrip* MainComponent::placeNewChannel(ChannelType type)
{
    return stripOf(mixer, channelsController.placeNewChannel(type));
}

bool MainComponent::ensurePadChannel(bool reveal)
{
    return channelsController.ensurePadChannel(reveal);
}

bool MainComponent::ensureMediaChannel(bool reveal)
{
    return channelsController.ensureMediaChannel(reveal);
}

// `made` is handed on by reference, so what the controller writes there reaches the caller, even
// when the returned strip is null.
ChannelStrip* MainComponent::ensureSourceChannel(bool pads, bool& made)
{
    return stripOf(mixer, channelsController.ensureSourceChannel(pads, made));
}

void MainComponent::revealStrip(ChannelStrip& strip)
{
    channelsController.revealStrip(strip);
}

juce::PopupMenu MainComponent::emptyAreaMenu()
{
    return channelsController.emptyAreaMenu();
}

void MainComponent::showEmptyAreaMenu()
{
    channelsController.showEmptyAreaMenu();
}

// JUCE gives 0 for a menu closed without a choice. No value is filtered here, so the controller
// has to deal with that 0 as well.
void MainComponent::handleEmptyAreaMenuResult(int result)
{
    channelsController.handleEmptyAreaMenuResult(result);
}

int MainComponent::freeMasterOutput(const std::vector<int>& otherMasterOutputs, int hardwareOutputs,
                                    int defaultMasterOut)
{
    return ChannelsController::freeMasterOutput(otherMasterOutputs, hardwareOutputs, defaultMasterOut);
}

// The pointers do not own their strips. A list kept past a deletion would dangle, so fetch a new
// one instead.
std::vector<ChannelStrip*> MainComponent::shownStrips() const
{
    return channelsController.shownStrips();
}

std::vector<ChannelStrip*> MainComponent::channelsToDelete() const
{
    return channelsController.channelsToDelete();
}

void MainComponent::deleteSelectedChannel()
{
    channelsController.deleteSelectedChannel();
}

// A `SafePointer` turns null when its strip is deleted, so entries may be null by the time this
// runs. The list is passed on as it is.
void MainComponent::deleteChannels(const std::vector<juce::Component::SafePointer<ChannelStrip>>& channels)
{
    channelsController.deleteChannels(channels);
}

void MainComponent::duplicateSelectedChannels()
{
    channelsController.duplicateSelectedChannels();
}

ChannelStrip* MainComponent::findAuxForInstrumentOutput(int instrument, int n, bool stereo) const
{
    return stripOf(mixer, channelsController.findAuxForInstrumentOutput(instrument, n, stereo));
}

// Takes no stereo flag, unlike `findAuxForInstrumentOutput`, and tells only whether the output is
// covered, not by which channel.
bool MainComponent::hasAuxForInstrumentOutput(int instrument, int n) const
{
    return channelsController.hasAuxForInstrumentOutput(instrument, n);
}

ChannelStrip* MainComponent::createAuxForInstrumentOutput(ChannelStrip* instrument, int n, bool stereo)
{
    // The controller is given the instrument's number and not the strip, so a null instrument has
    // to be caught before `getNumber` is called on it.
    if (instrument == nullptr)
        return nullptr;
    return stripOf(mixer,
                   channelsController.createAuxForInstrumentOutput(instrument->getNumber(), n, stereo));
}

void MainComponent::selectStripAndReveal(ChannelStrip& strip)
{
    channelsController.selectStripAndReveal(strip);
}

juce::String MainComponent::instrumentOutputLabel(const juce::String& base, int n, bool stereo)
{
    return ChannelsController::instrumentOutputLabel(base, n, stereo);
}

int MainComponent::instrumentOfAux(const ChannelStrip& strip) noexcept
{
    return ChannelsController::instrumentOfAux(strip);
}

int MainComponent::indexOfStrip(const ChannelStrip* strip) const
{
    return channelsController.indexOfStrip(strip);
}

void MainComponent::moveStrip(int from, int to)
{
    channelsController.moveStrip(from, to);
}

void MainComponent::beginStripDrag(ChannelStrip* strip)
{
    channelsController.beginStripDrag(strip);
}

// The position is in screen coordinates, not relative to the strip or the window. The automatic
// scrolling also calls this after it has moved the view, when other strips lie under a mouse that
// may not have moved.
void MainComponent::dragStripOver(ChannelStrip* strip, juce::Point<int> screenPosition)
{
    channelsController.dragStripOver(strip, screenPosition);
}

void MainComponent::dropStrips(ChannelStrip* strip, juce::Point<int> screenPosition)
{
    channelsController.dropStrips(strip, screenPosition);
}

void MainComponent::setupStripCallbacks(ChannelStrip& strip)
{
    channelsController.wireStrip(strip);
}
