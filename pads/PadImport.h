#pragma once

#include <functional>
#include <vector>

#include <juce_core/juce_core.h>

class SamplePads;

/** Filling pads from the audio files of folders: which files, onto which pads, and the summary the
    import dialog shows. Thread: message, unless said otherwise. */
namespace PadImport
{
/** One planned placement: a file of the list onto a pad. */
struct Slot
{
    int pad = 0;
    int file = 0;
};

/** The paths that are existing folders, in their order (the drop targets pick folders with it). */
juce::Array<juce::File> foldersIn(const juce::StringArray& paths);

/** The accepted files of the folders (with their subfolders when asked) in natural order of their paths
    inside their folder, leaving out hidden files and anything under a name that begins with a dot; a
    file reached through two chosen folders or through a link is listed once; links to folders are
    not walked. The walk ends early, listing nothing, once `keepGoing` answers false (asked at each
    entry). Thread: any. */
juce::Array<juce::File> collectFiles(const juce::Array<juce::File>& folders, bool withSubfolders,
                                     const std::function<bool(const juce::File&)>& accept,
                                     const std::function<bool()>& keepGoing = nullptr);

/** The pads the files go to, from the first pad to the end of its bank (or of the kit when continuing),
    skipping occupied pads unless replacing; files beyond the last slot are left out. */
std::vector<Slot> planSlots(int fileCount, int firstPad, bool replace, bool continueIntoNextBanks,
                            const std::function<bool(int)>& occupied);

/** The dialog's summary of a plan: how many files fit, per bank, and how many are left out. The
    translator turns each English piece into the interface language. */
juce::String summaryText(const std::vector<Slot>& slots, int fileCount,
                         const std::function<juce::String(const juce::String&)>& translate);

/** Each slot's pad with its file, leaving out a slot whose file index is outside the list. */
std::vector<std::pair<int, juce::File>> placements(const juce::Array<juce::File>& files,
                                                   const std::vector<Slot>& slots);

/** Loads each slot's file onto its pad at once, telling the views once; returns how many loaded. A
    file index outside the list counts as a failure. Thread: message. */
int applyImport(SamplePads& model, const juce::Array<juce::File>& files, const std::vector<Slot>& slots);
} // namespace PadImport
