// What the visualiser's controller asks of the main window: the layout after the
// visualiser went into the right sidebar or came out of it.
#include "mainwindow/MainComponent.h"

#include "visualiser/ui/VisualiserContent.h"

VisualiserUi::Host MainComponent::makeVisHost()
{
    return visualiser.makeVisHost();
}

void MainComponent::visualiserPinChanged()
{
    layoutColumns();
    layoutStrips(false);
}
