// The focus walk's way into this window: the strips' layout after a change of their widths or shown state.
#include "mainwindow/MainComponent.h"

void MainComponent::relayOutFocusStrips()
{
    const int keptX = stripViewport.getViewPositionX();
    layoutStrips();
    stripViewport.setViewPosition(keptX, stripViewport.getViewPositionY());
    repaint();
}

void MainComponent::installViewHooks()
{
    stripFocus.loadSettings();
    editButton.onClick = [this] { showEditMenu(); };
    viewButton.onClick = [this] { showViewMenu(); };
}
