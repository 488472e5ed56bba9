#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "engine/ChannelType.h"
#include "projects/ChannelImports.h"
#include "projects/ChannelImport.h"

#include <vector>

class ChannelMaking;
class ChannelStrip;
class MixerStrips;
class MixerUndoSteps;
class ProjectChanges;
class RemoteGuard;
class SceneList;

/** The import of channels from another scene of the open project into the live mixer: the pop-up of
    the other scenes, the dialog of one scene's channels and the import step, which makes the ticked
    channels, gives them the stored records and moves their links to the new numbers. The scenes come
    with each call; the channels are made through the channels controller (`ChannelMaking`), the undo
    step and the project's unsaved state through theirs.
    Thread: message */
class ChannelImportController : public ChannelImports
{
public:
    /** The window's parts the import shows itself in. */
    struct Views
    {
        /** The window the dialogs belong to. */
        juce::Component& window;
        /** What the pop-up of the other scenes opens under (the scene selector). */
        juce::Component& menuTarget;
    };

    /** What the import works through; each outlives the controller. */
    struct Parts
    {
        /** The making of the imported channels as Add Channel makes them, and their layout. */
        ChannelMaking& channels;
        /** A mixer change not yet recorded becomes an undo step of its own before an import. */
        MixerUndoSteps& undo;
        /** An import leaves the project changed. */
        ProjectChanges& project;
    };

    /** The pop-up's items are the scene indices above this. */
    static constexpr int importChoiceBase = 100;

    ChannelImportController(RemoteGuard& guard, MixerStrips& mixer, Parts parts, Views views);
    ~ChannelImportController() override;

    /** The pop-up of the other scenes, or the notice that there is none. */
    void chooseSceneToImportFrom(const SceneList& scenes) override;
    /** The dialog of that scene's channels; nothing for the active scene or an index out of range. */
    void importChannelsFromScene(const SceneList& scenes, int sceneIndex) override;
    /** Makes the chosen channels with their records and links moved to the new numbers, then selects
        exactly them; returns the links that could not come along. */
    juce::StringArray importChannelItems(const std::vector<ChannelImport::Item>& chosen);

private:
    void tell(const juce::String& message);

    RemoteGuard& guard;
    MixerStrips& mixer;
    Parts parts;
    Views views;

    JUCE_DECLARE_WEAK_REFERENCEABLE(ChannelImportController)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ChannelImportController)
};
