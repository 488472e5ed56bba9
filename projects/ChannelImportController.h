#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "engine/ChannelType.h"
#include "projects/ChannelImports.h"
#include "projects/ChannelImport.h"
#include "projects/ProjectScene.h"

#include <vector>

class ChannelStrip;
class MixerStrips;
class RemoteGuard;

/** The import of channels from another scene of the open project into the live mixer: the pop-up of
    the other scenes, the dialog of one scene's channels and the import step, which makes the ticked
    channels, gives them the stored records and moves their links to the new numbers. The scenes, the
    making and placing of a channel and the project's title are the window's, reached through `Frame`.
    Thread: message */
class ChannelImportController : public ChannelImports
{
public:
    /** What the controller asks of the window it sits in. */
    class Frame
    {
    public:
        virtual ~Frame() = default;
        /** The window the dialogs belong to. */
        virtual juce::Component& importFrameComponent() = 0;
        /** The project's scenes and the active one's index. */
        virtual const std::vector<ProjectScene>& sceneListToImportFrom() = 0;
        virtual int activeSceneToImportInto() = 0;
        /** What the pop-up of the other scenes opens under (the scene selector). */
        virtual juce::Component& importMenuTarget() = 0;
        /** A mixer change not yet recorded becomes an undo step of its own. */
        virtual void noteImportMixerChange() = 0;
        /** A new channel of that type as Add Channel makes it: numbered above the others, placed after
            the last selected strip and then the only one selected; null when none could be made. */
        virtual ChannelStrip* addImportedChannel(ChannelType type) = 0;
        /** The strips laid out again, stacks and folders rebuilt. */
        virtual void layoutImportedStrips() = 0;
        /** The project holds changes; the title says so. */
        virtual void importChangedProject() = 0;
    };

    /** The pop-up's items are the scene indices above this. */
    static constexpr int importChoiceBase = 100;

    ChannelImportController(RemoteGuard& guard, MixerStrips& mixer, Frame& frame);
    ~ChannelImportController() override;

    /** The pop-up of the other scenes, or the notice that there is none. */
    void chooseSceneToImportFrom() override;
    /** The dialog of that scene's channels; nothing for the active scene or an index out of range. */
    void importChannelsFromScene(int sceneIndex) override;
    /** Makes the chosen channels with their records and links moved to the new numbers, then selects
        exactly them; returns the links that could not come along. */
    juce::StringArray importChannelItems(const std::vector<ChannelImport::Item>& chosen);

private:
    void tell(const juce::String& message);

    RemoteGuard& guard;
    MixerStrips& mixer;
    Frame& frame;

    JUCE_DECLARE_WEAK_REFERENCEABLE(ChannelImportController)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ChannelImportController)
};
