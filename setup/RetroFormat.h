#pragma once

/** The file format Retrospective Record saves in, which the set-up keeps.
    Thread: message */
class RetroFormat
{
public:
    virtual ~RetroFormat() = default;
    /** True when recordings are saved as AIFF, else WAV. */
    virtual bool retroFormatIsAif() = 0;
};
