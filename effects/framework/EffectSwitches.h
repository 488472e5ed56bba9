#pragma once

#include <atomic>

/** The switches of one session, set by that session's main window from its settings at start and from
    its toolbar and Setup menu, which its engine and the effects playing in it follow. Each engine owns
    one, reads it for its own mixing and latency compensation and hands it to every effect put in one of
    its channels' slots (`InsertEffect::followSwitches`), so two sessions in one process each follow
    their own. Every switch is one atomic word: the message thread writes it, the audio thread reads it
    once per block without a lock, and a change takes effect from the next block. Thread: any
*/
struct EffectSwitches
{
    /** The range a pan law is kept within, and the law at start. */
    static constexpr float panLawMinDb = -6.0f;
    static constexpr float panLawMaxDb = -3.0f;
    static constexpr float panLawStartDb = -6.0f;

    /** The toolbar's ducking switch, on at start: a Ducking whose "Toolbar" is on ducks only while it
        is on. Scenes store it as "ducking". */
    std::atomic<bool> duckingEnabled{true};
    /** Latency compensation, off at start: the engine's delays line parallel paths up only while it is
        on. */
    std::atomic<bool> pdcEnabled{false};
    /** Masters, groups and internal buses summed in double precision, and the effects' best-quality
        processing (oversampled drive, the Limiter's inter-sample peaks); on at start. */
    std::atomic<bool> processing64{true};
    /** Live mode, off at start: look-ahead dynamics that follow it report and add no look-ahead. */
    std::atomic<bool> liveMode{false};
    /** The pan law in dB of the channel strips and the Auto Pan; writers keep it within
        panLawMinDb..panLawMaxDb. */
    std::atomic<float> panLawDb{panLawStartDb};
};
