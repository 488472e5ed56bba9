#pragma once

#include <juce_core/juce_core.h>

/** The project's key commands, for the keys that run them: the File commands ("file."), the scenes'
    ("scene.") and undo and redo of the mixer ("edit.undo", "edit.redo", "edit.redo2"). The projects
    controller answers them with its scenes and the undo history. Thread: message */
class ProjectCommands
{
public:
    virtual ~ProjectCommands() = default;
    /** Carries out the command; false for any other id and for one that did nothing. */
    virtual bool runProjectCommand(const juce::String& commandId) = 0;
};
