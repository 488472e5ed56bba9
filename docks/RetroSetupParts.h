#pragma once

struct RecordingSetupHost;

/** Retrospective Record's parts of the Recording window, as the set-up opens it.
    Thread: message */
class RetroSetupParts
{
public:
    virtual ~RetroSetupParts() = default;
    /** Fills the Recording window's Retrospective Record parts: its sources, folder and switch. */
    virtual void fillRetroRecording(RecordingSetupHost& host) = 0;
};
