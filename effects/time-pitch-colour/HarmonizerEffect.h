#pragma once

#include "effects/framework/BuiltInEffect.h"

/** What the Harmonizer's editor reads: the sung and held note, the key and chord in use, each voice's
    note and the latency. */
class HarmonizerEffect : public BuiltInEffect<class Harmonizer>
{
public:
    struct Snapshot
    {
        bool voiced = false;
        /** MIDI note of the newest voiced frame, fractional. */
        float detectedNote = 0.0f;
        int heldNote = -1;
        int keyRoot = -1;
        bool keyMinor = false;
        bool keyAuto = false;
        float keyConfidence = 0.0f;
        int chordRoot = -1;
        /** Index into the chord table of `chordNoteMask`. */
        int chordType = 0;
        /** -1 for a silent or inactive voice. */
        int voiceNote[4] = {-1, -1, -1, -1};
        float chroma[12] = {};
        double sampleRate = 48000.0;
        int latency = 0;
    };

    /** Copied field by field; may mix two frames, never tears a value. Thread: any. */
    virtual Snapshot snapshot() const = 0;
};
