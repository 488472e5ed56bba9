#pragma once

#include "effects/framework/BuiltInEffect.h"

#include <atomic>

/** What the pitch corrector's display reads beside the live values: the key and chord in use. */
class PitchCorrectorEffect : public BuiltInEffect<class PitchCorrector>
{
public:
    struct Snapshot
    {
        /** Pitch class of the accompaniment's chord; -1 none. */
        int chordRoot = -1;
        int chordType = 0;
        /** Pitch class of the key in use; -1 none (a manual chromatic scale). */
        int keyRoot = -1;
        bool keyMinor = false;
        /** The key in use was found automatically. */
        bool keyAuto = false;
        /** The last block had a key signal. */
        bool keyInput = false;
    };

    /** Copied field by field; may mix two blocks. Thread: any. */
    virtual Snapshot snapshot() const = 0;
};
