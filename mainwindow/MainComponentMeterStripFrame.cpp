// What the Meter Strip's controller asks of the main window: the layout that makes
// room for the docked form under the strips.
#include "mainwindow/MainComponent.h"

void MainComponent::meterStripDockChanged()
{
    layoutColumns();
    layoutStrips(true);
}
