/*
 * Renames an unmarked music folder and refills a fresh one from it. takeOverOldFolder sets the
 * order: rename, marker, defaults, then copyFolder walks the old tree and hands files to copyFile,
 * which sends projects on to mergeScenes. The marker is what makes a later call do nothing, so it
 * is written and checked before any content returns. One Result and one log are passed down by
 * reference and collect the counts and messages.
 */
#include "app/Migration.h"

#include "platform/FileReplace.h"
#include "app/PlistFile.h"

namespace
{
juce::File keptOldName(const juce::File& target)
{
    // "kick.wav" becomes "kick (old).wav" in the same folder.
    return target.getSiblingFile(target.getFileNameWithoutExtension() + " (old)" + target.getFileExtension());
}

juce::String stateText(const juce::var& scene)
{
    // States are compared as one-line JSON text, so the same properties in another order count as
    // different.
    return juce::JSON::toString(scene.getProperty("state", {}), true);
}
} // namespace

juce::String Migration::plainVersion(const juce::String& version)
{
    juce::StringArray taken;
    for (const auto& piece : juce::StringArray::fromTokens(version, ".", ""))
    {
        const auto digits = piece.initialSectionContainingOnly("0123456789");
        if (digits.isEmpty() || taken.size() == 3)
            break;
        taken.add(digits);
        if (digits.length() != piece.length())
            break;
    }
    return taken.joinIntoString(".");
}

void Migration::writeVersionMarker(const juce::File& folder, const juce::String& version)
{
    if (folder.isDirectory())
        FileReplace::writeText(folder.getChildFile(markerName), version, true);
}

bool Migration::hasVisibleEntries(const juce::File& folder)
{
    if (!folder.isDirectory())
        return false;
    // The dot test is needed besides ignoreHiddenFiles because a leading dot does not hide a file
    // on Windows. A folder holding just the marker therefore counts as empty.
    for (const auto& entry : juce::RangedDirectoryIterator(
             folder, false, "*", juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles))
        if (!entry.getFile().getFileName().startsWith("."))
            return true;
    return false;
}

juce::File Migration::freeOldName(const juce::File& folder)
{
    auto candidate = folder.getSiblingFile(folder.getFileName() + " OLD");
    for (int n = 2; candidate.exists(); ++n)
        candidate = folder.getSiblingFile(folder.getFileName() + " OLD " + juce::String(n));
    return candidate;
}

juce::String Migration::sceneName(const juce::var& scene)
{
    return scene.getProperty("name", {}).toString();
}

int Migration::findScene(const juce::Array<juce::var>& scenes, const juce::String& name)
{
    for (int i = 0; i < scenes.size(); ++i)
        if (sceneName(scenes.getReference(i)) == name)
            return i;
    return -1;
}

int Migration::mergeScenes(const juce::File& target, const juce::File& old)
{
    auto merged = PlistFile::read(target);
    const auto previous = PlistFile::read(old);
    // Checked before anything changes, so an unreadable project on either side leaves the target
    // as it was.
    if (!merged.isObject() || !previous.isObject())
        return -1;

    juce::Array<juce::var> list;
    if (auto* scenes = merged.getProperty("scenes", {}).getArray())
        list = *scenes;
    const int oldActive = (int) previous.getProperty("activeScene", 0);
    int newActive = -1;
    int added = 0;

    if (auto* oldScenes = previous.getProperty("scenes", {}).getArray())
    {
        // Each pass leaves in w the merged index that stands for old scene i, so the active scene
        // can be carried over. With A and B in the target and A (same state), B (different state)
        // and C in the old project, the list becomes A, B, B (old), C and added is 2. An old
        // activeScene of 1 then becomes 2.
        for (int i = 0; i < oldScenes->size(); ++i)
        {
            const auto& s = oldScenes->getReference(i);
            const auto name = sceneName(s);
            int w = findScene(list, name);
            if (w < 0)
            {
                list.add(s);
                ++added;
                w = list.size() - 1;
            }
            else if (stateText(s) != stateText(list.getReference(w)))
            {
                const auto name2 = name + " (old)";
                const int w2 = findScene(list, name2);
                if (w2 < 0)
                {
                    // Copying a var shares its object, so the clone keeps the new name out of the
                    // old project's tree.
                    auto copy = s.clone();
                    if (auto* object = copy.getDynamicObject())
                        object->setProperty("name", name2);
                    list.add(copy);
                    ++added;
                    w = list.size() - 1;
                }
                else
                    w = w2;
            }
            if (i == oldActive)
                newActive = w;
        }
    }

    auto* root = merged.getDynamicObject();
    root->setProperty("scenes", list);
    // When the old index matches no scene, the target keeps its own activeScene.
    if (newActive >= 0)
        root->setProperty("activeScene", newActive);
    // Pads are not merged: the old project's set replaces the target's whole.
    if (previous.hasProperty("samplePads"))
        root->setProperty("samplePads", previous.getProperty("samplePads", {}));
    return PlistFile::write(target, merged) ? added : -1;
}

void Migration::copyFile(const juce::File& source, const juce::File& target, Result& result,
                         juce::StringArray& log)
{
    if (!target.existsAsFile())
    {
        target.getParentDirectory().createDirectory();
        if (FileReplace::copy(source, target).wasOk())
        {
            ++result.copied;
            log.add("copied    " + target.getFullPathName());
        }
        else
            log.add("FAILED to copy " + source.getFullPathName());
        return;
    }
    // The installed defaults may already have put the same file here; equal bytes need no second
    // copy.
    if (source.hasIdenticalContentTo(target))
    {
        ++result.same;
        return;
    }

    const auto kept = keptOldName(target);
    if (target.hasFileExtension(".tessaro;.vellnomi"))
    {
        const int n = mergeScenes(target, source);
        // Zero is a success too, meaning that no scene had to be added; only -1 leads to keeping
        // the whole file beside the target.
        if (n >= 0)
        {
            result.scenesAdded += n;
            log.add("scenes merged into " + target.getFullPathName() + " (" + juce::String(n) + " added)");
        }
        else
        {
            if (!kept.exists() && FileReplace::copy(source, kept).wasOk())
                ++result.oldCopies;
            log.add("scene file kept apart as " + kept.getFullPathName());
        }
        return;
    }
    // An " (old)" file that already exists is never overwritten.
    if (!kept.exists() && FileReplace::copy(source, kept).wasOk())
    {
        ++result.oldCopies;
        log.add("kept old as " + kept.getFullPathName());
    }
}

void Migration::copyFolder(const juce::File& source, const juce::File& target, Result& result,
                           juce::StringArray& log, bool topLevel)
{
    // The listing is taken first: whole folders may move out of the source while it is walked.
    juce::Array<juce::File> listing;
    for (const auto& entry :
         juce::RangedDirectoryIterator(source, false, "*", juce::File::findFilesAndDirectories))
        listing.add(entry.getFile());

    for (const auto& file : listing)
    {
        // Dot names stay behind at each level of the tree.
        if (file.getFileName().startsWith("."))
            continue;
        const auto counterpart = target.getChildFile(file.getFileName());
        if (file.isDirectory())
        {
            const auto name = file.getFileName();
            // These two folders move whole, but only from the top level and only when the new side
            // shows nothing; a "Recording" folder deeper down is copied like any other.
            if (topLevel && (name == "Recording" || name == "Sample Pads") && !hasVisibleEntries(counterpart))
            {
                // The counterpart may still exist, empty or with dot files, and has to go so that
                // the move finds its name free.
                counterpart.deleteRecursively();
                target.createDirectory();
                if (FileReplace::move(file, counterpart).wasOk())
                {
                    ++result.moved;
                    log.add("moved     " + counterpart.getFullPathName());
                    continue;
                }
                log.add("FAILED to move " + file.getFullPathName() + " (copied instead)");
            }
            // Also reached after a failed move, which then falls back to copying file by file.
            counterpart.createDirectory();
            copyFolder(file, counterpart, result, log, false);
        }
        else
            copyFile(file, counterpart, result, log);
    }
}

Migration::Result Migration::takeOverOldFolder(const juce::File& folder, const juce::String& version,
                                               const std::function<void()>& installDefaults)
{
    Result result;
    // Nothing to do returns done false with an empty error, which tells it apart from a failure.
    if (folder.getChildFile(markerName).existsAsFile() || !hasVisibleEntries(folder))
        return result;

    result.oldFolder = freeOldName(folder);
    if (FileReplace::move(folder, result.oldFolder).failed())
    {
        result.error =
            "Could not rename " + folder.getFullPathName() + " to " + result.oldFolder.getFullPathName();
        return result;
    }

    folder.createDirectory();
    writeVersionMarker(folder, version);
    // writeVersionMarker returns no result, so looking for the file is the test that the new
    // folder can be written.
    if (!folder.getChildFile(markerName).existsAsFile())
    {
        // The fresh folder is removed first, since the old one can only get its name back once
        // that name is free.
        folder.deleteRecursively();
        FileReplace::move(result.oldFolder, folder);
        result.error = "Could not write in " + folder.getFullPathName();
        return result;
    }

    // Defaults go in before the old content, so an old file that differs from a default is kept
    // beside it instead of taking its place.
    if (installDefaults)
        installDefaults();

    juce::StringArray log;
    log.add("Tessaro " + version + ": the earlier Music folder was taken over " +
            juce::Time::getCurrentTime().toString(true, true, true, true));
    log.add("old folder (kept): " + result.oldFolder.getFullPathName());
    copyFolder(result.oldFolder, folder, result, log, true);
    log.add("copied " + juce::String(result.copied) + ", same " + juce::String(result.same) +
            ", old copies " + juce::String(result.oldCopies) + ", moved " + juce::String(result.moved) +
            ", scenes added " + juce::String(result.scenesAdded));
    // Written after the walk and into the old folder, so the log is not itself copied back.
    FileReplace::writeText(result.oldFolder.getChildFile("ImportLog.txt"), log.joinIntoString("\n") + "\n",
                           true);
    result.done = true;
    return result;
}
