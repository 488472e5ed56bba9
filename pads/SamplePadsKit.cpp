// The kit value that kit files, projects, scenes and the settings share, and the kit files themselves.
#include "pads/SamplePads.h"

#include <cmath>
#include <limits>
#include <map>
#include <set>

#include "engine/OutsideJson.h"
#include "platform/FileReplace.h"
#include "platform/OutsideFile.h"

namespace
{
/** Keys of the first key scheme, which older kits gave pads 0..15 by default. */
constexpr const char* oldDefaultKeys = "1234QWERASDFZXCV";

/** A number of a kit value, or the fallback when it is missing or not a number. */
double readNumber(const juce::var& value, double fallback)
{
    // Booleans count as 1 or 0, so a flag stored as true or as 1 reads the same. Text is never
    // parsed: "0.5" in quotes gives the fallback.
    if (value.isInt() || value.isInt64() || value.isDouble() || value.isBool())
    {
        const auto d = (double) value;
        // NaN would slip through the range limits of the callers, since every comparison with it
        // is false, and then reach an integer cast that is undefined for it.
        return std::isfinite(d) ? d : fallback;
    }
    return fallback;
}

/** A number for a float field, held where the conversion to float is exact enough and defined. */
float readFloat(const juce::var& value, double fallback)
{
    return (float) juce::jlimit(-1.0e9, 1.0e9, readNumber(value, fallback));
}

// The limits apply to the double before the cast, so a huge number cannot overflow the int. A
// number out of range goes to the nearest limit, not to the fallback: a note of 200 reads as 127.
// Fractions are cut off.
int readInt(const juce::var& value, int fallback, int lowest, int highest)
{
    return (int) juce::jlimit((double) lowest, (double) highest, readNumber(value, fallback));
}

juce::String readText(const juce::var& value)
{
    // Numbers, objects and missing values read as empty text, which callers treat as absent.
    return value.isString() ? value.toString() : juce::String();
}

/** The first of the keys that is present, so kits of the earlier key names still read. */
const juce::var& either(const juce::var& object, const char* key, const char* older)
{
    // Returns a reference into the object, so the result must not outlive it. When both keys are
    // present, the current one wins.
    const auto& value = object[key];
    return value.isVoid() ? object[older] : value;
}

/** The last component of a stored path, whichever separator the computer that wrote it used. */
juce::String lastComponent(const juce::String& path)
{
    // Text without the separator comes back whole, so the two steps can be chained:
    // "C:\Kits\kick.wav" passes the first unchanged and leaves the second as "kick.wav". A path
    // ending in a separator gives empty text.
    return path.fromLastOccurrenceOf("/", false, false).fromLastOccurrenceOf("\\", false, false);
}

juce::File samplesFolderOf(const juce::File& kitFile)
{
    // Saving and reading both find the folder through this rule, so a change here leaves folders
    // of existing kits out of the search by name. A kit file with the stem "Live" gets "Live
    // Samples" beside it.
    return kitFile.getSiblingFile(kitFile.getFileNameWithoutExtension() + " Samples");
}

/** Copies the source over the destination, which may exist: a copy beside it first, then one rename. */
juce::Result copyOver(const juce::File& source, const juce::File& destination)
{
    if (!destination.exists())
        return FileReplace::copy(source, destination);
    const auto temporary = destination.getNonexistentSibling(false).withFileExtension(".partial");
    auto copied = FileReplace::copy(source, temporary);
    if (copied.wasOk())
        copied = FileReplace::moveOver(temporary, destination);
    // Clears what a failed copy or move leaves behind. Its own result is ignored, so the caller
    // learns only how the copy and the move went.
    temporary.deleteFile();
    return copied;
}
} // namespace

// Builds a fresh tree on each call, so saveKit can rewrite paths in it without touching the pads.
// A pad's number is not stored; its position in the list stands for it.
juce::var SamplePads::toVar() const
{
    auto* kit = new juce::DynamicObject();
    kit->setProperty("midiPort", midiPort);
    kit->setProperty("midiChannel", midiChannel.load());
    kit->setProperty("velocity", velocity.load());
    kit->setProperty("normalize", normalize.load());
    kit->setProperty("masterGain", (double) masterGainDb);
    kit->setProperty("stopNote", stopNote.load());
    kit->setProperty("stopCc", stopCc.load());
    juce::Array<juce::var> list;
    for (const auto& pad : pads)
    {
        auto* entry = new juce::DynamicObject();
        entry->setProperty("path", pad.path);
        entry->setProperty("name", pad.name);
        entry->setProperty("gain", (double) pad.gainDb);
        entry->setProperty("start", (double) pad.start.load());
        entry->setProperty("end", (double) pad.end.load());
        entry->setProperty("note", pad.note.load());
        entry->setProperty("choke", pad.choke.load());
        entry->setProperty("cc", pad.cc.load());
        entry->setProperty("key", pad.key);
        entry->setProperty("colour", pad.colour);
        // Marks the key as chosen under the present scheme. Without it, applyValue would clear a
        // key that happens to equal the pad's old default.
        entry->setProperty("keyV2", true);
        list.add(juce::var(entry));
    }
    kit->setProperty("pads", list);
    return juce::var(kit);
}

void SamplePads::fromVar(const juce::var& kit)
{
    // With no decoded samples passed, applyValue loads each new file itself, during this call.
    applyValue(kit, nullptr);
}

// Replaces the whole state rather than merging: a setting absent from the kit goes to its default.
// The kit may be an object with settings and pads, a bare array of pads, or anything else, which
// empties the pads. The map holds samples decoded by readKit under their full path, with null for
// those that were refused.
void SamplePads::applyValue(const juce::var& kit,
                            const std::map<juce::String, std::shared_ptr<const PadSample>>* decoded)
{
    // Applying a kit tells the views once, at the end, not once per pad.
    holdingChanges = true;

    const juce::Array<juce::var>* list = kit.isArray() ? kit.getArray() : kit["pads"].getArray();
    const bool settings = kit.isObject();
    const auto setting = [&](const char* key) { return settings ? kit[key] : juce::var(); };

    midiPort = setting("midiPort").isString() ? setting("midiPort").toString() : juce::String("*");
    midiChannel.exchange(readInt(setting("midiChannel"), 0, 0, 16));
    velocity.exchange(readNumber(setting("velocity"), 1.0) != 0.0);
    normalize.exchange(readNumber(setting("normalize"), 1.0) != 0.0);
    setMasterGainDb(readFloat(settings ? either(kit, "masterGain", "masterGainDb") : juce::var(), 0.0));
    stopNote.exchange(readInt(setting("stopNote"), -1, -1, 127));
    stopCc.exchange(readInt(setting("stopCc"), -1, -1, 127));

    clearKeys();
    const int listed = list != nullptr ? list->size() : 0;
    for (int i = 0; i < numPads; ++i)
    {
        auto& pad = pads[(size_t) i];
        // Entries past numPads are ignored, and pads past the end of the list get a void entry,
        // which takes them through the branches for a pad without one.
        const juce::var entry = i < listed ? (*list)[i] : juce::var();
        const bool isEntry = entry.isObject();
        const auto path = isEntry ? readText(entry["path"]) : juce::String();

        // A pad that already holds the sample of this path keeps it and skips loading. A path
        // remembered without a sample does not count, so its file is tried again.
        const bool keep = path.isNotEmpty() && path == pad.path && pad.sample.load() != nullptr;
        if (!keep)
            emptyPad(pad);

        // Kept pads go through this too, so no value of the previous kit survives on a pad whose
        // entry is absent. -1 lies outside the MIDI range 0..127 and so matches no note or
        // controller.
        pad.note.exchange(-1);
        pad.choke.exchange(0);
        pad.cc.exchange(-1);
        pad.gainDb = 0.0f;
        pad.gainLinear.exchange(1.0f);

        if (isEntry)
        {
            // A gain stays as written within the knobs' range: quiet pads are not turned into silence.
            setPadGainDb(i,
                         juce::jlimit(minGainDb, maxGainDb, readFloat(either(entry, "gain", "gainDb"), 0.0)));
            pad.note.exchange(readInt(entry["note"], i + firstMidiNote, -1, 127));
            pad.choke.exchange(readInt(entry["choke"], 0, 0, numPads));
            pad.cc.exchange(readInt(entry["cc"], -1, -1, 127));
            // Key codes as the key-command registry stores them, extended keys (F1 ...) included.
            pad.key = readInt(entry["key"], 0, 0, std::numeric_limits<int>::max());
            pad.colour = readInt(entry["colour"], -1, -1, 7);
            // Only a key equal to the default of its own pad is dropped. Without the mark, Q on
            // pad 4 becomes 0, while Q on pad 5 was set by hand and stays. The test for 16 also
            // keeps the index inside the text.
            if (i < 16 && !entry.hasProperty("keyV2") && pad.key == (int) oldDefaultKeys[i])
                pad.key = 0;

            const auto load = [&]
            {
                // A sample decoded for this kit beforehand is taken as it is, a refused one stays refused.
                if (decoded != nullptr)
                    if (const auto found = decoded->find(path); found != decoded->end())
                    {
                        // A refused sample is null here, and the false returned sends the pad to
                        // the branch that remembers only path and name.
                        placeSample(i, found->second, juce::File(path));
                        return found->second != nullptr;
                    }
                return loadSample(i, juce::File(path));
            };
            // Relative paths are not loaded. readKit has already made those it could find
            // absolute, so one that is still relative is treated like a missing file.
            if (!keep && path.isNotEmpty())
                if (!(juce::File::isAbsolutePath(path) && load()))
                {
                    // A missing sample keeps its path and name, so saving the kit again loses nothing.
                    pad.path = path;
                    // Without a stored name the file name serves, less its last extension:
                    // "Samples/kick.01.wav" gives "kick.01".
                    pad.name = readText(entry["name"]).isNotEmpty()
                                   ? readText(entry["name"])
                                   : lastComponent(path).upToLastOccurrenceOf(".", false, false);
                }
            if (pad.sample.load() != nullptr)
            {
                // Runs for kept and newly loaded samples alike, after loading, so the stored name
                // has the last word. Here even an empty stored name is taken.
                if (entry["name"].isString())
                    pad.name = entry["name"].toString();
                // Trims from any file are held to what the trim setter allows, start before end.
                setTrim(i, readFloat(entry["start"], 0.0), readFloat(entry["end"], 1.0));
            }
        }
        else if (list != nullptr && i >= 16)
        {
            // Serves lists shorter than the number of pads, such as one of 16 entries: the pads
            // from 16 up get their default note unless the kit already uses it. Pads below 16
            // without an entry stay at -1.
            const int n = i + firstMidiNote;
            bool taken = n == stopNote.load();
            // An entry without a note counts as holding its default, just as the branch above
            // would assign it.
            for (int j = 0; j < listed && !taken; ++j)
                taken = readInt((*list)[j]["note"], j + firstMidiNote, -1, 127) == n;
            if (!taken)
                pad.note.exchange(n);
        }
    }
    // Lowered before notify, so that this one change is announced. A return added anywhere above
    // would have to lower it too, or later changes would stay held.
    holdingChanges = false;
    notify();
}

void SamplePads::reset()
{
    // A void value has neither settings nor a list, so all pads are emptied and their notes set to
    // -1.
    fromVar(juce::var());
}

juce::File SamplePads::kitFileFor(const juce::File& chosen)
{
    // Appended, never swapped for a typed extension, so the name asked about is the name written.
    return chosen.hasFileExtension(kitExtension) ? chosen
                                                 : chosen.getSiblingFile(chosen.getFileName() + kitExtension);
}

// The samples are copied first and the kit file is written last, so a failed copy leaves an
// existing kit file as it was. Samples copied up to then remain in the folder. Without samples,
// the paths are written as the pads hold them.
bool SamplePads::saveKit(const juce::File& kitFile, bool withSamples, juce::String& error) const
{
    error.clear();
    auto kit = toVar();
    if (withSamples)
    {
        const auto folder = samplesFolderOf(kitFile);
        if (!folder.createDirectory().wasOk() || !folder.isDirectory())
        {
            error = tr("Could not create the folder ") + folder.getFullPathName();
            return false;
        }
        // Maps each source path to its name in the folder, so pads sharing a file share one copy.
        // The taken names are held in lower case, because many file systems treat Kick.wav and
        // kick.wav as one file.
        std::map<juce::String, juce::String> chosenFor;
        std::set<juce::String> taken;
        for (auto& entry : *kit["pads"].getArray())
        {
            const auto path = entry["path"].toString();
            // Such an entry keeps its path as it is, and a sample that cannot be found does not
            // stop the save.
            if (path.isEmpty() || !juce::File::isAbsolutePath(path) || !juce::File(path).existsAsFile())
                continue;
            const juce::File source(path);
            auto found = chosenFor.find(path);
            if (found == chosenFor.end())
            {
                auto name = source.getFileName();
                const auto stem = source.getFileNameWithoutExtension();
                const auto extension =
                    name.containsChar('.') ? name.fromLastOccurrenceOf(".", true, false) : juce::String();
                // Different files of the same name are numbered from 2: a second kick.wav becomes
                // "kick (2).wav", a third "kick (3).wav".
                for (int n = 2; taken.count(name.toLowerCase()) != 0; ++n)
                    name = stem + " (" + juce::String(n) + ")" + extension;
                taken.insert(name.toLowerCase());
                const auto destination = folder.getChildFile(name);
                // Saving a kit again over itself can find its samples already in this folder.
                // Source and destination are then one file, which must not be copied onto itself.
                const bool same = destination.getFullPathName().equalsIgnoreCase(source.getFullPathName());
                const bool present = destination.existsAsFile() && destination.getSize() == source.getSize();
                if (!same && !present && copyOver(source, destination).failed())
                {
                    error = tr("Could not copy ") + source.getFileName() + " to " + folder.getFullPathName();
                    return false;
                }
                found = chosenFor.emplace(path, name).first;
            }
            // Relative and with a forward slash on every platform, so the kit and its folder can
            // move together; readKit resolves it against the kit's own folder.
            entry.getDynamicObject()->setProperty("path", folder.getFileName() + "/" + found->second);
        }
    }
    // Only line ends lose their carriage returns, since JSON writes those inside text as escapes.
    const auto text = juce::JSON::toString(kit, false, 15).removeCharacters("\r");
    if (FileReplace::writeText(kitFile, text, false).failed())
    {
        error = tr("Could not write ") + kitFile.getFullPathName();
        return false;
    }
    return true;
}

bool SamplePads::loadKit(const juce::File& kitFile, juce::String& error)
{
    // Reads and applies in one call. The step function always agrees to go on, so this read is
    // never stopped.
    return applyKit(readKit(kitFile, keptSamplePaths(), [](float) { return true; }), error);
}

std::array<juce::String, SamplePads::numPads> SamplePads::keptSamplePaths() const
{
    std::array<juce::String, numPads> kept;
    for (size_t i = 0; i < kept.size(); ++i)
        if (pads[i].sample.load() != nullptr)
            kept[i] = pads[i].path;
    return kept;
}

// Leaves the pads alone and gathers everything in the result, which applyKit then puts in place.
// The step function gets the share done after each entry and stops the read by returning false. If
// a pad has lost its sample since the kept paths were taken, applyValue finds no decoded one and
// loads the file itself.
SamplePads::KitRead SamplePads::readKit(const juce::File& kitFile,
                                        const std::array<juce::String, numPads>& kept,
                                        const std::function<bool(float)>& step) const
{
    KitRead read;
    juce::String text;
    if (const auto file = OutsideFile::readText(kitFile, OutsideFile::Kind::kit, text); file.failed())
    {
        read.error = file.getErrorMessage();
        return read;
    }
    auto kit = OutsideJson::parse(text);
    if (!kit.isObject() || !kit["pads"].isArray())
    {
        read.error = kitFile.getFileName() + tr(" is not a sample pad kit.");
        return read;
    }
    const auto kitFolder = kitFile.getParentDirectory();
    const auto samplesFolder = samplesFolderOf(kitFile);
    auto& entries = *kit["pads"].getArray();
    for (auto& entry : entries)
    {
        const auto path = entry.isObject() ? readText(entry["path"]) : juce::String();
        if (path.isEmpty())
            continue;
        // A leading separator marks a full path even where this platform does not see one as
        // absolute. It must not be looked up below the kit's folder, so it becomes an empty file
        // and goes on to the search by name.
        const bool rooted =
            path.startsWithChar('/') || path.startsWithChar('\\') || juce::File::isAbsolutePath(path);
        auto candidate = rooted ? (juce::File::isAbsolutePath(path) ? juce::File(path) : juce::File())
                                : kitFolder.getChildFile(path.replaceCharacter('\\', '/'));
        if (!candidate.existsAsFile())
        {
            const auto name = lastComponent(path);
            // The kit's samples folder goes before the kit's own folder, so its copy wins when
            // both hold the name.
            for (const auto& folder : {samplesFolder, kitFolder})
                if (name.isNotEmpty() && folder.getChildFile(name).existsAsFile())
                {
                    candidate = folder.getChildFile(name);
                    break;
                }
        }
        // Changes the entry inside the kit itself, so applyValue sees the same full path that keys
        // the decoded samples. A path not found stays as written.
        if (candidate.existsAsFile())
            entry.getDynamicObject()->setProperty("path", candidate.getFullPathName());
    }

    // The samples the kit's pads will load, each file once: those of the first 64 entries that name a
    // file other than the one their pad keeps.
    const int listed = juce::jmin(entries.size(), numPads);
    for (int i = 0; i < listed; ++i)
    {
        const auto& entry = entries.getReference(i);
        const auto path = entry.isObject() ? readText(entry["path"]) : juce::String();
        if (path.isNotEmpty() && path != kept[(size_t) i] && juce::File::isAbsolutePath(path) &&
            read.samples.count(path) == 0)
        {
            juce::String refusal;
            auto sample = decode(juce::File(path), refusal);
            if (sample == nullptr && refusal.isNotEmpty())
                read.refusals.add(refusalText(juce::File(path), refusal));
            // A failed decode is stored as null as well, so a second pad with the same file
            // neither decodes it again nor repeats the message.
            read.samples.emplace(path, std::move(sample));
        }
        // Skipped entries count too: with four entries the steps are 0.25, 0.5, 0.75 and 1. An
        // empty list never gets here, so there is no division by zero.
        if (!step((float) (i + 1) / (float) listed))
        {
            read.stopped = true;
            return read;
        }
    }
    // Set only once every entry is done, so a failed or stopped read carries no kit.
    read.kit = kit;
    return read;
}

bool SamplePads::applyKit(const KitRead& read, juce::String& error)
{
    error = read.error;
    // Nothing has been changed up to here, so a failed read leaves the current pads intact. A
    // stopped read returns false with an empty error, which tells it from a failure.
    if (error.isNotEmpty() || read.stopped || !read.kit.isObject())
        return false;
    applyValue(read.kit, &read.samples);
    refusals.addArray(read.refusals);
    return true;
}
