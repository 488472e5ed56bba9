#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** The dialogs every preset control shares: the name field, the message boxes and the row actions of
    a preset menu, which must wait until the menu has gone.
    Thread: message
*/
namespace PresetDialogs
{
/** A name dialog attached to the owner, placed near the mouse, with a field "name" holding the text,
    labelled "Name:", and its buttons in the order given (result 1 on Return, 0 on Escape). The
    answer gets the typed name already cleaned, or nothing when the owner is gone or the dialog was
    cancelled. */
void askName(juce::Component& owner, const juce::String& title, const juce::String& message,
             const juce::String& text, const juce::String& confirm, const juce::String& cancel,
             bool confirmFirst, std::function<void(const juce::String&)> answer);

juce::MessageBoxOptions box(juce::MessageBoxIconType icon, const juce::String& title,
                            const juce::String& message, juce::Component* owner);

/** Renames a preset file under the preset root unless the new name is empty, the old one, or taken by
    another preset, which is said in a box attached to the owner; true when the rename was tried. */
bool renamePreset(juce::Component& owner, const juce::File& fxPresetRoot, const juce::String& effectName,
                  const juce::String& oldName, const juce::String& newName);

/** A menu row action that closes every open menu first and then runs later, while the owner lives. */
std::function<void(const juce::String&)> afterMenus(juce::Component& owner,
                                                    std::function<void(const juce::String&)> action);
} // namespace PresetDialogs
