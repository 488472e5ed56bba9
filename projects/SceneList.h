#pragma once

#include "projects/ProjectScene.h"

#include <vector>

/** The open project's scenes as they stand, and which one is on the mixer. The scenes controller
    answers it. Thread: message */
class SceneList
{
public:
    virtual ~SceneList() = default;
    virtual const std::vector<ProjectScene>& getScenes() const noexcept = 0;
    virtual int getActiveScene() const noexcept = 0;
};
