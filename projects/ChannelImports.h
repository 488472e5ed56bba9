#pragma once

class SceneList;

/** The import of channels from another scene of the project, as the scene box and menu offer it.
    Thread: message */
class ChannelImports
{
public:
    virtual ~ChannelImports() = default;
    /** The pop-up of the other scenes of the list to import channels from; the list outlives the
        pop-up. */
    virtual void chooseSceneToImportFrom(const SceneList& scenes) = 0;
    /** The dialog of the channels of that scene of the list. */
    virtual void importChannelsFromScene(const SceneList& scenes, int sceneIndex) = 0;
};
