// The MIDI input names the MIDI input controller carries out, and its way into this window: the channels'
// MIDI inputs and first inserts, learn's counts and the undo history.
#include "mainwindow/MainComponent.h"

#include "setup/FaderMidi.h"
#include "strip/ChannelStrip.h"

std::vector<MidiRouter::Route> MainComponent::wantedMidiRoutes()
{
    return midiInputs.wantedMidiRoutes();
}

void MainComponent::reconcileMidiInputs()
{
    midiInputs.reconcileMidiInputs();
}

void MainComponent::handlePadMidi(const juce::MidiMessage& message) noexcept
{
    midiInputs.handlePadMidi(message);
}

void MainComponent::handleSyncMidi(const juce::MidiMessage& message) noexcept
{
    midiInputs.handleSyncMidi(message);
}

std::vector<MidiInputController::ChannelInput> MainComponent::midiChannelInputs()
{
    std::vector<MidiInputController::ChannelInput> channels;
    channels.reserve(strips.size());
    for (const auto& strip : strips)
        channels.push_back({strip->getType(), strip->midiPortText(),
                            strip->mixerModel().shownValues(*strip).settings.midiChannel + 1,
                            strip->insertEffect(0)});
    return channels;
}

FaderMidi::MidiActivity& MainComponent::learnActivity()
{
    return FaderMidi::midiActivity(*keyRegistry);
}

void MainComponent::padLearned() noexcept
{
    undoController.getHistory().noteEditWithoutMouse();
}
