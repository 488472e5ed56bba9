// The focus walk's settings and the Edit and View menu buttons, once the window is built.
#include "mainwindow/MainComponent.h"

void MainComponent::installViewHooks()
{
    stripFocus.loadSettings();
    toolbar.editButton().onClick = [this] { showEditMenu(); };
    toolbar.viewButton().onClick = [this] { showViewMenu(); };
}
