#pragma once

#include <functional>

#include <juce_core/juce_core.h>

#include "engine/BackgroundTask.h"

class SamplePads;

/** Loads a kit file without holding the window: the file is read and the samples it names are decoded
    on a `BackgroundTask` (a kit of long samples takes seconds), and the kit is then applied to the pads
    in one step on the message thread, as `SamplePads::loadKit` applies it. The window shows the task's
    progress and its Cancel meanwhile; a cancelled load leaves the pads as they were.
    Thread: message (the reading and the decoding on the task's thread)
*/
class PadKitLoad
{
public:
    /** Told on the message thread: whether the kit was applied, whether the load was cancelled, and
        the error of a file that is not a kit (naming it). */
    using Done = std::function<void(bool loaded, bool cancelled, const juce::String& error)>;

    explicit PadKitLoad(SamplePads& pads);

    /** Starts loading the kit file; false (nothing started) while another load or a folder import
        runs. */
    bool start(const juce::File& kitFile, Done done);
    /** The running load stops soon and applies nothing; its end is told as cancelled. */
    void cancel() noexcept { task.cancel(); }
    bool isBusy() const noexcept { return task.isBusy(); }
    /** The task the window's progress follows. */
    BackgroundTask& backgroundTask() noexcept { return task; }

private:
    SamplePads& pads;
    BackgroundTask task{"Tessaro kit load"};

    JUCE_DECLARE_NON_COPYABLE(PadKitLoad)
};
