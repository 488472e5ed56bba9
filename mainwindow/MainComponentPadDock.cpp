// The main window's names for the pads: the pad listing beside the master channel and the pinning of
// the pads; the sidebar's pages place the listing.
#include "mainwindow/MainComponent.h"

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

void MainComponent::layoutPadDock()
{
    // The sidebar places its pages itself, the pad listing among them.
    rightBar.resized();
}
