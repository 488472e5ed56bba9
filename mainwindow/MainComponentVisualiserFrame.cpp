// The visualiser's host record, which the visualiser's controller makes.
#include "mainwindow/MainComponent.h"

#include "visualiser/ui/VisualiserContent.h"

VisualiserUi::Host MainComponent::makeVisHost()
{
    return visualiser.makeVisHost();
}
