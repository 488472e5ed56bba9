#pragma once

#include <atomic>

/** The process-wide beat clock: tempo, beat position, running state, tempo source and a restart request.

    Plain process-wide atomics behind accessors, with no object, lock or notification: the message thread
    writes the tempo, the engine's end-of-block step moves the position, tempo-synced effects read both
    while they process. Every accessor returns a reference and may be used from any thread.
*/
namespace BeatClock
{
/** Where the tempo came from, stored in `tempoSource`. */
enum TempoSource
{
    manualTempo = 0,
    detectedTempo = 1,
    midiClockTempo = 2
};

/** Tempo in beats per minute; 120 at load. Thread: any. */
std::atomic<float>& bpm() noexcept;
/** 0 manual, 1 the tempo detector, 2 external MIDI clock; written together with `bpm`. Thread: any. */
std::atomic<int>& tempoSource() noexcept;
/** Beats since the count started; the fractional part is the phase within the beat. Thread: any. */
std::atomic<double>& position() noexcept;
/** False while an external sync source is stopped. Thread: any. */
std::atomic<bool>& running() noexcept;
/** When set, the next free-running advance starts counting from beat 0. Thread: any. */
std::atomic<bool>& restartPending() noexcept;

/** Asks the next advance to start the count at beat 0 (tap tempo marks beat 1 this way). Thread: any. */
void requestRestart() noexcept;

/** Free-running step of one block: the position grows by bpm / 60 * samples / rate.
    Positions above a million beats fold back modulo 1024, which keeps every 2..1024-beat cycle's phase.
    Thread: audio (no locks, no allocation). */
void advance(int numSamples, double sampleRate) noexcept;

/** Step of one block that follows an external position in beats: a stopped source is followed exactly,
    a running one is eased towards at 15 % per block, or snapped to when more than a quarter beat away.
    Drops a pending restart. Thread: audio (no locks, no allocation). */
void syncTo(double externalBeats, bool externalRunning, int numSamples, double sampleRate) noexcept;
} // namespace BeatClock
