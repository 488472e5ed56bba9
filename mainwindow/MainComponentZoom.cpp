// The view key commands: the UI zoom, the selection, finding a channel and the strips' widths.
#include "mainwindow/MainComponent.h"

// Turns a command id into one call on the window and returns whether the id was taken. Ids that
// differ only in direction share a branch, where a second comparison picks the sign:
// "mixer.extPrev" ends in selectAdjacentChannel(-1, true). An unknown id gives false, and the two
// focus-zoom branches pass on their callee's own answer instead of a plain true.
bool MainComponent::runViewCommand(const juce::String& id)
{
    if (id == "view.uiZoomIn" || id == "view.uiZoomOut")
        stepUiZoom(id == "view.uiZoomIn" ? 1 : -1);
    else if (id == "view.uiZoomReset")
        setUiZoom(100, true);
    else if (id == "edit.selectAll")
        selectAllChannels();
    else if (id == "edit.find")
        showFindChannel();
    else if (id == "mixer.prev" || id == "mixer.next")
        selectAdjacentChannel(id == "mixer.prev" ? -1 : 1, false);
    else if (id == "mixer.extPrev" || id == "mixer.extNext")
        selectAdjacentChannel(id == "mixer.extPrev" ? -1 : 1, true);
    else if (id == "mixer.zoomIn" || id == "mixer.zoomOut")
        stepStripWidth(id == "mixer.zoomIn" ? 1 : -1);
    else if (id == "mixer.zoomReset" || id == "mixer.zoomMin" || id == "mixer.zoomMax")
        setStripWidth(id == "mixer.zoomReset" ? 100 : id == "mixer.zoomMin" ? 52 : 180);
    else if (id == "mixer.focusZoom")
        return toggleFocusedZoom();
    else if (id == "mixer.focusWider" || id == "mixer.focusNarrower")
        return stepFocusZoomWidth(id == "mixer.focusWider" ? 1 : -1);
    else
        return false;
    return true;
}
