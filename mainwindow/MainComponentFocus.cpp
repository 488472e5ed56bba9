// The focus walk's settings and the Edit and View menu buttons, once the window is built.
#include "mainwindow/MainComponent.h"

void MainComponent::installViewHooks()
{
    stripFocus.loadSettings();
    editButton.onClick = [this] { showEditMenu(); };
    viewButton.onClick = [this] { showViewMenu(); };
}
