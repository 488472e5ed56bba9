/*
 * Waits for the dialog titled New Scene and collects typed pointers to the controls in its
 * content, for a test to read and drive. `find` comes first, since it fills the pointers the rest
 * relies on. They own nothing and hold only as long as the dialog does.
 */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "projects/wizards/IoRows.h"
#include "projects/wizards/StartCards.h"
#include "projects/wizards/SwitchButton.h"
#include "support/MessagePump.h"
#include "support/WizardDriving.h"

/** The open New Scene wizard's controls, found by their accessible titles as a screen reader finds
    them. */
struct SceneWizardDriver
{
    juce::DialogWindow* dialog = nullptr;
    juce::Component* wizard = nullptr;
    StartCards* cards = nullptr;
    juce::TextEditor *name = nullptr, *tempo = nullptr;
    juce::ComboBox *source = nullptr, *master = nullptr, *position = nullptr, *rate = nullptr;
    IoRows* rows = nullptr;
    SwitchButton *keepPads = nullptr, *switchTo = nullptr;

    /* Without a dialog only `dialog` changes, to null; the other pointers keep what an earlier
       call left in them. */
    bool find()
    {
        dialog = WizardDriving::waitForDialog("New Scene");
        if (dialog == nullptr)
            return false;
        wizard = dialog->getContentComponent();
        cards = WizardDriving::findFirst<StartCards>(*wizard);
        rows = WizardDriving::findFirst<IoRows>(*wizard);
        name = WizardDriving::findTitled<juce::TextEditor>(*wizard, "Scene name");
        tempo = WizardDriving::findTitled<juce::TextEditor>(*wizard, "Tempo in BPM");
        source = WizardDriving::findTitled<juce::ComboBox>(*wizard, "Source scene or template");
        master = WizardDriving::findTitled<juce::ComboBox>(*wizard, "Master output");
        rate = WizardDriving::findTitled<juce::ComboBox>(*wizard, "Sample rate");
        position = WizardDriving::findTitled<juce::ComboBox>(*wizard, "Insert the new scene");
        keepPads = WizardDriving::findTitled<SwitchButton>(*wizard, "Keep Sample Pads kit");
        switchTo = WizardDriving::findTitled<SwitchButton>(*wizard, "Switch to new scene");
        /* One control not found is enough for false, though the pointers that were found stay set. */
        return cards && rows && name && tempo && source && master && rate && position && keepPads && switchTo;
    }

    /* Needs a `find` that got as far as the dialog's content. */
    juce::Image snapshot() const { return wizard->createComponentSnapshot(wizard->getLocalBounds()); }
    /* Compares addresses without touching the dialog, and is false too while another modal
       component is in front of it. */
    bool open() const { return dialog != nullptr && juce::Component::getCurrentlyModalComponent() == dialog; }
};
