#pragma once

#include "projects/ProjectScene.h"

#include <vector>

/** Reading scenes out of another project file and naming them for the open project.

    Thread: message
*/
namespace SceneImport
{
/** The usable scenes of a project file's root, in file order, all unlocked: every dictionary entry of
    "scenes" whose "state" is a dictionary or an array; "Scene" where it has no name. */
std::vector<ProjectScene> candidates(const juce::var& root);

/** "Name   (3 channels)": the name and the number of its state's strips. */
juce::String rowLabel(const ProjectScene& scene);

/** The scenes renamed where their name is taken by an existing scene or by one before them: the name,
    a blank and the first free number from 2. */
std::vector<ProjectScene> withFreeNames(std::vector<ProjectScene> incoming,
                                        const std::vector<ProjectScene>& existing);

/** The file name as the import's messages show it: what follows the last backslash or slash. */
juce::String shownFileName(const juce::File& file);
} // namespace SceneImport
