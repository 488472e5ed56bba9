// The Help menu's forwarders to the part that owns it.
#include "mainwindow/MainComponent.h"

juce::File MainComponent::manualFile()
{
    return HelpMenu::manualFile();
}
