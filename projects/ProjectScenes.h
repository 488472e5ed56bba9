#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "projects/ProjectFile.h"

/** The project's scenes as its file hands them over and takes them in, for the project's file and its
    File commands: the scenes to write, those a file brought, the fresh project of New, the scene box and
    the scene menu the File menu holds under "Scene". The scenes controller answers it.
    Thread: message */
class ProjectScenes
{
public:
    virtual ~ProjectScenes() = default;
    /** The project as its file stores it, with that pad kit: the active scene first taken from the live
        mixer unless it is locked. */
    virtual juce::var projectToSave(const juce::var& padKit) = 0;
    /** The name of the locked scene on display when the live mixer no longer matches it (a save keeps
        the scene as stored); empty when there is none. */
    virtual juce::String lockedSceneWithLiveChanges() = 0;
    /** Puts the active scene and the kit of what a file held on the mixer and makes its scenes the
        project's; false, with the mixer and the scenes as they were, when it does not apply. */
    virtual bool takeProjectContents(ProjectFile::Contents& contents) = 0;
    /** New: the fresh mixer's channels, the pad kit's defaults and the untitled project of one scene. */
    virtual void resetToDefaultProject() = 0;
    /** The scene box shows the project's scenes again. */
    virtual void refreshSceneBox() = 0;
    /** The scene menu, appended to the menu given. */
    virtual juce::PopupMenu showSceneMenu(juce::PopupMenu menu) = 0;
    /** Carries out an item of that scene menu. */
    virtual void handleSceneMenuResult(int id) = 0;
    /** The scene key commands ("scene."); false for any other id. */
    virtual bool runSceneCommand(const juce::String& commandId) = 0;
};
