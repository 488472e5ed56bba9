#pragma once

#include <functional>
#include <vector>

#include <juce_core/juce_core.h>

#include "engine/BackgroundTask.h"
#include "pads/PadImport.h"

class SamplePads;

/** Fills pads from folders without holding the window: the folders are listed, and later the planned
    files decoded, on a `BackgroundTask` (a folder on a slow mount or of long samples takes seconds), and
    the samples are then placed on the pads in one step on the message thread. The window shows the
    task's progress and its Cancel meanwhile; a cancelled import leaves the pads as they were. Only
    regular files are taken: a pipe or a device named like a sample is never opened.
    Thread: message (the listing and the decoding on the task's thread)
*/
class PadFolderImport
{
public:
    /** The sample files of the folders, with and without their subfolders. */
    struct Listing
    {
        juce::Array<juce::File> flat, deep;
    };
    /** Told on the message thread with the listing (empty when cancelled). */
    using Listed = std::function<void(const Listing& listing, bool cancelled)>;
    /** Told on the message thread: how many pads got their sample, and whether the import was
        cancelled (then none did). */
    using Done = std::function<void(int loaded, bool cancelled)>;

    explicit PadFolderImport(SamplePads& pads);

    /** The sample files the pads can take in the folders, as `PadImport::collectFiles` lists them.
        `step` is told the fraction done at each entry and stops the listing, leaving it empty, by
        answering false. Reads only the pads' formats. Thread: any. */
    static Listing listFolders(const SamplePads& pads, const juce::Array<juce::File>& folders,
                               const std::function<bool(float)>& step = nullptr);

    /** Starts listing the folders; false (nothing started) while another listing or import, or a kit
        load, runs. */
    bool list(const juce::Array<juce::File>& folders, Listed listed);
    /** Starts decoding each slot's file and placing it on its pad; false (nothing started) while
        another listing or import, or a kit load, runs. */
    bool start(const juce::Array<juce::File>& files, const std::vector<PadImport::Slot>& slots, Done done);
    /** The running listing or import stops soon and changes nothing; its end is told as cancelled. */
    void cancel() noexcept { task.cancel(); }
    bool isBusy() const noexcept { return task.isBusy(); }
    /** The task the window's progress follows. */
    BackgroundTask& backgroundTask() noexcept { return task; }

private:
    SamplePads& pads;
    BackgroundTask task{"Tessaro pad import"};

    JUCE_DECLARE_NON_COPYABLE(PadFolderImport)
};
