/*
 * Turns the project's scenes into the tree its file stores and back, and decides whether a file
 * can be opened. Both readers only decode their input and pass the tree to fromVar, which makes
 * the checks and reports the outcome as a status. It gathers its result in a local value, so a
 * refused file leaves the caller's contents alone.
 */
#include "projects/ProjectFile.h"

#include "mixer/ChannelNumbers.h"
#include "app/PlistFile.h"

juce::var ProjectFile::toVar(const std::vector<ProjectScene>& scenes, int activeScene,
                             const juce::var& samplePads)
{
    auto* root = new juce::DynamicObject();
    root->setProperty("app", "Tessaro");
    root->setProperty("version", 1);
    root->setProperty("activeScene", activeScene);
    juce::Array<juce::var> list;
    for (const auto& scene : scenes)
    {
        auto* entry = new juce::DynamicObject();
        entry->setProperty("name", scene.name);
        // The state is shared with the scene, not cloned, so an in-place change to it would show
        // in this tree too.
        entry->setProperty("state", scene.state);
        if (scene.locked)
            entry->setProperty("locked", true);
        list.add(juce::var(entry));
    }
    root->setProperty("scenes", list);
    if (samplePads.isObject())
        root->setProperty("samplePads", samplePads);
    return juce::var(root);
}

ProjectFile::ReadStatus ProjectFile::fromVar(const juce::var& root, Contents& contents, Overfull* overfull)
{
    const auto* entries = root.isObject() ? root["scenes"].getArray() : nullptr;
    if (entries == nullptr || entries->isEmpty())
        return ReadStatus::notAProject;

    Contents read;
    for (const auto& entry : *entries)
    {
        // An entry without a state object is skipped and does not refuse the file, unless no scene
        // is left at the end.
        if (!entry.isObject() || !entry["state"].isObject())
            continue;
        ProjectScene scene;
        scene.name = entry.hasProperty("name") ? entry["name"].toString() : juce::String("Scene");
        Overfull found{scene.name};
        // Comes before mend, which can only hand out free numbers while the channels of a type fit
        // the range. One overfull scene refuses the whole file.
        if (ChannelNumbers::exceedsRange(entry["state"], found.type, found.count))
        {
            if (overfull != nullptr)
                *overfull = found;
            return ReadStatus::tooManyChannels;
        }
        scene.state = ChannelNumbers::mend(entry["state"], read.renumberedChannels);
        scene.locked = entry.hasProperty("locked") && (bool) entry["locked"];
        read.scenes.push_back(std::move(scene));
    }
    if (read.scenes.empty())
        return ReadStatus::noUsableScene;

    const auto active = root["activeScene"];
    // A real or text index counts as its whole number; anything else as absent.
    const int wanted = active.isInt() || active.isInt64() || active.isDouble() || active.isBool()
                           ? (int) juce::jlimit(-1.0, 1.0e9, (double) active)
                           : 0;
    // Needs the non-empty list ensured above, or the upper limit would be -1. With three scenes, 7
    // becomes 2 and -4 becomes 0.
    read.activeScene = juce::jlimit(0, (int) read.scenes.size() - 1, wanted);
    if (root.hasProperty("samplePads") && root["samplePads"].isObject())
        read.samplePads = root["samplePads"];
    // The only write to the caller's contents, reached once nothing can fail any more.
    contents = std::move(read);
    return ReadStatus::ok;
}

ProjectFile::ReadStatus ProjectFile::readBytes(const void* data, size_t size, Contents& contents,
                                               Overfull* overfull)
{
    return fromVar(PlistFile::parseBytes(data, size).value, contents, overfull);
}

ProjectFile::ReadStatus ProjectFile::readFile(const juce::File& file, Contents& contents, Overfull* overfull)
{
    return fromVar(PlistFile::read(file), contents, overfull);
}

juce::String ProjectFile::displayName(const juce::File& file)
{
    return file.getFileName();
}
