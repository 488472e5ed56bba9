// The Key Commands window. It is built with the key-command editor; until then there is nothing to open.
#include "mainwindow/MainComponent.h"

void MainComponent::showKeyCommands() {}
