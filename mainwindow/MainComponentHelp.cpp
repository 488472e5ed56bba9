// What the help controller asks of the main window: the toolbar items it gives help texts and names, and
// what the start does about help and updates.
#include "mainwindow/MainComponent.h"

std::vector<HelpController::Item> MainComponent::helpItems()
{
    // Items with a null key keep the tooltip they were given at construction (or by the CPU meter's
    // refresh, or the tempo display); items with a null title get none. The CPU meter's tooltip is a
    // changing report, not a description of the control.
    return {
        {fileButton, "h.tb.file", "File menu"},
        {editButton, "h.tb.edit", "Edit menu"},
        {viewButton, "h.tb.view", "View menu"},
        {setupButton, "h.tb.setup", "Setup menu"},
        {helpMenuButton, "h.tb.helpMenu", "Help menu"},
        {aboutButton, "h.tb.about", "About"},
        {undoButtons.undo, "h.tb.undo", "Undo"},
        {undoButtons.redo, "h.tb.redo", "Redo"},
        {delButton, "h.tb.del", "Delete channel"},
        {addButton, "h.tb.add", "Add channel"},
        {previousScene, "h.tb.scenePrev", "Previous scene"},
        {nextScene, "h.tb.sceneNext", "Next scene"},
        {sceneSelector, "h.tb.sceneBox", "Scene list"},
        {storeButton, "h.tb.store", "Store scene"},
        {newButton, "h.tb.new", "New scene"},
        {tapButton, "h.tb.tap", "Tap tempo"},
        {bpmLabel, nullptr, "Tempo in beats per minute"},
        {cpuMeter, nullptr, "CPU load", false},
        {padsButton, "h.tb.pads", "Sample pads"},
        {mediaButton, "h.tb.recorder", "Media window"},
        {metersButton, "h.tb.meters", "Meter strip window"},
        {visualiserButton, "h.tb.visualiser", nullptr},
        {duckingButton, nullptr, "Ducking on or off"},
        {keyDownButton, nullptr, "Key down one note"},
        {keyButton, nullptr, "Current key"},
        {keyUpButton, nullptr, "Key up one note"},
        {helpButton, "h.tb.help", "Help tooltips on or off"},
        {midiLearnLabel, "h.st.midi", "MIDI activity"},
        {updates.notice, "update.tip", "Update notice"},
    };
}

void MainComponent::loadHelpAndUpdateSettings()
{
    helpController.loadHelpSettings();
    updates.setupNotice();
    updates.scheduleAutomaticCheck();
}
