/*
 * Keeps mixer set-ups as one file each in a single folder and finds them by the name stored
 * inside, or by the file name when none is stored. Nothing is cached: each lookup lists the folder
 * and reads files anew, so a change on disk shows at the next call. The sorted listing decides
 * which of several files with one name is found first.
 */
#include "projects/SceneTemplates.h"

#include "app/AppPaths.h"
#include "app/PlistFile.h"

namespace SceneTemplates
{
juce::File folder()
{
    return AppPaths::get().editionDataFolder.getChildFile("SceneTemplates");
}

juce::Array<juce::File> files()
{
    auto found = folder().findChildFiles(juce::File::findFiles, false, juce::String("*") + extension);
    std::sort(found.begin(), found.end(),
              [](const juce::File& a, const juce::File& b)
              { return a.getFullPathName().compareIgnoreCase(b.getFullPathName()) < 0; });
    return found;
}

juce::String nameOf(const juce::File& file)
{
    const auto stored = PlistFile::read(file)["name"].toString();
    return stored.isNotEmpty() ? stored : file.getFileNameWithoutExtension();
}

juce::StringArray names()
{
    juce::StringArray list;
    for (const auto& file : files())
        list.add(nameOf(file));
    return list;
}

juce::File find(const juce::String& name)
{
    for (const auto& file : files())
        if (nameOf(file) == name)
            return file;
    return {};
}

juce::File fileFor(const juce::String& name)
{
    return folder().getChildFile(juce::File::createLegalFileName(name) + extension);
}

bool write(const juce::String& name, const juce::var& fullState)
{
    // A deep copy, so that dropping the two properties leaves the caller's state as it was.
    auto state = fullState.clone();
    if (auto* object = state.getDynamicObject())
    {
        object->removeProperty("audioDevice");
        object->removeProperty("ioNames");
    }
    auto* root = new juce::DynamicObject();
    root->setProperty("app", "Tessaro");
    root->setProperty("version", 1);
    // The name is kept here as given, because createLegalFileName drops characters that a file
    // name may not hold.
    root->setProperty("name", name);
    root->setProperty("state", state);
    return PlistFile::write(fileFor(name), juce::var(root));
}

bool remove(const juce::File& file)
{
    // Only a direct child of the folder with the template ending gets past this line.
    if (!file.existsAsFile() || !file.hasFileExtension(extension) || file.getParentDirectory() != folder())
        return false;
    return file.deleteFile();
}

int removeNamed(const juce::String& name)
{
    int deleted = 0;
    for (const auto& file : files())
        if (nameOf(file) == name && remove(file))
            ++deleted;
    return deleted;
}
} // namespace SceneTemplates
