#pragma once

/** The import of channels from another scene of the project, as the scene box and menu offer it.
    Thread: message */
class ChannelImports
{
public:
    virtual ~ChannelImports() = default;
    /** The pop-up of the other scenes to import channels from. */
    virtual void chooseSceneToImportFrom() = 0;
    /** The dialog of that scene's channels. */
    virtual void importChannelsFromScene(int sceneIndex) = 0;
};
