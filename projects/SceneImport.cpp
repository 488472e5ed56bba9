/*
 * Turns another project's parsed root into scenes, labels them for a list and gives them names the
 * open project does not use yet; unusable entries are passed over without a message.
 */
#include "projects/SceneImport.h"

#include "app/Lang.h"

namespace SceneImport
{
std::vector<ProjectScene> candidates(const juce::var& root)
{
    std::vector<ProjectScene> found;
    const auto* list = root.getDynamicObject() != nullptr ? root["scenes"].getArray() : nullptr;
    if (list == nullptr)
        return found;
    for (const auto& entry : *list)
    {
        if (entry.getDynamicObject() == nullptr)
            continue;
        const auto state = entry["state"];
        if (state.getDynamicObject() == nullptr && !state.isArray())
            continue;
        found.push_back(
            {entry.hasProperty("name") ? entry["name"].toString() : juce::String("Scene"), state, false});
    }
    return found;
}

juce::String rowLabel(const ProjectScene& scene)
{
    // A state that is an array has no "strips", so it counts as 0 channels.
    const auto* strips = scene.state["strips"].getArray();
    const int count = strips != nullptr ? strips->size() : 0;
    return scene.name + "   (" + juce::String(count) + Lang::tr(count == 1 ? " channel)" : " channels)");
}

std::vector<ProjectScene> withFreeNames(std::vector<ProjectScene> incoming,
                                        const std::vector<ProjectScene>& existing)
{
    juce::StringArray taken;
    for (const auto& scene : existing)
        taken.add(scene.name);
    for (auto& scene : incoming)
    {
        auto name = scene.name;
        // With "Verse" and "Verse 2" taken, "Verse" becomes "Verse 3"; each new name joins
        // `taken`, so two incoming scenes cannot end up alike.
        for (int k = 2; taken.contains(name); ++k)
            name = scene.name + " " + juce::String(k);
        scene.name = name;
        scene.locked = false;
        taken.add(name);
    }
    return incoming;
}

juce::String shownFileName(const juce::File& file)
{
    const auto path = file.getFullPathName();
    // With neither separator both searches give -1, and the whole path is kept from 0.
    return path.substring(juce::jmax(path.lastIndexOfChar('\\'), path.lastIndexOfChar('/')) + 1);
}
} // namespace SceneImport
