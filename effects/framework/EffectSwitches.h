#pragma once

#include <atomic>

/** The switches of one session that the effects playing in it follow while they run, set by that
    session's main window. Each engine owns one and hands it to every effect put in one of its channels'
    slots (`InsertEffect::followSwitches`), so two sessions in one process each follow their own.
    Every switch is one atomic word: the message thread writes it, the audio thread reads it once per
    block without a lock, and a change takes effect from the next block. Thread: any
*/
struct EffectSwitches
{
    /** The toolbar's ducking switch, on at start: a Ducking whose "Toolbar" is on ducks only while it
        is on. Scenes store it as "ducking". */
    std::atomic<bool> duckingEnabled{true};
};
