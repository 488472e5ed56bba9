// The main window as the frame of the pads: the pad listing's place in the sidebar beside the master
// channel and the pinning of the pads.
#include "mainwindow/MainComponent.h"

#include "pads/ui/PadDock.h"

namespace
{
constexpr int samplePadsPage = 1;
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
