// The main window's docks: its names for the docks controller's sizes, folds and saves.
#include "mainwindow/MainComponent.h"

#include "app/A11y.h"
#include "strip/ChannelStrip.h"

// The docks' dividers, sizes and folds are the docks controller's; these are the window's names for them.

void MainComponent::setupRightColumnDivider()
{
    docks.setupDividers();
}

void MainComponent::loadDockSettings()
{
    docks.loadSettings();
}

void MainComponent::setPadDockWidth(int width)
{
    docks.setPadDockWidth(width);
}

void MainComponent::setChannelDockWidth(int width)
{
    docks.setChannelDockWidth(width);
}

void MainComponent::setRightBarCollapsed(bool collapsed)
{
    docks.setRightBarCollapsed(collapsed);
}

void MainComponent::setChannelDockCollapsed(bool collapsed)
{
    docks.setChannelDockCollapsed(collapsed);
}

void MainComponent::setMeterDockHeight(int height)
{
    docks.setMeterDockHeight(height);
}

void MainComponent::setMeterDockCollapsed(bool collapsed)
{
    docks.setMeterDockCollapsed(collapsed);
}

void MainComponent::savePadDockWidth()
{
    docks.savePadDockWidth();
}

void MainComponent::saveChannelDockWidth()
{
    docks.saveChannelDockWidth();
}
