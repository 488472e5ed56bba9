// The main window as the frame of the pads: the pad listing's place in the sidebar beside the master
// channel, the pinning of the pads and the sources a pad recording can take.
#include "mainwindow/MainComponent.h"

#include "engine/IoNames.h"
#include "engine/IoRouting.h"
#include "mixer/RecordableChannels.h"
#include "pads/ui/PadDock.h"

namespace
{
constexpr int samplePadsPage = 1;
/** The buses a pad recording offers, after the channels. */
constexpr int padRecordBuses = 4;
} // namespace

void MainComponent::showPadDock(bool show)
{
    padsController.showDock(show);
}

void MainComponent::setPadsPinned(bool pinned)
{
    padsController.setPinned(pinned);
}

void MainComponent::showSamplePads()
{
    padsController.showPads();
}

void MainComponent::placePadDock(PadDock* dock)
{
    if (dock != nullptr)
    {
        rightBar.addAndMakeVisible(*dock);
        rightBar.padsPanel = dock;
        rightBar.padsPinned = true;
    }
    else
    {
        // The hidden listing leaves the sidebar; the object stays.
        rightBar.padsPinned = false;
        if (auto* shown = padsController.dock())
            rightBar.removeChildComponent(shown);
    }
    // A width left over from a drag or a fold must not be the start of the next step.
    docks.sizes().padDockRequest = docks.sizes().padDockWidth;
    if (dock != nullptr)
        rightBar.setPage(samplePadsPage, true);
    if (stripArea.getWidth() > 0)
    {
        layoutColumns();
        layoutStrips(false);
    }
}

void MainComponent::layoutPadDock()
{
    // The sidebar places its pages itself, the pad listing among them.
    rightBar.resized();
}

std::vector<KeyOption> MainComponent::padRecordSources()
{
    // Every channel the engine can record from, in the mixer's order, then the four buses, offered
    // whether a channel feeds them yet or not: a bus chosen now is fed by the next routing change.
    std::vector<KeyOption> options;
    for (const auto& channel : RecordableChannels::forPads(mixer.model()))
        options.push_back({channel.sourceId, channel.name, true});
    for (int bus = 1; bus <= padRecordBuses; ++bus)
        options.push_back({IoRouting::recordingBusId(bus), engine.ioNames().busName(bus), true});
    return options;
}
