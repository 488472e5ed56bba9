#pragma once

/** The project's scenes as keys and learned controls step through them.
    Thread: message */
class SceneRecall
{
public:
    virtual ~SceneRecall() = default;
    virtual int sceneCount() const noexcept = 0;
    virtual int getActiveScene() const noexcept = 0;
    /** Puts that scene on the mixer; an index outside the list does nothing. */
    virtual void recallScene(int index) = 0;
};
